// Where items stand: seating on the terrain and water of a small zoo, re-seating on a terrain change, and
// the service figure a stand gets from the demo catalogue.
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "tests/data/park/item_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

// Builds a tiny catalogue and zoo for each case, seats an item and checks its height and whether
// it ends up condemned. The cases call reseat() directly, or reach it through a terrain event or a
// change of elevation; the figure tests add a stand to the list and look at the server it got.
// Catalogue, zoo list and item list are global, so each test must empty what it filled, items
// before the rest. Type 1 is singled out here because its items escape the height check that
// condemns others.
constexpr uint16_t ground_type = 1; // its items go to the ground list: no height range check

// Item types 1..310 (type 1 a ground type); one item per test, set by the case.
ItemInfo& one_item(uint16_t item_class, uint16_t item_type, const char* name) {
    // The builder ends with this function, but the record returned lives in item_res and stays
    // valid until deinit().
    const test::ItemCatalogueBuilder catalogue(310, 1);
    catalogue.type(ground_type).flags = item_type_ground;
    ItemInfo& it = catalogue.item(1, name, item_class, item_type, 1, 1);
    // The range is wide enough for every height in the tables, so an item is condemned for its
    // height only where a case narrows it.
    it.min_ground_height = -1000.0f;
    it.max_ground_height = 1000.0f;
    return it;
}

// Corners enclose the cells, so there is one more each way, hence the <=: an 8 by 8 zoo has 9 by 9
// of them.
void corners(Zoo& z, float h) {
    for (int cz = 0; cz <= z.depth; ++cz)
        for (int cx = 0; cx <= z.width; ++cx) z.corner(cx, cz)->height = h;
}

// Wets a single cell and leaves its neighbours as they were. A cell stores a level instead of a
// height, so the height is converted first.
void water(Zoo& z, int x, int y, float h, uint8_t kind) {
    z.cell(x, y)->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(h)));
    z.cell(x, y)->set_water_kind(kind);
}

// One row of the seating table: the kind of item, the terrain under it and the expected outcome.
// Ground is the height of all corners before shape changes any.
struct SeatCase {
    const char* label;
    uint16_t item_class;
    uint16_t item_type;
    const char* name;
    float ground;
    float water; // NaN: a dry cell
    uint8_t water_kind;
    void (*shape)(Zoo& z, ItemInfo& info); // more terrain or record settings, or null
    float z;                               // NaN: unchanged
    bool condemned;
};

class ItemSeat : public ::testing::TestWithParam<SeatCase> {
protected:
    void TearDown() override {
        // Items go first, while the zoo and the record they refer to still exist.
        item_array.clear();
        zoo_list.clear();
        item_res.deinit();
    }
};

// The item stands on cell (3, 3) of an 8 × 8 zoo, starting at height 77 with elevation 5.
TEST_P(ItemSeat, FollowsTheRuleOfItsKind) {
    const SeatCase& c = GetParam();
    ItemInfo& info = one_item(c.item_class, c.item_type, c.name);
    Zoo* zoo = zoo_list.add(nullptr, 1, 8, 8);
    ASSERT_NE(zoo, nullptr);
    corners(*zoo, c.ground);
    if (!std::isnan(c.water)) water(*zoo, 3, 3, c.water, c.water_kind);
    // Runs after the ground and water are laid, so a case can override both, and before the item
    // is seated.
    if (c.shape) c.shape(*zoo, info);
    Item it;
    it.zoo_id = 1;
    it.info_index = 1;
    it.x = it.x2 = 3;
    it.y = it.y2 = 3;
    // None of the expected heights is 77, so finding it afterwards means that reseat() left the
    // height alone.
    it.z = 77.0f;
    // Shows which rules add the elevation: ground at 10 gives 15, while the buoy on water at -10
    // stays at -10.
    it.elevation = 5.0f;
    it.reseat();
    // NaN equals nothing, itself included, so it is swapped for the starting height before
    // comparing.
    EXPECT_FLOAT_EQ(it.z, std::isnan(c.z) ? 77.0f : c.z);
    EXPECT_EQ(it.condemned(), c.condemned);
}

// Both are NaN but belong to different columns: dry stands for no water in the cell, same for a
// height that does not change.
constexpr float dry = NAN, same = NAN;

// Being condemned does not stop an item from being seated: with a maximum of 14 the hut still goes
// to 15. That row also shows that the elevation counts in the range check, since the ground
// itself, at 10, would pass. The ground type has the same maximum and is spared.
INSTANTIATE_TEST_SUITE_P(
    Rules, ItemSeat,
    ::testing::Values(
        SeatCase{"Type31Dry", 2, 31, "BUOY", 10, dry, 0, nullptr, 15, false},
        SeatCase{"Type31FloatsIgnoringElevation", 2, 31, "BUOY", -50, -10, 1, nullptr, -10, false},
        SeatCase{"Type207Over600Deep", 2, 207, "REEF", -700, -100, 2, nullptr, -695, false},
        SeatCase{"Type207Over100Deep", 2, 207, "REEF", -200, -100, 2, nullptr, -612, false},
        SeatCase{"Type207Dry", 2, 207, "REEF", 10, dry, 0, nullptr, same, false},
        SeatCase{"Class43InKind2", 43, 12, "KELP", -200, -40, 2, nullptr, -104, false},
        SeatCase{"Class43InKind1", 43, 12, "KELP", -200, -40, 1, nullptr, same, true},
        SeatCase{"Class43Dry", 43, 12, "KELP", 10, dry, 0, nullptr, same, true},
        SeatCase{"Type53", 2, 53, "LILY", -60, -30, 1, nullptr, -55, false},
        SeatCase{"Type53NeedsKind1", 2, 53, "LILY", -60, -30, 2, nullptr, -55, true},
        SeatCase{"Type53NeedsLowGround", 2, 53, "LILY", -10, -5, 1, nullptr, -30, true},
        SeatCase{"Type293NamedSitsOnTheBottom", 2, 293, "crabs", -100, -20, 2, nullptr, -95, false},
        SeatCase{"Type293FlatwormAnyCase", 2, 293, "FLATWORM", -100, -20, 2, nullptr, -95, false},
        SeatCase{"Type293Shallow", 2, 293, "SEASTAR", -40, -20, 2, nullptr, -36, false},
        SeatCase{"Type293DeepClamps", 2, 293, "SEASTAR", -100, -20, 2, nullptr, -20, false},
        SeatCase{"Type293Dry", 2, 293, "SEASTAR", 10, dry, 0, nullptr, same, true},
        SeatCase{"Type293NeedsKind2", 2, 293, "SEASTAR", -100, -20, 1, nullptr, -20, true},
        SeatCase{"Type302", 2, 302, "CORAL", -100, -20, 2, nullptr, -95, false},
        SeatCase{"ShowPerformerStays", 2, 298, "SEAL", 10, dry, 0, nullptr, same, false},
        SeatCase{"DigListTakesTheHighestCorner", 2, 12, "HUT",
                 10, dry, 0, [](Zoo& z, ItemInfo& i) {
                     // Corner (4, 4) belongs to cell (3, 3), with (3, 3), (4, 3) and (3, 4). With
                     // a dig list the highest counts, 30 + 5 = 35; the next case has the same
                     // terrain without one and gets the average, (10 + 10 + 10 + 30) / 4 + 5 = 20.
                     z.corner(4, 4)->height = 30;
                     i.dig_list.given = 1;
                 },
                 35, false},
        SeatCase{"AverageOfTheCorners", 2, 12, "HUT", 10, dry, 0,
                 [](Zoo& z, ItemInfo&) { z.corner(4, 4)->height = 30; }, 20, false},
        SeatCase{"AboveMaxZ", 2, 12, "HUT", 10, dry, 0, [](Zoo&, ItemInfo& i) { i.max_ground_height = 14; }, 15,
                 true},
        SeatCase{"BelowMinZ", 2, 12, "HUT", 10, dry, 0, [](Zoo&, ItemInfo& i) { i.min_ground_height = 16; }, 15,
                 true},
        SeatCase{"GroundListSkipsTheRange", 2, ground_type, "PATH", 10, dry, 0,
                 [](Zoo&, ItemInfo& i) { i.max_ground_height = 14; }, 15, false},
        SeatCase{"ShoreBesideWater", 2, 54, "REED", -30, dry, 0,
                 [](Zoo& z, ItemInfo&) {
                     // Lifts the four corners of the item's own cell to 0 and leaves the land
                     // around at -30, so the reed stands at 0 + 5. The next two cases keep the
                     // ground flat, at 0 and at -30, and are both condemned.
                     for (int cz = 3; cz <= 4; ++cz)
                         for (int cx = 3; cx <= 4; ++cx) z.corner(cx, cz)->height = 0;
                 },
                 5, false},
        SeatCase{"ShoreAllDry", 2, 55, "REED", 0, dry, 0, nullptr, 5, true},
        SeatCase{"ShoreUnderWater", 2, 54, "REED", -30, dry, 0, nullptr, -25, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ItemSeatBoatLake, StandsAtZeroWithoutRangeCheck) {
    struct Lake : Item {
        BoatLake* as_boat_lake() override { return reinterpret_cast<BoatLake*>(this); }
    };
    ItemInfo& info = one_item(2, 93, "LAKE");
    // Height 0 lies above this maximum, so an ordinary item would be condemned here.
    info.max_ground_height = -5;
    ASSERT_NE(zoo_list.add(nullptr, 1, 8, 8), nullptr);
    Lake it;
    it.zoo_id = 1;
    it.info_index = 1;
    it.x = it.x2 = 3;
    it.y = it.y2 = 3;
    it.z = 77.0f;
    it.reseat();
    EXPECT_EQ(it.z, 0.0f);
    EXPECT_FALSE(it.condemned());
    zoo_list.clear();
    item_res.deinit();
}

// A terrain event and its answer: 1 when the item was seated again, 0 when the rectangle missed
// it.
struct RecalcCase {
    const char* label;
    RecalcZArgs rect;
    int32_t result;
};

class ItemRecalcZ : public ::testing::TestWithParam<RecalcCase> {
protected:
    void TearDown() override {
        item_array.clear();
        zoo_list.clear();
        item_res.deinit();
    }
};

// A 2 × 1 item on cells (3..4, 3) of ground at height 10; the event comes after the ground rose to 40.
TEST_P(ItemRecalcZ, ReseatsOnlyWhenTheRectangleOverlaps) {
    ItemInfo& info = one_item(2, 12, "BENCH");
    // Has to be set before the item is added, so that it covers cells 3 and 4.
    info.width = 2;
    Zoo* zoo = zoo_list.add(nullptr, 1, 8, 8);
    ASSERT_NE(zoo, nullptr);
    corners(*zoo, 10);
    Item& it = *item_array.item(item_array.add(1, 1, 0, 3, 3));
    ASSERT_FLOAT_EQ(it.z, 10.0f);
    // Changing the corners tells the item nothing; it stays at 10 until the event arrives.
    corners(*zoo, 40);
    EXPECT_EQ(it.send_event(go_event_recalc_z, &GetParam().rect), GetParam().result);
    EXPECT_FLOAT_EQ(it.z, GetParam().result ? 40.0f : 10.0f);
}

// The numbers are first x, first y, last x, last y, with both ends included. The item covers x 3
// to 4 at y 3, so the four misses each stop one cell short: x ends at 2 or starts at 5, y ends at
// 2 or starts at 4.
INSTANTIATE_TEST_SUITE_P(Rectangles, ItemRecalcZ,
                         ::testing::Values(RecalcCase{"Covers", {0, 0, 7, 7}, 1},
                                           RecalcCase{"LastCellOnly", {4, 3, 6, 6}, 1},
                                           RecalcCase{"FirstCellCorner", {0, 0, 3, 3}, 1},
                                           RecalcCase{"LeftOf", {0, 0, 2, 7}, 0},
                                           RecalcCase{"RightOf", {5, 0, 7, 7}, 0}, RecalcCase{"Above", {0, 0, 7, 2}, 0},
                                           RecalcCase{"Below", {0, 4, 7, 7}, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ItemSetElevation, ReseatsOnlyOnAChange) {
    one_item(2, 12, "HUT");
    ASSERT_NE(zoo_list.add(nullptr, 1, 8, 8), nullptr);
    Item it;
    it.zoo_id = 1;
    it.info_index = 1;
    it.x = it.x2 = 3;
    it.y = it.y2 = 3;
    it.z = 77.0f;
    // A new item already has elevation 0, so this is no change and the height stays at 77.
    it.set_elevation(0.0f);
    EXPECT_EQ(it.z, 77.0f);
    // The new zoo's ground lies at 0, so the item moves to 0 + 6.
    it.set_elevation(6.0f);
    EXPECT_EQ(it.z, 6.0f);
    zoo_list.clear();
    item_res.deinit();
}

TEST(ItemFigure, FigureTypeWithoutItemsGivesNoFigure) {
    ItemInfo& info = one_item(2, 12, "FOOD_STAND");
    auto* server = static_cast<StandardServer*>(engine_alloc(sizeof(StandardServer)));
    *server = StandardServer{32.0f, 0.0f, 16.0f, 4, ""};
    info.standard_server = server;
    // The record asks for a server, but the catalogue holds just the stand itself and no record of
    // a figure type. The stand must still be added, with a null server.
    Item& stand = *item_array.item(item_array.add(1, 1, 0, 0, 0));
    EXPECT_EQ(stand.server, nullptr);
    item_array.clear();
    item_res.deinit();
}

// The demo stands get a vendor at their standard server point, facing the way the point says: towards the
// counter at the model's front (-y, octant 6).
class DemoStandFigure : public ::testing::TestWithParam<const char*> {
protected:
    // The same order as in the other fixtures: items, then zoos, then the catalogue.
    void TearDown() override {
        item_array.clear();
        zoo_list.clear();
        item_res.deinit();
    }
    test::GameDataRoot root;
};

TEST_P(DemoStandFigure, VendorAtTheServerPoint) {
    test::load_item_res();
    int16_t index = static_cast<int16_t>(item_res.find_item_info(GetParam()));
    // 0 means that the name was not found; real records count from one.
    ASSERT_NE(index, 0);
    const ItemInfo& record = *item_res.get_item_info(index);
    ASSERT_NE(record.standard_server, nullptr);
    ASSERT_NE(zoo_list.add(nullptr, 1, 16, 16), nullptr);
    Item& stand = *item_array.item(item_array.add(1, index, 0, 4, 4));
    ASSERT_NE(stand.server, nullptr);
    const Prop& vendor = *stand.server;
    // The names' first letters are even: the second look.
    EXPECT_EQ(vendor.info()->item_type, item_type_face_prop2);
    EXPECT_EQ(vendor.attach_owner(), &stand);
    EXPECT_EQ(vendor.attach_flags, 0u);
    EXPECT_FLOAT_EQ(vendor.start_position[0], record.standard_server->x);
    EXPECT_FLOAT_EQ(vendor.start_position[2], record.standard_server->z);
    EXPECT_FLOAT_EQ(vendor.start_position[1], record.standard_server->y);
    // An octant is pi / 4, so octant 6 is 6 * pi / 4 = 1.5 pi.
    EXPECT_NEAR(vendor.start_rotation[0], 1.5f * std::numbers::pi_v<float>, 1e-5);
    EXPECT_EQ(vendor.zoo_id, 1);
    EXPECT_EQ(vendor.state & WorldObject::state_active, WorldObject::state_active);
}

// Both first letters have even codes, F is 70 and D is 68, which is why one expected look serves
// both. A name with an odd first letter would not fit this test.
INSTANTIATE_TEST_SUITE_P(Stands, DemoStandFigure, ::testing::Values("FOOD_STAND", "DRINK_STAND"));

} // namespace
