/*
 * Shows one scenario record in a centred window. open() picks the record from the level and the
 * game's variant, measures its description, groups its awards and counts the table rows; the
 * results set the ranges of the two scroll bars. detect() lets the bars move, and draw() looks the
 * record up again from selection and places text and rows by the bars' positions. Textures load at
 * the first drawing that needs them, and the held ones are released in on_deinit().
 */
#include "ui/front/career_goals_page.h"

#include "data/career/scenario_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/main_menu.h"
#include "ui/panel_skins.h"

#include <cstdio>

namespace {
constexpr uint32_t white = 0xFFFFFFFFu;
// Same order as held. draw() loads the first three, draw_goals() the last one and only when there
// are award groups.
constexpr const char* held_names[4] = {"SPREVIEW", "SPREVIE2", "SPREVIE3", "AWARDRES"};
} // namespace

CareerGoalsPage::~CareerGoalsPage() {
    if (initialised) deinit();
}

int32_t CareerGoalsPage::on_init() {
    const int32_t x = (current_display.width - page_width) / 2, y = (current_display.height - page_height) / 2;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = page_width;
    height = page_height;
    // The right and bottom edges are inclusive, hence the -1: a page at x 200 spans 200 to 824.
    x2 = int16_t(x + page_width - 1);
    y2 = int16_t(y + page_height - 1);
    sprite_set = &career2_sprites;
    init_state_button(close_button, x + 574, y, &career2_sprites, "close_", "CloseD");
    // Only clears the pointers, so textures from an earlier run must already have been released by
    // on_deinit().
    for (Texture*& t : held) t = nullptr;
    description_bar.init_slider(x + 576, y + 79, x + 585, y + 178, 2, draw_vscroll_bar, 0, 1, 1);
    description_bar.set_wheel_area(x + 360, y + 85, x + 585, y + 181);
    goals_bar.init_slider(x + 576, y + 214, x + 585, y + 343, 2, draw_vscroll_bar, 0, 1, 1);
    goals_bar.set_wheel_area(x + 29, y + 217, x + 585, y + 343);
    for (ScrollBar* b : {&description_bar, &goals_bar}) {
        b->configure(0, 0, 0);
        b->wheel_enabled = 1;
    }
    award_groups.clear();
    selection = 0;
    return 1;
}

// Clearing each slot keeps a second call from releasing the same texture twice and makes the next
// drawing load it again.
void CareerGoalsPage::release_textures() {
    for (Texture*& t : held) {
        if (t) texture_manager.release(t);
        t = nullptr;
    }
}

int32_t CareerGoalsPage::on_deinit() {
    clear_award_groups();
    release_textures();
    close_button.reset();
    description_bar.reset();
    goals_bar.reset();
    return 1;
}

void CareerGoalsPage::open(int16_t level) {
    if (level == 0 || !initialised) return;
    const int32_t x = (current_display.width - page_width) / 2;
    // Re-centres the page when the display width has changed since it was placed. The button and
    // the bars hold absolute coordinates, so they must move by the same dx: going from width 1024
    // to 1280 takes x from 199 to 327, a dx of 128.
    if (x != x1) {
        const int32_t dx = x - x1;
        x1 = home_x = rest_x = int16_t(x);
        x2 = int16_t(x + page_width - 1);
        close_button.move(dx, 0, -1, -1, 1);
        for (ScrollBar* b : {&description_bar, &goals_bar}) {
            b->move(b->x1 + dx, b->y1, b->x2 + dx, b->y2);
            b->set_wheel_area(b->wheel_x1 + dx, b->wheel_y1, b->wheel_x2 + dx, b->wheel_y2);
        }
    }
    // Only variants 1 to 3 name a record; with any other the record stays null and selection
    // becomes 0.
    const int variant = game.scenario_variant;
    const ScenarioInfo* record =
        variant >= 1 && variant <= 3 ? scenario_record(make_selection(level, variant)) : nullptr;
    selection = int16_t(record ? make_selection(level, variant) : 0);
    // The bottom limit 0x7FFF keeps the height of the text box from cutting the line count short.
    int32_t lines = 0, first = 0;
    if (record && record->has_detail)
        font_verdana_10.count_lines(x1 + 360, y1 + 85, x1 + 575, 0x7FFF, record->detail.c_str(), 0, lines, first, 1.0f,
                                    1.0f);
    // The bar counts hidden lines from 0: 12 lines with 7 visible give a last position of 5, and
    // draw() adds 1 to get the first line shown. Text that fits gives range 0, and then the bar is
    // not drawn.
    if (lines > visible_description_lines) description_bar.configure(0, lines - visible_description_lines, 0);
    else description_bar.configure(0, 0, 0);
    // Must run before count_goal_rows(), which counts the groups made here.
    group_awards();
    count_goal_rows();
    Panel::open();
}

void CareerGoalsPage::close() {
    scenario_voice().stop();
    Panel::close();
}

void CareerGoalsPage::group_awards() {
    // Without a scenario the groups are emptied, so that awards of an earlier one do not stay in
    // the table.
    if (selection == 0) return clear_award_groups();
    group_scenario_awards(scenario_record(selection), award_groups);
}

void CareerGoalsPage::count_goal_rows() {
    if (selection == 0) return;
    const GoalRowCount n = count_scenario_rows(scenario_record(selection), award_groups);
    main_goal_count = n.main_goals;
    side_goal_count = n.side_goals;
    award_group_count = n.groups;
    const int total = n.total();
    // Rows are numbered from 1, so the last start row is total - 6: with 10 rows the bar runs from
    // 1 to 4, and position 4 shows rows 4 to 10. The 6 is visible_goal_rows less one and must
    // change with it.
    if (total > visible_goal_rows) goals_bar.configure(1, total - 6, 1);
    else goals_bar.configure(1, 1, 1);
}

int32_t CareerGoalsPage::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    const InputShape page = InputShape::make_rect(x1, y1, x2, y2);
    // Taken before the controls are polled, so a left press or release on the page that no control
    // uses is still reported as taken at the end. A mouse that merely hovers returns 0.
    const bool over = input.mouse_down_in(page, BUTTON_LEFT) || input.mouse_released_in(page, BUTTON_LEFT);
    if (close_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        close();
        return 1;
    }
    if (description_bar.detect_vertical() == ScrollBar::took_input) return 1;
    if (goals_bar.detect_vertical() == ScrollBar::took_input) return 1;
    return over ? 1 : 0;
}

// Keeps the icons of a group around roughly the same middle: one at x + 495, two at 484 and 502,
// three at 475, 493 and 511. Further icons would go on to the right in steps of 18.
int32_t CareerGoalsPage::award_icon_x(int32_t x, int n, int k) {
    if (n <= 1) return x + 495;
    if (n == 2) return x + 484 + 18 * k;
    return x + 475 + 18 * k;
}

int32_t CareerGoalsPage::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("CAREER2", 1);
    for (int k = 0; k < 3; ++k)
        if (!held[k]) held[k] = texture_manager.load(held_names[k], 1);
    const int32_t x = x1, y = y1;
    draw_sprite(x, y, "goalpanL", sprite_set, white);
    draw_sprite(x + 219, y, "goalpanC", sprite_set, white, 0, 0, 0, -1, -1, -1, -1, 0, x + 582, -1);
    draw_sprite(x + 583, y, "goalpanR", sprite_set, white);
    font_verdana_12_bold_italic.draw_text(x + 6, y + 10, t_scenar.get(75), white);
    close_button.draw();
    if (const ScenarioInfo* record = scenario_record(selection)) {
        if (record->has_detail && !record->detail.empty())
            font_verdana_10.draw_wrapped(x + 360, y + 85, x + 575, y + 181, record->detail.c_str(), white, 0,
                                         description_bar.position + 1, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
        font_verdana_12_bold_italic.draw_text(x + 33, y + 45, record->name, white, x + 350);
        const Font& label = font_verdana_10_bold;
        label.draw_text(x + 33, y + 84, t_scenar.get(1), white);
        label.draw_text_right(x + 209, y + 84, Misc::number_text(int32_t(record->player_cash), 2), white);
        label.draw_text(x + 33, y + 98, t_scenar.get(74), white);
        label.draw_text_right(x + 209, y + 98, Misc::number_text(record->time_limit, 1), white);
        label.draw_text(x + 33, y + 112, t_scenar.get(73), white);
        // Holds the text index within 1 to 4, so a difficulty of 0 shows as 1 and 9 shows as 4.
        const int32_t shown = record->difficulty < 1 ? 1 : record->difficulty > 4 ? 4 : record->difficulty;
        label.draw_text_right(x + 209, y + 112, t_scenar.get(71, shown), white);
        char name[8];
        preview_sprite_name(*record, name);
        if (name[0]) {
            auto picture = [&](const SpriteSet* set) {
                return draw_sprite(x + 219, y + 80, name, set, white, 0, 0, 0, -1, -1, -1, -1, 0, x + 350, y + 182);
            };
            // Outside the tutorial path the picture may be in either of two sets; a zero result
            // from drawing with the first is the cue to try the second.
            if (main_menu.tutorial_path) picture(&spreview_sprites);
            else if (!picture(&sprevie2_sprites)) picture(&sprevie3_sprites);
        }
        draw_goals();
    }
    // The description bar starts at 0 and the goals bar at 1, so these differing limits both mean
    // that there is something to scroll.
    if (description_bar.range > 0) description_bar.draw();
    if (goals_bar.range > 1) goals_bar.draw();
    return 1;
}

void CareerGoalsPage::draw_goals() {
    const ScenarioInfo* record = scenario_record(selection);
    if (!record) return;
    const int32_t x = x1, y = y1;
    font_verdana_12_bold_italic.draw_text(x + 33, y + 200, t_scenar.get(3), white);
    if (!award_groups.empty() && !held[3]) held[3] = texture_manager.load(held_names[3], 1);
    std::vector<GoalTableRow> table;
    list_goal_rows(*record, award_groups, table);
    for (const GoalTableRow& r : table) {
        // Turns the row number into a slot in the window: at position 3, row 3 takes slot 0 and
        // row 9 slot 6, which lies at y + 325. Rows outside the seven slots are skipped.
        const int shown = r.number - goals_bar.position;
        if (shown < 0 || shown >= visible_goal_rows) continue;
        const int32_t ty = y + 217 + 18 * shown;
        if (r.header_text) {
            draw_sprite(x + 29, ty, "gtitbar", sprite_set, white);
            font_verdana_12_bold.draw_text(x + 31, ty, t_scenar.get(r.header_text), white);
            continue;
        }
        draw_sprite(x + 29, ty, r.alternate % 2 == 0 ? "darkbar" : "lightbar", sprite_set, white);
        // A row that is neither a header nor a goal carries an index into award_groups.
        if (r.goal) {
            font_verdana_12.draw_text(x + 31, ty, r.goal->text, white, x + 431);
            font_verdana_12.draw_text_centred(x + 467, ty + 1, x + 527, ty + 13, goal_target_text(*r.goal), white);
        } else {
            draw_award_group(*record, size_t(r.group), ty);
        }
    }
}

void CareerGoalsPage::draw_award_group(const ScenarioInfo& record, size_t g, int32_t ty) {
    font_verdana_12.draw_text(x1 + 29, ty, award_group_name(record, award_groups[g]), white, x1 + 431);
    const int n = int(award_groups[g].awards.size());
    for (int k = 0; k < n; ++k) {
        const int16_t a = award_groups[g].awards[size_t(k)];
        // The group holds indices into the record's awards. The cast turns a negative index into a
        // huge one, so the one comparison catches both ends; a bad index leaves award null and the
        // icon becomes "icon0".
        const ScenarioAward* award = size_t(a) < record.awards.size() ? &record.awards[size_t(a)] : nullptr;
        char icon[16];
        std::snprintf(icon, sizeof icon, "icon%d", award ? award_class_of(*award) : 0);
        const int32_t ix = award_icon_x(x1, n, k);
        draw_sprite(ix, ty - 1, icon, &awardres_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, ix + 15, ty + 14);
        help_text.hover_text(ix, ty - 1, ix + 15, ty + 14, award_help_title(award), award_help_text(award));
    }
}
