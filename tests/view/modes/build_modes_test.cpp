// The fence and path tools driven frame by frame over a small park: the shapes a drag builds, the corner
// that Ctrl moves, the refused releases, the price booked with its undo record and the preview states.
#include "data/park/road_res.h"
#include "game/economy/economy_constants.h"
#include "tests/view/modes/construction_fixture.h"
#include "view/modes/build_modes.h"
#include "view/modes/view_modes.h"
#include "world/park/edit/item_edit_undo.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Checks two drag tools by feeding pointer events into the park view and reading back the map, the
// bookings, the shown costs and the undo record. Each tool has a fixture that fills the catalogue
// and global settings, makes the park, enters its mode and picks a piece or road type, in that
// order. The tests then press, move and release over cells, one frame per step. Parameter tables
// cover the geometry, and separate tests cover refusals, undo and leaving the mode. View and
// settings are globals, so teardown has to put them back.
enum Entry : int16_t { wood_post = 1, wood_1, wood_2, iron_post, iron_1, bench };

class FenceTool : public test::ConstructionFixture {
protected:
    void SetUp() override {
        ConstructionFixture::SetUp();
        // Row order matters: the entry numbers count these rows from 1, so PARK_BENCH is 6 and 0
        // stays free to mean that no piece is chosen. A row added in the middle needs its
        // enumerator at the same place.
        test::build_item_catalogue({
            {"WOOD_P", item_class_fence, item_type_fence_post, 1, 1, 0, 0, 5.0f},
            {"WOOD_1", item_class_fence, item_type_fence, 1, 1, 0, 0, 10.0f},
            {"WOOD_2", item_class_fence, item_type_fence, 2, 1, 0, 0, 20.0f},
            {"IRON_P", item_class_fence, item_type_fence_post, 1, 1, 0, 0, 7.0f},
            {"IRON_1", item_class_fence, item_type_fence, 1, 1, 0, 0, 14.0f},
            {"PARK_BENCH", 2, 3, 1, 1, 0, 0, 30.0f},
        });
        // Has to agree with the longest fence row above, WOOD_2 with its length of 2.
        item_res.widest_fence = 2;
        make_park();
        zoo_view.set_mode(ZOOVIEW_MODE_FENCE, 1);
        zoo_view.modes().place_item_type = wood_post;
        zoo_view.modes().place_variant = 1;
    }
    // The cell is dereferenced unchecked, so the coordinates must lie inside the map.
    bool fenced(int x, int z) const { return zoo->cell(x, z)->has_flag(cell_fence); }
    // Counts cells and not pieces: one piece two cells long adds 2.
    int fenced_cells() const {
        int n = 0;
        for (int x = 0; x < zoo->width; ++x)
            for (int z = 0; z < zoo->depth; ++z) n += fenced(x, z);
        return n;
    }
    // The table is stored row by row along x. In the 16-cell-wide park, cell (2, 4) is entry 4 *
    // 16 + 2 = 66. The tests expect 0 for untested, 1 for free and 0xFF for blocked.
    uint8_t preview_state(int x, int z) const {
        return zoo_view.modes().build_modes().fence_cell_state[size_t(z) * size_t(zoo->width) + size_t(x)];
    }
};

// The total in cells catches stray fence anywhere in the park, so on and off need to name only the
// telling corners and gaps.
struct ShapeRow {
    const char* name;
    uint8_t shape;
    int x0, z0, x1, z1;
    bool ctrl;
    int cells;                                // fenced afterwards
    std::vector<std::pair<int, int>> on, off; // cells with and without a fence
};

// Each row gets its own park from SetUp, so no fence carries over into the next count.
class FenceShapes : public FenceTool, public ::testing::WithParamInterface<ShapeRow> {};

TEST_P(FenceShapes, TheReleaseBuildsTheDraggedShape) {
    const ShapeRow& row = GetParam();
    terrain_brush.fence_shape = row.shape;
    input.modifiers = row.ctrl ? KEYMOD_CONTROL : 0;
    drag(row.x0, row.z0, row.x1, row.z1);
    EXPECT_EQ(fenced_cells(), row.cells);
    for (auto [x, z] : row.on) EXPECT_TRUE(fenced(x, z)) << x << "," << z;
    for (auto [x, z] : row.off) EXPECT_FALSE(fenced(x, z)) << x << "," << z;
    // A start and end of -1 mean that no drag is under way.
    EXPECT_EQ(zoo_view.modes().build_modes().fence_x0, -1);
    EXPECT_EQ(zoo_view.modes().build_modes().fence_x1, -1);
}

// The counts include both ends and take shared corners once. From (2, 2) to (6, 5) the L has 4
// cells down and 5 across, less the corner, which is 8; the box has 2 * (5 + 4) - 4 = 14.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FenceShapes,
    ::testing::Values(
        ShapeRow{"one_cell", 0, 3, 3, 3, 3, false, 1, {{3, 3}}, {{4, 3}, {3, 4}}},
        ShapeRow{"straight_line", 0, 2, 4, 7, 4, false, 6, {{2, 4}, {7, 4}}, {{8, 4}}},
        ShapeRow{"l_turns_at_the_start_column", 0, 2, 2, 6, 5, false, 8, {{2, 2}, {2, 5}, {6, 5}}, {{6, 2}, {4, 2}}},
        ShapeRow{"ctrl_moves_the_corner", 0, 2, 2, 6, 5, true, 8, {{2, 2}, {6, 2}, {6, 5}}, {{2, 5}, {4, 5}}},
        ShapeRow{"box", 2, 2, 2, 6, 5, false, 14, {{2, 2}, {6, 2}, {2, 5}, {6, 5}, {4, 2}, {2, 4}}, {{4, 3}, {3, 4}}},
        ShapeRow{"shape_out_of_range_is_a_box", 7, 2, 2, 6, 5, false, 14, {{2, 5}, {6, 2}}, {{4, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FenceTool, TheBuildIsPaidAndUndoneByItsRecord) {
    terrain_brush.fence_shape = 0;
    drag(2, 4, 7, 4);
    ASSERT_EQ(fenced_cells(), 6);
    // The price of the pieces standing.
    float price = 0.0f;
    // Fence numbers in the list start at 1. Summing the standing pieces keeps the test independent
    // of which mix of posts and lengths the tool picks for six cells.
    for (int32_t k = 1; k <= zoo->list(list_fences).count; ++k) price += zoo->fence(k)->info()->price;
    // With a price of zero the comparisons below could pass without anything having been charged.
    ASSERT_GT(price, 0.0f);
    EXPECT_FLOAT_EQ(expenses(10), price);
    EXPECT_FLOAT_EQ(group_expenses(10), price);
    ASSERT_EQ(park_side.costs.size(), 1u);
    EXPECT_FLOAT_EQ(park_side.costs[0].amount, price);
    EXPECT_EQ(park_side.costs[0].x1, 2);
    EXPECT_EQ(park_side.costs[0].x2, 7);
    EXPECT_EQ(park_side.costs[0].colour.r, 255);
    EXPECT_EQ(park_side.costs[0].colour.g, 0);

    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 2);
    EXPECT_FLOAT_EQ(zoo_view.modes().undo->cost.amount, price);
    EXPECT_EQ(zoo_view.modes().undo->cost.expense_category, 10u);
    zoo_view.modes().undo->undo();
    EXPECT_EQ(fenced_cells(), 0);
}

TEST_F(FenceTool, ARefusedOrCancelledReleaseBuildsNothing) {
    struct Row {
        const char* name;
        bool right_held;
        int16_t item;
    };
    // Both rows share one park, which works because a refused release must leave nothing behind
    // for the next.
    for (Row r : {Row{"right_button_held", true, wood_post}, Row{"no_piece_chosen", false, 0}}) {
        zoo_view.modes().place_item_type = r.item;
        press(2, 2);
        move(6, 2);
        // The right button goes down only after the drag has started, so it is the release that is
        // refused and not the press.
        input.held[BUTTON_RIGHT] = r.right_held;
        release(6, 2);
        input.held[BUTTON_RIGHT] = 0;
        EXPECT_EQ(fenced_cells(), 0) << r.name;
        EXPECT_TRUE(bookings.empty()) << r.name;
        EXPECT_EQ(zoo_view.modes().undo, nullptr) << r.name;
        EXPECT_EQ(zoo_view.modes().build_modes().fence_x0, -1) << r.name;
    }
}

TEST_F(FenceTool, PreviewTestsEachCellAndForgetsAfterABuild) {
    // The bench stands in the column that the L will run down, giving the preview one blocked cell
    // among free ones.
    ASSERT_NE(zoo->add_item(bench, 0, 2, 4, false, false), nullptr);
    terrain_brush.fence_shape = 0;
    press(2, 2);
    move(6, 5); // the L runs down column 2 and along row 5
    EXPECT_EQ(preview_state(2, 3), 1);
    EXPECT_EQ(preview_state(2, 4), 0xFF) << "the bench's cell";
    EXPECT_EQ(preview_state(5, 5), 1);
    EXPECT_EQ(preview_state(6, 2), 0) << "off the L, never tested";
    release(6, 5);
    for (uint8_t state : zoo_view.modes().build_modes().fence_cell_state) ASSERT_EQ(state, 0);
    // A blocked cell does not refuse the whole run: the cell just before the bench is still
    // fenced.
    EXPECT_TRUE(fenced(2, 3));
    // The cells just built on are no longer free for a new piece.
    press(2, 3);
    move(2, 3);
    EXPECT_EQ(preview_state(2, 3), 0xFF);
}

TEST_F(FenceTool, ARightClickLeavesTheToolOnlyWithTheLeftButtonUp) {
    press(2, 2);
    input.held[BUTTON_LEFT] = 1;
    right_click(3, 3);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_FENCE);
    // Only the held flag changes and no release event is sent, so the second right click differs
    // from the first in nothing else.
    input.held[BUTTON_LEFT] = 0;
    right_click(3, 3);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

TEST_F(FenceTool, APressOnTheTerrainEditorStartsNoDrag) {
    int32_t sx = 0, sy = 0;
    screen_of(3, 3, sx, sy);
    // The editor lies 15 pixels to the right of the press: the widened edge still covers it.
    panels.rects[terrain_editor] = {sx + 15, sy - 5, sx + 200, sy + 200, true};
    press(3, 3);
    EXPECT_EQ(zoo_view.modes().build_modes().fence_x0, -1);
    // With the edge 25 pixels away the same press starts a drag, so the two presses pin the
    // widening between 15 and 25 pixels.
    panels.rects[terrain_editor].x1 = sx + 25;
    press(3, 3);
    EXPECT_EQ(zoo_view.modes().build_modes().fence_x0, 3);
}

// ---- Paths ----

class PathTool : public test::ConstructionFixture {
protected:
    void SetUp() override {
        ConstructionFixture::SetUp();
        add_road();
        RoadType gravel;
        gravel.index = 2;
        std::strcpy(gravel.code, "GRAVEL");
        std::strcpy(gravel.texture_name, "gravel");
        road_res.types.push_back(gravel);
        test::build_item_catalogue({{"PARK_BENCH", 2, 3, 1, 1}});
        economy_constants.path_cost = 25.0f;
        make_park(24, 24);
        zoo_view.set_mode(ZOOVIEW_MODE_PATH, 1);
        zoo_view.modes().build_modes().path_road_type = 1;
    }
    // The path cost is a global that outlives the fixture and would otherwise stay at 25 for later
    // tests.
    void TearDown() override {
        economy_constants.path_cost = 0.0f;
        ConstructionFixture::TearDown();
    }
    int road_at(int x, int z) const { return zoo->road_type(*zoo->cell(x, z)); }
    // Roads lie in tiles of 4 by 4 cells, so one corner cell stands for its tile. The 24 by 24
    // park gives 6 * 6 = 36 samples.
    int road_tiles() const {
        int n = 0;
        for (int x = 0; x < zoo->width; x += 4)
            for (int z = 0; z < zoo->depth; z += 4) n += road_at(x, z) != 0;
        return n;
    }
};

// The drag and the on and off lists are in cells, while tiles counts whole 4 by 4 tiles.
struct PathRow {
    const char* name;
    int x0, z0, x1, z1;
    bool ctrl;
    int tiles;
    std::vector<std::pair<int, int>> on, off;
};

class PathRuns : public PathTool, public ::testing::WithParamInterface<PathRow> {};

TEST_P(PathRuns, TheReleaseLaysAnLOfWholeTiles) {
    const PathRow& row = GetParam();
    input.modifiers = row.ctrl ? KEYMOD_CONTROL : 0;
    drag(row.x0, row.z0, row.x1, row.z1);
    EXPECT_EQ(road_tiles(), row.tiles);
    for (auto [x, z] : row.on) EXPECT_NE(road_at(x, z), 0) << x << "," << z;
    for (auto [x, z] : row.off) EXPECT_EQ(road_at(x, z), 0) << x << "," << z;
    EXPECT_FLOAT_EQ(expenses(10), 25.0f * float(row.tiles));
    ASSERT_EQ(park_side.costs.size(), 1u);
    EXPECT_FLOAT_EQ(park_side.costs[0].amount, 25.0f * float(row.tiles));
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 8);
    EXPECT_FLOAT_EQ(zoo_view.modes().undo->cost.amount, 25.0f * float(row.tiles));

    // Undo takes the run away, gives its price back and redraws the ground it covered.
    drawing_of(*zoo).draw_terrain(0);
    // The queue must be empty here, or an entry left from laying the path would pass for the
    // redraw that undo asks for.
    ASSERT_EQ(drawing_of(*zoo).texture_queue.head, nullptr);
    zoo_view.modes().undo->undo();
    EXPECT_EQ(road_tiles(), 0);
    // The helper adds up the booked amounts, so zero means the refund is booked as a negative
    // expense in the same category: six tiles give 150 and then -150.
    EXPECT_FLOAT_EQ(expenses(10), 0.0f);
    EXPECT_FLOAT_EQ(group_expenses(10), 0.0f);
    EXPECT_NE(drawing_of(*zoo).texture_queue.head, nullptr);
}

// Cells round down to their tile: (5, 6) and (7, 7) both fall in the tile at (4, 4). From (1, 1)
// to (13, 9) the run spans 4 tiles across and 3 down, less the shared corner, which is 6.
INSTANTIATE_TEST_SUITE_P(
    Runs, PathRuns,
    ::testing::Values(
        PathRow{"one_tile_from_any_of_its_cells", 5, 6, 7, 7, false, 1, {{4, 4}, {7, 7}}, {{8, 4}, {4, 8}}},
        PathRow{"l_turns_at_the_start_column", 1, 1, 13, 9, false, 6, {{0, 0}, {0, 8}, {12, 8}}, {{12, 0}}},
        PathRow{"ctrl_turns_at_the_end_column", 1, 1, 13, 9, true, 6, {{0, 0}, {12, 0}, {12, 8}}, {{0, 8}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathTool, RemovingIsFreeAndARunWithNothingToChangeCostsNothing) {
    drag(0, 0, 8, 0);
    ASSERT_EQ(road_tiles(), 3);
    // Clears what the first run booked, so that the empty checks below speak only of the later
    // drags.
    bookings.clear();
    park_side.costs.clear();
    // Laying the same type again changes no tile.
    drag(0, 0, 8, 0);
    EXPECT_TRUE(bookings.empty());
    EXPECT_TRUE(park_side.costs.empty());
    // Road type 0 turns the same drag into removal; cells 4 to 8 touch two of the three tiles.
    zoo_view.modes().build_modes().path_road_type = 0;
    drag(4, 0, 8, 0);
    EXPECT_EQ(road_tiles(), 1);
    EXPECT_TRUE(bookings.empty());
    EXPECT_TRUE(park_side.costs.empty());
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    zoo_view.modes().undo->undo();
    // Three tiles again shows that the record belongs to the removal, since undoing the first run
    // would take tiles away.
    EXPECT_EQ(road_tiles(), 3);
}

TEST_F(PathTool, AReleaseWithTheRightButtonHeldLaysNothing) {
    press(0, 0);
    move(8, 0);
    input.held[BUTTON_RIGHT] = 1;
    release(8, 0);
    input.held[BUTTON_RIGHT] = 0;
    EXPECT_EQ(road_tiles(), 0);
    EXPECT_EQ(zoo_view.modes().build_modes().path_x0, -1);
}

// Unlike the fence tool, which stays while the left button is held, this one leaves at once.
TEST_F(PathTool, ARightClickEndsTheToolEvenDuringADrag) {
    press(0, 0);
    input.held[BUTTON_LEFT] = 1;
    right_click(4, 0);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

} // namespace
