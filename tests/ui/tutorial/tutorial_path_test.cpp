// The whole tutorial path in one run, from the main menu: its tutorial button opens the list of the six
// tutorials, each shown with a picture of its own park; each tutorial starts from the list on its own park
// with its box at the first step, its complete button ends it, and once its park has been won as a scenario
// the list opens on the next one.
// Each tutorial's own play from its first step to the complete button is its own test's.
#include "data/career/scenario_res.h"
#include "engine/display_preset.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "gx2d/sprite_set.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/running_tutorial.h"
#include "tests/support/ui/ui_game.h"
#include "ui/front/main_menu.h"
#include "ui/front/scenario_detail.h"
#include "ui/front/scenario_panel.h"
#include "ui/front/scenario_path_panel.h"
#include "ui/tutorial/tutorial_panel.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "view/zoo_view.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

namespace {

class TutorialPath : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        test::install_running_tutorial_panels();
        use_display_preset(0);
        player_profile_array.shared.progress.clear();
    }
    void TearDown() override {
        if (tutorial_panel.is_open) tutorial_panel.close();
        for (Panel* p : std::initializer_list<Panel*>{&scenario_path_panel, &scenario_panel, &main_menu})
            if (p->is_open) p->close();
        tutorial_script_ended();
        tutorial_state.init();
        player_profile_array.shared.progress.clear();
        test::hold_mouse(BUTTON_LEFT, 0, 0, false);
        UiGame::TearDown();
    }
    // A left click on the button, over a drawn frame of its panel.
    static void click(Panel& panel, const Button& b) {
        const int x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        draw(panel);
        test::press_left(x, y);
        panel.run_detect(0);
        draw(panel);
        test::release_left(x, y);
        panel.run_detect(0);
        test::hold_mouse(BUTTON_LEFT, x, y, false);
    }
    // A frame of the panel; the flow's buttons are drawn at the frame's end.
    static void draw(Panel& panel) {
        panel.run_draw();
        if (&panel == &scenario_panel) scenario_panel.draw_buttons();
    }
    static uint32_t status(int number) {
        const int k = scenario_path_panel.find_row(number);
        return k > 0 ? scenario_path_panel.rows[size_t(k - 1)]->status : ~0u;
    }
};

TEST_F(TutorialPath, FromTheMenuEachTutorialWonOpensTheNext) {
    using Status = ScenarioPathPanel::RowStatus;
    const struct {
        const char* park;
        int steps;
    } tutorials[6] = {{"TUTOR1", 18}, {"TUTOR2", 16}, {"TUTOR3", 11}, {"TUTOR4", 18}, {"TUTOR5", 24}, {"TUTOR6", 26}};
    std::set<std::string> pictures;
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(testing::Message() << "tutorial " << n);
        game.open_main_menu(true);
        ASSERT_TRUE(main_menu.is_open);
        click(main_menu, main_menu.buttons[MainMenu::tutorial_button]);
        ASSERT_TRUE(scenario_panel.is_open);
        ASSERT_TRUE(scenario_path_panel.tutorial_mode());

        // The ones before are won, this one is open, the later ones wait (the last is open from the start).
        for (int k = 1; k <= 6; ++k) {
            SCOPED_TRACE(testing::Message() << "row " << k);
            if (k < n) EXPECT_TRUE(status(k) == Status::won || status(k) == Status::won_all) << status(k);
            else if (k == n || k == 6) EXPECT_EQ(status(k), Status::playable);
            else EXPECT_EQ(status(k), Status::locked);
        }
        EXPECT_EQ(scenario_path_panel.selection, n * 3 - 1) << "the list opens on the tutorial to play";
        // Beside the list, the picture of its own park.
        const ScenarioInfo* shown = scenario_path_panel.selected_record();
        ASSERT_NE(shown, nullptr);
        char picture[8];
        preview_sprite_name(*shown, picture);
        EXPECT_NE(spreview_sprites.find(picture), nullptr) << "no picture " << picture;
        EXPECT_TRUE(pictures.insert(picture).second) << picture << " shown for an earlier tutorial too";

        // Go starts it on its own park, the box at its first step.
        scenario_panel.run_process();
        click(scenario_panel, scenario_panel.go_button);
        ASSERT_EQ(tutorial_state.tutorial_number, n);
        EXPECT_EQ(game.scenario_level, n);
        EXPECT_TRUE(tutorial_panel.is_open);
        EXPECT_EQ(tutorial_state.get_step(), 0);
        EXPECT_EQ(tutorial_state.step_count, tutorials[n - 1].steps);
        const ScenarioInfo* record = scenario_res.get_scenario(n, game.scenario_variant);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(std::string(record->zoos[0].zoo_file).rfind(tutorials[n - 1].park, 0), 0u)
            << record->zoos[0].zoo_file;
        ASSERT_NE(zoo_view.current_zoo(), nullptr);

        // At its last step the complete button ends it; the park plays on as its scenario.
        tutorial_state.current_step = int8_t(tutorial_state.step_count - 1);
        tutorial_state.finished = 1;
        tutorial_panel.restore();
        click(tutorial_panel, tutorial_panel.complete_button);
        EXPECT_FALSE(tutorial_panel.is_open);
        EXPECT_EQ(tutorial_state.tutorial_number, 0);

        // Its goals met, it is won for every player.
        game.all_goals_met = 1;
        game.check_goals();
        EXPECT_EQ(game.scenario_result, 1);
        EXPECT_GT(player_profile_array.shared.find_scenario(n), 0);
        if (scenario_panel.is_open) scenario_panel.close();
    }
}

} // namespace
