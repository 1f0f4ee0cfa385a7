// The action layer: applying actions with their animation, the goal push, the step of each kind of action,
// when an animation has played, and the walrus's colour.
#include "engine/app_globals.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Drives single actions on fixture units: an action is applied, the global clock or speed is set
// by hand, and the result of step_action is compared, where 0 means still running and 1 means
// done. The walk cases use a fixture unit that records each step length asked of its path and
// returns a preset answer. Orders are queued without being started, because some actions read the
// order's first parameter or its kind. Clips are added only where the animation's length or
// mapping matters.
constexpr int16_t none = -999;

// Short form for an action record with only a kind and a goal cell; the fourth field is set to
// none and the last to 0.
ActionRecord act(uint16_t kind, uint16_t x = 0, uint16_t z = 0) { return ActionRecord{kind, x, z, none, 0}; }

class UnitActions : public ::testing::Test {
protected:
    // The frame time of 30 ms enters the expected walk steps: a speed of 0.5 gives 0.5 x 30 = 15.
    void SetUp() override {
        app_game_time_ms = 100000;
        world_frame_game_ms = 30;
    }
    // Drops the clips a test added and zeroes the global times, so the next test starts from its
    // own settings.
    void TearDown() override {
        animation_res.deinit();
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
    }
    // Queues a built-in order without starting it.
    static void queue_built_in(Unit& u, uint32_t id, uint16_t para1) {
        OrderQueueEntry e;
        e.kind = OrderQueueEntry::built_in_order;
        e.unit_order.set(id, 0, 0, 0, para1, -1, 0, 0, none);
        // A fatal failure here only leaves this helper; the calling test carries on without the
        // order.
        ASSERT_NE(u.append_order(e), 0);
    }

    test::SmallZoo park{32, 32};
};

TEST_F(UnitActions, WaitStoresItsDurationAndPlaysIdle) {
    test::add_clips({{action_kind::walk, 0}, {action_kind::idle, 0}});
    test::FixtureUnit& u = park.add_unit(UnitClass::animal, 4, 4);
    u.animation_group = test::clip_group;
    u.walk.movement_options = UnitWalk::movement_failure_done; // a wait with no goal to walk on to ends done
    u.apply_action(act(action_kind::wait), 1500, 1, 2);
    EXPECT_EQ(u.walk.wait_ms, 1500);
    ASSERT_NE(u.action_mapping, nullptr);
    EXPECT_EQ(u.action_mapping->action, action_kind::idle);
    EXPECT_EQ(u.action_start_ms, app_game_time_ms);
    // The 2 passed last to apply_action is stored in the blend bits, shifted by five: 2 << 5 = 64.
    // The loop flag must be set beside it.
    EXPECT_EQ(u.flags & (Unit::flag_loop_action | Unit::flag_blend_mask), Unit::flag_loop_action | (2 << 5));
    // The limit is inclusive: at 1499 ms the wait still runs, at exactly 1500 ms it is done.
    app_game_time_ms += 1499;
    EXPECT_EQ(u.step_action(), 0);
    app_game_time_ms += 1;
    EXPECT_EQ(u.step_action(), 1);
}

TEST_F(UnitActions, AWalkPushedOntoAFullGoalStackCancelsTheMotion) {
    test::FixtureUnit& u = park.add_unit(UnitClass::animal, 4, 4);
    u.apply_action(act(action_kind::turn_left), 0, 1, 0);
    // Three walks to x = 1, 2 and 3 fill the goal stack, so goals[2] holds x = 3 and the next push
    // finds no room.
    for (int k = 1; k <= 3; ++k) u.apply_action(act(action_kind::walk, static_cast<uint16_t>(k), 2), 1, 1, 0);
    ASSERT_EQ(u.walk.goal_count, 3);
    EXPECT_EQ(u.walk.goals[2].x, 3);
    u.walk.route.count = 5;
    u.walk.route.current = 5;
    // Given a value other than 0 so that the zero checked below can only come from the cancelled
    // motion.
    u.walk.door_count = 2;
    u.apply_action(act(action_kind::walk, 9, 9), 1, 1, 0);
    EXPECT_EQ(u.action.kind, action_kind::walk); // the previous action: the third walk
    EXPECT_EQ(u.action.x, 3);
    EXPECT_EQ(u.walk.goal_count, 0);
    EXPECT_TRUE(u.walk.route.is_empty());
    EXPECT_EQ(u.walk.door_count, 0);
}

struct StepCase {
    const char* label;
    uint16_t kind;
    float speed;
    float expected_step; // asked of the walk, 0 when it is not asked
    int result;
};

// The base supplies the park and the clock, the second parent the case, so the plain tests of
// UnitActions are not repeated for each case.
class ActionSteps : public UnitActions, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ActionSteps, WalkKindsAskTheWalkForACappedStep) {
    const StepCase& c = GetParam();
    test::FixtureUnit& u = park.add_unit(UnitClass::animal, 4, 4);
    u.apply_action(act(c.kind), 0, 1, 0);
    u.speed = c.speed;
    // The walk's answer is preset to 3. A walk hands it on as its own result, while eating turns
    // the same answer into 1.
    u.path_answer = 3;
    EXPECT_EQ(u.step_action(), c.result);
    if (c.expected_step == 0) {
        EXPECT_TRUE(u.path_steps.empty());
    } else {
        ASSERT_EQ(u.path_steps.size(), 1u);
        EXPECT_FLOAT_EQ(u.path_steps[0], c.expected_step);
    }
}

// With 30 ms frames a speed of 0.5 asks for 15, and a speed of 2.0 would ask for 60 but is held at
// 31, one below the 32 of a cell. The jet doubles after the cap: 2 x 31 = 62.
const StepCase step_cases[] = {
    {"WalkAtItsSpeed", action_kind::walk, 0.5f, 15.0f, 3},
    {"WalkCappedBelowACell", action_kind::walk, 2.0f, 31.0f, 3},
    // The jet doubles the capped step and completes when its animation has played (none here: at once).
    {"JetDoublesTheCappedStep", action_kind::jet, 2.0f, 62.0f, 1},
    {"EatWalksAndCompletesOnArrival", action_kind::eat_eat, 0.5f, 15.0f, 1},
    {"DrinkingCompletesAtOnce", action_kind::drink_drink, 0.5f, 0.0f, 1},
};
INSTANTIATE_TEST_SUITE_P(Kinds, ActionSteps, testing::ValuesIn(step_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(UnitActions, PlayedOnceKindsWaitForTheirAnimation) {
    test::add_clips({{action_kind::drink_head_up, 0}, {action_kind::idle, 0}});
    test::FixtureUnit& u = park.add_unit(UnitClass::animal, 4, 4);
    u.animation_group = test::clip_group;
    u.apply_action(act(action_kind::drink_head_up), 0, 1, 0);
    // One millisecond short of the clip's length, then exactly on it, to fix the moment at which
    // the action counts as played.
    app_game_time_ms += test::clip_ms - 1;
    EXPECT_EQ(u.step_action(), 0);
    app_game_time_ms += 1;
    EXPECT_EQ(u.step_action(), 1);
    // Asks for two plays, and only one clip length has passed.
    EXPECT_EQ(u.action_played(2), 0);
}

TEST_F(UnitActions, IdleUnderAMoveOrderCompletesAtOnce) {
    test::add_clips({{action_kind::idle, 0}});
    test::FixtureUnit& u = park.add_unit(UnitClass::animal, 4, 4);
    u.animation_group = test::clip_group;
    u.apply_action(act(action_kind::idle), 0, 1, 0);
    EXPECT_EQ(u.step_action(), 0); // idle plays once
    queue_built_in(u, unit_order_id::move, 0);
    // The clock has not moved since the last call, so the queued move order alone turns the result
    // from 0 to 1.
    EXPECT_EQ(u.step_action(), 1);
}

TEST_F(UnitActions, RepairingPlaysItsAnimationParaOneTimes) {
    test::add_clips({{action_kind::repair_fence4, 0}});
    test::FixtureUnit& u = park.add_unit(UnitClass::visitor, 4, 4);
    u.animation_group = test::clip_group;
    // The 3 is the order's first parameter, the number of plays: the repair must still run at 3 x
    // clip_ms - 1 and end one millisecond later.
    queue_built_in(u, 27, 3);
    u.apply_action(act(action_kind::repair_fence4), 0, 1, 0);
    app_game_time_ms += 3 * test::clip_ms - 1;
    EXPECT_EQ(u.step_action(), 0);
    app_game_time_ms += 1;
    EXPECT_EQ(u.step_action(), 1);
}

struct ForwardCase {
    const char* label;
    int octant;
    uint16_t para1;
    float x; // after the step
    int result;
};

class ForwardSteps : public UnitActions, public ::testing::WithParamInterface<ForwardCase> {};

// A unit of size 2 at x = 100 (its near edge at 68) steps 31 along x toward the edge para1 × 32.
TEST_P(ForwardSteps, TheNearEdgeStopsOnTheTargetCell) {
    const ForwardCase& c = GetParam();
    test::FixtureUnit& u = park.add_unit(UnitClass::animal, 2, 4, 2);
    u.x = 100.0f;
    // In the cases below octant 0 raises x, octant 4 lowers it, and octant 2 moves along z and
    // leaves x alone.
    u.heading.set_octant(c.octant);
    u.speed = 2.0f; // capped at 31 a tick
    queue_built_in(u, 42, c.para1);
    u.apply_action(act(action_kind::ms_forward), 0, 1, 0);
    EXPECT_EQ(u.step_action(), c.result);
    EXPECT_FLOAT_EQ(u.x, c.x);
}

// The near edge is x - 32. Forward it goes from 68 to 99: short of 5 x 32 = 160, so x becomes 131,
// but past 3 x 32 = 96, so it is held there and x is 96 + 32 = 128. Backward it would reach 37:
// past 2 x 32 = 64, so x stops at 96, but short of 1 x 32 = 32, so x is 69.
const ForwardCase forward_cases[] = {
    {"PastTheBoundaryShortOfTheTarget", 0, 5, 131.0f, 0},
    {"ReachesTheTarget", 0, 3, 128.0f, 1},
    {"BackwardReachesTheTarget", 4, 2, 96.0f, 1},
    {"BackwardShortOfTheTarget", 4, 1, 69.0f, 0},
    {"AlongZLeavesX", 2, 1, 100.0f, 0},
};
INSTANTIATE_TEST_SUITE_P(Octants, ForwardSteps, testing::ValuesIn(forward_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(UnitActions, AWalrusOutOfTheWaterTakesItsDrySkinInAboutFiveSeconds) {
    test::FixtureUnit& u = park.add_unit(species_class(walrus_species), 4, 4);
    u.skin = std::make_unique<WalrusColour>();
    *u.skin = WalrusColour{0, 1, {255, 255, 255}};
    // Replaces the 30 ms of SetUp; it must equal the 50 added to ms in the loop, or the measured
    // time would not be the fade's.
    world_frame_game_ms = 50;
    int ms = 0;
    // The 10,000 ms bound ends the loop if the phase never returns to 0; the upper limit below
    // then fails.
    while (u.skin->phase != 0 && ms < 10000) {
        u.fade_colour();
        ms += 50;
    }
    // The range allows 100 to 104 ticks of 50 ms. The channels have unequal ways to go from 255,
    // by 10, 103 and 92, and all must have arrived when the phase is 0.
    EXPECT_GE(ms, 5000);
    EXPECT_LE(ms, 5200);
    EXPECT_FLOAT_EQ(u.skin->colour[0], 245.0f);
    EXPECT_FLOAT_EQ(u.skin->colour[1], 152.0f);
    EXPECT_FLOAT_EQ(u.skin->colour[2], 163.0f);
    u.fade_colour(); // reached: nothing moves
    EXPECT_FLOAT_EQ(u.skin->colour[1], 152.0f);
}

} // namespace
