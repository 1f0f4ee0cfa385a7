// The sixth tutorial's box over its park on Mesa's GL at 800 x 600, drawn by the park view's frame from the
// game's own step file, sprites, fonts and texts: the first tank's step, with the box's text and the red
// ground where the tank goes. The frame, reduced by four, is compared with its committed reference in
// tests/ui/data/ (TW_UPDATE_GOLDEN=1 rewrites it; TW_FRAME_IMAGE=<prefix> writes the full frame).
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/tutorial/tutorial6_script.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_install.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class SixthTutorialGolden : public test::ParkFrameGl {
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
        resource_set_list.close_set();
        tutorial_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        started = true;
    }
    void TearDown() override {
        if (started) {
            if (tutorial_panel.is_open) tutorial_panel.close();
            tutorial_panel.deinit();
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

TEST_F(SixthTutorialGolden, TheFirstTankStep) {
    misc.set_seed(2468);
    ASSERT_NE(show_park("TUTOR6"), nullptr);
    input.mouse_x = input.mouse_y = 0; // no button under the mouse
    tutorial_state.start(6);
    tutorial_panel.open();
    ASSERT_EQ(tutorial_state.step_count, 26);
    tutorial_state.next_step(); // the editor opened: the tank step
    zoo_view.look_at(2688.0f, 3840.0f, true);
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
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + "tutorial6_tank_800.ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), "tests/ui/data/tutorial6_tank_800.ppm"));
}

} // namespace
