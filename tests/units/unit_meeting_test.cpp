// Two units meeting in formation: squared on their cells, waiting for each other, approached near or far,
// given up after ten failed approaches or when the partner is gone, and swimmers gliding into line.
#include "data/living/model_species_res.h"
#include "engine/math3d.h"
#include "tests/units/tasks/base_tasks_fixture.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using test::FixtureUnit;
using namespace generic_step;

// The id that built_in_order reports for a turn on the spot. The two orders keep their target
// octant in different fields: a turn in para1, a move in para2.
constexpr uint32_t order_turn = 2;
constexpr uint32_t order_move = unit_order_id::move;

// pair() opens a meeting through start_meeting, which puts both units on the meeting task above
// the parent task. The tests then drive process_task by hand and read states and orders from both
// units, because one step of the leader can also advance, order or end the follower. The outcome
// is read at the parent: "none" while the meeting runs, "1" for a leader and "2" for a follower in
// place, "0" after a failure.
class Meetings : public test::BaseTasks {
protected:
    // The leader at its cell facing an octant, the follower likewise; the leader wants the follower one
    // cell along +x facing back at it (offset (1, 0), facing 4).
    void pair(UnitClass cls, int lx, int lz, int l_octant, int fx, int fz, int f_octant) {
        leader = &park.add_unit(cls, lx, lz);
        follower = &park.add_unit(cls, fx, fz);
        leader->heading.set_octant(l_octant);
        follower->heading.set_octant(f_octant);
        // The parent task must be in place before start_meeting, which saves the current task
        // beneath the meeting. Set afterwards, it would replace the meeting instead of receiving
        // its result.
        for (Unit* u : {leader, follower}) u->set_task(parent_task, 0);
        leader->start_meeting(*follower, 1, 0, 4, 0);
    }
    // Both units at the approach step, as after squaring and waiting.
    void at_approach() {
        for (Unit* u : {leader, follower}) {
            // Orders left from squaring are dropped, so whatever a test finds in the queue
            // afterwards was issued by the approach step itself.
            u->clear_orders();
            u->task.state = meet_approach;
        }
    }

    FixtureUnit* leader = nullptr;
    FixtureUnit* follower = nullptr;
};

TEST_F(Meetings, UnitsInFormationSquareUpWaitAndFinishWithoutAnOrder) {
    // The pair already stands in the wanted formation: the follower is one cell along +x (octant
    // 0) and faces back along octant 4.
    pair(UnitClass::animal, 5, 5, 0, 6, 5, 4);
    EXPECT_EQ(leader->task.task, base_task::walk_to_other);
    for (FixtureUnit* u : {leader, follower}) {
        u->process_task();
        ASSERT_EQ(built_in_order(*u), order_move);
        // Squaring is a move order to the unit's own cell. It is issued even to a unit that
        // already stands correctly, and only its completion leads to the waiting state.
        EXPECT_EQ(u->orders[0].unit_order.x, u->cell_x);
        order_done(*u, 1);
        EXPECT_EQ(u->task.state, meet_wait);
    }
    // Both are waiting now, so this single step of the leader moves the follower to the approach
    // as well, though the follower's own process_task is not called.
    leader->process_task();
    EXPECT_EQ(leader->task.state, meet_approach);
    EXPECT_EQ(follower->task.state, meet_approach);
    // The leader's approach step finds the formation complete and ends both tasks without queueing
    // an order.
    leader->process_task();
    EXPECT_EQ(built_in_order(*leader), 0u);
    EXPECT_EQ(built_in_order(*follower), 0u);
    EXPECT_EQ(result_of(*leader), "1");
    EXPECT_EQ(result_of(*follower), "2");
}

TEST_F(Meetings, AUnitWaitsForItsPartnerToSquareUp) {
    pair(UnitClass::animal, 5, 5, 0, 6, 5, 4);
    leader->process_task();
    order_done(*leader, 1);
    // The follower has not been processed and is still at meet_align, so the leader's second step
    // changes neither state.
    leader->process_task();
    EXPECT_EQ(leader->task.state, meet_wait);
    EXPECT_EQ(follower->task.state, meet_align);
}

TEST_F(Meetings, AnOddOctantIsSquaredToAnAxisAndNeverInFormation) {
    pair(UnitClass::animal, 5, 5, 1, 6, 5, 4);
    leader->process_task();
    ASSERT_EQ(built_in_order(*leader), order_move);
    // Octant 1 is a diagonal. The squaring move asks for octant 0, the axis just below it.
    EXPECT_EQ(leader->orders[0].unit_order.para2, 0);
    // At the approach step, in place but facing octant 1: it is turned, the follower placed.
    at_approach();
    // The squaring order was never completed, so the leader still faces octant 1. Matching cells
    // alone do not make a formation: the facing must be exact too.
    leader->process_task();
    EXPECT_EQ(result_of(*leader), "none");
    ASSERT_EQ(built_in_order(*leader), order_turn);
    EXPECT_EQ(leader->orders[0].unit_order.para1, 0);
    ASSERT_EQ(built_in_order(*follower), order_move);
    EXPECT_EQ(follower->orders[0].unit_order.x, 6);
    EXPECT_EQ(follower->orders[0].unit_order.para2, 4);
}

struct ApproachCase {
    const char* name;
    int follower_x, follower_z;
    bool near;
};

class Approaches : public Meetings, public ::testing::WithParamInterface<ApproachCase> {};

TEST_P(Approaches, NearTurnsInPlaceFarMeetsBetween) {
    // Both units face octant 0, so the follower looks away from the leader. Even the touching row
    // is therefore out of formation and must produce orders.
    pair(UnitClass::animal, 5, 5, 0, GetParam().follower_x, GetParam().follower_z, 0);
    at_approach();
    leader->process_task();
    ASSERT_EQ(built_in_order(*follower), order_move);
    // This refers to the entry inside the follower's queue, so it is valid only while that queue
    // is left alone.
    const UnitOrder& theirs = follower->orders[0].unit_order;
    EXPECT_EQ(theirs.para3, 2);
    EXPECT_EQ(theirs.para2, 4);
    // When near, the leader keeps cell (5, 5) and merely turns, so the follower's goal is fixed at
    // (6, 5). When far, the goal depends on the random meeting point and can only be checked
    // relative to the leader's own order.
    if (GetParam().near) {
        EXPECT_EQ(built_in_order(*leader), order_turn);
        EXPECT_EQ(theirs.x, 6);
        EXPECT_EQ(theirs.z, 5);
    } else {
        ASSERT_EQ(built_in_order(*leader), order_move);
        const UnitOrder& own = leader->orders[0].unit_order;
        EXPECT_EQ(own.para2, 0);
        // The follower's cell is the formation's for the leader's meeting point.
        EXPECT_EQ(theirs.x, own.x + 1);
        EXPECT_EQ(theirs.z, own.z);
        // Halfway between the two, a random offset of less than half their distance plus 4 either way.
        const int ddx = GetParam().follower_x - 5, ddz = GetParam().follower_z - 5;
        // For the row at (18, 9), ddx is 13 and ddz is 4. The x must then lie within 10 of 5 + 6 =
        // 11, and the z within 6 of 5 + 2 = 7.
        EXPECT_LE(std::abs(own.x - (5 + ddx / 2)), std::abs(ddx) / 2 + 4);
        EXPECT_LE(std::abs(own.z - (5 + ddz / 2)), std::abs(ddz) / 2 + 4);
    }
}

// Footprints of size 1: touching and a gap of 2 are near, 3 is far.
INSTANTIATE_TEST_SUITE_P(Gaps, Approaches,
                         ::testing::Values(ApproachCase{"TouchingFacingAway", 6, 5, true},
                                           ApproachCase{"GapTwo", 7, 5, true}, ApproachCase{"GapThree", 8, 5, false},
                                           ApproachCase{"FarAway", 18, 9, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GiveUpCase {
    const char* name;
    UnitClass cls;
    bool walks_about;
};

class GivingUp : public Meetings, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(GivingUp, TheTenthFailedApproachGivesUpWithThePartnerThere) {
    pair(GetParam().cls, 5, 5, 0, 12, 5, 0);
    at_approach();
    // Each of the first nine failures sends the leader back to waiting. The test returns it to the
    // approach by hand, so that only the failure count changes from round to round.
    for (int k = 1; k <= 9; ++k) {
        leader->notify_task(0);
        EXPECT_EQ(leader->task.state, meet_wait) << "failure " << k;
        leader->task.state = meet_approach;
    }
    leader->notify_task(0);
    EXPECT_EQ(leader->task.state, meet_give_up);
    leader->process_task();
    // An animal first runs walk_around on top of the meeting. The walk is ended with 1 here, yet
    // the parent still receives "0", so the walk's own result does not hide the failed meeting.
    if (GetParam().walks_about) {
        EXPECT_EQ(leader->task.task, walk_around);
        leader->end_task(1);
    }
    EXPECT_EQ(result_of(*leader), "0");
}

INSTANTIATE_TEST_SUITE_P(Kinds, GivingUp,
                         ::testing::Values(GiveUpCase{"AnAnimalWalksAboutFirst", UnitClass::animal, true},
                                           GiveUpCase{"AVisitorAtOnce", UnitClass::visitor, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Meetings, APartnerGoneOrPairedElsewhereEndsTheMeeting) {
    // Visitors end a meeting without walking about first, so one more step after giving up is
    // enough to deliver the result.
    pair(UnitClass::visitor, 5, 5, 0, 12, 5, 0);
    at_approach();
    // Paired with another unit: no longer this meeting's partner.
    FixtureUnit& third = park.add_unit(UnitClass::visitor, 2, 2);
    // The leader still points at the follower, but the follower no longer points back. The link
    // has to hold in both directions for the meeting to go on.
    follower->set_partner(&third);
    leader->process_task();
    EXPECT_EQ(leader->task.state, meet_give_up);
    // The cast reads the low byte as signed, so a stored 255 also counts as -1. A lost partner
    // leaves this mark instead of a number of failures.
    EXPECT_EQ(static_cast<int8_t>(leader->task.counter), -1);
    // Gone altogether.
    follower->task.state = meet_wait;
    // The pair is linked again and the counter cleared, so the second loss is found from the
    // waiting state with nothing left over from the first.
    follower->set_partner(leader);
    leader->task.state = meet_wait;
    leader->task.counter = 0;
    unit_array.remove(static_cast<uint16_t>(follower->id));
    follower = nullptr;
    leader->process_task();
    EXPECT_EQ(leader->task.state, meet_give_up);
    leader->process_task();
    EXPECT_EQ(result_of(*leader), "0");
}

TEST_F(Meetings, SwimmersGlideIntoLineWithinTheirRates) {
    park.water(0, 0, 23, 15, 0.0f);
    pair(UnitClass::animal, 5, 5, 0, 6, 5, 4);
    for (FixtureUnit* u : {leader, follower}) {
        u->in_water = 1;
        // With the surface at 0, an offset of 20 puts the swimming height at -20, the height both
        // units must end at.
        u->swim_offset_value = 20;
    }
    // The follower already lies in line: centred, at the swimming height, facing 180 degrees.
    follower->height = -20;
    follower->heading.set_heading(128);
    // The leader is off its cell's centre, too high and tilted.
    leader->x += 9;
    // From 10 down to -20 is 30 units, which takes at least 300 ms at 0.1 a millisecond, while the
    // 9 units of x need at least 90 ms. The height therefore decides the shortest possible glide.
    leader->height = 10;
    leader->heading.pitch = 0.05f;
    at_approach();
    const float ms = static_cast<float>(world_frame_game_ms);
    int ticks = 0;
    // The limit of 100 ticks keeps a glide that never arrives from hanging the test; the result
    // checks below then fail instead.
    while (leader->task.task == base_task::walk_to_other && ticks < 100) {
        const float x0 = leader->x, h0 = leader->height, p0 = leader->heading.pitch;
        leader->process_task();
        ++ticks;
        // Each change is compared with the rate times the tick's milliseconds. The small extra
        // term allows for float rounding.
        EXPECT_LE(std::fabs(leader->x - x0), 0.1f * ms + 1e-3f);
        EXPECT_LE(std::fabs(leader->height - h0), 0.1f * ms + 1e-3f);
        EXPECT_LE(std::fabs(leader->heading.pitch - p0), 0.003488888f * ms + 1e-6f);
        EXPECT_EQ(built_in_order(*leader), 0u);
    }
    EXPECT_GT(ticks, 5) << "the glide takes several ticks";
    EXPECT_EQ(result_of(*leader), "1");
    EXPECT_EQ(result_of(*follower), "2");
    // Cells are 32 units wide, so the centre of cell 5 is at 176.
    EXPECT_FLOAT_EQ(leader->x, 5 * 32 + 16);
    EXPECT_FLOAT_EQ(leader->height, -20);
    EXPECT_FLOAT_EQ(leader->heading.pitch, 0);
}

TEST_F(Meetings, AnAmphibiousPairInDifferentMediaEndsBothMeetingsAtOnce) {
    model_species_res.init_records(1);
    model_species_res.get(1)->amphibious = 1;
    pair(UnitClass::animal, 5, 5, 0, 12, 5, 0);
    // Both animals share the amphibious record, so in_water is what sets them apart: the follower
    // swims while the leader stays on land.
    for (FixtureUnit* u : {leader, follower}) u->species_model_row = 1;
    follower->in_water = 1;
    at_approach();
    leader->process_task();
    // One step of the leader ends both meetings. It neither counts ten failures nor starts the
    // walk that an animal takes after giving up.
    EXPECT_EQ(result_of(*leader), "0");
    EXPECT_EQ(result_of(*follower), "0");
    // The model table is global, so it is emptied again for the tests that follow.
    model_species_res.init_records(0);
}

TEST_F(Meetings, ASwimmerBlockedForMoreThanFiftyTicksEndsBothMeetings) {
    park.water(0, 0, 23, 15, 0.0f);
    const uint16_t tank = park.tank(0, 0, 23, 15);
    pair(UnitClass::animal, 5, 5, 0, 6, 5, 4);
    // A third animal of the tank lies where the leader must go.
    FixtureUnit& third = park.add_unit(UnitClass::animal, 5, 5);
    park.zoo.tanks.get(tank)->add_animal(static_cast<uint16_t>(third.id));
    third.height = -20;
    for (FixtureUnit* u : {leader, &third}) u->collision_box.set_extents(12, 6, 6);
    // The box is rebuilt by hand because it depends on the extents and height set just above. Vec3
    // takes x, z and then height.
    third.collision_box = third.box_at(Vec3{third.x, third.z, third.height}, third.heading);
    for (FixtureUnit* u : {leader, follower}) {
        u->in_water = 1;
        u->swim_offset_value = 20;
    }
    follower->height = -20;
    follower->heading.set_heading(128);
    // The leader starts 8 units above its swimming height of -20, where the third animal lies, so
    // its way leads into that animal's box.
    leader->height = -12;
    at_approach();
    for (int k = 1; k <= 50; ++k) {
        leader->process_task();
        ASSERT_EQ(leader->task.task, base_task::walk_to_other) << "tick " << k;
        // The count rises by one with every blocked tick. Fifty are tolerated with the meeting
        // still running, and the next step ends it.
        EXPECT_EQ(leader->meeting.blocked, k);
    }
    leader->process_task();
    EXPECT_EQ(leader->meeting.blocked, 0);
    // Neither unit has a task left and the leader's saved tasks are empty, so the parent task is
    // not waiting to resume.
    EXPECT_EQ(leader->task.task, 0u);
    EXPECT_EQ(follower->task.task, 0u);
    EXPECT_EQ(leader->saved_task_count, 0);
}

} // namespace
