// The sixth tutorial's box over its park on Mesa's GL at 800 x 600, drawn by the park view's frame from the
// game's own step file, sprites, fonts and texts: the first tank's step, with the box's text and the red
// ground where the tank goes. The frame, reduced by four, is compared with its committed reference in
// tests/ui/data/ (TW_UPDATE_GOLDEN=1 rewrites it; TW_FRAME_IMAGE=<prefix> writes the full frame).
#include "engine/input/input.h"
#include "engine/misc.h"
#include "render3d/scene/view3d.h"
#include "tests/ui/tutorial/tutorial_golden_fixture.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_state.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class SixthTutorialGolden : public test::TutorialBoxFrame {};

TEST_F(SixthTutorialGolden, TheFirstTankStep) {
    misc.set_seed(2468);
    ASSERT_NE(show_park("TUTOR6"), nullptr);
    input.mouse_x = input.mouse_y = 0; // no button under the mouse
    tutorial_state.start(6);
    tutorial_panel.open();
    ASSERT_EQ(tutorial_state.step_count, 26);
    tutorial_state.next_step(); // the editor opened: the tank step
    zoo_view.look_at(2688.0f, 3840.0f, true);
    test::Image image;
    ASSERT_TRUE(draw_frames(3, image)); // the ground marks drawn by one frame show in the next
    ASSERT_TRUE(tutorial_panel.is_drawn) << "the frame drew the box";
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + "tutorial6_tank_800.ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), "tests/ui/data/tutorial6_tank_800.ppm"));
}

// The red marks are half see-through: the ground under them shows.
TEST_F(SixthTutorialGolden, TheRedGroundLetsTheGroundShowThrough) {
    misc.set_seed(2468);
    Zoo* park = show_park("TUTOR6");
    ASSERT_NE(park, nullptr);
    input.mouse_x = input.mouse_y = 0;
    tutorial_state.start(6);
    tutorial_panel.open();
    tutorial_state.next_step(); // the tank step marks its ground
    zoo_view.look_at(2688.0f, 3840.0f, true);
    test::Image marked;
    ASSERT_TRUE(draw_frames(3, marked));
    tutorial_state.current_step = 0; // the same view without the marks
    test::Image bare;
    ASSERT_TRUE(draw_frames(3, bare));
    // A cell in the middle of the marked rectangle x 68..89, z 104..125.
    int32_t sx = 0, sy = 0;
    const float h = park->corner(78, 120)->height;
    ASSERT_TRUE(zoo_view.view->project({78.0f * 32.0f + 16.0f, 120.0f * 32.0f + 16.0f, h}, sx, sy, nullptr));
    ASSERT_GE(sx, 0);
    ASSERT_GE(sy, 0);
    auto channel = [](uint32_t c, int shift) { return int(c >> shift & 0xFF); };
    const uint32_t ground = bare.at(uint32_t(sx), uint32_t(sy)), mark = marked.at(uint32_t(sx), uint32_t(sy));
    // Half of the red over half of the ground, each channel within a few steps.
    for (int shift : {16, 8, 0}) {
        const int expected = (channel(ground, shift) + (shift == 16 ? 255 : 0)) / 2;
        EXPECT_NEAR(channel(mark, shift), expected, 6) << "channel " << shift / 8 << " at " << sx << ", " << sy;
    }
}

} // namespace
