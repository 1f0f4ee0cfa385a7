// Swarm steering of flock members: the distance test, the rules of one step, the box and the turn.
#include "data/game_play_res.h"
#include "engine/misc.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/flock_fixtures.h"
#include "world/nature/flock_list.h"
#include "world/nature/flock_member.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Steers flock members one step at a time and compares the result with the same sums worked out by
// hand. The fixture writes scripts for a single member, a pair and two pairs; make loads them with
// the steering keys a test wants and puts all members on one spot, from where place moves them.
// Where a step draws a random number, a second Misc with the same seed supplies the same draw.
Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 scaled(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 unit(Vec3 a) {
    float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    // A zero vector stays zero instead of being divided by its length, so a rule without a
    // direction adds nothing to a sum.
    return l > 0 ? scaled(a, 1.0f / l) : Vec3{0, 0, 0};
}
float len(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

class Steering : public ::testing::Test {
protected:
    void SetUp() override {
        test::write_flock_scripts(
            dir, {{"ONE", "TYPE BUTTERFLY\r\nWIDTH 20\r\nHEIGHT 20\r\nNUMFLOCK 1\r\nNUMENTITY 1\r\n"},
                  {"TWO", "TYPE BUTTERFLY\r\nWIDTH 20\r\nHEIGHT 20\r\nNUMFLOCK 1\r\nNUMENTITY 2\r\n"},
                  {"PAIRS", "TYPE BUTTERFLY\r\nWIDTH 20\r\nHEIGHT 20\r\nNUMFLOCK 2\r\nNUMENTITY 2\r\n"}});
        zoo = zoo_list.add(nullptr, 1, 32, 32);
        ASSERT_NE(zoo, nullptr);
    }
    void TearDown() override {
        flock_list.clear();
        zoo_list.clear();
        game_play_res.release();
    }
    // A flock of the script over the middle of the map: box 320 .. 960 across, 0 .. 1000 high.
    Flock& make(const char* script, const test::SteeringKeys& keys) {
        // Steering keys differ between tests, so the gameplay data is loaded here and not in
        // SetUp, and before the flock that is made from it.
        test::load_flock_gameplay(dir, 6, keys);
        // Cell 20 lies at 640, and WIDTH 20 reaches 10 cells of 32 to each side: 640 - 320 to 640
        // + 320.
        Flock& f = *flock_list.flock(flock_list.add(1, 20, 20, 20, 20, 2000.0f, script));
        for (FlockMember* m : f.members) place(*m, {640, 640, 500}, {1, 0, 0});
        return f;
    }
    static void place(FlockMember& m, Vec3 p, Vec3 v) {
        m.position = p;
        m.velocity = v;
        // The speed is kept equal to the length of the velocity, as the member itself leaves it
        // after init and update.
        m.speed = len(v);
    }

    test::TempGameDir dir;
    Zoo* zoo = nullptr;
};

TEST_F(Steering, InitPutsTheMemberInTheBoxDriftingLevel) {
    misc.set_seed(5);
    Flock& f = make("TWO", {});
    FlockMember& m = *f.members[0];
    // make has moved the member to the middle, so init is called again to give it a start of its
    // own.
    m.init(f.id, 1);
    EXPECT_GE(m.position.x, f.min_x);
    EXPECT_LE(m.position.x, f.max_x);
    EXPECT_GE(m.position.z, f.min_z);
    EXPECT_LE(m.position.z, f.max_z);
    EXPECT_GE(std::fabs(m.velocity.x), 0.1f);
    EXPECT_LE(std::fabs(m.velocity.y), 3.0f);
    EXPECT_EQ(m.velocity.z, 0.0f);
    EXPECT_FLOAT_EQ(m.speed, len(m.velocity));
    EXPECT_EQ(m.sight_range, 50.0f);
    EXPECT_EQ(m.nearest_neighbour_distance, FlockMember::none);
}

TEST_F(Steering, SightRangeUnlessTheFlockSeesAll) {
    test::SteeringKeys keys;
    Flock& f = make("TWO", keys);
    FlockMember& a = *f.members[0];
    FlockMember& b = *f.members[1];
    place(b, {640, 640 + 300, 500}, {1, 0, 0});
    // A member is at no distance from itself, which keeps it from counting as its own neighbour
    // when its group is walked.
    EXPECT_EQ(a.distance(a), FlockMember::none);
    // At 300 units b is beyond the sight range of 50; at 30 it is seen. With use_truth set the
    // range no longer matters.
    EXPECT_EQ(a.distance(b), FlockMember::none);
    place(b, {640, 640 + 30, 500}, {1, 0, 0});
    EXPECT_FLOAT_EQ(a.distance(b), 30.0f);
    f.use_truth = 1;
    place(b, {640, 640 + 300, 500}, {1, 0, 0});
    EXPECT_FLOAT_EQ(a.distance(b), 300.0f);
}

// One step of a pair against the rules worked out here.
TEST_F(Steering, OneStepFollowsTheRules) {
    test::SteeringKeys keys;
    keys.use_truth = "yes";
    keys.react = "no";
    Flock& f = make("TWO", keys);
    FlockMember& a = *f.members[0];
    FlockMember& b = *f.members[1];
    place(a, {640, 640, 500}, {1, 0, 0});
    place(b, {644, 640, 500}, {0, 1, 0});
    // Seeded after make, so that numbers drawn while the flock was made do not shift the draw of
    // this step.
    misc.set_seed(77);
    Misc same;
    same.set_seed(77);
    a.update(1, f.groups[0]->first);

    const float ul = 0.25f, max_speed = 2.0f;
    // The member moves by its old velocity before the rules are applied, from 640 to 641. All
    // distances are therefore taken from there, and b is 3 units off, not 4.
    Vec3 p{641, 640, 500};
    Vec3 acc{0, 0, 0};
    // Spacing: 3 units off, under SEPARATE 8: away by the clamped urgency.
    acc = add(acc, scaled(unit({644 - p.x, 0, 0}), -ul));
    acc = add(acc, scaled(unit({0, 1, 0}), ul));         // alignment with b's velocity
    acc = add(acc, scaled(unit({644 - p.x, 0, 0}), ul)); // centring on b
    // Wander at cruise speed (1 of 2): speed up gently on a nudged axis.
    Vec3 v{1, 0, 0};
    // This is the first draw after the seed, the same one update makes, so both nudge the same
    // axis.
    float pick = same.random_unit();
    if (pick < 0.45f) v.x += ul;
    else if (pick < 0.9f) v.y += ul;
    else v.z += ul;
    acc = add(acc, scaled(unit(v), ul));
    // The cap is 0.25 * 2 = 0.5. Spacing and centring cancel out here, which leaves two vectors of
    // length 0.25, and their sum cannot be longer than that.
    if (len(acc) > ul * max_speed) acc = scaled(unit(acc), ul * max_speed);
    Vec3 vel = add({1, 0, 0}, acc);
    // Only a quarter of the vertical speed is kept, so members fly mostly level.
    vel.z *= ul;

    EXPECT_EQ(a.neighbour_count, 1);
    EXPECT_EQ(a.nearest_neighbour, &b);
    EXPECT_FLOAT_EQ(a.nearest_neighbour_distance, 3.0f);
    EXPECT_FLOAT_EQ(a.position.x, 641.0f);
    EXPECT_NEAR(a.velocity.x, vel.x, 1e-5f);
    EXPECT_NEAR(a.velocity.y, vel.y, 1e-5f);
    EXPECT_NEAR(a.velocity.z, vel.z, 1e-5f);
    EXPECT_FLOAT_EQ(a.speed, len(a.velocity));
    EXPECT_EQ(a.turning, 0);
}

TEST_F(Steering, AMemberAloneOnlyWandersAndFlees) {
    test::SteeringKeys keys;
    keys.use_truth = "yes";
    Flock& f = make("TWO", keys);
    f.add_group(1); // a group of one beside the pair
    ASSERT_EQ(f.groups.size(), 2u);
    FlockMember& alone = *f.groups[1]->first;
    FlockMember& enemy = *f.groups[0]->first;
    place(alone, {640, 640, 500}, {0.5f, 0, 0});
    place(enemy, {640, 645, 500}, {0, 0, 0});
    // The second member of the pair is put far off. It still counts as an enemy, since use_truth
    // lifts the sight range, but it is not the nearest.
    place(*enemy.next, {900, 900, 500}, {0, 0, 0});
    misc.set_seed(3);
    Misc same;
    same.set_seed(3);
    alone.update(static_cast<int16_t>(f.groups[1]->group_id), f.groups[1]->first);

    EXPECT_EQ(alone.neighbour_count, 0);
    EXPECT_EQ(alone.enemy_count, 2);
    EXPECT_EQ(alone.nearest_enemy, &enemy);
    // Flee (about 5 units away after its move, under KEEPAWAY 10) plus wander below cruise speed.
    Vec3 acc{0.5f, -5, 0};
    Vec3 v{0.5f, 0, 0};
    float pick = same.random_unit();
    // The nudge is negative because the speed of 0.5 is below the cruise speed of 1; the pair
    // above, at cruise speed, got a positive one.
    float nudge = -0.25f;
    if (pick < 0.45f) v.x += nudge;
    else if (pick < 0.9f) v.y += nudge;
    else v.z += nudge;
    acc = add(acc, scaled(unit(v), 0.25f));
    // With the nudge on x the sum is (0.75, -5), about 5.06 long, and is cut to about (0.07,
    // -0.49): fleeing outweighs wandering.
    acc = scaled(unit(acc), 0.5f); // capped to the maximum acceleration
    Vec3 vel = add({0.5f, 0, 0}, acc);
    EXPECT_NEAR(alone.velocity.x, vel.x, 1e-5f);
    EXPECT_NEAR(alone.velocity.y, vel.y, 1e-5f);
}

TEST_F(Steering, CoincidingStillMembersWithoutSpacingOrSpeedStayFinite) {
    test::SteeringKeys keys;
    keys.use_truth = "yes";
    keys.separate = 0.0f;
    keys.max_speed = 0.0f;
    Flock& f = make("PAIRS", keys);
    // All four members share one point and stand still, so distances and velocities are zero and
    // give no direction to divide out.
    for (FlockMember* m : f.members) place(*m, {640, 640, 500}, {0, 0, 0});
    // A step moves the member before it works out the new velocity, so a value that is not finite
    // would reach the position only in the next step.
    for (int step = 0; step < 3; ++step) f.process();
    for (FlockMember* m : f.members) {
        EXPECT_TRUE(std::isfinite(m->position.x) && std::isfinite(m->position.y) && std::isfinite(m->position.z));
        EXPECT_TRUE(std::isfinite(m->velocity.x) && std::isfinite(m->velocity.y) && std::isfinite(m->velocity.z));
        EXPECT_EQ(m->speed, 0.0f);
    }
}

TEST_F(Steering, SpeedIsCappedOutsideATurn) {
    Flock& f = make("ONE", {});
    FlockMember& m = *f.members[0];
    place(m, {640, 640, 500}, {10, 0, 0});
    // A lone member is the head of its own group, so it is passed as the first to walk from.
    m.update(1, &m);
    EXPECT_EQ(m.turning, 0);
    EXPECT_FLOAT_EQ(m.speed, 2.0f);
    EXPECT_NEAR(len(m.velocity), 2.0f, 1e-5f);
}

TEST_F(Steering, LeavingOnTwoAxesWrapsTheFirstOnly) {
    Flock& f = make("ONE", {});
    FlockMember& m = *f.members[0];
    place(m, {f.max_x + 5, f.max_y + 5, 500}, {1, 1, 0});
    m.update(1, &m);
    EXPECT_EQ(m.position.x, f.min_x);
    // The step first adds the velocity, taking both axes 6 past the edge. Then x wraps to the
    // other side, while y is left outside for this step.
    EXPECT_FLOAT_EQ(m.position.y, f.max_y + 6);
}

TEST_F(Steering, ATurnBackFromTheBoxEdgeTakesTwentyOneSteps) {
    Flock& f = make("ONE", {});
    FlockMember& m = *f.members[0];
    // y and z are already at the middle of the box, so the way back runs along x alone.
    place(m, {f.max_x - 30, 640, 500}, {1, 0, 0});
    m.update(1, &m);
    ASSERT_EQ(m.turning, 1);
    // The update that started the turn counts as the first step.
    int steps = 1;
    // The limit of 100 ends the loop even if the turn never does.
    while (m.turning && steps < 100) {
        m.update(1, &m);
        ++steps;
    }
    EXPECT_EQ(steps, 21);
    // It heads for the middle of the box at unit speed.
    EXPECT_LT(m.velocity.x, 0.0f);
    EXPECT_NEAR(len(m.velocity), 1.0f, 1e-4f);
}

} // namespace
