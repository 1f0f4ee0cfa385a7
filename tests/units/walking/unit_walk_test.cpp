// Walking: the goal stack, the walk, wait and turn actions, the speeds, and following a route cell by cell:
// facing, claiming cells ahead, arriving (exactly or near enough), blocking and retrying, the cell-entry
// callback, and how a walk ends.
#include "data/living/animation_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using test::FixtureUnit;

// Passed as the height wherever a goal is set without one.
constexpr int16_t none = -999;
constexpr uint32_t tick_ms = 100; // 10 world units a tick at the walking speed

class UnitWalking : public ::testing::Test {
protected:
    // park is a fixture member, so the zoo already exists when this runs; path_finder.init() and
    // the loop over the cells both come after it. The game time starts at a value other than 0,
    // and the speeds are round numbers so that expected distances can be worked out by hand.
    void SetUp() override {
        app_game_time_ms = 100000;
        world_frame_game_ms = tick_ms;
        // A fixed seed makes the draws from misc repeat from run to run, which matters where a
        // test needs both outcomes of a choice to turn up.
        misc.set_seed(7);
        unit_walkmult = 100.0f; // world units a second: 10 a tick
        // A 100 ms tick turns 64 steps, a quarter of the 256-step circle.
        unit_turnspee = 640.0f; // heading steps a second
        unit_pfindmax = 8000;
        path_finder.init();
        // The flag goes on every cell of the 16 by 12 zoo, so a test that wants an obstacle has to
        // put it in by hand afterwards.
        for (int x = 0; x < park.zoo.width; ++x)
            for (int z = 0; z < park.zoo.depth; ++z) park.zoo.cell(x, z)->set_flag(cell_animal_passable, true);
    }
    // The clock, the constants, the path finder and the animation groups are globals that outlive
    // the fixture. Without this, the groups pushed by the speed tests and the values from SetUp
    // would carry over into the next test. The park is destroyed only after this has run.
    void TearDown() override {
        animation_res.deinit();
        path_finder.deinit();
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
        clear_unit_constants();
    }

    FixtureUnit& animal(int x, int z, int size = 1) {
        FixtureUnit& u = park.add_unit(species_class(49), x, z, size);
        return u;
    }

    // The result is 0 while the walk goes on; any other value says how it ended and is the signal
    // to stop the loop. Tests that call follow_path directly choose the length of the step
    // themselves and look at a single step.
    int walk(Unit& u, int ticks) { return test::walk(u, ticks); }

    test::SmallZoo park{16, 12};
};

// x is the centre of the footprint and a cell is 32 units wide, so half the side is size * 16. A
// unit of size 1 centred in cell 10 has x = 336 and its corner at 320.
float corner_x(const Unit& u) { return u.x - static_cast<float>(u.size * 16); }

// The goal stack

TEST_F(UnitWalking, TheGoalStackHoldsThreeAndRemovesFromAnyPlace) {
    FixtureUnit& u = animal(2, 2);
    EXPECT_TRUE(u.walk.push_goal(1, 1, 10));
    EXPECT_TRUE(u.walk.push_goal(2, 2, 20));
    EXPECT_TRUE(u.walk.push_goal(3, 3, 30));
    EXPECT_FALSE(u.walk.push_goal(4, 4, 40));
    // goal() counts from 1, with the oldest goal first and the newest at goal_count, so 0 and 4
    // lie outside and give null.
    EXPECT_EQ(u.walk.goal(0), nullptr);
    EXPECT_EQ(u.walk.goal(4), nullptr);
    ASSERT_NE(u.walk.goal(3), nullptr);
    EXPECT_EQ(u.walk.goal(3)->height, 30);

    // Taking out the oldest goal moves the others down one place: the goals with x 2 and 3 become
    // numbers 1 and 2. The goals array itself counts from 0, so the place left free is goals[2].
    u.walk.remove_goal(1);
    ASSERT_EQ(u.walk.goal_count, 2);
    EXPECT_EQ(u.walk.goal(1)->x, 2);
    EXPECT_EQ(u.walk.goal(2)->x, 3);
    EXPECT_EQ(u.walk.goals[2].x, 0); // the third entry is zeroed
    u.walk.remove_goal(3);           // outside: nothing
    EXPECT_EQ(u.walk.goal_count, 2);

    // Clearing wipes the entries as well as the count: goals[0].x was 2 just before.
    u.walk.clear_goals();
    EXPECT_EQ(u.walk.goal_count, 0);
    EXPECT_EQ(u.walk.goals[0].x, 0);
}

// Walk, wait and turn actions

TEST_F(UnitWalking, MoveToSetsTheSpeedUnlessItLeavesADoorWait) {
    FixtureUnit& u = animal(2, 2);
    u.walk.move_to(8, 3, 1, 40);
    EXPECT_EQ(u.action.kind, action_kind::walk);
    // The constant is in units a second and speed in units a millisecond: 100 * 0.001 = 0.1.
    EXPECT_FLOAT_EQ(u.speed, unit_walkmult * 0.001f);
    ASSERT_EQ(u.walk.goal_count, 1);
    EXPECT_EQ(u.walk.goal(1)->x, 8);
    EXPECT_EQ(u.walk.goal(1)->height, 40);

    // 5 is a marker that could not come from the constant, which would give 0.1. Finding it
    // unchanged below proves that move_to left the speed alone on the way out of a door wait.
    u.speed = 5;
    u.action.kind = action_kind::pass_door_wait;
    u.walk.move_to(8, 3, 0, none);
    EXPECT_EQ(u.action.kind, action_kind::pass_door_walk);
    EXPECT_EQ(u.speed, 5.0f);
}

// from is the action before start_wait and to the one after it. The three door actions share
// pass_door_wait, from which move_to goes back to pass_door_walk, so a pause in a doorway does not
// lose the passage; a plain walk gets a plain wait.
struct WaitCase {
    const char* name;
    uint16_t from, to;
};

class WaitKinds : public UnitWalking, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitKinds, AWaitAtADoorStaysADoorWait) {
    FixtureUnit& u = animal(2, 2);
    u.action.set(GetParam().from, 5, 6, 0, none);
    u.walk.start_wait(1200);
    EXPECT_EQ(u.action.kind, GetParam().to);
    EXPECT_EQ(u.action.x, 5); // the rest of the action is kept
    EXPECT_EQ(u.walk.wait_ms, 1200);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WaitKinds,
                         ::testing::Values(WaitCase{"Walk", action_kind::walk, action_kind::wait},
                                           WaitCase{"PassDoor1", action_kind::pass_door1, action_kind::pass_door_wait},
                                           WaitCase{"PassDoor2", action_kind::pass_door2, action_kind::pass_door_wait},
                                           WaitCase{"PassDoorWalk", action_kind::pass_door_walk,
                                                    action_kind::pass_door_wait}),
                         [](const auto& info) { return std::string(info.param.name); });

// Turning left raises the heading and turning right lowers it, both wrapping at 256. From 127 to 0
// it is 127 steps down against 129 up, so the turn goes right; from 129 it is 127 steps up through
// 255 against 129 down, so it goes left.
struct TurnCase {
    const char* name;
    uint8_t heading, target;
    uint16_t kind;
};

class TurnChoice : public UnitWalking, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnChoice, TurnsTheShortWay) {
    FixtureUnit& u = animal(2, 2);
    u.heading.heading = GetParam().heading;
    u.walk.turn_to(Direction(GetParam().target));
    EXPECT_EQ(u.action.kind, GetParam().kind);
    // The action carries the target heading in its value, whichever way the turn goes.
    EXPECT_EQ(u.action.value, GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(Headings, TurnChoice,
                         ::testing::Values(TurnCase{"Behind127Right", 127, 0, action_kind::turn_right},
                                           TurnCase{"Behind129Left", 129, 0, action_kind::turn_left},
                                           TurnCase{"OneStepUpLeft", 255, 0, action_kind::turn_left},
                                           TurnCase{"OneStepDownRight", 0, 255, action_kind::turn_right}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitWalking, AGoalStraightBehindTurnsEitherWay) {
    FixtureUnit& u = animal(2, 2);
    int left = 0, right = 0;
    for (int k = 0; k < 20; ++k) {
        // turn_to only sets the action and leaves the heading as it is, so all twenty calls meet
        // the same tie of 128 steps either way. A fixed preference for one side would leave one of
        // the counts at 0.
        u.walk.turn_to(Direction(128));
        left += u.action.kind == action_kind::turn_left;
        right += u.action.kind == action_kind::turn_right;
    }
    EXPECT_EQ(left + right, 20);
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

// The turn from 250 to 10 crosses the wrap. The first step of 10 gives 260, which is 4, and
// answers 0 for not finished. Only 6 steps are left then, so the second step is cut short at 10
// instead of running on to 14, and answers 1. The pitch must come through unchanged.
TEST_F(UnitWalking, TurnStepsEndExactlyOnTheTarget) {
    FixtureUnit& u = animal(2, 2);
    u.heading.heading = 250;
    u.heading.pitch = 0.2f;
    u.walk.turn_to(Direction(10)); // 16 steps left
    EXPECT_EQ(u.walk.turn_step(10, 1), 0);
    EXPECT_EQ(u.heading.heading, 4);
    EXPECT_EQ(u.walk.turn_step(10, 1), 1);
    EXPECT_EQ(u.heading.heading, 10);
    EXPECT_FLOAT_EQ(u.heading.pitch, 0.2f);
}

// Speeds

struct SpeedCase {
    const char* name;
    float walk_para1, turn_para1; // 0: no mapping of that action
    // Scales walking but not turning: at 0.5 the walk covers 64 * 0.5 s * 0.5 = 16 units, while
    // the turn stays at 200 * 0.5 s = 100 steps.
    float factor;
    float walked, turned; // in 500 ms
};

class WalkSpeeds : public UnitWalking, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(WalkSpeeds, ComeFromTheAnimationsElseFromTheConstants) {
    const SpeedCase& c = GetParam();
    AnimationGroup g;
    g.index = 1;
    auto add = [&](int16_t action, float para1) {
        AnimationMapping m;
        m.group = 1;
        // The size is read before the push, so positions run 1, 2, 3 in the order of the add
        // calls.
        m.position = static_cast<int16_t>(g.mappings.size() + 1);
        m.action = action;
        m.para1 = para1;
        g.mappings.push_back(m);
    };
    // A decoy: if a missing walk mapping fell back to this one, 500 ms would give 499.5 units
    // instead of the 50 that come from unit_walkmult.
    add(action_kind::idle, 999.0f); // the group's first mapping lends no speed
    if (c.walk_para1 != 0) add(action_kind::walk, c.walk_para1);
    // Only the left turn is mapped, and that is enough for turn_amount to find its speed.
    if (c.turn_para1 != 0) add(action_kind::turn_left, c.turn_para1);
    animation_res.groups.push_back(g);
    FixtureUnit& u = animal(2, 2);
    u.animation_group = 1;
    u.speed_factor = c.factor;
    EXPECT_FLOAT_EQ(u.walk.walk_distance(500), c.walked);
    EXPECT_FLOAT_EQ(u.walk.turn_amount(500), c.turned);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkSpeeds,
                         ::testing::Values(SpeedCase{"OwnAnimations", 64.0f, 200.0f, 1.0f, 32.0f, 100.0f},
                                           SpeedCase{"FactorOnWalkingOnly", 64.0f, 200.0f, 0.5f, 16.0f, 100.0f},
                                           SpeedCase{"NoWalkOrTurnMapping", 0.0f, 0.0f, 1.0f, 50.0f,
                                                     320.0f}), // the constants
                         [](const auto& info) { return std::string(info.param.name); });

// Following a route

TEST_F(UnitWalking, AStepOfZeroOrLessDoesNothing) {
    FixtureUnit& u = animal(2, 2);
    u.walk.move_to(8, 2, 1, none);
    const float x0 = u.x;
    // 0 is also the answer of a walk under way, so a tick without any distance does not end the
    // walk.
    EXPECT_EQ(u.follow_path(0), 0);
    EXPECT_EQ(u.follow_path(-3), 0);
    EXPECT_TRUE(u.walk.route.is_empty()); // not even planned
    EXPECT_EQ(u.x, x0);
}

// follow_path answers 0 while the walk goes on, 1 on arrival and 2 on failure. With an empty goal
// stack there is nothing to head for, so the first step already fails.
TEST_F(UnitWalking, WithoutAGoalTheWalkFails) {
    FixtureUnit& u = animal(2, 2);
    EXPECT_EQ(u.follow_path(10), 2);
}

TEST_F(UnitWalking, AnAnimalWalksAroundAWallToItsGoalAndStops) {
    // The wall fills x = 6 from z = 0 to 6, so the way from (2, 2) to (10, 3) has to go down to z
    // = 7 or beyond and come back.
    for (int z = 0; z <= 6; ++z) park.zoo.cell(6, z)->set_kind(cell_blocked);
    FixtureUnit& u = animal(2, 2);
    u.walk.move_to(10, 3, 1, none);
    std::vector<std::pair<int, int>> cells{{2, 2}};
    // The limit only keeps a walk that never arrives from hanging the test: 600 ticks of 10 units
    // are some 6000 units, far more than the detour needs.
    for (int t = 0; t < 600 && u.walk.goal_count > 0; ++t) {
        if (walk(u, 1) != 0) break;
        // A cell is noted only when it differs from the last one, so neighbouring entries are real
        // moves from cell to cell.
        if (cells.back() != std::pair<int, int>(u.cell_x, u.cell_z)) cells.emplace_back(u.cell_x, u.cell_z);
    }
    EXPECT_EQ(u.walk.goal_count, 0);
    EXPECT_EQ(u.cell_x, 10);
    EXPECT_EQ(u.cell_z, 3);
    EXPECT_FLOAT_EQ(u.x, 10 * 32 + 16);
    EXPECT_FLOAT_EQ(u.z, 3 * 32 + 16);
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_TRUE(u.walk.route.is_empty());
    // One cell at a time, never through the wall, and the map marks follow.
    for (size_t k = 1; k < cells.size(); ++k) {
        // A distance of 1 lets diagonal moves through but catches a skipped cell.
        EXPECT_LE(Misc::chebyshev_distance(cells[k - 1].first, cells[k - 1].second, cells[k].first, cells[k].second),
                  1);
        EXPECT_FALSE(cells[k].first == 6 && cells[k].second <= 6) << cells[k].second;
    }
    EXPECT_EQ(park.zoo.cell(10, 3)->kind(), cell_free_unit);
    EXPECT_EQ(park.zoo.cell(2, 2)->kind(), cell_free);
}

TEST_F(UnitWalking, ADetourPushedDuringAWalkIsWalkedFirst) {
    FixtureUnit& u = animal(2, 2);
    u.walk.move_to(10, 2, 1, none);
    ASSERT_EQ(walk(u, 3), 0);
    // The second goal goes on top of the first. The newest is walked first, and reaching (4, 8)
    // still answers 0 because (10, 2) remains; 1 comes only with the last goal, so the loop runs
    // through both legs.
    u.walk.move_to(4, 8, 1, none);
    bool detoured = false;
    int r = 0;
    for (int t = 0; t < 1500 && r == 0; ++t) {
        r = walk(u, 1);
        detoured = detoured || (u.cell_x == 4 && u.cell_z == 8);
    }
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(detoured);
    EXPECT_EQ(u.cell_x, 10);
    EXPECT_EQ(u.cell_z, 2);
}

// A waypoint 1 or 2 heading steps off is faced at once and the unit moves; 3 or more (counted without
// wrapping) turn first.
struct FacingCase {
    const char* name;
    uint8_t heading;
    bool moves;
};

class WaypointFacing : public UnitWalking, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(WaypointFacing, SnapsOrTurns) {
    FixtureUnit& u = animal(2, 2);
    u.heading.heading = GetParam().heading;
    // The goal lies straight along +x, which is heading 0, so the case's heading is itself the
    // offset. 2 is snapped to 0, 3 is turned, and 255 counts as 255 steps off, although it is one
    // step away on the circle.
    u.walk.move_to(6, 2, 1, none);
    const float x0 = u.x;
    EXPECT_EQ(u.follow_path(10), 0);
    if (GetParam().moves) {
        EXPECT_EQ(u.heading.heading, 0);
        EXPECT_FLOAT_EQ(u.x, x0 + 10);
        EXPECT_EQ(u.action.kind, action_kind::walk);
    } else {
        // The call that starts a turn uses up its step: the unit stays where it is until it faces
        // the waypoint.
        EXPECT_EQ(u.x, x0);
        EXPECT_TRUE(u.action.kind == action_kind::turn_left || u.action.kind == action_kind::turn_right);
        EXPECT_EQ(u.action.value, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, WaypointFacing,
                         ::testing::Values(FacingCase{"OneStep", 1, true}, FacingCase{"TwoSteps", 2, true},
                                           FacingCase{"ThreeSteps", 3, false}, FacingCase{"Heading255", 255, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitWalking, Heading255TowardZeroTurnsOneStepAndEndsAtOnce) {
    FixtureUnit& u = animal(2, 2);
    u.heading.heading = 255;
    u.walk.move_to(6, 2, 1, none);
    EXPECT_EQ(u.follow_path(10), 0);
    ASSERT_EQ(u.action.kind, action_kind::turn_left);
    // One step is left and a tick could turn 64, so the turn is cut short at the target and the
    // action reports that it is finished.
    EXPECT_EQ(u.step_action(), 1);
    EXPECT_EQ(u.heading.heading, 0);
}

// The cell ahead is taken as soon as the footprint's corner leaves the present cell.
struct ClaimCase {
    const char* name;
    float corner; // x of the footprint's corner, in cell 10
    int goal_x;
    float step;
    int cell;
};

class CellClaim : public UnitWalking, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(CellClaim, TakesTheNextCellOnLeaving) {
    const ClaimCase& c = GetParam();
    FixtureUnit& u = animal(10, 2);
    // The unit must face its goal beforehand, octant 0 for +x and 4 for -x; otherwise the single
    // step would go into starting a turn and the corner would not move.
    u.heading.set_octant(c.goal_x > 10 ? 0 : 4);
    u.x = c.corner + 16;
    u.walk.move_to(c.goal_x, 2, 1, none);
    EXPECT_EQ(u.follow_path(c.step), 0);
    EXPECT_FLOAT_EQ(corner_x(u), c.corner + (c.goal_x > 10 ? c.step : -c.step));
    EXPECT_EQ(u.cell_x, c.cell);
}

INSTANTIATE_TEST_SUITE_P(Cases, CellClaim,
                         ::testing::Values(ClaimCase{"PastThe320Up", 320, 12, 1, 11},
                                           ClaimCase{"Below320Down", 320, 8, 1, 9},
                                           ClaimCase{"InsideTheCellDown", 330, 8, 5, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Arrival at the route's end: near enough (size 2: within 3 cells) or exactly.
struct ArrivalCase {
    const char* name;
    int stop_x; // the route's end; the goal is (10, 2)
    bool near;
    int result;
};

class Arrival : public UnitWalking, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(Arrival, ArrivesOrRetries) {
    const ArrivalCase& c = GetParam();
    FixtureUnit& u = animal(c.stop_x, 2, 2);
    if (c.near) u.walk.movement_options = UnitWalk::movement_near;
    u.walk.move_to(10, 2, 1, none);
    // The route ends where the unit stands while the goal stays at (10, 2), so the very next step
    // has to judge the arrival. From 7 the gap is 3 cells, near enough if the option is set; from
    // 6 it is 4 and the unit retries.
    ASSERT_EQ(u.walk.plan_path(static_cast<int16_t>(c.stop_x), 2, false, false, none), 1); // a route to its own cell
    EXPECT_EQ(u.follow_path(10), c.result);
    if (c.result == 1) {
        EXPECT_EQ(u.walk.goal_count, 0);
        EXPECT_EQ(u.action.kind, action_kind::idle);
    } else {
        // A miss is not yet a failure: the answer stays 0 and the goal is kept for the next
        // attempt.
        EXPECT_EQ(u.action.kind, action_kind::wait);
        EXPECT_EQ(u.walk.retries, 1);
        EXPECT_EQ(u.walk.goal_count, 1);
        EXPECT_TRUE(u.walk.route.is_empty()); // the retry plans anew
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Arrival,
                         ::testing::Values(ArrivalCase{"NearWithinThree", 7, true, 1},
                                           ArrivalCase{"NearFourAway", 6, true, 0},
                                           ArrivalCase{"ExactMissesByThree", 7, false, 0},
                                           ArrivalCase{"ExactOnTheGoal", 10, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A swimmer boxed in against a wall, with no open water along any axis and nowhere to be moved to, turns
// its sixteen times and then gives the walk up instead of turning on the spot for ever.
TEST_F(UnitWalking, ASwimmerBoxedInAgainstAWallGivesUp) {
    FixtureUnit& u = animal(5, 5);
    for (int x = 0; x < park.zoo.width; ++x)
        for (int z = 0; z < park.zoo.depth; ++z)
            if (x != 5 || z != 5) park.zoo.cell(x, z)->set_kind(cell_blocked);
    // This is the neighbour on the side of the goal, so the swimmer has the wall right ahead of
    // it.
    park.zoo.cell(6, 5)->set_flag(cell_wall_footprint, true);
    u.in_water = true;
    u.walk.move_to(10, 5, 1, none);
    int r = 0, steps = 0;
    for (; steps < 200 && r == 0; ++steps) r = u.follow_path(10);
    EXPECT_EQ(r, 2);
    // The bound leaves room above the sixteen turns; a unit turning for ever would run into the
    // loop's 200 instead.
    EXPECT_LT(steps, 40);
    EXPECT_EQ(u.walk.goal_count, 0);
    EXPECT_EQ(u.walk.retries, 0);
}

// A blocked step waits and retries three times, then fails; the option bits change the retries and the
// answer.
struct BlockCase {
    const char* name;
    uint8_t options;
    int waits;
    int result;
};

class Blocked : public UnitWalking, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(Blocked, RetriesThenFails) {
    const BlockCase& c = GetParam();
    FixtureUnit& u = animal(2, 2);
    u.walk.movement_options = c.options;
    u.walk.move_to(8, 2, 1, none);
    ASSERT_EQ(u.follow_path(10), 0); // planned along z = 2
    // The cell is blocked only after the route has been laid through it, so the walk runs into the
    // block instead of being planned around it.
    park.zoo.cell(4, 2)->set_kind(cell_blocked);
    // Each wait is cut short: the walk itself is stepped again at once.
    int waits = 0, r = 0;
    for (int t = 0; t < 100 && r == 0; ++t) {
        r = u.follow_path(10);
        if (u.action.kind != action_kind::wait) continue;
        ++waits;
        // Puts the action back from wait to walk; a wait left standing could be counted again on
        // the next pass.
        u.walk.move_to(8, 2, 0, none);
    }
    // With no options the first three blocked attempts each wait and the fourth fails.
    // movement_no_retry fails on the first, and movement_failure_done keeps the three waits but
    // turns the final 2 into 1.
    EXPECT_EQ(waits, c.waits);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(u.cell_x, 3); // stopped in front of the block
    EXPECT_EQ(u.walk.goal_count, 0);
    EXPECT_TRUE(u.walk.route.is_empty());
    // The count goes back to 0, so the next walk has its full number of retries.
    EXPECT_EQ(u.walk.retries, 0);
    EXPECT_EQ(u.action.kind, action_kind::idle);
}

INSTANTIATE_TEST_SUITE_P(Options, Blocked,
                         ::testing::Values(BlockCase{"ThreeRetries", 0, 3, 2},
                                           BlockCase{"FailureReportedDone", UnitWalk::movement_failure_done, 3, 1},
                                           BlockCase{"NoRetry", UnitWalk::movement_no_retry, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitWalking, ACellEntryCallbackStopsTheWalkWithItsCode) {
    FixtureUnit& u = animal(2, 2);
    std::vector<std::pair<int, int>> asked;
    u.cell_callback = 12;
    u.cell_entry = [&](uint32_t code, int cx, int cz) {
        EXPECT_EQ(code, 12u);
        asked.emplace_back(cx, cz);
        // 0 lets the unit go on and any other value ends the walk and becomes its result. The
        // first question, in (2, 2), is let through; the second, in (3, 2), answers 7, so the unit
        // never enters cell 4.
        return asked.size() == 2 ? 7 : 0;
    };
    u.walk.move_to(8, 2, 1, none);
    int r = 0;
    for (int t = 0; t < 200 && r == 0; ++t) r = walk(u, 1);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 2}, {3, 2}})); // asked from the cell it leaves
    EXPECT_EQ(u.cell_x, 3);
    EXPECT_FLOAT_EQ(u.x, 3 * 32 + 16); // centred on the cell it stood on
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_EQ(u.walk.goal_count, 0);
    EXPECT_TRUE(u.walk.route.is_empty());
}

TEST_F(UnitWalking, AStepNeverLeavesItsCage) {
    park.cage(0, 0, 4, 11);
    FixtureUnit& u = animal(2, 2);
    // Without retries the first refused step ends the walk; this loop steps only follow_path and
    // would not sit out a wait.
    u.walk.movement_options = UnitWalk::movement_no_retry;
    // A route drawn by hand across the cage's edge (the planner would not make one).
    u.walk.route.points = {RouteWaypoint{8, 2, 0}, RouteWaypoint{2, 2, 0}};
    // The points are listed from the end back to the start: entry 0 is the goal's cell and entry 1
    // the unit's own.
    u.walk.route.count = 1;
    u.walk.route.current = 1;
    // The goal is needed although the route is already there: with an empty stack the walk would
    // answer 2 at once, and the unit would still be in cell 2.
    u.walk.push_goal(8, 2, none);
    int r = 0;
    for (int t = 0; t < 100 && r == 0; ++t) r = u.follow_path(10);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(u.cell_x, 4);
}

// Ending a walk

struct FinishCase {
    const char* name;
    uint32_t task;
    uint8_t options;
    // What is handed to finish_walk; result is what comes back. A failure, 2, turns into 1 under
    // movement_failure_done or during animal_sleep, while an arrival stays 1.
    int code;
    int result;
    bool idle;
};

class FinishWalk : public UnitWalking, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishWalk, ClearsTheWalkAndAnswers) {
    const FinishCase& c = GetParam();
    FixtureUnit& u = animal(2, 2);
    u.walk.move_to(8, 2, 1, none);
    ASSERT_EQ(u.follow_path(10), 0);
    // Task, options and the two values below are set after the step, so they bear on finish_walk
    // alone. The height flags and the distance are made nonzero so that their clearing shows.
    u.task.task = c.task;
    u.walk.movement_options = c.options;
    u.height_flags = 3;
    u.moved_distance = 4;
    EXPECT_EQ(u.walk.finish_walk(c.code), c.result);
    EXPECT_TRUE(u.walk.route.is_empty());
    EXPECT_EQ(u.walk.goal_count, 0);
    EXPECT_EQ(u.height_flags, 0);
    EXPECT_EQ(u.moved_distance, 0.0f);
    // For task 5 the walk is cleared like the others, but the action is left as it was instead of
    // going to idle.
    EXPECT_EQ(u.action.kind, c.idle ? action_kind::idle : action_kind::walk);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FinishWalk,
    ::testing::Values(FinishCase{"Arrived", 0, 0, 1, 1, true}, FinishCase{"Failed", 0, 0, 2, 2, true},
                      FinishCase{"FailedReportedDone", 0, UnitWalk::movement_failure_done, 2, 1, true},
                      FinishCase{"FailedAsleep", unit_task::animal_sleep, 0, 2, 1, true},
                      FinishCase{"EatingKeepsItsAction", 5, 0, 2, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
