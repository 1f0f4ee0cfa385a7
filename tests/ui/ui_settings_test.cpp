// The interface's answers: the panels' slide time from the tuning file, read on the first question once
// the file is loaded and kept; without the key the neutral time.
#include "ui/ui_settings.h"

#include "data/game_play_res.h"
#include "gx2d/panel_settings.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "ui/ui_install.h"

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

} // namespace
