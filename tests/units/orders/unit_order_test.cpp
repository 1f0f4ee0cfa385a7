// The order layer: setting orders by name, the queue and its reports to the task, the room some orders
// reserve, the collision box of others, the data-order runtime and the animation a queue plays.
#include "engine/app_globals.h"
#include "render3d/scene/actor.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a unit's order queue in a small park under a clock that the tests move by hand. Orders
// enter through set_order() or are appended behind others, tick() advances the clock and runs
// process_action(), and the recording task logs what it hears, so that "finished 5 1" is task 5
// ending in success and "finished 5 0" in failure. The clock, the order and animation tables and
// the built-in order table are globals shared by the tests, so fixtures fill them in SetUp() and
// clear them in TearDown(). Definitions and clips must be registered before the order that uses
// them is given.
constexpr uint32_t task = 5;
// Stands for no value in an order's last argument. A real height there, such as the 500 used
// further down, keeps a queued order from starting while the unit is elsewhere.
constexpr int16_t none = -999;
constexpr uint32_t unit_order_idle = 1;
constexpr uint32_t unit_order_turn = 2;

// Queues a data order behind the others, as a start test would.
void queue_data(Unit& u, const char* name, int16_t value = none) {
    OrderQueueEntry e;
    e.kind = OrderQueueEntry::data_order;
    e.unit_order.init();
    e.order.set(&u, order_res.get(order_res.find_order(name)), 0, 0, value, 0, 0, 0, 0);
    ASSERT_NE(u.append_order(e), 0);
}

// The clock moves before the step, so process_action() already sees the elapsed time. The frame
// length stays at 30 whatever ms is, which lets one call with 1000 run out a whole timed order.
void tick(Unit& u, uint32_t ms) {
    app_game_time_ms += ms;
    u.process_action();
}

class UnitOrders : public ::testing::Test {
protected:
    void SetUp() override {
        app_game_time_ms = 100000;
        world_frame_game_ms = 30;
        test::add_order("ORDER_WAIT", {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
        // Clears the interrupt bit that a definition has by default, which makes this the one
        // fixture data order that set_order() cannot replace.
        test::add_order("ORDER_HOLD", {test::sub_order(test::anim_a, sub_order_play_time_end, 500)},
                        [](OrderDef& d) { d.flags &= static_cast<uint8_t>(~order_can_interrupt); });
        test::add_order("ORDER_ROOM", {test::sub_order(test::anim_a, sub_order_play_time_end, 1000)}, [](OrderDef& d) {
            d.check_length = 2;
            d.check_width = 1;
        });
        test::add_order("ORDER_LOOP", {test::sub_order(test::anim_a, sub_order_para1_loop_count)});
        test::add_order("ORDER_WIDE", {test::sub_order(test::anim_a, sub_order_play_time_end, 100)}, [](OrderDef& d) {
            // A length of 96 reaches 48 either side of the unit's centre. With cells of 32 that is
            // half its own cell (16) and one full neighbour (32), so the box covers the 3 by 3
            // cells around a unit of size 1.
            d.bound_length = 96;
            d.bound_width = 96;
            d.bound_depth = 32;
        });
        // Has the name of a built-in order on purpose, so that the name cases can show which table
        // wins.
        test::add_order("UNIT_ORDER_IDLE", {test::sub_order(test::anim_a, sub_order_anim_end)});
    }
    void TearDown() override {
        // Also drops the orders and clips that single tests add, which would otherwise remain for
        // the next test.
        order_res.deinit();
        animation_res.deinit();
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
    }

    // The unit needs a task for its queue to report to. The log is emptied after set_task(), so
    // the tests compare only what the orders themselves cause.
    test::FixtureUnit& unit(int x = 4, int z = 4, UnitClass cls = UnitClass::animal) {
        test::FixtureUnit& u = park.add_unit(cls, x, z);
        u.set_task(task, 0);
        tasks.log.clear();
        return u;
    }
    // Counts the cells of kind 5, the kind a reserved cell takes. It scans the whole park, so a
    // cell reserved in the wrong place is counted too; the bounds must match the park's 32 by 32.
    int room_cells() const {
        int n = 0;
        for (int x = 0; x < 32; ++x)
            for (int z = 0; z < 32; ++z) n += park.zoo.cell(x, z)->kind() == 5;
        return n;
    }
    // A unit facing octant 0 whose first order (idle, done at its first step) is followed by the room order:
    // after one tick the room is reserved.
    test::FixtureUnit& unit_with_room() {
        test::FixtureUnit& u = unit();
        // EXPECT and not ASSERT, because a fatal assertion returns void and this helper returns a
        // reference.
        EXPECT_EQ(u.set_order("UNIT_ORDER_IDLE", 0, 0, 0, 0, -1, 0, 0, none), 1);
        queue_data(u, "ORDER_ROOM");
        tick(u, 30);
        return u;
    }

    // The park and its units outlive TearDown(), as members are destroyed after it. They therefore
    // go away with the tables already emptied and the clock at 0.
    test::SmallZoo park{32, 32};
    test::RecordingTasks tasks{task};
};

// Setting orders

TEST_F(UnitOrders, AnOrderThatMayNotBeInterruptedRefusesANewOneAndRunsOn) {
    test::FixtureUnit& u = unit();
    ASSERT_EQ(u.set_order("order_hold", 0, 0, 0, 0, -1, 0, 0, none), 1);
    const uint32_t started = u.orders[0].order.sub_order_start_ms;
    tick(u, 100);
    EXPECT_FALSE(u.can_interrupt_orders());
    EXPECT_EQ(u.set_order("ORDER_WAIT", 0, 0, 0, 0, -1, 0, 0, none), 0);
    ASSERT_EQ(u.order_count, 1);
    EXPECT_TRUE(u.is_data_order_queued("ORDER_HOLD", 1));
    // An unchanged start time shows that the refused order did not restart the running one. The
    // ticks of 100 and 400 then add up to its 500 ms; after a restart it would still be running.
    EXPECT_EQ(u.orders[0].order.sub_order_start_ms, started);
    tick(u, 400);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(tasks.log, std::vector<std::string>{"1: finished 5 1"});
}

struct NameCase {
    const char* label;
    const char* name;
    // Both the answer of set_order() and the queue length afterwards. Positions count from 1 while
    // orders[] counts from 0, and 0 means that nothing was queued.
    int position;
    uint8_t kind;
    uint32_t built_in; // the built-in id queued, 0 for a data order
};

class OrderNames : public UnitOrders, public ::testing::WithParamInterface<NameCase> {};

TEST_P(OrderNames, ResolveBuiltInOrDataOrderByPrefix) {
    const NameCase& c = GetParam();
    test::FixtureUnit& u = unit();
    EXPECT_EQ(u.set_order(c.name, 0, 0, 0, 0, -1, 0, 0, none), c.position);
    ASSERT_EQ(u.order_count, c.position);
    // With nothing queued there is no entry to compare.
    if (!c.position) return;
    EXPECT_EQ(u.orders[0].kind, c.kind);
    if (c.built_in) EXPECT_TRUE(u.is_unit_order_queued(c.built_in, 0));
    else EXPECT_TRUE(u.is_data_order_queued(c.name, 0));
}

const NameCase name_cases[] = {
    {"BuiltInInLowerCase", "unit_order_move", 1, OrderQueueEntry::built_in_order, unit_order_id::move},
    // A "UNIT" name both tables know is the built-in order.
    {"UnitPrefixPrefersBuiltIn", "Unit_Order_Idle", 1, OrderQueueEntry::built_in_order, unit_order_idle},
    {"DataOrder", "order_wait", 1, OrderQueueEntry::data_order, 0},
    {"UnknownLeavesTheQueueEmpty", "ORDER_NOWHERE", 0, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Names, OrderNames, testing::ValuesIn(name_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(UnitOrders, AnOrderQueuedByTheSpeciesHookFirstPutsTheNewOneSecond) {
    test::FixtureUnit& u = unit();
    bool nested = false;
    u.transition = [&](Unit& self) {
        // The hook gives an order itself, which can lead back into the hook. The flag makes the
        // second call answer false; without it the hook would go on giving turns.
        if (nested) return false;
        nested = true;
        return self.set_order("UNIT_ORDER_TURN", 0, 0, 0, 2, -1, 0, 0, none) == 1;
    };
    EXPECT_EQ(u.set_order("ORDER_WAIT", 0, 0, 0, 0, -1, 0, 0, none), 2);
    EXPECT_TRUE(u.is_unit_order_queued(unit_order_turn, 1));
    EXPECT_TRUE(u.is_data_order_queued("ORDER_WAIT", 2));
    EXPECT_EQ(u.orders[1].order.sub_order, 0); // waits for the turn
}

// An order given where the unit stands names no height, so queued behind another it is not held back by the
// height test (the unit's own no-height mark, -9999, read as a height, held it back for ever).
TEST_F(UnitOrders, AnOrderGivenInPlaceNamesNoHeightAndStartsWhenQueued) {
    test::FixtureUnit& u = unit();
    ASSERT_NE(u.order_in_place("ORDER_WAIT", 0), 0);
    ASSERT_GE(u.order_count, 1);
    EXPECT_EQ(u.orders[0].order.value, order_no_height);
    queue_data(u, "ORDER_WAIT", u.orders[0].order.value);
    // Two orders of 100 ms need far less than these 40 ticks of 30 ms. The limit turns an order
    // that never starts into a failed check instead of an endless loop.
    for (int k = 0; k < 40 && u.order_count > 0; ++k) tick(u, 30);
    EXPECT_EQ(u.order_count, 0) << "a queued order of that value never started";
}

TEST_F(UnitOrders, TheQueueHoldsThreeOrders) {
    test::FixtureUnit& u = unit();
    for (int k = 1; k <= 3; ++k) queue_data(u, "ORDER_WAIT");
    OrderQueueEntry e;
    // A full queue refuses the entry with 0 and leaves the three orders in place.
    EXPECT_EQ(u.insert_order(e, 1), 0);
    // Removing the first order moves the other two up, and the freed last slot is cleared so that
    // it keeps no pointer to a definition.
    u.remove_order(1);
    EXPECT_EQ(u.order_count, 2);
    EXPECT_EQ(u.orders[2].order.definition, nullptr);
}

// Starting built-in orders

// The operations of a fixture order: what they were called with, and what process answers.
std::vector<std::string> operations;
// 1 ends the order as done, 2 as failed. It lives at namespace scope, like the log, because the
// replaced operations capture nothing.
int process_answer = 1;

struct ApproachCase {
    const char* label;
    uint16_t target_x, target_z;
    uint16_t para3;
    bool walks; // the unit walks first: start is not called
};

// Replaces the start and process operations of one built-in order, so a test can see when each is
// called and choose the outcome.
class Approach : public UnitOrders, public ::testing::WithParamInterface<ApproachCase> {
protected:
    void SetUp() override {
        UnitOrders::SetUp();
        operations.clear();
        process_answer = 1;
        UnitOrderDef& sleep = *unit_order_table.get(unit_order_id::sleep); // approach, not interruptible
        sleep.start = [](Unit& u, UnitOrder& o) {
            operations.push_back("start " + std::to_string(o.x) + " action " + std::to_string(u.action.kind));
        };
        sleep.process = [](Unit& u) {
            operations.push_back("process after " + std::to_string(u.action.kind));
            return process_answer;
        };
    }
    void TearDown() override {
        // The row was changed in the global table; without the reset the replaced operations would
        // stay there for later tests.
        unit_order_table.reset();
        UnitOrders::TearDown();
    }
};

// A unit of size 1 at cell (4, 4) is sent to a cell of its row.
TEST_P(Approach, AnOrderFarFromItsTargetWalksThereBeforeItStarts) {
    const ApproachCase& c = GetParam();
    test::FixtureUnit& u = unit();
    u.path_answer = 1; // the walk arrives at once
    // Left-over goals: an order that starts in place must bring the count to 0, and one that walks
    // must replace them with its single goal.
    u.walk.goal_count = 2;
    ASSERT_EQ(u.set_order("UNIT_ORDER_SLEEP", c.target_x, c.target_z, 0, 0, 6, c.para3, 0, none), 1);
    if (!c.walks) {
        EXPECT_EQ(operations, std::vector<std::string>{"start " + std::to_string(c.target_x) + " action 0"});
        EXPECT_EQ(u.walk.goal_count, 0); // the motion was cancelled
        return;
    }
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(u.action.kind, action_kind::walk);
    ASSERT_EQ(u.walk.goal_count, 1);
    EXPECT_EQ(u.walk.goals[0].x, c.target_x);
    EXPECT_EQ(u.walk.arrival_octant, 6);
    tick(u, 30); // the walk arrives: process sees the completed walk
    // The log holds no start even after the arrival: for an order that walks first, process is the
    // first operation to be called.
    EXPECT_EQ(operations, std::vector<std::string>{"process after 1"});
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(tasks.log, std::vector<std::string>{"1: finished 5 1"});
}

// All targets lie in the unit's row, x = 4. The cell (0, 0) counts as no target. With 4 in para3
// being near is enough: x = 5 is one cell away and starts in place, x = 6 is two cells away and is
// walked to.
const ApproachCase approach_cases[] = {
    {"FarAway", 10, 4, 0, true},    {"AtTheTarget", 4, 4, 0, false},
    {"NoTarget", 0, 0, 0, false},   {"WithinReachWhenNearIsEnough", 5, 4, 4, false},
    {"BeyondReach", 6, 4, 4, true},
};
INSTANTIATE_TEST_SUITE_P(Targets, Approach, testing::ValuesIn(approach_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Approach, AFailedOrderClearsTheQueueAndTheTaskHearsIt) {
    test::FixtureUnit& u = unit();
    process_answer = 2;
    ASSERT_EQ(u.set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, none), 1);
    // This order could run, but the failure of the one before it drops it as well, and the task
    // hears a single report.
    queue_data(u, "ORDER_WAIT");
    tick(u, 30);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(tasks.log, std::vector<std::string>{"1: finished 5 0"});
}

// Reports to the task

TEST_F(UnitOrders, TwoQueuedOrdersReportOnceWhenTheLastEnds) {
    test::FixtureUnit& u = unit();
    ASSERT_EQ(u.set_order("UNIT_ORDER_IDLE", 0, 0, 0, 0, -1, 0, 0, none), 1);
    queue_data(u, "ORDER_WAIT");
    tick(u, 30);
    // The idle is done and the wait has moved up to position 1 and started. The task hears nothing
    // yet, because a report is made when the queue runs empty, not for each order.
    EXPECT_TRUE(u.is_data_order_queued("ORDER_WAIT", 1));
    EXPECT_TRUE(tasks.log.empty());
    tick(u, 100);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(tasks.log, std::vector<std::string>{"1: finished 5 1"});
}

TEST_F(UnitOrders, InTheParksTicksATaskGivesOrdersUntilItHasWhatItWants) {
    int waits = 0;
    tasks.on_begin[task] = [](Unit& u) { u.set_order("ORDER_WAIT", 0, 0, 0, 0, -1, 0, 0, none); };
    tasks.on_finished[task] = [&](Unit& u, int16_t result) {
        // A failed order is neither counted nor followed by another. Successes 1 and 2 each give a
        // new order and the third gives none, so the queue ends empty.
        if (result == 1 && ++waits < 3) u.set_order("ORDER_WAIT", 0, 0, 0, 0, -1, 0, 0, none);
    };
    test::FixtureUnit& u = park.add_unit(UnitClass::animal, 4, 4);
    u.set_task(task, 0);
    for (int k = 0; k < 20 && waits < 3; ++k) {
        app_game_time_ms += 30;
        park.tick();
    }
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(u.order_count, 0);
}

TEST_F(UnitOrders, ASubOrderOfParaOneLoopsEndsAfterThatManyPlays) {
    test::add_clips({{test::anim_a, 0}});
    test::FixtureUnit& u = unit();
    u.animation_group = test::clip_group;
    ASSERT_EQ(u.set_order("ORDER_LOOP", 0, 0, 0, 3, -1, 0, 0, none), 1);
    // Three plays end at 2400 ms, which is 800 ms a play: at 2399 the last one still runs and the
    // next millisecond ends the order.
    tick(u, 2399);
    EXPECT_EQ(u.order_count, 1);
    tick(u, 1);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(tasks.log, std::vector<std::string>{"1: finished 5 1"});
}

TEST_F(UnitOrders, TurnToTurnsTheUnitByOctantsAtTheSubOrdersStart) {
    test::add_order("ORDER_TURN_BACK", {test::sub_order(test::anim_a, sub_order_play_time_end, 100, 6)});
    test::FixtureUnit& u = unit();
    u.heading.set_octant(4);
    ASSERT_EQ(u.set_order("ORDER_TURN_BACK", 0, 0, 0, 0, -1, 0, 0, none), 1);
    // The turn is added to the heading and wraps at 8: 4 + 6 = 10, which is octant 2. No tick is
    // needed, as set_order() starts the first sub-order.
    EXPECT_EQ(u.heading.get_octant(), 2);
}

// The room in front of the unit

TEST_F(UnitOrders, AQueuedRoomOrderReservesTwelveCellsAhead) {
    test::FixtureUnit& u = unit_with_room();
    ASSERT_TRUE(u.is_data_order_queued("ORDER_ROOM", 1));
    // Six cells along x (5 to 10) by two along z (4 and 5), beginning just past the unit's own
    // cell at x = 4.
    EXPECT_EQ(room_cells(), 12);
    for (int x = 5; x <= 10; ++x)
        for (int z = 4; z <= 5; ++z) EXPECT_EQ(park.zoo.cell(x, z)->kind(), 5) << x << "," << z;
}

struct ClearingCase {
    const char* label;
    void (*clear)(test::FixtureUnit& u);
    const char* heard; // what the task heard, "" nothing
};

class RoomRelease : public UnitOrders, public ::testing::WithParamInterface<ClearingCase> {};

// Checks the park's cells and the unit's own room_reserved together, since one cleared without the
// other would leave the two at odds.
TEST_P(RoomRelease, EveryWayTheQueueEmptiesGivesTheRoomBack) {
    test::FixtureUnit& u = unit_with_room();
    ASSERT_EQ(room_cells(), 12);
    GetParam().clear(u);
    EXPECT_EQ(room_cells(), 0);
    EXPECT_EQ(u.room_reserved, 0);
    const std::string heard = GetParam().heard;
    // An empty text must become an empty list; a list holding one empty string would not match a
    // silent task.
    EXPECT_EQ(tasks.log, heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{heard});
}

// A replaced order and a released unit are silent. An order that runs out reports success, one
// that cannot start reports failure, and a stopped task logs its own end.
const ClearingCase clearing_cases[] = {
    {"TheOrderEnds", [](test::FixtureUnit& u) { tick(u, 1000); }, "1: finished 5 1"},
    {"ANewOrderIsSet", [](test::FixtureUnit& u) { u.set_order("ORDER_WAIT", 0, 0, 0, 0, -1, 0, 0, none); }, ""},
    {"TheNextOrderCannotStart",
     [](test::FixtureUnit& u) {
         queue_data(u, "ORDER_WAIT", 500); // a height the unit is not at
         // The room order runs its full 1000 ms and ends well. The failure comes from the wait
         // behind it, which cannot start at this height, and it decides the report.
         tick(u, 1000);
     },
     "1: finished 5 0"},
    {"TheTaskStops", [](test::FixtureUnit& u) { u.stop_task(0); }, "1: end 5"},
    {"TheUnitIsReleased", [](test::FixtureUnit& u) { u.deinit(); }, ""},
};
INSTANTIATE_TEST_SUITE_P(Clearing, RoomRelease, testing::ValuesIn(clearing_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(UnitOrders, AUnitOffTheAxesCannotStartARoomOrderAndTheTaskHearsIt) {
    test::FixtureUnit& u = unit();
    // A full turn is 256, so the axes are 0, 64, 128 and 192, and 70 lies on none of them.
    u.heading.set_heading(70);
    ASSERT_EQ(u.set_order("UNIT_ORDER_IDLE", 0, 0, 0, 0, -1, 0, 0, none), 1);
    queue_data(u, "ORDER_ROOM");
    tick(u, 30);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(room_cells(), 0);
    EXPECT_EQ(tasks.log, std::vector<std::string>{"1: finished 5 0"});
}

TEST_F(UnitOrders, AnOccupiedCellAheadRefusesTheRoom) {
    test::FixtureUnit& u = unit();
    // The far corner of the room. Finding no reserved cell afterwards shows that a refusal leaves
    // no part of the room taken.
    park.zoo.cell(10, 5)->set_kind(cell_blocked);
    ASSERT_EQ(u.set_order("UNIT_ORDER_IDLE", 0, 0, 0, 0, -1, 0, 0, none), 1);
    queue_data(u, "ORDER_ROOM");
    tick(u, 30);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(room_cells(), 0);
}

// Bounds

TEST_F(UnitOrders, ADataOrderWhoseBoundsDoNotFitFailsItsTask) {
    test::FixtureUnit& u = unit();
    park.zoo.cell(5, 5)->set_kind(cell_blocked);
    // Unlike the refusal by an order that may not be interrupted, which the task never hears of,
    // this one answers 0 and also reports failure. The blocked cell (5, 5) touches the unit's cell
    // only at a corner, yet lies inside the box.
    EXPECT_EQ(u.set_order("ORDER_WIDE", 0, 0, 0, 0, -1, 0, 0, none), 0);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(tasks.log, std::vector<std::string>{"1: finished 5 0"});
    EXPECT_EQ(u.flags & Unit::flag_order_bounds, 0);
}

TEST_F(UnitOrders, ADataOrderWithBoundsWearsThemUntilTheQueueEmpties) {
    test::FixtureUnit& u = unit();
    // A body of 2 gives 31.9 when the box is restored, which cannot be mistaken for the order's
    // 48.
    u.body[0] = 2;
    ASSERT_EQ(u.set_order("ORDER_WIDE", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_FLOAT_EQ(u.collision_box.half_extents[0], 48.0f);
    EXPECT_NE(u.flags & Unit::flag_order_bounds, 0);
    tick(u, 100);
    EXPECT_FLOAT_EQ(u.collision_box.half_extents[0], 31.9f);
    EXPECT_EQ(u.flags & Unit::flag_order_bounds, 0);
}

struct BoundsCase {
    const char* label;
    uint8_t heading;
    int blocked_x, blocked_z; // relative to the unit's cell
    bool fits;
};

class OrderBounds : public UnitOrders, public ::testing::WithParamInterface<BoundsCase> {};

// A box of length 96 and width 32 on a unit of size 1 covers one cell either side along its length.
TEST_P(OrderBounds, TheBoxLiesAlongTheHeading) {
    const BoundsCase& c = GetParam();
    test::FixtureUnit& u = unit(10, 10);
    u.heading.set_heading(c.heading);
    park.zoo.cell(10 + c.blocked_x, 10 + c.blocked_z)->set_kind(cell_blocked);
    EXPECT_EQ(u.can_take_bounds(96, 32, 0), c.fits);
}

// Heading 64 points toward -z and 128 toward -x, so the cell at +1 is behind the unit in the west
// case; it counts because the box reaches both ways. At heading 32 the length of 96 is used along
// x and z alike, so the diagonal cell blocks while one two cells off is outside.
const BoundsCase bounds_cases[] = {
    {"AlongXBlockedAhead", 0, 1, 0, false},    {"AlongXBlockedBeside", 0, 0, 1, true},
    {"AlongZBlockedAhead", 64, 0, -1, false},  {"AlongZBlockedBeside", 64, 1, 0, true},
    {"WestBlockedBehind", 128, 1, 0, false},   {"OffAxisTakesTheLongerBothWays", 32, 1, 1, false},
    {"OffAxisBlockedFarther", 32, 2, 0, true},
};
INSTANTIATE_TEST_SUITE_P(Headings, OrderBounds, testing::ValuesIn(bounds_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(UnitOrders, OverWaterTheBoxNeedsTheUnitHighEnough) {
    test::FixtureUnit& u = unit(10, 10);
    // Puts water under all three cells that the box covers, x = 9 to 11 in row 10.
    park.water(9, 10, 11, 10, 64.0f);
    u.height = 20.0f; // twice its height above the ground: 40
    // The limit itself still passes: 40 against 40 fits, 41 does not.
    EXPECT_TRUE(u.can_take_bounds(96, 32, 40));
    EXPECT_FALSE(u.can_take_bounds(96, 32, 41));
}

struct RestoreCase {
    const char* label;
    UnitClass cls;
    bool in_water;
    float x, y, z;
};

class RestoredBounds : public UnitOrders, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoredBounds, AnimalsTakeTheirBodyAndSwimmersTheSwimmingBox) {
    const RestoreCase& c = GetParam();
    test::FixtureUnit& u = unit(4, 4, c.cls);
    u.body[0] = 3;
    u.body[1] = 2;
    u.body[2] = 1;
    u.in_water = c.in_water;
    // A mark that no body would give. Finding it unchanged shows that restore_bounds() leaves a
    // walking visitor's box alone.
    u.collision_box.set_extents(1, 1, 1);
    u.restore_bounds();
    EXPECT_FLOAT_EQ(u.collision_box.half_extents[0], c.x);
    EXPECT_FLOAT_EQ(u.collision_box.half_extents[1], c.y);
    EXPECT_FLOAT_EQ(u.collision_box.half_extents[2], c.z);
}

// An animal's half extents are 16 for each unit of body, less 0.1 on the first two axes: 3 gives
// 47.9, 2 gives 31.9, and 1 on the third gives 16.0. The swimming visitor has the same body but
// gets a fixed box that does not follow from it.
const RestoreCase restore_cases[] = {
    {"Animal", UnitClass::animal, false, 47.9f, 31.9f, 16.0f},
    {"SwimmingVisitor", UnitClass::visitor, true, 127.9f, 95.9f, 128.0f},
    {"WalkingVisitor", UnitClass::visitor, false, 1.0f, 1.0f, 1.0f},
};
INSTANTIATE_TEST_SUITE_P(Classes, RestoredBounds, testing::ValuesIn(restore_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// The animation of the queue

struct BlendCase {
    const char* label;
    int rule;
    int played;
    uint32_t blend;
    float blend_ms;
};

class QueueBlend : public UnitOrders, public ::testing::WithParamInterface<BlendCase> {};

// Rule 0 takes the blend time of the clip's mapping, here 250 ms, rule 1 a fixed 500 ms and rule 2
// no fade. Rule 3 leaves the current animation on, so play_queue_animation() answers 0.
TEST_P(QueueBlend, TheActionsBlendRuleChoosesTheFade) {
    const BlendCase& c = GetParam();
    test::add_clips({{action_kind::idle, 250}});
    test::FixtureUnit& u = unit();
    u.animation_group = test::clip_group;
    ASSERT_EQ(u.set_order("UNIT_ORDER_IDLE", 0, 0, 0, 0, -1, 0, 0, none), 1);
    // Applies the idle again over the one the order began with, so that the rule is all that
    // differs between the cases.
    u.apply_action(ActionRecord{action_kind::idle, 0, 0, none, 0}, 0, 1, c.rule);
    Actor actor;
    EXPECT_EQ(u.play_queue_animation(&actor), c.played);
    // No animation was requested, so there is no request to compare.
    if (!c.played) return;
    EXPECT_STREQ(actor.last_request.action, "A");
    EXPECT_EQ(actor.last_request.start_time, u.action_start_ms);
    EXPECT_EQ(actor.last_request.loop, 1u);
    EXPECT_EQ(actor.last_request.blend, c.blend);
    EXPECT_FLOAT_EQ(actor.last_request.blend_ms, c.blend_ms);
}

const BlendCase blend_cases[] = {
    {"MappingsBlendTime", 0, 1, 1, 250.0f},
    {"HalfASecond", 1, 1, 1, 500.0f},
    {"NoBlend", 2, 1, 0, 0.0f},
    {"KeepsTheAnimation", 3, 0, 0, 0.0f},
};
INSTANTIATE_TEST_SUITE_P(Rules, QueueBlend, testing::ValuesIn(blend_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(UnitOrders, ADataOrderPlaysItsSubOrdersAnimation) {
    test::add_clips({{test::anim_a, 120}});
    test::FixtureUnit& u = unit();
    u.animation_group = test::clip_group;
    ASSERT_EQ(u.set_order("ORDER_WAIT", 0, 0, 0, 0, -1, 0, 0, none), 1);
    Actor actor;
    EXPECT_EQ(u.play_queue_animation(&actor), 1);
    // A data order's animation is timed from the start of its sub-order, where a built-in order's
    // is timed from action_start_ms.
    EXPECT_EQ(actor.last_request.start_time, u.orders[0].order.sub_order_start_ms);
    EXPECT_FLOAT_EQ(actor.last_request.blend_ms, 120.0f);
}

} // namespace
