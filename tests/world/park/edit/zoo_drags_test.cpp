// The road and boat-route drags: the L path's tiles counted once each and priced against the group's cash,
// and each reason a route tile is refused, on a flat 40 × 40 park with the demo prices and route heights.
#include "data/game_play_res.h"
#include "data/park/item_codes.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/world/zoo_map_fixture.h"
#include "world/park/edit/park_editor.h"
#include "world/park/edit/zoo_undo.h"
#include "world/rides/boat_lake.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int16_t lake_info = 1, pier_info = 2;
constexpr uint16_t path = 1, other_path = 2;

// Ids in the order shown. SetUp empties the list, and tests that make several calls clear it again
// between them.
std::vector<int32_t> drag_shown;
float drag_cash = 0.0f;

struct DragView : ParkViewSide {
    void show_message(int32_t id) override { drag_shown.push_back(id); }
    // Takes ownership of the record, and a later one replaces it. Returning true tells the editor
    // that the step was kept.
    bool set_undo(ZooUndo* record, uint16_t code) override {
        kept.reset(record);
        kept_code = code;
        return true;
    }
    std::unique_ptr<ZooUndo> kept;
    uint16_t kept_code = 0;
};
struct DragEconomy : test::OneFirmEconomy {
    using OneFirmEconomy::OneFirmEconomy;
    float group_cash(const Zoo&) override { return drag_cash; }
};

class Drags : public test::ZooMap {
protected:
    void SetUp() override {
        test::build_item_catalogue(
            {{"LAKE", 60, item_type_boat_lake, 8, 8, 0, 0, 400.0f}, {"PIER", 61, item_type_pier, 3, 1, 0, 0, 50.0f}});
        test::ZooMap::SetUp();
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        path_price = game_play_res.get_float("ECONCOST", "ADDPATH");
        route_price = game_play_res.get_float("ECONCOST", "BOATTRAC");
        ASSERT_GT(path_price, 0.0f);
        ASSERT_GT(route_price, 0.0f);
        // The height limits must lie on either side of zero, and the rows that break them use
        // heights of 200 and -200.
        ASSERT_LT(game_play_res.get_float("ITEM", "BTMinZ"), 0.0f);
        ASSERT_GT(game_play_res.get_float("ITEM", "BTMaxZ"), 0.0f);
        drag_shown.clear();
    }
    void TearDown() override {
        game_play_res.release();
        test::ZooMap::TearDown();
    }

    test::GameDataRoot root;
    DragView line;
    DragEconomy cash_economy{firm};
    // Members are destroyed in reverse order, so both scopes end before the view and the economy
    // they point to. Keep them declared after those two.
    test::Installed<ParkViewSide> line_scope{line};
    test::Installed<EconomySide> cash_scope{cash_economy};
    float path_price = 0, route_price = 0;
};

struct RoadDragCase {
    const char* name;
    std::vector<std::pair<int, int>> laid; // cells whose road tiles carry `path` already
    // With mode 0 the path from (0, 0) to (9, 9) runs along z first, over (0, 4) and (0, 8). With
    // mode 1 it runs along x first and passes (8, 0), so a road laid there lowers the count from 5
    // to 4 in that mode alone.
    int x1, z1, x2, z2, mode;
    float tiles_paid; // the cash, in tiles' prices
    // False without a message is the answer when every tile is laid already, since there is
    // nothing to pay for.
    bool expected;
    int32_t message; // 0 none
};

class RoadDrag : public Drags, public ::testing::WithParamInterface<RoadDragCase> {};

TEST_P(RoadDrag, CountsEachChangingTileOnceAgainstTheCash) {
    const RoadDragCase& c = GetParam();
    for (auto [x, z] : c.laid) zoo.set_road(x, z, path);
    // Cash equal to the price is enough: 5.0 tiles' worth pays for five tiles, while 4.9 is
    // refused.
    drag_cash = c.tiles_paid * path_price;
    EXPECT_EQ(ParkEditor(zoo).road_drag_cost(c.x1, c.z1, c.x2, c.z2, path, c.mode, false), c.expected);
    EXPECT_EQ(drag_shown, c.message ? std::vector<int32_t>{c.message} : std::vector<int32_t>{});
}

// The L from (0, 0) to (9, 9) has five tiles: three down the column and two more along the row.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoadDrag,
    ::testing::Values(RoadDragCase{"one_tile_paid_once", {}, 0, 0, 2, 3, 0, 1.0f, true, 0},
                      RoadDragCase{"one_tile_short", {}, 0, 0, 2, 3, 0, 0.9f, false, 54},
                      RoadDragCase{"corner_counted_once", {}, 0, 0, 9, 9, 0, 5.0f, true, 0},
                      RoadDragCase{"l_path_short", {}, 0, 0, 9, 9, 0, 4.9f, false, 54},
                      RoadDragCase{"end_first_skips_the_laid_tile", {{8, 0}}, 0, 0, 9, 9, 1, 4.0f, true, 0},
                      RoadDragCase{"start_first_misses_the_laid_tile", {{8, 0}}, 0, 0, 9, 9, 0, 4.0f, false, 54},
                      RoadDragCase{"all_laid_costs_nothing", {{0, 0}, {0, 4}}, 1, 1, 2, 7, 0, 0.0f, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drags, RoadOfAnotherTypeIsATileThatChanges) {
    zoo.set_road(0, 0, other_path);
    drag_cash = path_price;
    // Were the tile taken as laid already, the answer would be false, as in the
    // all_laid_costs_nothing row.
    EXPECT_TRUE(ParkEditor(zoo).road_drag_cost(0, 0, 3, 3, path, 0, false));
}

TEST_F(Drags, RoadsAndRoutesRefuseEachOther) {
    BoatLake* lake = zoo.add_item(lake_info, 0, 16, 16, false, false)->as_boat_lake();
    ASSERT_NE(lake, nullptr);
    ASSERT_NE(lake->add_route_tile(16, 8), 0);
    // Ample cash, so that a refusal can't come from the price.
    drag_cash = 100 * path_price;
    // The route tile at (16, 8) covers x 16 to 23 and z 8 to 15. This road tile lies inside it,
    // and the one at x 24 below is the first clear of it.
    EXPECT_EQ(ParkEditor(zoo).can_lay_road_tile(20, 8, 23, 11, path, 0, false), 0);
    EXPECT_FALSE(ParkEditor(zoo).road_drag_cost(20, 8, 23, 11, path, 0, false));
    EXPECT_EQ(ParkEditor(zoo).can_lay_road_tile(24, 8, 27, 11, path, 0, false), 1);

    // This road tile covers only one corner of the route tile (8, 24) to (15, 31), and that is
    // enough to refuse it.
    zoo.set_road(12, 28, path);
    drag_shown.clear();
    EXPECT_EQ(ParkEditor(zoo).can_lay_route_tile(lake->id, 8, 24, 15, 31), 0);
    EXPECT_EQ(drag_shown, std::vector<int32_t>{90});
}

struct RoadLineCase {
    const char* name;
    std::vector<std::pair<int, int>> laid; // road tiles of `path` before the drag, by a cell
    int x2, z2;                            // the drag runs from (8, 8)
    bool no_undo;
    // The number of tiles newly laid, not the length of the drag. From (8, 8) to (8, 15) there are
    // two tiles, so one laid before leaves 1.
    int expected;
    bool undo_kept;
};

class RoadLine : public Drags, public ::testing::WithParamInterface<RoadLineCase> {};

TEST_P(RoadLine, LaysTheNewTilesWithOneUndoStep) {
    const RoadLineCase& c = GetParam();
    for (auto [x, z] : c.laid) zoo.set_road(x, z, path);
    auto types = [this] {
        std::vector<uint16_t> out;
        // One cell from each 4 × 4 tile is enough, as a road type belongs to the whole tile.
        for (int x = 0; x < zoo.width; x += 4)
            for (int z = 0; z < zoo.depth; z += 4) out.push_back(zoo.road_type(*zoo.cell(x, z)));
        return out;
    };
    const std::vector<uint16_t> before = types();

    EXPECT_EQ(ParkEditor(zoo).set_road_line(8, 8, c.x2, c.z2, c.no_undo, 0, path, 0, false), c.expected);
    EXPECT_EQ(zoo.road_type(*zoo.cell(c.x2, c.z2)), path);
    ASSERT_EQ(line.kept != nullptr, c.undo_kept);
    if (!line.kept) return;
    EXPECT_EQ(line.kept_code, 8);
    // Without this check, the comparison after the undo would also pass if the drag had changed
    // nothing.
    EXPECT_NE(types(), before);
    line.kept->undo();
    EXPECT_EQ(types(), before); // tiles laid before the drag keep their road
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadLine,
                         ::testing::Values(RoadLineCase{"two_tiles", {}, 8, 15, false, 2, true},
                                           RoadLineCase{"one_new_beside_a_laid_one", {{8, 12}}, 8, 15, false, 1, true},
                                           RoadLineCase{"all_laid_already", {{8, 8}, {8, 12}}, 8, 15, false, 0, false},
                                           RoadLineCase{"l_without_undo", {}, 13, 13, true, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A view that keeps no undo step: the record is dropped, not leaked (the leak checker sees it), and the road
// is laid all the same.
TEST_F(Drags, RoadLineUnderAViewWithoutUndoStillLays) {
    ParkViewSide keeps_none;
    // Takes the place of the fixture's DragView for this test, so line.kept stays out of it.
    test::Installed<ParkViewSide> scope(keeps_none);
    EXPECT_EQ(ParkEditor(zoo).set_road_line(8, 8, 8, 15, false, 0, path, 0, false), 2);
    EXPECT_EQ(zoo.road_type(*zoo.cell(8, 15)), path);
}

// One route tile at (8, 8)..(15, 15) after a change to the ground, and what the test answers.
struct RouteTileCase {
    const char* name;
    std::function<void(Zoo&)> change;
    int expected;
    int32_t message;
};

class RouteTile : public Drags, public ::testing::WithParamInterface<RouteTileCase> {};

TEST_P(RouteTile, RefusesWithItsReason) {
    const RouteTileCase& c = GetParam();
    c.change(zoo);
    EXPECT_EQ(ParkEditor(zoo).can_lay_route_tile(0, 8, 8, 15, 15), c.expected);
    EXPECT_EQ(drag_shown, c.message ? std::vector<int32_t>{c.message} : std::vector<int32_t>{});
}

// The tile covers cells 8 to 15, but its corners run from 8 to 16. That is why corners (16, 16)
// and (16, 8), on its far edges, still refuse it, while the cell rows stay within 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteTile,
    ::testing::Values(
        RouteTileCase{"flat_free_ground", [](Zoo&) {}, 1, 0},
        RouteTileCase{"far_corner_not_usable", [](Zoo& z) { z.corner(16, 16)->flags &= ~ZooCorner::editable; }, 0, 71},
        RouteTileCase{"outside_area", [](Zoo& z) { z.cell(15, 8)->set_flag(cell_outside_area, true); }, 0, 91},
        RouteTileCase{"road", [](Zoo& z) { z.set_road(12, 12, path); }, 0, 90},
        RouteTileCase{"item", [](Zoo& z) { z.add_item(pier_info, 0, 9, 9, false, false); }, 0, 71},
        RouteTileCase{"too_high", [](Zoo& z) { z.corner(12, 12)->height = 200.0f; }, 0, 108},
        RouteTileCase{"too_low", [](Zoo& z) { z.corner(16, 8)->height = -200.0f; }, 0, 108}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drags, RouteTileOffTheMapIsRefusedWithoutAText) {
    // The park's last column is 39, so a tile from 36 to 43 hangs over the edge.
    EXPECT_EQ(ParkEditor(zoo).can_lay_route_tile(0, 36, 0, 43, 7), 0);
    EXPECT_TRUE(drag_shown.empty());
}

TEST_F(Drags, RouteDragCountsTheCornerOnceAndChargesOnlyWhenAsked) {
    struct Row {
        const char* name;
        int x2, z2, mode;
        bool charge;
        float tiles_paid;
        int expected;
        int32_t message;
    };
    // From (8, 8) to (25, 25): three tiles down the column and two more along the row.
    for (const Row& r :
         {Row{"one_tile", 13, 13, 0, true, 1.0f, 1, 0}, Row{"l_path", 25, 25, 0, true, 5.0f, 5, 0},
          Row{"other_leg_first", 25, 25, 1, true, 5.0f, 5, 0}, Row{"short", 25, 25, 0, true, 4.9f, 0, 52},
          Row{"not_charged", 25, 25, 0, false, 0.0f, 5, 0}}) {
        SCOPED_TRACE(r.name);
        drag_shown.clear();
        drag_cash = r.tiles_paid * route_price;
        // Counting the corner twice would make six tiles, and cash for five would then be refused.
        // Without the charge the cash is not looked at, so the last row gets its 5 with no money
        // at all.
        EXPECT_EQ(ParkEditor(zoo).route_drag_cost(0, 8, 8, r.x2, r.z2, r.mode, r.charge), r.expected);
        EXPECT_EQ(drag_shown, r.message ? std::vector<int32_t>{r.message} : std::vector<int32_t>{});
    }
}

} // namespace
