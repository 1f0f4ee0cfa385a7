// Resting on a bench or at a picnic table: the visitor sits down, eats and drinks what it carries bite by
// bite on the game's millisecond clock, stands up and walks on, to a rubbish bin first when it holds litter.
#include "people/visitors/visitor.h"

#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// The usual way is sit down, seated, stand up, leave seat, done. A failed try to get a seat goes
// to the wait step and from there back to sitting down.
constexpr uint32_t rest_start = 1475, rest_sit_down = 1476, rest_seated = 1477, rest_stand_up = 1478, rest_wait = 1479,
                   rest_leave_seat = 1480, rest_done = 1481;
constexpr uint16_t rest_item_type_bench = 66, rest_item_type_table = 117, rest_item_type_bin = 69;
// This kind lies within the range that sitting_action accepts, so a visitor held in it between
// bites still recovers from tiredness in update_needs.
constexpr uint16_t rest_action_seated = 51;
constexpr int rest_tries = 3;
// A wait ends when a draw from 0 to 5000 is at most 400, about 8 times in 100 calls, so visitors
// turned away do not all try again together.
constexpr int32_t rest_retry_threshold = 400, rest_retry_draw = 5000;
constexpr int rest_opinion_no_seat = 6;
constexpr int rest_near_cells = 5;

// What the visitor eats or drinks: the carried item type, its order and its full number of bites or sips.
struct RestMealRow {
    uint16_t type;
    const char* order;
    // The row points at the tuning value, so the amount is read when it is needed and not when the
    // table is built.
    const float* amount;
};

// A type found in neither table has no order and no amount, and the visitor will not consume it on
// the seat.
const RestMealRow rest_food_rows[] = {
    {212, "ORDER_VISITOR_EAT_SNACK", &uvisitor_snackd},   {214, "ORDER_VISITOR_EAT_ICE_CREAM", &uvisitor_i_creamd},
    {216, "ORDER_VISITOR_EAT_PIZZA", &uvisitor_pizzad},   {218, "ORDER_VISITOR_EAT_BURGER", &uvisitor_burgerd},
    {220, "ORDER_VISITOR_EAT_HOTDOG", &uvisitor_hotdogd}, {222, "ORDER_VISITOR_EAT_POPCORN", &uvisitor_popcornd},
};
const RestMealRow rest_drink_rows[] = {
    {224, "ORDER_VISITOR_DRINK", &uvisitor_coffeed},
    {226, "ORDER_VISITOR_DRINK", &uvisitor_juiced},
    {228, "ORDER_VISITOR_DRINK", &uvisitor_sdrinkd},
};

template <size_t N>
const RestMealRow* rest_meal_of(const RestMealRow (&rows)[N], uint16_t type) {
    for (const RestMealRow& r : rows)
        if (r.type == type) return &r;
    return nullptr;
}

// The name of the point a reservation holds; null when its item or point is gone.
const char* rest_point_name(const InteractReservation& r) {
    const Item* it = item_array.item(r.item);
    const ItemInfo* info = it ? it->info() : nullptr;
    // Groups and points are numbered from 1, so 0 means none, and group 1 is found at groups[0].
    // The numbers are checked against the item's present data before they are used.
    if (!info || r.group < 1 || r.group > info->group_count || r.group > ItemInfo::max_groups) return nullptr;
    const InteractGroup& g = info->groups[r.group - 1];
    return g.points && r.index >= 1 && r.index <= g.count ? g.points[r.index - 1].name : nullptr;
}

} // namespace

int32_t UVisitor::meal_amount(uint16_t type) {
    const RestMealRow* r = rest_meal_of(rest_food_rows, type);
    if (!r) r = rest_meal_of(rest_drink_rows, type);
    // The fraction is cut off, so 6.8 gives 6 bites. process_rest compares the remaining count
    // with this result to recognise an untouched meal. A type in neither table gives 0.
    return r ? static_cast<int32_t>(std::trunc(*r->amount)) : 0;
}

Item* UVisitor::nearby_item(uint16_t item_type, uint16_t another_type, uint32_t task_id) const {
    const ZooGrid* z = grid_of(zoo());
    if (!z) return nullptr;
    // The search rectangle reaches 5 cells beyond the footprint: a visitor of size 2 at cell 20
    // covers 20 and 21 and searches from 15 to 26. An item that merely overlaps the rectangle
    // counts.
    const int x1 = cell_x - rest_near_cells, z1 = cell_z - rest_near_cells;
    const int x2 = cell_x + size - 1 + rest_near_cells, z2 = cell_z + size - 1 + rest_near_cells;
    // List 1 is searched before list 0, each from its end. The first match is returned, which need
    // not be the nearest. A second type of 0 means that just the first type is wanted.
    for (int which : {1, 0})
        for (int32_t k = z->item_count(which); k >= 1; --k) {
            Item* it = z->item(k, which);
            const ItemInfo* info = it ? it->info() : nullptr;
            if (!info || (info->item_type != item_type && (another_type == 0 || info->item_type != another_type)))
                continue;
            if (it->x2 < x1 || it->x > x2 || it->y2 < z1 || it->y > z2) continue;
            if (can_do_task(task_id)) return it;
        }
    return nullptr;
}

void UVisitor::begin_rest() { task.state = task.result_state = rest_start; }

void UVisitor::process_rest() {
    switch (task.state) {
    case rest_start:
    case rest_done: notify_task(1); break;
    case rest_sit_down: {
        Item* it = usable_item(task.parameter);
        const ItemInfo* info = it ? it->info() : nullptr;
        // A target that is gone or is no seat reports 0, which ends the rest with no further
        // tries.
        if (!info || (info->item_type != rest_item_type_bench && info->item_type != rest_item_type_table)) {
            notify_task(0);
            return;
        }
        int16_t group = 0, point = 0;
        bool found = false;
        if (info->item_type == rest_item_type_bench) {
            found = find_interact_point(*it, &group, &point, "USE_RESTING");
        } else {
            int16_t lg = 0, lp = 0, rg = 0, rp = 0;
            const bool left = find_interact_point(*it, &lg, &lp, "USE_RESTING_L");
            const bool right = find_interact_point(*it, &rg, &rp, "USE_RESTING_R");
            // With both sides free a draw decides between them; with one side free that side is
            // taken and no draw is made.
            const bool take_left = left && (!right || misc.random(2) == 1);
            found = left || right;
            group = take_left ? lg : rg;
            point = take_left ? lp : rp;
        }
        // Success is reported although no seat was got. rest_finished sees result 1 with no
        // reservation and counts it as a failed try, while result 0 would end the rest at once.
        if (!found || !reserve_interact_point(*it, group, point)) {
            notify_task(1); // a failed try
            return;
        }
        // As set_order may already have moved the task on, failure is reported just when the task
        // and step are still the ones noted here.
        const uint32_t running = task.task, step = task.state;
        if (!set_order("UNIT_ORDER_VISITOR_SIT", static_cast<uint16_t>(it->x), static_cast<uint16_t>(it->y), it->id, 0,
                       -1, 0, 0, order_no_height) &&
            task.task == running && task.state == step)
            notify_task(0);
        break;
    }
    case rest_wait:
        if (misc.random_range(0, rest_retry_draw) <= rest_retry_threshold) notify_task(1);
        break;
    case rest_seated: {
        // Food comes first, and a drink is looked at once no food is left.
        const RestMealRow* food = food_left > 0 ? rest_meal_of(rest_food_rows, food_type) : nullptr;
        const RestMealRow* drink =
            !food && food_left <= 0 && drink_left > 0 ? rest_meal_of(rest_drink_rows, drink_type) : nullptr;
        if (!food && !drink) {
            // Nothing the visitor can take a bite or sip of: up it gets.
            if (food_left <= 0 || !rest_meal_of(rest_food_rows, food_type)) task.state = rest_stand_up;
            return;
        }
        const uint32_t now = app_game_time_ms;
        int32_t& left = food ? food_left : drink_left;
        uint32_t& last = food ? last_bite_time : last_sip_time;
        const float least = food ? uvisitor_eat_lt : uvisitor_drink_lt;
        const RestMealRow& meal = food ? *food : *drink;
        // An untouched meal is begun at once. After that the pause since the last bite must be
        // longer than the limit: with a limit of 3000, a bite 2000 milliseconds ago makes the
        // visitor wait. The unsigned difference stays right when the clock wraps round.
        if (left != meal_amount(meal.type) && static_cast<float>(now - last) <= least) return;
        last = now;
        // The answer is not looked at, because the step stays at seated and a later pass can give
        // the order again.
        set_order(meal.order, static_cast<uint16_t>(cell_x), static_cast<uint16_t>(cell_z), 0,
                  static_cast<uint16_t>(misc.random_range(1, 2)), -1, 0, 0, order_no_height);
        break;
    }
    case rest_stand_up: {
        // The reserved point tells how the visitor sits, and so which order gets it up. That is
        // why the reservation is kept until the seat is left.
        const char* name = reservation_count > 0 ? rest_point_name(reservations[0]) : nullptr;
        const char* order = nullptr;
        if (name && ::strcasecmp(name, "USE_RESTING") == 0) {
            order = "ORDER_VISITOR_UP_BENCH";
        } else if (name && (::strcasecmp(name, "USE_RESTING_L") == 0 || ::strcasecmp(name, "USE_RESTING_R") == 0)) {
            order = ::strcasecmp(name, "USE_RESTING_L") == 0 ? "ORDER_VISITOR_UP_TABLE_L" : "ORDER_VISITOR_UP_TABLE_R";
            // At a table the visitor is set to its cell and turned half round before the order
            // takes its heading: octant 6 becomes (6 + 4) % 8 = 2.
            set_cell_position(cell_x, cell_z);
            heading.set_octant((heading.get_octant() + 4) % 8);
        }
        const uint32_t running = task.task, step = task.state;
        if (!order ||
            (!set_order(order, 0, 0, 0, 0, static_cast<int16_t>(heading.get_octant()), 0, 0, order_no_height) &&
             task.task == running && task.state == step))
            notify_task(1); // the seat is gone or the data lacks the order: on to leaving the seat
        break;
    }
    case rest_leave_seat: {
        // The visit is counted on the seat named by the reservation, so this must come before the
        // release.
        if (reservation_count > 0)
            if (Item* seat = item_array.item(reservations[0].item)) count_visit(*seat, 0);
        forget_opinion(rest_opinion_no_seat);
        release_interact_points();
        if (visitor_flags & flag_has_litter)
            if (Item* bin = nearby_item(rest_item_type_bin, 0, task_use_rubbish_bin)) {
                // Setting a task replaces the rest, so the method leaves at once and does not
                // start the walk as well.
                set_task(task_use_rubbish_bin, static_cast<int32_t>(bin->id));
                return;
            }
        if (!walk_nearby(rest_near_cells)) notify_task(0);
        break;
    }
    default: break;
    }
}

void UVisitor::rest_finished(int16_t result) {
    switch (task.state) {
    case rest_start:
    case rest_wait:
        if (result == 1) task.state = rest_sit_down;
        break;
    case rest_sit_down:
        if (result != 1) {
            task.state = rest_done;
        } else if (reservation_count == 0) {
            // The counter is raised before the comparison, so the third failed try ends the rest
            // and the first two lead to a wait.
            task.state = ++task.counter >= rest_tries ? rest_done : rest_wait;
        } else {
            // With nothing left to eat or drink, both the seated and the stand-up step are passed
            // over.
            task.state = food_left <= 0 && drink_left <= 0 ? rest_leave_seat : rest_seated;
        }
        break;
    case rest_seated:
        if (result != 1) break;
        // Puts the visitor back into the seated pose after each bite or sip, before deciding
        // whether anything is left.
        apply_action(ActionRecord{rest_action_seated, 0, 0, order_no_height, 0}, 0, 1, 0);
        if (food_left <= 0 && drink_left <= 0) task.state = rest_stand_up;
        break;
    case rest_stand_up:
        if (result == 1) task.state = rest_leave_seat;
        break;
    // The result does not matter here: the seat has been given back already, and a walk that
    // failed changes nothing.
    case rest_leave_seat: task.state = rest_done; break;
    case rest_done:
        if (result == 1) end_task(1);
        break;
    default: break;
    }
}
