// Terrain strokes on Mesa's GL over the demo park: the height brush, held near the middle of the view,
// raises a hill and paints it rock, and the flatten tool levels a slope; the frame drawn after the blocks
// are rebuilt shows each.
#include "data/park/terrain_res.h"
#include "engine/input/input.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/view_modes.h"
#include "view/picking.h"
#include "view/zoo_view.h"
#include "world/park/terrain/terrain_editor.h"
#include "world/park/terrain/zoo_terrain.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <functional>

namespace test {
namespace {

class TerrainStrokeGl : public ParkFrameGl {
protected:
    void TearDown() override {
        if (app_started) {
            zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
            zoo_view.modes().set_undo(nullptr, 0);
            zoo_view.modes().set_terrain_undo(nullptr);
        }
        terrain_brush = TerrainBrush();
        ParkFrameGl::TearDown();
    }

    // The cell nearest the middle of the view whose size × size square passes the test, and the screen
    // point over it; false when none within 20 cells does.
    bool find_ground(Zoo& zoo, int16_t size, const std::function<bool(int, int, int, int)>& admits, int& cx, int& cz,
                     int32_t& sx, int32_t& sy) {
        View3D& view = *zoo_view.view;
        int16_t mx = 0, mz = 0;
        if (!zoo_view.picker().pick_cell((view.x0 + view.x1) / 2, (view.y0 + view.y1) / 2, mx, mz, true, nullptr))
            return false;
        for (int r = 0; r < 20; ++r)
            for (int dx = -r; dx <= r; ++dx)
                for (int dz = -r; dz <= r; ++dz) {
                    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
                    ParkPicker::square_around(int16_t(mx + dx), int16_t(mz + dz), size, x1, z1, x2, z2);
                    if (!admits(x1, z1, x2, z2)) continue;
                    cx = mx + dx, cz = mz + dz;
                    return view.project({32.0f * cx + 16.0f, 32.0f * cz + 16.0f, zoo.corner(cx, cz)->height}, sx, sy,
                                        nullptr);
                }
        return false;
    }

    // The left button pressed at the point, held there for `held` frames, then released.
    static void hold_left(int32_t sx, int32_t sy, int held) {
        input.mouse_x = sx, input.mouse_y = sy;
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT;
        input.buttons[BUTTON_LEFT] = {sx, sy, 0, 0, 1, 1000, 0};
        input.held[BUTTON_LEFT] = 1;
        for (int frame = 0; frame <= held; ++frame) {
            zoo_view.run_mode_step(false);
            input.mouse_event = 0;
            input.event_kind = 0;
        }
        input.held[BUTTON_LEFT] = 0;
        zoo_view.run_mode_step(false);
    }

    // Pixels that differ once the touched blocks are rebuilt and the frame drawn again.
    int changed_after_redraw(Zoo& zoo, const Image& before) {
        while (park_view_shell().draw_terrain(zoo, 0)) {}
        Image after;
        if (!draw(after)) return -1;
        int changed = 0;
        for (uint32_t y = 0; y < after.height; ++y)
            for (uint32_t x = 0; x < after.width; ++x) changed += after.at(x, y) != before.at(x, y);
        return changed;
    }
};

// Two still frames differ in a few hundred pixels.
constexpr int shown_change = 10000;

TEST_F(TerrainStrokeGl, AHeldHeightBrushRaisesARockHill) {
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    Image before;
    ASSERT_TRUE(draw(before));
    int cx = 0, cz = 0;
    int32_t sx = 0, sy = 0;
    ASSERT_TRUE(find_ground(
        *zoo, 6,
        [&](int x1, int z1, int x2, int z2) {
            return TerrainEditor(*zoo).can_adjust_height_rect(x1, z1, x2, z2, 2.0f, GroundTools{true, false, false},
                                                              nullptr);
        },
        cx, cz, sx, sy));
    const float start = zoo->corner(cx, cz)->height;

    terrain_brush = TerrainBrush();
    terrain_brush.size = 6;
    terrain_brush.strength = 2.0f;
    terrain_brush.raise_tool = 1;
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_HEIGHT, 1);
    zoo_view.modes().terrain_modes().terrain_tool_item = static_cast<int16_t>(terrain_res.find_terrain("ROCK"));
    ASSERT_GT(zoo_view.modes().terrain_modes().terrain_tool_item, 0);
    hold_left(sx, sy, 5);
    EXPECT_GT(zoo->corner(cx, cz)->height, start + 20.0f) << "raised by the step each held frame";
    EXPECT_EQ(zoo->corner(cx, cz)->terrain_id(), terrain_res.find_terrain("ROCK"));
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_GT(changed_after_redraw(*zoo, before), shown_change) << "the hill and its rock show in the frame";
}

TEST_F(TerrainStrokeGl, TheFlattenToolLevelsASlope) {
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    int cx = 0, cz = 0;
    int32_t sx = 0, sy = 0;
    ASSERT_TRUE(find_ground(
        *zoo, 6,
        [&](int x1, int z1, int x2, int z2) {
            return TerrainEditor(*zoo).can_flatten_rect(x1 - 2, z1 - 2, x2 + 2, z2 + 2, water_none, zoo_no_water_level,
                                                        {}, nullptr) &&
                   zoo->min_water_depth({x1 - 2, z1 - 2, x2 + 2, z2 + 2}) == 0.0f;
        },
        cx, cz, sx, sy));
    // A slope across the brush, rising 6 a corner along x.
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    ParkPicker::square_around(int16_t(cx), int16_t(cz), 6, x1, z1, x2, z2);
    const float base = zoo->corner(cx, cz)->height;
    for (int x = x1 - 2; x <= x2 + 3; ++x)
        for (int z = z1 - 2; z <= z2 + 3; ++z) zoo->corner(x, z)->height = base + 6.0f * (x - x1);
    zoo->recal_everything_after_adjust_z({x1 - 3, z1 - 3, x2 + 3, z2 + 3}, false, true);
    while (park_view_shell().draw_terrain(*zoo, 0)) {}
    Image before;
    ASSERT_TRUE(draw(before));
    ASSERT_TRUE(zoo_view.view->project({32.0f * cx + 16.0f, 32.0f * cz + 16.0f, zoo->corner(cx, cz)->height + 3.0f}, sx,
                                       sy, nullptr));

    terrain_brush = TerrainBrush();
    terrain_brush.size = 6;
    zoo_view.set_mode(ZOOVIEW_MODE_FLATTEN, 1);
    zoo_view.modes().terrain_modes().flatten_texture_kind = -1;
    // The brush stands on the cell under the point, which the slope may have moved by a cell.
    int16_t px = 0, pz = 0, b1 = 0, c1 = 0, b2 = 0, c2 = 0;
    ASSERT_TRUE(zoo_view.picker().pick_cell(sx, sy, px, pz, true, nullptr));
    ParkPicker::square_around(px, pz, 6, b1, c1, b2, c2);
    hold_left(sx, sy, 3);
    const float level = base + 6.0f * (b2 + 1 - x1); // the slope's top under the brush where the stroke began
    for (int x = b1; x <= b2 + 1; ++x)
        for (int z = c1; z <= c2 + 1; ++z) ASSERT_EQ(zoo->corner(x, z)->height, level) << x << "," << z;
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_GT(changed_after_redraw(*zoo, before), shown_change) << "the level ground shows in the frame";
}

} // namespace
} // namespace test
