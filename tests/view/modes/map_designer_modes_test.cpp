// The map designer's tools driven through their mode steps: the rectangle tools, the corner brush, the
// enclosure test, the length variants along an L and the texture swap with its undo.
#include "tests/support/platform/test_env.h"
#include "tests/view/modes/construction_fixture.h"
#include "view/modes/map_designer_modes.h"
#include "view/modes/view_modes.h"
#include "world/park/edit/ground_undo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each test prepares the cells, corners or items of a 16 × 16 park, enters one tool's mode, plays
// the mouse and keys through frames, and then reads the park back. Cells run from 0 to 15 and
// corners from 0 to 16, so the loops over corners go one further. The catalogue holds two families
// of length variants, named by a word, a dash and a length, and its one-based order is what the
// item numbers in the segment cases refer to. One record has a length of zero on purpose, and one
// has no dash in its name.
class MapDesigner : public test::ConstructionFixture {
protected:
    void SetUp() override {
        ConstructionFixture::SetUp();
        test::build_item_catalogue({{"HEDGE-8", 21, 40, 8, 1},
                                    {"HEDGE-4", 21, 40, 4, 1},
                                    {"HEDGE-2", 21, 40, 2, 1},
                                    {"HEDGE-1", 21, 40, 1, 1},
                                    {"ROCKS", 21, 41, 1, 1},
                                    {"LOG-8", 21, 42, 8, 1},
                                    {"LOG-4", 21, 42, 0, 1},
                                    {"LOG-2", 21, 42, 2, 1},
                                    {"LOG-1", 21, 42, 1, 1}});
        make_park(16, 16);
    }
    // A corner lies at a whole multiple of 32 units, while a cell's middle lies 16 further on. The
    // mouse is therefore placed by projecting the corner itself to the screen.
    void corner_mouse(int x, int z) {
        int32_t sx = 0, sy = 0;
        ASSERT_TRUE(zoo_view.view->project({32.0f * x, 32.0f * z, 0.0f}, sx, sy, nullptr));
        input.mouse_x = sx, input.mouse_y = sy;
    }
    // The placed items as "NAME@x,z".
    std::vector<std::string> placed() const {
        std::vector<std::string> out;
        for (int which = 0; which < 2; ++which)
            for (int32_t k = 1; k <= zoo->item_count(which); ++k)
                if (const Item* it = zoo->item(k, which))
                    out.push_back(std::string(it->info()->name) + "@" + std::to_string(it->x) + "," +
                                  std::to_string(it->y));
        // Sorting makes the comparison independent of the order in which the items were laid and
        // of the list they are in.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// One rectangle tool, run either with a plain release or with the right button down at the
// release, which must cancel it.
struct RectCase {
    const char* name;
    int8_t mode;
    bool right_held;
};

class MapDesignerRects : public MapDesigner, public ::testing::WithParamInterface<RectCase> {};

TEST_P(MapDesignerRects, ADraggedRectangleIsAppliedOnRelease) {
    const RectCase& c = GetParam();
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            // Every cell starts with both the flag and a kind other than 0, so the change made by
            // one tool shows, and so would a change that belongs to another.
            zoo->cell(x, z)->set_flag(cell_outside_area, true);
            zoo->cell(x, z)->set_kind(3);
        }
    // The entrance starts as all zeros, which is also what a cancelled drag must leave behind.
    zoo->entry_rect[0] = zoo->entry_rect[1] = zoo->entry_rect[2] = zoo->entry_rect[3] = 0;
    zoo_view.set_mode(c.mode, 1);
    move(5, 3); // the rectangle is the cursor cell until the drag begins
    press(5, 3);
    move(2, 1);
    if (c.right_held) input.held[BUTTON_RIGHT] = 1;
    release(2, 1);
    input.held[BUTTON_RIGHT] = 0;
    const bool applied = !c.right_held;
    if (c.mode == ZOOVIEW_MODE_ENTRANCE) {
        // The drag went from (5, 3) to (2, 1), and the stored rectangle has its low corner first.
        const int16_t expected[4] = {2, 1, 5, 3};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(zoo->entry_rect[i], applied ? expected[i] : 0) << i;
    }
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            // The rectangle takes in both of its edges: x 2 to 5 and z 1 to 3, which is 12 cells.
            const bool inside = x >= 2 && x <= 5 && z >= 1 && z <= 3 && applied;
            const ZooCell& cell = *zoo->cell(x, z);
            EXPECT_EQ(cell.has_flag(cell_outside_area), !(inside && c.mode == ZOOVIEW_MODE_OUTSIDE_AREA))
                << x << "," << z;
            // The kind tool sets the cells inside to 0; everywhere else the 3 must remain.
            EXPECT_EQ(cell.kind(), inside && c.mode == ZOOVIEW_MODE_CELL_KIND ? 0 : 3) << x << "," << z;
        }
    right_click(8, 8);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

const RectCase rect_cases[] = {
    {"Entrance", ZOOVIEW_MODE_ENTRANCE, false},        {"EntranceRightHeld", ZOOVIEW_MODE_ENTRANCE, true},
    {"OutsideArea", ZOOVIEW_MODE_OUTSIDE_AREA, false}, {"OutsideAreaRightHeld", ZOOVIEW_MODE_OUTSIDE_AREA, true},
    {"CellKind", ZOOVIEW_MODE_CELL_KIND, false},       {"CellKindRightHeld", ZOOVIEW_MODE_CELL_KIND, true},
};

INSTANTIATE_TEST_SUITE_P(Modes, MapDesignerRects, ::testing::ValuesIn(rect_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapDesigner, TheEntryRectangleIsClampedToTheMap) {
    zoo_view.set_mode(ZOOVIEW_MODE_ENTRANCE, 1);
    mouse_at(8, 8);
    // The corners are written straight into the mode, because values such as 20 and 30 lie off the
    // map. Sorted they are (10, 2) to (20, 30), and the limit of 15 then gives (10, 2) to (15,
    // 15).
    zoo_view.modes().map_designer_modes().entry_drag[0] = 20, zoo_view.modes().map_designer_modes().entry_drag[1] = 2,
    zoo_view.modes().map_designer_modes().entry_drag[2] = 10, zoo_view.modes().map_designer_modes().entry_drag[3] = 30;
    input.mouse_event = 1;
    // This is the event that finishes a left drag, sent here without a press before it.
    input.event_kind = BUTTON_LEFT + 5;
    frame();
    const int16_t expected[4] = {10, 2, 15, 15};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zoo->entry_rect[i], expected[i]) << i;
}

TEST_F(MapDesigner, TheCornerBrushClearsTheInteriorBitUnderIt) {
    // All corners start out editable with texture 2, so the test can tell the cleared bit from a
    // texture that was lost along with it.
    for (int x = 0; x <= 16; ++x)
        for (int z = 0; z <= 16; ++z) zoo->corner(x, z)->flags = ZooCorner::editable | 2;
    zoo_view.set_mode(ZOOVIEW_MODE_CORNER_EDIT, 1);
    frame();
    EXPECT_EQ(zoo_view.modes().map_designer_modes().corner_size, 2); // the first frame's clamp
    corner_mouse(8, 8);
    input.held[BUTTON_LEFT] = 1;
    frame();
    input.held[BUTTON_LEFT] = 0;
    int cleared = 0;
    for (int x = 0; x <= 16; ++x)
        for (int z = 0; z <= 16; ++z) {
            const ZooCorner& c = *zoo->corner(x, z);
            // A brush of size 2 reaches one corner to each side of (8, 8), which gives 3 × 3 = 9
            // corners.
            const bool under = x >= 7 && x <= 9 && z >= 7 && z <= 9;
            EXPECT_EQ(c.is_editable(), !under) << x << "," << z;
            EXPECT_EQ(c.terrain_id(), 2);
            cleared += under;
        }
    EXPECT_EQ(cleared, 9);
    input.held_key_value = 'c';
    // Each frame with the key held adds 2, so nineteen frames take the size from 2 to 40. The
    // twentieth leaves it at the limit.
    for (int i = 0; i < 19; ++i) frame();
    EXPECT_EQ(zoo_view.modes().map_designer_modes().corner_size, 40);
    frame();
    EXPECT_EQ(zoo_view.modes().map_designer_modes().corner_size, 40);
    input.held_key_value = 'v';
    frame();
    // The other key takes 2 off in a frame: 40 gives 38.
    EXPECT_EQ(zoo_view.modes().map_designer_modes().corner_size, 38);
    input.held_key_value = 0;
}

TEST_F(MapDesigner, AClickOutsideEveryEnclosureIsReported) {
    Tank* tank = zoo->tanks.create(zoo->zoo_id);
    ASSERT_NE(tank, nullptr);
    zoo->cell(6, 6)->set_tank_id(static_cast<uint16_t>(tank->id));
    // The cell names a cage that was never created, so the tool has to look the id up and not just
    // test it against 0.
    zoo->cell(9, 9)->set_cage_id(12); // no such cage
    test::ScriptedDialogs boxes;
    zoo_view.set_mode(ZOOVIEW_MODE_CAGE_INFO, 1);
    struct Row {
        int x, z;
        const char* box; // null: no box
    } rows[] = {{4, 5, "ZooLoc(4, 5) is not in a cage or tank."},
                {6, 6, nullptr},
                {9, 9, "ZooLoc(9, 9) is not in a cage or tank."}};
    for (const Row& r : rows) {
        // The boxes add up over the rows, so each row compares with the count from before its own
        // click.
        const size_t before = boxes.shown_count();
        press(r.x, r.z);
        release(r.x, r.z);
        if (r.box) {
            // The count is asserted first, because the text is then read at that index.
            ASSERT_EQ(boxes.shown_count(), before + 1) << r.x << "," << r.z;
            EXPECT_EQ(boxes.text(before), r.box);
        } else {
            EXPECT_EQ(boxes.shown_count(), before) << r.x << "," << r.z;
        }
    }
}

// One item to start from and the pieces expected along a leg of 13 cells, sorted by name as placed
// returns them.
struct SegmentCase {
    const char* name;
    int16_t item; // the record to lay
    std::vector<std::string> laid;
};

class MapDesignerSegments : public MapDesigner, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(MapDesignerSegments, TheLegIsFilledWithTheLongestVariantsThatFit) {
    const SegmentCase& c = GetParam();
    zoo_view.set_mode(ZOOVIEW_MODE_SEGMENT_LINE, 1);
    // The record may be any member of a family: the case with HEDGE-1 also lays HEDGE-8 and
    // HEDGE-4.
    zoo_view.modes().place_item_type = c.item;
    // With the hedges, 13 is filled as 8 + 4 + 1, at z 1, 9 and 13. With the logs the variant of 4
    // has no length, so the filling is 8 + 2 + 2 + 1, at z 1, 9, 11 and 13.
    drag(3, 1, 3, 13); // 13 cells along z
    EXPECT_EQ(placed(), c.laid);
    // Both ends of the line go back to -1 after the release, even when nothing was laid.
    EXPECT_EQ(zoo_view.modes().map_designer_modes().fence_x0, -1);
    EXPECT_EQ(zoo_view.modes().map_designer_modes().fence_x1, -1);
}

const SegmentCase segment_cases[] = {
    {"EightFourOne", 4, {"HEDGE-1@3,13", "HEDGE-4@3,9", "HEDGE-8@3,1"}},
    // A variant without width is skipped rather than laid forever.
    {"ZeroWidthVariantSkipped", 9, {"LOG-1@3,13", "LOG-2@3,11", "LOG-2@3,9", "LOG-8@3,1"}},
    // No '-' in the name: no variants, nothing laid.
    {"NameWithoutDash", 5, {}},
};

INSTANTIATE_TEST_SUITE_P(Items, MapDesignerSegments, ::testing::ValuesIn(segment_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapDesigner, TheHorizontalLegSkipsItsFirstCell) {
    zoo_view.set_mode(ZOOVIEW_MODE_SEGMENT_LINE, 1);
    zoo_view.modes().place_item_type = 4; // HEDGE-1
    // The horizontal leg covers x 3 to 6, four cells, so one HEDGE-4 fits. Starting it at x = 2
    // would put a second piece on the corner cell.
    drag(2, 5, 6, 5);
    // The vertical leg is the one cell (2, 5); the horizontal leg runs from x = 3.
    EXPECT_EQ(placed(), (std::vector<std::string>{"HEDGE-1@2,5", "HEDGE-4@3,5"}));
}

TEST_F(MapDesigner, TheTextureSwapClearsOneTextureOverTheMapAndUndoes) {
    // The whole map has texture 1 and is locked, so that the test can see both that other textures
    // are left alone and that the lock survives the swap.
    for (int x = 0; x <= 16; ++x)
        for (int z = 0; z <= 16; ++z) zoo->corner(x, z)->flags = ZooCorner::locked | 1;
    for (auto [x, z] : {std::pair{4, 4}, {0, 15}, {15, 0}, {16, 5}, {5, 16}})
        zoo->corner(x, z)->flags = ZooCorner::locked | 2;
    zoo_view.set_mode(ZOOVIEW_MODE_TEXTURE_SWAP, 1);
    // The corner under the mouse decides which texture is cleared. It has texture 2, so all
    // visited corners with texture 2 go to 0.
    corner_mouse(4, 4);
    input.held[BUTTON_LEFT] = 1;
    input.buttons[BUTTON_LEFT] = {input.mouse_x, input.mouse_y, 0, 0, 1, Misc::time_ms(), 0};
    input.mouse_event = 1;
    input.event_kind = BUTTON_LEFT;
    frame();
    input.held[BUTTON_LEFT] = 0;
    for (auto [x, z] : {std::pair{4, 4}, {0, 15}, {15, 0}}) {
        // Just the texture is replaced by 0; the lock bit kept in the same flags must stay set.
        EXPECT_EQ(zoo->corner(x, z)->terrain_id(), 0) << x << "," << z;
        EXPECT_TRUE(zoo->corner(x, z)->is_locked());
    }
    // The last row and column are not visited.
    EXPECT_EQ(zoo->corner(16, 5)->terrain_id(), 2);
    EXPECT_EQ(zoo->corner(5, 16)->terrain_id(), 2);
    EXPECT_EQ(zoo->corner(8, 8)->terrain_id(), 1);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    // One record covers the whole swap, so a single undo also restores corners far from the click,
    // such as (0, 15).
    zoo_view.modes().undo->undo();
    EXPECT_EQ(zoo->corner(4, 4)->terrain_id(), 2);
    EXPECT_EQ(zoo->corner(0, 15)->terrain_id(), 2);
}

} // namespace
