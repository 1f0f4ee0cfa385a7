/*
 * Shows how the running scenario stands: its main and side goals with target, present value and
 * result, the time used and the deadline. It works in two ways chosen at open: kind 1 draws only
 * the contents, without frame or buttons, and kind 2 is a window of its own that can be closed.
 * open builds the goal list once; draw evaluates the goals afresh each time with the stored flag.
 * An idle timer started by open lets process close the screen, and close brings back the bottom
 * menu bar and may resume the game.
 */
#include "ui/ending/win_lose_screen.h"

#include "data/career/scenario_res.h"
#include "engine/app_globals.h"
#include "engine/calendar.h"
#include "engine/display_preset.h"
#include "engine/text/game_text.h"
#include "game/app/game_app.h"
#include "game/economy/research_topics.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "platform/clock.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/end_of_month_report.h"
#include "ui/front/scenario_panel.h"
#include "ui/panel_skins.h"
#include "ui/park/bot_menu_bar.h"
#include "ui/park/park_panels.h"
#include "ui/scenario_goals.h"

#include <algorithm>

WinLoseScreen win_lose_screen;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t highlight = 0xFFFFCC00u;
// The pixel length of the full time bar; the filled part is a fraction of it.
constexpr int32_t time_bar_length = 539;

bool clicked(Button& b) { return b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; }

// A text in white with its _marked_ words in the highlight colour.
void text_at(const Font& font, int32_t x, int32_t y, const char* text, int32_t right = -1) {
    font.draw_text(x, y, text, white, right, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 1, highlight);
}

} // namespace

WinLoseScreen::~WinLoseScreen() {
    if (initialised) deinit();
}

int32_t WinLoseScreen::on_init() {
    const int32_t x = (current_display.width - screen_width) / 2, y = (current_display.height - screen_height) / 2;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = screen_width;
    height = screen_height;
    x2 = int16_t(x + screen_width - 1);
    y2 = int16_t(y + screen_height - 1);
    sprite_set = &monrpt_sprites;
    close_button.init(x2 - 50, y, sprite_set, "close_ou", "close_do", "close_ov", nullptr, 1, 0, 0, 1, 1, 0, -1, -1);
    close_button.set_help("CloseD");
    ok_button.init(x + 556, y + 334, sprite_set, "con_ou", "con_do", "con_ov", nullptr, 1, 0, 0, 1, 1, 0, -1, -1);
    ok_button.set_help("WinLosOK");
    goal_bar.init_slider(x + 581, y + 107, x + 590, y + 249, visible_rows, draw_vscroll_bar, 0, 1, 1);
    // This bar counts from 1, not 0: position 1 means the first list entry is on top.
    // build_goal_list and draw_goal_rows depend on that.
    goal_bar.configure(1, 1, 1);
    goal_bar.set_wheel_area(x + 48, y + 80, x + 560, y + 384);
    goal_bar.wheel_enabled = 1;
    goal_list.clear();
    goal_list.reserve(30);
    main_goal_count = side_goal_count = 0;
    kind = 0;
    flag = 0;
    // No wait runs until open starts one, so process cannot close a screen that was only set up.
    idle.stop();
    return 1;
}

int32_t WinLoseScreen::on_deinit() {
    goal_list.clear();
    goal_list.shrink_to_fit();
    close_button.reset();
    ok_button.reset();
    goal_bar.reset();
    sprite_set = nullptr;
    if (background_texture) texture_manager.release(background_texture);
    background_texture = nullptr;
    return 1;
}

// The list holds headings as well as goals, and both take up a row. One entry more than
// visible_rows gives a range of 2, so the bar has two positions; a list that fits gives 1. The
// position returns to the top.
void WinLoseScreen::build_goal_list() {
    build_goal_rows(running_scenario(), goal_list, main_goal_count, side_goal_count);
    const int32_t n = int32_t(goal_list.size());
    goal_bar.set_range(n > visible_rows ? n - (visible_rows - 1) : 1);
    goal_bar.set_position(1);
}

// Does nothing when the screen is already open, so a second call cannot change kind or flag under
// a shown screen, nor before initialisation, when the bar and buttons are not set up.
void WinLoseScreen::open(uint16_t new_kind, uint8_t new_flag) {
    if (is_open || !initialised) return;
    if (!background_texture) background_texture = texture_manager.load("MONRPT", 1);
    kind = new_kind;
    flag = new_flag;
    build_goal_list();
    idle.restart(app_real_time_ms);
    Panel::open();
}

void WinLoseScreen::close() {
    if (!is_open) return;
    if (bot_menu_bar.initialised) bot_menu_bar.open();
    // While the career flow is open the game is left as it is; only a screen closed outside that
    // flow resumes it.
    if (!scenario_panel.is_open) game_app.resume_game();
    idle.stop();
    Panel::close();
}

int32_t WinLoseScreen::detect(int32_t blocked) {
    // The end of month report takes precedence: while it is open this screen neither reacts nor
    // draws.
    if (!is_open || blocked || end_of_month_report.is_open) return 0;
    // Only the window form has buttons to click. In the other form the goal list can still be
    // scrolled, and closing is left to the caller or the idle timer.
    if (kind == 2 && (clicked(close_button) || clicked(ok_button))) {
        close();
        return 1;
    }
    return goal_bar.detect_vertical() ? 1 : 0;
}

void WinLoseScreen::process() {
    if (!is_open) return;
    // A running wait restarts on a mouse move or a key; it closes the screen only outside the career flow.
    if (idle.expired(app_real_time_ms, idle_close_ms) && !scenario_panel.is_open) close();
}

// Counts calendar months and ignores the day. From November 2003 to February 2004 it gives 12 - 11
// + 2 = 3. The result is 0 in the deadline's own month and negative after it.
int32_t WinLoseScreen::months_left(int32_t year, int32_t month, int32_t deadline_year, int32_t deadline_month) {
    if (deadline_year != year) return (deadline_year - year) * 12 - month + deadline_month;
    return deadline_month - month;
}

const char* WinLoseScreen::months_left_text(int32_t n) {
    if (n >= 1 && n <= 3) return t_winlos.get_in_section("WINLOSIN", n);
    return t_winlos.get_in_section("WINLOSIN", 4, n);
}

// The band depends on the entry's place in the list and not on the scroll position, so a goal
// keeps its shade while the list moves.
const char* WinLoseScreen::row_band(size_t entry) const {
    return goal_place(goal_list, entry) % 2 == 1 ? "darkbar" : "lightbar";
}

int32_t WinLoseScreen::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("MONRPT", 1);
    if (end_of_month_report.is_open) return 0;
    const int32_t x = x1, y = y1;
    if (kind == 1) {
        // Tested at each draw, so the bottom bar is shut again if it was opened meanwhile; close
        // opens it later.
        if (bot_menu_bar.is_open) bot_menu_bar.close();
    } else {
        draw_sprite(x, y, "panelL", sprite_set);
        draw_stretched(x + 178, y, "panelC", sprite_set, x + 584);
        draw_sprite(x + 585, y, "panelR", sprite_set);
        close_button.draw();
        ok_button.draw();
    }
    draw_time_bar(x, y);
    // The texts and goal rows need a running scenario; the frame and the time bar are drawn
    // without one.
    if (running_scenario()) {
        draw_texts(x, y);
        draw_goal_rows(x, y);
    }
    return 1;
}

void WinLoseScreen::draw_time_bar(int32_t x, int32_t y) {
    if (kind == 1) {
        draw_sprite(x + 29, y + 276, "gbgbar", sprite_set);
        return;
    }
    const int32_t start = int32_t(game_clock.start_day), deadline = game.deadline();
    // The share of the scenario's time that has passed. A deadline not after the start gives 0,
    // which also avoids a division by zero; the clamp covers days before the start and after the
    // deadline.
    float f = deadline > start ? float(int32_t(game_clock.day) - start) / float(deadline - start) : 0.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    draw_sprite(x + 39, y + 260, "timebar1", sprite_set);
    draw_sprite(x + 41, y + 262, "timebar2", sprite_set);
    // Start day 100, deadline 500 and today 200 give f = 0.25 and 134 filled pixels of 539. The
    // source then ends at column 133 and the target at x + 174, both inclusive.
    const int32_t fill = int32_t(f * float(time_bar_length));
    if (fill > 0)
        draw_sprite(x + 41, y + 262, "timebar3", sprite_set, white, 0, 0, 0, 0, -1, fill - 1, -1, 0,
                    int32_t(float(x + 41) + f * float(time_bar_length) - 1.0f), -1);
    draw_sprite(x + 42, y + 263, "timebar4", sprite_set);
    draw_sprite(x + 35, y + 289, "gbgbars", sprite_set);
}

void WinLoseScreen::draw_texts(int32_t x, int32_t y) {
    const bool standalone = kind == 2;
    const int32_t today = int32_t(game_clock.day), start = int32_t(game_clock.start_day);
    const int32_t deadline = game.deadline();
    // The title, the months left and the caption beside the OK button belong to the window form
    // only. The lines below are drawn in both forms, a few pixels lower in the window.
    if (standalone) {
        text_at(font_verdana_12_bold, x + 6, y + 10, t_winlos.get_in_section("WINLOSIN", 5));
        text_at(font_verdana_12_bold, x + 33, y + 44, t_winlos.get_in_section("WINLOSIN", 8));
        const int32_t n = months_left(calendar.date_part(today, 'Y'), calendar.date_part(today, 'M'),
                                      calendar.date_part(deadline, 'Y'), calendar.date_part(deadline, 'M'));
        font_verdana_10_bold.draw_text_centred(x + 106, y + 275, x + 506, y + 287, months_left_text(n), white);
        font_verdana_10_bold.draw_text_right(x + 552, y + 343, t_winlos.get_in_section("WINLOSIN", 7), white);
    }
    const int32_t line1 = y + (standalone ? 290 : 281), line2 = y + (standalone ? 304 : 294);
    font_verdana_10.draw_text(x + 35, line1, t_report.get(101), white);
    font_verdana_10.draw_text(x + 35, line2, t_report.get(102), white);
    const char* span = t_basic.day_span_text(start, today, true, false, true);
    font_verdana_10.draw_text_centred(x + 197, line1, x + 417, line1 + 12, t_report.get(105, span), white);
    // The real time runs to the career flow's opening while the flow shows.
    const uint32_t end = scenario_panel.is_open ? scenario_panel.open_time : uint32_t(platform::clock_unix_seconds());
    // play_time is measured up to a Unix time in seconds, so dividing by 60 gives the minutes that
    // the span text expects.
    const double minutes = double(game_clock.play_time(end)) / 60.0;
    const char* played = t_basic.minute_span_text(0.0, minutes, true, false, true);
    font_verdana_10.draw_text_centred(x + 197, line2, x + 417, line2 + 12, t_report.get(106, played), white);
    const int32_t first_year = int32_t(game_clock.base_year);
    font_verdana_10.draw_text_right(
        x + 586, line1,
        month_year_text(first_year, calendar.date_part(start, 'M'), int32_t(game_clock.start_year), true), white);
    // A scenario without a deadline, with 0 or less here, shows no end month.
    if (deadline > 0)
        font_verdana_10.draw_text_right(
            x + 586, line2,
            month_year_text(first_year, calendar.date_part(deadline, 'M'), calendar.date_part(deadline, 'Y'), true),
            white);
}

void WinLoseScreen::draw_goal_rows(int32_t x, int32_t y) {
    const ScenarioInfo* s = running_scenario();
    if (!s) return;
    const Font& bold = font_verdana_10_bold;
    bold.draw_text(x + 64, y + 77, t_report.get(97), white);
    bold.draw_text_centred(x + 315, y + 77, x + 375, y + 90, t_report.get(98), white);
    bold.draw_text_centred(x + 409, y + 77, x + 469, y + 90, t_report.get(99), white);
    bold.draw_text_centred(x + 503, y + 77, x + 563, y + 90, t_report.get(100), white);
    // Index 0 counts the main goals met and index 1 the side goals, for the "met of total" figures
    // in the two headings.
    int32_t met[2] = {0, 0};
    count_met_goals(*s, flag, met);
    for (int32_t k = 0; k < visible_rows; ++k) {
        // Position 1 with k = 0 gives entry 1, which is index 0 of the list. The loop ends at the
        // first row past the list, so a short list leaves the rest of the area empty.
        const int32_t r = k + goal_bar.position; // 1-based entry
        if (r < 1 || size_t(r) > goal_list.size()) break;
        const int32_t top = y + 96 + 18 * k;
        const size_t entry = size_t(r - 1);
        const int16_t goal_index = goal_list[entry];
        // A heading is marked by a special value in place of a goal index, so it must be handled
        // before the range check below. Whether it heads the main or the side goals is worked out
        // from its place in the list.
        if (goal_index == goal_heading) {
            const bool main = heads_main_goals(*s, goal_list, entry);
            draw_sprite(x + 34, top, "titbar", sprite_set);
            text_at(font_verdana_12_bold, x + 34, top,
                    t_report.get(95, main ? 1 : 2, met[main ? 0 : 1], main ? main_goal_count : side_goal_count));
            continue;
        }
        // A row whose index does not fit the scenario's goals is left blank but still takes its 18
        // pixels.
        if (goal_index < 0 || size_t(goal_index) >= s->goals.size()) continue;
        const ScenarioGoal& goal = s->goals[size_t(goal_index)];
        draw_sprite(x + 34, top, row_band(entry), sprite_set);
        bold.draw_text(x + 43, top + 2, goal.text, white, x + 293);
        // A goal without a value object shows 0. Value and result are both taken with the flag
        // given to open, as are the counts in the headings, so the figures of one draw agree.
        const float value = goal.value ? float(goal.value->evaluate_flag(flag)) : 0.0f;
        bold.draw_text_centred(x + 315, top, x + 375, top + 14, goal_value_text(goal, goal.target).c_str(), white);
        bold.draw_text_centred(x + 409, top, x + 469, top + 14, goal_value_text(goal, value).c_str(), white);
        bold.draw_text_centred(x + 503, top, x + 563, top + 14, t_report.get(s->test_goal(goal, flag) ? 107 : 108),
                               white);
    }
    // The range passes 1 only when the entries outnumber the visible rows, so the bar appears just
    // when there is something to scroll.
    if (goal_bar.range > 1) goal_bar.draw();
}
