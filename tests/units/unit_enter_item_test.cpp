// A unit entering an item and leaving it onto a cell.
#include "data/park/item_codes.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/unit.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/thought_bubble.h"
#include "world/unit_panels_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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
        catalogue.item(4, "SEALSHOW", 5, item_type_seal_show, 4, 4).max_inside_count = Item::seat_count;
        catalogue.item(5, "WALRSHOW", 5, item_type_walrus_show, 4, 4).max_inside_count = Item::seat_count;
        catalogue.item(6, "THEATRE", 5, item_type_animal_theater, 2, 2);
        kiosk_item = park.zoo.add_item(1, 0, 6, 6, false, false);
        ASSERT_NE(kiosk_item, nullptr);
    }
    void TearDown() override {
        thought_bubble_list.clear();
        item_array.clear();
        item_res.deinit();
    }

    test::SmallZoo park{16, 16};
    test::ItemCatalogueBuilder catalogue{300, 6, 1};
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

namespace {

// A visitor of the fixture class: it keeps a visitor's state, seat fields among them.
test::FixtureUnit& seat_visitor(test::SmallZoo& park, int x, int z) {
    test::FixtureUnit& v = park.add_unit(UnitClass::visitor, x, z);
    v.visitor_state = VisitorStepState{};
    return v;
}

// Every seat taken but the ones given.
void only_free(Item& item, std::initializer_list<int> free) {
    std::fill(std::begin(item.seats), std::end(item.seats), uint8_t{1});
    for (int s : free) item.seats[s] = 0;
}

} // namespace

// The one free seat of a show's stands, for both show types and every orientation: the visitor keeps its
// number and place (rows of 12 rising 36 a row, the aisle after the sixth seat), and leaving frees it.
TEST_F(UnitEnterItem, AVisitorSitsOnTheFreeSeatAndLeavingFreesIt) {
    const struct {
        int16_t record;
        uint8_t orientation;
        int x, z;
        int seat;
        int16_t seat_x, seat_z, above;
    } rows[] = {{4, 0, 1, 1, 0, 208, 112, 242},
                {4, 2, 10, 1, 17, 320, 528, 206},
                {5, 4, 1, 10, 47, -16, 224, 134},
                {5, 6, 10, 10, 11, 400, 272, 242}};
    for (const auto& r : rows) {
        Item* show = park.zoo.add_item(r.record, r.orientation, r.x, r.z, false, false);
        ASSERT_NE(show, nullptr) << r.seat;
        only_free(*show, {r.seat});
        test::FixtureUnit& v = seat_visitor(park, 8, 14);
        ASSERT_TRUE(v.enter_item(*show)) << r.seat;
        EXPECT_EQ(show->seats[r.seat], 1) << r.seat;
        EXPECT_EQ(v.visitor_state->seat, r.seat);
        EXPECT_EQ(v.visitor_state->seat_x, r.seat_x) << r.seat;
        EXPECT_EQ(v.visitor_state->seat_z, r.seat_z) << r.seat;
        EXPECT_EQ(v.visitor_state->seat_height, static_cast<int16_t>(show->z + r.above)) << r.seat;
        ASSERT_TRUE(v.leave_item(-1, -1)) << r.seat;
        EXPECT_EQ(show->seats[r.seat], 0) << r.seat;
        EXPECT_EQ(v.visitor_state->seat_x, 0) << r.seat;
        EXPECT_EQ(v.visitor_state->seat_height, 0) << r.seat;
    }
}

// Two free seats: two visitors take both, a third is turned away (still outside, the stands unchanged)
// until one leaves or is removed, and then gets that seat; a unit that is no visitor takes no seat.
TEST_F(UnitEnterItem, AFullStandTurnsAVisitorAwayUntilASeatIsFreed) {
    Item* show = park.zoo.add_item(4, 0, 1, 1, false, false);
    ASSERT_NE(show, nullptr);
    only_free(*show, {5, 30});
    test::FixtureUnit& a = seat_visitor(park, 8, 14);
    test::FixtureUnit& b = seat_visitor(park, 9, 14);
    test::FixtureUnit& c = seat_visitor(park, 10, 14);
    ASSERT_TRUE(a.enter_item(*show));
    ASSERT_TRUE(b.enter_item(*show));
    EXPECT_NE(a.visitor_state->seat, b.visitor_state->seat);
    for (int s : {5, 30}) EXPECT_EQ(show->seats[s], 1) << s;
    EXPECT_FALSE(c.enter_item(*show));
    EXPECT_EQ(c.inside_item, 0u);
    EXPECT_EQ(show->inside_count, 2);
    EXPECT_TRUE(c.is_free()) << "still on the map";

    const int16_t a_seat = a.visitor_state->seat;
    ASSERT_TRUE(a.leave_item(-1, -1));
    ASSERT_TRUE(c.enter_item(*show));
    EXPECT_EQ(c.visitor_state->seat, a_seat);

    const int16_t b_seat = b.visitor_state->seat;
    b.deinit();
    EXPECT_EQ(show->seats[b_seat], 0) << "a removed visitor's seat is free";
    EXPECT_EQ(show->inside_count, 1);

    only_free(*show, {});
    test::FixtureUnit& keeper = park.add_unit(UnitClass::none, 11, 14);
    EXPECT_TRUE(keeper.enter_item(*show)) << "no seat asked of a unit that is no visitor";
}

namespace {

struct EnterFirm : ZooFirm {
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int, float) override {}
    ZooAccounts* group() override { return nullptr; }
};

struct EnterEconomy : EconomySide {
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &the_firm : nullptr; }
    EnterFirm the_firm;
};

struct EnterPanels : UnitPanelsSide {
    void animal_moved(uint16_t unit) override { moved.push_back(unit); }
    std::vector<uint16_t> moved;
};

} // namespace

// An animal going inside an item refreshes the animal panel; going into or out of the animal theatre makes
// the firm compute its happiness, reputation and animal-count ratings again (on entry for animals only).
TEST_F(UnitEnterItem, TheAnimalPanelAndTheTheatreRatingsFollowAnAnimalInside) {
    EnterEconomy economy;
    EnterPanels panels;
    install_economy_side(&economy);
    install_unit_panels_side(&panels);
    park.zoo.firm_id = 1;
    Item* theatre = park.zoo.add_item(6, 0, 1, 1, false, false);
    ASSERT_NE(theatre, nullptr);
    const struct {
        UnitClass cls;
        Item* item;
        bool panel;
        uint8_t on_entry, on_leaving;
    } rows[] = {{UnitClass::animal, theatre, true, 0x07, 0x07},
                {UnitClass::animal, kiosk_item, true, 0, 0},
                {UnitClass::none, theatre, false, 0, 0x07}};
    for (const auto& r : rows) {
        test::FixtureUnit& u = park.add_unit(r.cls, 8, 12);
        panels.moved.clear();
        economy.the_firm.state = 0x20;
        ASSERT_TRUE(u.enter_item(*r.item));
        EXPECT_EQ(panels.moved, r.panel ? std::vector<uint16_t>{static_cast<uint16_t>(u.id)} : std::vector<uint16_t>{});
        EXPECT_EQ(economy.the_firm.state, 0x20 | r.on_entry) << int{r.on_entry};
        economy.the_firm.state = 0;
        ASSERT_TRUE(u.leave_item(-1, -1));
        EXPECT_EQ(economy.the_firm.state, r.on_leaving) << int{r.on_leaving};
    }
    install_unit_panels_side(nullptr);
    install_economy_side(nullptr);
}
