// The placing, moving and removal modes on Mesa's GL over the demo park, driven by scripted mouse frames: a
// park bench previewed at the middle of the view, placed at its price, shown in the next frame, moved by two
// clicks and sold by a double click.
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/modes/move_mode.h"
#include "view/modes/place_item_mode.h"
#include "view/modes/remove_mode.h"
#include "view/modes/view_modes.h"
#include "view/picking.h"
#include "view/zoo_view.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

namespace test {
namespace {

int edit_channel(uint32_t c, int shift) { return int(c >> shift & 0xFF); }

bool edit_green(uint32_t c) { return edit_channel(c, 8) > 200 && edit_channel(c, 16) < 60 && edit_channel(c, 0) < 60; }

int changed_pixels(const Image& a, const Image& b) {
    int n = 0;
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

// This frame's event: the left button released after a short press at the screen point (count 2: the
// second press of a double click).
void edit_click(int32_t x, int32_t y, int32_t count = 1) {
    input.mouse_x = x, input.mouse_y = y;
    input.mouse_event = 1;
    if (count == 2) {
        input.event_kind = BUTTON_LEFT;
        input.buttons[BUTTON_LEFT] = {x, y, 0, 0, 2, 1100, 0};
    } else {
        input.event_kind = BUTTON_LEFT + 5;
        input.buttons[BUTTON_LEFT] = {x, y, x, y, 1, 1000, 1050};
    }
}

void edit_step() {
    zoo_view.run_mode_step(false);
    input.mouse_event = 0;
    input.event_kind = 0;
}

TEST_F(ParkFrameGl, ABenchIsPreviewedPlacedMovedAndSoldByScriptedInput) {
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    const auto bench_record = int16_t(item_res.find_item_info("PARK_BENCH"));
    ASSERT_NE(bench_record, 0);
    const float price = item_res.get_item_info(bench_record)->price;
    const float cash_before = economy_side().group_cash(*zoo);
    const View3D& view = *zoo_view.view;
    const int32_t mx = (view.x0 + view.x1) / 2, my = (view.y0 + view.y1) / 2;

    Image before;
    ASSERT_TRUE(draw(before));
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
    zoo_view.modes().place_item_type = bench_record;
    input.mouse_x = mx, input.mouse_y = my;
    Image preview;
    ASSERT_TRUE(draw(preview));
    int green = 0;
    for (uint32_t y = 0; y < preview.height; ++y)
        for (uint32_t x = 0; x < preview.width; ++x) green += edit_green(preview.at(x, y));
    EXPECT_GT(green, 20) << "the footprint's green outline";
    EXPECT_GT(changed_pixels(before, preview), 200) << "the bench's preview and its outline";
    // Drawn, the preview stands under the mouse; the mode's picks look through it.
    ASSERT_NE(zoo_view.modes().preview_object->actor, nullptr);
    EXPECT_EQ(zoo_view.picker().pick(mx, my, true).actor, zoo_view.modes().preview_object->actor);
    edit_step();
    EXPECT_NE(zoo_view.picker().pick(mx, my, true).actor, zoo_view.modes().preview_object->actor);

    edit_click(mx, my);
    const uint32_t id = zoo_view.modes().place_item_mode().place_item_step();
    ASSERT_NE(id, 0u);
    Item* bench = item_array.item(id);
    EXPECT_FLOAT_EQ(economy_side().group_cash(*zoo), cash_before - price);

    // Shown without the tool: the bench stands where the preview stood.
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    Image placed;
    ASSERT_TRUE(draw(placed));
    // A new item's actor fades in over 1.5 s of the real clock, which the fixed clock never lets pass: one
    // frame is drawn once it has passed, the park's own clock held, before the frame at the fixed time.
    ASSERT_NE(bench->actor, nullptr);
    app_real_time_ms = fixed_time_ms + 2000;
    game_app.draw_frame();
    ASSERT_TRUE(draw(placed));
    EXPECT_GT(changed_pixels(before, placed), 100);

    // Picked up and put down four cells further along x.
    zoo_view.set_mode(ZOOVIEW_MODE_MOVE, 1);
    edit_click(mx, my);
    edit_step();
    ASSERT_EQ(zoo_view.modes().move_mode().move_item_id, id);
    const int16_t old_x = bench->x, old_z = bench->y;
    int32_t sx = 0, sy = 0;
    ASSERT_TRUE(zoo_view.view->project({32.0f * float(old_x + 4) + 16.0f, 32.0f * float(old_z) + 16.0f, bench->z}, sx,
                                       sy, nullptr));
    input.mouse_x = sx, input.mouse_y = sy;
    edit_step();
    edit_click(sx, sy);
    edit_step();
    EXPECT_EQ(bench->x, old_x + 4);
    EXPECT_EQ(bench->y, old_z);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    ASSERT_TRUE(draw(placed)); // its actor made again where it stands now

    // Sold by a double click: the price back, less what it lost on resale.
    const float removal_cost = bench->removal_cost();
    zoo_view.set_mode(ZOOVIEW_MODE_REMOVE, 1);
    zoo_view.modes().remove_mode().remove_kind = -1;
    ASSERT_TRUE(zoo_view.view->project(
        {16.0f * float(bench->x + bench->x2 + 1), 16.0f * float(bench->y + bench->y2 + 1), bench->z + 8.0f}, sx, sy,
        nullptr));
    edit_click(sx, sy, 2);
    edit_step();
    EXPECT_EQ(item_array.item(id), nullptr);
    EXPECT_FLOAT_EQ(economy_side().group_cash(*zoo), cash_before - price + price - removal_cost);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    input.held[BUTTON_LEFT] = 0;
}

} // namespace
} // namespace test
