// The game's start-up and shut-down with the interface installed: every panel is set up, only the bottom
// bar open, and the loading screen stays in its start mode until the main loop ends it; the shut-down takes
// every panel down and lets go of the loading screen's pictures.
#include "engine/display_preset.h"
#include "engine/files/resource_set_list.h"
#include "game/shell/game.h"
#include "gx2d/panel.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/platform/test_env.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class GamePanels : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(test::game_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
        d3d::reset_null_device_knobs();
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        use_display_preset(0);
        device_object.init();
        texture_manager.init();
        overlay_2d.init();
        resource_set_list.init();
        install_ui();
    }
    void TearDown() override {
        game.clear_world();
        game.deinit();
        game.end();
        uninstall_ui();
        resource_set_list.deinit();
        overlay_2d.deinit();
        texture_manager.deinit();
        device_object.deinit();
        use_display_preset(1);
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
    }

    test::TempGameDir dir;
    d3d::Backend old_backend = d3d::Backend::null;
};

TEST_F(GamePanels, AfterTheStartUpOnlyTheBottomBarIsOpen) {
    game.begin();
    game.init();
    int set_up = 0;
    for (int i = 0; i < int(GamePanel::game_panel_count); ++i) {
        const Panel* p = roster_panel(GamePanel(i));
        if (!p) continue;
        EXPECT_TRUE(p->initialised) << i;
        EXPECT_EQ(bool(p->is_open), GamePanel(i) == GamePanel::bot_menu_bar) << i;
        ++set_up;
    }
    EXPECT_EQ(set_up, int(GamePanel::game_panel_count)) << "every panel, the boxes too";
    EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_start) << "the main loop's start ends it";
    EXPECT_NE(progress_screen.textures[0], nullptr) << "the bar was drawn";

    game.clear_world();
    game.deinit();
    for (int i = 0; i < int(GamePanel::game_panel_count); ++i)
        if (const Panel* p = roster_panel(GamePanel(i))) {
            EXPECT_FALSE(p->initialised) << i;
        }
    for (const Texture* t : progress_screen.textures) EXPECT_EQ(t, nullptr);
}

} // namespace
