/*
 * Checks how errors reach the user: error_reporter composes a text, runs the display's hooks
 * around a message box, then returns or ends the process with code 254. Fatal paths run in child
 * processes and are judged by exit code and stderr, while the returning paths use scripted dialogs
 * that record each box. A hook may itself report an error, so nested calls are covered too. The
 * question and notice boxes use a different pair of hooks, which enclose the time the box is
 * shown.
 */
#include "engine/app_globals.h"
#include "engine/display_side.h"
#include "engine/error_reporter.h"
#include "platform/dialog.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ::testing::ExitedWithCode;

// The display's steps around a box, each running the function given to it (when there is one).
class BoxSteps : public DisplaySide {
public:
    using Step = void (*)();
    void before_fatal() override { run(fatal); }
    void before_error_box() override { run(before_box); }
    void after_error_box() override { run(after_box); }
    void enter_box_scope() override { run(enter); }
    void leave_box_scope() override { run(leave); }
    // These are plain function pointers, so a hook cannot capture anything; tests pass state
    // through static variables. A null step is skipped.
    Step fatal = nullptr, before_box = nullptr, after_box = nullptr, enter = nullptr, leave = nullptr;

private:
    static void run(Step step) {
        if (step) step();
    }
};

class ErrorReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TW_HEADLESS", "1", 1);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    BoxSteps display;
    // Declared after display, so it is destroyed first and never outlasts the object it was given.
    test::Installed<DisplaySide> display_scope{display};
};

TEST_F(ErrorReporterTest, FatalShowsOneBoxWithTheCaptionAndEndsWith254) {
    // The statement runs in the child process, so the recorded boxes exist only there and the hook
    // must print them for the parent to see. The anchored pattern also fails if anything else,
    // such as a second copy of the text, reaches stderr.
    EXPECT_EXIT(
        {
            test::ScriptedDialogs boxes;
            // The box's caption, and how many were shown, go to stderr once the box is closed.
            display.after_box = [] {
                const std::vector<platform::ShownBox>& shown = platform::dialog_script_shown();
                std::fprintf(stderr, "<%zu box: %s>", shown.size(), shown.back().caption.c_str());
            };
            error_reporter.fatal("Error opening file %s.", "MODEL\\BEAR.AM1");
        },
        ExitedWithCode(254), "^Error opening file MODEL\\\\BEAR\\.AM1\\.\n<1 box: Tidewild>$");
}

// Headless, the text goes to stderr once: the box does not repeat what the debugger output wrote.
TEST_F(ErrorReporterTest, HooksRunInOrderAroundTheFatalBoxAndTheTextIsPrintedOnce) {
    display.fatal = [] { std::fputs("<before-fatal>", stderr); };
    display.before_box = [] { std::fputs("<before-box>", stderr); };
    display.after_box = [] { std::fputs("<after-box>", stderr); };
    // before_fatal comes ahead of the steps around the box, and the text appears between
    // before_box and after_box.
    EXPECT_EXIT(error_reporter.fatal("%s", "boom"), ExitedWithCode(254),
                "^<before-fatal><before-box>boom\n<after-box>$");
}

TEST_F(ErrorReporterTest, FatalFromInsideAHookStillEndsTheProcess) {
    // The hook runs while the first fatal is still in progress. The nested call must end the
    // process itself, because returning would hand control back to a hook that expects none.
    display.before_box = [] { error_reporter.fatal("%s", "second failure"); };
    EXPECT_EXIT({ error_reporter.fatal("%s", "first failure"); }, ExitedWithCode(254), "second failure");
}

TEST_F(ErrorReporterTest, MessageFromInsideABoxHookShowsNothingAndReturns) {
    test::ScriptedDialogs boxes;
    static int inner_returned = 0;
    // Set again on each run, because a static keeps its value when the test is repeated in one
    // process.
    inner_returned = 0;
    display.before_box = [] {
        error_reporter.message("%s", "inner");
        ++inner_returned;
    };
    error_reporter.message("outer %d", 7);
    // The nested message opened no box of its own, yet it returned, so the hook went on to count
    // itself.
    ASSERT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.text(0), "outer 7");
    EXPECT_EQ(boxes.caption(0), "Tidewild");
    EXPECT_EQ(boxes.style(0), platform::MB_ICONHAND);
    EXPECT_EQ(inner_returned, 1);
    // The re-entry flag is clear again afterwards.
    display.before_box = nullptr;
    error_reporter.message("%s", "again");
    EXPECT_EQ(boxes.shown_count(), 2u);
}

TEST_F(ErrorReporterTest, ComposedTextIsCutAt499Characters) {
    test::ScriptedDialogs boxes;
    // 700 characters go in and 499 come out; the rest is dropped without an error.
    std::string long_text(700, 'x');
    error_reporter.message("%s", long_text.c_str());
    ASSERT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.text(0).size(), 499u);
}

TEST_F(ErrorReporterTest, OutsideTextIsNeverAFormat) {
    test::ScriptedDialogs boxes;
    // The argument holds conversions of its own, so the composed text would come out changed if it
    // went through formatting a second time.
    error_reporter.message("%s", "100%s %n %x");
    EXPECT_EQ(boxes.text(0), "100%s %n %x");
}

TEST_F(ErrorReporterTest, AssertTextsWithAndWithoutMessage) {
    // Without a message the first line names the source file; with one, the message comes first
    // and the file gets its own line. Both end the process.
    EXPECT_EXIT(error_reporter.assert_fail(nullptr, "font2d", 57), ExitedWithCode(254),
                "Error on File : font2d\nLine : 57\n");
    EXPECT_EXIT(error_reporter.assert_fail("count > 0", "unit.cpp", 12), ExitedWithCode(254),
                "Error : count > 0\nFile : unit.cpp\nLine : 12\n");
}

TEST_F(ErrorReporterTest, OutOfMemoryEndsWithTheFixedText) {
    EXPECT_EXIT(error_reporter.out_of_memory(), ExitedWithCode(254), "Insufficient Memory, execution interrupt\\.");
}

TEST_F(ErrorReporterTest, AskYesNoAnswersAndBoxStyle) {
    test::ScriptedDialogs boxes;
    // Answers are used up in the order they are queued, one for each question.
    boxes.answer(platform::IDYES);
    boxes.answer(platform::IDNO);
    EXPECT_EQ(ask_yes_no("Overwrite?"), 1);
    EXPECT_EQ(ask_yes_no("Overwrite?"), 0);
    ASSERT_EQ(boxes.shown_count(), 2u);
    EXPECT_EQ(boxes.caption(0), "Tidewild");
    // No main window yet: task-modal.
    EXPECT_EQ(boxes.style(0), platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);

    int window = 0;
    // Any non-null address will do, since the test looks only at the style: with a window set,
    // MB_TASKMODAL is gone. The variable is global, so it goes back to null for the tests that
    // expect no window.
    main_window_handle = &window;
    show_info_box("Saved.");
    main_window_handle = nullptr;
    EXPECT_EQ(boxes.style(2), platform::MB_OK | platform::MB_ICONQUESTION);
}

// Question and notice boxes give the display and the input way for exactly the time the box is up.
TEST_F(ErrorReporterTest, QuestionAndNoticeBoxesAreShownInsideTheScope) {
    test::ScriptedDialogs boxes;
    static std::string trace;
    trace.clear();
    // Each hook notes how many boxes had been shown when it ran.
    static auto note = [](const char* what) {
        trace += what + std::to_string(platform::dialog_script_shown().size()) + " ";
    };
    display.enter = [] { note("enter@"); };
    display.leave = [] { note("leave@"); };
    boxes.answer(platform::IDYES);
    EXPECT_EQ(ask_yes_no("Quit?"), 1);
    show_info_box("Saved.");
    // The count goes up between each enter and leave, which places the box itself inside the
    // scope, for the question and for the notice.
    EXPECT_EQ(trace, "enter@0 leave@1 enter@1 leave@2 ");
}

} // namespace
