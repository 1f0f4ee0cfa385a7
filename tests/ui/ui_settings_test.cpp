// The interface's answers: the panels' slide time from the tuning file, read on the first question once
// the file is loaded and kept; without the key the neutral time. The hover help level is the player's
// setting at each question. A focused text field holds back the speed keys and the park view's hot keys.
#include "ui/ui_settings.h"

#include "data/game_play_res.h"
#include "game/app/config_record.h"
#include "game/app/panel_steps.h"
#include "gx2d/panel_settings.h"
#include "gx2d/text_field.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "ui/ui_install.h"
#include "view/view_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InterfaceSettings : public ::testing::Test {
protected:
    void TearDown() override {
        uninstall_ui();
        game_play_res.release();
    }
    void tuning(const std::vector<tools::PackEntryData>& sections) {
        game_play_res.release();
        dir.write("RESOURCE/GAMEPLAY.RES", test::pack_image(sections));
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    }
    test::TempGameDir dir;
};

TEST_F(InterfaceSettings, TheSlideTimeIsReadOnTheFirstQuestionAndKept) {
    struct Case {
        const char* name;
        std::vector<tools::PackEntryData> sections;
        float seconds;
    } cases[] = {
        {"the key", {{"FRAME2D", "{FRAME2D}\r\n[SLIDEINT] 0.75\r\n"}}, 0.75f},
        {"no key", {{"FRAME2D", "{FRAME2D}\r\n[OTHER] 2\r\n"}}, 0.3f},
        {"no section", {{"VIEW3D", "{VIEW3D}\r\n[SLIDEINT] 2\r\n"}}, 0.3f},
    };
    for (const Case& c : cases) {
        // Installed before the tuning file loads, as at start-up.
        game_play_res.release();
        install_ui();
        EXPECT_FLOAT_EQ(panel_settings().slide_seconds(), 0.3f) << c.name << ": nothing loaded yet";
        tuning(c.sections);
        EXPECT_FLOAT_EQ(panel_settings().slide_seconds(), c.seconds) << c.name;
        tuning({{"FRAME2D", "{FRAME2D}\r\n[SLIDEINT] 9\r\n"}});
        EXPECT_FLOAT_EQ(panel_settings().slide_seconds(), c.seconds) << c.name << ": kept";
        uninstall_ui();
        EXPECT_FLOAT_EQ(panel_settings().slide_seconds(), 0.3f) << c.name << ": neutral again";
    }
}

TEST_F(InterfaceSettings, TheHelpLevelFollowsThePlayersSettingAtOnce) {
    const uint8_t saved = config.context_help;
    EXPECT_EQ(panel_settings().context_help(), 2) << "titles and texts until the interface answers";
    install_ui();
    for (uint8_t level : {0, 1, 2, 0}) {
        config.context_help = level;
        EXPECT_EQ(panel_settings().context_help(), level);
    }
    config.context_help = saved;
}

TEST_F(InterfaceSettings, AFocusedTextFieldHoldsBackTheKeys) {
    install_ui();
    TextField field;
    field.init(10, 10, 100, "", 8, nullptr, 0xFFFFFFFF, 1, 2, 0, 1, 0);
    EXPECT_FALSE(panel_steps().text_entry_active());
    EXPECT_FALSE(view_panels().text_focus());
    field.focus();
    EXPECT_TRUE(panel_steps().text_entry_active());
    EXPECT_TRUE(view_panels().text_focus());
    field.unfocus();
    EXPECT_FALSE(panel_steps().text_entry_active());
    EXPECT_FALSE(view_panels().text_focus());
}

} // namespace
