// The tank tools driven frame by frame over a small park: the walls dragged as a rectangle, paid and taken
// back by their undo record, a tank enlarged and undone, and the salt-water fill of a pit with its cached
// answer, its repick distance and the clicks it ignores.
#include "game/app/game_app.h"
#include "tests/view/modes/construction_fixture.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/tank_modes.h"
#include "view/modes/view_modes.h"
#include "world/park/edit/tank_edit_undo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

namespace {

// The numbers follow the order of the catalogue built in `SetUp`, starting at 1; a change to one
// must be made in the other.
enum Entry : int16_t { glass_corner = 1, glass_1, glass_2 };

class TankTools : public test::ConstructionFixture {
protected:
    void SetUp() override {
        ConstructionFixture::SetUp();
        test::build_item_catalogue({{"GLASS_C", item_class_tank, item_type_tank_wall, 1, 1, 0, 1, 10.0f},
                                    {"GLASS_1", item_class_tank, item_type_tank_wall, 1, 1, 0, 1, 10.0f},
                                    {"GLASS_2", item_class_tank, item_type_tank_wall, 2, 1, 0, 1, 20.0f}});
        // Has to match the widest wall in the catalogue, here GLASS_2 with 2 cells.
        item_res.widest_tank_wall = 2;
        // `zoo_settings` outlives the fixture, so the old width is noted here and put back in
        // `TearDown`.
        saved_min_width = zoo_settings.min_tank_width;
        zoo_settings.min_tank_width = 2;
        make_park();
    }
    void TearDown() override {
        zoo_settings.min_tank_width = saved_min_width;
        game_app.game_time = 0;
        ConstructionFixture::TearDown();
    }
    int items() const { return zoo->item_count(0) + zoo->item_count(1); }
    uint16_t tank_at(int x, int z) const { return zoo->cell(x, z)->tank_id(); }

    int16_t saved_min_width = 0;
};

class WallTool : public TankTools {
protected:
    void SetUp() override {
        TankTools::SetUp();
        zoo_view.set_mode(ZOOVIEW_MODE_WALL, 1);
        zoo_view.modes().place_item_type = glass_corner;
    }
};

TEST_F(WallTool, TheRectangleBecomesATankPaidAndTakenBackByItsRecord) {
    drag(3, 3, 8, 7);
    ASSERT_EQ(zoo->tanks.used_count(), 1);
    const uint16_t id = tank_at(5, 5);
    ASSERT_NE(id, 0);
    EXPECT_EQ(tank_at(8, 7), id);
    EXPECT_GT(items(), 0) << "walls stand";
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 14);
    EXPECT_EQ(zoo_view.modes().undo->record_kind, TankEditUndo::kind_code);
    // The price is read from the record and not fixed here; the firm's expense, the group's
    // expense and the floating amount must all equal it.
    const float price = zoo_view.modes().undo->cost.amount;
    EXPECT_GT(price, 0.0f);
    EXPECT_FLOAT_EQ(expenses(10), price);
    EXPECT_FLOAT_EQ(group_expenses(10), price);
    ASSERT_EQ(park_side.costs.size(), 1u);
    EXPECT_FLOAT_EQ(park_side.costs[0].amount, price);

    zoo_view.modes().undo->undo();
    EXPECT_EQ(zoo->tanks.used_count(), 0);
    EXPECT_EQ(items(), 0);
    // The whole park is swept, so an id or water left behind in any cell, inside the old rectangle
    // or outside it, fails the test.
    for (int x = 0; x < zoo->width; ++x)
        for (int z = 0; z < zoo->depth; ++z) {
            ASSERT_EQ(tank_at(x, z), 0) << x << "," << z;
            ASSERT_EQ(zoo->cell(x, z)->water_kind(), water_none) << x << "," << z;
        }
}

TEST_F(WallTool, AnEnlargedTankShrinksBackOnUndo) {
    drag(3, 3, 8, 7);
    const uint16_t id = tank_at(5, 5);
    // Drops the first drag's record, so the one undone below can only be that of the enlargement.
    zoo_view.modes().set_undo(nullptr, 0);
    // Starts on column 8, the tank's last, so the two rectangles share cells and the tank widens
    // from 3 to 8 into 3 to 12.
    drag(8, 3, 12, 7);
    ASSERT_EQ(zoo->tanks.used_count(), 1);
    EXPECT_EQ(tank_at(11, 5), id) << "the tank grows and keeps its id";
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    zoo_view.modes().undo->undo();
    const Tank* tank = zoo->tanks.get(id);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->x2, 8);
    EXPECT_EQ(tank_at(11, 5), 0);
    EXPECT_EQ(tank_at(5, 5), id);
    EXPECT_GT(tank->lists[Tank::list_wall_items].count, 0) << "walled again";
}

TEST_F(WallTool, TanksMergedByTheBuildComeBackApartOnUndo) {
    drag(2, 3, 6, 7);
    drag(9, 3, 13, 7);
    ASSERT_EQ(zoo->tanks.used_count(), 2);
    // The two tanks cover x 2 to 6 and 9 to 13, and this drag spans both and the gap at 7 and 8.
    // Cell (8, 5) therefore has an id only while they are one, and must be dry ground again after
    // the undo.
    drag(2, 3, 13, 7);
    ASSERT_EQ(zoo->tanks.used_count(), 1);
    const uint16_t merged = tank_at(8, 5);
    ASSERT_NE(merged, 0);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    zoo_view.modes().undo->undo();
    EXPECT_EQ(zoo->tanks.used_count(), 2);
    const uint16_t west = tank_at(4, 5), east = tank_at(11, 5);
    EXPECT_NE(west, 0);
    EXPECT_NE(east, 0);
    EXPECT_NE(west, east);
    EXPECT_EQ(tank_at(8, 5), 0);
    EXPECT_EQ(zoo->cell(8, 5)->water_kind(), water_none);
    for (uint16_t id : {west, east}) {
        const Tank* t = zoo->tanks.get(id);
        ASSERT_NE(t, nullptr);
        EXPECT_GT(t->lists[Tank::list_wall_items].count, 0) << "walled again";
    }
}

TEST_F(WallTool, AReleaseWithTheRightButtonHeldBuildsNothing) {
    press(3, 3);
    move(8, 7);
    // The right button goes down only after the drag has begun, so it is the release that has to
    // notice it and drop the corners.
    input.held[BUTTON_RIGHT] = 1;
    release(8, 7);
    input.held[BUTTON_RIGHT] = 0;
    EXPECT_EQ(zoo->tanks.used_count(), 0);
    EXPECT_TRUE(bookings.empty());
    EXPECT_EQ(zoo_view.modes().tank_modes().wall_x0, -1);
}

// ---- The salt-water fill ----

class FillTool : public TankTools {
protected:
    void SetUp() override {
        TankTools::SetUp();
        // A pit: corners 5..9 at -64 on both axes.
        for (int x = 5; x <= 9; ++x)
            for (int z = 5; z <= 9; ++z) zoo->corner(x, z)->height = -64.0f;
        // The corners were written directly, so the terrain has to be invalidated and drawn again.
        // Five corners each way make a flat floor of cells 5 to 8, with slopes in the cells around
        // it such as (4, 7).
        redraw();
        zoo_view.set_mode(ZOOVIEW_MODE_TANK_FILL, 1);
        game_app.game_time = 10000;
    }
    void redraw() {
        drawing_of(*zoo).invalidate_all(7);
        drawing_of(*zoo).draw_terrain(0);
    }
    // A channel from the pit to the cells outside the park along the west edge: the water would run away.
    void open_channel(float height) {
        // This flag is not taken back by a later call; the height alone opens or closes the
        // channel. At -64 the ground from the edge is level with the pit floor, at 0 it bars the
        // way.
        for (int z = 0; z < zoo->depth; ++z) zoo->cell(0, z)->set_flag(cell_outside_area, true);
        for (int x = 0; x <= 5; ++x)
            for (int z = 6; z <= 7; ++z) zoo->corner(x, z)->height = height;
    }
    // Press and release share one pixel, so this is a click and not a drag. The `held` flags are
    // left to the test, which may set them beforehand to block the click.
    void click_on(int x, int z) {
        mouse_at(x, z);
        input.buttons[BUTTON_LEFT] = {input.mouse_x, input.mouse_y, input.mouse_x, input.mouse_y, 1, 1000, 1050};
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT + 5;
        frame();
    }
    bool water_at(int x, int z) const { return zoo->cell(x, z)->water_kind() == water_pool; }
};

TEST_F(FillTool, AClickOnTheSlopeFillsThePitAndTheRecordDrainsIt) {
    click_on(4, 7);
    EXPECT_TRUE(water_at(7, 7));
    EXPECT_FALSE(water_at(2, 7));
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 14);
    zoo_view.modes().undo->undo();
    EXPECT_FALSE(water_at(7, 7));
}

TEST_F(FillTool, BlockedClicksDoNothing) {
    struct Row {
        const char* name;
        bool left, right, middle;
        bool bar;
    };
    int32_t sx = 0, sy = 0;
    screen_of(4, 7, sx, sy);
    for (Row r :
         {Row{"middle_button_held", false, false, true, false}, Row{"both_buttons_held", true, true, false, false},
          Row{"over_the_bottom_bar", false, false, false, true}}) {
        input.held[BUTTON_LEFT] = r.left, input.held[BUTTON_RIGHT] = r.right, input.held[BUTTON_MIDDLE] = r.middle;
        // The bar's top lies 5 pixels above the click, so the click falls within it; `r.bar` is
        // set only in the third row, which leaves the first two to the held buttons.
        panels.rects[bot_menu_bar] = {0, sy - 5, 639, 479, r.bar};
        click_on(4, 7);
        input.held[BUTTON_LEFT] = input.held[BUTTON_RIGHT] = input.held[BUTTON_MIDDLE] = 0;
        EXPECT_FALSE(water_at(7, 7)) << r.name;
        EXPECT_EQ(zoo_view.modes().undo, nullptr) << r.name;
    }
}

TEST_F(FillTool, TheGroundIsPickedAgainOnlyPastTwoPixels) {
    struct Row {
        int dx;
        bool repicked;
    };
    for (Row r : {Row{1, false}, Row{2, false}, Row{3, true}}) {
        move(4, 7);
        // `pick_mouse_x` is where the ground was last picked. Offsets of 1 and 2 pixels leave it
        // as it was, and 3 moves it to the mouse.
        const int16_t x0 = zoo_view.modes().tank_modes().pick_mouse_x;
        ASSERT_GE(x0, 0);
        input.mouse_x = x0 + r.dx;
        frame();
        EXPECT_EQ(zoo_view.modes().tank_modes().pick_mouse_x == x0 + r.dx, r.repicked) << r.dx;
    }
}

TEST_F(FillTool, ANewAnswerShowsWithinASecond) {
    open_channel(-64.0f);
    move(4, 7);
    EXPECT_EQ(zoo_view.modes().tank_modes().fill_ok, 0) << "the water would run away";
    open_channel(0.0f); // another edit closes the channel
    game_app.game_time += 500;
    frame();
    EXPECT_EQ(zoo_view.modes().tank_modes().fill_ok, 0) << "the answer is kept for a second";
    // 500 + 501 = 1001, just past the second since the answer was worked out; at 500 the old
    // answer still shows although the ground has changed.
    game_app.game_time += 501;
    frame();
    EXPECT_EQ(zoo_view.modes().tank_modes().fill_ok, 1);
}

TEST_F(FillTool, ARightClickWithTheLeftButtonHeldKeepsTheTool) {
    input.held[BUTTON_LEFT] = 1;
    right_click(4, 7);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_TANK_FILL);
    // The same click with the left button up leaves the mode, which shows that the held button
    // alone kept the tool.
    input.held[BUTTON_LEFT] = 0;
    right_click(4, 7);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

} // namespace
