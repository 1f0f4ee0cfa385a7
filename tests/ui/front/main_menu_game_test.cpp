// The game as it starts for the player, on the null device with the interface installed: it opens on the
// title screen over the menu park with every effect forced on; free game opens the set-up screen, whose Play
// starts a park of the chosen size with the player's own settings back; the exit leaves the player's
// settings, never the forced ones, in CONFIG.DAT.
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/economy/firm.h"
#include "game/interface_side.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_file_record.h"
#include "tests/support/game/demo_game.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/gx2d/scripted_input.h"
#include "ui/front/free_game_panel.h"
#include "ui/front/main_menu.h"
#include "ui/ui_install.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// grass, flocks, particles, water, marble items, small fish, waves, shadows
using Settings = std::vector<uint8_t>;

Settings settings_of(const ConfigRecord& r) {
    return {r.dynamic_grass,     r.flocks,          r.particle_effects, r.water_mode,
            r.show_marble_items, r.show_small_fish, r.water_waves,      r.shadow_detail};
}

const Settings player{0, 0, 0, 2, 0, 1, 0, 1};
const Settings forced{1, 1, 1, 0, 1, 1, 1, 3};

class TitleGame : public test::DemoGame {
protected:
    void SetUp() override {
        install_ui();
        DemoGame::SetUp();
    }
    void TearDown() override {
        DemoGame::TearDown();
        uninstall_ui();
        app_quit_requested = 0;
        progress_screen.set_mode(ProgressScreen::mode_off);
        input = Input();
    }
    // As the game's run begins: the player's settings, then the title screen.
    void start_park() override {
        config.dynamic_grass = player[0], config.flocks = player[1], config.particle_effects = player[2];
        config.water_mode = player[3], config.show_marble_items = player[4], config.show_small_fish = player[5];
        config.water_waves = player[6], config.shadow_detail = player[7];
        game.open_main_menu(false);
    }

    void click(int button) {
        const Button& b = main_menu.buttons[button];
        main_menu.run_draw();
        test::press_left(b.x1 + 8, b.y1 + 8);
        main_menu.run_detect(0);
        main_menu.run_draw();
        test::release_left(b.x1 + 8, b.y1 + 8);
        main_menu.run_detect(0);
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
    }
};

TEST_F(TitleGame, OpensOnTheTitleScreenOverTheMenuPark) {
    EXPECT_TRUE(main_menu.is_open);
    EXPECT_EQ(main_menu.hidden, 0);
    EXPECT_TRUE(interface_side().front_end_open());
    EXPECT_EQ(zoo->width, 256);
    EXPECT_EQ(game_app.speed, 1.0f);
    EXPECT_EQ(settings_of(config), forced);
    EXPECT_EQ(Settings(main_menu.saved_settings, main_menu.saved_settings + 8), player);
}

TEST_F(TitleGame, FreeGameOpensTheSetUpWhosePlayStartsTheChosenPark) {
    click(MainMenu::free_game_button);
    EXPECT_FALSE(main_menu.is_open);
    ASSERT_TRUE(free_game_panel.is_open);
    EXPECT_TRUE(interface_side().front_end_open());
    Settings in_set_up = player;
    in_set_up[7] = 3; // the preview's shadows
    EXPECT_EQ(settings_of(config), in_set_up);
    EXPECT_EQ(game_app.running, 0) << "paused behind the screen";

    free_game_panel.settings.size = 1;
    const uint8_t terrain = free_game_panel.settings.terrain;
    ASSERT_NE(terrain, 0);
    const std::string name = free_game_panel.name_field.text();
    test::click_button(free_game_panel, free_game_panel.play_button);
    EXPECT_FALSE(free_game_panel.is_open);
    EXPECT_FALSE(interface_side().front_end_open());
    EXPECT_EQ(settings_of(config), player);
    ASSERT_EQ(zoo_list.count(), 1);
    Zoo* park = zoo_list.zoo(1);
    EXPECT_EQ(park->width, 150) << "a medium park";
    EXPECT_EQ(park->corner(10, 10)->flags & ZooCorner::terrain_mask, terrain);
    const Firm* firm = firm_array.get(park->firm_id);
    ASSERT_NE(firm, nullptr);
    EXPECT_EQ(std::string(firm->name), name);
    EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_off) << "the loading screen was finished";
}

TEST_F(TitleGame, TheExitLeavesThePlayersSettingsInTheFile) {
    click(MainMenu::exit_button);
    EXPECT_EQ(app_quit_requested, 1);
    EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_exit);
    // The program's end: the world, the game's take-down, then the settings written.
    game.clear_world();
    game.deinit();
    ASSERT_EQ(config.save(), 1);
    ConfigRecord written;
    ASSERT_EQ(written.load(), 1);
    EXPECT_EQ(settings_of(written), player);
}

} // namespace
