// The title screen on Mesa's GL through the application's frame: the menu park seen from the circling camera
// with the logo, the notice, the six buttons and the version line over it, at two headings at 800 x 600 and
// one at 1024 x 768. Each frame, reduced by four, is compared with its committed reference image in
// tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image
// (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "engine/misc.h"
#include "game/app/game_app.h"
#include "game/shell/game.h"
#include "platform/clock.h"
#include "render3d/camera.h"
#include "render3d/scene/view3d.h"
#include "tests/support/platform/image_compare.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/front/main_menu.h"
#include "ui/ui_install.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct MenuFrame {
    const char* name;
    uint32_t width, height;
    float yaw;
};

// The clock the screen reads: a second into the run while the park starts, then the frames' fixed time.
uint32_t clock_now_ms = 0;
const platform::ClockSource fixed_clock{[] { return clock_now_ms; }, nullptr};

class TitleScreenGolden : public test::ParkFrameGl, public ::testing::WithParamInterface<MenuFrame> {
protected:
    void SetUp() override {
        // The water's texture frames and the caustics follow the clock from the park's start on: on the real
        // clock a park started at the frames' time (late in a run under load) showed other frames.
        clock_now_ms = 1000;
        platform::set_clock_source(&fixed_clock);
        video_width = GetParam().width;
        video_height = GetParam().height;
        ParkFrameGl::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        install_ui();
        game.load_sprite_sets();
        ASSERT_EQ(main_menu.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        // The park's residents are made with the game's draws: the same ones whatever ran before.
        misc.set_seed(2468);
        ASSERT_NE(show_park("MAINMENU"), nullptr);
        main_menu.open();
        clock_now_ms = fixed_time_ms;
    }
    void TearDown() override {
        platform::set_clock_source(nullptr);
        if (app_started) {
            main_menu.deinit();
            game.free_sprite_sets();
        }
        uninstall_ui();
        ParkFrameGl::TearDown();
    }
};

TEST_P(TitleScreenGolden, MatchesItsReference) {
    const MenuFrame& f = GetParam();
    Camera camera = zoo_view.view->current_camera;
    camera.yaw = f.yaw;
    zoo_view.view->set_camera(camera);
    // The menu's step puts the camera on its circle at that heading.
    game_app.elapsed = 0;
    main_menu.run_process();
    test::Image image;
    ASSERT_TRUE(draw(image));
    ASSERT_TRUE(draw(image));
    ASSERT_EQ(image.width, f.width);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + f.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + f.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Headings, TitleScreenGolden,
                         ::testing::Values(MenuFrame{"title_south", 800, 600, 4.0f},
                                           MenuFrame{"title_west", 800, 600, 5.6f},
                                           MenuFrame{"title_large", 1024, 768, 7.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
