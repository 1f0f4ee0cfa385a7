// Getting out of each other's way: the units in the way asked to move, a free spot behind the unit, and the
// straight walk along the heading.
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;

class MakingRoom : public ::testing::Test {
protected:
    void SetUp() override {
        app_game_time_ms = 100000;
        misc.set_seed(11);
    }
    void TearDown() override { app_game_time_ms = 0; }

    test::SmallZoo park{20, 20};
};

TEST_F(MakingRoom, TheUnitsOverlappingTheCellsAreAskedToMoveAway) {
    test::RecordingTasks tasks({unit_task::move_away});
    FixtureUnit& self = park.add_unit(UnitClass::animal, 5, 5);
    FixtureUnit& ahead = park.add_unit(UnitClass::animal, 6, 4, 2); // covers (6, 5)
    FixtureUnit& aside = park.add_unit(UnitClass::animal, 9, 9);
    self.walk.ask_blockers_to_move(6, 5, 6, 5);
    EXPECT_EQ(ahead.task.task, unit_task::move_away);
    EXPECT_EQ(ahead.task.parameter, 0); // away along +x
    EXPECT_EQ(aside.task.task, 0u);
    EXPECT_EQ(self.task.task, 0u);

    FixtureUnit& behind = park.add_unit(UnitClass::animal, 4, 4);
    self.walk.ask_blockers_to_move(4, 4, 4, 4);
    EXPECT_EQ(behind.task.parameter, 5); // toward (-1, -1)
    // A rectangle that starts on the unit's own cell asks nobody.
    FixtureUnit& under = park.add_unit(UnitClass::animal, 5, 6);
    self.walk.ask_blockers_to_move(5, 5, 5, 6);
    EXPECT_EQ(under.task.task, 0u);
}

// The units in the way are asked in the order of the park's unit list, last first, whether they are found
// by the ticking park's cell index or by a walk over the list.
class AskingOrder : public MakingRoom, public ::testing::WithParamInterface<bool> {};

TEST_P(AskingOrder, FollowsTheUnitListFromItsEnd) {
    test::RecordingTasks tasks({unit_task::move_away});
    FixtureUnit& self = park.add_unit(UnitClass::animal, 5, 5);
    FixtureUnit& a = park.add_unit(UnitClass::animal, 6, 5);
    FixtureUnit& big = park.add_unit(UnitClass::animal, 3, 3, 4); // reaches (6, 6) from afar
    FixtureUnit& b = park.add_unit(UnitClass::animal, 7, 6);
    park.add_unit(UnitClass::animal, 9, 9);
    // a leaves the list and comes back last: the list's order is no longer the ids'.
    zoo_unregister_unit(park.zoo, a);
    zoo_register_unit(park.zoo, a);
    if (GetParam()) unit_array.cell_index.build(park.zoo);
    self.walk.ask_blockers_to_move(6, 5, 7, 6);
    unit_array.cell_index.drop();
    const auto begun = [](const Unit& u) {
        return std::to_string(u.id) + ": begin " + std::to_string(unit_task::move_away);
    };
    EXPECT_EQ(tasks.log, (std::vector<std::string>{begun(a), begun(b), begun(big)}));
}

INSTANTIATE_TEST_SUITE_P(Lookups, AskingOrder, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ByCellIndex" : "ByTheList"); });

// A spot 3 to 6 cells behind the unit, against its heading.
struct SpotCase {
    const char* name;
    int octant;
    int sx, sz; // the side the spot lies on
};

class FreeSpot : public MakingRoom, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(FreeSpot, LiesBehindTheUnit) {
    const SpotCase& c = GetParam();
    FixtureUnit& u = park.add_unit(UnitClass::animal, 10, 10);
    u.heading.set_octant(c.octant);
    for (int k = 0; k < 20; ++k) {
        int16_t x = 0, z = 0;
        ASSERT_TRUE(u.walk.find_free_spot_near(x, z));
        const int dx = x - 10, dz = z - 10;
        if (c.sx == 0) EXPECT_EQ(dx, 0);
        else EXPECT_TRUE(dx * c.sx >= 3 && dx * c.sx <= 6) << dx;
        if (c.sz == 0) EXPECT_EQ(dz, 0);
        else EXPECT_TRUE(dz * c.sz >= 3 && dz * c.sz <= 6) << dz;
    }
}

INSTANTIATE_TEST_SUITE_P(Octants, FreeSpot,
                         ::testing::Values(SpotCase{"FacingPlusX", 0, -1, 0}, SpotCase{"FacingPlusZ", 2, 0, -1},
                                           SpotCase{"FacingMinusXPlusZ", 3, 1, -1},
                                           SpotCase{"FacingMinusXMinusZ", 5, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakingRoom, NoSpotWhenEveryCellBehindIsTakenOrInAnotherCage) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 10, 10);
    for (int x = 4; x <= 7; ++x) park.zoo.cell(x, 10)->set_kind(cell_blocked);
    int16_t x = 0, z = 0;
    EXPECT_FALSE(u.walk.find_free_spot_near(x, z));
    for (int x2 = 4; x2 <= 7; ++x2) park.zoo.cell(x2, 10)->set_kind(cell_free);
    park.cage(0, 0, 8, 19);
    EXPECT_FALSE(u.walk.find_free_spot_near(x, z));
}

// The park's edge parts the ground as a fence does: a unit inside makes no room out on the strip outside the
// park, nor one outside in the park.
TEST_F(MakingRoom, NoSpotAcrossTheParksEdge) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 10, 10);
    const auto set_outside = [&](int x1, int x2, bool on) {
        for (int x = x1; x <= x2; ++x) park.zoo.cell(x, 10)->set_flag(cell_outside_area, on);
    };
    for (bool unit_outside : {false, true}) {
        SCOPED_TRACE(unit_outside ? "outside" : "inside");
        set_outside(10, 10, unit_outside);
        set_outside(4, 7, !unit_outside);
        int16_t x = 0, z = 0;
        EXPECT_FALSE(u.walk.find_free_spot_near(x, z));
        set_outside(4, 7, unit_outside);
        EXPECT_TRUE(u.walk.find_free_spot_near(x, z));
    }
}

// Waiting

class Waiting : public MakingRoom {
protected:
    void SetUp() override {
        MakingRoom::SetUp();
        world_frame_game_ms = 100;
        unit_walkmult = 100.0f;
        unit_pfindmax = 8000;
        path_finder.init();
        for (int x = 0; x < park.zoo.width; ++x)
            for (int z = 0; z < park.zoo.depth; ++z) park.zoo.cell(x, z)->set_flag(cell_animal_passable, true);
    }
    void TearDown() override {
        path_finder.deinit();
        clear_unit_constants();
        world_frame_game_ms = 0;
        MakingRoom::TearDown();
    }
    // A unit walking from (2, 2) toward (8, 2), stopped in cell 3 by a unit that stepped into cell 4 once the
    // route was planned.
    FixtureUnit& blocked_walker() {
        FixtureUnit& u = park.add_unit(UnitClass::animal, 2, 2);
        u.walk.move_to(8, 2, 1, -999);
        EXPECT_EQ(u.follow_path(10), 0);
        blocker = &park.add_unit(UnitClass::animal, 4, 2);
        for (int t = 0; t < 20 && u.action.kind != action_kind::wait; ++t) EXPECT_EQ(u.follow_path(10), 0);
        EXPECT_EQ(u.action.kind, action_kind::wait);
        EXPECT_EQ(u.cell_x, 3);
        return u;
    }

    // One tick of a walk as the move order runs it: a finished turn goes on walking.
    static int walk_tick(FixtureUnit& u) {
        const int r = u.step_action();
        if (r == 1 && (u.action.kind == action_kind::turn_left || u.action.kind == action_kind::turn_right)) {
            u.walk.move_to(u.action.x, u.action.z, 0, -999);
            return 0;
        }
        return r;
    }

    test::RecordingTasks tasks{unit_task::move_away};
    FixtureUnit* blocker = nullptr;
};

TEST_F(Waiting, AWayThatOpensIsTakenAtOnceWithoutMoving) {
    FixtureUnit& u = blocked_walker();
    EXPECT_EQ(blocker->task.task, unit_task::move_away); // asked to make way
    blocker->clear_occupancy();
    const float x0 = u.x;
    EXPECT_EQ(u.step_action(), 0);
    EXPECT_EQ(u.cell_x, 4);
    EXPECT_EQ(u.x, x0);
    EXPECT_EQ(u.action.kind, action_kind::walk);
}

TEST_F(Waiting, ABlockOneStepShortOfTheCellEdgeIsWaitedOut) {
    // Steps of 8 units: the corner stops at 88, and the look-ahead of the wait reaches the edge at 96.
    world_frame_game_ms = 80;
    FixtureUnit& u = park.add_unit(UnitClass::animal, 2, 2);
    u.walk.move_to(8, 2, 1, -999);
    ASSERT_EQ(u.follow_path(8), 0);
    FixtureUnit& ahead = park.add_unit(UnitClass::animal, 4, 2);
    for (int t = 0; t < 20 && u.action.kind != action_kind::wait; ++t) ASSERT_EQ(u.follow_path(8), 0);
    ASSERT_EQ(u.action.kind, action_kind::wait);
    ASSERT_FLOAT_EQ(u.x - 16, 88.0f);
    for (int t = 0; t < 5; ++t) {
        app_game_time_ms += world_frame_game_ms;
        EXPECT_EQ(u.step_action(), 0);
    }
    EXPECT_EQ(u.action.kind, action_kind::wait) << "the unit's own cell is not a way that opened";
    EXPECT_EQ(u.walk.retries, 1);
    EXPECT_EQ(u.cell_x, 3);
    // Once the cell ahead is free the wait ends at once.
    ahead.set_cell(4, 8);
    app_game_time_ms += world_frame_game_ms;
    EXPECT_EQ(u.step_action(), 0);
    EXPECT_EQ(u.cell_x, 4);
    EXPECT_EQ(u.action.kind, action_kind::walk);
}

TEST_F(Waiting, ABlockedCellAheadDropsTheDetoursAndPlansToTheFirstGoal) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 2, 2);
    u.walk.push_goal(8, 2, -999); // the first goal; the walk below is a detour on top of it
    u.walk.move_to(8, 2, 1, -999);
    ASSERT_EQ(u.follow_path(10), 0);
    park.zoo.cell(4, 2)->set_kind(cell_blocked);
    for (int t = 0; t < 20 && u.action.kind != action_kind::wait; ++t) ASSERT_EQ(u.follow_path(10), 0);
    EXPECT_EQ(u.step_action(), 0);
    EXPECT_EQ(u.action.kind, action_kind::walk);
    EXPECT_EQ(u.walk.goal_count, 1);
    EXPECT_TRUE(u.walk.route.is_empty()); // planned again around the block
}

// Walking to the first goal again keeps the height it asked for: a swimmer that lost it arrived at another depth,
// and the order queued for that depth behind the walk never started.
TEST_F(Waiting, TheWalkToTheFirstGoalAgainKeepsItsHeight) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 2, 2);
    u.walk.push_goal(8, 2, -40);
    u.walk.move_to(8, 2, 1, -999); // a detour on top of it
    ASSERT_EQ(u.follow_path(10), 0);
    park.zoo.cell(4, 2)->set_kind(cell_blocked);
    for (int t = 0; t < 20 && u.action.kind != action_kind::wait; ++t) ASSERT_EQ(u.follow_path(10), 0);
    EXPECT_EQ(u.step_action(), 0);
    ASSERT_EQ(u.walk.goal_count, 1);
    EXPECT_EQ(u.walk.goal(1)->x, 8);
    EXPECT_EQ(u.walk.goal(1)->height, -40);
}

TEST_F(Waiting, AtItsEndAWaitStepsBackToMakeRoomOrWalksOnToItsFirstGoal) {
    FixtureUnit& u = blocked_walker();
    u.walk.route.clear(); // nothing ahead to probe
    app_game_time_ms += u.walk.wait_ms;
    EXPECT_EQ(u.step_action(), 0);
    ASSERT_EQ(u.walk.goal_count, 2); // a spot behind, on the row (facing +x)
    EXPECT_EQ(u.walk.goal(2)->z, 2);
    EXPECT_LE(u.walk.goal(2)->x, 0);
    EXPECT_EQ(u.action.kind, action_kind::walk);

    // The spot is a detour: the next wait's end drops it.
    u.walk.start_wait(0);
    EXPECT_EQ(u.step_action(), 0);
    EXPECT_EQ(u.walk.goal_count, 1);
    EXPECT_EQ(u.walk.goal(1)->x, 8);
}

// In the middle of a walk a unit held up by one that stands in its way (or crosses it) does not back off when
// its wait is over: backing off frees nothing for a unit that is not trying to pass, and in the crowd by the
// gate it sent visitors back into the crowd behind them. It plans its way round to its goal and gets there.
TEST_F(Waiting, AtItsEndAWaitForAUnitStandingInTheWayPlansRoundIt) {
    unit_turnspee = 1000.0f;
    FixtureUnit& u = blocked_walker();
    ASSERT_FALSE(u.walk.route.is_empty());
    app_game_time_ms += u.walk.wait_ms;
    EXPECT_EQ(u.step_action(), 0);
    ASSERT_EQ(u.walk.goal_count, 1) << "no spot behind";
    EXPECT_EQ(u.walk.goal(1)->x, 8);
    EXPECT_EQ(u.action.kind, action_kind::walk);
    int result = 0;
    for (int t = 0; t < 400 && result == 0; ++t) {
        app_game_time_ms += world_frame_game_ms;
        result = walk_tick(u);
        EXPECT_GE(u.cell_x, 2) << "it never backs off";
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(u.cell_x, 8);
    EXPECT_EQ(u.cell_z, 2);
    EXPECT_EQ(blocker->cell_x, 4) << "the one in the way stayed where it stood";
}

// Two units walking at each other along a row both wait, each for the other's cell, and neither is asked aside
// with success (they may be busy): the one with the higher id gives way at once and makes room behind it,
// while the other keeps waiting for the way to open; after that both get where they were going.
TEST_F(Waiting, TwoUnitsMeetingHeadOnDoNotSitOutTheirWaits) {
    unit_turnspee = 1000.0f;
    FixtureUnit& a = park.add_unit(UnitClass::animal, 2, 2);
    FixtureUnit& b = park.add_unit(UnitClass::animal, 7, 2);
    ASSERT_LT(a.id, b.id);
    // Each plans its straight way along the row while the other is not yet in it.
    b.clear_occupancy();
    a.walk.move_to(12, 2, 1, -999);
    ASSERT_EQ(walk_tick(a), 0);
    b.set_cell(7, 2);
    a.clear_occupancy();
    b.walk.move_to(0, 2, 1, -999);
    ASSERT_EQ(walk_tick(b), 0);
    a.set_cell(a.cell_x, a.cell_z);
    for (int t = 0; t < 100 && (a.action.kind != action_kind::wait || b.action.kind != action_kind::wait); ++t) {
        app_game_time_ms += world_frame_game_ms;
        const int ra = a.action.kind != action_kind::wait ? walk_tick(a) : 0;
        const int rb = b.action.kind != action_kind::wait ? walk_tick(b) : 0;
        ASSERT_EQ(ra, 0);
        ASSERT_EQ(rb, 0);
    }
    ASSERT_EQ(a.action.kind, action_kind::wait);
    ASSERT_EQ(b.action.kind, action_kind::wait);
    ASSERT_EQ(b.cell_z, a.cell_z);
    ASSERT_EQ(b.cell_x, a.cell_x + 1) << "face to face";
    a.walk.wait_ms = b.walk.wait_ms = 10000;
    const ActionRecord b_waiting = b.action;
    const Direction b_heading = b.heading;
    for (bool a_first : {true, false}) {
        SCOPED_TRACE(a_first ? "a stepped first" : "b stepped first");
        if (!a_first) { // b waiting again as before
            b.walk.clear_route();
            b.walk.remove_goal(2);
            b.action = b_waiting;
            b.heading = b_heading;
            b.action_start_ms = app_game_time_ms;
            b.walk.wait_ms = 10000;
            b.walk.move_to(0, 2, 0, -999); // plans again
            ASSERT_EQ(b.follow_path(1), 0);
            b.action = b_waiting;
        }
        EXPECT_EQ((a_first ? a : b).step_action(), 0);
        EXPECT_EQ((a_first ? b : a).step_action(), 0);
        EXPECT_EQ(a.action.kind, action_kind::wait) << "the lower id waits on";
        EXPECT_EQ(a.walk.goal_count, 1);
        EXPECT_NE(b.action.kind, action_kind::wait) << "the higher id gives way before its wait is over";
        ASSERT_EQ(b.walk.goal_count, 2);
        EXPECT_GE(b.walk.goal(2)->x, b.cell_x + 3) << "making room behind it";
    }
    int done_a = 0, done_b = 0;
    for (int t = 0; t < 3000 && (!done_a || !done_b); ++t) {
        app_game_time_ms += world_frame_game_ms;
        if (!done_a) done_a = walk_tick(a);
        if (!done_b) done_b = walk_tick(b);
    }
    EXPECT_EQ(done_a, 1);
    EXPECT_EQ(done_b, 1);
    EXPECT_EQ(a.cell_x, 12);
    EXPECT_EQ(b.cell_x, 0);
}

struct EmptyWaitCase {
    const char* name;
    uint8_t options;
    int result;
};

class EmptyWait : public Waiting, public ::testing::WithParamInterface<EmptyWaitCase> {};

TEST_P(EmptyWait, AWaitWithNoGoalLeftEndsTheWalkFailed) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 2, 2);
    u.walk.movement_options = GetParam().options;
    u.walk.start_wait(500);
    EXPECT_EQ(u.step_action(), 0);
    app_game_time_ms += 500;
    EXPECT_EQ(u.step_action(), GetParam().result);
    EXPECT_EQ(u.action.kind, action_kind::idle);
}

INSTANTIATE_TEST_SUITE_P(Options, EmptyWait,
                         ::testing::Values(EmptyWaitCase{"Failed", 0, 2},
                                           EmptyWaitCase{"ReportedDone", UnitWalk::movement_failure_done, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The straight walk claims the cell ahead once the corner moves on, and stops at another cage or a block.
struct StraightCase {
    const char* name;
    int octant;
    float corner_x; // in cell 10 of the row z = 5
    int blocked_x;  // a blocked cell, -1 none
    int cell;
    int result;
    uint16_t action;
};

class StraightWalk : public MakingRoom, public ::testing::WithParamInterface<StraightCase> {};

TEST_P(StraightWalk, StepsAlongTheHeading) {
    const StraightCase& c = GetParam();
    if (c.blocked_x >= 0) park.zoo.cell(c.blocked_x, 5)->set_kind(cell_blocked);
    FixtureUnit& u = park.add_unit(UnitClass::animal, 10, 5);
    u.heading.set_octant(c.octant);
    u.x = c.corner_x + 16;
    EXPECT_EQ(u.walk.walk_straight(1), c.result);
    EXPECT_EQ(u.cell_x, c.cell);
    EXPECT_EQ(u.action.kind, c.action);
}

INSTANTIATE_TEST_SUITE_P(Cases, StraightWalk,
                         ::testing::Values(StraightCase{"ForwardTakesTheNextCell", 0, 320, -1, 11, 0,
                                                        action_kind::idle},
                                           StraightCase{"BackBelow320", 4, 320, -1, 9, 0, action_kind::idle},
                                           StraightCase{"BackInsideTheCell", 4, 330, -1, 10, 0, action_kind::idle},
                                           StraightCase{"BlockedWaits", 0, 320, 11, 10, 0, action_kind::wait}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakingRoom, AStraightWalkBlockedFourTimesFails) {
    park.zoo.cell(11, 5)->set_kind(cell_blocked);
    FixtureUnit& u = park.add_unit(UnitClass::animal, 10, 5);
    u.walk.movement_options = UnitWalk::movement_failure_done;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(u.walk.walk_straight(1), 0);
    EXPECT_EQ(u.walk.walk_straight(1), 1);
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_EQ(u.walk.retries, 0);
    EXPECT_EQ(u.walk.walk_straight(0), 0);
}

} // namespace
