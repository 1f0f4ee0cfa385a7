// Visitors who do harm: one kicks a snack or drink machine, one steals from a stand, one empties a rubbish
// bin over the paths. Each makes one attempt; the park hears of a broken machine and of a theft.
#include "people/visitors/visitor.h"

#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/visitors/visitor_game_side.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <cstring>
#include <string>

namespace {

// The steps of the three tasks share no number, so a step alone tells which task it belongs to.
// Each process method acts on the current step and the matching finished method picks the next one
// from the result. The start and done steps give no order and report success at once.
constexpr uint32_t break_start = 1563, break_kick = 1564, break_done = 1565;
constexpr uint32_t steal_start = 1566, steal_take = 1567, steal_done = 1568;
constexpr uint32_t litter_start = 1569, litter_kick = 1570, litter_run = 1571, litter_scatter = 1572,
                   litter_done = 1573;
constexpr int32_t break_least_kicks = 1, break_most_kicks = 6;
// Each axis of the area's centre is shifted by a draw from -5 to 5, so a centre at 40 ends up
// between 35 and 45.
constexpr int litter_run_shift = 5;
constexpr int16_t litter_run_radius = 10;
constexpr int litter_run_mode = 3;

// The item of the task when this visitor may do harm at it now, with a free point of that name reserved;
// null (and nothing reserved) otherwise.
Item* misbehave_target(UVisitor& v, const char* point) {
    // The tests run left to right and the reservation comes last, so a failure in an earlier one
    // leaves nothing to release.
    Item* it = v.usable_item(v.task.parameter);
    int16_t group = 0, index = 0;
    if (!it || !v.find_interact_point(*it, &group, &index, point) || !v.reserve_interact_point(*it, group, index))
        return nullptr;
    return it;
}

// Gives the order at the item's cell; false when it was refused (the reservation is let go then).
bool misbehave_order(UVisitor& v, const char* order, const Item& it, uint16_t para1) {
    // The task and step are noted first because set_order can finish or replace the step before it
    // returns. A false answer counts as a refusal only while both are unchanged. Otherwise the
    // step has been dealt with, and true keeps the caller from reporting a second result against a
    // step that is no longer its own.
    const uint32_t running = v.task.task, step = v.task.state;
    if (v.set_order(order, static_cast<uint16_t>(it.x), static_cast<uint16_t>(it.y), it.id, para1, -1, 0, 0,
                    order_no_height) ||
        v.task.task != running || v.task.state != step)
        return true;
    // The order will not run, so the point must be given back here. The caller then reports 0,
    // which takes the task to its done step.
    v.release_interact_points();
    return false;
}

} // namespace

void UVisitor::report_misbehaviour(int message, const Item& item) {
    // The item is constant here but is asked for its park through a non-const reference, hence the
    // cast. Without a park no message is posted.
    const Zoo* park = const_cast<Item&>(item).zoo();
    if (!park) return;
    const std::string who = get_display_name();
    visitor_game_side().post_visitor_message(message, *this, *park, who.c_str(), item.display_name());
}

// ---- breaking a machine ----------------------------------------------------------------------------------

void UVisitor::begin_break_machine() { task.state = task.result_state = break_start; }

// When the order is accepted the kick step reports nothing itself: the result comes to
// break_machine_finished later. A missing target, a taken point and a refused order all report 0.
// The number from 1 to 6 drawn here goes along as the order's first parameter.
void UVisitor::process_break_machine() {
    switch (task.state) {
    case break_start:
    case break_done: notify_task(1); break;
    case break_kick: {
        Item* it = misbehave_target(*this, "USE_BREAK_MACHINE");
        if (!it || !misbehave_order(*this, "ORDER_VISITOR_BREAK_MACHINE", *it,
                                    static_cast<uint16_t>(misc.random_range(break_least_kicks, break_most_kicks))))
            notify_task(0);
        break;
    }
    default: break;
    }
}

void UVisitor::break_machine_finished(int16_t result) {
    switch (task.state) {
    case break_start: task.state = result == 1 ? break_kick : break_done; break;
    case break_kick:
        // The machine is found through the reservation, so this must come before
        // release_interact_points. A failed kick, a lost reservation or a vanished item gives
        // null, and then there is neither damage nor message.
        if (Item* it = result == 1 && reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr) {
            // The draw is added to the damage already there: a machine at 10 with a draw of 4 goes
            // to 14.
            it->set_damage(it->damage + misc.random_float(uvisitor_brmablmn, uvisitor_brmablmx));
            report_misbehaviour(message_machine_broken, *it);
        }
        // The point is released whatever the result, or other visitors would find it taken.
        release_interact_points();
        task.state = break_done;
        break;
    case break_done: end_task(1); break;
    default: break;
    }
}

// ---- stealing from a stand -------------------------------------------------------------------------------

void UVisitor::begin_steal() { task.state = task.result_state = steal_start; }

// Follows the same pattern as the machine: reserve a point, give one order and leave the step to
// steal_finished. A failure reports 0 and there is no second try.
void UVisitor::process_steal() {
    switch (task.state) {
    case steal_start:
    case steal_done: notify_task(1); break;
    case steal_take: {
        // The order walks the thief to the point, takes the money (booked as the firm's loss) and runs.
        Item* it = misbehave_target(*this, "USE_STEAL");
        if (!it || !misbehave_order(*this, "UNIT_ORDER_VISITOR_STEAL", *it, 0)) notify_task(0);
        break;
    }
    default: break;
    }
}

void UVisitor::steal_finished(int16_t result) {
    switch (task.state) {
    case steal_start: task.state = result == 1 ? steal_take : steal_done; break;
    case steal_take:
        // The reservation still names the stand here, so the theft is reported before the points
        // are released. A failed order posts nothing.
        if (Item* it = result == 1 && reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr)
            report_misbehaviour(message_theft, *it);
        release_interact_points();
        task.state = steal_done;
        break;
    case steal_done: end_task(1); break;
    default: break;
    }
}

// Clears flag_stealing, which get_condition ranks above nearly all else; left set, it would keep
// the thief's running animation on. The release also covers a point still held at this moment.
void UVisitor::end_steal() {
    release_interact_points();
    visitor_flags &= static_cast<uint8_t>(~flag_stealing);
}

// ---- rubbish all over ------------------------------------------------------------------------------------

void UVisitor::begin_throw_rubbish() { task.state = task.result_state = litter_start; }

void UVisitor::process_throw_rubbish() {
    switch (task.state) {
    case litter_start:
    case litter_done: notify_task(1); break;
    // The last character of the item's name picks the order: a name ending in 1 takes the first,
    // any other ending takes the second. The length is bounded by the array, so a name that fills
    // it without a terminator is still read within bounds.
    case litter_kick: {
        Item* it = misbehave_target(*this, "USE_RUBBISH_BIN_THROW");
        const ItemInfo* info = it ? it->info() : nullptr;
        const size_t n = info ? strnlen(info->name, sizeof info->name) : 0;
        const bool first = n > 0 && info->name[n - 1] == '1';
        if (!it || !misbehave_order(
                       *this, first ? "ORDER_THROW_RUBBISH_EVERYWHERE1" : "ORDER_THROW_RUBBISH_EVERYWHERE2", *it, 0))
            notify_task(0);
        break;
    }
    case litter_run: {
        // The area is a local one, so shifting its centre and setting its radius affect this run
        // alone.
        MoveArea area(*this);
        area.centre_x = static_cast<int16_t>(area.centre_x + misc.random_range(-litter_run_shift, litter_run_shift));
        area.centre_y = static_cast<int16_t>(area.centre_y + misc.random_range(-litter_run_shift, litter_run_shift));
        area.radius = litter_run_radius;
        // Roads are tried first and open ground second. The first destination found settles it: if
        // the move there is refused, the loop does not go on to the other kind of ground.
        for (uint8_t roads_only : {uint8_t{1}, uint8_t{0}}) {
            area.roads_only = roads_only;
            int16_t x = 0, z = 0;
            if (!pick_wander_destination(x, z, &area, false, false)) continue;
            const uint32_t running = task.task, step = task.state;
            if (!order_move(x, z, -1, litter_run_mode, order_no_height) && task.task == running && task.state == step)
                notify_task(1); // scatter where it stands
            return;
        }
        notify_task(1); // nowhere to run: the rubbish goes down here
        break;
    }
    case litter_scatter: {
        const uint32_t running = task.task, step = task.state;
        // This order names no cell and no item, as the bin's point was given back after the kick.
        if (!set_order("ORDER_THROW_RUBBISH_EVERYWHERE3", 0, 0, 0, 0, -1, 0, 0, order_no_height) &&
            task.task == running && task.state == step)
            notify_task(0);
        break;
    }
    default: break;
    }
}

void UVisitor::throw_rubbish_finished(int16_t result) {
    switch (task.state) {
    case litter_start: task.state = result == 1 ? litter_kick : litter_done; break;
    case litter_kick:
        // The bin is needed for the kick alone, so its point is freed before the visitor runs off.
        release_interact_points();
        task.state = result == 1 ? litter_run : litter_done;
        break;
    case litter_run: task.state = result == 1 ? litter_scatter : litter_done; break;
    // A failed scatter ends the same way as a good one, since nothing is retried.
    case litter_scatter: task.state = litter_done; break;
    case litter_done: end_task(1); break;
    default: break;
    }
}

void UVisitor::end_throw_rubbish() {
    detach_props(true);
    release_interact_points();
}
