#include "platform/dialog.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Table, HeadlessAnswers,
                         ::testing::Values(DefaultCase{platform::MB_OK | platform::MB_ICONHAND, platform::IDOK},
                                           DefaultCase{platform::MB_YESNO | platform::MB_ICONEXCLAMATION,
                                                       platform::IDNO},
                                           DefaultCase{platform::MB_RETRYCANCEL, platform::IDCANCEL},
                                           DefaultCase{platform::MB_OKCANCEL, platform::IDCANCEL}));

} // namespace
