// The pause menu and the tips window over the demo park on Mesa's GL, drawn by the park view's frame from
// the game's own sprites, fonts and texts: each frame, reduced by four, is compared with its committed
// reference in tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an
// image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/media/tips_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/front/option_menu.h"
#include "ui/front/tips_panel.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct ScreenCase {
    const char* name;
    Panel* panel;
};

class FrontScreensGolden : public test::ParkFrameGl, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        ParkFrameGl::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        install_ui();
        load_game_texts();
        make_game_fonts();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (SpriteSet* set : {&opmenu_sprites, &tipsin_sprites, &commonis_sprites}) {
            const char* table = set == &opmenu_sprites ? "OPMENU" : set == &tipsin_sprites ? "TIPSIN" : "COMMONIS";
            set->load(table);
        }
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("STD"));
        tips_res.init();
        resource_set_list.close_set();
        tip_queue.fill(); // a free game's tips
        option_menu.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        tips_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        started = true;
    }
    void TearDown() override {
        if (started) {
            option_menu.deinit();
            tips_panel.deinit();
            tips_panel.topic = tips_panel.tip = 0;
            tip_queue.deinit();
            tips_res.deinit();
            for (SpriteSet* set : {&opmenu_sprites, &tipsin_sprites, &commonis_sprites}) set->free();
            free_game_fonts();
            free_game_texts();
            text_pool::free_all();
            uninstall_ui();
        }
        ParkFrameGl::TearDown();
    }
    bool started = false;
};

TEST_P(FrontScreensGolden, OverTheDemoPark) {
    const ScreenCase& c = GetParam();
    ASSERT_NE(show_demo_park(), nullptr);
    input.mouse_x = input.mouse_y = 0; // no button under the mouse
    if (c.panel == &option_menu) option_menu.open();
    else tips_panel.open();
    test::Image image;
    for (int frame = 0; frame < 2; ++frame) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
    }
    ASSERT_TRUE(c.panel->is_drawn) << "the frame drew the panel";
    ASSERT_TRUE(test::read_back(device_object.device, image));
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Screens, FrontScreensGolden,
                         ::testing::Values(ScreenCase{"pause_menu", &option_menu},
                                           ScreenCase{"tips_window", &tips_panel}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
