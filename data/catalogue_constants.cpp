/*
 * Copies the tuning numbers of two groups, TASK and UANIMAL, out of game_play_res into one global,
 * so game_play_res must be loaded before init runs.
 */
#include "data/catalogue_constants.h"

#include "data/game_play_res.h"

CatalogueConstants catalogue_constants;

void CatalogueConstants::init() {
    auto task = [](const char* key) { return game_play_res.get_float("TASK", key); };
    auto animal = [](const char* key) { return game_play_res.get_float("UANIMAL", key); };
    inc_sleep = task("IncSleep");
    dec_sleep = task("DecSleep");
    inc_hunger = task("IncHungr");
    inc_thirst = task("IncThirs");
    inc_mate = task("IncMate");
    min_growth = animal("MINGROWT");
    max_growth = animal("MAXGROWT");
    min_max_age = animal("MINMXAGE");
    max_max_age = animal("MAXMXAGE");
    short_life = animal("SHORTLE");
    mid_life = animal("MIDLE");
    long_life = animal("LONGLE");
    stiffness_low = animal("StifLvlL");
    stiffness_high = animal("StifLvlH");
}

// Assigning a fresh object takes the zeros from the member initialisers, so a field added with one
// is reset too.
void CatalogueConstants::deinit() { *this = CatalogueConstants{}; }
