// The land grid over the demo park on Mesa's GL: switched on, its light lines show on the ground near the
// camera and fade out toward the shown radius; switched off, the frame is the plain one again.
#include "render3d/camera.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace test {
namespace {

int grid_brightness(uint32_t c) { return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF); }

// Pixels of the rows y0..y1 that the grid made clearly lighter.
int lighter_pixels(const Image& before, const Image& after, uint32_t y0, uint32_t y1) {
    int n = 0;
    for (uint32_t y = y0; y <= y1; ++y)
        for (uint32_t x = 0; x < before.width; ++x)
            n += grid_brightness(after.at(x, y)) >= grid_brightness(before.at(x, y)) + 60;
    return n;
}

TEST_F(ParkFrameGl, TheLandGridShowsNearTheCameraAndFadesOut) {
    ASSERT_NE(show_demo_park(), nullptr);
    look_low();
    // The shortest far-clip setting, so the fade falls inside the picture.
    view_settings.far_clip = 2049;
    zoo_view.set_clip_planes();
    zoo_view.view_flags = 0;
    Image plain, grid, off;
    ASSERT_TRUE(draw(plain));
    ASSERT_TRUE(draw(plain));
    zoo_view.view_flags = 0x02;
    ASSERT_TRUE(draw(grid));
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) grid.save_ppm(out);
    const uint32_t h = plain.height;
    const int near = lighter_pixels(plain, grid, h * 3 / 4, h - 1);
    const int far = lighter_pixels(plain, grid, h / 10, h / 5);
    EXPECT_GT(near, int(plain.width) * int(h / 4) / 20) << "grid lines near the camera";
    EXPECT_LT(far * 4, near) << "the grid fades with distance";
    // The frame that switches the grid off still shows it and releases it afterwards.
    zoo_view.view_flags = 0;
    ASSERT_TRUE(draw(off));
    ASSERT_TRUE(draw(off));
    EXPECT_LT(lighter_pixels(plain, off, h * 3 / 4, h - 1), near / 20) << "released with the grid off";
    view_settings.far_clip = 8193;
}

} // namespace
} // namespace test
