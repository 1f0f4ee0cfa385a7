// The scenario selection screen and the in-game goals page on Mesa's GL at 800 x 600, drawn from the built
// game folder's sprites, fonts, texts, scenarios and awards over the career screens' backdrop picture: the
// career list with Harbour Park's goals and awards, the same with its story and fact sheet, and the goals
// page of Harbour Park. Each frame, reduced by four, is compared with its committed reference in
// tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and reviewed as an image.
#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "render3d/textures/texture_manager.h"
#include "tests/gx2d/interface_pages.h"
#include "tests/support/units/expression_fixtures.h"
#include "ui/front/main_menu.h"
#include "ui/front/scenario_path_panel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws the career screens through the game's global panels and compares the pictures with stored
// ones. The fixture loads sprites, texts and scenario data into globals; a picture test then opens
// a screen, draws the backdrop, runs the panel's draw and calls check, which renders and compares,
// while the scrolling test measures text instead. The globals outlive a test, so TearDown has to
// undo what SetUp and the tests set. The voice installed here ignores play and stop and never
// reports that it has finished.
class SilentVoice : public ScenarioVoice {
public:
    void stop() override {}
    void play(const char*, const char*) override {}
    bool finished() override { return false; }
};

class ScenarioSelectionGolden : public test::InterfacePagesBench {
protected:
    void SetUp() override {
        InterfacePagesBench::SetUp();
        // A skip or a failed ASSERT in the base SetUp leaves only that function, so this one has
        // to look for it. Returning here keeps started false, and TearDown then passes over
        // everything that was not loaded.
        if (IsSkipped() || HasFatalFailure()) return;
        load_game_texts();
        // The sprites are loaded with INTERFAC selected, the awards and scenarios below with STD,
        // so a load has to stay between its own select and close_set.
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (auto [set, name] : {std::pair{&selescen_sprites, "SELESCEN"}, std::pair{&career2_sprites, "CAREER2"},
                                 std::pair{&awardres_sprites, "AWARDRES"}, std::pair{&spreview_sprites, "SPREVIEW"},
                                 std::pair{&sprevie2_sprites, "SPREVIE2"}, std::pair{&sprevie3_sprites, "SPREVIE3"}})
            set->load(name);
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("STD"));
        award_res.init();
        scenario_res.init();
        resource_set_list.close_set();
        backdrop_picture = texture_manager.load("scenbg1", 1);
        player_profile.init();
        main_menu.tutorial_path = 0;
        // The voice is a member of the fixture and dies with it, which is why TearDown passes
        // nullptr.
        use_scenario_voice(&voice);
        input = Input{};
        ASSERT_EQ(scenario_path_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        started = true;
    }
    void TearDown() override {
        if (started) {
            // The panel is a global, so a selection left here would carry over to the next test in
            // the process.
            scenario_path_panel.selection = 0;
            scenario_path_panel.deinit();
            use_scenario_voice(nullptr);
            if (backdrop_picture) texture_manager.release(backdrop_picture);
            scenario_res.deinit();
            award_res.deinit();
            for (SpriteSet* set : {&selescen_sprites, &career2_sprites, &awardres_sprites, &spreview_sprites,
                                   &sprevie2_sprites, &sprevie3_sprites})
                set->free();
            free_game_texts();
            text_pool::free_all();
            game.game_kind = 0;
            game.scenario_level = game.scenario_variant = 0;
        }
        InterfacePagesBench::TearDown();
    }
    void check(const char* name) {
        test::Image image;
        render(image);
        // The variable is a prefix joined to the name without a separator: shots/ gives
        // shots/career_goals_page.ppm. The full frame is written before the comparison, so it is
        // there to look at when that fails.
        if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + name + ".ppm");
        EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + name + ".ppm"));
    }
    // Call this before the panel's run_draw, so that the panel lies over the picture. Without a
    // loaded texture it draws nothing.
    void draw_backdrop() {
        if (backdrop_picture) draw_texture(0, 0, backdrop_picture);
    }

    UnitScriptsInstalled expressions;
    SilentVoice voice;
    Texture* backdrop_picture = nullptr;
    bool started = false;
};

TEST_F(ScenarioSelectionGolden, GoalsViewOfTheCareerList) {
    ASSERT_GT(scenario_res.count(), 18);
    scenario_path_panel.open();
    ASSERT_NE(scenario_path_panel.selected_record(), nullptr);
    EXPECT_EQ(scenario_path_panel.selected_record()->number, 7);
    // The panel opens with view 1, as the next test asserts, so the goals view has to be chosen
    // after open.
    scenario_path_panel.view = 0;
    draw_backdrop();
    ASSERT_EQ(scenario_path_panel.run_draw(), 1);
    check("scenario_selection_goals");
}

TEST_F(ScenarioSelectionGolden, DescriptionViewOfTheCareerList) {
    scenario_path_panel.open();
    ASSERT_EQ(scenario_path_panel.view, 1);
    draw_backdrop();
    ASSERT_EQ(scenario_path_panel.run_draw(), 1);
    check("scenario_selection_story");
}

TEST_F(ScenarioSelectionGolden, GoalsPageOfTheRunningScenario) {
    game.game_kind = 1;
    game.scenario_level = 7;
    game.scenario_variant = 1;
    CareerGoalsPage& page = career_goals_page();
    page.open(7);
    ASSERT_TRUE(page.is_open);
    draw_backdrop();
    ASSERT_EQ(page.run_draw(), 1);
    check("career_goals_page");
}

// With the game's fonts: a long story scrolls by the lines past the ten shown, a short one does not.
TEST_F(ScenarioSelectionGolden, ALongStoryScrollsByTheLinesPastTheTenShown) {
    scenario_path_panel.open();
    // This points at the shared record, so editing detail changes the text the panel measures; the
    // original is kept and put back at the end.
    ScenarioInfo* record = scenario_record(scenario_path_panel.selection);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(scenario_path_panel.description_bar.range, 0) << "Harbour Park's story fits";
    const std::string kept = record->detail;
    record->detail.clear();
    for (int k = 0; k < 20; ++k) record->detail += "The bay was a fishing harbour before the park came. ";
    // The panel opened with the old text, so the range has to be worked out again after the edit.
    scenario_path_panel.measure_description();
    int32_t lines = 0, first = 0;
    font_verdana_12.count_lines(scenario_path_panel.lx(39), scenario_path_panel.ly(370), scenario_path_panel.lx(298),
                                0x7FFF, record->detail.c_str(), 0, lines, first, 1.0f, 1.0f);
    // Guards the next check: with 14 lines and ten visible the range must be 4, but with ten or
    // fewer the difference would say nothing about scrolling.
    ASSERT_GT(lines, ScenarioPathPanel::visible_description_lines);
    EXPECT_EQ(scenario_path_panel.description_bar.range, lines - ScenarioPathPanel::visible_description_lines);
    record->detail = kept;
}

} // namespace
