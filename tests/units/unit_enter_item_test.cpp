// A unit entering an item and leaving it onto a cell.
#include "engine/misc.h"
#include "tests/support/item_catalogue.h"
#include "tests/support/unit_fixtures.h"
#include "units/unit.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/thought_bubble.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A 16 x 16 park; record 1 is a 2 x 2 kiosk with two groups: group 1 a point of size 1 and one of size 2,
// group 2 a point of size 1 named in small letters; record 2 a cup, record 3 a hat (item types 7 and 8).
class UnitEnterItem : public testing::Test {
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
        thought_bubble_list.clear();
        item_array.clear();
        item_res.deinit();
    }

    test::SmallZoo park{16, 16};
    test::ItemCatalogueBuilder catalogue{100, 3, 1};
    Item* kiosk_item = nullptr;
};

TEST_F(UnitEnterItem, AUnitInsideIsOffTheMapUntilItLeavesOntoACellNearby) {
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
    u.show_thought_bubble(1, 1);
    EXPECT_TRUE(u.leave_item(12, 12));
    EXPECT_EQ(u.cell_x, 12);
    EXPECT_EQ(u.cell_z, 12);
    EXPECT_EQ(u.advice_entry, 0) << "its bubble cleared";
    EXPECT_EQ(thought_bubble_list.get(1), nullptr);
}

// The kiosk is picked up and set down elsewhere, turned: the unit inside goes with it and stands centred on
// its footprint at the new place, facing the new way, still inside.
TEST_F(UnitEnterItem, AUnitInsideAMovedItemGoesWithIt) {
    test::FixtureUnit& u = park.add_unit(UnitClass::none, 6, 8);
    u.enter_item(*kiosk_item);
    park.zoo.move_item(kiosk_item, 2, 10, 3, false);
    ASSERT_EQ(kiosk_item->x, 10);
    EXPECT_EQ(u.inside_item, kiosk_item->id);
    EXPECT_EQ(u.cell_x, 10);
    EXPECT_EQ(u.cell_z, 3);
    EXPECT_FLOAT_EQ(u.x, static_cast<float>(10 * zoo_cell_size + u.size * 16));
    EXPECT_FLOAT_EQ(u.z, static_cast<float>(3 * zoo_cell_size + u.size * 16));
    EXPECT_EQ(u.heading.get_octant(), 2);
}

} // namespace
