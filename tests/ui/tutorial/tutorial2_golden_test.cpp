// The second tutorial's box over its own park on Mesa's GL at 800 x 600: the fence lesson, with the
// paddock's gap outlined in blue and the arrows round the bottom bar's animal button, the way to the editor.
// The frame, reduced by four, is compared with its committed reference in tests/ui/data/, which is only
// rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the
// full frame).
#include "engine/input/input.h"
#include "engine/misc.h"
#include "render3d/scene/view3d.h"
#include "tests/ui/tutorial/tutorial_golden_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_state.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using SecondTutorialGolden = test::TutorialBoxFrame;

TEST_F(SecondTutorialGolden, TheFenceLessonOverThePaddock) {
    misc.set_seed(2468);
    ASSERT_NE(show_park("TUTOR2"), nullptr);
    ASSERT_EQ(bot_menu_bar.init(-1, -1, 0, 0, 0, 1, 1, 0, 1, 0), 1);
    input.mouse_x = input.mouse_y = 0; // no button under the mouse
    tutorial_state.start(2);
    tutorial_panel.open();
    ASSERT_EQ(tutorial_state.step_count, 16);
    tutorial_state.next_step();
    ASSERT_EQ(tutorial_state.get_step(), 1);
    // The camera where the first step's glide ends, over the paddock's open side.
    zoo_view.look_at(2464.0f, 4576.0f, true);
    Camera camera = zoo_view.view->current_camera;
    camera.distance = 2000.0f;
    zoo_view.view->set_camera(camera);
    test::Image image;
    ASSERT_TRUE(draw_frames(3, image));
    ASSERT_TRUE(tutorial_panel.is_drawn) << "the frame drew the box";
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + "tutorial2_fence_800.ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), "tests/ui/data/tutorial2_fence_800.ppm"));
}

} // namespace
