// The picture of a save slot on Mesa's GL: the demo park drawn from the main view into the top 128 × 96 of
// a 128 × 128 JPEG, decoded by an independent decoder (stb_image).
#include "game/save/game_file_record.h"
#include "game/save/park_view_saves.h"
#include "platform/fs.h"
#include "render3d/camera.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <string>

namespace test {
namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
};

TEST_F(ParkFrameGl, TheSlotPictureShowsTheViewInItsTopRows) {
    ASSERT_NE(show_demo_park(), nullptr);
    look_low();
    Image frame;
    ASSERT_TRUE(draw(frame));
    const int32_t x0 = zoo_view.view->x0, y1 = zoo_view.view->y1;

    platform::fs_make_dir("SAVE");
    GameFileRecord record;
    ASSERT_EQ(record.set_file("SAVE\\PICTURE.SAV", 0), 1);
    View3D* view = park_view_saves().main_view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(record.save_thumbnail(*view), 1);
    // The view is given back as it was.
    EXPECT_EQ(view->x0, x0);
    EXPECT_EQ(view->y1, y1);

    const std::string bytes = dir.read("SAVE/PICTURE.JPG");

    int w = 0, h = 0, n = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
    // The top 96 rows hold the main view of the park: its ground as in the frame, green on the lawn at the
    // left (the buildings by the entrance stand in the foreground), the view's clear colour above
    // the horizon; the rows below stay out of the view.
    auto mean = [&](int top, int bottom, int left = 0, int right = 128) {
        Mean m;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const stbi_uc* p = pixels + (y * 128 + x) * 3;
                m.r += p[0];
                m.g += p[1];
                m.b += p[2];
            }
        const double count = double(bottom - top) * (right - left);
        return Mean{m.r / count, m.g / count, m.b / count};
    };
    const Mean above = mean(0, 4), ground = mean(60, 96), lawn = mean(44, 68, 0, 32);
    Mean frame_ground;
    for (uint32_t y = frame.height * 5 / 8; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x) {
            const uint32_t c = frame.at(x, y);
            frame_ground.r += c >> 16 & 0xFF;
            frame_ground.g += c >> 8 & 0xFF;
            frame_ground.b += c & 0xFF;
        }
    const double count = double(frame.width) * (frame.height - frame.height * 5 / 8);
    EXPECT_GT(lawn.g, lawn.r + 15) << "grass";
    EXPECT_GT(lawn.g, lawn.b + 15) << "grass";
    EXPECT_NEAR(ground.g, frame_ground.g / count, 25.0);
    EXPECT_NEAR(ground.r, frame_ground.r / count, 25.0);
    EXPECT_GT(ground.g, above.g + 40) << "the horizon";
    stbi_image_free(pixels);
}

} // namespace
} // namespace test
