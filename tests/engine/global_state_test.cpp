// The test support itself: every test runs headless, and a test that leaves a global changed fails.
#include "engine/app_globals.h"
#include "engine/display_side.h"
#include "engine/misc.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "tests/support/platform/global_state.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

TEST(TestSupport, RunsHeadlessWhateverTheShellHad) {
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "offscreen");
    EXPECT_STREQ(std::getenv("ALSOFT_DRIVERS"), "null");
    EXPECT_STREQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), "1");
    EXPECT_TRUE(platform::dialog_headless());
}

// One way to leave a global changed, with the text expected in the resulting failure.
struct LeftGlobal {
    const char* name;
    void (*change)();
    const char* reported;
};

// Only the addresses of these two are used, as values that differ from the start state.
DisplaySide some_display;
int some_window = 0;

class LeftGlobals : public ::testing::TestWithParam<LeftGlobal> {};

TEST_P(LeftGlobals, FailTheTestThatLeftThemAndAreResetForTheNext) {
    // A global already changed would make the failure below prove nothing about this case.
    ASSERT_TRUE(test::globals_left_changed().empty());
    GetParam().change();
    // A listener of the test's own, called by hand, so that its failure can be caught and compared
    // here.
    test::GlobalStateListener listener;
    // Turns the reported failure into a pass if its message contains the expected text.
    EXPECT_NONFATAL_FAILURE(listener.OnTestEnd(*::testing::UnitTest::GetInstance()->current_test_info()),
                            GetParam().reported);
    // The start of a test is what undoes the change; without this call it would still be in place
    // when this test ends.
    listener.OnTestStart(*::testing::UnitTest::GetInstance()->current_test_info());
    EXPECT_TRUE(test::globals_left_changed().empty());
}

// The lambdas capture nothing, which lets them convert to the plain function pointers in the
// table.
const LeftGlobal left_globals[] = {
    {"GameFolder", [] { platform::fs_set_root("/tmp"); }, "game folder: moved to /tmp"},
    {"InjectedReadFailure", [] { platform::fs_fail_next_reads(1, 3); }, "file failure injection"},
    {"BoxScript", [] { platform::dialog_script_begin(); }, "scripted boxes: script still active"},
    {"NumberLocale", [] { std::setlocale(LC_NUMERIC, "C.UTF-8"); }, "C library locale: changed"},
    {"DisplayVariable", [] { ::setenv("SDL_VIDEODRIVER", "x11", 1); }, "headless environment"},
    {"DisplaySide", [] { install_display_side(&some_display); }, "installed services: 1 left installed"},
    {"MainWindow", [] { main_window_handle = &some_window; }, "main window handle left set"},
};

INSTANTIATE_TEST_SUITE_P(Table, LeftGlobals, ::testing::ValuesIn(left_globals),
                         [](const auto& info) { return std::string(info.param.name); });

// Globals with a reset of their own go back to their start state silently before every test.
TEST(TestSupport, TheRandomGeneratorStartsEveryTestFromTheSameSeed) {
    // Moves the generator away from its start state, so the first reset has something to undo. The
    // second reset follows a draw, and the number after it must repeat.
    misc.set_seed(99);
    misc.random_raw();
    test::reset_globals();
    uint32_t first = misc.random_raw();
    test::reset_globals();
    EXPECT_EQ(misc.random_raw(), first);
    EXPECT_TRUE(test::globals_left_changed().empty());
}

} // namespace
