#include "platform/dialog.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(Dialog, ScriptedAnswersAreTakenInOrderAndBoxesRecorded) {
    test::ScriptedDialogs boxes;
    boxes.answer(platform::IDRETRY);
    boxes.answer(platform::IDNO);
    EXPECT_EQ(platform::message_box(nullptr, "first", "Tidewild", platform::MB_RETRYCANCEL), platform::IDRETRY);
    EXPECT_EQ(platform::message_box(nullptr, "second", "Tidewild", platform::MB_YESNO), platform::IDNO);
    ASSERT_EQ(boxes.shown_count(), 2u);
    EXPECT_EQ(boxes.text(0), "first");
    EXPECT_EQ(boxes.caption(1), "Tidewild");
    EXPECT_EQ(boxes.style(1), platform::MB_YESNO);
}

struct DefaultCase {
    uint32_t style;
    int answer;
};

class HeadlessAnswers : public ::testing::TestWithParam<DefaultCase> {};

// With nobody to ask, a box never repeats or goes on with an operation.
TEST_P(HeadlessAnswers, AreTheOnesThatStop) {
    test::ScriptedDialogs boxes;
    EXPECT_EQ(platform::message_box(nullptr, "x", "Tidewild", GetParam().style), GetParam().answer);
}

// Headless, a box prints its text unless the debugger output has just written that very line.
TEST(HeadlessBoxes, PrintTheirTextOnceOnStderr) {
    ASSERT_TRUE(platform::dialog_headless());
    ::testing::internal::CaptureStderr();
    platform::debug_output("Error opening file A.\n");
    platform::message_box(nullptr, "Error opening file A.", "Tidewild", platform::MB_ICONHAND);
    platform::message_box(nullptr, "Error opening file A.", "Tidewild", platform::MB_ICONHAND);
    platform::debug_output("something else\n");
    platform::message_box(nullptr, "Overwrite?", "Tidewild", platform::MB_YESNO);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error opening file A.\n[Tidewild] Error opening file A.\nsomething else\n[Tidewild] Overwrite?\n");
}

// With a display named but no box the system can show (here: no X server answers), the choice box takes its
// default, as the message box does, instead of failing: the first start on such a system still gets a mode.
TEST(ChoiceBox, ABoxTheSystemCannotShowTakesTheDefault) {
    struct Env {
        const char* name;
        std::string old;
        bool had;
        Env(const char* n, const char* value) : name(n), had(std::getenv(n) != nullptr) {
            if (had) old = std::getenv(n);
            if (value) setenv(n, value, 1);
            else unsetenv(n);
        }
        ~Env() {
            if (had) setenv(name, old.c_str(), 1);
            else unsetenv(name);
        }
    } display("DISPLAY", ":97531"), driver("SDL_VIDEODRIVER", nullptr), headless("TW_HEADLESS", nullptr),
        wayland("WAYLAND_DISPLAY", nullptr);
    ASSERT_FALSE(platform::dialog_headless());
    const std::vector<std::string> choices = {"640 x 480 x 32", "1024 x 768 x 32"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(platform::choice_box(nullptr, "Select Device and Video Mode", "Select Device", choices, 1), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("1024 x 768 x 32"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, HeadlessAnswers,
                         ::testing::Values(DefaultCase{platform::MB_OK | platform::MB_ICONHAND, platform::IDOK},
                                           DefaultCase{platform::MB_YESNO | platform::MB_ICONEXCLAMATION,
                                                       platform::IDNO},
                                           DefaultCase{platform::MB_RETRYCANCEL, platform::IDCANCEL},
                                           DefaultCase{platform::MB_OKCANCEL, platform::IDCANCEL}));

} // namespace
