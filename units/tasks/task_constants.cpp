/*
 * Fills the shared task_constants from the game-play constants, base levels first because the
 * derived drinking and eating levels are computed from them.
 */
#include "units/tasks/task_constants.h"

#include "data/game_play_res.h"

TaskConstants task_constants;

namespace {

float task_value(const char* key) { return game_play_res.get_float("TASK", key); }

// Taking the array by reference fixes its size at three, so an array of another length does not
// compile.
void read_levels(float (&levels)[3], const char* key1, const char* key2, const char* key3) {
    levels[0] = task_value(key1);
    levels[1] = task_value(key2);
    levels[2] = task_value(key3);
}

} // namespace

void load_task_constants() {
    TaskConstants& c = task_constants;
    c.drink = task_value("DRINK");
    c.eat = task_value("EAT");
    c.or_c = task_value("OR_C");
    c.sleep = task_value("SLEEP");
    c.mating = task_value("MATING");
    // With a drink level of 40, the remaining 60 is split in three: level 2 is 60 and level 3 is
    // 80.
    c.drink_level2 = c.drink + (100.0f - c.drink) * 0.33333334f;
    c.drink_level3 = c.drink + (100.0f - c.drink) * 0.6666667f;
    c.eat_level2 = c.eat + (100.0f - c.eat) * 0.33333334f;
    c.eat_level3 = c.eat + (100.0f - c.eat) * 0.6666667f;
    read_levels(c.visitor_drink, "VDRINK", "VDRINK2", "VDRINK3");
    read_levels(c.visitor_eat, "VEAT", "VEAT2", "VEAT3");
    read_levels(c.visitor_pee, "VPEE", "VPEE2", "VPEE3");
    read_levels(c.visitor_rest, "VREST", "VREST2", "VREST3");
}
