// The second tutorial's box over its own park on Mesa's GL at 800 x 600: the fence lesson, with the
// paddock's gap outlined in blue and the arrows round the bottom bar's animal button, the way to the editor. The frame,
// reduced by four, is compared with its committed reference in tests/ui/data/, which is only rewritten on
// purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frame).
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "render3d/scene/view3d.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial2_script.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_install.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class SecondTutorialGolden : public test::ParkFrameGl {
protected:
    void SetUp() override {
        ParkFrameGl::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        install_ui();
        load_game_texts();
        make_game_fonts();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        tutor_sprites.load("TUTOR");
        tutor2_sprites.load("TUTOR2");
        botbar_sprites.load("BOTBAR");
        resource_set_list.close_set();
        tutorial_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        started = true;
    }
    void TearDown() override {
        if (started) {
            if (tutorial_panel.is_open) tutorial_panel.close();
            tutorial_panel.deinit();
            if (bot_menu_bar.initialised) bot_menu_bar.deinit();
            botbar_sprites.free();
            tutorial_script_ended();
            tutorial_state.init();
            tutor_sprites.free();
            tutor2_sprites.free();
            free_game_fonts();
            free_game_texts();
            text_pool::free_all();
            uninstall_ui();
        }
        ParkFrameGl::TearDown();
    }
    bool started = false;
};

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
    tutorial_panel.blink = 4;
    tutorial_next_blink_ms = 0xFFFFFFFFu; // the arrows hold still
    test::Image image;
    for (int frame = 0; frame < 3; ++frame) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
    }
    ASSERT_TRUE(tutorial_panel.is_drawn) << "the frame drew the box";
    ASSERT_TRUE(test::read_back(device_object.device, image));
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + "tutorial2_fence_800.ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), "tests/ui/data/tutorial2_fence_800.ppm"));
}

} // namespace
