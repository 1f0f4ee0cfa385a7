// The pause menu over the demo park: which buttons it shows and enables, with which help, for a free game,
// each tutorial, a career scenario running, won and lost, and over the main menu; each leaving question's
// text, buttons and answers with the loading screen they leave through; and the tutorial box it folds and
// unfolds, except at the steps that need the box as it is.
#include "engine/app_globals.h"
#include "engine/text/game_text.h"
#include "game/save/game_file_array.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "gx2d/button.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/ui/ui_game.h"
#include "ui/front/front_calls.h"
#include "ui/front/front_screens.h"
#include "ui/front/option_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ids = std::set<uint16_t>;

const Ids all_ids = {2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 18};

class PauseMenu : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        progress_screen.on_step = [](void*, const char*) { modes.push_back(progress_screen.mode); };
    }
    void TearDown() override {
        progress_screen.on_step = nullptr;
        modes.clear();
        main_menu.is_open = 0;
        tutorial_panel.collapsed = tutorial_panel.minimised_by_menu = 0;
        if (tutorial_panel.is_open) tutorial_panel.close();
        set_tutorial(0, 0);
        UiGame::TearDown();
    }

    static Ids where(bool (*holds)(const Button&)) {
        Ids ids;
        for (uint16_t id : all_ids)
            if (holds(*option_menu.button(id))) ids.insert(id);
        return ids;
    }

    static void click(uint16_t id) { test::click_button(option_menu, *option_menu.button(id)); }

    static inline std::vector<uint8_t> modes; // the loading screen's mode at each step
};

struct ButtonsCase {
    const char* name;
    uint16_t level;
    uint8_t result;
    int tutorial;
    bool over_main_menu;
    Ids hidden, disabled;
    const char *restart_help, *selection_help, *next_help; // null: not checked
};

TEST_F(PauseMenu, ShowsAndEnablesByTheGame) {
    const Ids settings_save_load = {2, 3, 4, 5, 6, 7};
    const ButtonsCase cases[] = {
        {"free game", 0, 0, 0, false, {8, 14, 18}, {}, nullptr, nullptr, nullptr},
        {"tutorial 1", 1, 0, 1, false, {14}, settings_save_load, "ReTut", "QTutTOTS", "PlayNTUT"},
        {"tutorial 2", 2, 0, 2, false, {14}, settings_save_load, "ReTut", "QTutTOTS", "PlayNTUT"},
        {"tutorial 3", 3, 0, 3, false, {14}, settings_save_load, "ReTut", "QTutTOTS", "PlayNTUT"},
        {"tutorial 4", 4, 0, 4, false, {14}, settings_save_load, "ReTut", "QTutTOTS", "PlayNTUT"},
        {"tutorial 5 done", 5, 1, 5, false, {18}, settings_save_load, "ReTut", "QTutTOTS", "PlayNTUT"},
        {"tutorial 6", 6, 0, 6, false, {14}, settings_save_load, "ReTut", "QTutTOTS", "PlayNSCE"},
        // After the last tutorial there is neither a next one nor a selection to go back to.
        {"tutorial 6 done", 6, 1, 6, false, {14, 18}, settings_save_load, "ReTut", nullptr, nullptr},
        {"career running", 7, 0, 0, false, {14}, {}, "ReGame", "QSceTOSS", "PlayNSCE"},
        {"career won", 7, 1, 0, false, {18}, {}, "ReGame", "QSceTOSS", "PlayNSCE"},
        {"career lost", 7, 255, 0, false, {14}, {}, "ReGame", "QSceTOSS", "PlayNSCE"},
        {"over the main menu", 0, 0, 0, true, {6, 7, 8, 9, 10, 14, 18}, {6, 7, 9, 10}, nullptr, nullptr, nullptr},
    };
    for (const ButtonsCase& c : cases) {
        SCOPED_TRACE(c.name);
        game.scenario_level = c.level;
        game.scenario_result = c.result;
        set_tutorial(c.tutorial, 1);
        main_menu.is_open = c.over_main_menu;
        option_menu.open();
        option_menu.run_process();
        ASSERT_TRUE(option_menu.is_open);

        EXPECT_EQ(where([](const Button& b) { return !b.visible; }), c.hidden);
        EXPECT_EQ(where([](const Button& b) { return !b.enabled; }), c.disabled);
        const std::pair<uint16_t, const char*> helps[] = {{OptionMenu::restart_id, c.restart_help},
                                                          {OptionMenu::selection_id, c.selection_help},
                                                          {OptionMenu::next_id, c.next_help}};
        for (auto [id, key] : helps) {
            if (key) {
                EXPECT_STREQ(option_menu.button(id)->help_key, key) << id;
            }
        }
        // The park view's quick save and load keys follow the menu's buttons.
        const bool saving = c.tutorial == 0 && !c.over_main_menu;
        EXPECT_EQ(pause_menu_allows(false), saving);
        EXPECT_EQ(pause_menu_allows(true), saving);
        option_menu.close();
    }
}

// Every button leads somewhere. Next after a won scenario closes the menu for the career flow's pause step,
// the tutorial path set below level 6; the selection asks nothing once the scenario is won.
TEST_F(PauseMenu, NextLeavesForTheCareerFlowAndAWonSelectionAsksNothing) {
    for (uint16_t id : all_ids) EXPECT_TRUE(OptionMenu::leads_somewhere(id)) << id;
    struct Row {
        uint16_t level;
        uint8_t tutorial_path;
    } rows[] = {{7, 0}, {5, 1}};
    for (const Row& r : rows) {
        game.scenario_level = r.level;
        game.scenario_result = 1;
        option_menu.open();
        option_menu.button(OptionMenu::selection_id)->visible = 1;
        click(OptionMenu::selection_id);
        EXPECT_EQ(question.asked, 0) << r.level;
        EXPECT_TRUE(option_menu.is_open) << r.level;
        click(OptionMenu::next_id);
        EXPECT_FALSE(option_menu.is_open) << r.level;
        EXPECT_EQ(main_menu.tutorial_path, r.tutorial_path) << r.level;
    }
}

struct LeaveCase {
    const char* name;
    uint16_t button;
    uint16_t level;
    int tutorial;
    uint8_t answer;
    int32_t text;   // t_opmenu
    uint8_t layout; // 3 OK, no and close; 2 OK and cancel
    uint8_t mode;   // the loading screen the step leaves through; 0 none
    bool saved;     // the save screen took the step on and the game was saved first
};

class PauseMenuLeaving : public PauseMenu, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PauseMenuLeaving, QuestionAndAnswer) {
    const LeaveCase& c = GetParam();
    if (c.level != 0) {
        GameRequest request;
        request.mode = 1;
        request.level = c.level;
        request.variant = 1; // the easiest of the three
        ASSERT_TRUE(game.start_game(request));
        game_clock.day += 30; // played for a month
    }
    const uint32_t day = game_clock.day;
    set_tutorial(c.tutorial, 1);
    const std::string quick_save = dir.path() + "/SAVE/QUICKSAV.SAV";
    const std::string player_save = dir.path() + "/SAVE/TWD0000.SAV";
    std::filesystem::remove(quick_save);
    std::filesystem::remove(player_save);
    game_file_array.scan("SAVE\\", 0);

    option_menu.open();
    click(c.button);
    ASSERT_EQ(question.asked, 1);
    EXPECT_EQ(question.text, t_opmenu.get(c.text));
    EXPECT_EQ(question.layout, c.layout);
    EXPECT_EQ(question.icon, "i_que");
    EXPECT_TRUE(option_menu.is_open) << "the menu waits for the answer";

    modes.clear();
    question.answer(c.answer);
    if (c.saved) {
        // The save screen waits with the step until the game is saved.
        ASSERT_TRUE(save_load_panel.is_open);
        EXPECT_EQ(save_load_panel.mode, SaveLoadPanel::save_mode);
        const uint8_t step = c.button == OptionMenu::quit_id        ? OptionMenu::leave_quit
                             : c.button == OptionMenu::main_menu_id ? OptionMenu::leave_main_menu
                                                                    : OptionMenu::leave_restart;
        EXPECT_EQ(save_load_panel.close_action, step);
        EXPECT_TRUE(modes.empty());
        EXPECT_EQ(app_quit_requested, 0);
        ASSERT_TRUE(save_load_panel.save_game(nullptr, "Before leaving"));
        std::erase(modes, ProgressScreen::mode_off); // the save's own steps
    }
    EXPECT_FALSE(std::filesystem::exists(quick_save));
    EXPECT_EQ(std::filesystem::exists(player_save), c.saved);
    if (c.mode == 0) {
        EXPECT_TRUE(modes.empty());
        EXPECT_TRUE(option_menu.is_open);
        EXPECT_EQ(app_quit_requested, 0);
        EXPECT_EQ(game.scenario_level, c.level);
        EXPECT_EQ(game_clock.day, day);
        return;
    }
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front(), c.mode);
    switch (c.button) {
    case OptionMenu::quit_id:
        EXPECT_EQ(app_quit_requested, 1);
        EXPECT_EQ(game.scenario_level, c.level) << "the game stays until the program ends";
        break;
    case OptionMenu::main_menu_id:
        EXPECT_FALSE(option_menu.is_open);
        EXPECT_EQ(app_quit_requested, 0);
        EXPECT_EQ(game.scenario_level, 0);
        EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_off);
        break;
    case OptionMenu::restart_id:
        EXPECT_FALSE(option_menu.is_open);
        EXPECT_EQ(game.game_kind, 1);
        EXPECT_EQ(game.scenario_level, c.level);
        EXPECT_EQ(game_clock.day, game_clock.start_day) << "the scenario starts afresh";
        EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_off);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Questions, PauseMenuLeaving,
    ::testing::Values(LeaveCase{"quit_no", OptionMenu::quit_id, 0, 0, 5, 13, 3, 6, false},
                      LeaveCase{"quit_save_first", OptionMenu::quit_id, 0, 0, 1, 13, 3, 6, true},
                      LeaveCase{"quit_cancelled", OptionMenu::quit_id, 0, 0, 3, 13, 3, 0, false},
                      LeaveCase{"quit_tutorial_ok", OptionMenu::quit_id, 2, 2, 1, 17, 2, 6, false},
                      LeaveCase{"quit_tutorial_cancel", OptionMenu::quit_id, 2, 2, 3, 17, 2, 0, false},
                      LeaveCase{"main_menu_no", OptionMenu::main_menu_id, 0, 0, 5, 12, 3, 7, false},
                      LeaveCase{"main_menu_save_first", OptionMenu::main_menu_id, 7, 0, 1, 12, 3, 7, true},
                      LeaveCase{"main_menu_tutorial_ok", OptionMenu::main_menu_id, 3, 3, 1, 16, 2, 7, false},
                      LeaveCase{"restart_career_no", OptionMenu::restart_id, 7, 0, 5, 11, 3, 5, false},
                      LeaveCase{"restart_career_cancelled", OptionMenu::restart_id, 7, 0, 3, 11, 3, 0, false},
                      LeaveCase{"restart_level_no", OptionMenu::restart_id, 4, 0, 5, 22, 3, 5, false},
                      LeaveCase{"restart_tutorial_ok", OptionMenu::restart_id, 1, 1, 1, 15, 2, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FoldCase {
    const char* name;
    int tutorial, step_at_open, step_at_close;
    bool folded_while_open, folded_after;
};

TEST_F(PauseMenu, FoldsTheTutorialBoxWhileOpen) {
    const FoldCase cases[] = {
        {"tutorial 1 step 13", 1, 13, 13, true, false},
        {"tutorial 1 step 14", 1, 14, 14, false, false},
        {"tutorial 1 step 15", 1, 15, 15, false, false},
        {"tutorial 2 step 11", 2, 11, 11, false, false},
        {"tutorial 3 step 11", 3, 11, 11, true, false},
        // Reaching step 11 of the second tutorial with the menu open leaves the box folded.
        {"tutorial 2 reaching step 11", 2, 10, 11, true, true},
    };
    tutorial_panel.open();
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        tutorial_panel.collapsed = tutorial_panel.minimised_by_menu = 0;
        set_tutorial(c.tutorial, c.step_at_open);
        option_menu.open();
        EXPECT_EQ(bool(tutorial_panel.collapsed), c.folded_while_open);
        set_tutorial(c.tutorial, c.step_at_close);
        option_menu.close();
        EXPECT_EQ(bool(tutorial_panel.collapsed), c.folded_after);
    }
}

// A box the player folded stays folded: the menu unfolds only what it folded.
TEST_F(PauseMenu, ABoxFoldedByThePlayerStaysFolded) {
    tutorial_panel.open();
    tutorial_panel.minimise();
    set_tutorial(3, 4);
    option_menu.open();
    option_menu.close();
    EXPECT_TRUE(tutorial_panel.collapsed);
}

// The round buttons take a click only inside the circle their picture shows, not in the corners of their
// square.
TEST_F(PauseMenu, RoundButtonsHitInsideTheirCircle) {
    option_menu.open();
    const Button& quit = *option_menu.button(OptionMenu::quit_id);
    test::click_panel_at(option_menu, quit.x1 + 2, quit.y1 + 2);
    EXPECT_EQ(question.asked, 0) << "the square's corner";
    click(OptionMenu::quit_id);
    EXPECT_EQ(question.asked, 1) << "the centre";
}

} // namespace
