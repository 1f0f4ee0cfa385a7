/*
 * Runs a floating note window that shows one of three contents, a unit's advice, an animal's
 * preferences or the running scenario's goals, and that can collapse to a small tab. Opening picks
 * the kind and the subject, then size, layout and scroll positions follow from them. While the
 * note is open, each process pass keeps it on the display and moves its controls along with it.
 * Drawing switches on the scroll bars of the shown kind and sets most of their ranges, and input
 * handling relies on those flags, so a bar takes input only after a draw has enabled it.
 */
#include "ui/park/news/note_panel.h"

#include "animals/animal.h"
#include "data/career/scenario_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/media/advice_res.h"
#include "engine/app_globals.h"
#include "engine/calendar.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/economy/research_topics.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "platform/clock.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_roster.h"
#include "ui/panel_skins.h"
#include "ui/park/animals/animal_preference_tab.h"
#include "ui/park/news/advice_box.h"
#include "ui/scenario_goals.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/zoo_view.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int32_t advice_title = 65, preferences_title = 62;
// The advice text's area, from the note's corner.
constexpr int32_t advice_x1 = 35, advice_y1 = 41, advice_x2 = 365, advice_y2 = 158;

// The position is left at 0, 0 because relayout moves every button before it is used.
int init_button(Button& b, const char* stem, const char* help) {
    return init_state_button(b, 0, 0, &nnotein_sprites, stem, help);
}

// The rectangle given here is provisional; place_bar sets the real one whenever the note is laid
// out.
void init_bar(ScrollBar& bar) {
    bar.init_slider(0, 0, 9, 87, 10, draw_note_scrollbar, 0, 1, 1);
    bar.configure(0, 1, 0);
    bar.wheel_enabled = 1;
}

// The offsets count from the note's corner. The wheel area shares the bar's top, bottom and right
// edge but starts further left, so the wheel also works over the text beside the bar: with left
// 184 and wheel_left 35, the bar covers 184 to 193 and the wheel 35 to 193.
void place_bar(ScrollBar& bar, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
               int32_t wheel_left) {
    bar.move(x + left, y + top, x + right, y + bottom);
    bar.set_wheel_area(x + wheel_left, y + top, x + right, y + bottom);
}

// Visibility matters because the restore and minimise buttons lie at the same spot and draw shows
// one of them at a time.
bool on_button(const Button& b) { return b.visible && input.mouse_in(b.x1, b.y1, b.x2, b.y2); }
bool on_bar(const ScrollBar& b) { return input.mouse_in(b.x1, b.y1, b.x2, b.y2); }

void stretched(int32_t x, int32_t y, const char* name, int32_t right) {
    draw_stretched(x, y, name, &nnotein_sprites, right);
}

// A panel the roster does not hold counts as closed.
bool panel_open(GamePanel p) {
    const Panel* panel = roster_panel(p);
    return panel && panel->is_open;
}

} // namespace

// A deadline on or before the start day counts as fully elapsed, which also avoids dividing by
// zero. Start 100, today 160 and deadline 220 give 60 / 120 = 0.5; today 300 would give 1.67 and
// is clamped to 1.
float NotePanel::time_share(int32_t start_day, int32_t today, int32_t deadline_day) {
    if (deadline_day <= start_day) return 1.0f;
    const float f = float(today - start_day) / float(deadline_day - start_day);
    return std::clamp(f, 0.0f, 1.0f);
}

// The bands repeat every four places: places 1 to 4 take gbgbar02 to gbgbar05, and place 5 starts
// again at gbgbar02.
const char* NotePanel::goal_band(int32_t j) {
    switch (j % 4) {
    case 1: return "gbgbar02";
    case 2: return "gbgbar03";
    case 3: return "gbgbar04";
    default: return "gbgbar05";
    }
}

// Builds one text with a blank line after each piece of advice and counts its wrapped lines for
// the scroll range. Each piece is measured with its dash, since the dash takes width too.
std::string NotePanel::advice_text(uint16_t unit, int32_t area_width, int32_t& line_count) {
    std::vector<AdviceLine> lines;
    collect_unit_advice(unit, lines);
    std::string out;
    line_count = 0;
    for (const AdviceLine& line : lines) {
        const std::string measured = std::string("- ") + line.text;
        out += measured;
        out += "\n\n";
        int32_t total = 0, first = 0;
        font_verdana_10.count_lines(0, 0, area_width - 1, 0x7FFF, measured.c_str(), 0, total, first, 1.0f, 1.0f);
        // The extra one is the blank line after the piece: two pieces wrapping to 2 and 1 lines
        // count as 3 + 2 = 5.
        line_count += total + 1;
    }
    return out;
}

// Builds the sprite name of a small portrait: an underscore and the model name, cut to eight
// characters, with a gender letter for some subspecies. A null model name is treated as empty.
std::string NotePanel::portrait_name(const char* model_name, char variant, char gender, int subspecies) {
    std::string name = std::string("_") + (model_name ? model_name : "");
    // The last character of a B variant is dropped only when the name was not already cut:
    // "abcdefgh" becomes "_abcdefg" for any variant, while "abcde" becomes "_abcd" for B. The size
    // test keeps the underscore.
    if (name.size() > 8) name.resize(8);
    else if (variant == 'B' && name.size() > 1) name.pop_back();
    // Subspecies 10 always gets a letter, F for anything but 'M', and the cut to seven leaves room
    // for it within eight characters. The other two add a letter only to B variants, 22 for
    // females alone.
    if (subspecies == 10) {
        if (name.size() > 7) name.resize(7);
        name += gender == 'M' ? 'M' : 'F';
    } else if (subspecies == 22) {
        if (variant == 'B' && gender == 'F') name += 'F';
    } else if (subspecies == 11) {
        if (variant == 'B' && (gender == 'M' || gender == 'F')) name += gender;
    }
    return name;
}

// The kind and the expanded flag must be set before relayout, which chooses the positions by them.
// The saved size starts as the note size, so a restore has a valid size even before the first
// minimise.
int32_t NotePanel::on_init() {
    sprite_set = &notein_sprites;
    set_size(note_width, note_height);
    saved_width = note_width;
    saved_height = note_height;
    content_texture = tab_texture = nullptr;
    expanded = 1;
    kind = kind_advice;
    subject = 0;
    init_button(close_button, "can24_", "CloseD");
    init_button(restore_button, "max_", "GoalMax");
    init_button(minimise_button, "mini_", "GoalMin");
    for (ScrollBar* bar : {&bar_a, &bar_b, &bar_c}) init_bar(*bar);
    goal_rows.clear();
    goal_rows.reserve(30);
    first_group_size = second_group_size = 0;
    relayout();
    return 1;
}

// The texture pointers are cleared after release so that they are not released twice and the next
// draw loads them again.
int32_t NotePanel::on_deinit() {
    if (content_texture) texture_manager.release(content_texture);
    if (tab_texture) texture_manager.release(tab_texture);
    content_texture = tab_texture = nullptr;
    portrait_texture.reset();
    goal_rows.clear();
    goal_rows.shrink_to_fit();
    for (Button* b : {&close_button, &restore_button, &minimise_button}) b->reset();
    for (ScrollBar* bar : {&bar_a, &bar_b, &bar_c}) bar->reset();
    return 1;
}

// The far corner is inclusive: x1 = 100 with a width of 400 gives x2 = 499. It is derived from x1
// and y1, so this must be called again whenever the note moves.
void NotePanel::set_size(int16_t w, int16_t h) {
    width = w;
    height = h;
    x2 = int16_t(x1 + w - 1);
    y2 = int16_t(y1 + h - 1);
}

// Places the controls for the current corner, kind and expanded state, so it has to follow any
// change to one of these. Restore and minimise share one position in every layout.
void NotePanel::relayout() {
    const int32_t x = x1, y = y1;
    if (!expanded) {
        restore_button.move(x + 66, y + 12, -1, -1, 0);
        minimise_button.move(x + 66, y + 12, -1, -1, 0);
        close_button.move(x + 92, y + 12, -1, -1, 0);
    } else if (kind == kind_goals) {
        restore_button.move(x + 526, y + 16, -1, -1, 0);
        minimise_button.move(x + 526, y + 16, -1, -1, 0);
        close_button.move(x + 552, y + 16, -1, -1, 0);
    } else {
        restore_button.move(x + 326, y + 14, -1, -1, 0);
        minimise_button.move(x + 326, y + 14, -1, -1, 0);
        close_button.move(x + 352, y + 14, -1, -1, 0);
    }
    // The preferences use bar_a and bar_b for their two columns, and the advice uses bar_c over
    // its full width. bar_b and bar_c overlap at 368 to 377, so the enabled flags set in draw
    // decide which of them reacts.
    if (kind == kind_goals) {
        place_bar(bar_a, x, y, 566, 79, 575, 226, 35);
    } else {
        place_bar(bar_a, x, y, 184, 41, 193, 128, 35);
        place_bar(bar_b, x, y, 368, 41, 377, 128, 204);
        place_bar(bar_c, x, y, 368, 41, 377, 158, 35);
    }
}

// A press on a visible button or on a bar must work that control instead of moving the note.
bool NotePanel::can_drag() {
    return !on_button(close_button) && !on_button(restore_button) && !on_button(minimise_button) && !on_bar(bar_a) &&
           !on_bar(bar_b) && !on_bar(bar_c);
}

// A collapsed note is expanded first, since relayout would otherwise place the buttons for the
// tab. The bars go back to the top so that new content does not open scrolled to where the
// previous one was left.
void NotePanel::note_open_for_message(uint8_t new_kind, int16_t new_subject) {
    kind = new_kind;
    subject = new_subject;
    if (!expanded) {
        set_size(saved_width, saved_height);
        expanded = 1;
    }
    if (kind == kind_goals) set_size(goal_width, goal_height);
    else set_size(note_width, note_height);
    relayout();
    for (ScrollBar* bar : {&bar_a, &bar_b, &bar_c}) bar->set_position(0);
    // The rows are gathered at opening and not on each draw; their values and results are
    // evaluated while drawing.
    if (kind == kind_goals) build_goal_list();
    Panel::open();
}

// The size must be saved before the tab size replaces it, or restore would bring back the tab's
// size.
void NotePanel::minimise() {
    saved_width = width;
    saved_height = height;
    set_size(tab_width, tab_height);
    expanded = 0;
    relayout();
}

void NotePanel::restore() {
    set_size(saved_width, saved_height);
    expanded = 1;
    relayout();
}

void NotePanel::build_goal_list() {
    build_goal_rows(running_scenario(), goal_rows, first_group_size, second_group_size);
    const int32_t rows = int32_t(goal_rows.size());
    // The range is the number of rows that do not fit: three rows too many allow positions 0 to 3,
    // and a list that fits gives 0.
    bar_a.set_range(rows > goal_rows_shown ? rows - goal_rows_shown : 0);
}

// Returns 1 when the input was used. Each button branch returns at once, because its action has
// changed the state and layout that the later tests read.
int32_t NotePanel::detect(int32_t blocked) {
    if (blocked) return 0;
    auto clicked = [](Button& b) { return b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; };
    if (clicked(close_button)) {
        close();
        return 1;
    }
    if (clicked(restore_button)) {
        restore();
        return 1;
    }
    if (clicked(minimise_button)) {
        minimise();
        return 1;
    }
    if (!expanded) return 0;
    for (ScrollBar* bar : {&bar_a, &bar_b, &bar_c}) {
        // The flags come from the last draw, so bars belonging to another kind are passed over.
        if (!bar->enabled) continue;
        const int32_t before = bar->position;
        // Only a changed position counts as used input; a bar that reacts without moving lets the
        // loop go on.
        if (bar->detect_vertical() != 0 && bar->position != before) return 1;
    }
    // A double click in the small square at the note's upper left turns the zoo view to the
    // subject. Nothing happens when the subject is not positive or its unit has gone.
    if (kind != kind_goals &&
        input.mouse_double_clicked_in(InputShape::make_rect(x1 + 26, y1 + 42, x1 + 49, y1 + 64), BUTTON_LEFT)) {
        if (const Unit* u = subject > 0 ? unit_array.get(subject) : nullptr) zoo_view.look_at_unit(u, true, 0);
    }
    return 0;
}

void NotePanel::process() {
    if (!is_open) {
        // A closed preferences note keeps its textures for a while, so reopening it soon needs no
        // loading. The unsigned difference stays right when the millisecond counter wraps: closed
        // at 0xFFFFFFF0 and now at 0x10 gives 32 ms. A close time of 0 means that nothing is
        // pending.
        if (kind == kind_preferences && close_time_ms != 0 &&
            uint32_t(app_real_time_ms - close_time_ms) > Panel::texture_keep_ms && content_texture) {
            texture_manager.release(content_texture);
            content_texture = nullptr;
            portrait_texture.reset();
            close_time_ms = 0;
        }
        return;
    }
    if (expanded) {
        if (kind == kind_goals) set_size(goal_width, goal_height);
        else set_size(note_width, note_height);
    }
    const int32_t sw = current_display.width, sh = current_display.height;
    int32_t x = x1, y = y1;
    // The right and bottom edges are corrected first and the zero limit is applied last, so on a
    // display smaller than the note the top left corner stays in view. A note 400 wide at x 500 on
    // a display 800 wide moves to 400.
    if (x + width > sw) x = sw - width;
    if (y + height > sh) y = sh - height;
    x = std::max(x, 0);
    y = std::max(y, 0);
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    // The corner has just changed, so the far corner and then the controls are derived again from
    // it.
    set_size(width, height);
    relayout();
}

// Draws the frame, the bars, the content and the buttons in that order. The textures are loaded on
// first use.
int32_t NotePanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("NOTEIN", 1);
    if (!tab_texture) tab_texture = texture_manager.load("NNOTEIN", 1);
    // All bars are switched off first and only those of the shown kind come back on, so a
    // collapsed note leaves none enabled.
    for (ScrollBar* bar : {&bar_a, &bar_b, &bar_c}) bar->enabled = 0;
    const int32_t x = x1, y = y1;
    static const char* const tabs[3] = {"prefbgs", "consbgs", "min_bg"};
    static const char* const restore_help[3] = {"PrefMax", "ConsuMax", "GoalMax"};
    static const char* const minimise_help[3] = {"PrefMin", "ConsuMin", "GoalMin"};
    // The index picks from the three tables above, whose order must match the kind values; the cap
    // keeps a larger kind inside them.
    const int k = std::min<int>(kind, kind_goals);
    if (!expanded) {
        draw_sprite(x, y, tabs[k], &nnotein_sprites);
        restore_button.set_help(restore_help[k]);
    } else {
        // The frame has fixed ends and a stretched middle that stops one pixel before the right
        // piece: 51 to 570 and then 571 here, 57 to 355 and then 356 for the other kinds.
        if (kind == kind_goals) {
            draw_sprite(x, y, "max_bgL", &nnotein_sprites);
            stretched(x + 51, y, "max_bgC", x + 570);
            draw_sprite(x + 571, y, "max_bgR", &nnotein_sprites);
        } else {
            const std::string stem = kind == kind_preferences ? "prefbgb" : "consbgb";
            draw_sprite(x, y, (stem + "L").c_str(), &nnotein_sprites);
            stretched(x + 57, y, (stem + "C").c_str(), x + 355);
            draw_sprite(x + 356, y, (stem + "R").c_str(), &nnotein_sprites);
            font_verdana_12_bold_italic.draw_text(
                x + 55, y + 17, t_animal.get(kind == kind_preferences ? preferences_title : advice_title), white);
        }
        if (kind == kind_preferences) bar_a.enabled = bar_b.enabled = 1;
        else if (kind == kind_advice) bar_c.enabled = 1;
        else bar_a.enabled = 1;
        // The advice and preference ranges are set later in this draw, so the test here sees those
        // of the previous one. A bar with nothing to scroll stays hidden.
        for (ScrollBar* bar : {&bar_a, &bar_b, &bar_c})
            if (bar->enabled && bar->range > 0) bar->draw();
        minimise_button.set_help(minimise_help[k]);
    }
    if (kind == kind_advice) draw_advice();
    else if (kind == kind_goals) draw_goals();
    else draw_preferences();
    // Exactly one of the two buttons is visible, and can_drag reads these flags.
    restore_button.visible = !expanded;
    minimise_button.visible = expanded;
    if (expanded) minimise_button.draw();
    else restore_button.draw();
    close_button.draw();
    return 1;
}

// The advice is collected anew on each draw, so it follows the unit's present state.
void NotePanel::draw_advice() {
    if (!expanded) return;
    // A subject that has gone has no advice to ask for: the note stays empty.
    if (subject <= 0 || !unit_array.get(subject)) {
        bar_c.set_range(0);
        return;
    }
    int32_t lines = 0;
    // Both area edges are inclusive, so the width is 365 - 35 + 1 = 331. The text must be measured
    // at the width it is drawn with, or the scroll range would not match the lines.
    const std::string text = advice_text(uint16_t(subject), advice_x2 - advice_x1 + 1, lines);
    bar_c.set_range(lines > advice_lines_shown ? lines - advice_lines_shown : 0);
    font_verdana_10.draw_wrapped(x1 + advice_x1, y1 + advice_y1, x1 + advice_x2, y1 + advice_y2, text.c_str(), white, 0,
                                 bar_c.position, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
}

void NotePanel::draw_preferences() {
    if (!content_texture) content_texture = texture_manager.load("NOTEIN", 1);
    if (!expanded) return;
    Unit* u = subject > 0 ? unit_array.get(subject) : nullptr;
    // The cast is made only after the unit has proved to be an animal, as the subject is just a
    // unit id.
    UAnimal* animal = u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
    const SubspeciesInfo* s = animal ? species_res.get_subspecies(animal->block.subspecies) : nullptr;
    const SpeciesModelInfo* m = animal ? model_species_res.get(uint16_t(animal->block.model)) : nullptr;
    // A subject that has gone (or a record that is missing) leaves the note empty.
    if (!animal || !s || !m) {
        bar_a.set_range(0);
        bar_b.set_range(0);
        return;
    }
    draw_identity(*animal);
    PreferenceColumns columns;
    columns.build(*s, *m);
    const int32_t left = int32_t(columns.left.size()), right = int32_t(columns.right.size());
    // Six rows of each column fit, so a column of nine gets a range of 3. The two columns scroll
    // independently.
    bar_a.set_range(left > 6 ? left - 6 : 0);
    bar_b.set_range(right > 6 ? right - 6 : 0);
    draw_preference_columns(columns, *animal, note_columns_place, x1, y1, bar_a.position, bar_b.position, note_gate);
}

// Draws the portrait and the animal's display name. Without a model record the portrait is left
// out and the name still appears.
void NotePanel::draw_identity(const UAnimal& animal) {
    const int32_t x = x1, y = y1;
    draw_sprite(x + 26, y + 137, "namebox", &nnotein_sprites);
    if (const SpeciesModelInfo* m = model_species_res.get(uint16_t(animal.block.model))) {
        const std::string name = portrait_name(m->model_name, m->variant, m->gender, animal.block.subspecies);
        if (animalin_sprites.find(name.c_str())) {
            draw_sprite(x + 30, y + 140, name.c_str(), &animalin_sprites);
        } else {
            // The set holds no small portrait of the model: its large portrait, drawn at the small one's size.
            if (Texture* card = portrait_texture.get(std::string("_") + m->model_name + "U"))
                draw_texture(x + 30, y + 140, card, white, 0, 0, 0, -1, -1, -1, -1, 0, x + 49, y + 159);
        }
    }
    font_verdana_10_bold.draw_text_centred(x + 53, y + 137, x + 181, y + 161, animal.get_display_name().c_str(), white);
}

// Without a running scenario the title has an empty name and the deadline equals the start day,
// which time_share reports as a full bar.
void NotePanel::draw_goals() {
    if (!expanded) return;
    if (!content_texture) content_texture = texture_manager.load("REPOGOAL", 1);
    const int32_t x = x1, y = y1;
    const ScenarioInfo* s = running_scenario();
    font_verdana_12_bold_italic.draw_text(x + 49, y + 19, t_report.get(94, s ? s->name : ""), white);
    draw_sprite(x + 19, y + 267, "gbgbar01", &nnotein_sprites);

    const int32_t start = int32_t(game_clock.start_day), today = int32_t(game_clock.day);
    const int32_t deadline = s ? game.deadline() : start;
    const float share = time_share(start, today, deadline);
    draw_sprite(x + 27, y + 251, "timebar1", &nnotein_sprites);
    draw_sprite(x + 29, y + 253, "timebar2", &nnotein_sprites);
    // The full bar is 539 pixels and the fraction is cut off: a share of 0.5 fills 269, from x +
    // 29 to x + 297. An empty bar is skipped because its right edge would lie left of its start.
    const int32_t fill = int32_t(539.0f * share);
    if (fill > 0) stretched(x + 29, y + 253, "timebar3", x + 29 + fill - 1);
    draw_sprite(x + 30, y + 254, "timebar4", &nnotein_sprites);

    font_verdana_10.draw_text(x + 27, y + 239, t_report.get(101), white);
    font_verdana_10.draw_text_right(x + 570, y + 239, t_report.get(102), white);
    const std::string start_text = month_year_text(int32_t(game_clock.base_year), calendar.date_part(start, 'M'),
                                                   int32_t(game_clock.start_year), true);
    font_verdana_10.draw_text(x + 27, y + 269, start_text.c_str(), white);
    const std::string end_text = month_year_text(int32_t(game_clock.base_year), calendar.date_part(deadline, 'M'),
                                                 calendar.date_part(deadline, 'Y'), true);
    font_verdana_10.draw_text_right(x + 570, y + 269, end_text.c_str(), white);
    const std::string span = t_basic.day_span_text(start, today, false, false, false);
    font_verdana_10.draw_text_centred(x + 27, y + 269, x + 570, y + 279, t_report.get(105, span.c_str()), white);
    // The play time is divided by 60 because minute_span_text works in minutes.
    const double played = double(game_clock.play_time(uint32_t(platform::clock_unix_seconds()))) / 60.0;
    const std::string play = t_basic.minute_span_text(0.0, played, false, false, false);
    font_verdana_10.draw_text_centred(x + 27, y + 281, x + 570, y + 291, t_report.get(106, play.c_str()), white);
    draw_goal_rows();
}

void NotePanel::draw_goal_rows() {
    const ScenarioInfo* s = running_scenario();
    if (!s) return;
    const int32_t x = x1, y = y1;
    // While the month report or the win or lose screen is open, the flag goes to both the group
    // counts and the current values, so the two are evaluated on the same basis.
    const uint8_t flag = panel_open(GamePanel::end_of_month_report) || panel_open(GamePanel::win_lose_screen);
    // The first entry counts the met goals of the first group, the second those of the second
    // group.
    int32_t met[2] = {0, 0};
    count_met_goals(*s, flag, met);

    font_verdana_10_bold.draw_text(x + 49, y + 47, t_report.get(97), white);
    font_verdana_10_bold.draw_text_centred(x + 301, y + 47, x + 361, y + 60, t_report.get(98), white);
    font_verdana_10_bold.draw_text_centred(x + 395, y + 47, x + 455, y + 60, t_report.get(99), white);
    font_verdana_10_bold.draw_text_centred(x + 489, y + 47, x + 549, y + 60, t_report.get(100), white);

    const int32_t rows = int32_t(goal_rows.size());
    for (int32_t d = 0; d < goal_rows_shown; ++d) {
        // Rows are counted from 1 here: at scroll position 3 the top line is row 4, stored at
        // index 3. The loop ends early when the list runs out.
        const int32_t i = bar_a.position + 1 + d;
        if (i < 1 || i > rows) break;
        const int32_t t = y + 66 + 18 * d;
        const int16_t row = goal_rows[size_t(i - 1)];
        if (row == heading_row) {
            // The heading of the goals that follow it: the first group's when its first goal is a main goal.
            const bool first = heads_main_goals(*s, goal_rows, size_t(i - 1));
            draw_sprite(x + 19, t, "bgbar14", &nnotein_sprites);
            font_verdana_12_bold.draw_text(
                x + 19, t,
                t_report.get(95, first ? 1 : 2, met[first ? 0 : 1], first ? first_group_size : second_group_size),
                white);
            continue;
        }
        // The row holds an index into the scenario's goals taken when the note was opened, so it
        // is checked against the goals of the scenario running now.
        if (row < 0 || size_t(row) >= s->goals.size()) continue;
        const ScenarioGoal& goal = s->goals[size_t(row)];
        draw_sprite(x + 19, t, goal_band(goal_place(goal_rows, size_t(i - 1))), &nnotein_sprites);
        font_verdana_10_bold.draw_text(x + 49, t + 2, goal.text, white, x + 269);
        // A goal without a value source shows 0 as its current value.
        const float value = goal.value ? float(goal.value->evaluate_flag(flag)) : 0.0f;
        const std::string target = goal_value_text(goal, goal.target);
        const std::string current = goal_value_text(goal, value);
        font_verdana_10_bold.draw_text_centred(x + 301, t, x + 361, t + 14, target.c_str(), white);
        font_verdana_10_bold.draw_text_centred(x + 395, t, x + 455, t + 14, current.c_str(), white);
        // The last column shows text 107 for a met goal and 108 for one not met.
        font_verdana_10_bold.draw_text_centred(x + 489, t, x + 549, t + 14,
                                               t_report.get(s->test_goal(goal, 0) ? 107 : 108), white);
    }
}
