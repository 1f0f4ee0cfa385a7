// Leaving the park and following the group's leader.
#include "people/visitors/visitor.h"

#include "data/game_side.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "people/visitors/visitor_game_side.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/rides/car_system.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs two small state machines for a visitor: one walks it to the entry rectangle and waits there
// to be taken away, the other keeps a group member near its leader. The begin methods set the
// first state, the process methods do the work of the current state and report through
// notify_task, and the finished methods turn that result into the next state. A leader that starts
// to leave sends its group along. The wait at the entry also adds the visit to the zoo's
// statistics.
constexpr uint32_t visitor_leave_start = 1456, visitor_leave_walk = 1457, visitor_leave_wait = 1458;
constexpr uint32_t visitor_follow_start = 1488, visitor_follow = 1489, visitor_follow_done = 1490;
constexpr int visitor_leave_walk_tries = 3;
constexpr int visitor_leave_opinions[] = {9, 11, 18, 32, 33, 34, 35};
constexpr int32_t visitor_most_average_hours = 99999;

// Counts months on one continuous scale, so a difference works across a year's end: December 2001
// gives 24024 and January 2002 gives 24025.
int32_t visitor_month_index(uint32_t day) {
    const int32_t d = static_cast<int32_t>(day);
    return calendar.date_part(d, 'Y') * 12 + calendar.date_part(d, 'M');
}

} // namespace

int32_t visit_hours_between(uint32_t from_day, float from_minute, uint32_t to_day, float to_minute) {
    const float d = to_minute - from_minute;
    // Two months on but 90 minutes earlier in the day gives 48 - 1.5 = 46.5, cut to 46 hours.
    const int32_t months = visitor_month_index(to_day) - visitor_month_index(from_day);
    // One game day is a calendar month; the minutes of the day count once.
    return static_cast<int32_t>(std::trunc(24.0f * static_cast<float>(months) + d / 60.0f));
}

int32_t UVisitor::visit_hours() const {
    return visit_hours_between(created_day, created_minute, game_side().clock_date(), game_side().minute_of_day());
}

void UVisitor::record_visit() {
    Zoo* z = zoo_list.zoo(zoo_index);
    if (!z) return;
    const int32_t hours = visit_hours();
    // Counted before the division below, which needs a divisor above zero. The division is whole:
    // 10 hours over 3 visitors average 3.
    ++z->departed_visitors;
    z->total_visit_hours += hours;
    z->average_visit_hours = std::clamp(z->total_visit_hours / z->departed_visitors, 0, visitor_most_average_hours);
}

void UVisitor::begin_leave_zoo() { task.state = task.result_state = visitor_leave_start; }

void UVisitor::begin_follow_leader() { task.state = task.result_state = visitor_follow_start; }

void UVisitor::process_leave_zoo() {
    switch (task.state) {
    case visitor_leave_start:
        // A leader can lack a group, hence the second test. The leader skips itself because it
        // already runs this task.
        if (get_group_leader() == this && group)
            for (int k = 0; k < group->count; ++k) {
                UVisitor* member = ::as_UVisitor(unit_array.get(group->members[k]));
                if (member && member != this && member->can_do_task(task_leave_zoo))
                    member->set_task(task_leave_zoo, 0);
            }
        notify_task(1);
        break;
    case visitor_leave_walk: {
        Zoo* z = zoo();
        if (!z) {
            notify_task(1);
            return;
        }
        const int16_t* r = z->entry_rect;
        // The whole footprint must lie inside the rectangle, whose bounds are inclusive: size 2 at
        // cell 10 covers 10 and 11.
        if (cell_x >= r[0] && cell_z >= r[1] && cell_x + size - 1 <= r[2] && cell_z + size - 1 <= r[3]) {
            notify_task(1);
            return;
        }
        const int x = misc.random_range(r[0], r[2]), zc = misc.random_range(r[1], r[3]);
        if (!order_move(x, zc, -1, 0, order_no_height)) notify_task(0);
        break;
    }
    case visitor_leave_wait: {
        // The first tick of the wait counts the visit.
        if (task.counter == 0) {
            task.counter = 1;
            record_visit();
        }
        Zoo* z = zoo();
        // Without a zoo or a car system there is no bus to wait for, so the visitor is flagged at
        // once.
        if (!z || !z->car_system || z->car_system->bus_waiting()) flags |= flag_leaving;
        detach_props(false);
        if (visitor_view_side().camera_follows(*this)) visitor_view_side().stop_following();
        break;
    }
    default: break;
    }
}

void UVisitor::leave_zoo_finished(int16_t result) {
    if (result == 1) task.counter = 0;
    switch (task.state) {
    case visitor_leave_start:
        if (result != 1) return;
        for (int kind : visitor_leave_opinions) record_opinion(kind);
        task.state = visitor_leave_walk;
        break;
    case visitor_leave_walk:
        // Success has cleared the counter above. Failed walks add up instead, and the third one
        // moves on to the wait from wherever the visitor stands.
        if (result == 1) task.state = visitor_leave_wait;
        else if (++task.counter >= visitor_leave_walk_tries) {
            task.counter = 0;
            task.state = visitor_leave_wait;
        }
        break;
    default: break;
    }
}

void UVisitor::process_follow_leader() {
    switch (task.state) {
    case visitor_follow_start:
    case visitor_follow_done: notify_task(1); break;
    case visitor_follow: {
        // A follower whose leader has gone goes on alone.
        const UVisitor* leader = get_group_leader();
        if (!leader || leader == this) {
            notify_task(1);
            return;
        }
        int tx = leader->cell_x, tz = leader->cell_z;
        // Heads for the leader's current waypoint when it has one, so the follower aims where the
        // leader is going and not at the cell it is about to leave.
        if (const RouteWaypoint* w = leader->walk.route.target()) {
            tx = w->x;
            tz = w->z;
        }
        // The larger of the two axis distances counts. Size 2 allows 2 + 1 = 3 cells before a move
        // is ordered, size 1 allows 1.
        if (Misc::chebyshev_distance(cell_x, cell_z, tx, tz) > size + size / 2) {
            if (!order_move(tx, tz, -1, 4, order_no_height)) notify_task(0);
        } else {
            notify_task(1);
        }
        break;
    }
    default: break;
    }
}

void UVisitor::follow_leader_finished(int16_t result) {
    switch (task.state) {
    case visitor_follow_start:
        if (result == 1) task.state = visitor_follow;
        break;
    // Both results lead to done, so a move that cannot be ordered ends the task instead of
    // repeating it.
    case visitor_follow: task.state = visitor_follow_done; break;
    case visitor_follow_done:
        if (result == 1) end_task(1);
        break;
    default: break;
    }
}
