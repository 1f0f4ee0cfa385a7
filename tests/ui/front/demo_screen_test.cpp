// The demo screen: each click shows the next teaser page, a press and its release counting once; on the
// last page a press in the link area opens the web-link file's address (only a safe one) and any press
// ends the program.
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "platform/d3d/null_adapter.h"
#include "platform/web_link.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/platform/test_env.h"
#include "ui/front/demo_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Clicks are fed to the demo screen on the null graphics backend, and the addresses it would open
// are collected in this list instead of being launched. The fixture installs record_launch, sets
// page 1 and opens the screen; each press or release is then one draw followed by one detect pass.
// The tests read the outcome from the page number, the quit flag and this list. The flag and the
// list outlive a test, so they are reset in TearDown and again before each link case.
std::vector<std::vector<std::string>> launched;

bool record_launch(const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
}

class DemoPages : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is a process-wide setting, so the previous one is kept here and put back in
        // TearDown, after the textures and the device have been shut down under the null one.
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        device_object.init();
        texture_manager.init();
        platform::set_url_launcher(record_launch);
        demo_screen.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
        demo_screen.page = 1;
        demo_screen.open();
    }
    void TearDown() override {
        demo_screen.deinit();
        demo_screen.page = 0;
        platform::set_url_launcher(nullptr);
        launched.clear();
        app_quit_requested = 0;
        texture_manager.deinit();
        device_object.deinit();
        d3d::set_backend(old_backend);
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
    }
    // The draw comes first, as in a real frame, and the detect pass then sees the button go down
    // at this point.
    static void press(int32_t x, int32_t y) {
        demo_screen.run_draw();
        test::press_left(x, y);
        demo_screen.run_detect(0);
    }
    static void release(int32_t x, int32_t y) {
        demo_screen.run_draw();
        test::release_left(x, y);
        demo_screen.run_detect(0);
    }

    test::TempGameDir dir;
    d3d::Backend old_backend = d3d::Backend::null;
};

TEST_F(DemoPages, ClicksTurnThePagesOnce) {
    EXPECT_EQ(demo_screen.x2 + 1, current_display.width) << "the whole screen";
    // Starting from page 1, the first press gives 2 and the second 3. Page 3 has then been shown
    // but not clicked, so the quit flag must still be 0.
    for (int8_t page : {2, 3}) {
        press(100, 100);
        EXPECT_EQ(demo_screen.page, page);
        release(100, 100);
        EXPECT_EQ(demo_screen.page, page) << "the release is no second click";
    }
    EXPECT_EQ(app_quit_requested, 0);
    EXPECT_TRUE(launched.empty());
}

TEST_F(DemoPages, TheLastPageEndsTheProgram) {
    struct Case {
        const char* name;
        const char* link_file; // null: none
        int32_t x, y;
        const char* opened; // the address launched; null for none
    } cases[] = {
        {"in the link area", "https://tidewild.example/demo\r\n", 500, 400, "https://tidewild.example/demo"},
        {"the link area's corner", "https://tidewild.example/demo\n", 214, 346, "https://tidewild.example/demo"},
        {"outside the link area", "https://tidewild.example/demo\n", 500, 500, nullptr},
        {"a link that is no web address", "file:///etc/passwd\n", 500, 400, nullptr},
        {"a link with quotes", "https://tidewild.example/\"; rm -rf ~\n", 500, 400, nullptr},
        {"no link file", nullptr, 500, 400, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file must go first, or the case without a link file would read the
        // address left by an earlier one. Removing a file that does not exist is no error.
        std::filesystem::remove(dir.path() + "/weblinks/twd.url");
        if (c.link_file) dir.write("weblinks/twd.url", c.link_file);
        launched.clear();
        app_quit_requested = 0;
        demo_screen.page = 3;
        press(c.x, c.y);
        EXPECT_EQ(app_quit_requested, 1);
        if (c.opened) {
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0].back(), c.opened);
        } else {
            EXPECT_TRUE(launched.empty());
        }
        release(c.x, c.y);
        // The bound fits both outcomes: one launch where the press opened the address, none where
        // it was refused. A release that launched again would make it 2.
        EXPECT_LE(launched.size(), 1u) << "once";
    }
}

} // namespace
