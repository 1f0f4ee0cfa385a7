#pragma once
// The tutorial box drawn by the park view's frame on Mesa's GL over a park, with the game's interface, texts,
// fonts and the box's sprites: the fixture of the tutorials' golden images. A frame is drawn at the fixed
// game time with the arrows held still, and read back whole.
#include "engine/files/resource_set_list.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "ui/ui_install.h"

namespace test {

class TutorialBoxGl : public ParkFrameGl {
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
            tutorial_panel.collapsed = 0;
            tutor_sprites.free();
            tutor2_sprites.free();
            free_game_fonts();
            free_game_texts();
            text_pool::free_all();
            uninstall_ui();
        }
        ParkFrameGl::TearDown();
    }
    // Frames drawn at the fixed time, the arrows still; false when the frame cannot be read back.
    bool draw_box_frames(int frames, Image& image) {
        tutorial_panel.blink = 4;
        tutorial_next_blink_ms = 0xFFFFFFFFu;
        for (int frame = 0; frame < frames; ++frame) {
            app_game_time_ms = app_real_time_ms = fixed_time_ms;
            park_view_shell().tick();
            game_app.draw_frame();
        }
        return read_back(device_object.device, image);
    }
    bool started = false;
};

} // namespace test
