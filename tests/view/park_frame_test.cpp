// The demo park on Mesa's GL through the application's frame: from a fixed camera low over the entrance
// at noon the sky, the ground, the paved main path and the entrance gate show in their own colours, and
// the frame reduced to 200 × 150 matches the committed reference tests/view/data/park_frame_golden.ppm, which is only
// rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image.
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "render3d/camera.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace test {
namespace {

int channel(uint32_t c, int shift) { return int(c >> shift & 0xFF); }
int red(uint32_t c) { return channel(c, 16); }
int green(uint32_t c) { return channel(c, 8); }
int blue(uint32_t c) { return channel(c, 0); }

TEST_F(ParkFrameGl, TheDemoParkFromAFixedCamera) {
    ASSERT_NE(show_demo_park(), nullptr);
    look_low();
    Image image;
    ASSERT_TRUE(draw(image));
    ASSERT_TRUE(draw(image));
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(out);
    // The park's items and its traffic have their actors.
    int items = 0, cars = 0;
    for (int32_t id = 1; id <= actor_list.slot_count(); ++id)
        if (const Actor* a = actor_list.get(static_cast<uint32_t>(id))) {
            items += a->kind == 3;
            cars += a->kind == 22;
        }
    EXPECT_GT(items, 10);
    EXPECT_GT(cars, 0);

    // Sky above the horizon: blue over red.
    for (auto [x, y] : {std::pair{400u, 15u}, {100u, 10u}}) {
        const uint32_t c = image.at(x, y);
        EXPECT_GE(blue(c), red(c) + 30) << "sky " << x << "," << y;
        EXPECT_GE(green(c), red(c)) << "sky " << x << "," << y;
    }
    // The paved path: a dark grey.
    for (auto [x, y] : {std::pair{420u, 320u}, {230u, 265u}}) {
        const uint32_t c = image.at(x, y);
        EXPECT_LE(std::abs(red(c) - green(c)), 12) << "path " << x << "," << y;
        EXPECT_LE(std::abs(green(c) - blue(c)), 12) << "path " << x << "," << y;
        EXPECT_LT(green(c), 120) << "path " << x << "," << y;
    }
    // The entrance gate's roof tiles and timber: red over green and blue.
    for (auto [x, y] : {std::pair{710u, 220u}, {650u, 300u}}) {
        const uint32_t c = image.at(x, y);
        EXPECT_GE(red(c), green(c) + 20) << "gate " << x << "," << y;
        EXPECT_GE(green(c), blue(c)) << "gate " << x << "," << y;
    }
    // Grass near and far: green over red and blue.
    for (auto [x, y] : {std::pair{250u, 400u}, {600u, 200u}, {100u, 450u}}) {
        const uint32_t c = image.at(x, y);
        EXPECT_GE(green(c), red(c) + 15) << "grass " << x << "," << y;
        EXPECT_GE(green(c), blue(c) + 30) << "grass " << x << "," << y;
    }

    const Image small = reduced(image, 4);
    EXPECT_TRUE(matches_golden(small, "tests/view/data/park_frame_golden.ppm"));
}

// The mean of the brightest channel over the lower half of the frame (the ground, near the camera).
int ground_brightness(const Image& image) {
    long total = 0, n = 0;
    for (uint32_t y = image.height / 2; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x, ++n) {
            const uint32_t c = image.at(x, y);
            total += std::max({red(c), green(c), blue(c)});
        }
    return n ? int(total / n) : 0;
}

// At one in the morning the moon lights the park: dimmer than by day but far from black, the grass still
// green over red and the sky a deep blue rather than black.
TEST_F(ParkFrameGl, TheDemoParkByMoonlight) {
    Image day;
    ASSERT_NE(show_demo_park(), nullptr);
    look_low();
    ASSERT_TRUE(draw(day));
    ASSERT_TRUE(draw(day));
    time.minute = 60.0f; // the weather takes the night's light at its next step
    Image night;
    ASSERT_TRUE(draw(night));
    ASSERT_TRUE(draw(night));
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) night.save_ppm(out);
    const int lit = ground_brightness(day), dark = ground_brightness(night);
    EXPECT_LT(dark, lit * 3 / 4) << "night is darker than day";
    EXPECT_GT(dark, lit / 3) << "but not black";
    for (auto [x, y] : {std::pair{250u, 400u}, {100u, 450u}}) {
        const uint32_t c = night.at(x, y);
        EXPECT_GT(green(c), red(c)) << "grass " << x << "," << y;
    }
    const uint32_t sky = night.at(400, 15);
    EXPECT_GT(blue(sky), 20) << "sky";
}

// From a camera high over the park the frame looks past the park's edge into the sky dome under the hazy
// horizon ring of the noon light: that part of the sky is sky-coloured too, never plain white.
TEST_F(ParkFrameGl, TheSkyStaysBlueSeenFromHighUp) {
    struct HighCamera {
        const char* name;
        float pitch, distance;
        uint32_t last_sky_row; // the frame's sky reaches at least down to this row
    };
    const HighCamera cameras[] = {
        {"OverThePark", 0.35f, 1100.0f, 15},
        {"TitleScreenHeight", 0.35f, 1700.0f, 40},
        {"FarAndSteeper", 0.45f, 2600.0f, 5},
    };
    ASSERT_NE(show_demo_park(), nullptr);
    Image image;
    ASSERT_TRUE(draw(image)); // the first frame builds the park's meshes
    const char* prefix = std::getenv("TW_FRAME_IMAGE");
    for (const HighCamera& c : cameras) {
        Camera camera = zoo_view.view->current_camera;
        camera.pitch = c.pitch;
        camera.distance = c.distance;
        zoo_view.view->set_camera(camera);
        zoo_view.back_view->set_camera(camera);
        ASSERT_TRUE(draw(image));
        if (prefix) image.save_ppm(std::string(prefix) + "-" + c.name + ".ppm");
        for (uint32_t y : {0u, c.last_sky_row / 2, c.last_sky_row})
            for (uint32_t x : {50u, 400u, 600u}) {
                const uint32_t p = image.at(x, y);
                EXPECT_GE(blue(p), red(p) + 30) << c.name << " sky " << x << "," << y;
                EXPECT_LE(red(p), 225) << c.name << " sky " << x << "," << y;
            }
    }
}

// A tool's frame over the demo park: the item placement mode, entered as its panel enters it, shows its hint
// on the status line across the top, and its render step draws the footprint's outline into the park
// scene's tool mesh, on the ground in its own colour under the mouse, only while the mode runs.
TEST_F(ParkFrameGl, AToolsOutlineAndHintShowOverThePark) {
    ASSERT_NE(show_demo_park(), nullptr);
    look_low();
    const auto bench = int16_t(item_res.find_item_info("PARK_BENCH"));
    ASSERT_NE(bench, 0);
    auto outline_pixels = [](const Image& image) {
        int n = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x) {
                const uint32_t c = image.at(x, y);
                n += green(c) > 200 && red(c) < 60 && blue(c) < 60;
            }
        return n;
    };
    Image plain;
    ASSERT_TRUE(draw(plain));
    ASSERT_TRUE(draw(plain));
    EXPECT_EQ(outline_pixels(plain), 0);

    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
    zoo_view.modes().place_item_type = bench;
    const View3D& view = *zoo_view.view;
    input.mouse_x = (view.x0 + view.x1) / 2, input.mouse_y = (view.y0 + view.y1) / 2;
    Image tool;
    ASSERT_TRUE(draw(tool));
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) tool.save_ppm(out);
    EXPECT_GT(outline_pixels(tool), 20) << "the footprint's outline on the ground";
    // The status line's green panel where the sky showed.
    for (uint32_t x : {100u, 250u, 400u}) {
        const uint32_t before = plain.at(x, 14), now = tool.at(x, 14);
        EXPECT_GE(blue(before), red(before) + 30) << "sky " << x;
        EXPECT_GT(green(now), blue(now)) << "status line " << x;
        EXPECT_GT(green(now), red(now)) << "status line " << x;
    }

    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    Image next;
    ASSERT_TRUE(draw(next));
    EXPECT_EQ(outline_pixels(next), 0) << "the tool mesh is emptied after each frame";
}

} // namespace
} // namespace test
