// A terrain stroke on Mesa's GL over the demo park: the height brush, held over the middle of the view,
// raises a hill and paints it rock, and the frame drawn after the blocks are rebuilt shows it.
#include "data/terrain_res.h"
#include "engine/input.h"
#include "render3d/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/park/zoo_terrain.h"

#include <gtest/gtest.h>

namespace test {
namespace {

TEST_F(ParkFrameGl, AHeldHeightBrushRaisesARockHill) {
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    Image before;
    ASSERT_TRUE(draw(before));

    // The open ground nearest the middle of the view where the brush may work.
    View3D& view = *zoo_view.view;
    int16_t mx = 0, mz = 0;
    ASSERT_TRUE(zoo_view.pick_cell((view.x0 + view.x1) / 2, (view.y0 + view.y1) / 2, mx, mz, true, nullptr));
    int cx = -1, cz = -1;
    for (int r = 0; r < 12 && cx < 0; ++r)
        for (int dx = -r; dx <= r && cx < 0; ++dx)
            for (int dz = -r; dz <= r && cx < 0; ++dz) {
                int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
                ZooView::square_around(int16_t(mx + dx), int16_t(mz + dz), 6, x1, z1, x2, z2);
                if (zoo->can_adjust_height_rect(x1, z1, x2, z2, 2.0f, GroundTools{true, false, false}, nullptr))
                    cx = mx + dx, cz = mz + dz;
            }
    ASSERT_GE(cx, 0);
    int32_t sx = 0, sy = 0;
    ASSERT_TRUE(view.project({32.0f * cx + 16.0f, 32.0f * cz + 16.0f, zoo->corner(cx, cz)->height}, sx, sy, nullptr));
    const float start = zoo->corner(cx, cz)->height;

    terrain_brush = TerrainBrush();
    terrain_brush.size = 6;
    terrain_brush.strength = 2.0f;
    terrain_brush.raise_tool = 1;
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_HEIGHT, 1);
    zoo_view.terrain_tool_item = static_cast<int16_t>(terrain_res.find_terrain("ROCK"));
    ASSERT_GT(zoo_view.terrain_tool_item, 0);
    // The press, five held frames and the release.
    input.mouse_x = sx, input.mouse_y = sy;
    input.mouse_event = 1;
    input.event_kind = BUTTON_LEFT;
    input.buttons[BUTTON_LEFT] = {sx, sy, 0, 0, 1, 1000, 0};
    input.held[BUTTON_LEFT] = 1;
    for (int frame = 0; frame < 6; ++frame) {
        zoo_view.run_mode_step(false);
        input.mouse_event = 0;
        input.event_kind = 0;
    }
    input.held[BUTTON_LEFT] = 0;
    zoo_view.run_mode_step(false);
    const int16_t rocks = zoo->corner(cx, cz)->terrain_id();
    EXPECT_GT(zoo->corner(cx, cz)->height, start + 20.0f) << "raised by the step each held frame";
    EXPECT_EQ(rocks, terrain_res.find_terrain("ROCK"));
    ASSERT_NE(zoo_view.undo, nullptr);

    while (park_view_shell().draw_terrain(*zoo, 0)) {}
    Image after;
    ASSERT_TRUE(draw(after));
    int changed = 0;
    for (uint32_t y = 0; y < after.height; ++y)
        for (uint32_t x = 0; x < after.width; ++x) changed += after.at(x, y) != before.at(x, y);
    EXPECT_GT(changed, 10000) << "the hill and its rock show in the frame (two still frames differ in a few hundred)";
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    zoo_view.set_undo(nullptr, 0);
    zoo_view.set_terrain_undo(nullptr);
    terrain_brush = TerrainBrush();
}

} // namespace
} // namespace test
