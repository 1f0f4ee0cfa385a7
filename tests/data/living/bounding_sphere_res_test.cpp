// Bounding-sphere corrections: rows by group, action and condition, the panther's shared with the jaguar.
#include "data/living/animation_res.h"
#include "data/living/bounding_sphere_res.h"

#include "tests/data/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Builds a small BSPHERE table and checks how its rows become sorted records, how they are found
// and how they correct a sphere. SetUp reads the group names first, so that the rows' ANIMGROUP
// words can become group numbers, then writes the table and runs init. find wants an exact group,
// action and condition; find_with_default tries condition 0 after a miss, and adjust applies a row
// found with the same retry.
constexpr int idle = 0, walk = 1, cond_sick = 7;

class BoundingSpheres : public ::testing::Test {
protected:
    void SetUp() override {
        // The order sets the numbers: AGZebra 1, AGPanth 2, AGJagua 3, AGPanthS 4, AGJaguaS 5. The
        // tests use them directly, so a new group belongs at the end.
        animation_res.read_groups(
            {{"AGZebra", ""}, {"AGPanth", ""}, {"AGJagua", ""}, {"AGPanthS", ""}, {"AGJaguaS", ""}});
        test::write_std_set(
            dir,
            {{"BSPHERE",
              test::table_image(
                  bounding_sphere_columns,
                  {
                      {{"KIND", "UNIT"},
                       {"ANIMGROUP", "AGZebra"},
                       {"ACTION", "WALK"},
                       {"CONDITION", "COND_DEFAULT"},
                       {"X", "1.5"},
                       {"Y", "-2"},
                       {"Z", "3"},
                       {"RADIUS", "1.25"}},                                                                // 1
                      {{"KIND", "ITEM"}, {"ANIMGROUP", "AGZebra"}, {"ACTION", "IDLE"}, {"RADIUS", "0.5"}}, // 2
                      {{"KIND", "UNIT"},
                       {"ANIMGROUP", "AGPanth"},
                       {"ACTION", "walk"},
                       {"CONDITION", "COND_SICK"},
                       {"RADIUS", "2"}},                                                                           // 3
                      {{"KIND", "UNIT"}, {"ANIMGROUP", "AGPanthS"}, {"ACTION", "IDLE"}, {"RADIUS", "3"}},          // 4
                      {{"KIND", "UNIT"}, {"ANIMGROUP", "AGNoSuch"}, {"ACTION", "NOT_AN_ACTION"}, {"RADIUS", "4"}}, // 5
                  })}});
        test::with_std_set([] { bounding_sphere_res.init(); });
    }
    void TearDown() override {
        bounding_sphere_res.deinit();
        animation_res.deinit();
    }
    test::TempGameDir dir;
};

TEST_F(BoundingSpheres, RowsReadSharedAndSorted) {
    ASSERT_EQ(bounding_sphere_res.count(), 7); // the two panther rows again for the jaguar
    const BoundingSphereInfo* r = bounding_sphere_res.find(1, walk, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->index, 1);
    EXPECT_EQ(r->unit, 1u);
    EXPECT_FLOAT_EQ(r->x, 1.5f);
    EXPECT_FLOAT_EQ(r->y, -2.0f);
    EXPECT_FLOAT_EQ(r->z, 3.0f);
    EXPECT_FLOAT_EQ(r->radius_factor, 1.25f);
    // The ITEM row gives unit 0, and its missing CONDITION reads as 0, which is why this look-up
    // meets it.
    EXPECT_EQ(bounding_sphere_res.find(1, idle, 0)->unit, 0u);

    const BoundingSphereInfo* panther = bounding_sphere_res.find(2, walk, cond_sick);
    const BoundingSphereInfo* jaguar = bounding_sphere_res.find(3, walk, cond_sick);
    ASSERT_TRUE(panther && jaguar);
    EXPECT_NE(panther, jaguar);
    // The jaguar's copy keeps the row number of its source, so index is neither unique nor the
    // place in the sorted records.
    EXPECT_EQ(jaguar->index, 3);
    EXPECT_FLOAT_EQ(jaguar->radius_factor, 2.0f);
    ASSERT_NE(bounding_sphere_res.find(5, idle, 0), nullptr);
    EXPECT_EQ(bounding_sphere_res.find(5, idle, 0)->index, 4);

    // An unknown group is 0 and an unknown action -1: never matched by a unit.
    EXPECT_EQ(bounding_sphere_res.record(1)->group, 0);
    EXPECT_EQ(bounding_sphere_res.record(1)->action, -1);
    for (int i = 2; i <= bounding_sphere_res.count(); ++i) {
        const BoundingSphereInfo* a = bounding_sphere_res.record(i - 1);
        const BoundingSphereInfo* b = bounding_sphere_res.record(i);
        EXPECT_LE(std::make_tuple(a->group, a->action, a->condition),
                  std::make_tuple(b->group, b->action, b->condition));
    }
    // Records count from 1, so 7 is the last.
    EXPECT_EQ(bounding_sphere_res.record(8), nullptr);
}

TEST_F(BoundingSpheres, RetryWithConditionZero) {
    EXPECT_EQ(bounding_sphere_res.find(1, walk, cond_sick), nullptr);
    EXPECT_EQ(bounding_sphere_res.find_with_default(1, walk, cond_sick), bounding_sphere_res.find(1, walk, 0));
    // Group 2 has walk only with cond_sick. The retry goes to condition 0 and to no other, so
    // asking with 0 finds nothing.
    EXPECT_EQ(bounding_sphere_res.find_with_default(2, walk, 0), nullptr);

    float centre[3] = {10.0f, 20.0f, 30.0f};
    float radius = 8.0f;
    // The offsets are added, 10 + 1.5, 20 - 2 and 30 + 3, while the radius is multiplied, 8 * 1.25
    // = 10.
    EXPECT_TRUE(bounding_sphere_res.adjust(1, walk, cond_sick, centre, radius));
    EXPECT_FLOAT_EQ(centre[0], 11.5f);
    EXPECT_FLOAT_EQ(centre[1], 18.0f);
    EXPECT_FLOAT_EQ(centre[2], 33.0f);
    EXPECT_FLOAT_EQ(radius, 10.0f);
    // Group 4 has only an idle row, so adjust answers false and the radius keeps the 10 from the
    // call before.
    EXPECT_FALSE(bounding_sphere_res.adjust(4, walk, 0, centre, radius));
    EXPECT_FLOAT_EQ(radius, 10.0f);
}

} // namespace
