// The bottom bar over the demo park on Mesa's GL at both screen sizes, drawn by the application's frame
// with a message half across the ticker and an amount floating over the park. Each frame, reduced by four,
// is compared with its committed reference image in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "engine/files/resource_set_list.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/panel_roster.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct BarFrameCase {
    const char* name;
    uint32_t width, height;
};

class BotBarFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<BarFrameCase> {
protected:
    void SetUp() override {
        video_width = GetParam().width;
        video_height = GetParam().height;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        botbar_sprites.load("BOTBAR");
        actcost_sprites.load("ACTCOST");
        resource_set_list.close_set();
        install_ui();
    }
    void TearDown() override {
        if (bot_menu_bar.initialised) bot_menu_bar.deinit();
        action_cost_display.deinit();
        uninstall_ui();
        firm_array.clear();
        group_array.clear();
        message_log.clear();
        botbar_sprites.free();
        actcost_sprites.free();
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
};

TEST_P(BotBarFrame, MatchesItsReference) {
    const BarFrameCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    // The park's firm in a group with some cash, and one new message.
    firm_constants.max_messages = 20;
    group_array.add(48250.0f);
    Firm* firm = firm_array.add(0, "Harbour Zoo");
    ASSERT_NE(firm, nullptr);
    zoo->firm_id = firm->id;
    game_clock.minutes = 600;
    firm->post_message(1, 0, "A _sea otter_ was born in the harbour pool");
    game_app.running = 1;
    game_app.speed = 2;

    ASSERT_EQ(bot_menu_bar.init(-1, -1, 0, 0, 0, 1, 1, 0, 1, 0), 1);
    action_cost_display.init();
    const Camera& camera = zoo_view.view->current_camera;
    const int cx = int(camera.centre.x / 32.0f), cz = int(camera.centre.y / 32.0f);
    const uint8_t red[4] = {255, 60, 40, 255};
    action_cost_display.add(cx, cz, cx, cz, 1250.0f, red, 0, 0, 0.0f);

    test::Image image;
    ASSERT_TRUE(frame(image));
    // The message half across the ticker, the amount a second into its life.
    bot_menu_bar.ticker_x = float(bot_menu_bar.ticker_left() + bot_menu_bar.ticker_right()) / 2.0f;
    ASSERT_FALSE(action_cost_display.entries.empty());
    action_cost_display.entries[0]->start = float(fixed_time_ms - 1000);
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, c.width);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");

    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, BotBarFrame,
                         ::testing::Values(BarFrameCase{"bot_bar_800", 800, 600},
                                           BarFrameCase{"bot_bar_1024", 1024, 768}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
