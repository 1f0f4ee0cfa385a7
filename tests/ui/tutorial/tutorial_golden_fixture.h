#pragma once
// The tutorial box over a park on Mesa's GL: the park frame with the interface installed, the game's texts
// and fonts, and the sprites of the box and of the bottom bar loaded (the bar is drawn only by a test that
// sets it up). A few frames are drawn at the fixed game time, the arrows holding still, and read back.
#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_install.h"

namespace test {

class TutorialBoxFrame : public ParkFrameGl {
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
            tutorial_script_ended();
            tutorial_state.init();
            tutorial_panel.collapsed = 0;
            tutor_sprites.free();
            tutor2_sprites.free();
            botbar_sprites.free();
            free_game_fonts();
            free_game_texts();
            text_pool::free_all();
            uninstall_ui();
        }
        ParkFrameGl::TearDown();
    }
    // Frames of the application at the fixed time with the arrows still, the last one read back.
    static bool draw_frames(int count, Image& out) {
        tutorial_panel.blink = 4;
        tutorial_next_blink_ms = 0xFFFFFFFFu;
        for (int frame = 0; frame < count; ++frame) {
            app_game_time_ms = app_real_time_ms = fixed_time_ms;
            park_view_shell().tick();
            game_app.draw_frame();
        }
        return read_back(device_object.device, out);
    }
    bool started = false;
};

} // namespace test
