// The tutorial: the step file's reader and its limits, starting, advancing and ending a tutorial, the
// tutorial box (dragging, folding, its buttons, the voice, the blinking arrows, its input filter before the
// other panels) and the first tutorial's steps: what each lets through, what ends it and what it puts back.
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/media/photo_collection.h"
#include "game/shell/flow_screens.h"
#include "gx2d/game_fonts.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "render3d/scene/view3d.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/running_tutorial.h"
#include "tests/support/ui/ui_game.h"
#include "ui/camera/photo_album.h"
#include "ui/centre/report_panel.h"
#include "ui/front/option_menu.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"
#include "world/park/zoo_cell.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

namespace {

// The text goes in as a pointer and a length into a string that dies when this returns. The tests
// read the steps afterwards, so they rely on load_text keeping its own copy of what it needs. Rows
// can be written with plain newlines because test::crlf turns them into the file's line endings
// first.
void load(const std::string& text) {
    const std::string bytes = test::crlf(text);
    tutorial_state.load_text(bytes.data(), uint32_t(bytes.size()));
}

// A step file of n steps, step k saying "Step k" at (10k, 20k), 300 wide.
std::string steps_file(int n) {
    // Positions follow from the step number, so a test can tell which step it is looking at: step
    // 2 stands at (20, 40) and step 16 at (160, 320). No step gives a useful height, so tests that
    // need one place the box themselves or compare with the step's own record.
    std::string s;
    for (int k = 0; k < n; ++k)
        s += "[MESSAGE]Step " + std::to_string(k) + "\n[POSITION]" + std::to_string(10 * k) + "," +
             std::to_string(20 * k) + "\n[DIMENSION]300,0\n";
    return s;
}

// The tests work on global objects (tutorial_state, tutorial_panel, option_menu, the scripted
// mouse), so whatever one test changes is seen by the next. SetUp and TearDown both put them back,
// which also covers a test that stopped halfway at a failed ASSERT.
class TutorialTest : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the set-up would go on with a game that was not built.
        if (HasFatalFailure()) return;
        test::install_running_tutorial_panels();
        tutorial_state.init();
        tutorial_panel.script = TutorialScriptBlock();
        tutorial_panel.voice_state = 0;
        use_display_preset(0);
    }
    void TearDown() override {
        // Both panels are closed before the folding flags are cleared, because closing the pause
        // menu can itself unfold the box and change them.
        if (tutorial_panel.is_open) tutorial_panel.close();
        if (option_menu.is_open) option_menu.close();
        tutorial_panel.collapsed = tutorial_panel.minimised_by_menu = 0;
        tutorial_box_dragging = 0;
        tutorial_script_ended(); // a forced help level goes back
        tutorial_state.init();
        use_display_preset(0);
        // A test may stop between a press and its release. Both buttons are let go here so that
        // the next test does not begin in the middle of a drag or a click.
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
        test::hold_mouse(BUTTON_RIGHT, 0, 0, false);
        UiGame::TearDown();
    }

    // The box showing the steps of the text as tutorial n, drawn once so its buttons take input.
    void start_with(int number, const std::string& text) {
        // This sets the number, steps and box directly instead of going through
        // flow_screens().start_tutorial, so any tutorial number can be paired with any step text.
        // The number matters even with made-up steps, since some behaviour, such as the fourth
        // tutorial's jump, belongs to one tutorial.
        tutorial_state.tutorial_number = int8_t(number);
        load(text);
        tutorial_state.current_step = 0;
        // A text without steps gives a null record; the box then opens at (0, 0), 200 by 200,
        // instead of reading through the null pointer.
        const TutorialStep* s = tutorial_state.current_step_record();
        tutorial_panel.place(s ? s->x : 0, s ? s->y : 0, s ? s->width : 200, s ? s->height : 200);
        tutorial_panel.open();
        tutorial_panel.run_draw();
    }

    // Plays a whole click through the box's own input: press, run_detect, release, run_detect. The
    // centre is worked out before the draw, so the button must already have its place from an
    // earlier draw. The point is also fixed for both events, even if the press moves, folds or
    // closes the box.
    static void click(const Button& b) {
        const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        tutorial_panel.run_draw();
        test::press_left(x, y);
        tutorial_panel.run_detect(0);
        test::release_left(x, y);
        tutorial_panel.run_detect(0);
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
};

// ---- The step file ----

struct ReadCase {
    const char* name;
    // Written with plain newlines; load converts them.
    const char* file;
    int count;
    const char* first_text; // null: no steps
    // Compared when first_text is set; rows without steps leave them at 0. The height is not in
    // the table, so a DIMENSION of 300,999 is checked for its 300 alone.
    int x, y, width;
};

TEST_F(TutorialTest, ReadsStepFiles) {
    // Lines of one message are joined with an empty line between them, so "A", "B", "C" read as
    // "A\n\nB\n\nC". Numbers must begin directly after the tag: " 320, 40" and "-5,6" both give
    // 0,0, since reading stops at the first character that is no digit and the second number is
    // then not reached either.
    const ReadCase cases[] = {
        {"three lines", "[MESSAGE]A\nB\nC\n[POSITION]320,40\n[DIMENSION]300,999\n", 1, "A\n\nB\n\nC", 320, 40, 300},
        {"lower-case tags", "[message]A\n[position]5,6\n[dimension]200,1\n", 1, "A", 5, 6, 200},
        {"blanks after the tag read 0", "[MESSAGE]A\n[POSITION] 320, 40\n[DIMENSION]300,0\n", 1, "A", 0, 0, 300},
        {"leading separators skipped", "  ,:[MESSAGE]A\n\t[POSITION]7,8\n", 1, "A", 7, 8, 0},
        {"a hint is text", "[MESSAGE]A\n[HINT]x\n[POSITION]1,2\n", 1, "A\n\n[HINT]x", 1, 2, 0},
        {"a hint outside a message is dropped", "[HINT]x\n[MESSAGE]A\n[POSITION]1,2\n[HINT]y\n", 1, "A", 1, 2, 0},
        {"an unknown tag is text", "[MESSAGE]A\n[NOTE]n\n[POSITION]1,2\n", 1, "A\n\n[NOTE]n", 1, 2, 0},
        {"lines before a message are dropped", "intro\n[MESSAGE]A\n[POSITION]1,2\n", 1, "A", 1, 2, 0},
        {"no MESSAGE loads nothing", "[POSITION]1,2\n[DIMENSION]3,4\ntext\n", 0, nullptr, 0, 0, 0},
        {"empty file", "", 0, nullptr, 0, 0, 0},
        {"a sign is no digit", "[MESSAGE]A\n[POSITION]-5,6\n", 1, "A", 0, 0, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.file);
        EXPECT_EQ(tutorial_state.step_count, c.count);
        const TutorialStep* s = tutorial_state.current_step_record();
        if (!c.first_text) {
            EXPECT_EQ(s, nullptr);
            EXPECT_EQ(tutorial_state.steps, nullptr);
            // There is no record to compare, and the checks below would read through a null
            // pointer.
            continue;
        }
        // This must be an ASSERT: the lines after it dereference s.
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->text, c.first_text);
        EXPECT_EQ(s->x, c.x);
        EXPECT_EQ(s->y, c.y);
        EXPECT_EQ(s->width, c.width);
    }
}

TEST_F(TutorialTest, StepFilesStayWithinTheirLimits) {
    // Dialogs raised between begin and end are recorded, which is how the number of messages can
    // be checked below.
    platform::dialog_script_begin();
    // 130 steps are more than the limit. The last one looked at, step 126, must be unharmed by the
    // refusal of the later ones: its x is 10 * 126 = 1260.
    load(steps_file(130));
    EXPECT_EQ(tutorial_state.step_count, Tutorial::max_steps);
    EXPECT_STREQ(tutorial_state.steps[126].text, "Step 126");
    EXPECT_EQ(tutorial_state.steps[126].x, 1260);
    EXPECT_EQ(platform::dialog_script_shown().size(), 1u); // one message for the refused steps
    platform::dialog_script_end();

    // A text of 3,000 characters over three lines keeps its first 1,999.
    const std::string a(900, 'a'), b(900, 'b'), c(1200 - 4, 'c');
    load("[MESSAGE]" + a + "\n" + b + "\n" + c + "\n[POSITION]1,2\n");
    // The joining newlines count towards the limit: 900 + 2 + 900 + 2 = 1,804 characters come
    // before the third line, which leaves 1,999 - 1,804 = 195 of its letters.
    EXPECT_EQ(std::string(tutorial_state.steps[0].text), a + "\n\n" + b + "\n\n" + std::string(195, 'c'));
    // A line is cut after 1000 characters; the next line is read as usual.
    load("[MESSAGE]A\n" + std::string(1500, 'b') + "\nC\n[POSITION]1,2\n");
    // The 500 letters past the cut are dropped. They must not turn up as a line of their own
    // between the b's and "C".
    EXPECT_EQ(std::string(tutorial_state.steps[0].text), "A\n\n" + std::string(1000, 'b') + "\n\nC");
}

// ---- Starting, advancing and ending ----

TEST_F(TutorialTest, StartsTheTutorialOfEachLevel) {
    // Levels 1 to 6 have a tutorial. Level 7 has none, and starting it must leave the number at 0
    // and the box closed.
    for (int level = 1; level <= 7; ++level) {
        SCOPED_TRACE(level);
        tutorial_state.init();
        // The game is set running first, so that finding it stopped below shows that starting the
        // tutorial paused it.
        game_app.resume_game();
        flow_screens().start_tutorial(level);
        if (level == 7) {
            EXPECT_EQ(tutorial_state.tutorial_number, 0);
            EXPECT_FALSE(tutorial_panel.is_open);
            continue;
        }
        EXPECT_EQ(tutorial_state.tutorial_number, level);
        EXPECT_EQ(tutorial_state.get_step(), 0);
        EXPECT_GT(tutorial_state.step_count, 0);
        EXPECT_TRUE(tutorial_panel.is_open);
        EXPECT_FALSE(tutorial_panel.collapsed);
        EXPECT_EQ(game_app.running, 0); // the game waits while the first step is read
        const TutorialStep& s = *tutorial_state.current_step_record();
        EXPECT_EQ(tutorial_panel.x1, s.x);
        EXPECT_EQ(tutorial_panel.width, s.width);
        // The box is closed before the next level, so that is_open is true there because of that
        // start and not left over from this one.
        tutorial_panel.close();
    }
}

TEST_F(TutorialTest, AStepFileWithoutStepsRunsNoTutorial) {
    {
        // Replaces the second tutorial's file in the test's own directory. The inner block closes
        // the stream, so the text is on disk before start_tutorial reads it.
        std::ofstream file(dir.path() + "/TUTORIAL/tut02.res", std::ios::binary | std::ios::trunc);
        file << "; no lesson here\r\n[POSITION]1,2\r\n";
    }
    game_app.resume_game();
    flow_screens().start_tutorial(2);
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_FALSE(tutorial_panel.is_open);
    // A tutorial that could not start must not leave the game paused, since there would be no box
    // through which to set it going again.
    EXPECT_EQ(game_app.running, 1);
}

TEST_F(TutorialTest, StepsAdvanceToTheLastAndStop) {
    start_with(1, steps_file(3));
    tutorial_panel.place(100, 90, 300, 150); // the player dragged it
    tutorial_state.next_step();
    EXPECT_EQ(tutorial_state.get_step(), 1);
    EXPECT_EQ(tutorial_state.finished, 0);
    EXPECT_EQ(tutorial_panel.x1, 100); // stays where it was left, with the new step's size
    EXPECT_EQ(tutorial_panel.height, tutorial_state.steps[1].height);
    EXPECT_EQ(tutorial_panel.voice_state, 0);
    // Three steps are numbered 0 to 2. Arriving at step 2 sets finished at once, without a further
    // call, and the next_step after that changes nothing.
    tutorial_state.next_step();
    EXPECT_EQ(tutorial_state.get_step(), 2);
    EXPECT_EQ(tutorial_state.finished, 1);
    tutorial_state.next_step();
    EXPECT_EQ(tutorial_state.get_step(), 2);

    tutorial_state.reset();
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_EQ(tutorial_state.get_step(), 0);
    EXPECT_EQ(tutorial_state.step_count, 0);
    EXPECT_EQ(tutorial_state.steps, nullptr);
    EXPECT_EQ(tutorial_state.finished, 1); // reset leaves it
    // With no steps loaded, next_step must not count up from 0.
    tutorial_state.next_step();
    EXPECT_EQ(tutorial_state.get_step(), 0);
}

TEST_F(TutorialTest, TheFourthTutorialsBoxJumpsAtStep16) {
    start_with(4, steps_file(18));
    // One next_step from 15 arrives at 16. Other steps leave the box where the player put it, here
    // (100, 90); this one moves it to the step's own position, (10 * 16, 20 * 16) = (160, 320).
    tutorial_state.current_step = 15;
    tutorial_panel.place(100, 90, 300, 150);
    tutorial_state.next_step();
    EXPECT_EQ(tutorial_panel.x1, 160);
    EXPECT_EQ(tutorial_panel.y1, 320);
}

TEST_F(TutorialTest, PositionsScaleToTheLargeLayout) {
    use_display_preset(1);
    TutorialStep s;
    s.x = 400, s.y = 300, s.width = 200, s.height = 100;
    int32_t x = 0, y = 0;
    Tutorial::layout_position(s, x, y);
    // Preset 1 stretches both axes by 1.28: 400 * 1.28 = 512 and 300 * 1.28 = 384. Preset 0
    // returns the step's numbers unchanged.
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    use_display_preset(0);
    Tutorial::layout_position(s, x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
}

TEST_F(TutorialTest, UnlockingLeavesTheLastRowAndColumn) {
    Zoo small;
    ASSERT_TRUE(small.init("", 1, 16, 16));
    Tutorial::unlock_corners(small);
    // A park of 16 by 16 cells has 17 by 17 corners, numbered 0 to 16. Corners 0 to 15 on both
    // axes become editable, while those with x or z equal to 16 stay locked.
    for (int x = 0; x <= 16; ++x)
        for (int z = 0; z <= 16; ++z) EXPECT_EQ(small.corner(x, z)->is_editable(), x < 16 && z < 16) << x << "," << z;
    // This park is the test's own and not the fixture's, so the test has to take it down itself.
    small.deinit();
}

TEST_F(TutorialTest, TheParkAndItsUnitsHearTheRunningTutorial) {
    start_with(1, steps_file(3));
    tutorial_state.next_step();
    int number = 0, step = 0;
    running_tutorial(number, step);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(step, 1);
    // The park reports the player's doings through this call, and they land in the script block of
    // the box. 0x02 is the bit that the scrolling step of the first tutorial waits for.
    set_tutorial_progress(0x02);
    EXPECT_EQ(tutorial_panel.script.progress, 0x02);
}

// ---- The box ----

TEST_F(TutorialTest, DragsByItsFrameButNotItsButtons) {
    start_with(1, steps_file(3));
    // Copied before the drag, since x1 and y1 change with it. The pointer goes from (+40, +40) to
    // (+70, +50), so the box must move by 30 and 10, and its buttons with it.
    const int x0 = tutorial_panel.x1, y0 = tutorial_panel.y1;
    test::press_left(x0 + 40, y0 + 40);
    EXPECT_EQ(tutorial_panel.run_detect(0), 1);
    test::hold_left_at(x0 + 70, y0 + 50);
    tutorial_panel.run_detect(0);
    EXPECT_EQ(tutorial_panel.x1, x0 + 30);
    EXPECT_EQ(tutorial_panel.y1, y0 + 10);
    EXPECT_EQ(tutorial_panel.next_button.x1, tutorial_panel.x2 - 47);
    test::release_left(x0 + 70, y0 + 50);
    tutorial_panel.run_detect(0);
    EXPECT_EQ(tutorial_box_dragging, 0);

    // A press on a button starts no drag.
    const Button& skip = tutorial_panel.skip_button;
    test::press_left(skip.x1 + 2, skip.y1 + 2);
    tutorial_panel.run_detect(0);
    EXPECT_EQ(tutorial_box_dragging, 0);
    // Let go at (0, 0), away from the button, so that the press is not completed on it.
    test::release_left(0, 0);
    tutorial_panel.run_detect(0);
}

TEST_F(TutorialTest, FoldsToItsBarAndBackExactly) {
    start_with(1, steps_file(3));
    // Step 1 is the one that teaches folding; the click below must leave the tried_minimise bit,
    // which that step needs before it offers Next.
    tutorial_state.current_step = 1;
    tutorial_panel.place(120, 100, 300, 150);
    click(tutorial_panel.minimise_button);
    ASSERT_TRUE(tutorial_panel.collapsed);
    EXPECT_EQ(tutorial_panel.script.progress & TutorialPanel::tried_minimise, TutorialPanel::tried_minimise);
    // The folded bar is placed from the right edge of the screen, its title width plus 80 pixels
    // in, whatever position the open box had.
    EXPECT_EQ(tutorial_panel.x1, current_display.width - TutorialPanel::bar_title_width() - 80);
    EXPECT_EQ(tutorial_panel.y1, 32);
    EXPECT_FALSE(tutorial_panel.next_button.visible);
    // No drag while folded.
    tutorial_panel.run_draw();
    // 40 is 8 pixels below the bar's top edge at 32, so the press falls on the bar itself.
    test::press_left(tutorial_panel.x1 + 60, 40);
    tutorial_panel.run_detect(0);
    EXPECT_EQ(tutorial_box_dragging, 0);
    test::release_left(0, 0);
    tutorial_panel.run_detect(0);
    click(tutorial_panel.restore_button);
    EXPECT_FALSE(tutorial_panel.collapsed);
    EXPECT_EQ(tutorial_panel.x1, 120);
    EXPECT_EQ(tutorial_panel.y1, 100);
    // The edges are inclusive: 120 + 300 - 1 = 419 and 100 + 150 - 1 = 249. Folding must therefore
    // remember the size as well as the corner.
    EXPECT_EQ(tutorial_panel.x2, 419);
    EXPECT_EQ(tutorial_panel.y2, 249);
}

TEST_F(TutorialTest, ThePauseMenuFoldsItAndEscapeTogglesTheMenu) {
    start_with(1, steps_file(18));
    tutorial_state.current_step = 3;
    // 27 is Escape. The box takes the key itself and returns 1, so the panels after it do not act
    // on the same key.
    test::press_key(27);
    EXPECT_EQ(tutorial_panel.run_detect(0), 1);
    EXPECT_TRUE(option_menu.is_open);
    EXPECT_TRUE(tutorial_panel.collapsed);
    // The key is let go before it is pressed again, so the second Escape counts as a new press and
    // closes the menu.
    test::hold_key(0);
    test::press_key(27);
    tutorial_panel.run_detect(0);
    EXPECT_FALSE(option_menu.is_open);
    EXPECT_FALSE(tutorial_panel.collapsed);
    test::hold_key(0);
    // At the pause menu's own lesson the box stays as it is.
    tutorial_state.current_step = 14;
    option_menu.open();
    EXPECT_FALSE(tutorial_panel.collapsed);
    option_menu.close();
}

TEST_F(TutorialTest, CompleteAndSkipEndTheTutorial) {
    // Both buttons must leave the same state behind: box closed, number 0, game running. The box
    // is started afresh for each, as the first click closes it.
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "complete" : "skip");
        start_with(1, steps_file(2));
        // Paused on purpose, so that running being 1 at the end shows that leaving the tutorial
        // resumes the game.
        game_app.pause_game();
        tutorial_state.next_step();
        ASSERT_EQ(tutorial_state.finished, 1);
        tutorial_panel.run_draw();
        // Once the last step is reached, Complete takes the place of Next.
        EXPECT_TRUE(tutorial_panel.complete_button.visible);
        EXPECT_FALSE(tutorial_panel.next_button.visible);
        click(complete ? tutorial_panel.complete_button : tutorial_panel.skip_button);
        EXPECT_FALSE(tutorial_panel.is_open);
        EXPECT_EQ(tutorial_state.tutorial_number, 0);
        EXPECT_EQ(tutorial_state.finished, 1);
        EXPECT_EQ(game_app.running, 1);
    }
}

TEST_F(TutorialTest, EnterCompletesAFinishedTutorial) {
    start_with(1, steps_file(1));
    // The only step is also the last, and no next_step has arrived at it to set finished, so it is
    // set here.
    tutorial_state.set_finished();
    tutorial_panel.run_draw();
    test::press_key(13);
    tutorial_panel.run_detect(0);
    test::hold_key(0); // the key fires as it is let go
    EXPECT_EQ(tutorial_panel.run_detect(0), 1);
    EXPECT_FALSE(tutorial_panel.is_open);
}

TEST_F(TutorialTest, AConsumingScriptStopsTheOtherPanels) {
    start_with(1, steps_file(18));
    tutorial_state.current_step = 16; // nothing passes
    test::hold_mouse(BUTTON_LEFT, 700, 500, false);
    // The pointer only rests at this spot, with no button down. The box still returns 1, so a step
    // can hold back hovering as well as clicks.
    EXPECT_EQ(tutorial_panel.run_detect(0), 1);
    tutorial_state.current_step = 17; // everything passes
    EXPECT_EQ(tutorial_panel.run_detect(0), 0);
}

TEST_F(TutorialTest, TheVoiceStartsOnTheSecondFrameOfAStep) {
    start_with(1, steps_file(3));
    // start_with has already drawn the box once, which may have moved the state on, so the count
    // starts again from 0. Each draw then takes it one further, up to 2, where it stays until
    // next_step puts it back.
    tutorial_panel.voice_state = 0;
    tutorial_panel.run_draw();
    EXPECT_EQ(tutorial_panel.voice_state, 1);
    tutorial_panel.run_draw();
    EXPECT_EQ(tutorial_panel.voice_state, 2);
    tutorial_panel.run_draw();
    EXPECT_EQ(tutorial_panel.voice_state, 2);
    tutorial_state.next_step();
    EXPECT_EQ(tutorial_panel.voice_state, 0);
}

TEST_F(TutorialTest, ArrowsBlinkEvery50Ms) {
    start_with(1, steps_file(3));
    tutorial_panel.blink = 1;
    // Sets the next change 50 ms from now. The clock is then moved by 51 ms each round, just past
    // the due time, so each process call makes exactly one change.
    tutorial_next_blink_ms = app_real_time_ms + 50;
    const int8_t seen[] = {1, 2, 3};
    for (int8_t expect : seen) {
        EXPECT_EQ(tutorial_panel.blink, expect);
        app_real_time_ms += 51;
        tutorial_panel.process();
    }
    // 10 is the last value of the cycle; the next change goes back to 1, where the arrows have no
    // offset.
    tutorial_panel.blink = 10;
    app_real_time_ms += 51;
    tutorial_panel.process();
    EXPECT_EQ(tutorial_panel.blink, 1);
    EXPECT_EQ(tutorial_panel.blink_offset(), 0);
}

// ---- The first tutorial ----

class FirstTutorial : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        if (HasFatalFailure()) return;
        // Made-up texts with the same number of steps as the game's own file; the script goes by
        // step numbers, not by the words.
        start_with(1, steps_file(18));
        // The camera helpers below dereference the view without a check.
        ASSERT_NE(zoo_view.view, nullptr);
    }
    // Jumps straight to a step, then draws so that the step's buttons are shown or hidden. The
    // script's progress bits, recorded camera and largest changes are not set here, so a test that
    // depends on them sets them after this call.
    void at(int step) {
        tutorial_state.current_step = int8_t(step);
        tutorial_state.finished = 0;
        tutorial_panel.run_draw();
    }
    static Camera camera() {
        Camera c;
        zoo_view.view->get_camera(c);
        return c;
    }
    static void set_camera(const Camera& c) { zoo_view.view->set_camera(c); }
    static const Button& bar(BotMenuBar::ButtonId id) { return bot_menu_bar.buttons[id]; }
    // Only rests the pointer on the button; no press is made, which is enough for the script to
    // decide what to let through.
    static void mouse_on(const Button& b) {
        test::hold_mouse(BUTTON_LEFT, (b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, false);
    }
    // 0 means that the script leaves the input to the other panels; anything else means it keeps
    // it.
    static bool passes() { return tutorial1_detect() == 0; }
    // The next button pressed and let go, each event seen by the script's tick.
    static void press_next() {
        // Unlike click, this goes through tutorial1_process and not run_detect. The draw comes
        // first because it decides whether Next is there and where.
        tutorial_panel.run_draw();
        const Button& b = tutorial_panel.next_button;
        const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        test::press_left(x, y);
        tutorial1_process();
        test::release_left(x, y);
        tutorial1_process();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
};

TEST_F(FirstTutorial, OnlyTheStepsControlGetsThrough) {
    // The bar is drawn once so that its buttons have their places before the pointer is put on
    // them.
    bot_menu_bar.run_draw();
    struct Row {
        int step;
        BotMenuBar::ButtonId over;
        bool passes;
    } rows[] = {
        {0, BotMenuBar::pause_button, false},       {2, BotMenuBar::pause_button, true},
        {2, BotMenuBar::information_button, false}, {8, BotMenuBar::information_button, true},
        {8, BotMenuBar::photo_button, false},       {11, BotMenuBar::photo_button, true},
        {11, BotMenuBar::album_button, false},      {13, BotMenuBar::mini_map_button, true},
        {14, BotMenuBar::mini_map_button, true},    {14, BotMenuBar::photo_button, false},
        {16, BotMenuBar::options_button, true},     {16, BotMenuBar::pause_button, false},
        {17, BotMenuBar::staff_button, true},
    };
    // The same button is tried at different steps to show that the step decides: the pause button
    // passes at step 2 but not at 0 or 16, and the photo button passes at 11 but not at 8 or 14.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "step " << r.step << " button " << int(r.over));
        at(r.step);
        mouse_on(bar(r.over));
        EXPECT_EQ(passes(), r.passes);
    }
}

TEST_F(FirstTutorial, NextAppearsAtStep1OnlyAfterMinimising) {
    at(1);
    EXPECT_FALSE(tutorial_panel.next_button.visible);
    tutorial_panel.script.progress |= TutorialPanel::tried_minimise;
    // Setting the bit is not enough by itself; Next is shown or hidden when the box is drawn.
    tutorial_panel.run_draw();
    EXPECT_TRUE(tutorial_panel.next_button.visible);
    press_next();
    EXPECT_EQ(tutorial_state.get_step(), 2);
}

TEST_F(FirstTutorial, ThePauseButtonEndsStep2AndPausesAgain) {
    at(2);
    tutorial1_process();
    EXPECT_EQ(tutorial_state.get_step(), 2);
    // Bit 0x01 ends step 2. The game is also set running, as the pause button could leave it, so
    // that running being 0 afterwards shows the script pausing it again.
    tutorial_panel.script.progress |= 0x01;
    game_app.resume_game();
    tutorial1_process();
    EXPECT_EQ(tutorial_state.get_step(), 3);
    EXPECT_EQ(game_app.running, 0);
}

TEST_F(FirstTutorial, CameraLessonsWaitForTheThresholdAndTheRelease) {
    struct Row {
        const char* name;
        int step;
        void (*change)(Camera&, float);
        // One amount below the step's threshold and one above it: a scroll of 500 keeps step 3,
        // one of 700 ends it. The tests do not fix the exact threshold between the two.
        float small, large;
    } rows[] = {
        {"scroll", 3, [](Camera& c, float v) { c.centre.x += v; }, 500.0f, 700.0f},
        {"turn", 4, [](Camera& c, float v) { c.yaw += v; }, 0.4f, 0.6f},
        {"tilt", 5, [](Camera& c, float v) { c.pitch -= v; }, 0.4f, 0.6f},
        {"zoom", 6, [](Camera& c, float v) { c.distance += v; }, 300.0f, 500.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        at(r.step);
        tutorial_panel.script.progress = 0x02; // scrolled by an edge
        // The largest changes are kept in the script block from tick to tick, so those of the row
        // before are cleared; otherwise they could end this step too early.
        tutorial_panel.script.largest_move = tutorial_panel.script.largest_yaw = 0.0f;
        tutorial_panel.script.largest_pitch = tutorial_panel.script.largest_distance = 0.0f;
        // Changes are measured from this camera, so it must be recorded before the camera is
        // moved.
        tutorial_panel.script.recorded_camera = camera();
        const Camera start = camera();
        Camera c = start;
        r.change(c, r.small);
        set_camera(c);
        tutorial1_process();
        EXPECT_EQ(tutorial_state.get_step(), r.step) << "below the threshold";
        // The large change starts from the first camera again and not from the small one;
        // scrolling is then 700 in all and not 500 + 700.
        c = start;
        r.change(c, r.large);
        set_camera(c);
        // While the right button is down the player may still be turning or scrolling, so the step
        // waits, even with the threshold passed.
        test::hold_mouse(BUTTON_RIGHT, 400, 300, true);
        tutorial1_process();
        EXPECT_EQ(tutorial_state.get_step(), r.step) << "the button still held";
        set_camera(start); // back again before letting go: the largest change counts
        test::hold_mouse(BUTTON_RIGHT, 400, 300, false);
        tutorial1_process();
        EXPECT_EQ(tutorial_state.get_step(), r.step + 1);
        set_camera(start);
    }
}

TEST_F(FirstTutorial, ScrollingNeedsTheEdgeOrTheKeys) {
    at(3);
    tutorial_panel.script.progress = 0;
    tutorial_panel.script.recorded_camera = camera();
    Camera c = camera();
    // 900 is well past the 700 that ends the scrolling step elsewhere, so what holds the step back
    // here is the missing 0x02 bit. Once that is set, the next tick ends the step without another
    // camera move.
    c.centre.x += 900.0f;
    set_camera(c);
    tutorial1_process();
    EXPECT_EQ(tutorial_state.get_step(), 3);
    tutorial_panel.script.progress = 0x02;
    tutorial1_process();
    EXPECT_EQ(tutorial_state.get_step(), 4);
}

TEST_F(FirstTutorial, TheForcedHelpLevelComesBack) {
    struct Row {
        const char* name;
        void (*end)(FirstTutorial&);
    } rows[] = {
        {"next at step 7", [](FirstTutorial&) { press_next(); }},
        {"skip at step 7", [](FirstTutorial&) { click(tutorial_panel.skip_button); }},
        {"leaving the game", [](FirstTutorial&) { tutorial_panel.leave_game(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Next leaves the box open, while skipping and leaving the game close it, so it is started
        // again only where needed.
        if (!tutorial_panel.is_open) start_with(1, steps_file(18));
        config.context_help = 0;
        at(6);
        tutorial_panel.script.recorded_camera = camera();
        // Ends the zoom step without moving the camera: 500 is enough, as the camera lesson test
        // shows. Step 7 is reached through the script's tick and not by at(7), because the help
        // level is raised on the way in.
        tutorial_panel.script.largest_distance = 500.0f;
        tutorial1_process();
        ASSERT_EQ(tutorial_state.get_step(), 7);
        // The level was 0, the player's own choice. It is 2 while step 7 runs, and each way out
        // must bring back the 0.
        EXPECT_EQ(config.context_help, 2);
        r.end(*this);
        EXPECT_EQ(config.context_help, 0);
    }
}

TEST_F(FirstTutorial, TheInformationCentreSteps) {
    at(8);
    report_panel.open();
    // Opening the report is not enough: step 8 waits for the goals page, so the management page
    // leaves it where it is.
    report_panel.current_page = ReportPanel::management_page;
    tutorial1_process();
    EXPECT_EQ(tutorial_state.get_step(), 8);
    report_panel.current_page = ReportPanel::goals_page;
    tutorial1_process();
    EXPECT_EQ(tutorial_state.get_step(), 9);
    // The report is still open from step 8. Step 10 ends when it is closed, not before.
    at(10);
    tutorial1_process();
    EXPECT_EQ(tutorial_state.get_step(), 10);
    report_panel.close();
    tutorial1_process();
    EXPECT_EQ(tutorial_state.get_step(), 11);
    // The panel is global and keeps its page and firm after closing, so they are put back for
    // later tests.
    report_panel.current_page = ReportPanel::management_page;
    report_panel.report_firm = 0;
}

TEST_F(FirstTutorial, TheMapStepsOpenAndClosePanels) {
    at(13);
    // The open album does not end step 13; opening the map does, and the script then closes the
    // album. Next at step 14 closes the map in the same way.
    photo_album.open();
    tutorial1_process();
    EXPECT_EQ(tutorial_state.get_step(), 13);
    mini_map.open();
    tutorial1_process();
    EXPECT_EQ(tutorial_state.get_step(), 14);
    EXPECT_FALSE(photo_album.is_open);
    press_next();
    EXPECT_EQ(tutorial_state.get_step(), 15);
    EXPECT_FALSE(mini_map.is_open);
}

// A player goes through the first tutorial with the game's own step file, each press offered first to the
// box and then to the panels, as the park view offers it, and each event followed by a tick.
class FirstTutorialPlayed : public TutorialTest {
protected:
    void TearDown() override {
        // The panels, photos and settings used here are cleaned up before the base TearDown, which
        // takes down the game they belong to.
        if (report_panel.is_open) report_panel.close();
        report_panel.current_page = ReportPanel::management_page;
        report_panel.report_firm = 0;
        config.context_help = 0;
        game.scenario_level = 0;
        if (photo_album.is_open) photo_album.close();
        current_photos.clear();
        photo_collection.clear();
        TutorialTest::TearDown();
    }
    // The box comes first: if it takes the input, the panels never see it. After that the open
    // panels are asked in list order and the first that takes the input ends the round, so the
    // order of the list matters.
    static void offer(std::initializer_list<Panel*> panels) {
        if (tutorial_panel.run_detect(0)) return;
        for (Panel* p : panels)
            if (p->is_open && p->run_detect(0)) return;
    }
    static void click_at(std::initializer_list<Panel*> panels, int x, int y) {
        // Drawing gives the buttons their places and their visibility before the press. Press and
        // release are then each offered and followed by a tick, and a last tick runs with the
        // mouse at rest, so a change made by the release is noticed by the script.
        for (Panel* p : panels)
            if (p->is_open) p->run_draw();
        tutorial_panel.run_draw();
        test::press_left(x, y);
        offer(panels);
        tutorial_panel.process();
        test::release_left(x, y);
        offer(panels);
        tutorial_panel.process();
        test::hold_mouse(BUTTON_LEFT, x, y, false);
        tutorial_panel.process();
    }
    static void click_on(std::initializer_list<Panel*> panels, const Button& b) {
        click_at(panels, (b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
    }
    static void next() { click_on({}, tutorial_panel.next_button); }
    // The camera is changed directly with no mouse button held, so a step that waits for the
    // release can end in the same tick.
    static void turn(void (*change)(Camera&)) {
        Camera c;
        zoo_view.view->get_camera(c);
        change(c);
        zoo_view.view->set_camera(c);
        tutorial_panel.process();
    }
    // Photos taken as the photo panel's button takes them.
    static void take_photos(int n) {
        // ASSERT can stand here because the helper returns void. A failure leaves only the helper,
        // not the test that called it.
        for (int k = 0; k < n; ++k) ASSERT_EQ(current_photos.add_new_photo(), 1);
    }
    static const Button& album(PhotoAlbum::ButtonId id) { return photo_album.buttons[id]; }
};

TEST_F(FirstTutorialPlayed, FromTheFirstStepToTheCompleteButton) {
    ASSERT_NE(zoo_view.view, nullptr);
    // 1 differs both from the forced 2 and from the 0 used elsewhere, so finding 1 again after
    // step 7 shows that the player's own level was restored.
    config.context_help = 1;
    game.scenario_level = 1; // the first tutorial's scenario: its goals show
    flow_screens().start_tutorial(1);
    ASSERT_TRUE(tutorial_panel.is_open);
    ASSERT_EQ(tutorial_state.step_count, 18);
    Panel* bar = &bot_menu_bar;
    Panel* centre = &report_panel;
    auto at = [](int step) { return tutorial_state.get_step() == step; };

    tutorial_panel.run_draw();
    test::press_key(13); // step 0: Enter
    offer({});
    tutorial_panel.process();
    test::hold_key(0);
    offer({});
    tutorial_panel.process();
    ASSERT_TRUE(at(1));
    click_on({}, tutorial_panel.minimise_button);
    ASSERT_TRUE(tutorial_panel.collapsed);
    // click_on works out the button's centre before click_at draws anything, so the folded bar has
    // to be drawn first for the restore button to have its place.
    tutorial_panel.run_draw();
    click_on({}, tutorial_panel.restore_button);
    ASSERT_FALSE(tutorial_panel.collapsed);
    next();
    ASSERT_TRUE(at(2));
    click_on({bar}, bot_menu_bar.buttons[BotMenuBar::pause_button]);
    ASSERT_TRUE(at(3));
    EXPECT_EQ(game_app.running, 0);
    // The scrolling step can also be left with Next, without moving the camera.
    next();
    ASSERT_TRUE(at(4));
    // 0.7 is past the 0.6 that ends the turn and tilt steps in the threshold test; the 600 for the
    // zoom is likewise past its 500.
    turn([](Camera& c) { c.yaw += 0.7f; });
    ASSERT_TRUE(at(5));
    turn([](Camera& c) { c.pitch -= 0.7f; });
    ASSERT_TRUE(at(6));
    turn([](Camera& c) { c.distance += 600.0f; });
    ASSERT_TRUE(at(7));
    EXPECT_EQ(config.context_help, 2);
    next();
    ASSERT_TRUE(at(8));
    EXPECT_EQ(config.context_help, 1);
    click_on({bar}, bot_menu_bar.buttons[BotMenuBar::information_button]);
    ASSERT_TRUE(report_panel.is_open);
    // If the report opens on the goals page, step 8 has already ended; otherwise its tab is
    // clicked.
    if (!at(9)) click_on({centre}, report_panel.tabs[ReportPanel::goals_page]);
    ASSERT_TRUE(at(9));
    next();
    ASSERT_TRUE(at(10));
    click_on({centre}, report_panel.close_button);
    ASSERT_TRUE(at(11));
    photo_album.source = PhotoAlbum::source_collection; // last left on the collection
    // Two photos are needed before step 11 lets the album button through, so they are taken before
    // the click.
    take_photos(2);
    click_on({bar}, bot_menu_bar.buttons[BotMenuBar::album_button]);
    ASSERT_TRUE(at(12));
    EXPECT_FALSE(photo_album.showing_collection()) << "the album opens on this game's photos";
    // The first copy leaves the step at 12; it takes a second kept photo to end it.
    click_on({bar, &photo_album}, album(PhotoAlbum::copy_button));
    ASSERT_TRUE(at(12));
    click_on({bar, &photo_album}, album(PhotoAlbum::copy_button));
    ASSERT_TRUE(at(13));
    click_on({bar}, bot_menu_bar.buttons[BotMenuBar::mini_map_button]);
    ASSERT_TRUE(at(14));
    EXPECT_FALSE(photo_album.is_open);
    next();
    ASSERT_TRUE(at(15));
    EXPECT_FALSE(mini_map.is_open);
    // Steps 15 and 16 are both left with Next; arriving at 17, the last of the 18, sets finished.
    next();
    next();
    ASSERT_TRUE(at(17));
    EXPECT_EQ(tutorial_state.finished, 1);
    click_on({}, tutorial_panel.complete_button);
    EXPECT_FALSE(tutorial_panel.is_open);
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_EQ(game_app.running, 1);
}

// The photo steps point through the album and let through only its browsing and copying buttons.
TEST_F(FirstTutorialPlayed, ThePhotoStepsPointThroughTheAlbum) {
    flow_screens().start_tutorial(1);
    ASSERT_TRUE(tutorial_panel.is_open);
    bot_menu_bar.run_draw();
    Panel* bar = &bot_menu_bar;
    // The target is asked for after a draw, so it reflects the album's state at that moment. It is
    // a pointer to the button itself, which is why the checks compare addresses and the buttons
    // below are held by reference.
    auto pointed = [] {
        tutorial_panel.run_draw();
        return tutorial1_photo_target();
    };
    auto passes = [](const Button& b) {
        test::hold_mouse(BUTTON_LEFT, (b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, false);
        return tutorial1_detect() == 0;
    };
    const Button& album_on_bar = bot_menu_bar.buttons[BotMenuBar::album_button];
    const Button& photo_on_bar = bot_menu_bar.buttons[BotMenuBar::photo_button];

    // Step 11: the photo button until two photos are taken, then the album button.
    tutorial_state.current_step = 10;
    // Step 10 ends when the report is closed, so the next tick moves on to 11. Entering by way of
    // the script lets it take its own starting count of photos.
    report_panel.close();
    tutorial_panel.process(); // the step's photo count is taken
    ASSERT_EQ(tutorial_state.get_step(), 11);
    take_photos(1);
    EXPECT_EQ(pointed(), &photo_on_bar);
    EXPECT_FALSE(passes(album_on_bar));
    take_photos(1);
    EXPECT_EQ(pointed(), &album_on_bar);
    EXPECT_TRUE(passes(album_on_bar));
    EXPECT_FALSE(passes(photo_on_bar));
    click_on({bar}, album_on_bar);
    ASSERT_EQ(tutorial_state.get_step(), 12);

    // Step 12: the album on the collection points at this game's photos; there, the copy button.
    photo_album.run_draw();
    click_on({bar, &photo_album}, album(PhotoAlbum::collection_tab)); // not let through
    EXPECT_FALSE(photo_album.showing_collection());
    // The source is set directly because the step does not let the collection tab through, and the
    // thumbnails are rebuilt to match it.
    photo_album.source = PhotoAlbum::source_collection;
    photo_album.rebuild_thumbnails();
    EXPECT_EQ(pointed(), &album(PhotoAlbum::current_tab));
    EXPECT_TRUE(passes(album(PhotoAlbum::current_tab)));
    click_on({bar, &photo_album}, album(PhotoAlbum::current_tab));
    EXPECT_FALSE(photo_album.showing_collection());
    const struct {
        PhotoAlbum::ButtonId button;
        bool passes;
    } filter[] = {{PhotoAlbum::copy_button, true},     {PhotoAlbum::previous_button, true},
                  {PhotoAlbum::next_button, true},     {PhotoAlbum::current_tab, true},
                  {PhotoAlbum::collection_tab, false}, {PhotoAlbum::delete_photo_button, false}};
    photo_album.run_draw();
    for (const auto& f : filter) {
        SCOPED_TRACE(int(f.button));
        EXPECT_EQ(passes(album(f.button)), f.passes);
    }
    EXPECT_EQ(pointed(), &album(PhotoAlbum::copy_button));
    // The step counts photos kept, so the collection's size is noted before the copy and compared
    // with one more afterwards.
    const int32_t kept = photo_collection.count();
    click_on({bar, &photo_album}, album(PhotoAlbum::copy_button));
    EXPECT_EQ(photo_collection.count(), kept + 1);
    EXPECT_EQ(tutorial_state.get_step(), 12) << "one photo kept is not yet two";
    EXPECT_EQ(pointed(), &album(PhotoAlbum::copy_button));
    click_on({bar, &photo_album}, album(PhotoAlbum::copy_button));
    EXPECT_EQ(tutorial_state.get_step(), 13);
}

} // namespace
