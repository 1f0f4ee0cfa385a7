/*
 * Draws the goals page of the information centre and handles its clicks, showing one of three tabs
 * at a time: goals, awards or briefing. on_init places the buttons and scroll bars once, and open
 * builds the row lists from the running scenario before the page shows. From then on draw and
 * detect both branch on current_tab, and each tab's scroll position picks the rows that draw reads
 * from the lists. Rows hold indices rather than pointers, and the scenario is fetched anew at each
 * draw, so indices are checked before use. The award texture is loaded on first need and released
 * by process some time after close.
 */
#include "ui/centre/report_goal_panel.h"

#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "engine/app_globals.h"
#include "engine/calendar.h"
#include "engine/text/game_text.h"
#include "game/economy/research_topics.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "platform/clock.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/report_panel.h"
#include "ui/front/scenario_detail.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "ui/scenario_goals.h"

#include <algorithm>
#include <cstdio>

ReportGoalPanel report_goal_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int32_t no_hot_key = -1;

// One tab button: its offset from the page's top left corner, the stem of its sprite names and its
// help key. on_init and relayout both read the offsets, so a tab is moved by changing the table
// alone.
struct TabLook {
    int16_t dx, dy;
    const char* stem;
    const char* help;
};

// In the order of ReportGoalPanel::Tab.
const TabLook tab_looks[ReportGoalPanel::tab_count] = {
    {21, 37, "goal_", "RepoGoal"},
    {19, 65, "awad_", "ReAward"},
    {18, 93, "miss_", "ReMiss"},
};

// A positive answer from the button counts as a click; zero or less does not.
bool clicked(Button& b) { return b.detect(0, 0, no_hot_key, 0, 0, 0) > 0; }

// A row's band by its place: 1 to 4 round.
const char* band(int32_t place) {
    // The remainder repeats the four bands: places 1 and 5 both give gbgbar02, while place 4
    // leaves 0 and takes the default.
    switch (place % 4) {
    case 1: return "gbgbar02";
    case 2: return "gbgbar03";
    case 3: return "gbgbar04";
    default: return "gbgbar05";
    }
}

// Takes the pointer by reference and nulls it after the release, so a second call does nothing and
// the reference is given back once. The draw code also relies on null to know that it must load
// again.
void destroy(Texture*& t) {
    if (!t) return;
    texture_manager.release(t);
    t = nullptr;
}

} // namespace

const char* award_name(const ScenarioAward* entry) { return entry ? entry->display_name : ""; }

// The page is a global object, so it may be destroyed without ever having been initialised;
// on_deinit is only wanted after on_init.
ReportGoalPanel::~ReportGoalPanel() {
    if (initialised) deinit();
}

// Places everything relative to the page corner, shifted down by the report panel's layout offset.
// The lists stay empty and the background unloaded until open.
int32_t ReportGoalPanel::on_init() {
    const int32_t x = page_x, y = page_y + ReportPanel::layout_dy();
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = page_width, height = page_height;
    // The far edges are inclusive, hence the - 1: a left edge of 145 and a width of 631 give a
    // right edge of 775.
    x2 = int16_t(x + width - 1), y2 = int16_t(y + height - 1);
    is_open = 0;
    sprite_set = &repogoal_sprites;
    current_tab = goals_tab;
    award_texture = nullptr;
    for (int i = 0; i < tab_count; ++i)
        init_state_button(tab_buttons[i], x + tab_looks[i].dx, y + tab_looks[i].dy, sprite_set, tab_looks[i].stem,
                          tab_looks[i].help, 0);
    init_state_button(note_button, x + 614, y + 40, sprite_set, "max_", "GNote", 0);
    // The goals and awards bars share one place at the right edge, since only one tab shows at a
    // time. Their wheel areas differ, each covering its own tab's rows.
    goal_bar.init_slider(x + 628, y + 103, x + 637, y + 253, 9, draw_vscroll_bar, 0, 1, 1);
    goal_bar.configure(1, 1, 1);
    goal_bar.set_wheel_area(x + 111, y + 107, x + 637, y + 253);
    award_bar.init_slider(x + 628, y + 103, x + 637, y + 253, 9, draw_vscroll_bar, 0, 1, 1);
    award_bar.configure(1, 1, 1);
    award_bar.set_wheel_area(x + 77, y + 135, x + 589, y + 439);
    mission_bar.init_slider(x + 628, y + 103, x + 637, y + 319, 2, draw_vscroll_bar, 0, 1, 1);
    // The mission bar is configured from 0 where the other two are from 1: its position is passed
    // on as the text's first line, theirs are 1-based row numbers.
    mission_bar.configure(0, 0, 0);
    mission_bar.set_wheel_area(x + 86, y + 115, x + 616, y + 314);
    for (ScrollBar* bar : {&goal_bar, &award_bar, &mission_bar}) bar->wheel_enabled = 1;
    goal_list.reserve(30);
    award_rows.reserve(30);
    return 1;
}

// shrink_to_fit after clear gives the lists' memory back, which clear alone would keep. The sprite
// set is borrowed, so its pointer is only dropped, while the two textures are released.
int32_t ReportGoalPanel::on_deinit() {
    goal_list.clear();
    goal_list.shrink_to_fit();
    award_rows.clear();
    award_rows.shrink_to_fit();
    main_goal_count = side_goal_count = 0;
    sprite_set = nullptr;
    destroy(background_texture);
    destroy(award_texture);
    for (Button& b : tab_buttons) b.reset();
    note_button.reset();
    for (ScrollBar* bar : {&goal_bar, &award_bar, &mission_bar}) bar->reset();
    return 1;
}

// Repeats the offsets of on_init from the current corner x1, y1. A button or bar moved in one of
// the two must be moved in the other, or it jumps when the page is laid out again.
void ReportGoalPanel::relayout() {
    for (int i = 0; i < tab_count; ++i) tab_buttons[i].move(x1 + tab_looks[i].dx, y1 + tab_looks[i].dy, -1, -1, 0);
    note_button.move(x1 + 614, y1 + 40, -1, -1, 0);
    goal_bar.move(x1 + 628, y1 + 103, -1, -1);
    award_bar.move(x1 + 628, y1 + 103, -1, -1);
    mission_bar.move(x1 + 628, y1 + 103, -1, -1);
}

// A number outside the tabs falls back to the goals tab. The loop presses the chosen button and
// lifts the others, so exactly one stays down. The awards bar keeps its position.
void ReportGoalPanel::select_tab(int16_t tab) {
    if (tab < 0 || tab >= tab_count) tab = goals_tab;
    current_tab = tab;
    for (int i = 0; i < tab_count; ++i) tab_buttons[i].pressed = i == tab ? 1 : 0;
    if (tab == goals_tab) goal_bar.set_position(0);
    else if (tab == mission_tab) mission_bar.set_position(0);
}

// A call on an open page returns at once and so does not rebuild the lists. The lists come before
// select_tab so that the bars have their new ranges when a position is set.
void ReportGoalPanel::open() {
    if (is_open) return;
    if (!background_texture) background_texture = texture_manager.load("REPOGOAL", 1);
    build_goal_list();
    build_award_rows();
    relayout();
    select_tab(current_tab);
    Panel::open();
}

void ReportGoalPanel::close() {
    if (!is_open) return;
    // process measures the time since this moment to decide when the award texture goes.
    close_time_ms = app_real_time_ms;
    Panel::close();
}

void ReportGoalPanel::build_goal_list() {
    build_goal_rows(running_scenario(), goal_list, main_goal_count, side_goal_count);
    const int32_t n = int32_t(goal_list.size());
    // The range is the number of possible first rows. 12 entries with 9 shown give 12 - 8 = 4, and
    // first row 4 shows entries 4 to 12. A list that fits gets 1, which draw_goals takes as no bar
    // needed.
    goal_bar.set_range(n > goal_rows_shown ? n - (goal_rows_shown - 1) : 1);
}

void ReportGoalPanel::build_award_rows() {
    build_award_tiers(running_scenario(), award_rows);
    const int32_t n = int32_t(award_rows.size());
    // Works like the goals bar with 8 rows: 10 award rows give 10 - 7 = 3, the last view being
    // rows 3 to 10.
    award_bar.set_range(n > award_rows_shown ? n - (award_rows_shown - 1) : 1);
}

// Returns 1 once something has taken the input and 0 otherwise. The tabs are asked first because
// they work on each tab; after them only the controls of the current tab are asked, so hidden bars
// get no input.
int32_t ReportGoalPanel::detect(int32_t) {
    if (!is_open) return 0;
    for (int16_t i = 0; i < tab_count; ++i)
        if (clicked(tab_buttons[i])) {
            select_tab(i);
            return 1;
        }
    switch (current_tab) {
    case goals_tab:
        if (goal_bar.detect_vertical()) return 1;
        if (clicked(note_button)) {
            // Unlike a tab, this button must not stay down, so its pressed state is cleared by
            // hand. The note panel then opens and the whole report panel closes, not just this
            // page.
            note_button.pressed = 0;
            note_goal_panel.note_open_for_message(2, 0);
            report_panel.close();
            return 1;
        }
        return 0;
    case awards_tab: return award_bar.detect_vertical() ? 1 : 0;
    case mission_tab: return mission_bar.detect_vertical() ? 1 : 0;
    default: return 0;
    }
}

int32_t ReportGoalPanel::draw() {
    if (!is_open) return 0;
    // The background may have been released since it was loaded, so it is checked here as well as
    // in open.
    if (!background_texture) background_texture = texture_manager.load("REPOGOAL", 1);
    const ScenarioInfo* s = running_scenario();
    switch (current_tab) {
    case goals_tab:
        draw_time_bar();
        draw_time_texts();
        if (s) draw_goals(*s);
        break;
    case awards_tab:
        // Loaded only when the awards tab is drawn, so a visit that never shows that tab does not
        // take the reference.
        if (!award_texture) award_texture = texture_manager.load("AWARDRES", 1);
        draw_time_bar();
        draw_time_texts();
        if (s) draw_awards(*s);
        break;
    case mission_tab:
        if (s) draw_mission(*s);
        break;
    default: break;
    }
    // The tabs are drawn after the page's content and so lie on top of it. They are drawn even
    // when no scenario runs.
    tab_buttons[awards_tab].draw();
    tab_buttons[goals_tab].draw();
    tab_buttons[mission_tab].draw();
    return 1;
}

void ReportGoalPanel::process() {
    // A close time of 0 means no close has been recorded. The difference is taken as unsigned, so
    // it stays right when the millisecond counter wraps. Later ticks find the pointer null and do
    // nothing.
    if (!is_open && close_time_ms != 0 && uint32_t(app_real_time_ms - close_time_ms) > texture_keep_ms)
        destroy(award_texture);
}

float ReportGoalPanel::time_fraction(int32_t start_day, int32_t today, int32_t deadline_day) {
    // Keeps the division below from a zero or negative divisor. A deadline of 0, meaning none,
    // ends here too, and the bar stays empty.
    if (deadline_day <= start_day) return 0.0f;
    // Start 100, today 130 and deadline 200 give 30 / 100 = 0.3. Days past the deadline are held
    // at 1.
    const float f = float(today - start_day) / float(deadline_day - start_day);
    return std::clamp(f, 0.0f, 1.0f);
}

void ReportGoalPanel::draw_time_bar() {
    const SpriteSet* set = sprite_set;
    const int32_t x = x1, y = y1;
    draw_sprite(x + 81, y + 258, "bolder20", set);
    draw_sprite(x + 81, y + 291, "gbgbar01", set);
    draw_sprite(x + 89, y + 275, "timebar1", set);
    draw_sprite(x + 91, y + 277, "timebar2", set);
    const float t = time_fraction(int32_t(game_clock.start_day), int32_t(game_clock.day), game.deadline());
    // The filled sprite is cut, not squeezed: at 0.3 the fill is 161 of 539 pixels, and fill - 1 =
    // 160 is the last column used. At 0 that column would be -1, so nothing is drawn.
    const int32_t fill = int32_t(t * float(time_bar_length));
    if (fill > 0)
        draw_sprite(x + 91, y + 277, "timebar3", set, white, 0, 0, 0, 0, -1, fill - 1, -1, 0,
                    int32_t(float(x + 91) + t * float(time_bar_length) - 1.0f), -1);
    draw_sprite(x + 92, y + 278, "timebar4", set);
    // The awards tab shares this time bar but has no note button, and detect asks the button on
    // the goals tab only.
    if (current_tab == goals_tab) note_button.draw();
}

void ReportGoalPanel::draw_time_texts() {
    const int32_t x = x1, y = y1;
    if (const ScenarioInfo* s = running_scenario()) {
        const int32_t title = current_tab == awards_tab ? 165 : 94;
        font_verdana_12_bold_italic.draw_text(x + 81, y + 43, t_report.get(title, s->name), white);
    }
    font_verdana_10_bold.draw_text(x + 89, y + 261, t_report.get(101), white);
    font_verdana_10_bold.draw_text_right(x + 632, y + 261, t_report.get(102), white);
    const int32_t start = int32_t(game_clock.start_day), today = int32_t(game_clock.day);
    const std::string span = t_basic.day_span_text(start, today, true, false, true);
    font_verdana_10.draw_text_centred(x + 89, y + 293, x + 632, y + 303, t_report.get(105, span.c_str()), white);
    const int32_t first_year = int32_t(game_clock.base_year);
    const std::string start_text =
        month_year_text(first_year, calendar.date_part(start, 'M'), int32_t(game_clock.start_year), true);
    font_verdana_10.draw_text(x + 89, y + 293, start_text.c_str(), white);
    const int32_t deadline = game.deadline();
    // Without a deadline the right end of the bar carries no date.
    if (deadline > 0) {
        const std::string end_text =
            month_year_text(first_year, calendar.date_part(deadline, 'M'), calendar.date_part(deadline, 'Y'), true);
        font_verdana_10.draw_text_right(x + 632, y + 293, end_text.c_str(), white);
    }
    // The play time is divided by 60 to give the minutes the text function takes: 5400 becomes 90.
    const double minutes = double(game_clock.play_time(uint32_t(platform::clock_unix_seconds()))) / 60.0;
    const std::string played = t_basic.minute_span_text(0.0, minutes, true, false, true);
    font_verdana_10.draw_text_centred(x + 89, y + 305, x + 632, y + 315, t_report.get(106, played.c_str()), white);
}

ReportGoalPanel::GoalCells ReportGoalPanel::goal_cells(const ScenarioInfo& s, const ScenarioGoal& goal) {
    // A goal without a value expression shows 0 as its current value.
    const float value = goal.value ? float(goal.value->evaluate_flag(0)) : 0.0f;
    return {goal_value_text(goal, goal.target), goal_value_text(goal, value),
            t_report.get(s.test_goal(goal, 0) ? 107 : 108)};
}

void ReportGoalPanel::draw_goals(const ScenarioInfo& s) {
    const int32_t x = x1, y = y1;
    const Font& bold = font_verdana_10_bold;
    bold.draw_text(x + 111, y + 73, t_report.get(97), white);
    bold.draw_text_centred(x + 363, y + 71, x + 423, y + 84, t_report.get(98), white);
    bold.draw_text_centred(x + 457, y + 71, x + 517, y + 84, t_report.get(99), white);
    bold.draw_text_centred(x + 551, y + 71, x + 611, y + 84, t_report.get(100), white);
    int32_t met[2] = {0, 0};
    // Uses flag 0 as goal_cells does, so the counts in the headings agree with the states in the
    // rows. met[0] counts the main goals and met[1] the side goals.
    count_met_goals(s, 0, met);
    const size_t n = goal_list.size();
    for (int32_t i = 0; i < goal_rows_shown; ++i) {
        const int32_t e = goal_bar.position + i; // 1-based entry
        // Rows past the end of the list are left blank.
        if (e < 1 || size_t(e) > n) continue;
        const int32_t top = y + 90 + 18 * i;
        const int16_t entry = goal_list[size_t(e - 1)];
        // A heading entry takes up a row of its own, so it counts towards the 9 rows shown and the
        // bar's range.
        if (entry == goal_heading) {
            const bool main = heads_main_goals(s, goal_list, size_t(e - 1));
            draw_sprite(x + 86, top, "bgbar14", sprite_set);
            font_verdana_12_bold.draw_text(
                x + 81, top,
                t_report.get(95, main ? 1 : 2, met[main ? 0 : 1], main ? main_goal_count : side_goal_count), white);
            continue;
        }
        // The index was stored when the page opened, while the scenario is the one running now, so
        // it is checked against the goals at hand.
        if (entry < 0 || size_t(entry) >= s.goals.size()) continue;
        const ScenarioGoal& goal = s.goals[size_t(entry)];
        // The band follows the goal's place in the list, not the screen row, so a goal keeps its
        // band while the list scrolls.
        draw_sprite(x + 82, top, band(goal_place(goal_list, size_t(e - 1))), sprite_set);
        const GoalCells cells = goal_cells(s, goal);
        bold.draw_text_centred(x + 363, top, x + 423, top + 14, cells.target.c_str(), white);
        bold.draw_text_centred(x + 457, top, x + 517, top + 14, cells.value.c_str(), white);
        // The goal's text is held to x + 331, short of the target column that starts at x + 363.
        bold.draw_text(x + 111, top + 2, goal.text, white, x + 331);
        bold.draw_text_centred(x + 551, top, x + 611, top + 14, cells.state.c_str(), white);
    }
    goal_bar.move(x + 628, y + 103, -1, -1);
    if (goal_bar.range > 1) goal_bar.draw();
}

// Only the first slot is looked at, since a row's awards share one type. An empty slot, an unknown
// award or an unknown type each give an empty name.
const char* ReportGoalPanel::award_row_name(const ScenarioInfo& s, const AwardRow& row) {
    if (row[0] < 1 || row[0] > s.awards.size()) return "";
    const AwardInfo* award = award_res.get_award(s.awards[row[0] - 1].award);
    const AwardType* type = award ? award_res.get_award_type(award->type) : nullptr;
    return type ? type->title : "";
}

std::string ReportGoalPanel::award_icon_name(const ScenarioAward& entry) {
    const AwardInfo* award = award_res.get_award(entry.award);
    if (!award) return {};
    // Large enough for any 32-bit number: 4 letters, up to 10 digits and the closing zero make 15.
    // Class 7 gives "icon7".
    char name[16];
    std::snprintf(name, sizeof name, "icon%u", unsigned(award->award_class));
    return name;
}

void ReportGoalPanel::draw_awards(const ScenarioInfo& s) {
    const int32_t x = x1, y = y1;
    draw_sprite(x + 86, y + 90, "bgbar14", sprite_set);
    font_verdana_12_bold.draw_text(x + 81, y + 90, t_report.get(166), white);
    font_verdana_10_bold.draw_text_centred(x + 537, y + 90, x + 597, y + 103, t_report.get(167), white);
    const size_t n = award_rows.size();
    for (int32_t i = 0; i < award_rows_shown; ++i) {
        const int32_t r = award_bar.position + i; // 1-based row
        if (r < 1 || size_t(r) > n) continue;
        const AwardRow& row = award_rows[size_t(r - 1)];
        const int32_t top = y + 108 + 18 * i;
        draw_sprite(x + 82, top, band(r), sprite_set);
        font_verdana_10_bold.draw_text(x + 111, top, award_row_name(s, row), white, x + 273);
        for (int32_t slot = 0; slot < 3; ++slot) {
            const uint16_t k = row[size_t(slot)];
            // 0 marks an empty slot and entries are 1-based, so entry 1 reads awards[0]. The slots
            // stand 20 pixels apart, at x + 540, 560 and 580.
            if (k < 1 || k > s.awards.size()) continue;
            const ScenarioAward& entry = s.awards[k - 1];
            const int32_t ix = x + 540 + 20 * slot;
            // The icon is looked up in the award icons' own set only.
            const std::string icon = award_icon_name(entry);
            if (!icon.empty())
                draw_sprite(ix, top, icon.c_str(), &awardres_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, ix + 18,
                            top + 18);
            // The hover text is set even when the award has no icon, so the slot still tells its
            // name.
            help_text.hover_text(ix, top, ix + 18, top + 18, award_help_title(&entry), award_name(&entry));
        }
    }
    award_bar.move(x + 628, y + 103, -1, -1);
    if (award_bar.range > 1) award_bar.draw();
}

void ReportGoalPanel::draw_mission(const ScenarioInfo& s) {
    const int32_t x = x1, y = y1;
    draw_sprite(x + 86, y + 87, "bgbar14", sprite_set);
    font_verdana_12_bold_italic.draw_text(x + 81, y + 43, t_report.get(172), white);
    font_verdana_10_bold.draw_text_centred(x + 86, y + 89, x + 616, y + 99, s.name, white);
    const char* text = s.detail.c_str();
    int32_t total = 0, first = 0;
    // Measures the briefing in the same box and font that draw_wrapped uses below; if the two
    // differed, the bar's range would not match the text drawn.
    font_verdana_10_bold.count_lines(x + 86, y + 115, x + 616, y + 314, text, 0, total, first, 1.0f, 1.0f);
    mission_bar.move(x + 628, y + 103, -1, -1);
    if (total > first) {
        // 40 lines with 15 shown give a range of 25. It is set before the text is drawn, because
        // draw_wrapped reads the bar's position as its first line.
        mission_bar.set_range(total - mission_lines_shown);
        mission_bar.draw();
    } else {
        mission_bar.set_range(0);
    }
    font_verdana_10_bold.draw_wrapped(x + 86, y + 115, x + 616, y + 314, text, white, 0, mission_bar.position, 1, 1, 2,
                                      0, 1.0f, 1.0f, 0, -1, 0);
}
