// Interaction points, entering and leaving items, and props taken off by type.
#include "engine/misc.h"
#include "tests/support/item_catalogue.h"
#include "tests/support/unit_fixtures.h"
#include "units/unit.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A 16 x 16 park; record 1 is a 2 x 2 kiosk with two groups: group 1 a point of size 1 and one of size 2,
// group 2 a point of size 1 named in small letters; record 2 a cup, record 3 a hat (item types 7 and 8).
class UnitInteract : public testing::Test {
protected:
    void SetUp() override {
        misc.set_seed(5);
        ItemInfo& kiosk = catalogue.item(1, "KIOSK", 5, 20, 2, 2);
        kiosk.max_inside_count = 1;
        test::set_interact_groups(
            kiosk, {{{"USE_KIOSK", 0, 2, 1, 6}, {"USE_KIOSK", 1, 2, 2, 6}}, {{"use_kiosk", 1, 2, 1, 6}}});
        catalogue.item(2, "CUP", 5, 7, 1, 1);
        catalogue.item(3, "HAT", 5, 8, 1, 1);
        kiosk_item = park.zoo.add_item(1, 0, 6, 6, false, false);
        ASSERT_NE(kiosk_item, nullptr);
    }
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
    }

    test::SmallZoo park{16, 16};
    test::ItemCatalogueBuilder catalogue{100, 3, 1};
    Item* kiosk_item = nullptr;
};

TEST_F(UnitInteract, PointsOfTheUnitsSizeInFreeGroupsAreFoundWhateverTheCase) {
    test::FixtureUnit& u = park.add_unit(UnitClass::none, 2, 2);
    std::set<std::pair<int, int>> found;
    for (int k = 0; k < 40; ++k) {
        int16_t g = 0, p = 0;
        ASSERT_TRUE(u.find_interact_point(*kiosk_item, &g, &p, "USE_KIOSK"));
        found.insert({g, p});
    }
    EXPECT_EQ(found, (std::set<std::pair<int, int>>{{1, 1}, {2, 1}})) << "never the point of size 2";
    EXPECT_FALSE(u.find_interact_point(*kiosk_item, nullptr, nullptr, "USE_OTHER"));

    test::FixtureUnit& other = park.add_unit(UnitClass::none, 3, 2);
    ASSERT_TRUE(other.reserve_interact_point(*kiosk_item, 2, 1));
    for (int k = 0; k < 10; ++k) {
        int16_t g = 0, p = 0;
        ASSERT_TRUE(u.find_interact_point(*kiosk_item, &g, &p, "use_kiosk"));
        EXPECT_EQ(g, 1) << "a reserved group is taken as a whole";
    }
    other.release_interact_points();
    EXPECT_EQ(other.reservation_count, 0);
    EXPECT_EQ(kiosk_item->occupant(2), 0);
}

TEST_F(UnitInteract, ReleasingAnItemFreesOnlyTheLaterReservationOnIt) {
    test::FixtureUnit& u = park.add_unit(UnitClass::none, 2, 2);
    ASSERT_TRUE(u.reserve_interact_point(*kiosk_item, 1, 1));
    ASSERT_TRUE(u.reserve_interact_point(*kiosk_item, 2, 1));
    u.release_interact_point(*kiosk_item);
    ASSERT_EQ(u.reservation_count, 1);
    EXPECT_EQ(u.reservations[0].group, 1);
    EXPECT_EQ(kiosk_item->occupant(1), u.id);
    EXPECT_EQ(kiosk_item->occupant(2), 0);
}

TEST_F(UnitInteract, AReservationOnAnItemThatIsGoneIsDroppedOnRelease) {
    test::FixtureUnit& u = park.add_unit(UnitClass::none, 2, 2);
    Item* bench = park.zoo.add_item(1, 0, 10, 10, false, false);
    ASSERT_NE(bench, nullptr);
    ASSERT_TRUE(u.reserve_interact_point(*kiosk_item, 1, 1));
    ASSERT_TRUE(u.reserve_interact_point(*bench, 2, 1));
    const uint32_t bench_id = bench->id;
    park.zoo.remove_item(bench, false, false, false);
    ASSERT_EQ(item_array.item(bench_id), nullptr);
    u.release_interact_points();
    EXPECT_EQ(u.reservation_count, 0);
    EXPECT_EQ(kiosk_item->occupant(1), 0);
}

TEST_F(UnitInteract, AUnitInsideIsOffTheMapUntilItLeavesOntoACellNearby) {
    test::FixtureUnit& u = park.add_unit(UnitClass::none, 6, 8);
    EXPECT_FALSE(u.leave_item(-1, -1)) << "not inside anything";
    u.heading.set_octant(6);
    u.enter_item(*kiosk_item);
    EXPECT_EQ(u.inside_item, kiosk_item->id);
    EXPECT_EQ(kiosk_item->inside_count, 1);
    EXPECT_FALSE(u.is_free());
    ASSERT_TRUE(u.leave_item(-1, -1));
    EXPECT_EQ(u.inside_item, 0u);
    EXPECT_EQ(kiosk_item->inside_count, 0);
    EXPECT_LE(std::abs(u.cell_x - 6), 5);
    EXPECT_LE(std::abs(u.cell_z - 8), 5);
    EXPECT_EQ(u.heading.get_octant(), 2) << "turned about";
    u.enter_item(*kiosk_item);
    EXPECT_TRUE(u.leave_item(12, 12));
    EXPECT_EQ(u.cell_x, 12);
    EXPECT_EQ(u.cell_z, 12);
}

TEST_F(UnitInteract, PropsOfOneTypeGoAndTheRestStay) {
    test::FixtureUnit& u = park.add_unit(UnitClass::none, 2, 2);
    for (int16_t info : {2, 3, 2}) u.props[u.prop_count++] = {1, item_array.add(park.index, info, 0, 2, 2)};
    const uint32_t cup = u.props[0].item, hat = u.props[1].item;
    u.detach_props_of_type(7);
    ASSERT_EQ(u.prop_count, 1);
    EXPECT_EQ(u.props[0].item, hat);
    EXPECT_EQ(item_array.item(cup), nullptr) << "the prop's item is deleted";
}

} // namespace
