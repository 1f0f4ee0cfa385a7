// What a unit holds of items: interaction points picked by name and reserved by group, props hung on the
// bones their slots name, and the particle effects it owns.
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/units/unit_fixtures.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

namespace {

using test::FixtureUnit;

// Tests the links a unit keeps to other objects: reserved interaction points, attached props and
// particle effects. The fixture fills a two-record catalogue and puts one bench in the park; the
// tests then act through a unit and check both ends of the link, the unit's own list and the item
// or effect it refers to. Groups and points are numbered from 1 in these calls, while the unit's
// lists are indexed from 0. The two constants are catalogue record numbers, not item types.
constexpr int16_t bench = 1, cup = 2;

InteractPoint point(const char* name, uint8_t size) {
    InteractPoint p{};
    // The struct starts zeroed and the last byte is never written, so even a name that is cut
    // short stays terminated.
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.size = size;
    return p;
}

class UnitLinks : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random draws of points the same on each run.
        misc.set_seed(9);
        // The builder is gone when SetUp returns, but the records stay in item_res until TearDown
        // releases them.
        const test::ItemCatalogueBuilder catalogue(320, 2, item_type_ground);
        ItemInfo& b = catalogue.item(bench, "BENCH", 15, 100, 2, 1);
        // Group 1: two seats of size 1 and one of size 2; group 2: one seat written in capitals.
        groups(b, {{point("use_seat", 1), point("USE_SEAT", 1), point("USE_SEAT", 2)}, {point("USE_SEAT", 1)}});
        catalogue.item(cup, "CUP", 15, 228, 1, 1);
        for (int16_t k : {bench, cup}) {
            item_res.get_item_info(k)->min_ground_height = -1000.0f;
            item_res.get_item_info(k)->max_ground_height = 1000.0f;
        }
        item = item_array.item(item_array.add(park.index, bench, 0, 10, 10));
    }
    void TearDown() override {
        // Items go before the catalogue records they were made from.
        item_array.clear();
        item_res.deinit();
    }
    // Fills the groups in list order, so the first inner list becomes group 1 for the unit's calls
    // although it is stored at index 0. The record must already have room for as many groups as
    // the list holds.
    static void groups(ItemInfo& info, std::initializer_list<std::initializer_list<InteractPoint>> list) {
        int g = 0;
        for (auto points : list) {
            InteractGroup& ig = info.groups[g++];
            ig.count = static_cast<int16_t>(points.size());
            ig.points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint) * points.size()));
            int k = 0;
            for (const InteractPoint& p : points) ig.points[k++] = p;
        }
        info.group_count = static_cast<int16_t>(list.size());
    }

    test::SmallZoo park{20, 20};
    Item* item = nullptr;
};

TEST_F(UnitLinks, APointIsDrawnAmongTheFreeOnesOfTheUnitsSizeByNameInAnyCase) {
    FixtureUnit& u = park.add_unit(UnitClass::visitor, 1, 1);
    std::set<std::pair<int, int>> drawn;
    // Sixty draws give each of the three fitting points ample chance to turn up, so the set can be
    // compared as a whole.
    for (int k = 0; k < 60; ++k) {
        int16_t g = 0, p = 0;
        ASSERT_TRUE(u.find_interact_point(*item, &g, &p, "Use_Seat"));
        drawn.insert({g, p});
    }
    // Never the seat of size 2.
    EXPECT_EQ(drawn, (std::set<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}}));
    EXPECT_FALSE(u.find_interact_point(*item, nullptr, nullptr, "USE_TABLE"));
    // A unit of size 2 fits only the third point of group 1, so a single draw is enough: the size
    // must match exactly, as the smaller unit never got this point either.
    FixtureUnit& big = park.add_unit(UnitClass::visitor, 4, 4, 2);
    int16_t g = 0, p = 0;
    ASSERT_TRUE(big.find_interact_point(*item, &g, &p, "USE_SEAT"));
    EXPECT_EQ(g, 1);
    EXPECT_EQ(p, 3);
}

TEST_F(UnitLinks, AReservedGroupIsNoLongerFoundByOthers) {
    FixtureUnit& first = park.add_unit(UnitClass::visitor, 1, 1);
    FixtureUnit& second = park.add_unit(UnitClass::visitor, 2, 2);
    // Point 2 is reserved, yet the occupant is recorded for the whole group, which also hides
    // points 1 and 3 from the second unit.
    ASSERT_TRUE(first.reserve_interact_point(*item, 1, 2));
    EXPECT_EQ(item->occupant(1), static_cast<uint16_t>(first.id));
    for (int k = 0; k < 20; ++k) {
        int16_t g = 0, p = 0;
        ASSERT_TRUE(second.find_interact_point(*item, &g, &p, "USE_SEAT"));
        EXPECT_EQ(g, 2);
    }
    ASSERT_TRUE(second.reserve_interact_point(*item, 2, 1));
    // The first unit still holds group 1 itself, but an occupied group is not offered to its
    // holder either.
    EXPECT_FALSE(first.find_interact_point(*item, nullptr, nullptr, "USE_SEAT"));
}

TEST_F(UnitLinks, AReleaseGivesBackTheLaterOfTwoReservationsOnTheItem) {
    FixtureUnit& u = park.add_unit(UnitClass::visitor, 1, 1);
    ASSERT_TRUE(u.reserve_interact_point(*item, 1, 1));
    ASSERT_TRUE(u.reserve_interact_point(*item, 2, 1));
    // The call names only the item, so the order of reserving decides: group 2 goes and group 1
    // stays.
    u.release_interact_point(*item);
    ASSERT_EQ(u.reservation_count, 1);
    EXPECT_EQ(u.reservations[0].group, 1);
    EXPECT_EQ(item->occupant(1), static_cast<uint16_t>(u.id));
    EXPECT_EQ(item->occupant(2), 0);
    // A fourth reservation is refused.
    ASSERT_TRUE(u.reserve_interact_point(*item, 2, 1));
    // The same unit may reserve a group it already holds, and each call takes one more entry: one
    // left after the release, then two, then three, which is the limit.
    ASSERT_TRUE(u.reserve_interact_point(*item, 2, 1));
    EXPECT_FALSE(u.reserve_interact_point(*item, 2, 1));
    // Releasing all drops the entries of an item that is gone as well.
    const uint32_t gone = item->id;
    // The unit's three entries now name an item that can no longer be looked up, and the count
    // must still reach 0.
    item_array.remove(gone);
    u.release_interact_points();
    EXPECT_EQ(u.reservation_count, 0);
}

// The bone a prop hangs on: named by a one-slot mask, else the third argument.
struct PropCase {
    const char* name;
    // A bit mask: 1, 2, 4 and 64 are single slots with a bone of their own, while 3 is two slots
    // together.
    uint8_t slots;
    // With a single slot this does not choose the bone: the left hand passes 1 and gets bone 2.
    // With mask 3 it is the bone itself, 7 in the last row.
    int bone_or_flag;
    uint32_t bone;
    bool carried;
};

class PropBones : public UnitLinks, public ::testing::WithParamInterface<PropCase> {};

TEST_P(PropBones, HangOnTheBoneOfTheirSlot) {
    const PropCase& c = GetParam();
    FixtureUnit& u = park.add_unit(UnitClass::visitor, 1, 1);
    u.attach_prop(cup, c.slots, c.bone_or_flag);
    ASSERT_EQ(u.prop_count, 1);
    const Item* prop = item_array.item(u.props[0].item);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->attach_owner(), &u);
    EXPECT_EQ(prop->attach_flags, c.bone);
    EXPECT_EQ((prop->item_flags & Item::flag_carried) != 0, c.carried);
    EXPECT_EQ(u.prop_type(0), 228);
    // The id is kept because detaching empties the list, and the prop must then be gone from the
    // item array as well.
    const uint32_t id = u.props[0].item;
    u.detach_props_by_slot(c.slots, false);
    EXPECT_EQ(u.prop_count, 0);
    EXPECT_EQ(item_array.item(id), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Slots, PropBones,
                         ::testing::Values(PropCase{"LeftHand", 1, 1, 2, false}, PropCase{"RightHand", 2, 0, 3, true},
                                           PropCase{"Mouth", 4, 1, 9, false}, PropCase{"Box", 64, 1, 10, false},
                                           PropCase{"TwoSlotsUseTheThirdArgument", 3, 7, 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitLinks, PropsDetachByTypeByRecordAndAll) {
    FixtureUnit& u = park.add_unit(UnitClass::visitor, 1, 1);
    u.attach_prop(cup, 1, 1);
    u.attach_prop(bench, 2, 1);
    u.attach_prop(cup, 4, 1);
    EXPECT_TRUE(u.carries_prop_of_type(228));
    // Type 228 belongs to the cup record, so both cups go at once and the bench, of type 100,
    // moves up to index 0.
    u.detach_props_of_type(228, true);
    ASSERT_EQ(u.prop_count, 1);
    EXPECT_EQ(u.prop_info(0), bench);
    EXPECT_FALSE(u.carries_prop_of_type(228));
    u.attach_prop(cup, 1, 1);
    // This selects by record number instead of type, and again the remaining prop closes the gap.
    u.detach_props_of_info(bench, false);
    ASSERT_EQ(u.prop_count, 1);
    EXPECT_EQ(u.prop_info(0), cup);
    u.detach_props(false);
    EXPECT_EQ(u.prop_count, 0);
}

TEST_F(UnitLinks, AUnitThatGoesTakesItsPropsAlongAndGivesBackItsPoints) {
    FixtureUnit& u = park.add_unit(UnitClass::visitor, 1, 1);
    u.attach_prop(cup, 2, 1);
    const uint32_t prop = u.props[0].item;
    ASSERT_TRUE(u.reserve_interact_point(*item, 1, 1));
    // deinit must undo both sides: the prop item is destroyed, and the bench's group becomes free
    // for others.
    u.deinit();
    EXPECT_EQ(item_array.item(prop), nullptr);
    EXPECT_EQ(u.prop_count, 0);
    EXPECT_EQ(item->occupant(1), 0);
    EXPECT_EQ(u.reservation_count, 0);
}

TEST_F(UnitLinks, EffectsOfSeaAnimalsRiseAtTheWaterAndAtMostEightAreKept) {
    park.water(0, 0, 19, 19, 40.0f);
    FixtureUnit& u = park.add_unit(UnitClass::animal, 5, 5, 2);
    u.height = -30;
    const float at[3] = {1, 2, 3};
    // This name makes a sea effect: although bone 4 is passed, it gets no owner and starts at the
    // water surface, 40, not at the unit's -30 or the given 2.
    ASSERT_TRUE(u.add_effect("cdolphins_splash", 1, 1, 4, at, nullptr));
    // Having "splash" in the name is not enough; this effect is hung on bone 4 like an ordinary
    // one.
    ASSERT_TRUE(u.add_effect("splash_orca", 1, 1, 4, at, nullptr));
    // With bone -1 nothing carries the effect, and the given position is used as it stands.
    ASSERT_TRUE(u.add_effect("free", 1, 1, -1, at, nullptr));
    const WorldObject* sea = u.effects[0].object;
    EXPECT_EQ(sea->attach_owner(), nullptr);
    EXPECT_FLOAT_EQ(sea->start_position[1], 40.0f);
    EXPECT_LE(std::abs(sea->start_position[0] - u.x), 32.0f);
    const WorldObject* boned = u.effects[1].object;
    EXPECT_EQ(boned->attach_owner(), &u);
    EXPECT_EQ(boned->attach_flags, 4u);
    const WorldObject* loose = u.effects[2].object;
    EXPECT_EQ(loose->attach_owner(), nullptr);
    EXPECT_FLOAT_EQ(loose->start_position[2], 3.0f);

    // Three effects exist already, so five more fill the list to eight and the ninth is refused.
    for (int k = 3; k < 8; ++k) ASSERT_TRUE(u.add_effect("more", 1, 1, 0, nullptr, nullptr));
    EXPECT_FALSE(u.add_effect("ninth", 1, 1, 0, nullptr, nullptr));
    u.remove_effect_named("splash_orca");
    EXPECT_EQ(u.effect_count, 7);
    // The later effects move down one place, so "free" goes from index 2 to 1.
    EXPECT_STREQ(u.effects[1].object->particle_script, "free");
    // Effects that never ran are done.
    u.remove_finished_effects();
    EXPECT_EQ(u.effect_count, 0);
}

} // namespace
