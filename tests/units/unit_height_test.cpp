// A unit's height on its support: an item, a carrier, the ground, or kept where it is.
#include "data/living/animation_res.h"
#include "tests/support/units/unit_fixtures.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how update_height places a unit: the first support that applies sets the height, in the
// order item, carrier, ground, and otherwise the unit stays where it was. One suite runs that
// order over a table of rows, a single test covers supports that no longer exist, and a second
// suite checks when the tilt is reset. Each test builds its own park, sets the unit's fields by
// hand and calls update_height once.
const AnimationMapping some_mapping{};

struct HeightRow {
    const char* name;
    UnitClass cls;
    bool on_item;         // standing on an item at 12
    bool carried;         // carried by a unit at 7
    bool mapping;         // an animation mapping is current
    uint16_t species_row; // an animal's species row
    bool in_water;
    bool inside_item;
    float height; // expected; 99 is where the unit started
};

class UnitHeight : public ::testing::TestWithParam<HeightRow> {};

TEST_P(UnitHeight, FirstRuleThatAppliesSetsIt) {
    const HeightRow& r = GetParam();
    test::SmallZoo park(12, 12);
    park.heights(4, 4, 5, 5, 8.0f);
    park.zoo.corner(5, 5)->height = 40.0f; // the cell's diagonal runs up to it: 24 at the centre, not 16
    test::FixtureUnit& u = park.add_unit(r.cls, 4, 4);
    ASSERT_FLOAT_EQ(u.x, 144.0f);
    ASSERT_FLOAT_EQ(u.z, 144.0f);
    // 99 differs from each height the rules can give here (12, 7 and 24), so a row that expects 99
    // shows that no rule touched it.
    u.height = 99.0f;
    u.species_model_row = r.species_row;
    u.action_mapping = r.mapping ? &some_mapping : nullptr;
    u.in_water = r.in_water;
    if (r.on_item) {
        auto* item = new Item;
        item->z = 12.0f;
        u.floor_item = item_array.add(item);
    }
    // Not an else branch: the OnAnItem row sets both supports, and its expected 12 instead of 7
    // shows that the item comes first.
    if (r.carried) {
        test::FixtureUnit& carrier = park.add_unit(UnitClass::visitor, 8, 8);
        carrier.height = 7.0f;
        u.floor_unit = carrier.id;
    }
    // No item is added under this number; a non-zero id is enough to count as being inside.
    if (r.inside_item) u.inside_item = 77;

    u.update_height();
    EXPECT_FLOAT_EQ(u.height, r.height);
    // The old height is saved in every row, also where the height itself stays.
    EXPECT_FLOAT_EQ(u.previous_height, 99.0f);
    item_array.clear();
}

constexpr UnitClass animal = UnitClass::animal;

// For an animal on neither item nor carrier, a missing mapping or being inside an item leads to
// the ground even when in_water is set. Otherwise species row 0 or swimming keeps the height, and
// only a walker with a non-zero row takes the terrain.
INSTANTIATE_TEST_SUITE_P(
    Rules, UnitHeight,
    ::testing::Values(HeightRow{"OnAnItem", animal, true, true, true, 3, true, false, 12},
                      HeightRow{"Carried", animal, false, true, true, 3, true, false, 7},
                      HeightRow{"PersonOnTheGround", UnitClass::visitor, false, false, true, 0, false, false, 24},
                      HeightRow{"AnimalWithoutMapping", animal, false, false, false, 0, true, false, 24},
                      HeightRow{"AnimalInsideAnItem", animal, false, false, true, 0, true, true, 24},
                      HeightRow{"SpeciesRowZeroStays", animal, false, false, true, 0, false, false, 99},
                      HeightRow{"SwimmingWithMappingStays", animal, false, false, true, 3, true, false, 99},
                      HeightRow{"WalkingOnTheTerrain", animal, false, false, true, 3, false, false, 24}),
    [](const ::testing::TestParamInfo<HeightRow>& info) { return std::string(info.param.name); });

TEST(UnitHeightSupport, AnItemOrCarrierThatIsGoneFallsToTheGround) {
    test::SmallZoo park(12, 12);
    park.heights(0, 0, 11, 11, 5.0f);
    test::FixtureUnit& u = park.add_unit(UnitClass::visitor, 2, 2);
    // Neither id belongs to anything in this park, so both lookups fail and the unit drops from 50
    // to the flat ground at 5.
    u.floor_item = 4321;
    u.floor_unit = 300;
    u.height = 50.0f;
    u.update_height();
    EXPECT_FLOAT_EQ(u.height, 5.0f);
}

} // namespace

namespace {

struct LevelRow {
    const char* name;
    UnitClass cls;
    bool in_water;
    bool levelled; // pitch and second angle back to 0
};

class UnitHeightLevel : public ::testing::TestWithParam<LevelRow> {};

// An animal that walked onto the ground stands level; a swimmer and a person keep their tilt.
TEST_P(UnitHeightLevel, AnAnimalWalkingOnTheGroundStandsLevel) {
    const LevelRow& r = GetParam();
    test::SmallZoo park(12, 12);
    test::FixtureUnit& u = park.add_unit(r.cls, 4, 4);
    u.species_model_row = 3;
    u.action_mapping = &some_mapping;
    u.in_water = r.in_water;
    u.heading.pitch = 0.4f;
    u.heading.second_angle = -0.2f;
    u.update_height();
    // Both angles start non-zero and both must be 0 to count as level.
    EXPECT_EQ(u.heading.pitch == 0.0f && u.heading.second_angle == 0.0f, r.levelled);
}

// The person also lands on the ground, so levelling belongs to the walking animal and not to the
// ground rule itself.
INSTANTIATE_TEST_SUITE_P(Rules, UnitHeightLevel,
                         ::testing::Values(LevelRow{"WalkingAnimal", UnitClass::animal, false, true},
                                           LevelRow{"SwimmingAnimal", UnitClass::animal, true, false},
                                           LevelRow{"Person", UnitClass::visitor, false, false}),
                         [](const ::testing::TestParamInfo<LevelRow>& info) { return std::string(info.param.name); });

} // namespace
