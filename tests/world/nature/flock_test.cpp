// Flocks: constants, groups under MAXFLOCK, stable ids, showing and hiding, ground changes and the
// zoo's step.
#include "data/game_play_res.h"
#include "render3d/scene/scene.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/flock_fixtures.h"
#include "world/nature/flock_list.h"
#include "world/nature/flock_member.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

namespace {

// Grows real flocks from three small scripts written to a temporary game directory, on a 16 by 16
// zoo made anew for each test. A test adds flocks by script name, through flock_list or through
// the zoo, and gets back an id that flock_list.flock turns into the flock. From there it reads the
// groups, the linked members, the height band and the sector directly. The scripts and steering
// constants must be loaded before a flock is added, which is why SetUp does both first.
class FlockGroups : public ::testing::Test {
protected:
    void SetUp() override {
        test::write_flock_scripts(
            dir, {{"DEFAULT", "TYPE BUTTERFLY\r\nWIDTH 4\r\nHEIGHT 4\r\nNUMFLOCK 3\r\nNUMENTITY 2\r\n"},
                  {"BIG", "TYPE BUTTERFLY\r\nWIDTH 4\r\nHEIGHT 4\r\nNUMFLOCK 5\r\nNUMENTITY 10\r\n"},
                  {"BIRDS", "TYPE BIRD\r\nNUMFLOCK 1\r\nNUMENTITY 4\r\n"}});
        test::SteeringKeys butterflies, birds;
        butterflies.max_speed = 1.5f;
        birds.max_speed = 4.0f;
        birds.use_truth = "Yes";
        birds.react = "N";
        // The 2 caps how many groups a flock really makes, below the NUMFLOCK 3 of DEFAULT. The
        // last test loads again with 10 to lift the cap.
        test::load_flock_gameplay(dir, 2, butterflies, birds);
        zoo = zoo_list.add(nullptr, 1, 16, 16);
        ASSERT_NE(zoo, nullptr);
    }
    // The flock list, zoo list and gameplay resource are globals, so whatever a test leaves in
    // them would reach the next one.
    void TearDown() override {
        flock_list.clear();
        zoo_list.clear();
        game_play_res.release();
    }
    test::TempGameDir dir;
    Zoo* zoo = nullptr;
};

TEST_F(FlockGroups, TheKindsSectionGivesTheSteeringConstants) {
    const Flock& b = *flock_list.flock(flock_list.add(1, 2, 2, 2, 2, 10.0f, "DEFAULT"));
    EXPECT_EQ(b.max_speed, 1.5f); // "BUTTERFLY" cut to "BUTTERFL"
    EXPECT_EQ(b.urgency_low, 0.25f);
    EXPECT_EQ(b.urgency_high, 0.25f);
    // With these keys the acceleration is a quarter of the top speed, 1.5 * 0.25 = 0.375, and the
    // cruise speed is half of it, 0.75.
    EXPECT_FLOAT_EQ(b.max_acceleration, 0.375f);
    EXPECT_FLOAT_EQ(b.cruise_speed, 0.75f);
    EXPECT_EQ(b.use_truth, 0);
    EXPECT_EQ(b.react_enemy, 1);
    const Flock& s = *flock_list.flock(flock_list.add(1, 2, 2, 2, 2, 10.0f, "BIRDS"));
    EXPECT_EQ(s.max_speed, 4.0f);
    // SetUp gave the birds "Yes" and "N", which are read as 1 and 0, the reverse of what the
    // butterflies have.
    EXPECT_EQ(s.use_truth, 1);
    EXPECT_EQ(s.react_enemy, 0);
}

TEST_F(FlockGroups, GroupsBeyondMaxflockAreCountedButNotMade) {
    Flock& f = *flock_list.flock(flock_list.add(1, 2, 2, 2, 2, 10.0f, "DEFAULT"));
    // The script asks for 3 groups of 2 and the cap is 2: the count says 3, two groups exist, and
    // they hold 2 * 2 = 4 members.
    EXPECT_EQ(f.group_count, 3);
    ASSERT_EQ(f.groups.size(), 2u);
    EXPECT_EQ(f.member_count, 4);
    EXPECT_EQ(f.groups[1]->group_id, 2u);
    EXPECT_EQ(f.groups[1]->member_count, 2u);
    // Linked in order, indexed by place.
    FlockMember* first = f.groups[1]->first;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->next, f.members[3]);
    EXPECT_EQ(f.members[3]->previous, first);
    // Member indices and group ids count from 1 while the vectors count from 0, so members[3] is
    // member 4, the second of group 2.
    EXPECT_EQ(f.members[3]->member_index, 4);
    EXPECT_EQ(f.members[3]->group_id, 2);
    EXPECT_TRUE(f.members[3]->state & WorldObject::state_active);

    // The group never made goes first: only the count drops.
    f.remove_group(3);
    EXPECT_EQ(f.group_count, 2);
    EXPECT_EQ(f.groups.size(), 2u);
    f.remove_group(2);
    // This group does exist, so its two members leave with it and the flock drops from 4 members
    // to 2.
    EXPECT_EQ(f.group_count, 1);
    ASSERT_EQ(f.groups.size(), 1u);
    EXPECT_EQ(f.member_count, 2);
    for (FlockMember* m : f.members) EXPECT_EQ(m->group_id, 1);
}

TEST_F(FlockGroups, RemovingAFlockKeepsTheOtherIds) {
    int16_t a = flock_list.add(1, 2, 2, 2, 2, 10.0f, "DEFAULT");
    int16_t b = flock_list.add(1, 8, 8, 8, 8, 10.0f, "DEFAULT");
    int16_t c = flock_list.add(1, 12, 12, 12, 12, 10.0f, "BIRDS");
    flock_list.remove(b);
    EXPECT_EQ(flock_list.flock(b), nullptr);
    ASSERT_NE(flock_list.flock(c), nullptr);
    EXPECT_EQ(flock_list.flock(c)->id, c);
    // Members carry the flock's id too, so moving c into the freed place would leave them naming
    // the wrong flock.
    EXPECT_EQ(flock_list.flock(c)->members[0]->flock_id, c);
    EXPECT_EQ(flock_list.flock(a)->id, a);
    EXPECT_EQ(flock_list.count(), 2);
    // The freed id is handed out again by the next add.
    EXPECT_EQ(flock_list.add(1, 8, 8, 8, 8, 10.0f, "DEFAULT"), b);
}

TEST_F(FlockGroups, HidingABirdFlockLowersItsBandOnce) {
    Scene scene;
    Flock& f = *flock_list.flock(flock_list.add(1, 2, 2, 2, 2, 100.0f, "BIRDS", &scene));
    ASSERT_EQ(f.shown, 1);
    f.sector = scene.add_sector();
    // The band is set by hand to known heights, so the zeros below can only come from hiding.
    f.min_z = 320.0f;
    f.max_z = 480.0f;
    f.set_shown(false);
    EXPECT_EQ(f.sector, nullptr);
    EXPECT_EQ(scene.sector_count(), 0);
    EXPECT_EQ(f.min_z, 0.0f);
    EXPECT_EQ(f.max_z, 0.0f);
    // Hiding a flock that is already hidden must leave the band alone and cope with the sector
    // being gone.
    f.set_shown(false);
    EXPECT_EQ(f.min_z, 0.0f);
    EXPECT_EQ(f.max_z, 0.0f);
    // The flock was made with the address of a local scene, which dies before TearDown runs, so
    // the flocks have to go here.
    flock_list.clear();
}

TEST_F(FlockGroups, BirdsFollowTheHighestGroundUnderTheirBox) {
    Scene scene;
    Flock& f = *flock_list.flock(flock_list.add(1, 2, 2, 2, 2, 100.0f, "BIRDS", &scene));
    f.sector = scene.add_sector();
    zoo->corner(9, 9)->height = 60.0f;
    f.terrain_changed(9, 9, 9, 9);
    // The band rides on the raised corner: 60 + 320 = 380 and 60 + 480 = 540. The corner is far
    // from the flock's cell 2, but the box reaches 15 cells along x.
    EXPECT_EQ(f.min_z, 380.0f);
    EXPECT_EQ(f.max_z, 540.0f);
    EXPECT_EQ(f.sector->bounds.min.z, 380.0f);
    EXPECT_EQ(f.sector->bounds.max.x, 15 * 32.0f);
    flock_list.clear();
}

TEST_F(FlockGroups, ButterfliesKeepTheirSpanOverNewGround) {
    Flock& f = *flock_list.flock(flock_list.add(1, 4, 4, 4, 4, 20.0f, "DEFAULT"));
    ASSERT_EQ(f.max_z - f.min_z, 10.0f);
    f.terrain_changed(14, 14, 15, 15); // elsewhere
    EXPECT_EQ(f.min_z, 0.0f);
    // Runs to 16 inclusive because 16 cells have 17 corners along a side.
    for (int x = 0; x <= 16; ++x)
        for (int y = 0; y <= 16; ++y) zoo->corner(x, y)->height = 24.0f;
    f.terrain_changed(4, 4, 4, 4);
    EXPECT_EQ(f.min_z, 24.0f);
    EXPECT_EQ(f.max_z, 34.0f);
}

TEST_F(FlockGroups, TheZooStepsOnlyFlocksUnderFiftyMembers) {
    // Lifting the cap to 10 lets BIG make all 5 groups of 10, exactly 50 members, the first size
    // that is no longer stepped.
    test::load_flock_gameplay(dir, 10, {});
    int16_t small = zoo->add_flock({2, 2, 2, 2}, 10.0f, "DEFAULT", nullptr);
    int16_t big = zoo->add_flock({8, 8, 8, 8}, 10.0f, "BIG", nullptr);
    ASSERT_EQ(flock_list.flock(big)->member_count, 50);
    Vec3 before_small = flock_list.flock(small)->members[0]->position;
    Vec3 before_big = flock_list.flock(big)->members[0]->position;
    zoo->process_flocks();
    EXPECT_NE(flock_list.flock(small)->members[0]->position.x, before_small.x);
    EXPECT_EQ(flock_list.flock(big)->members[0]->position.x, before_big.x);
    EXPECT_EQ(flock_list.flock(big)->members[0]->actor, nullptr);

    // Zoo places count from 1, with 0 for not found, and are not flock ids: big was added second.
    // Once place 1 is removed it moves down to place 1, while its flock_list id still finds it.
    EXPECT_EQ(zoo->find_flock({8, 8, 8, 8}, Flock::butterfly), 2);
    EXPECT_EQ(zoo->find_flock({8, 8, 8, 8}, Flock::bird), 0);
    zoo->remove_flock(1);
    EXPECT_EQ(flock_list.flock(small), nullptr);
    EXPECT_EQ(zoo->flock(1), flock_list.flock(big));
}

TEST_F(FlockGroups, AMissingScriptIsFatal) {
    // The add ends the process, so it runs in a child process whose exit code and error text are
    // checked.
    EXPECT_EXIT(flock_list.add(1, 2, 2, 2, 2, 10.0f, "NOWHERE"), ::testing::ExitedWithCode(254),
                "Missing flock system script:\n\nNOWHERE");
}

} // namespace
