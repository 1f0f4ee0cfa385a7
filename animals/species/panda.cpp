/*
 * Runs the panda's tasks, from head rolling and play with a partner to a meal of several stages.
 * Most tasks share the generic step handling: process_task_steps orders the middle steps and
 * task_steps_finished moves on by result. Eating has its own state machine, in which eat_process
 * acts on a state and eat_finished picks the next. The two halves share the unit's reservation
 * list, whose last entry is first the food and later perhaps the log sat on, so the order of
 * reserving and taking matters. The has_bamboo flag links the meal to the reported condition and
 * is saved with the animal.
 */
#include "animals/species/panda.h"

#include "animals/animal_task_states.h"
#include "animals/life/food_reach.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include <vector>

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

constexpr uint16_t panda_log_type = 68;
// This one is an item class, not an item type like its neighbours, so log_step must get it with
// by_class true.
constexpr uint16_t panda_rock_class = 4;
constexpr uint16_t panda_swinging_log_type = 147;
constexpr int16_t panda_eat_range = 20;
// The eating task's steps.
constexpr uint32_t panda_eat_start = 817, panda_eat_fetch = 818, panda_eat_walk = 819, panda_eat_on_log = 820,
                   panda_eat_seated = 821, panda_eat_lying = 822, panda_eat_done = 823;

// One free eating place that the draw may choose. Group and point count from 1, as the reservation
// calls expect, and one item can appear several times with different places.
struct PandaFood {
    Item* item;
    int16_t group;
    int16_t point;
    int weight;
};

// The FOOD weight of a food item for the subspecies; -1 when it does not eat it.
int panda_food_weight(const SubspeciesInfo* sub, const Item& food) {
    // find_food answers with a position counted from 1, and 0 for no match, hence the f - 1. A
    // listed food of amount 0 gives 0, not -1, so it stays a candidate but adds nothing to the
    // draw.
    const int f = sub ? sub->find_food(food.info_index) : 0;
    return f > 0 ? static_cast<int>(sub->foods[f - 1].amount) : -1;
}

bool panda_point_named(const InteractPoint& p, int size, const char* name) {
    return p.size == size && ::strcasecmp(p.name, name) == 0;
}

} // namespace

// The held food comes before any condition UAnimal would report, so the flag must be cleared when
// a meal ends.
int16_t UPanda::get_condition() { return has_bamboo ? condition_holding_food : UAnimal::get_condition(); }

void UPanda::select_task() {
    if (task.task) return;
    UAnimal::select_task();
    // Cleared after the choice, so UAnimal::select_task still runs with the old value.
    idle_done = 0;
}

// Two bytes in this order; read_own must take them back in the same order.
void UPanda::write_own(ByteWriter& out) const {
    out.u8(has_bamboo);
    out.u8(idle_done);
}

void UPanda::read_own(ByteReader& in) {
    has_bamboo = in.u8();
    idle_done = in.u8();
}

void UPanda::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // Eating branches between its states instead of running straight through a range, so it leaves
    // before the generic step handling.
    if (task.task == panda_task::eat) {
        eat_process();
        return;
    }
    if (!steps_process(s->first, s->last)) return;
    const uint32_t step = task.state - s->first; // 1 or 2 in the middle
    const bool adult = block.is_adult != 0;
    switch (task.task) {
    case panda_task::roll_head:
        if (step == 1) {
            task.parameter = 0;
            order("ORDER_ROLL_HEAD", 0, 0, 0, static_cast<uint16_t>(misc.random_range(1, 3)));
        } else if (misc.random_range(0, 3) == 0 && task.parameter < 1) {
            // The draw from 0 to 3 gives a walk one time in four, and the count stops a second
            // walk within the same cycle. A completed walk sends the task back to step 1, which
            // clears the count; any other draw reports failure, and that closes the cycles.
            ++task.parameter;
            call_sub_task(animal_task::walk_around, 15, true);
        } else {
            notify_task(0);
        }
        break;
    case panda_task::turn_around_and_sleep:
        if (step == 1) {
            MoveArea area = get_move_area(0);
            int16_t tx = 0, tz = 0;
            if (pick_wander_destination(tx, tz, &area, false, false))
                order("ORDER_TURN_AROUND_B4_SLEEP", static_cast<uint16_t>(tx), static_cast<uint16_t>(tz));
            else notify_task(0);
        } else {
            call_sub_task(animal_task::sleep, -1, true);
        }
        break;
    case panda_task::lie_down:
        // The whole footprint is tested, not just the origin cell: a panda of size 2 at cell 10,
        // 10 checks cells 10 to 11 both ways, and one deep cell among them makes the step fail.
        if (step == 1) call_sub_task(animal_task::walk_around, 15, true);
        else if (!has_deep_water_cell(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1))
            order("ORDER_PANDA_LIE_DOWN", 0, 0, 0, task_param());
        else notify_task(0);
        break;
    case panda_task::scratch_head: order("ORDER_PANDA_SCRATCH_HEAD", 0, 0, 0, task_param()); break;
    case panda_task::lie_on_log: log_step(panda_log_type, false, "USE_LOG_PANDA", "ORDER_PANDA_LIE_ON_LOG"); break;
    case panda_task::sit_on_log: log_step(panda_log_type, false, "USE_LOG_PANDA", "ORDER_PANDA_SIT_ON_LOG"); break;
    case panda_task::climb_rock: log_step(panda_rock_class, true, "USE_ROCK_PANDA", "ORDER_PANDA_CLIMB_ROCK"); break;
    case panda_task::wrestling:
        if (step == 1) pair_meet(static_cast<int16_t>(size + 1));
        else pair_act("ORDER_PANDA_WRESTLING1", "ORDER_PANDA_WRESTLING2");
        break;
    case panda_task::play_paw_with_other:
        if (step == 1) pair_meet(static_cast<int16_t>(size + 1));
        else pair_act("ORDER_PANDA_PLAY_WITH_PAW1", "ORDER_PANDA_PLAY_WITH_PAW2");
        break;
    case panda_task::help_clean_other: {
        if (step == 1) {
            pair_meet(static_cast<int16_t>(size + 1));
            break;
        }
        Unit* other = holding_partner();
        // The cleaning panda gives both orders, and only when the two task states are equal, so
        // that the pair starts together. With a partner still in another state nothing is ordered
        // and nothing fails.
        if (!other) notify_task(0);
        else if (other->task.state == task.state) {
            order("ORDER_PANDA_CLEAN_OTHER", 0, 0, 0, task_param(), other->id);
            order_on(*other, "ORDER_PANDA_LIE_INFRONT", task_param());
        }
        break;
    }
    case panda_task::lie_in_front_of_other: break; // the other panda gives the orders
    case panda_task::play_with_plastic_toy:
        use_cage_item(-1, "USE_PLASPAND_PANDA", "ORDER_PANDA_PLAY_PLASTIC_PTOY", task_param());
        break;
    case panda_task::play_with_swinging_log:
        use_cage_item(panda_swinging_log_type, "USE_SWINGLOG_PANDA",
                      adult ? "ORDER_PANDA_PLAY_SWINGING_LOG" : "ORDER_PANDA_PLAY_SWINGING_LOG_BB", 0);
        break;
    case panda_task::roll: order("ORDER_PANDA_ROLL", 0, 0, 0, task_param()); break;
    case panda_task::roll_on_ground: order("ORDER_PANDA_ROLL_ON_GROUND"); break;
    default: break;
    }
}

void UPanda::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    const uint32_t step = task.state - s->first;
    switch (task.task) {
    case panda_task::eat: eat_finished(result); return;
    case panda_task::roll_head:
        // A completed walk starts a new cycle of rolls.
        if (result != 0 && step == 2) task.state = s->first + 1;
        else steps_finished(s->first, s->last, result);
        return;
    case panda_task::turn_around_and_sleep:
        // Without this a failed turn would be left to the generic handling; here a failure at any
        // step after the first ends the task with 0.
        if (result == 0 && step >= 1) end_task(0);
        else steps_finished(s->first, s->last, result);
        return;
    default: steps_finished(s->first, s->last, result); return;
    }
}

void UPanda::log_step(int value, bool by_class, const char* point, const char* order_name) {
    // The value is matched as a class or a type depending on by_class. With no item reserved, a
    // walk takes the place of the order by the walk chance: at 25, draws up to 25 out of 100 walk
    // and the rest fail the step.
    if (Item* it = reserve_zoo_item(by_class, static_cast<uint16_t>(value), point)) {
        order(order_name, static_cast<uint16_t>(it->x), static_cast<uint16_t>(it->y), it->id, task_param());
        return;
    }
    if (misc.random_float(0, 100) <= unit_fwalkcha) call_sub_task(animal_task::walk_around, 0, true);
    else notify_task(0);
}

// Eating

bool UPanda::fetch_food() {
    // Collects the free eating places in the panda's own cage, draws one by food weight, reserves
    // it and orders the pick-up. Feeding stations come first; plain feeders are searched only when
    // no station offered a place. False means nothing was ordered, and the caller must report the
    // failure.
    ZooGrid* park = grid_of(zoo());
    if (!park) return false;
    const bool adult = block.is_adult != 0;
    const char* name = adult ? "USE_ANIMAL_EAT" : "USE_PANDA_BABY_EAT";
    const SubspeciesInfo* sub = species_res.get_subspecies(block.subspecies);
    const uint16_t cage = cell_cage_id();
    auto in_cage = [&](const Item& it) {
        const ZooCell* c = park->cell(it.x, it.y);
        return c && c->cage_id() == cage;
    };
    auto fits = [&](const InteractPoint& at) { return eat_place_free(*this, at.x, at.z); };
    const DynArray& items = park->list(list_animal_use_items);
    std::vector<PandaFood> found;
    for (int32_t k = items.count; k >= 1; --k) {
        Item* it = park->animal_use_item(k);
        FeedingStation* station = it ? it->as_feeding_station() : nullptr;
        const ItemInfo* info = station ? station->info() : nullptr;
        if (!info || !in_cage(*station)) continue;
        for (int16_t slot = 1; slot <= FeedingStation::slot_count && slot <= info->group_count; ++slot) {
            const Item* food = station->food_item(slot - 1);
            // Slots count from 1 for the occupant but from 0 for the food and the group array. A
            // slot that is empty, taken or out of portions offers nothing.
            if (!food || station->occupant(slot) != 0 || food->portions == 0) continue;
            const int weight = panda_food_weight(sub, *food);
            if (weight < 0) continue;
            const InteractGroup& g = info->groups[slot - 1];
            for (int16_t p = 1; p <= g.count && g.points; ++p) {
                if (!panda_point_named(g.points[p - 1], size, name)) continue;
                InteractPoint at{};
                if (info->get_interact_point(&at, slot, p, station->x, station->y, station->orientation) && fits(at))
                    found.push_back({station, slot, p, weight});
                // The first point matching in name and size decides for the slot, whether or not
                // it was free. The feeder search below has no such stop, so a feeder with three
                // free points enters the draw three times.
                break;
            }
        }
    }
    if (found.empty()) {
        for (int32_t k = items.count; k >= 1; --k) {
            Item* it = park->animal_use_item(k);
            const ItemInfo* info = it ? it->info() : nullptr;
            if (!info || info->item_class != item_class_feeder || it->portions == 0 || !in_cage(*it)) continue;
            const int weight = panda_food_weight(sub, *it);
            if (weight < 0) continue;
            const int groups = std::min<int>(info->group_count, ItemInfo::max_groups);
            for (int16_t g = 1; g <= groups; ++g) {
                if (it->occupant(g) != 0) continue;
                const InteractGroup& group = info->groups[g - 1];
                for (int16_t p = 1; p <= group.count && group.points; ++p) {
                    InteractPoint at{};
                    if (panda_point_named(group.points[p - 1], size, name) &&
                        info->get_interact_point(&at, g, p, it->x, it->y, it->orientation) && fits(at))
                        found.push_back({it, g, p, weight});
                }
            }
        }
    }
    int total = 0;
    for (const PandaFood& f : found) total += f.weight;
    // Weights that sum to 0 pick nothing.
    if (total <= 0) return false;
    // Candidates are visited in reverse. With weights collected as 5, 3, 2 the total is 10: a draw
    // of 1 to 2 takes the last, 3 to 5 the middle one and 6 to 10 the first. A weight of 0 never
    // brings r below 1, so it is never picked.
    int r = misc.random_range(1, total);
    for (auto f = found.rbegin(); f != found.rend(); ++f) {
        r -= f->weight;
        if (r >= 1) continue;
        // The place must be held before the order goes out, since take_food later finds the food
        // through this reservation. If it can't be reserved, no other candidate is tried.
        if (!reserve_interact_point(*f->item, f->group, f->point)) return false;
        order(adult ? "ORDER_PANDA_PICK_UP_BAMBOO" : "ORDER_PANDA_PICK_UP_BAMBOO_BABY",
              static_cast<uint16_t>(f->item->x), static_cast<uint16_t>(f->item->y), f->item->id);
        return true;
    }
    return false;
}

void UPanda::eat_process() {
    const bool adult = block.is_adult != 0;
    // A third of the hunger, cut to a whole number, goes with the eating order: 100 gives 33. It
    // is read before eat_finished sets the hunger to 0.
    const auto n = static_cast<uint16_t>(static_cast<int>(block.hungry_level * 0.33333334f));
    switch (task.state) {
    case panda_eat_start:
    case panda_eat_done: notify_task(1); break;
    case panda_eat_fetch:
        if (!fetch_food()) notify_task(0);
        break;
    case panda_eat_walk: call_sub_task(animal_task::walk_around, 0, true); break;
    case panda_eat_on_log: {
        // The newest reservation is the log, because eat_finished reserved it after the food's
        // place.
        Item* log = reservation_count > 0 ? item_array.item(reservations[reservation_count - 1].item) : nullptr;
        if (!log) {
            notify_task(0);
            break;
        }
        order(adult ? "ORDER_PANDA_EAT_SIT_ON_LOG" : "ORDER_PANDA_EAT_SIT_ON_LOG_BABY", static_cast<uint16_t>(log->x),
              static_cast<uint16_t>(log->y), log->id, n);
        break;
    }
    case panda_eat_seated:
    case panda_eat_lying: {
        // The search is centred on the panda's own cell, so it eats near where it picked up the
        // food. Sitting and lying differ only in the order given.
        MoveArea area = get_move_area(0);
        area.centre_x = cell_x;
        area.centre_y = cell_z;
        area.radius = panda_eat_range;
        int16_t tx = 0, tz = 0;
        if (!pick_wander_destination(tx, tz, &area, false, false)) {
            notify_task(0);
            break;
        }
        const char* name = task.state == panda_eat_seated
                               ? (adult ? "ORDER_PANDA_EAT_SIT" : "ORDER_PANDA_EAT_SIT_BABY")
                               : (adult ? "ORDER_PANDA_EAT_LIE" : "ORDER_PANDA_EAT_LIE_BABY");
        order(name, static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0, n);
        break;
    }
    default: break;
    }
}

// Takes the portion from the item of the newest reservation, so it must run while that is still
// the food.
void UPanda::take_food() {
    if (reservation_count <= 0) return;
    const InteractReservation r = reservations[reservation_count - 1];
    Item* it = item_array.item(r.item);
    if (it) take_food_portion(*this, *it, static_cast<int16_t>(r.group));
}

void UPanda::eat_finished(int16_t result) {
    switch (task.state) {
    case panda_eat_start:
        if (result != 0) task.state = panda_eat_fetch;
        break;
    case panda_eat_fetch:
        if (result == 0) {
            // No food was fetched: the panda walks about by the walk chance or goes straight to
            // the last state, with its hunger unchanged.
            task.state = misc.random_float(0, 100) <= unit_fwalkcha ? panda_eat_walk : panda_eat_done;
            break;
        }
        has_bamboo = 1;
        // Must come before the log is reserved on the next line; afterwards the last reservation
        // would be the log and not the food.
        take_food();
        // The log is reserved only if the draw gives 0. With a log free, the three ways of eating
        // are equally likely; with none, sitting and lying share the chance evenly.
        if (misc.random_range(0, 2) == 0 && reserve_zoo_item(false, panda_log_type, "USE_LOG_PANDA"))
            task.state = panda_eat_on_log;
        else task.state = misc.random_range(0, 1) == 1 ? panda_eat_seated : panda_eat_lying;
        break;
    case panda_eat_walk: task.state = panda_eat_done; break;
    case panda_eat_on_log:
    case panda_eat_seated:
    case panda_eat_lying:
        // Only a finished meal clears the hunger and marks the panda as having eaten. An
        // interrupted one keeps both as they were, and still goes on to the last state.
        if (result != 0) {
            block.hungry_level = 0;
            block.animal_flags |= flag_has_eaten;
            has_bamboo = 0;
        }
        task.state = panda_eat_done;
        break;
    case panda_eat_done:
        if (result != 0) end_task(1);
        break;
    default: break;
    }
}

// Cleans up after the eating task. The panda is put back while its reservations are still held,
// and they are released after that. Clearing has_bamboo here covers a meal that failed, where
// eat_finished leaves it set.
void UPanda::end_eat() {
    put_back_at_point();
    has_bamboo = 0;
    release_interact_points();
    detach_props(true);
}

namespace {

// Tasks that reserve an item need an end of their own here to let it go; the three log and rock
// tasks share one.
constexpr SpeciesTaskEnd panda_ends[] = {
    {panda_task::eat, &animal_call<UPanda, &UPanda::end_eat>},
    {panda_task::lie_on_log, &animal_call<USpecies, &USpecies::end_sit_on_log>},
    {panda_task::sit_on_log, &animal_call<USpecies, &USpecies::end_sit_on_log>},
    {panda_task::climb_rock, &animal_call<USpecies, &USpecies::end_sit_on_log>},
    {panda_task::play_with_plastic_toy, &animal_call<USpecies, &USpecies::end_release_points>},
    {panda_task::play_with_swinging_log, &animal_call<USpecies, &USpecies::end_release_points>},
};

void bind_panda_tasks(bool bind) {
    // The first two arguments are the ends of a range of task ids, so a panda task must lie
    // between them to be bound.
    bind_species_steps(panda_task::roll_head, panda_task::play_paw_with_other, species_step_operations<UPanda>(),
                       panda_ends, bind);
}

const SpeciesRow panda_row{UPanda::factory_id, &make_species<UPanda>, &bind_panda_tasks};

} // namespace
