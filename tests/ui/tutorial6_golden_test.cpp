// The sixth tutorial's box over its park on Mesa's GL at 800 x 600, drawn by the park view's frame from the
// game's own step file, sprites, fonts and texts: the first tank's step, with the box's text and the red
// ground where the tank goes. The frame, reduced by four, is compared with its committed reference in
// tests/ui/data/ (TW_UPDATE_GOLDEN=1 rewrites it; TW_FRAME_IMAGE=<prefix> writes the full frame).
#include "engine/input/input.h"
#include "engine/misc.h"
#include "tests/ui/tutorial_golden_fixture.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_state.h"
#include "view/zoo_view.h"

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

} // namespace
