#pragma once
// The information centre's goals page: three tabs of its own, the running scenario's main and side goals
// with their targets, current values and states, its awards as icons grouped by award type, and its
// briefing. The goals and awards tabs show how much of the scenario's time has passed as a bar and as
// dates. It reads the scenario record, the clock and the game; it changes nothing in the park.
//
/// The page holds one reference of its texture "REPOGOAL" (released 10 s after a close by the base) and one
/// of "AWARDRES" (released by its own tick likewise); its sprite sets are borrowed. The one page,
/// report_goal_panel, is the roster's.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Texture;
struct ScenarioAward;
struct ScenarioGoal;
struct ScenarioInfo;

class ReportGoalPanel : public Panel {
public:
    enum Tab : int16_t { goals_tab, awards_tab, mission_tab, tab_count };
    static constexpr int16_t page_x = 145, page_y = 195, page_width = 631, page_height = 407;
    static constexpr int32_t goal_rows_shown = 9, award_rows_shown = 8, mission_lines_shown = 15;
    static constexpr int32_t time_bar_length = 539;
    // An award row: up to three 1-based award entries of the scenario of one award type, 0 for empty.
    using AwardRow = std::array<uint16_t, 3>;

    ~ReportGoalPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    // The tab buttons, then the shown tab's scroll bar (and on the goals tab the note button).
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // Closed: the award icons go 10 s after the close.
    void process() override;
    // The buttons and bars where the page's corner puts them.
    void relayout() override;

    // The lists built anew, the current tab's button pressed and its list at the top; nothing when open.
    void open();
    void close();

    // The goal list of the running scenario and the goals bar's range.
    void build_goal_list();
    // The award rows of the running scenario (a fourth award of a type takes the third slot) and the award
    // bar's range.
    void build_award_rows();
    // Shows the tab with its button pressed; the goals and mission tabs start at their top.
    void select_tab(int16_t tab);

    // The time bar's filled share: 0 when the deadline does not lie after the start, else the time passed
    // clamped to 0..1.
    static float time_fraction(int32_t start_day, int32_t today, int32_t deadline_day);
    // The target, current value and state texts of a goal row, its value taken with flag 0.
    struct GoalCells {
        std::string target, value, state;
    };
    static GoalCells goal_cells(const ScenarioInfo& s, const ScenarioGoal& goal);
    // The award type's name of a row (its first award's type); empty when unknown.
    static const char* award_row_name(const ScenarioInfo& s, const AwardRow& row);
    // The icon's sprite name of an award entry's award class ("icon<n>"); empty when unknown.
    static std::string award_icon_name(const ScenarioAward& entry);

    Button tab_buttons[tab_count];
    Button note_button;
    ScrollBar goal_bar, award_bar, mission_bar;
    Texture* award_texture = nullptr;
    int16_t current_tab = goals_tab;
    std::vector<int16_t> goal_list; // goal indices, goal_heading before each group
    int16_t main_goal_count = 0, side_goal_count = 0;
    std::vector<AwardRow> award_rows;

private:
    void draw_time_bar();
    void draw_time_texts();
    void draw_goals(const ScenarioInfo& s);
    void draw_awards(const ScenarioInfo& s);
    void draw_mission(const ScenarioInfo& s);
};

// The display name of a scenario's award entry; empty for none.
const char* award_name(const ScenarioAward* entry);

extern ReportGoalPanel report_goal_panel;
