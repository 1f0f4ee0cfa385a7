/*
 * Moves an animal's levels, such as hunger, sleepiness, anger and stamina, along with game time
 * and sums them up as one condition. process_derived does the moving: most steps grow with the
 * minutes since the last update, some with the game time of the frame, and each way out stores the
 * new update minute so that no span counts twice. An animal in a theatre only trains; outside it
 * the training fades and the other levels move at the rates of its subspecies. hunger_rises can
 * hold hunger back where feeding is under way. get_condition reads the levels without changing
 * them, and process_derived itself asks it when stamina recovers.
 */
#include "animals/animal.h"

#include "animals/animal_game_side.h"
#include "animals/life/food_reach.h"
#include "data/game_side.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "units/tasks/task_constants.h"
#include "units/unit_constants.h"
#include "world/crown.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cmath>

namespace {

enum Condition : int16_t {
    cond_default = 0,
    cond_happy = 1,
    cond_angry = 3,
    cond_tired = 5,
    cond_sleepy = 6,
    cond_sick = 7,
    cond_scared = 8,
    cond_swim = 22,
    cond_run = 23,
    cond_slow = 25,
};

constexpr uint8_t flag_running = 1u << 2;
constexpr uint8_t flag_slow = 1u << 3;
constexpr int message_fully_trained = 11;
constexpr uint16_t shelter_class = 6;
constexpr uint32_t sleep_task = 1;
// The poses an animal rests in: lying down, asleep, getting up and asleep on a tree (8..14), and 741..743.
bool needs_resting_pose(uint16_t pose) { return (pose >= 8 && pose <= 14) || (pose >= 741 && pose <= 743); }
constexpr uint32_t chasing_order = 17, chased_order = 18;
// While one of these tasks runs, stamina falls instead of recovering.
constexpr uint32_t exerting_tasks[] = {8, 125, 278, 279};
// Tanks whose animals are fed by the tank itself while they are ill.
constexpr uint16_t feeding_tank_types[] = {294, 295, 296};

// A level moved by a step and kept within 0..100; a step that is no number (an infinite rate times no
// time) leaves it, an infinite one takes it to its bound.
float moved(float level, float step) {
    // The sum is tested first because std::clamp would let a NaN through and the level would stay
    // NaN for good. An ordinary overshoot is cut: 95 + 10 gives 100.
    const float v = level + step;
    return std::isnan(v) ? level : std::clamp(v, 0.0f, 100.0f);
}

template <class List>
bool any_hungry(List& list, int32_t count) {
    // The lists count from 1, and empty entries are skipped.
    for (int32_t k = count; k >= 1; --k)
        if (const UAnimal* a = list.animal(k); a && a->block.hungry_level >= task_constants.eat_level3) return true;
    return false;
}

// Whether the food the cage holds lies beyond the reach of every animal of it that eats it: food by the fence
// whose eating places all lie beyond it would keep the hungry waiting for good.
bool food_out_of_every_reach(const Cage& cage) {
    // True needs at least one animal whose food is out of reach and none that can get at it.
    // Animals answering FoodReach::none do not weigh, so a cage holding only those, or no animals,
    // gives false.
    bool out = false;
    for (int32_t k = cage.animals.count; k >= 1; --k) {
        const UAnimal* a = cage.animal(k);
        const FoodReach reach = a ? food_reach(*a) : FoodReach::none;
        if (reach == FoodReach::in_reach) return false;
        out = out || reach == FoodReach::out_of_reach;
    }
    return out;
}

} // namespace

Item* UAnimal::get_show_item() const {
    Item* it = inside_item ? item_array.item(inside_item) : nullptr;
    return it && it->as_animal_theater() ? it : nullptr;
}

void UAnimal::process_derived() {
    const float now = game_side().minute_of_day();
    const float m = minutes_since(now, block.last_update_minute);
    // Two clocks are in use below: m is in minutes since the last update, f is the game time of
    // one frame. A rate has to stay with its own clock.
    const auto f = static_cast<float>(world_frame_game_ms);
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);

    if (get_show_item()) {
        // The message goes out once on reaching 100, since a full level skips this block. Training
        // lost outside the theatre lets it come again after a later show.
        if (block.training_level < 100.0f) {
            const float gain = std::min(100.0f, misc.random_float(uanimal_tminrang, uanimal_tmaxrang) * m *
                                                    block.training_potential * uanimal_traincon);
            block.training_level = moved(block.training_level, gain);
            if (block.training_level >= 100.0f) {
                const ZooGrid* park = grid_of(zoo());
                const std::string name = get_display_name();
                game_side().post_message(message_fully_trained, static_cast<uint16_t>(id), park ? park->firm_id : 0,
                                         name.c_str());
            }
        }
        block.last_update_minute = now;
        return;
    }
    // This stands before the subspecies test, so training fades even when the subspecies is not
    // found.
    block.training_level = std::max(0.0f, moved(block.training_level, -m * uanimal_tdeconst));
    if (!own) {
        // Without rates nothing else can move, yet the minute is stored so that this span is not
        // added later.
        block.last_update_minute = now;
        return;
    }

    const Item* inside = inside_item ? item_array.item(inside_item) : nullptr;
    const ItemInfo* inside_info = inside ? inside->info() : nullptr;
    // A baby riding its mother rests while she lies asleep: it chooses no task of its own, so it could neither
    // sleep nor eat through her night.
    const Unit* mother = carrying_mother();
    // The sleeping flag counts only together with the sleep task. Any one of the four grounds is
    // enough.
    const bool resting = (inside_info && inside_info->item_class == shelter_class) ||
                         (block.is_sleeping && task.task == sleep_task) || needs_resting_pose(action.kind) ||
                         (mother && mother->action.kind >= 8 && mother->action.kind <= 11);
    // Hunger and thirst stand still during rest. Stamina gains here and is moved once more at the
    // end of the method.
    if (resting) {
        block.sleepy_level = moved(block.sleepy_level, -m * own->sleepiness_loss);
        block.stamina = moved(block.stamina, block.strength * own->stamina_gain * f);
    } else {
        block.sleepy_level = moved(block.sleepy_level, m * own->sleepiness_gain);
        if (hunger_rises()) block.hungry_level = moved(block.hungry_level, m * own->hunger_per_minute);
        block.thirsty_level =
            is_marine() || is_amphibious() ? 0.0f : moved(block.thirsty_level, m * own->thirst_per_minute);
    }

    const bool fighting = is_data_order_queued("ORDER_ATTACKING", 1) || is_data_order_queued("ORDER_ATTACKED", 1);
    if (!fighting) {
        // A denominator of 0 means no calming term and avoids the division. Otherwise fierceness
        // slows the cooling: a decrement of 5 with fierceness 60 and denominator 20 leaves 5 - 3 =
        // 2 to be scaled.
        const float calming = own->angry_decrease_denominator != 0
                                  ? block.fierceness / static_cast<float>(own->angry_decrease_denominator)
                                  : 0.0f;
        block.angry_level =
            moved(block.angry_level, -(static_cast<float>(own->angry_decrease_max_decrement) - calming) *
                                         own->angry_decrease_multiplier * f);
    }

    // The floor of 5 times 0.2 makes fear fall by at least 1 a minute, however low the fierceness.
    const float calm = std::max(5.0f, block.fierceness * own->scared_max_decrement);
    block.scared_level = moved(block.scared_level, -m * calm * 0.2f);

    if (block.injured_level > 0)
        block.injured_level =
            moved(block.injured_level, f * own->injured_max_increment * std::max(1.0f, 100.0f - block.strength) *
                                           animal_game_side().minutes_per_ms());

    if (block.is_adult) {
        const int month = calendar.date_part(static_cast<int32_t>(game_side().clock_date()), 'M');
        // Desire rises in the mating season and falls at the same rate outside it.
        const float step = m * own->mating_per_minute;
        block.mating_desire = moved(block.mating_desire, own->in_mating_season(month) ? step : -step);
    }

    // With tasks saved, the one saved last is judged instead of the running one, so a sub-task
    // does not hide the exertion it belongs to.
    const uint32_t current = saved_task_count > 0 ? saved_tasks[saved_task_count - 1].task : task.task;
    const bool exerting =
        is_unit_order_queued(chasing_order, 1) || is_unit_order_queued(chased_order, 1) ||
        std::find(std::begin(exerting_tasks), std::end(exerting_tasks), current) != std::end(exerting_tasks);
    if (!exerting) {
        // A fixed step per call, doubled when tired. get_condition tests sickness first, so a sick
        // animal gets the single step even with low stamina.
        float gain = uanimal_streccon;
        if (get_condition() == cond_tired) gain += uanimal_streccon;
        block.stamina = moved(block.stamina, gain);
    } else {
        // Strength 70 loses 30 parts and strength 100 loses none.
        block.stamina = moved(block.stamina, -(100.0f - block.strength) * own->stamina_loss * f);
    }
    block.last_update_minute = now;
}

// Answers true whenever the park or the cell is unknown, so hunger stands still only for a reason
// found in a cage or tank.
bool UAnimal::hunger_rises() const {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return true;
    // Half the width is taken off to get the near corner, then size - 1 leads to the far cell: x =
    // 320 with size 2 gives 9 + 1 = 10.
    const int cx = static_cast<int>((x - static_cast<float>(size) * 16.0f) / 32.0f) + size - 1;
    const int cz = static_cast<int>((z - static_cast<float>(size) * 16.0f) / 32.0f) + size - 1;
    const ZooCell* cell = park->cell(cx, cz);
    if (!cell) return true;
    if (Cage* cage = cell->cage_id() ? park->cages.get(cell->cage_id()) : nullptr)
        return !(cage->feeder_count > 0 && any_hungry(*cage, cage->animals.count) && !food_out_of_every_reach(*cage));
    if (Tank* tank = cell->tank_id() ? park->tanks.get(cell->tank_id()) : nullptr) {
        const uint16_t type = tank->item_type();
        const bool fed_while_ill =
            block.health >= 3 && std::find(std::begin(feeding_tank_types), std::end(feeding_tank_types), type) !=
                                     std::end(feeding_tank_types);
        // Either ground alone holds hunger back: the tank feeds its ill, or feeding is under way
        // while some animal is very hungry.
        return !fed_while_ill && !(tank->feeding_count > 0 && any_hungry(*tank, tank->lists[Tank::list_animals].count));
    }
    return true;
}

void UAnimal::post_process_derived() {
    // Anything already attached blocks the crown, which also keeps a star from getting a second
    // one on later calls.
    if (attached || !is_star()) return;
    auto* crown = new Crown(id);
    crown->attach_to(this, 7, nullptr, nullptr);
    attached = crown;
}

// The order of the tests is the ranking, as the first match wins: a sick animal that is also tired
// and angry answers sick. Happiness is asked only when nothing else applies.
int16_t UAnimal::get_condition() {
    if (block.health == 3 || block.health == 4 || block.injured_level > uanimal_condsick) return cond_sick;
    if (block.stamina < uanimal_condstam) return cond_tired;
    // Both bits are compared together, so an animal with both set counts as neither running nor
    // slow and goes on to the mood tests.
    const uint8_t motion = block.animal_flags & (flag_running | flag_slow);
    if (motion == flag_running) return cond_run;
    if (motion == flag_slow) return cond_slow;
    if (block.angry_level > uanimal_condangr) return cond_angry;
    if (block.sleepy_level > uanimal_condslee) return cond_sleepy;
    if (block.scared_level > uanimal_condscar) return cond_scared;
    if (get_happiness() > uanimal_condhapp) return cond_happy;
    return cond_default;
}

// Kept apart from the ranking above, so swimming can hold at the same time as any of those
// conditions.
int16_t UAnimal::get_condition2() { return in_water && is_amphibious() ? cond_swim : cond_default; }
