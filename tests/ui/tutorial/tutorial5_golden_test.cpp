// The fifth tutorial's box over its park on Mesa's GL at 800 x 600, drawn by the park view's frame from the
// game's own step file, sprites, fonts and texts: the second step, which asks for the footpath, with the red
// band round the cells still to pave and the camera where the step put it. The frame, reduced by four, is
// compared with its committed reference in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frame).
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "tests/ui/tutorial/tutorial_golden_fixture.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_install.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class FifthTutorialGolden : public test::TutorialBoxFrame {};

TEST_F(FifthTutorialGolden, ThePathStepOverItsPark) {
    misc.set_seed(2468);
    ASSERT_NE(show_park("TUTOR5"), nullptr);
    input.mouse_x = input.mouse_y = 0; // no button under the mouse
    tutorial_state.start(5);
    tutorial_panel.open();
    ASSERT_EQ(tutorial_state.step_count, 24);
    tutorial_state.next_step();
    zoo_view.look_at(4224.0f, 3744.0f, true); // where the first step's end puts the camera
    test::Image image;
    ASSERT_TRUE(draw_frames(2, image));
    ASSERT_TRUE(tutorial_panel.is_drawn) << "the frame drew the box";
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + "tutorial5_path_800.ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), "tests/ui/data/tutorial5_path_800.ppm"));
}

} // namespace
