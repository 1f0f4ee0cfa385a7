// The free game set-up over the demo park on Mesa's GL at both screen sizes, drawn by the application's frame
// from the game's own sprites, fonts and texts, with its 3D preview of the first entrance, wall, ground and
// surroundings. Each frame, reduced by four, is compared with its committed reference in tests/ui/data/,
// which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix>
// writes the full frames).
#include "data/game_play_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "game/zoomap/zoo_name_res.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/front/free_game_panel.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct SetUpFrameCase {
    const char* name;
    uint32_t width, height;
};

class FreeGameFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<SetUpFrameCase> {
protected:
    void SetUp() override {
        video_width = GetParam().width;
        video_height = GetParam().height;
        ParkFrameGl::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        install_ui();
        load_game_texts();
        make_game_fonts();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        freegame_sprites.load("FREEGAME");
        surround_sprites.load("SURROUND");
        commonis_sprites.load("COMMONIS");
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("STD"));
        zoo_name_res.init();
        resource_set_list.close_set();
        started = true;
    }
    void TearDown() override {
        if (started) {
            if (free_game_panel.initialised) free_game_panel.deinit();
            zoo_name_res.deinit();
            for (SpriteSet* set : {&freegame_sprites, &surround_sprites, &commonis_sprites}) set->free();
            free_game_fonts();
            free_game_texts();
            text_pool::free_all();
            uninstall_ui();
        }
        ParkFrameGl::TearDown();
    }
    bool started = false;
};

TEST_P(FreeGameFrame, MatchesItsReference) {
    const SetUpFrameCase& c = GetParam();
    ASSERT_NE(show_demo_park(), nullptr);
    if (!game_play_res.section("FREEGAME")) game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    ASSERT_EQ(free_game_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    input.mouse_x = input.mouse_y = 0; // no button under the mouse
    free_game_panel.open();
    test::Image image;
    for (int frame = 0; frame < 2; ++frame) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
    }
    ASSERT_TRUE(free_game_panel.is_drawn) << "the frame drew the screen";
    EXPECT_GT(free_game_panel.preview_sector ? free_game_panel.preview_sector->mesh != nullptr : false, 0);
    ASSERT_TRUE(test::read_back(device_object.device, image));
    ASSERT_EQ(image.width, c.width);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
    free_game_panel.close();
}

INSTANTIATE_TEST_SUITE_P(Frames, FreeGameFrame,
                         ::testing::Values(SetUpFrameCase{"free_game_800", 800, 600},
                                           SetUpFrameCase{"free_game_1024", 1024, 768}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
