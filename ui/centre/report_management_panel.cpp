/*
 * Runs a tabbed report page for the firm picked in the report frame: zoo name, fee and opening,
 * staff training, advertising and loans. process() rebuilds the lists and totals of the current
 * section, detect() offers the input to one control after another until one takes it, and draw()
 * paints the section. Edits are made in working copies such as fee_shown, media_rows and
 * borrow_amount, then written to the Firm or Group. refresh_from_frame notices a change of firm by
 * comparing the scope and firm last seen, so that stale copies are not written to another firm.
 */
#include "ui/centre/report_management_panel.h"

#include "data/media/media_res.h"
#include "engine/app_globals.h"
#include "engine/calendar.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game_clock.h"
#include "game/zoomap/zoo_name_res.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/line_graph.h"
#include "ui/centre/report_management_tools.h"
#include "ui/centre/report_panel.h"
#include "ui/park/news/zoo_open_panel.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"

#include <algorithm>
#include <string>

ReportManagementPanel report_management_panel;
// Record number in the zoo name table, counted from 1. The starting 0 stands before the first
// record: next leads to 1, previous wraps to the last.
uint16_t zoo_name_cursor = 0;

namespace management {

constexpr int32_t no_hot_key = -1;

// Turns a button result into a step size: 1 for an ordinary step, 2 for a jump to the limit, 0 for
// nothing. The negative results -1 and -2 are taken like a left and a right click.
int step_of(Button& b) {
    const int32_t r = b.detect(0, 0, no_hot_key, 1, 0, 1);
    if (r == Button::left_click || r == -1) return 1;
    if (r == Button::right_click || r == -2) return 2;
    return 0;
}

// Accepts positive results alone, so the negative ones that step_of also counts as steps do not
// trigger a plain button.
bool clicked(Button& b) { return b.detect(0, 0, no_hot_key, 0, 0, 0) > 0; }

// A field is a left cap, a centre stretched from mx to right, and a right cap at rx. The callers
// pass rx as right + 1, so the pieces meet without gap or overlap.
void draw_field(int32_t x, int32_t y, int32_t mx, int32_t right, int32_t bottom, int32_t rx) {
    const SpriteSet* set = &repomana_sprites;
    draw_sprite(x, y, "28l", set);
    draw_sprite(mx, y, "28c", set, white, 0, 0, 0, -1, -1, -1, -1, 0, right, bottom);
    draw_sprite(rx, y, "28r", set);
}

// Both edges count as inside, which fits rectangles whose right and bottom are the last pixel, as
// on_init sets them for the page.
bool mouse_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return input.mouse_x >= x1 && input.mouse_x <= x2 && input.mouse_y >= y1 && input.mouse_y <= y2;
}

bool left_press_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return input.mouse_down_in(InputShape::make_rect(x1, y1, x2, y2), BUTTON_LEFT);
}

// f is the filled share of a bar 26 pixels wide, while value is just the number in the hover text.
// For f = 0.5 the fill is 13 and the source columns run from 0 to 12. A fill that rounds down to 0
// is skipped, since its last column would be -1.
void draw_value_bar(int32_t x, int32_t t, float value, float f) {
    const SpriteSet* set = &repomana_sprites;
    draw_sprite(x, t, "pillb", set);
    const int32_t fill = int32_t(26.0f * f);
    if (fill > 0)
        draw_sprite(x + 3, t + 2, "pillb_g", set, white, 0, 0, 0, 0, 0, fill - 1, -1, 0, int32_t(float(x) + 26.0f * f),
                    t + 13);
    help_text.hover_text(x, t, x + 26, t + 16, Misc::number_text(int32_t(value), 1), "");
}

// The result stays between 0 and top. With amount 50 and top 200, a value of 30 going down gives 0
// and 180 going up gives 200. top must not be negative, as std::clamp needs its lower bound to be
// no greater than its upper one.
float stepped(float value, int step, bool up, float amount, float top) {
    if (step == 2) return up ? top : 0.0f;
    return std::clamp(value + (up ? amount : -amount), 0.0f, top);
}

} // namespace management

namespace {

using namespace management;
constexpr int32_t key_enter = 13;

// Offsets are from the page corner. The four sprites are in the order Button::init receives them,
// with the suffixes ou, do, ov and di that state_suffix also uses. A null help key leaves that
// help unset.
struct Look {
    int16_t dx, dy;
    const char* sprites[4];
    const char* help;
    const char* disabled_help;
};

// In the order of ReportManagementPanel::Section.
const Look tab_looks[ReportManagementPanel::section_count] = {
    {21, 37, {"zoo_ou", "zoo_do", "zoo_ov", "zoo_di"}, "RePolicy", nullptr},
    {18, 93, {"train_ou", "train_do", "train_ov", "train_di"}, "ReTrain", nullptr},
    {17, 121, {"adv_ou", "adv_do", "adv_ov", "adv_di"}, "ReAdvert", nullptr},
    {19, 65, {"loan_ou", "loan_do", "loan_ov", "loan_di"}, "ReLoan", nullptr},
};

// In the order of ReportManagementPanel::PolicyButton.
const Look policy_looks[ReportManagementPanel::policy_button_count] = {
    {297, 135, {"zoop_ou", "zoop_do", "zoop_ov", "zoop_di"}, "ROpenZoo", "OpenZoD"},
    {327, 135, {"zoclo_ou", "zoclo_do", "zoclo_ov", "zoclo_di"}, "RClosZoo", "CloseZoD"},
    {285, 89, {"Left_ou", "Left_do", "Left_ov", "Left_di"}, "FreePzNa", nullptr},
    {307, 89, {"Right_ou", "Right_do", "Right_ov", "Right_di"}, "FreeNzNa", nullptr},
    {329, 89, {"bkm_ou", "bkm_do", "bkm_ov", "bkm_di"}, "ReMaRena", nullptr},
    {327, 185, {"feein_ou", "feein_do", "feein_ov", "feein_di"}, "AFeeP", nullptr},
    {297, 185, {"feede_ou", "feede_do", "feede_ov", "feede_di"}, "AFeeM", nullptr},
};

// In the order of ReportManagementPanel::LoanButton.
const Look loan_looks[ReportManagementPanel::loan_button_count] = {
    {581, 85, {"Inc_ou", "Inc_do", "Inc_ov", "Inc_di"}, "BorrowP", nullptr},
    {551, 85, {"Dec_ou", "Dec_do", "Dec_ov", "Dec_di"}, "BorowM", nullptr},
    {581, 135, {"Inc_ou", "Inc_do", "Inc_ov", "Inc_di"}, "RepayP", nullptr},
    {551, 135, {"Dec_ou", "Dec_do", "Dec_ov", "Dec_di"}, "RepayM", nullptr},
    {611, 85, {"Con_ou", "Con_do", "Con_ov", "Con_di"}, "LoanConf", nullptr},
    {611, 135, {"Con_ou", "Con_do", "Con_ov", "Con_di"}, "LoanConf", nullptr},
};

void make_button(Button& b, int32_t x, int32_t y, const Look& look, bool push) {
    b.init(x + look.dx, y + look.dy, &repomana_sprites, look.sprites[0], look.sprites[1], look.sprites[2],
           look.sprites[3], push ? 1 : 0, 0, 0, 1, 1, 0, 0, 0);
    if (look.help) b.set_help(look.help);
    if (look.disabled_help) b.set_disabled_help(look.disabled_help);
}

// The order of the tests sets the priority: a disabled control looks disabled even when pressed or
// under the mouse, and a pressed one does not change under the mouse.
const char* state_suffix(bool disabled, bool pressed, bool over) {
    return disabled ? "di" : pressed ? "do" : over ? "ov" : "ou";
}

// The selection of a list kept on a live unit: a row naming another unit takes it; a unit gone, or no row,
// moves the selection to the first row, or clears it for an empty list.
void check_selection(const ManagementRows& rows, int16_t& row, int16_t& unit) {
    const int32_t n = int32_t(rows.size());
    // Within the list the row number wins over the unit. If row 3 was unit 17 and a rebuild put
    // unit 40 there, the selection becomes unit 40.
    if (row >= 1 && row <= n && rows[size_t(row - 1)]->user_value != unit)
        unit = int16_t(rows[size_t(row - 1)]->user_value);
    // The cast through uint16_t keeps a unit number above 32767, stored as a negative int16_t,
    // from being widened to a huge index.
    if (row != 0 && unit_array.get(uint32_t(uint16_t(unit)))) return;
    if (n == 0) {
        row = unit = 0;
    } else {
        row = 1;
        unit = int16_t(rows[0]->user_value);
    }
}

} // namespace

ReportManagementPanel::~ReportManagementPanel() {
    if (initialised) deinit();
}

// The page works with group 1 throughout: its loans, its cash and the check that any firm exists
// come from this record.
Group* ReportManagementPanel::first_group() { return group_array.get(1); }

Firm* ReportManagementPanel::selected_firm() { return report_panel.report_firm_record(); }

// Null when no firm is selected or the firm has no zoo, so callers must test the result.
Zoo* ReportManagementPanel::selected_zoo() {
    const Firm* firm = selected_firm();
    return firm ? firm->zoo() : nullptr;
}

// Places the page inside the report frame and builds its controls at absolute positions. x2 and y2
// are the last pixels of the page, hence the - 1. Textures are left to open() and draw().
int32_t ReportManagementPanel::on_init() {
    const int32_t x = ReportPanel::frame_x, y = ReportPanel::frame_y + ReportPanel::layout_dy();
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = page_width, height = page_height;
    x2 = int16_t(x + page_width - 1), y2 = int16_t(y + page_height - 1);
    is_open = 0;
    sprite_set = &repomana_sprites;
    section = policy_section;
    seen_scope = seen_firm = 0;
    std::fill(std::begin(dropdown_words), std::end(dropdown_words), int16_t(0));
    animal_view = 0;
    zoo_open_shown = 0;
    fee_shown = -1.0f;

    // Tabs are made without the push flag because their pressed state shows the current section
    // and is set by process().
    for (int i = 0; i < section_count; ++i) make_button(section_tabs[i], x, y, tab_looks[i], false);
    for (int i = 0; i < policy_button_count; ++i) make_button(policy_buttons[i], x, y, policy_looks[i], true);
    for (int i = 0; i < loan_button_count; ++i) make_button(loan_buttons[i], x, y, loan_looks[i], true);
    make_button(animal_list_button, x, y, {327, 305, {"dot_ou", "dot_do", "dot_ov", "dot_di"}, "AnimAdve", "AniAdveD"},
                true);
    make_button(back_to_media_button, x, y, {597, 325, {"con_ou", "con_do", "con_ov", "con_di"}, "AnimAdvY", nullptr},
                true);
    make_button(dropdown_open_button, x, y, {483, 41, {"down_ou", "down_do", "down_ov", "down_di"}, nullptr, nullptr},
                true);
    make_button(dropdown_close_button, x, y, {483, 41, {"up_ou", "up_do", "up_ov", "up_di"}, nullptr, nullptr}, true);
    make_button(auto_advertise_toggle, x, y,
                {81, 325, {"p_ani_ou", "p_ani_do", "p_ani_ov", "p_ani_di"}, "AniAddA", nullptr}, false);
    make_button(all_rows_minus, x, y, {567, 37, {"dec_ou", "dec_do", "dec_ov", "dec_di"}, "AniAdvAD", nullptr}, true);
    make_button(all_rows_plus, x, y, {597, 37, {"inc_ou", "inc_do", "inc_ov", "inc_di"}, "AniAdvAU", nullptr}, true);

    // The max keeps a negative count from becoming an enormous size_t. The list is sized once
    // here, one row for each medium.
    media_rows.assign(size_t(std::max<int>(media_res.count, 0)), MediaBudgetRow{});
    for (size_t i = 0; i < media_rows.size(); ++i) {
        MediaBudgetRow& row = media_rows[i];
        const MediaEntry* medium = media_res.get(int(i) + 1);
        // A missing medium or a negative value gives a maximum of 0, which keeps the range passed
        // to stepped() valid and pins the budget at 0.
        row.maximum = medium ? std::max(medium->value, 0.0f) : 0.0f;
        // Matches the fields painted by draw_media: row 0 at 105, row 1 at 155, row 2 at 205.
        const int16_t dy = int16_t(105 + 50 * int(i));
        make_button(row.minus, x, y, {297, dy, {"dec_ou", "dec_do", "dec_ov", "dec_di"}, "AdvertM", nullptr}, true);
        make_button(row.plus, x, y, {327, dy, {"inc_ou", "inc_do", "inc_ov", "inc_di"}, "AdvertP", nullptr}, true);
    }

    name_field.init(x + 87, y + 91, x + 287, "", name_capacity, &font_verdana_10_bold, white, 1, 2, 0, 1, 0);
    name_field.unfocus();
    list_bar.init_list(x + 628, y + 83, x + 638, y + 303, 1, draw_management_scroll_bar, 0, 1, 1);
    list_bar.configure(0, 0, 0);
    list_bar.set_wheel_area(x + 311, y + 85, x + 641, y + 301);
    list_bar.wheel_enabled = 1;
    return 1;
}

int32_t ReportManagementPanel::on_deinit() {
    // The pointers are cleared after the release because process(), open() and draw() decide by
    // them whether a texture is held.
    for (Texture** t : {&background_texture, &goods_texture})
        if (*t) {
            texture_manager.release(*t);
            *t = nullptr;
        }
    portrait_texture.reset();
    sprite_set = nullptr;
    for (Button& b : section_tabs) b.reset();
    for (Button& b : policy_buttons) b.reset();
    for (Button& b : loan_buttons) b.reset();
    for (Button* b : {&animal_list_button, &back_to_media_button, &all_rows_plus, &all_rows_minus,
                      &dropdown_open_button, &dropdown_close_button, &auto_advertise_toggle})
        b->reset();
    list_bar.reset();
    name_field.free();
    for (MediaBudgetRow& row : media_rows) {
        row.plus.reset();
        row.minus.reset();
    }
    media_rows.clear();
    for (ManagementRows* rows : {&animal_rows, &animal_plus, &animal_minus, &training_rows, &training_plus,
                                 &training_minus, &type_entries, &sort_entries})
        clear_rows(*rows);
    return 1;
}

// Gives the three confirm buttons fixed rectangles of 30 by 30 pixels, for example 597 to 626
// inclusive, relative to the current page corner.
void ReportManagementPanel::relayout() {
    back_to_media_button.move(x1 + 597, y1 + 325, x1 + 626, y1 + 354, 0);
    loan_buttons[borrow_confirm_button].move(x1 + 611, y1 + 85, x1 + 640, y1 + 114, 0);
    loan_buttons[repay_confirm_button].move(x1 + 611, y1 + 135, x1 + 640, y1 + 164, 0);
}

void ReportManagementPanel::open() {
    if (is_open) return;
    if (!background_texture) background_texture = texture_manager.load("REPOMANA", 1);
    // Makes the next refresh_from_frame read the firm again even if scope and firm are the same as
    // before closing, provided the real scope is not this value.
    seen_scope = 0xFFFF;
    dropdown_words[0] = dropdown_words[2] = 0;
    list_bar.set_position(0);
    relayout();
    Panel::open();
}

void ReportManagementPanel::close() {
    if (!is_open) return;
    dropdown_words[0] = dropdown_words[2] = 0;
    // Starts the delay after which process() gives up the portrait and goods textures, so
    // reopening the page soon afterwards finds them still loaded.
    close_time_ms = app_real_time_ms;
    name_field.unfocus();
    Panel::close();
}

// Returns 1 when the input has been used. The order matters: a name being typed is settled first,
// then the tabs, then the controls of the section.
int32_t ReportManagementPanel::detect(int32_t) {
    if (!is_open) return 0;
    const InputShape page = InputShape::make_rect(x1, y1, x2, y2);
    // Taken before any handler runs. A press or release on the page that no control wanted is
    // still reported as used at the end.
    const bool inside = input.mouse_down_in(page, BUTTON_LEFT) || input.mouse_released_in(page, BUTTON_LEFT);
    // Typing a name: Enter, or a left press anywhere, stores it before anything else takes the press.
    if (section == policy_section && name_field.focused && detect_zoo()) return 1;
    if (clicked(section_tabs[policy_section])) {
        section = policy_section;
        std::fill(std::begin(dropdown_words), std::end(dropdown_words), int16_t(0));
        return 1;
    }
    if (clicked(section_tabs[training_section])) {
        // Clicking the tab that is already current keeps the scroll position and the dropdown
        // state; they are reset just on a real change of section.
        if (section != training_section) {
            section = training_section;
            dropdown_words[0] = dropdown_words[2] = 0;
            list_bar.set_position(0);
        }
        return 1;
    }
    if (clicked(section_tabs[advertising_section])) {
        if (section != advertising_section) {
            section = advertising_section;
            std::fill(std::begin(dropdown_words), std::end(dropdown_words), int16_t(0));
            // The rows must match the selected firm before the first step, because
            // store_media_budgets writes them all back.
            load_media_budgets();
            list_bar.set_position(0);
        }
        return 1;
    }
    if (clicked(section_tabs[loans_section])) {
        section = loans_section;
        std::fill(std::begin(dropdown_words), std::end(dropdown_words), int16_t(0));
        return 1;
    }
    // The handlers are asked in turn and the first to return true ends the chain, so one click
    // cannot act in two of them.
    if (detect_zoo() || detect_media() || detect_animal_advertising() || detect_loans() || detect_training()) return 1;
    return inside ? 1 : 0;
}

int32_t ReportManagementPanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("REPOMANA", 1);
    switch (section) {
    case policy_section:
        draw_zoo_frames();
        draw_zoo_texts();
        break;
    case training_section: draw_training(); break;
    case advertising_section:
        if (animal_view) draw_animal_advertising();
        else draw_media();
        // Called in the animal view as well, where it returns at once.
        draw_media_texts();
        break;
    case loans_section:
        draw_loans();
        draw_loan_texts();
        break;
    default: break;
    }
    section_tabs[policy_section].draw();
    section_tabs[training_section].draw();
    section_tabs[advertising_section].draw();
    section_tabs[loans_section].draw();
    return 1;
}

void ReportManagementPanel::process() {
    if (!is_open) {
        // A close time of 0 means the page has not been closed yet. The unsigned difference stays
        // right when the millisecond counter wraps: closed at 0xFFFFFF00 and now at 0x100 gives
        // 512. The background texture is not dropped here.
        if (close_time_ms != 0 && uint32_t(app_real_time_ms - close_time_ms) > texture_keep_ms) {
            portrait_texture.reset();
            if (goods_texture) {
                texture_manager.release(goods_texture);
                goods_texture = nullptr;
            }
        }
        return;
    }
    // Set anew on each pass from section, so the tabs cannot disagree with the page shown,
    // whatever a click did to them.
    for (uint16_t i = 0; i < section_count; ++i) section_tabs[i].pressed = i == section ? 1 : 0;
    if (section == advertising_section) {
        if (animal_view) rebuild_animal_list();
        // Needed in the media view too, where the animals' total has its own row and enters the
        // grand total. In the animal view the list is rebuilt first.
        sum_animal_budgets();
    } else if (section == training_section) {
        rebuild_training_list();
        sum_training_budgets();
    }
    // The two all-rows buttons serve both lists, so their help follows the view. The selection is
    // checked after the rebuild above, since it compares the unit with the new rows.
    if (section == advertising_section && animal_view) {
        all_rows_plus.set_help("AniAdvAU");
        all_rows_minus.set_help("AniAdvAD");
        check_selection(animal_rows, selected_animal_row, selected_animal);
    } else if (section == training_section) {
        all_rows_plus.set_help("StaTraAU");
        all_rows_minus.set_help("StaTraAD");
        check_selection(training_rows, selected_staff_row, selected_staff);
    }
}

// ---- zoo policy

bool ReportManagementPanel::refresh_from_frame(bool with_open_state) {
    const Group* group = first_group();
    const bool changed = report_panel.report_scope != seen_scope || report_panel.report_firm != seen_firm;
    // A group without firms, or no group, is refreshed on each call even if nothing changed. The
    // return value tells callers whether their own copies need reloading.
    if (!changed && group && group->firm_count() > 0) return false;
    const Firm* firm = selected_firm();
    if (!firm) {
        name_field.set_text(t_report.get(22));
        // -1 marks a fee that is not known; draw_zoo_texts then leaves the figure out.
        fee_shown = -1.0f;
        if (with_open_state) zoo_open_shown = 0;
    } else {
        name_field.set_text(firm->name);
        fee_shown = firm->fee;
        if (with_open_state) {
            const Zoo* zoo = firm->zoo();
            zoo_open_shown = zoo ? zoo->open_flag : 0;
        }
    }
    // Noted even when no firm was found, so that a later change is measured against what is on the
    // page now.
    seen_scope = report_panel.report_scope;
    seen_firm = report_panel.report_firm;
    return true;
}

void ReportManagementPanel::draw_zoo_frames() {
    draw_field(x1 + 81, y1 + 85, x1 + 99, x1 + 332, y1 + 114, x1 + 333);
    draw_field(x1 + 81, y1 + 135, x1 + 99, x1 + 272, y1 + 164, x1 + 273);
    draw_field(x1 + 81, y1 + 185, x1 + 99, x1 + 272, y1 + 214, x1 + 273);
    // Read from the zoo at each draw. After a click on close with visitors inside, the zoo is
    // still open until the question is confirmed, and this brings the page back to the real state.
    if (const Firm* firm = selected_firm())
        if (const Zoo* zoo = firm->zoo()) zoo_open_shown = zoo->open_flag;
    // The two buttons exclude each other: an open zoo can be closed, a closed one opened.
    policy_buttons[open_zoo_button].enabled = zoo_open_shown ? 0 : 1;
    policy_buttons[close_zoo_button].enabled = zoo_open_shown ? 1 : 0;
    for (PolicyButton b : {previous_name_button, next_name_button, open_zoo_button, close_zoo_button, fee_plus_button,
                           fee_minus_button, rename_button})
        policy_buttons[b].draw();
}

void ReportManagementPanel::draw_zoo_texts() {
    // Must come before the drawing, which uses the name, fee and open state it fills in.
    refresh_from_frame(true);
    name_field.draw(true, name_field.focused);
    font_verdana_12_bold_italic.draw_text(x1 + 81, y1 + 43, t_report.get(30), white);
    font_verdana_10_bold.draw_text(x1 + 81, y1 + 71, t_freeg.get(3), white);
    font_verdana_10_bold.draw_text(x1 + 81, y1 + 121, t_report.get(190), white);
    font_verdana_10_bold.draw_text(x1 + 81, y1 + 171, t_report.get(191), white);
    font_verdana_10_bold.draw_text(x1 + 87, y1 + 141, t_report.get(zoo_open_shown ? 31 : 32), white);
    if (fee_shown != -1.0f)
        font_verdana_10_bold.draw_text(x1 + 87, y1 + 191, Misc::number_text(int32_t(fee_shown), 2), white);
}

bool ReportManagementPanel::detect_zoo() {
    if (section != policy_section || !selected_firm()) return false;
    // While the name has the focus it takes the input. Enter or a left press stores it; other keys
    // the field reports are used up here, so they reach no other control.
    if (name_field.focused) {
        const int32_t r = name_field.detect(false);
        if (r == key_enter) {
            name_field.unfocus();
            apply_zoo_settings();
            return true;
        }
        if (r != 0) return true;
        if (input.mouse_down(BUTTON_LEFT)) {
            name_field.unfocus();
            apply_zoo_settings();
            return true;
        }
    }
    if (clicked(policy_buttons[rename_button])) {
        name_field.focus();
        name_field.select_all();
        return true;
    }
    // The fee buttons change fee_shown and leave the writing to apply_zoo_settings. A right click
    // goes directly to the highest or the lowest fee.
    const float max_fee = firm_constants.max_fee, min_fee = firm_constants.min_fee;
    if (const int s = step_of(policy_buttons[fee_plus_button])) {
        fee_shown = s == 2 ? max_fee : std::clamp(fee_shown + fee_step, 0.0f, max_fee);
        apply_zoo_settings();
        return true;
    }
    if (const int s = step_of(policy_buttons[fee_minus_button])) {
        fee_shown = s == 2 ? min_fee : std::clamp(fee_shown - fee_step, min_fee, max_fee);
        apply_zoo_settings();
        return true;
    }
    if (clicked(policy_buttons[open_zoo_button])) {
        // States just the wish. apply_zoo_settings compares it with the zoo and decides whether to
        // act at once or to ask.
        zoo_open_shown = 1;
        apply_zoo_settings();
        return true;
    }
    if (clicked(policy_buttons[close_zoo_button])) {
        zoo_open_shown = 0;
        apply_zoo_settings();
        return true;
    }
    const bool previous = clicked(policy_buttons[previous_name_button]);
    if (previous || clicked(policy_buttons[next_name_button])) {
        // An empty table has no record to offer: the cursor stays.
        const int32_t count = zoo_name_res.count;
        if (count < 1) return true;
        // Wraps at both ends: with 40 names, next from 40 gives 41 and so 1, and previous from 1
        // gives 0 and so 40.
        int32_t k = int32_t(zoo_name_cursor) + (previous ? -1 : 1);
        if (k < 1) k = count;
        if (k > count) k = 1;
        zoo_name_cursor = uint16_t(k);
        if (const ZooName* name = zoo_name_res.name(k)) name_field.set_text(name->text);
        apply_zoo_settings();
        return true;
    }
    return false;
}

// Stores fee, name and open state together, whichever of them was edited. The untouched ones must
// therefore hold the firm's present values, as loaded by refresh_from_frame.
void ReportManagementPanel::apply_zoo_settings() {
    const Group* group = first_group();
    Firm* firm = selected_firm();
    if (!group || group->firm_count() == 0 || !firm) return;
    firm->fee = fee_shown;
    // Or-ed in, so marks already set for other changes are kept.
    firm->dirty_b |= Firm::dirty_fee;
    firm->set_name(name_field.text());
    Zoo* zoo = firm->zoo();
    // A change of name or fee ends here, as the open state already agrees; without this test each
    // such edit would open or close the zoo again.
    if (!zoo || zoo->open_flag == zoo_open_shown) return;
    if (!zoo_open_shown) {
        if (zoo->visitor_count > 0) {
            // The zoo stays open until the player confirms the question about this zoo.
            zoo_open_panel.open(ZooOpenPanel::closing, 1, t_botbar.get(1), confirm_close_zoo, firm->zoo_index);
        } else {
            // With no visitors there is nothing to ask: the panel gets no callback and the zoo
            // closes immediately.
            zoo_open_panel.open(ZooOpenPanel::closing, 0, t_botbar.get(2), nullptr);
            zoo->close();
        }
    } else {
        zoo_open_panel.open(ZooOpenPanel::opening, 0, t_botbar.get(3), nullptr);
        zoo->open();
    }
}

// ---- loans

float ReportManagementPanel::repay_limit(const Group& group) {
    // No more than is owed and no more than is in hand: a loan of 5000 with 3000 in cash gives
    // 3000. Negative cash gives 0.
    return std::max(0.0f, std::min(group.loan(), group.cash()));
}

// The plus and minus buttons change just the pending amounts; money moves when a confirm button is
// clicked.
bool ReportManagementPanel::detect_loans() {
    if (section != loans_section) return false;
    Group* group = first_group();
    if (!group) return false;
    if (clicked(loan_buttons[borrow_confirm_button])) {
        group->borrow(borrow_amount);
        // Cleared after use, so a second click on confirm does not borrow the same sum again.
        // Repaying does the same.
        borrow_amount = 0;
        return true;
    }
    if (clicked(loan_buttons[repay_confirm_button])) {
        group->repay(repay_amount);
        repay_amount = 0;
        return true;
    }
    if (const int s = step_of(loan_buttons[borrow_plus_button])) {
        // Asked for at each step, because the credit left changes with the group's affairs. The
        // last step is cut to fit: with 700 available, an amount that would pass it stops at 700.
        const float limit = group->credit_available();
        if (s == 2) {
            borrow_amount = limit;
        } else {
            borrow_amount += loan_step;
            if (limit <= borrow_amount) borrow_amount = limit;
        }
        return true;
    }
    if (const int s = step_of(loan_buttons[borrow_minus_button])) {
        borrow_amount = s == 2 ? 0.0f : std::max(0.0f, borrow_amount - loan_step);
        return true;
    }
    if (const int s = step_of(loan_buttons[repay_plus_button])) {
        const float limit = repay_limit(*group);
        if (s == 2) {
            repay_amount = limit;
        } else {
            repay_amount += loan_step;
            if (limit <= repay_amount) repay_amount = limit;
        }
        return true;
    }
    if (const int s = step_of(loan_buttons[repay_minus_button])) {
        repay_amount = s == 2 ? 0.0f : std::max(0.0f, repay_amount - loan_step);
        return true;
    }
    return false;
}

void ReportManagementPanel::draw_loans() {
    for (LoanButton b : {borrow_plus_button, borrow_minus_button, borrow_confirm_button, repay_plus_button,
                         repay_minus_button, repay_confirm_button})
        loan_buttons[b].draw();
    const SpriteSet* set = &repomana_sprites;
    draw_sprite(x1 + 81, y1 + 85, "scn01L", set);
    draw_sprite(x1 + 106, y1 + 85, "scn01C", set, white, 0, 0, 0, -1, -1, -1, -1, 0, x1 + 325, -1);
    draw_sprite(x1 + 326, y1 + 85, "scn01R", set);
    draw_sprite(x1 + 84, y1 + 88, "scn02", set);
    draw_sprite(x1 + 81, y1 + 267, "bgbar03", set);
    draw_field(x1 + 365, y1 + 85, x1 + 383, x1 + 496, y1 + 114, x1 + 497);
    draw_field(x1 + 365, y1 + 135, x1 + 383, x1 + 496, y1 + 164, x1 + 497);
    // Comes last so the curve lies on top of the frame and grid sprites.
    draw_loan_graph();
}

void ReportManagementPanel::draw_loan_texts() {
    const Font& bold = font_verdana_10_bold;
    font_verdana_12_bold_italic.draw_text(x1 + 81, y1 + 43, t_report.get(80), white);
    bold.draw_text(x1 + 81, y1 + 71, t_report.get(87), white);
    bold.draw_text(x1 + 365, y1 + 71, t_report.get(85), white);
    bold.draw_text(x1 + 365, y1 + 121, t_report.get(86), white);
    bold.draw_text(x1 + 81, y1 + 251, t_report.get(199), white);
    // The four labels start at 269 and are 18 pixels apart, the same rows as the figures below.
    // Interest and rate go through float_text and keep their fraction, while loan and credit are
    // cut to whole numbers.
    for (int i = 0; i < 4; ++i) bold.draw_text(x1 + 81, y1 + 269 + 18 * i, t_report.get(81 + i), white);
    if (const Group* group = first_group()) {
        bold.draw_text_right(x1 + 355, y1 + 269, Misc::number_text(int32_t(group->loan()), 2), white);
        bold.draw_text_right(x1 + 355, y1 + 287, Misc::float_text(group->monthly_interest(), 2), white);
        bold.draw_text_right(x1 + 355, y1 + 305, Misc::number_text(int32_t(group->credit_available()), 2), white);
        bold.draw_text_right(x1 + 355, y1 + 323, Misc::float_text(game_clock.loan_rate, 3), white);
    }
    bold.draw_text(x1 + 371, y1 + 91, Misc::number_text(int32_t(borrow_amount), 2), white);
    bold.draw_text(x1 + 371, y1 + 141, Misc::number_text(int32_t(repay_amount), 2), white);
}

// Index 119 is the current month. In a later year the range starts in January: month 5 gives 115
// to 119, five months. In the starting year it begins with the first month played: a start in
// month 3 and now month 5 gives 117 to 119.
void ReportManagementPanel::loan_graph_range(int32_t& first, int32_t& last) {
    last = 119;
    const int32_t month = int32_t(game_clock.month);
    if (game_clock.year != game_clock.start_year) {
        first = 120 - month;
    } else {
        const int32_t start_month = calendar.date_part(int32_t(game_clock.start_day), 'M');
        first = start_month + 119 - month;
    }
    // Keeps first a valid index that never passes last, whatever the clock and calendar deliver.
    first = std::clamp(first, 0, last);
}

void ReportManagementPanel::draw_loan_graph() {
    const Group* group = first_group();
    if (!group) return;
    int32_t first = 0, last = 0;
    loan_graph_range(first, last);
    int32_t values[MonthHistory::months];
    // Both start at 0, so the zero line is always within the scale. They cover the whole history,
    // not just the months drawn, so the scale can be wider than the visible curve.
    int32_t max = 0, min = 0;
    for (int k = 0; k < MonthHistory::months; ++k) {
        values[k] = int32_t(group->loan_history.values[k]);
        max = std::max(max, values[k]);
        min = std::min(min, values[k]);
    }
    // max equals min just when the whole history is 0, which would leave a scale without height. A
    // single month gives no line to draw.
    if (max == min || first == last) return;
    const MonthChart chart{x1 + 86,         y1 + 90, x1 + 350, y1 + 238, values,
                           first,           last,    max,      min,      int32_t(game_clock.month),
                           loan_line_colour};
    draw_month_chart(chart);
}

// ---- the shared list

void ReportManagementPanel::clear_rows(ManagementRows& rows) {
    // The list owns its buttons. Each is reset before clear() destroys it.
    for (std::unique_ptr<Button>& b : rows) b->reset();
    rows.clear();
}

void ReportManagementPanel::fit_step_buttons(ManagementRows& buttons, size_t count, int32_t dx, const char* prefix,
                                             const char* help) {
    // Adds and removes at the end of the list, so the buttons that stay keep their state from one
    // rebuild to the next. New ones start at the top row.
    while (buttons.size() > count) {
        buttons.back()->reset();
        buttons.pop_back();
    }
    const std::string p = prefix;
    while (buttons.size() < count) {
        auto b = std::make_unique<Button>();
        b->init(x1 + dx, y1 + 85, &repomana_sprites, (p + "_ou").c_str(), (p + "_do").c_str(), (p + "_ov").c_str(),
                (p + "_di").c_str(), 1, 0, 0, 1, 1, 0, 0, 0);
        b->set_help(help);
        buttons.push_back(std::move(b));
    }
}

// Together with keep_drawn this carries the drawn marks across a rebuild of a list: take them
// before the rows are replaced, put them back afterwards.
std::vector<uint8_t> ReportManagementPanel::drawn_flags(const ManagementRows& rows) {
    std::vector<uint8_t> flags;
    flags.reserve(rows.size());
    for (const auto& r : rows) flags.push_back(r->is_drawn);
    return flags;
}

void ReportManagementPanel::keep_drawn(ManagementRows& rows, const std::vector<uint8_t>& flags) {
    // Matched by position, not by unit. If the list grew, the additional rows keep the mark they
    // were made with.
    for (size_t i = 0; i < rows.size() && i < flags.size(); ++i) rows[i]->is_drawn = flags[i];
}

void ReportManagementPanel::adjust_rows(const ManagementRows& rows, RowBudget budget, bool increase, float amount,
                                        float top) {
    // Rows whose budget lookup returns null are passed over. detect_list passes top as the amount
    // for a right click: with top 500, a budget of 120 rises to 500 or falls to 0, as the clamp
    // cuts 620 and -380.
    for (const auto& row : rows)
        if (float* b = budget(*row)) *b = std::clamp(*b + (increase ? amount : -amount), 0.0f, top);
}

// Handles the input of one list on behalf of its section. plus and minus must have at least as
// many buttons as rows, because they are indexed by row. budget finds the figure to change for a
// row, and step and all_step are the sizes for one row and for the whole list.
bool ReportManagementPanel::detect_list(ManagementRows& rows, ManagementRows& plus, ManagementRows& minus,
                                        int16_t& selected_row, int16_t& selected_unit, int16_t& open_word,
                                        RowBudget budget, float step, float all_step, float top) {
    if (list_bar.detect_vertical()) return true;
    for (bool up : {true, false})
        if (const int s = step_of(up ? all_rows_plus : all_rows_minus)) {
            adjust_rows(rows, budget, up, s == 2 ? top : all_step, top);
            return true;
        }
    // While the dropdown is open, a left press outside the strip just below its header closes it
    // and is used up, so it does not also hit a row. While it is closed, a press on the header
    // opens it.
    if (open_word) {
        if (input.mouse_down(BUTTON_LEFT) && !left_press_in(x1 + 311, y1 + 65, x1 + 510, y1 + 78)) {
            open_word = 0;
            return true;
        }
    } else if (left_press_in(x1 + 311, y1 + 37, x1 + 508, y1 + 64)) {
        open_word = 1;
        return true;
    }
    if (clicked(dropdown_open_button)) {
        open_word = 1;
        return true;
    }
    if (clicked(dropdown_close_button)) {
        open_word = 0;
        return true;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        Button& row = *rows[i];
        if (clicked(row)) {
            selected_row = int16_t(i + 1);
            selected_unit = int16_t(row.user_value);
            return true;
        }
        for (bool up : {true, false}) {
            const int s = step_of(up ? *plus[i] : *minus[i]);
            if (!s) continue;
            // A unit gone since the rows were made takes no step.
            float* b = budget(row);
            // The click still counts as used, but the selection stays where it was.
            if (!b) return true;
            selected_row = int16_t(i + 1);
            selected_unit = int16_t(row.user_value);
            *b = stepped(*b, s, up, step, top);
            return true;
        }
    }
    return false;
}

void ReportManagementPanel::draw_open_dropdown(ManagementRows& entries, int32_t bottom) {
    draw_sprite(x1 + 311, y1 + 65, "dpdownbg", &repomana_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x1 + 510,
                y1 + bottom);
    // The first entry is at 64 and each further one 14 pixels lower. Entries are moved and enabled
    // just before they are drawn.
    for (size_t n = 1; n <= entries.size(); ++n) {
        Button& entry = *entries[n - 1];
        entry.move(x1 + 311, y1 + 50 + 14 * int32_t(n), -1, -1, 0);
        entry.enabled = 1;
        entry.draw();
    }
}

// Both buttons sit on the same spot, so exactly one is enabled and drawn. The state is returned so
// the caller can test it in the same step.
bool ReportManagementPanel::draw_dropdown_button(bool open) {
    dropdown_open_button.enabled = open ? 0 : 1;
    dropdown_close_button.enabled = open ? 1 : 0;
    (open ? dropdown_close_button : dropdown_open_button).draw();
    return open;
}

void ReportManagementPanel::lay_out_rows(ManagementRows& rows, int16_t selected) {
    const int32_t n = int32_t(rows.size());
    // The range follows the row count first, then the position is set again under the new range,
    // and first is read after both.
    list_bar.set_range(list_scroll_range(n));
    list_bar.set_position(list_bar.position);
    const int32_t first = list_bar.position;
    for (int32_t i = 1; i <= n; ++i) {
        Button& row = *rows[size_t(i - 1)];
        // Place in the visible window, counted from 1. With the bar at 3, row 4 gets k = 1 and the
        // top place, while row 3 gets 0 and is hidden. Hidden rows are disabled and keep their old
        // coordinates.
        const int32_t k = i - first;
        const bool shown = k >= 1 && k <= visible_rows;
        row.enabled = shown ? 1 : 0;
        row.pressed = i == selected ? 1 : 0;
        if (shown) row.move(x1 + 311, y1 + 85 + row_step * (k - 1), -1, -1, 0);
    }
}

// Paints a row from three sprites sharing one state. The left and centre pieces are measured from
// x1 and the right one from x2, so the button's width must suit the fixed centre that ends at x1 +
// 231.
int32_t ReportManagementPanel::draw_management_row(Button& row) {
    const bool over = mouse_in(row.x1, row.y1, row.x2, row.y2);
    const std::string state = state_suffix(!row.enabled, row.pressed != 0, over);
    const SpriteSet* set = &repomana_sprites;
    draw_sprite(row.x1, row.y1, ("24l_" + state).c_str(), set, white, 0, 0, 0, -1, -1, -1, -1, 0, row.x1 + 17, row.y2);
    draw_sprite(row.x1 + 18, row.y1, ("24c_" + state).c_str(), set, white, 0, 0, 0, -1, -1, -1, -1, 0, row.x1 + 231,
                row.y2);
    draw_sprite(row.x2 - 24, row.y1, ("24r_" + state).c_str(), set, white, 0, 0, 0, -1, -1, -1, -1, 0, row.x2, row.y2);
    return 1;
}

int32_t ReportManagementPanel::draw_management_dropdown_entry(Button& entry) {
    // The highlight reaches 24 pixels beyond the entry's own rectangle, but the mouse test does
    // not. It is drawn before the label so the text stays readable.
    if (mouse_in(entry.x1, entry.y1, entry.x2, entry.y2))
        draw_sprite(entry.x1, entry.y1 + 2, "dpdownov", &repomana_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0,
                    entry.x2 + 24, entry.y2 - 1);
    font_verdana_10.draw_text_centred(entry.x1, entry.y1 - 2, entry.x2, entry.y2 - 2, entry.label, white);
    return 1;
}

int32_t ReportManagementPanel::draw_management_scroll_bar(ScrollBar& bar) {
    const SpriteSet* set = &repomana_sprites;
    draw_sprite(bar.x1, bar.y1, "scrollvt", set);
    // The caps stay at their own size and the middle is stretched between them, from 8 pixels
    // below the top to just above the bottom cap.
    draw_sprite(bar.x1, bar.y1 + 8, "scrollvc", set, white, 0, 0, 0, -1, -1, -1, -1, 0, -1, bar.y2 - 9);
    draw_sprite(bar.x1, bar.y2 - 8, "scrollvb", set);
    const bool over = mouse_in(bar.x1, bar.y1, bar.x2, bar.y2);
    const std::string thumb = std::string("scr_") + state_suffix(!bar.enabled, bar.dragging != 0, over);
    // The thumb is set 3 pixels left of and above the position the bar reports. It shows the
    // pressed sprite while being dragged, even if the mouse has left the bar.
    draw_sprite(bar.x1 - 3, bar.thumb_start_y() - 3, thumb.c_str(), set);
    return 1;
}
