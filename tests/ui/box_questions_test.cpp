// The boxes behind the interface's answers: the view's questions, the shell's popups and fading notices
// reach the real boxes of the roster, the tank question's answer comes back to the removal mode, and the
// park view's closing of its panels closes, clears and hides each box.
#include "engine/app_globals.h"
#include "game/app/panel_steps.h"
#include "game/interface_side.h"
#include "game/shell/game.h"
#include "gx2d/panel.h"
#include "gx2d/text_field.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "ui/panel_roster.h"
#include "ui/ui_install.h"
#include "view/modes/remove_mode.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// In modal_boxes_test.cpp.
void set_up_modal_boxes(bool up);

namespace {

// Sprite rows for the popup: a 378 x 94 panel, and eight button images that all share one 38 x 38
// rectangle. The edges are inclusive, so the size is the last edge minus the first plus one: 377 -
// 0 + 1 = 378, and 137 - 100 + 1 = 38 for a button.
std::string popup_rows() {
    std::string rows = "panel|popup|0|0|377|93|0|378|94\n";
    for (const char* name : {"con_ou", "con_do", "con_ov", "con_di", "can_ou", "can_do", "can_ov", "can_di"})
        rows += std::string(name) + "|popup|0|100|37|137|0|38|38\n";
    return rows;
}

// Reads the roster's own panel object. The tests also ask view_panels().is_open(), which takes a
// ViewPanel; the similar names GamePanel::popup_box and popup_box belong to these two different
// enumerations.
bool box_open(GamePanel box) { return roster_panel(box)->is_open; }

// Runs the real boxes on the overlay bench with a made-up popup sprite set. The clock starts at
// 1000 ms and moves only when a test calls tick().
class BoxQuestions : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        test::write_sprite_tables(dir, {{"POPUP", popup_rows()}});
        test::load_sprite_sets({{&popup_sprites, "POPUP"}});
        progress_screen.init();
        install_ui();
        set_up_modal_boxes(true);
        input = Input{};
        app_real_time_ms = 1000;
    }
    void TearDown() override {
        // The teardown undoes the setup in reverse, starting with the panels, which are closed
        // while the boxes and the installed interface are still there.
        close_park_panels(0, 0);
        set_up_modal_boxes(false);
        uninstall_ui();
        progress_screen.deinit();
        progress_screen.set_mode(ProgressScreen::mode_off);
        popup_sprites.free();
        input = Input{};
        app_real_time_ms = 0;
        OverlayBench::TearDown();
    }
    // The park view's frame for a box: its input step, then its drawing.
    static void frame(ViewPanel box) {
        view_panels().detect(box, false);
        view_panels().draw(box);
    }
    // The notice's tick at the clock.
    static void tick(uint32_t ms) {
        app_real_time_ms = ms;
        panel_steps().run_process(GamePanel::fade_io_box);
    }
};

TEST_F(BoxQuestions, TheTankQuestionsAnswerComesBackToTheRemovalMode) {
    RemoveMode& remover = zoo_view.modes().remove_mode();
    Tank tank;
    // The id is nonzero so that a tank still remembered (7) can be told from one forgotten (0).
    tank.id = 7;
    tank.x1 = tank.z1 = 2, tank.x2 = tank.z2 = 5;
    struct Case {
        const char* name;
        uint16_t key;
        int16_t asked_after; // the mode's asked tank after the answer (the OK handler forgets it)
    } cases[] = {{"OK by Enter", 13, 0}, {"cancel by Escape", 27, 7}};
    for (const Case& c : cases) {
        remover.ask_tank_removal(tank);
        ASSERT_TRUE(box_open(GamePanel::popup_box)) << c.name;
        EXPECT_TRUE(view_panels().is_open(popup_box)) << c.name;
        // The box gets one frame with no key before the press, then one with the key down and one
        // with it let go. Closing is checked only after the last, so the test does not fix which
        // of the two key frames closes the box.
        frame(popup_box);
        test::press_key(c.key);
        frame(popup_box);
        test::hold_key(0);
        frame(popup_box);
        EXPECT_FALSE(box_open(GamePanel::popup_box)) << c.name;
        EXPECT_EQ(remover.confirm_tank_id, c.asked_after) << c.name;
        // The mode belongs to zoo_view and outlives this test. After Escape it still holds 7, so
        // the id is cleared here, along with the input, to keep the rows independent.
        remover.confirm_tank_id = 0;
        input = Input{};
    }
}

TEST_F(BoxQuestions, TheShellsPopupAndNoticeOpenTheirBoxes) {
    interface_side().show_popup("The animal store is full.");
    EXPECT_TRUE(view_panels().is_open(popup_box));
    panel_steps().show_fade_text("Autosaving the park...", 3000, 0xFFFFFFFFu);
    // The first tick after the request leaves the notice closed and the next one, at 1016, opens
    // it. With a 3000 ms duration it is over by 4016 even when counted from that second tick, so
    // 4100 finds it closed.
    tick(1000);
    EXPECT_FALSE(view_panels().is_open(fade_io_box));
    tick(1016);
    EXPECT_TRUE(view_panels().is_open(fade_io_box));
    tick(4100);
    EXPECT_FALSE(view_panels().is_open(fade_io_box));
}

// Each row opens some of the boxes, closes them in one call and compares the returned count: three
// open boxes give 3. With only_first set, the question and the name box together give 1, and the
// name box stays open.
TEST_F(BoxQuestions, ClosingTheParkPanelsClosesClearsAndHidesEachBox) {
    struct Case {
        const char* name;
        bool question, name_box, notice;
        uint8_t only_first;
        int16_t closed;
        bool name_box_after;
    } cases[] = {
        {"the question", true, false, false, 0, 1, false},
        {"the name box", false, true, false, 0, 1, false},
        {"the notice", false, false, true, 0, 1, false},
        {"all three", true, true, true, 0, 3, false},
        {"Escape: the question first", true, true, false, 1, 1, true},
    };
    for (const Case& c : cases) {
        if (c.question) question_box().show("Sell the zebra?", nullptr, 2, "i_que");
        if (c.name_box) question_box().ask_exhibit_name("Otter pool");
        if (c.notice) {
            panel_steps().show_fade_text("Autosaving the park...", 3000, 0xFFFFFFFFu);
            // Two ticks are needed because the first does not open the notice yet.
            tick(2000);
            tick(2100);
            ASSERT_TRUE(box_open(GamePanel::fade_io_box)) << c.name;
        }
        EXPECT_EQ(focused_field != nullptr, c.name_box) << c.name << ": the name box takes the focus";
        EXPECT_EQ(close_park_panels(c.only_first, 0), c.closed) << c.name;
        EXPECT_FALSE(box_open(GamePanel::popup_box)) << c.name;
        EXPECT_FALSE(box_open(GamePanel::fade_io_box)) << c.name;
        EXPECT_EQ(box_open(GamePanel::input_box), c.name_box_after) << c.name;
        if (!c.name_box_after) {
            EXPECT_EQ(focused_field, nullptr) << c.name << ": the name box cleared";
        }
        // At 2200 the notice's 3000 ms are far from over, so it would show again here if closing
        // had only hidden the box and left its text running.
        tick(2200);
        EXPECT_FALSE(box_open(GamePanel::fade_io_box)) << c.name << ": a hidden notice stays hidden";
        // The Escape row leaves its name box open; this closes it so that no box carries over into
        // another row.
        close_park_panels(0, 0);
    }
}

} // namespace
