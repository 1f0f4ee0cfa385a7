// The information centre's goals page over a scenario of the test's own: the goal rows' target, value and
// state in each format and comparison against values worked out by hand, the group headings with only
// main goals, only side goals and both, the award rows by type with a fourth award of a type taking the
// third slot, the reward and icon texts, the tabs and scroll positions, the note button, a free game and
// the time bar's share.
#include "engine/misc.h"
#include "tests/ui/centre/goals_fixture.h"
#include "ui/front/scenario_detail.h"
#include "ui/scenario_goals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tab = ReportGoalPanel::Tab;
using GoalsPage = test::GoalsBench;

constexpr uint8_t main_goal = ScenarioGoal::main_goal, yes_no = ScenarioGoal::yes_or_no;
constexpr uint8_t as_float = ScenarioGoal::float_format, as_health = ScenarioGoal::health_format;
constexpr uint8_t more = 0 << 4, at_least = 1 << 4, less = 2 << 4, at_most = 3 << 4;

struct CellCase {
    const char* name;
    uint8_t flags;
    float target;
    double value;
    const char* target_text; // null: the number's own text
    const char* value_text;
    bool met;
};

class GoalCells : public GoalsPage, public ::testing::WithParamInterface<CellCase> {};

TEST_P(GoalCells, ShowTargetValueAndStateOfTheGoal) {
    const CellCase& c = GetParam();
    set_goals({{uint8_t(c.flags | main_goal), c.target, c.value}});
    const auto cells = ReportGoalPanel::goal_cells(scenario(), scenario().goals[0]);
    EXPECT_EQ(cells.target, c.target_text);
    EXPECT_EQ(cells.value, c.value_text);
    EXPECT_EQ(cells.state, c.met ? "Met" : "Open");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoalCells,
    ::testing::Values(CellCase{"WholeAbove", more, 1000.0f, 1234.0, "1,000", "1,234", true},
                      CellCase{"WholeEqualIsNotAbove", more, 40.0f, 40.0, "40", "40", false},
                      CellCase{"WholeAtLeastEqual", at_least, 40.0f, 40.0, "40", "40", true},
                      CellCase{"WholeAtLeastBelow", at_least, 40.0f, 39.0, "40", "39", false},
                      CellCase{"WholeBelow", less, 5.0f, 4.0, "5", "4", true},
                      CellCase{"WholeBelowEqual", less, 5.0f, 5.0, "5", "5", false},
                      CellCase{"WholeAtMostEqual", at_most, 5.0f, 5.0, "5", "5", true},
                      CellCase{"WholeAtMostAbove", at_most, 5.0f, 6.0, "5", "6", false},
                      // A decimal goal shows whole numbers, truncated; the test still compares the decimals.
                      CellCase{"DecimalTruncated", uint8_t(as_float | at_least), 12.7f, 12.9, "12", "12", true},
                      CellCase{"DecimalBelowTarget", uint8_t(as_float | at_least), 12.7f, 12.6, "12", "12", false},
                      // Health: above 2.0 good, 2.0 and below fair, target and value each by itself.
                      CellCase{"HealthTargetTwoIsFair", uint8_t(as_health | at_least), 2.0f, 2.5, "Fair", "Good", true},
                      CellCase{"HealthBelow", uint8_t(as_health | at_least), 2.5f, 1.5, "Good", "Fair", false},
                      CellCase{"YesNoMet", yes_no, 0.0f, 1.0, "-", "-", true},
                      CellCase{"YesNoOpen", yes_no, 0.0f, 0.0, "-", "-", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeadingCase {
    const char* name;
    std::vector<uint8_t> flags;
    std::vector<int16_t> list;
    std::vector<bool> heads_main; // each heading in list order
    int16_t mains, sides;
};

class GoalHeadings : public GoalsPage, public ::testing::WithParamInterface<HeadingCase> {};

// Each heading heads its own group: a scenario of side goals only has the side heading with its counts.
TEST_P(GoalHeadings, HeadTheirOwnGroup) {
    const HeadingCase& c = GetParam();
    std::vector<test::GoalSpec> specs;
    for (uint8_t f : c.flags) specs.push_back({f, 1.0f, 2.0});
    set_goals(specs);
    report_goal_panel.build_goal_list();
    EXPECT_EQ(report_goal_panel.goal_list, c.list);
    EXPECT_EQ(report_goal_panel.main_goal_count, c.mains);
    EXPECT_EQ(report_goal_panel.side_goal_count, c.sides);
    std::vector<bool> heads;
    for (size_t i = 0; i < c.list.size(); ++i)
        if (c.list[i] == goal_heading) heads.push_back(heads_main_goals(scenario(), report_goal_panel.goal_list, i));
    EXPECT_EQ(heads, c.heads_main);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoalHeadings,
                         ::testing::Values(HeadingCase{"OnlyMain", {1, 1}, {-1, 0, 1}, {true}, 2, 0},
                                           HeadingCase{"OnlySide", {0, 0, 0}, {-1, 0, 1, 2}, {false}, 0, 3},
                                           HeadingCase{
                                               "Both", {0, 1, 0, 1}, {-1, 1, 3, -1, 0, 2}, {true, false}, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoalsPage, CountsMetGoalsOfEachGroup) {
    set_goals({{main_goal, 5.0f, 6.0}, {main_goal, 5.0f, 4.0}, {0, 5.0f, 9.0}, {yes_no, 0.0f, 1.0}});
    int32_t met[2] = {};
    count_met_goals(scenario(), 0, met);
    EXPECT_EQ(met[0], 1);
    EXPECT_EQ(met[1], 2);
}

// The list scrolls once it holds more than nine entries: positions 1 up to entries - 8.
TEST_F(GoalsPage, TheGoalBarScrollsPastNineEntries) {
    set_goals(std::vector<test::GoalSpec>(8, {main_goal, 1.0f, 0.0}));
    report_goal_panel.build_goal_list();
    EXPECT_EQ(report_goal_panel.goal_bar.range, 1) << "nine entries fit";
    set_goals(std::vector<test::GoalSpec>(11, {main_goal, 1.0f, 0.0}));
    report_goal_panel.build_goal_list();
    EXPECT_EQ(report_goal_panel.goal_bar.range, 4);
    EXPECT_EQ(report_goal_panel.goal_bar.set_position(99), 4);
    EXPECT_EQ(report_goal_panel.goal_bar.set_position(0), 1);
}

TEST_F(GoalsPage, GroupsAwardsByTypeAndAFourthOfATypeTakesTheThirdSlot) {
    add_award(1, 0, 500);
    add_award(1, 2, 0);
    add_award(2, 0, 1000);
    add_award(1, 0, 100);
    add_award(1, 0, 50);
    report_goal_panel.build_award_rows();
    using Row = ReportGoalPanel::AwardRow;
    EXPECT_EQ(report_goal_panel.award_rows, (std::vector<Row>{{1, 2, 5}, {3, 0, 0}}));
    EXPECT_STREQ(ReportGoalPanel::award_row_name(scenario(), report_goal_panel.award_rows[0]), "Type 1");
    EXPECT_STREQ(ReportGoalPanel::award_row_name(scenario(), report_goal_panel.award_rows[1]), "Type 2");
    EXPECT_EQ(report_goal_panel.award_bar.range, 1);
}

TEST_F(GoalsPage, AwardRowsScrollPastEightRows) {
    for (uint16_t t = 1; t <= 3; ++t) add_award(t, 0, 1);
    report_goal_panel.build_award_rows();
    EXPECT_EQ(report_goal_panel.award_rows.size(), 3u);
    EXPECT_EQ(report_goal_panel.award_bar.range, 1);
    // Types beyond the table share type 0's rows no more than any other type does.
    award_res.types.reset(10);
    for (uint16_t t = 4; t <= 10; ++t) add_award(t, 0, 1);
    report_goal_panel.build_award_rows();
    EXPECT_EQ(report_goal_panel.award_rows.size(), 10u);
    EXPECT_EQ(report_goal_panel.award_bar.range, 3);
}

TEST_F(GoalsPage, RewardIconAndNameTextsOfAnAward) {
    add_award(2, 2, 0);
    add_award(1, 0, 1250.75f);
    const ScenarioAward& animal = scenario().awards[0];
    const ScenarioAward& cash = scenario().awards[1];
    EXPECT_STREQ(award_help_title(&animal), "Animal : Sea Otter");
    EXPECT_STREQ(award_help_title(&cash), "Prize money : 1250");
    EXPECT_STREQ(award_help_title(nullptr), "");
    EXPECT_STREQ(award_name(&cash), "Award 2");
    EXPECT_STREQ(award_name(nullptr), "");
    EXPECT_EQ(ReportGoalPanel::award_icon_name(animal), "icon2");
    EXPECT_NE(awardres_sprites.find("icon2"), nullptr) << "the icon is in the award icons' set";
    ScenarioAward unknown;
    unknown.award = 77;
    EXPECT_EQ(ReportGoalPanel::award_icon_name(unknown), "");
}

TEST_F(GoalsPage, TabsPressTheirButtonAndStartTheirListAtTheTop) {
    set_goals(std::vector<test::GoalSpec>(11, {main_goal, 1.0f, 0.0}));
    report_goal_panel.current_tab = Tab::awards_tab;
    report_panel.current_page = ReportPanel::goals_page;
    report_panel.open();
    tick();
    ASSERT_TRUE(report_goal_panel.is_open);
    EXPECT_EQ(report_goal_panel.tab_buttons[Tab::awards_tab].pressed, 1);
    EXPECT_EQ(report_goal_panel.tab_buttons[Tab::goals_tab].pressed, 0);
    click(report_goal_panel.tab_buttons[Tab::goals_tab]);
    EXPECT_EQ(report_goal_panel.current_tab, Tab::goals_tab);
    EXPECT_EQ(report_goal_panel.goal_bar.position, 1);
    report_goal_panel.goal_bar.set_position(3);
    click(report_goal_panel.tab_buttons[Tab::mission_tab]);
    EXPECT_EQ(report_goal_panel.current_tab, Tab::mission_tab);
    EXPECT_EQ(report_goal_panel.mission_bar.position, 0);
    EXPECT_EQ(report_goal_panel.tab_buttons[Tab::mission_tab].pressed, 1);
    EXPECT_EQ(report_goal_panel.tab_buttons[Tab::goals_tab].pressed, 0);
    click(report_goal_panel.tab_buttons[Tab::goals_tab]);
    EXPECT_EQ(report_goal_panel.goal_bar.position, 1);
    // The tab survives closing; the scroll position of the goals starts at the top again.
    report_goal_panel.goal_bar.set_position(3);
    report_panel.close();
    report_panel.open();
    EXPECT_EQ(report_goal_panel.current_tab, Tab::goals_tab);
    EXPECT_EQ(report_goal_panel.goal_bar.position, 1);
}

TEST_F(GoalsPage, TheNoteButtonPinsTheGoalsAndClosesTheCentre) {
    set_goals({{main_goal, 1.0f, 2.0}, {0, 1.0f, 0.0}});
    report_panel.current_page = ReportPanel::goals_page;
    report_goal_panel.current_tab = Tab::goals_tab;
    report_panel.open();
    tick();
    ASSERT_TRUE(report_goal_panel.is_open);
    click(report_goal_panel.note_button);
    EXPECT_TRUE(note_goal_panel.is_open);
    EXPECT_EQ(note_goal_panel.kind, NotePanel::kind_goals);
    EXPECT_FALSE(report_panel.is_open);
    for (int16_t p = 0; p < ReportPanel::page_count; ++p) EXPECT_FALSE(ReportPanel::page_panel(p)->is_open) << p;
}

// The note button is the goals tab's only: elsewhere a click there does nothing.
TEST_F(GoalsPage, TheNoteButtonWaitsOnTheOtherTabs) {
    report_panel.current_page = ReportPanel::goals_page;
    report_goal_panel.current_tab = Tab::awards_tab;
    report_panel.open();
    tick();
    click(report_goal_panel.note_button);
    EXPECT_FALSE(note_goal_panel.is_open);
    EXPECT_TRUE(report_goal_panel.is_open);
}

// Every tab of a scenario draws; in a free game the lists stay empty and the tabs draw their frame only.
TEST_F(GoalsPage, DrawsEveryTabWithAndWithoutAScenario) {
    set_goals(std::vector<test::GoalSpec>(12, {main_goal, 1.0f, 0.0}));
    for (uint16_t t = 1; t <= 3; ++t) add_award(t, t == 2 ? 2 : 0, 100);
    scenario().detail = std::string(3000, 'w');
    for (uint16_t level : {1, 0}) {
        game.scenario_level = level;
        report_goal_panel.open();
        EXPECT_EQ(report_goal_panel.goal_list.empty(), level == 0);
        EXPECT_EQ(report_goal_panel.award_rows.empty(), level == 0);
        for (int16_t tab : {Tab::goals_tab, Tab::awards_tab, Tab::mission_tab}) {
            report_goal_panel.select_tab(tab);
            EXPECT_EQ(report_goal_panel.run_draw(), 1) << level << " " << tab;
        }
        report_goal_panel.close();
    }
}

struct ShareCase {
    const char* name;
    int32_t start, today, deadline;
    float share;
};

class GoalsTimeBar : public ::testing::TestWithParam<ShareCase> {};

TEST_P(GoalsTimeBar, FillsWithTheTimePassed) {
    const ShareCase& c = GetParam();
    EXPECT_FLOAT_EQ(ReportGoalPanel::time_fraction(c.start, c.today, c.deadline), c.share);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoalsTimeBar,
                         ::testing::Values(ShareCase{"AtTheStart", 100, 100, 200, 0.0f},
                                           ShareCase{"HalfWay", 100, 150, 200, 0.5f},
                                           ShareCase{"PastTheDeadlineStaysFull", 100, 260, 200, 1.0f},
                                           ShareCase{"DeadlineOnTheStartDayIsEmpty", 100, 120, 100, 0.0f},
                                           ShareCase{"NoDeadlineIsEmpty", 100, 120, -1, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
