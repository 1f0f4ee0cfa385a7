// Visitors leaving the park: the leader takes its group to the entry area, each waits for a car there (or
// leaves at once without cars) with the visit's hours counted once in the zoo's statistics; and following
// the group's leader.
#include "people/visitors/visitor.h"

#include "engine/calendar.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/visitor_fixtures.h"
#include "world/park/zoo.h"
#include "world/rides/car_system.h"

#include <gtest/gtest.h>

namespace {

// The game's clock with a calendar date.
struct DatedClock : test::VisitorClock {
    uint32_t day = 0;
    uint32_t clock_date() override { return day; }
};

uint32_t day_of(int y, int m, int d) { return static_cast<uint32_t>(calendar.day_number(y, m, d)); }

class VisitorLeaving : public testing::Test {
protected:
    VisitorLeaving() {
        clock.day = day_of(2004, 3, 1);
        Zoo& z = park.people.small.zoo;
        // The entry area: cells 20..22 × 20..22.
        z.entry_rect[0] = 20;
        z.entry_rect[1] = 20;
        z.entry_rect[2] = 22;
        z.entry_rect[3] = 22;
    }
    ~VisitorLeaving() override { park.people.small.zoo.car_system = nullptr; }

    static void finish_order(Unit& u, int result) {
        u.clear_orders();
        u.report_order_result(result);
    }
    // Ticks the task, every walk arriving where it was sent.
    static void tick(UVisitor& v, int ticks) {
        for (int k = 0; k < ticks; ++k) {
            v.process_task();
            if (v.order_count > 0) {
                const OrderQueueEntry& e = v.orders[0];
                if (e.kind == OrderQueueEntry::built_in_order) v.set_cell(e.unit_order.x, e.unit_order.z);
                finish_order(v, 1);
            }
        }
    }

    test::VisitorPark park;
    DatedClock clock;
    test::Installed<GameSide> clock_scope{clock};
};

// h = the whole hours of 24 per month between the days plus the minutes between the times of day.
TEST_F(VisitorLeaving, TheVisitsHoursAreCountedOnceAndAveraged) {
    struct Case {
        uint32_t arrival_day;
        float arrival_minute, minute;
        int32_t hours;
    };
    const Case cases[] = {
        {day_of(2004, 3, 1), 600, 650, 0},   // under an hour
        {day_of(2004, 3, 1), 600, 750, 2},   // two and a half hours: 2, not 4
        {day_of(2004, 2, 1), 1400, 100, 2},  // over midnight into the next month: 24 - 21.7 hours
        {day_of(2003, 12, 1), 600, 600, 72}, // three months, across the year
    };
    int32_t total = 0, count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        UVisitor& v = park.add_visitor(3, 5);
        v.created_day = c.arrival_day;
        v.created_minute = c.arrival_minute;
        clock.minute = c.minute;
        v.record_visit();
        total += c.hours;
        ++count;
        const Zoo& z = park.people.small.zoo;
        EXPECT_EQ(z.departed_visitors, count);
        EXPECT_EQ(z.total_visit_hours, total);
        EXPECT_EQ(z.average_visit_hours, total / count);
    }
}

TEST_F(VisitorLeaving, TheLeaderTakesItsGroupAndWithoutCarsEachLeavesOnReachingTheEntry) {
    UVisitor& leader = park.add_visitor(3, 5);
    UVisitor& member = park.add_visitor(4, 5, 'F', &leader);
    clock.minute = 700;
    leader.created_minute = member.created_minute = 580;
    leader.created_day = member.created_day = clock.day;
    leader.set_task(UVisitor::task_leave_zoo, 0);
    leader.process_task();
    EXPECT_EQ(member.task.task, UVisitor::task_leave_zoo);
    for (UVisitor* v : {&leader, &member}) {
        tick(*v, 4);
        EXPECT_GE(v->cell_x, 20);
        EXPECT_LE(v->cell_z, 22);
        EXPECT_TRUE(v->leaving());
    }
    EXPECT_EQ(park.people.small.zoo.departed_visitors, 2);
    EXPECT_EQ(park.people.small.zoo.total_visit_hours, 4);
}

TEST_F(VisitorLeaving, WithCarsTheVisitorWaitsForAVehicleAndIsCountedOnce) {
    CarSystem cars; // no vehicle stands at the stop
    park.people.small.zoo.car_system = &cars;
    UVisitor& v = park.add_visitor(21, 21);
    v.set_task(UVisitor::task_leave_zoo, 0);
    tick(v, 10);
    EXPECT_FALSE(v.leaving());
    EXPECT_EQ(park.people.small.zoo.departed_visitors, 1);
    EXPECT_EQ(v.task.task, UVisitor::task_leave_zoo);
}

TEST_F(VisitorLeaving, AFollowerMovesOnlyWhenTheLeaderIsTwoCellsAwayAndGoesOnAloneWithoutOne) {
    UVisitor& leader = park.add_visitor(10, 10);
    UVisitor& near = park.add_visitor(11, 10, 'M', &leader);
    UVisitor& far = park.add_visitor(12, 11, 'F', &leader);
    for (UVisitor* v : {&near, &far}) {
        v->set_task(UVisitor::task_follow_leader, 0);
        for (int k = 0; k < 3; ++k) v->process_task();
    }
    EXPECT_EQ(near.order_count, 0);
    EXPECT_EQ(near.task.task, 0u) << "one cell away: done without a move";
    ASSERT_EQ(far.order_count, 1);
    EXPECT_EQ(far.orders[0].unit_order.x, 10);
    EXPECT_EQ(far.orders[0].unit_order.z, 10);

    // The leader leaves the group: the follower's task ends without a move.
    far.stop_task(0);
    leader.release();
    UVisitor* now = far.get_group_leader();
    far.set_task(UVisitor::task_follow_leader, 0);
    for (int k = 0; k < 4; ++k) far.process_task();
    EXPECT_EQ(far.task.task, 0u);
    EXPECT_EQ(far.order_count, 0);
    EXPECT_EQ(now, &far);
}

} // namespace
