// The park designer's tools driven through their mode steps: the ridge line, scattered variants, decor
// added and removed and an item with its row of companions.
#include "tests/view/modes/construction_fixture.h"
#include "view/modes/designer_modes.h"
#include "view/modes/view_modes.h"
#include "world/nature/decor.h"
#include "world/park/edit/item_edit_undo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the designer's tools with simulated mouse and key input on a 16 by 16 park and checks
// what ends up in the park. The records are numbered from 1 in the order in which SetUp lists the
// catalogue, so the two lists must change together. A test enters a mode, sets the item type or
// orientation on the mode state, and then moves or clicks over cells; the fixture's frames run the
// tool. Results are read back from the park through placed(), the decor list and the terrain
// corners, or from the mode state itself. Variant choice and row placing are also called directly,
// without a mode.
enum Record : int16_t { tree_1 = 1, tree_2, tree_3, bench, lamp, rocks, bush };

class Designer : public test::ConstructionFixture {
protected:
    void SetUp() override {
        ConstructionFixture::SetUp();
        test::build_item_catalogue({{"TREE2-1", 4, 40, 1, 1},
                                    {"TREE2-2", 4, 40, 1, 1},
                                    {"TREE2-3", 4, 40, 1, 1},
                                    {"BENCH", 21, 41, 2, 1},
                                    {"LAMP", 21, 57, 1, 1},
                                    {"ROCKS", 21, 42, 1, 1},
                                    {"BUSHX-1", 4, 40, 1, 1}});
        // Index 1 belongs to the size digit 2, so TREE2 has three variants, matching the three
        // TREE2 records above.
        item_res.size_counts[1] = 3;
        make_park(16, 16);
    }
    void TearDown() override {
        while (zoo && zoo->decor_count() > 0) zoo->remove_decor(zoo->decor_count(), false);
        input.held_key_value = 0;
        ConstructionFixture::TearDown();
    }
    // The mouse comes over the cell for a frame, then clicks.
    void click(int x, int z) {
        move(x, z);
        press(x, z);
        release(x, z);
    }
    // The placed items as "NAME@x,z", sorted.
    std::vector<std::string> placed() const {
        std::vector<std::string> out;
        // The park keeps items in two arrays, both numbered from 1, and an item may stand in
        // either. An item's y is its cell's z, hence the second coordinate.
        for (int which = 0; which < 2; ++which)
            for (int32_t k = 1; k <= zoo->item_count(which); ++k)
                if (const Item* it = zoo->item(k, which))
                    out.push_back(std::string(it->info()->name) + "@" + std::to_string(it->x) + "," +
                                  std::to_string(it->y));
        // Sorting makes the result independent of the array and order in which items were placed.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Designer, ScatteringPlacesARandomVariantOfTheFamilyWithAnUndoRecord) {
    zoo_view.set_mode(ZOOVIEW_MODE_SCATTER_ITEMS, 1);
    zoo_view.modes().place_item_type = tree_2;
    click(5, 6);
    const std::vector<std::string> items = placed();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].substr(0, 6), "TREE2-");
    // Position 6 holds the variant digit, which is random, so the test checks the text on both
    // sides of it: "TREE2-" before and the cell after.
    EXPECT_EQ(items[0].substr(7), "@5,6");
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_NE(dynamic_cast<ItemEditUndo*>(zoo_view.modes().undo), nullptr);
    right_click(8, 8);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

TEST_F(Designer, ScatteringWithoutACellUnderTheMousePlacesNothing) {
    zoo_view.set_mode(ZOOVIEW_MODE_SCATTER_ITEMS, 1);
    zoo_view.modes().place_item_type = tree_1;
    // The sky above the park: no cell, so not cell (0, 0) either.
    input.mouse_x = 320, input.mouse_y = 2;
    // The button state is set by hand because press() takes a cell, and here the mouse is over
    // none.
    input.held[BUTTON_LEFT] = 1;
    frame();
    frame();
    input.held[BUTTON_LEFT] = 0;
    EXPECT_TRUE(placed().empty());
}

TEST_F(Designer, TheScatterPreviewShowsTheInteractionPointsACageTypeOnlyInCages) {
    test::set_interact_groups(*item_res.get_item_info(tree_1), {{{"USE_A", 0, -1}}, {{"USE_B", 1, 1}}});
    InteractPoint first{};
    // Asks for the first group's point with the item at (5, 6) unturned. The rows then tag that
    // very cell with a cage, whatever offset the item's data gives.
    ASSERT_TRUE(item_res.get_item_info(tree_1)->get_interact_point(&first, 1, 1, 5, 6, 0));
    struct Row {
        const char* name;
        bool cage_type, first_point_in_cage;
        int shown;
    } rows[] = {{"plain", false, false, 2}, {"cage type, no cage", true, false, 0}, {"cage type", true, true, 1}};
    zoo_view.set_mode(ZOOVIEW_MODE_SCATTER_ITEMS, 1);
    zoo_view.modes().place_item_type = tree_1;
    zoo_view.modes().designer_modes().designer_orientation = 0;
    for (const Row& r : rows) {
        // Type 40 is the one the tree records were built with. Flags and cage id are written anew
        // for each row, so no row inherits the previous one's state. With a cage type, just the
        // point whose cell has a cage counts: 0 of 2 without a cage, 1 of 2 when the first point's
        // cell has one.
        item_res.get_item_type(40)->flags = r.cage_type ? item_type_ground | item_type_cell_flag2 : item_type_ground;
        zoo->cell(first.x, first.z)->set_cage_id(r.first_point_in_cage ? 1 : 0);
        move(5, 6);
        EXPECT_EQ(zoo_view.modes().designer_modes().drawn_points, r.shown) << r.name;
    }
}

TEST_F(Designer, TheVariantNameComesFromTheFamilyAndItsSizeCount) {
    struct Row {
        int16_t item;
        int32_t pick;
        int16_t expected;
    } rows[] = {{tree_1, 3, tree_3}, {tree_3, 2, tree_2}, {bench, 1, 0}, {bush, 1, bush}, {bush, 2, 0}};
    for (const Row& r : rows) EXPECT_EQ(DesignerModes::scatter_variant(r.item, r.pick), r.expected) << r.item;
    // A size digit outside 1..3 gives a count of 0: the random number is 0 or 1.
    for (int i = 0; i < 20; ++i) {
        // A pick of -1 asks for a random variant. Number 1 finds BUSHX-1 and number 0 finds no
        // record, so both results are valid; twenty tries give both a chance to occur.
        const int16_t v = DesignerModes::scatter_variant(bush, -1);
        EXPECT_TRUE(v == 0 || v == bush) << v;
    }
}

struct RowCase {
    const char* name;
    int x, z;
    uint8_t orientation;
    bool block; // an item stands on the second companion's cell
    std::vector<std::string> laid;
};

class DesignerRows : public Designer, public ::testing::WithParamInterface<RowCase> {};

TEST_P(DesignerRows, TheItemComesWithItsCompanionsWhereTheyFit) {
    const RowCase& c = GetParam();
    if (c.block) {
        // Placed beforehand on (6, 8), where the second lamp of the row from (6, 5) would go. The
        // row must skip that lamp and still lay the later ones.
        ASSERT_NE(zoo->add_item(rocks, 0, 6, 8, false, false), nullptr);
    }
    EXPECT_GE(DesignerModes::place_item_row(*zoo, bench, c.orientation, c.x, c.z), 1);
    // The rocks are part of what placed() lists. The sort is by text, which puts "LAMP@6,10"
    // before "LAMP@6,6", so the readable order of the table cannot be compared directly.
    std::vector<std::string> expected = c.laid;
    if (c.block) expected.push_back("ROCKS@6,8");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(placed(), expected);
}

// Unturned, the lamps stand 1, 3, 5 and 7 cells beyond the bench along z; with orientation 2 they
// stand 2, 4, 6 and 8 cells along x. From z 12 that would be 13, 15, 17 and 19, of which just 13
// is laid.
const RowCase row_cases[] = {
    {"AlongZ", 6, 5, 0, false, {"BENCH@6,5", "LAMP@6,6", "LAMP@6,8", "LAMP@6,10", "LAMP@6,12"}},
    {"AlongX", 3, 5, 2, false, {"BENCH@3,5", "LAMP@5,5", "LAMP@7,5", "LAMP@9,5", "LAMP@11,5"}},
    // Near the edge the companions past it are left out rather than written off the map.
    {"AtTheEdge", 6, 12, 0, false, {"BENCH@6,12", "LAMP@6,13"}},
    {"ABlockedCompanion", 6, 5, 0, true, {"BENCH@6,5", "LAMP@6,6", "LAMP@6,10", "LAMP@6,12"}},
};

INSTANTIATE_TEST_SUITE_P(Places, DesignerRows, ::testing::ValuesIn(row_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Designer, TheRowModePlacesOnAClickAndEnds) {
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM_ROW, 1);
    zoo_view.modes().place_item_type = bench;
    zoo_view.modes().designer_modes().designer_orientation = 0;
    move(6, 5);
    click(6, 5);
    // The bench and its four lamps.
    EXPECT_EQ(placed().size(), 5u);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

// The row mode shows the item mode's placement preview: the cursor says whether the item may stand there.
TEST_F(Designer, TheRowModeShowsTheItemModesPlacementTest) {
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM_ROW, 1);
    zoo_view.modes().place_item_type = bench;
    zoo_view.modes().designer_modes().designer_orientation = 0;
    move(6, 5);
    EXPECT_EQ(zoo_view.modes().cursor_flags & 1, 1);
    ASSERT_NE(zoo->add_item(bench, 0, 9, 5, false, true), nullptr);
    move(9, 5);
    // Bit 0 of the cursor flags is the placement verdict: set over the free cell, clear once
    // another bench stands where the mouse goes.
    EXPECT_EQ(zoo_view.modes().cursor_flags & 1, 0) << "the cell is taken";
}

TEST_F(Designer, DecorInADraggedRectangleGoesButAClickRemovesNothing) {
    const float p[3] = {0.0f, 0.0f, 0.0f};
    for (auto [x, z] : {std::pair{3, 3}, {5, 4}, {9, 9}}) ASSERT_NE(zoo->add_decor(0, 0, x, z, p, 0.0f), nullptr);
    zoo_view.set_mode(ZOOVIEW_MODE_REMOVE_DECOR, 1);
    click(3, 3);
    EXPECT_EQ(zoo->decor_count(), 3);
    // The rectangle covers x 2 to 6 and z 2 to 5, so it takes the pieces at (3, 3) and (5, 4). The
    // one at (9, 9) is left and becomes number 1.
    drag(2, 2, 6, 5);
    ASSERT_EQ(zoo->decor_count(), 1);
    EXPECT_EQ(zoo->decor(1)->cell_x, 9);
}

TEST_F(Designer, TheDecorHeadingWrapsRoundAndTheIdWithinTheRecords) {
    zoo_view.set_mode(ZOOVIEW_MODE_ADD_DECOR, 1);
    zoo_view.modes().designer_modes().decor_heading = 3.0f;
    input.held_key_value = 'x';
    frame();
    frame();
    // Two frames with x held add 0.1 each: 3.0 becomes 3.2, which is past pi, so a full turn is
    // taken off and about -3.083 remains.
    EXPECT_NEAR(zoo_view.modes().designer_modes().decor_heading, 3.2f - 6.2831855f, 1e-4f);
    input.held_key_value = 'z';
    for (int i = 0; i < 4; ++i) frame();
    // Four frames with z held take off 0.4, giving about -3.483. That is below minus pi, so a full
    // turn is added and the heading is 2.8.
    EXPECT_NEAR(zoo_view.modes().designer_modes().decor_heading, 2.8f, 1e-4f);
}

TEST_F(Designer, AClosedRidgeLineRaisesItsCells) {
    zoo_view.set_mode(ZOOVIEW_MODE_RIDGE_LINE, 1);
    for (auto [x, z] : {std::pair{3, 3}, {10, 3}, {10, 10}}) click(x, z);
    EXPECT_EQ(zoo_view.modes().designer_modes().ridge_point_count, 3);
    move(3, 3); // near the first point: the drawing step closes the line
    EXPECT_EQ(zoo_view.modes().designer_modes().ridge_closed, 1);
    click(3, 3);
    EXPECT_EQ(zoo_view.modes().designer_modes().ridge_point_count, 0);
    // The line runs through cells, and a raised cell lifts its four corners. Cells 3 to 10
    // therefore raise corners 3 to 11, and corner (6, 7) rises with the diagonal cell (6, 6).
    for (int x = 3; x <= 11; ++x) EXPECT_EQ(zoo->corner(x, 3)->height, 448.0f) << x;
    for (int z = 3; z <= 11; ++z) EXPECT_EQ(zoo->corner(11, z)->height, 448.0f) << z;
    EXPECT_EQ(zoo->corner(6, 7)->height, 448.0f); // on the diagonal back
    EXPECT_EQ(zoo->corner(9, 6)->height, 0.0f);   // inside the triangle
    EXPECT_EQ(zoo->corner(1, 14)->height, 0.0f);
}

// The ridge shows the placement cursor only while the group has the cash for the stroke.
TEST_F(Designer, TheRidgeCursorGoesWithoutTheCash) {
    zoo_view.set_mode(ZOOVIEW_MODE_RIDGE_LINE, 1);
    click(3, 3);
    move(6, 6);
    EXPECT_EQ(zoo_view.modes().cursor_flags & 0x04, 0x04);
    economy.cash = 0.0f;
    // The mouse goes to another cell, so the cursor is worked out again with the cash gone.
    move(7, 6);
    EXPECT_EQ(zoo_view.modes().cursor_flags & 0x04, 0);
}

TEST_F(Designer, TheRidgeLineGrowsPastTwentyPoints) {
    zoo_view.set_mode(ZOOVIEW_MODE_RIDGE_LINE, 1);
    click(2, 2);
    // The others stay away from the first point, so the line never closes.
    for (int i = 1; i < 24; ++i) {
        // Odd steps use x 11 and even ones x 5, at least three cells from the first point at x 2.
        // The last step, 23, lands on x 11 and z 2 + 11 = 13.
        click(5 + (i % 2) * 6, 2 + (i % 12));
        ASSERT_EQ(zoo_view.modes().designer_modes().ridge_point_count, i + 1) << i;
    }
    EXPECT_EQ(zoo_view.modes().designer_modes().ridge_point_count, 24);
    EXPECT_GE(zoo_view.modes().designer_modes().ridge_points.size(), 24u);
    EXPECT_EQ(zoo_view.modes().designer_modes().ridge_points[23].x, 11.0f);
    EXPECT_EQ(zoo_view.modes().designer_modes().ridge_points[23].z, 13.0f);
    // Leaving frees the points; the next run starts a new line.
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    zoo_view.set_mode(ZOOVIEW_MODE_RIDGE_LINE, 1);
    click(4, 9);
    EXPECT_EQ(zoo_view.modes().designer_modes().ridge_point_count, 1);
    EXPECT_EQ(zoo_view.modes().designer_modes().ridge_points[0].z, 9.0f);
}

} // namespace
