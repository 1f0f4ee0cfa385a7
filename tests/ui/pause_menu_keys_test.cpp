// Escape in the park, with the interface's panels: it closes the first open panel, and only when none was
// open does it open the pause menu; a second Escape closes the menu again; while a tutorial runs the key is
// the tutorial's.
#include "engine/input/input.h"
#include "gx2d/panel.h"
#include "tests/support/ui/ui_game.h"
#include "ui/panel_roster.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

namespace {

class ParkKeys : public test::UiGame {
protected:
    void TearDown() override {
        input.key_code = 0;
        input.key_value = 0;
        set_tutorial(0, 0);
        UiGame::TearDown();
    }
    static void escape() {
        input.event_modifiers = input.modifiers = 0;
        input.key_code = 1;
        input.key_value = 0x1B;
        zoo_view.modes().hot_keys();
        input.key_code = 0;
        input.key_value = 0;
    }
};

TEST_F(ParkKeys, EscapeOpensThePauseMenuWhenNothingElseIsOpen) {
    Panel& menu = *roster_panel(GamePanel::option_menu);
    Panel& tips = *roster_panel(GamePanel::tips_panel);
    struct Case {
        const char* name;
        bool tips_open, menu_open;
        int tutorial;
        bool tips_after, menu_after;
    } cases[] = {
        {"nothing open", false, false, 0, false, true},
        {"the tips window open", true, false, 0, false, false},
        {"the menu open", false, true, 0, false, false},
        {"a tutorial running", false, false, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tips_open) tips.open();
        if (c.menu_open) menu.open();
        set_tutorial(c.tutorial, 1);
        escape();
        EXPECT_EQ(bool(tips.is_open), c.tips_after);
        EXPECT_EQ(bool(menu.is_open), c.menu_after);
        tips.close();
        menu.close();
    }
}

} // namespace
