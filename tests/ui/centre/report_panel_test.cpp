// The information centre's frame over a zoo with its firm: the tab rules by the kind of game (free game,
// the first scenario, running, won and lost with and without the profile's record), the page it opens on,
// a tab switching at once with the old page closed at the next tick, the close button, the report firm;
// and on the demo park, the function keys through the park view's own key step with the installed answers.
#include "game/career/player_profile.h"
#include "tests/support/ui/ui_game.h"
#include "tests/ui/centre/centre_fixture.h"
#include "view/modes/view_modes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Page = ReportPanel::Page;

struct TabCase {
    const char* name;
    uint16_t level;
    uint8_t result;
    int profile_status; // the profile's record of the level; -1 none
    int16_t page_before;
    std::array<int, 5> enabled;
    const char* goals_help; // the goals tab's disabled help ("Earlier" as it was)
    int16_t page_opened;
};

class CentreTabs : public test::CentreBench, public ::testing::WithParamInterface<TabCase> {
protected:
    void TearDown() override {
        player_profile.progress.clear();
        CentreBench::TearDown();
    }
};

TEST_P(CentreTabs, FollowTheKindOfGame) {
    const TabCase& c = GetParam();
    game.scenario_level = c.level;
    game.scenario_result = c.result;
    if (c.profile_status >= 0) player_profile.progress.push_back({c.level, uint8_t(c.profile_status), 0.0f});
    report_panel.current_page = c.page_before;
    report_panel.tabs[Page::goals_page].set_disabled_help("Earlier");
    report_panel.open();
    tick();
    EXPECT_EQ(report_panel.current_page, c.page_opened);
    EXPECT_TRUE(ReportPanel::page_panel(c.page_opened)->is_open);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(report_panel.tabs[i].enabled, c.enabled[size_t(i)]) << "tab " << i;
    EXPECT_STREQ(report_panel.tabs[Page::goals_page].disabled_help_key, c.goals_help);
    if (c.level == 1) {
        EXPECT_STREQ(report_panel.tabs[Page::research_page].disabled_help_key, "RepoSeDS");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CentreTabs,
    ::testing::Values(
        TabCase{"FreeGameHasNoGoals", 0, 0, -1, Page::goals_page, {1, 1, 1, 0, 1}, "RepoGoFG", Page::management_page},
        TabCase{
            "FirstScenarioShowsOnlyGoals", 1, 0, -1, Page::lists_page, {0, 0, 0, 1, 0}, "Earlier", Page::goals_page},
        TabCase{"RunningScenarioHasAll", 3, 0, -1, Page::goals_page, {1, 1, 1, 1, 1}, "Earlier", Page::goals_page},
        TabCase{
            "WonWithTheProfilesRecord", 3, 1, 2, Page::goals_page, {1, 1, 1, 0, 1}, "RepoGoEn", Page::management_page},
        TabCase{"LostWithTheProfilesRecord",
                3,
                255,
                0,
                Page::research_page,
                {1, 1, 1, 0, 1},
                "RepoGoFa",
                Page::research_page},
        TabCase{"DecidedWithoutARecordKeepsTheKey",
                4,
                1,
                -1,
                Page::goals_page,
                {1, 1, 1, 0, 1},
                "Earlier",
                Page::management_page}),
    [](const auto& info) { return std::string(info.param.name); });

using Centre = test::CentreBench;

// A tab opens its page at once; the page shown before stays open until the next tick closes it.
TEST_F(Centre, ATabOpensItsPageAtOnceAndTheOldOneClosesNextTick) {
    report_panel.open();
    tick();
    ASSERT_TRUE(report_management_panel.is_open);
    click(report_panel.tabs[Page::statistics_page]);
    EXPECT_EQ(report_panel.current_page, Page::statistics_page);
    EXPECT_TRUE(report_report_panel.is_open);
    EXPECT_TRUE(report_management_panel.is_open) << "until the tick";
    tick();
    EXPECT_FALSE(report_management_panel.is_open);
    EXPECT_EQ(report_panel.tabs[Page::statistics_page].pressed, 1);
    EXPECT_EQ(report_panel.tabs[Page::management_page].pressed, 0);
}

TEST_F(Centre, TheCloseButtonClosesTheFrameAndEveryPage) {
    report_panel.open();
    tick();
    report_goal_panel.open(); // as a page left open by a switch in the same tick
    click(report_panel.close_button);
    EXPECT_FALSE(report_panel.is_open);
    for (Page p :
         {Page::management_page, Page::lists_page, Page::statistics_page, Page::goals_page, Page::research_page})
        EXPECT_FALSE(ReportPanel::page_panel(p)->is_open) << p;
}

// The pages report on the firm of the zoo on view when the centre opened; without a zoo nothing opens.
TEST_F(Centre, TakesTheReportFirmFromTheZooOnViewAndNeedsOne) {
    zoo_view.zoo_id = int16_t(other_zoo->zoo_id);
    report_panel.open();
    EXPECT_EQ(report_panel.report_firm, other_firm->id);
    EXPECT_EQ(report_panel.report_firm_record(), other_firm);
    report_panel.close();
    zoo_view.zoo_id = 0;
    report_panel.open();
    EXPECT_FALSE(report_panel.is_open);
    EXPECT_FALSE(report_management_panel.is_open);
}

// A click inside the frame that no button takes goes no further; one outside is left to the park.
TEST_F(Centre, SwallowsClicksInsideTheFrame) {
    report_panel.open();
    tick();
    test::press_left(report_panel.x1 + 400, report_panel.y1 + 350);
    EXPECT_EQ(report_panel.run_detect(0), 1);
    test::press_left(20, 20);
    EXPECT_EQ(report_panel.run_detect(0), 0);
}

// The park view's key step on the demo park with the interface's answers: F4 toggles the centre; F5 to F12
// open their page with the key's state, or close the centre when it shows that page already.
class CentreKeys : public test::UiGame {
protected:
    void TearDown() override {
        input.key_code = 0;
        input.key_value = 0;
        game.scenario_level = 0;
        game.scenario_result = 0;
        test::forget_centre_state();
        UiGame::TearDown();
    }
    static void key(uint16_t value) {
        input.event_modifiers = input.modifiers = 0;
        input.key_code = 1;
        input.key_value = value;
        zoo_view.modes().hot_keys();
        input.key_code = 0;
        input.key_value = 0;
        report_panel.run_process();
    }
};

constexpr uint16_t f4 = 0x3E00, f5 = 0x3F00, f6 = 0x4000, f7 = 0x4100, f8 = 0x4200, f9 = 0x4300, f12 = 0x5800;

TEST_F(CentreKeys, OpenSwitchAndCloseTheCentre) {
    struct Step {
        const char* name;
        uint16_t level;
        uint16_t key;
        bool open_after;
        int16_t page_after;
    } steps[] = {
        {"F4 opens on the management page", 0, f4, true, Page::management_page},
        {"F4 closes", 0, f4, false, Page::management_page},
        {"F5 in a free game does nothing", 0, f5, false, Page::management_page},
        {"F8 opens the rating", 0, f8, true, Page::statistics_page},
        {"F9 switches to the sales", 0, f9, true, Page::statistics_page},
        {"F9 on the sales closes", 0, f9, false, Page::statistics_page},
        {"F6 opens the star list", 0, f6, true, Page::lists_page},
        {"F7 switches to research", 0, f7, true, Page::research_page},
        {"F6 in the first scenario does nothing", 1, f6, true, Page::research_page},
        {"F4 closes again", 1, f4, false, Page::research_page},
        {"F5 opens the goals in a scenario", 3, f5, true, Page::goals_page},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        game.scenario_level = s.level;
        key(s.key);
        EXPECT_EQ(bool(report_panel.is_open), s.open_after);
        EXPECT_EQ(report_panel.current_page, s.page_after);
        if (s.open_after) {
            EXPECT_TRUE(ReportPanel::page_panel(s.page_after)->is_open);
        }
    }
}

// Each key's further state: the star list reset and its preview rebuilt, the complaints on period 0 with
// their groups gathered anew, the goals page on its goals tab; nothing for goals once the scenario is over.
TEST_F(CentreKeys, SetTheirPagesState) {
    report_list_panel.list_kind = 3;
    report_list_panel.star_row = 4;
    report_list_panel.selected_unit = 17;
    key(f6);
    EXPECT_EQ(report_list_panel.list_kind, 1);
    EXPECT_EQ(report_list_panel.star_row, 0);
    EXPECT_EQ(report_list_panel.selected_unit, 0);
    EXPECT_EQ(report_list_panel.preview_object, nullptr);

    report_report_panel.period = 2;
    report_report_panel.period_list_open = 1;
    report_report_panel.opinions_now = 7;
    key(f12);
    EXPECT_EQ(report_report_panel.report, 5);
    EXPECT_EQ(report_report_panel.period, 0);
    EXPECT_EQ(report_report_panel.period_list_open, 0);
    EXPECT_EQ(report_report_panel.opinions_now, 0) << "the complaints gathered anew from the firm";

    game.scenario_level = 3;
    report_goal_panel.current_tab = 2;
    key(f5);
    EXPECT_EQ(report_goal_panel.current_tab, 0);
    EXPECT_EQ(report_panel.current_page, Page::goals_page);

    key(f4);
    game.scenario_result = 255;
    report_goal_panel.current_tab = 2;
    key(f5);
    EXPECT_FALSE(report_panel.is_open);
    EXPECT_EQ(report_goal_panel.current_tab, 2);
}

} // namespace
