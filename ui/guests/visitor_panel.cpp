/*
 * Runs the visitor window: it sets up the controls, turns clicks into a page, a selection and a
 * sort order, draws the frame and keeps the selection valid as visitors leave. Two globals share
 * the work: `visitor_panel` holds the row records, and `visitor_panel2` holds the window state and
 * reads those rows. `process` rebuilds the rows first, then checks the selected visitor, then
 * settles the consult button. `detect` and the open methods mostly just change fields, which
 * `draw` and the next `process` act on. The selection is a pair, a list position and a unit id,
 * and the two have to be set together.
 */
#include "ui/guests/visitor_panel.h"

#include "data/media/advice_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/visitors/visitor.h"
#include "render3d/textures/texture_manager.h"
#include "ui/guests/visitor_calls.h"
#include "ui/guests/visitor_window_look.h"
#include "ui/panel_skins.h"
#include "ui/park/build/facility_catalogue.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "units/unit_array.h"
#include "view/modes/default_mode.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstdio>
#include <string>

VisitorPanel visitor_panel;
VisitorPanel2 visitor_panel2;

namespace {

// Five visible rows of 25 pixels fill 125, the same height as the scroll bar track set up in
// `on_init` (428 to 552 inclusive).
constexpr int32_t row_height = 25;

bool clicked(Button& b) { return b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; }

// The four sprite names go in the order up, down, over, disabled. Buttons whose pressed state this
// window keeps (tabs, consult, cameras) pass push 0; close, the arrows, previous, next and back
// pass 1. A null help leaves the help text unset.
int init_button(Button& b, int32_t x, int32_t y, const SpriteSet* set, const char* const names[4], int32_t push,
                const char* help) {
    const int r = b.init(x, y, set, names[0], names[1], names[2], names[3], push, 0, 0, 1, 1, 0, 0, 0);
    if (help) b.set_help(help);
    return r;
}

void to_default_mode() { zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1); }

} // namespace

// Row building, row lookup and selection checks all get their zoo here, so list positions refer to
// the same park as long as the view does not change parks.
Zoo* shown_visitor_zoo() { return zoo_view.current_zoo(); }

// --- the rows ------------------------------------------------------------------------------------------

VisitorPanel::~VisitorPanel() {
    // Teardown has to start in this destructor: once the base destructor runs, virtual calls no
    // longer reach this class's `on_deinit`, and the rows are already gone.
    if (initialised) deinit();
}

int32_t VisitorPanel::on_init() {
    rows.clear();
    // Only a starting capacity. More visitors make the vector grow, but the rows sit behind
    // unique_ptr, so their buttons keep their addresses.
    rows.reserve(30);
    return 1;
}

int32_t VisitorPanel::on_deinit() {
    free_rows();
    rows.shrink_to_fit();
    return 1;
}

// Resets each button before its row is destroyed. Any row pointer held from before is dangling
// afterwards.
void VisitorPanel::free_rows() {
    while (!rows.empty()) {
        rows.back()->button.reset();
        rows.pop_back();
    }
}

// Drops the old rows before checking anything, so a missing zoo or a zero argument leaves the list
// empty rather than stale.
void VisitorPanel::rebuild_list(int32_t for_window) {
    free_rows();
    const ZooGrid* zoo = grid_of(shown_visitor_zoo());
    if (!zoo || !for_window) return;
    const VisitorPanel2& w = visitor_panel2;
    // The left and top match the scroll bars' area, and the width stops short of the bar: 433 +
    // 328 - 1 = 760 against a bar at 770, or 970 against 980 in the broad layout.
    const int16_t left = 433, top = int16_t(w.layout_dy + 428), width = int16_t(w.wide(328, 538)), height = row_height;
    const int count = int(zoo->list(list_visitors).count);
    for (int k = 1; k <= count; ++k) {
        auto row = std::make_unique<VisitorRow>();
        // The row keeps its list position rather than a pointer, so it still finds its visitor
        // after the rows are sorted into another order.
        row->visitor_position = uint16_t(k);
        // Rows are stacked unscrolled in list order. With `layout_dy` 0 the third row runs from
        // 428 + 2 * 25 = 478 to 428 + 3 * 25 - 1 = 502, so neighbours never share a pixel line.
        const int16_t y1 = int16_t(top + (k - 1) * height), y2 = int16_t(top + k * height - 1);
        // Positions start at 1, so a `selected_index` of 0, meaning nothing chosen, matches no
        // row.
        row->button.init_plain(left, y1, int16_t(left + width - 1), y2, &VisitorPanel::draw_list_row, 1,
                               k == w.selected_index ? 1 : 0, 0, 1, 1);
        rows.push_back(std::move(row));
    }
}

// The leading `::` is needed: without it the name would resolve to this member and the call would
// recurse forever.
int32_t VisitorPanel::draw_list_row(Button& button) { return ::draw_list_row(button); }

// Looks the position up in the zoo's list as it is now, not as it was at the rebuild. If the list
// has changed in between, the result may be null or a different visitor, so callers must test it.
UVisitor* VisitorPanel::row_visitor(const VisitorRow& row) {
    const ZooGrid* zoo = grid_of(shown_visitor_zoo());
    return zoo ? zoo->visitor(int16_t(row.visitor_position)) : nullptr;
}

// --- the window ----------------------------------------------------------------------------------------

int32_t draw_visitor_dropdown_entry(Button& e) {
    // The highlight goes down before the label, otherwise it would cover the text.
    if (input.mouse_in(e.x1, e.y1, e.x2, e.y2))
        draw_sprite(e.x1, e.y1 + 2, "downbgO", &stafhire_sprites, pale_area_ink, 0, 0, 0, -1, -1, -1, -1, 0, e.x2 + 25,
                    e.y2);
    font_verdana_10.draw_text_centred(e.x1, e.y1, e.x2, e.y2, e.label, pale_area_ink);
    return 1;
}

VisitorPanel2::~VisitorPanel2() {
    if (initialised) deinit();
}

int32_t VisitorPanel2::on_init() {
    // Has to be set before anything else here, because `wide` picks the broad value whenever
    // `layout_dy` is non-zero. A bottom frame at 368 gives 0 and a window from 368 to 600; one at
    // 536 gives 168 and a window from 536 to 768.
    layout_dy = bottom_frame_y() - 368;
    const int32_t D = layout_dy;
    x1 = home_x = rest_x = 146;
    y1 = home_y = rest_y = int16_t(368 + D);
    x2 = int16_t(wide(800, 1024));
    y2 = int16_t(600 + D);
    width = int16_t(x2 - x1);
    height = 232;
    sprite_set = &vpanel2_sprites;
    panel_texture = common_texture = hire_texture = nullptr;

    static const char* const close_names[4] = {"closeU", "closeD", "closeO", "closedis"};
    init_button(close_button, wide(746, 956), 369 + D, &stafhire_sprites, close_names, 1, nullptr);
    static const char* const list_names[4] = {"rlist_u", "rlist_d", "rlist_o", "rlist_di"};
    static const char* const comp_names[4] = {"rcomp_u", "rcomp_d", "rcomp_o", "rcomp_di"};
    static const char* const item_names[4] = {"ritem_u", "ritem_d", "ritem_o", "ritem_di"};
    init_button(list_tab, 125, 368 + D, &vpanel2_sprites, list_names, 0, "BVisit");
    init_button(complaints_tab, 133, 412 + D, &vpanel2_sprites, comp_names, 0, "VComplai");
    init_button(item_tab, 145, 455 + D, &vpanel2_sprites, item_names, 0, "BAddViIt");
    item_tab.set_disabled_help("BAddViID");
    for (Button* b : {&list_tab, &complaints_tab, &item_tab}) b->set_round_hit();
    // Matches the `page = list_page` set further down; the pressed tab and `page` must agree,
    // since `draw` reads both.
    list_tab.pressed = 1;

    static const char* const down_names[4] = {"downU", "downD", "downO", "downdis"};
    static const char* const up_names[4] = {"upU", "upD", "upO", "updis"};
    // All four arrows share one spot, as do the two sets of entries below. That works because
    // sorting belongs to the list page and filtering to the complaints page, which are not shown
    // together.
    init_button(sort_down, 602, 401 + D, &stafhire_sprites, down_names, 1, nullptr);
    init_button(sort_up, 602, 401 + D, &stafhire_sprites, up_names, 1, nullptr);
    init_button(filter_down, 602, 401 + D, &stafhire_sprites, down_names, 1, nullptr);
    init_button(filter_up, 602, 401 + D, &stafhire_sprites, up_names, 1, nullptr);
    for (int k = 0; k < 4; ++k) {
        // Entries are 14 pixels apart: the last one, k = 3, spans 467 to 480 before the offset.
        // `detect_dropdown` treats 420 to 500 as the open list, so adding entries or moving them
        // means checking that area too.
        const int32_t top = 425 + 14 * k + D;
        for (Button* entries : {sort_entries, filter_entries}) {
            Button& b = entries[k];
            b.init_plain(433, top, 620, top + 13, draw_visitor_dropdown_entry, 0, 0, 0, 1, 1);
            // The value is copied into `list_sort` when a sort entry is clicked, so the entry
            // order, and the texts from 21 on, must follow the `Sort` enum.
            b.user_value = k;
        }
        std::snprintf(sort_entries[k].label, sizeof sort_entries[k].label, "%s", vpanel_text(21 + k));
        std::snprintf(filter_entries[k].label, sizeof filter_entries[k].label, "%s", vpanel_text(26 + k));
    }

    static const char* const consult_names[4] = {"consulU", "consulD", "consulO", "consulDi"};
    init_button(consult_button, 300, 526 + D, &vpanel2_sprites, consult_names, 0, "AConsult");
    consult_button.set_disabled_help("AConsulD");
    // The sub-tabs have no disabled sprite of their own and repeat the "over" one in that place.
    static const char* const attr_names[4] = {"t_attr_u", "t_attr_d", "t_attr_o", "t_attr_o"};
    static const char* const tcomp_names[4] = {"t_comp_u", "t_comp_d", "t_comp_o", "t_comp_o"};
    static const char* const alog_names[4] = {"t_alog_u", "t_alog_d", "t_alog_o", "t_alog_o"};
    init_button(profile_tab, 432, 358 + D, &vpanel2_sprites, attr_names, 0, "VProfile");
    init_button(log_complaints_tab, 482, 358 + D, &vpanel2_sprites, tcomp_names, 0, "VComplai");
    init_button(log_tab, 532, 358 + D, &vpanel2_sprites, alog_names, 0, "VActLog");
    // Each pair is the tab's own x plus 14 and plus 46, for example 432 gives 446 and 478. Moving
    // a sub-tab means moving its pair as well.
    const int32_t sub_corners[3][2] = {{446, 478}, {496, 528}, {546, 578}};
    Button* subs[3] = {&profile_tab, &log_complaints_tab, &log_tab};
    for (int i = 0; i < 3; ++i) {
        subs[i]->set_quad_points(sub_corners[i][0], 358 + D, sub_corners[i][1], 358 + D, 0);
    }
    static const char* const tpv_names[4] = {"tpv_u", "tpv_d", "tpv_o", "tpv_di"};
    static const char* const fpv_names[4] = {"fpv_u", "fpv_d", "fpv_o", "fpv_di"};
    static const char* const prev_names[4] = {"prev_u", "prev_d", "prev_o", "prev_di"};
    static const char* const next_names[4] = {"next_u", "next_d", "next_o", "next_di"};
    static const char* const back_names[4] = {"list_u", "list_d", "list_o", "list_di"};
    init_button(third_person_button, 330, 526 + D, &vpanel2_sprites, tpv_names, 0, "VisThirV");
    init_button(first_person_button, 360, 526 + D, &vpanel2_sprites, fpv_names, 0, "VisFirsV");
    init_button(previous_button, 200, 462 + D, &vpanel2_sprites, prev_names, 1, "BackVis");
    init_button(next_button, 230, 462 + D, &vpanel2_sprites, next_names, 1, "NextVis");
    init_button(back_button, 390, 526 + D, &vpanel2_sprites, back_names, 1, "VList");

    // The four bars occupy the same rectangle, and `detect` polls only the one that belongs to the
    // page being shown. The wheel area reaches left to 423, so the wheel also works with the mouse
    // over the rows.
    for (ScrollBar* bar : {&list_bar, &details_complaints_bar, &details_log_bar, &complaints_bar}) {
        bar->init_slider(wide(770, 980), 428 + D, wide(779, 989), 552 + D, 2, draw_vscroll_bar, 0, 1, 1);
        bar->configure(0, 0, 0);
        bar->wheel_enabled = 1;
        bar->set_wheel_area(423, 428 + D, wide(779, 989), 552 + D);
    }
    complaint_entries.clear();
    complaint_entries.reserve(30);
    complaint_figures = {};
    clear_selection();
    page = list_page;
    list_sort = by_name;
    details_shown = sort_dropdown_open = filter_dropdown_open = complaint_filter = 0;
    advice_box.init(wide(271, 380), wide(208, 305), 262, 122, 0, 1, 0, 0, 0, 0);
    return 1;
}

// Skips null pointers and nulls what it releases, so a repeated call releases nothing twice and
// `draw` knows to load again.
void VisitorPanel2::release_textures() {
    for (Texture** t : {&panel_texture, &common_texture, &hire_texture})
        if (*t) texture_manager.release(*t), *t = nullptr;
}

// Undoes `on_init` for the controls this window owns. The rows are left alone, as `visitor_panel`
// frees them in its own teardown.
int32_t VisitorPanel2::on_deinit() {
    release_textures();
    for (Button* b : {&close_button, &list_tab, &complaints_tab, &item_tab, &sort_down, &sort_up, &filter_down,
                      &filter_up, &consult_button, &profile_tab, &log_complaints_tab, &log_tab, &third_person_button,
                      &first_person_button, &previous_button, &next_button, &back_button})
        b->reset();
    for (int k = 0; k < 4; ++k) sort_entries[k].reset(), filter_entries[k].reset();
    for (ScrollBar* bar : {&list_bar, &details_complaints_bar, &details_log_bar, &complaints_bar}) bar->reset();
    row_count = 0;
    clear_selection();
    details_shown = sort_dropdown_open = filter_dropdown_open = complaint_filter = 0;
    complaint_entries.clear();
    complaint_entries.shrink_to_fit();
    complaint_figures = {};
    advice_box.deinit();
    return 1;
}

// Compares addresses, so it must be given one of the three member tabs themselves; any other
// button would leave all three released.
void VisitorPanel2::press_tab(Button& on) {
    for (Button* b : {&list_tab, &complaints_tab, &item_tab}) b->pressed = b == &on ? 1 : 0;
}

void VisitorPanel2::release_sub_tabs() {
    for (Button* b : {&profile_tab, &log_complaints_tab, &log_tab}) b->pressed = 0;
}

// Undoes both camera buttons, in the view as well as on the buttons, so the view is not left in
// first person once the window closes or goes back to the list.
void VisitorPanel2::release_cameras() {
    third_person_button.pressed = first_person_button.pressed = 0;
    zoo_view.follow_unit(0, follow_distance, follow_pitch);
    zoo_view.set_first_person(0);
    to_default_mode();
}

// Turns the unit's cell into world coordinates at 32 per cell: cell (10, 4) looks at (320, 128).
// With no selection, or a unit that is gone, the camera stays where it is but the mode still goes
// back to default.
void VisitorPanel2::free_camera_at_visitor() {
    if (const Unit* u = selected_unit > 0 ? unit_array.get(selected_unit) : nullptr) {
        int cx = 0, cz = 0;
        default_unit_cell(*u, cx, cz);
        zoo_view.look_at(float(cx * 32), float(cz * 32), true);
    }
    to_default_mode();
}

// Resets the selection and page state before `Panel::open`, so the window appears on a fresh list.
// The row count comes from the last rebuild and may be stale or zero until the next `process`
// refreshes it.
void VisitorPanel2::open() {
    close_view_panels(0, 0);
    list_sort = by_name;
    press_tab(list_tab);
    page = list_page;
    clear_selection();
    release_sub_tabs();
    details_shown = filter_dropdown_open = sort_dropdown_open = complaint_filter = 0;
    row_count = int16_t(visitor_panel.rows.size());
    Panel::open();
}

// The page and its tab are set together here just as in `open`, and the complaint filter starts
// again at 0.
void VisitorPanel2::open_complaints() {
    close_view_panels(0, 0);
    list_sort = by_name;
    press_tab(complaints_tab);
    page = complaints_page;
    clear_selection();
    release_sub_tabs();
    details_shown = complaint_filter = 0;
    row_count = int16_t(visitor_panel.rows.size());
    Panel::open();
}

void VisitorPanel2::close() {
    Panel::close();
    // The park view's terrain undo stays: closing this window is no reason to lose the player's last edit.
    release_cameras();
}

// An id that does not lead to a visitor changes nothing, not even opening the window. An index of
// 0 or less is resolved by searching the zoo's list for the same unit.
void VisitorPanel2::show_visitor(int16_t unit_id, int16_t index, uint16_t advice) {
    const UVisitor* v = as_UVisitor(unit_array.get(unit_id));
    if (!v) return;
    const ZooGrid* zoo = grid_of(shown_visitor_zoo());
    if (index <= 0 && zoo)
        for (int i = 1; i <= int(zoo->list(list_visitors).count); ++i)
            if (zoo->visitor(int16_t(i)) == v) index = int16_t(i);
    // Must come before the assignments below: `open` clears the selection, releases the sub-tabs
    // and turns the details off.
    open();
    selected_index = index;
    selected_unit = unit_id;
    release_sub_tabs();
    profile_tab.pressed = 1;
    details_shown = 1;
    third_person_button.pressed = first_person_button.pressed = 0;
    if (advice) advice_box.show_advice(uint16_t(unit_id), advice);
}

// Walks the list in the given direction and skips positions that hold no visitor. It makes at most
// `count` tries, so the loop ends even when every position is empty, and the selection then stays
// as it was.
void VisitorPanel2::step_visitor(int step) {
    const ZooGrid* zoo = grid_of(shown_visitor_zoo());
    const int count = zoo ? int(zoo->list(list_visitors).count) : 0;
    if (count == 0) return;
    int candidate = selected_index;
    for (int tries = 0; tries < count; ++tries) {
        candidate += step;
        // Wraps at both ends: with 4 visitors, 4 + 1 = 5 becomes 1 and 1 - 1 = 0 becomes 4. It
        // also pulls an index left over from a longer list back into range.
        if (candidate < 1) candidate = count;
        if (candidate > count) candidate = 1;
        // Back where it started: the choice stays while it still stands there.
        if (candidate == selected_index && zoo->visitor(int16_t(candidate)) &&
            zoo->visitor(int16_t(candidate))->id == uint16_t(selected_unit))
            return;
        if (const UVisitor* v = zoo->visitor(int16_t(candidate))) {
            selected_index = int16_t(candidate);
            selected_unit = int16_t(v->id);
            // An advice box that is already open has to follow the selection, otherwise it would
            // stay on the previous visitor.
            advice_box.unit_id = uint16_t(v->id);
            return;
        }
    }
}

// Works from the unit id rather than the list position, because positions can shift when visitors
// leave.
void VisitorPanel2::check_selection() {
    const ZooGrid* zoo = grid_of(shown_visitor_zoo());
    if (!zoo || zoo->list(list_visitors).count == 0) {
        clear_selection();
        return;
    }
    // A live unit is not enough: the id must still belong to a visitor, and that visitor must be
    // in the zoo on view. Failing either moves the selection one step on from its old position.
    const UVisitor* v = selected_unit > 0 ? as_UVisitor(unit_array.get(selected_unit)) : nullptr;
    if (!v || grid_of(v->zoo()) != zoo) step_visitor(1);
}

// Returns -1 when the tab was not clicked, 1 when the page changed and 0 when the current tab was
// clicked again. `detect` stops only on 1, so after a 0 it goes on to the other controls.
int32_t VisitorPanel2::detect_tab(Button& tab, int page_of_tab) {
    if (tab.detect(0, 0, -1, 0, 0, 0) <= 0) return -1;
    // The click has already toggled the button by now: a tab that was up reads pressed, while the
    // current page's tab reads released and takes the path below.
    if (tab.pressed) {
        press_tab(tab);
        page = uint8_t(page_of_tab);
        if (page_of_tab == list_page) {
            sort_dropdown_open = 0;
            // `details_shown` is left as it is, so a visitor who was on show before the switch
            // comes back, starting on the profile sub-tab.
            release_sub_tabs();
            profile_tab.pressed = 1;
        } else if (page_of_tab == complaints_page) {
            filter_dropdown_open = 0;
        }
        return 1;
    }
    // The current page's tab again: back to a fresh page, the tab stays pressed.
    clear_selection();
    // Puts back the pressed state that the click toggled off; without it no tab would be marked
    // for the page.
    tab.pressed = 1;
    if (page_of_tab == list_page) {
        details_shown = 0;
        release_sub_tabs();
        release_cameras();
    }
    return 0;
}

// Handles only opening and closing. With no offset, a press at (500, 410) opens a closed list and
// closes an open one. A press at (500, 440) inside an open list returns false, so the caller can
// hand it to the entry under the mouse.
bool VisitorPanel2::detect_dropdown(uint8_t& open_flag) {
    const int32_t D = layout_dy;
    if (!input.mouse_down(BUTTON_LEFT)) return false;
    if (open_flag && !input.mouse_in(433, 420 + D, 620, 500 + D)) {
        open_flag = 0;
        return true;
    }
    if (!open_flag && input.mouse_in(433, 396 + D, 620, 420 + D)) {
        open_flag = 1;
        return true;
    }
    return false;
}

// Tries the controls in a fixed order and returns 1 as soon as one has used the input, so controls
// further down do not react to the same click.
int32_t VisitorPanel2::detect(int32_t blocked) {
    if (blocked) return 0;
    if (clicked(close_button)) {
        close();
        return 1;
    }
    if (detect_tab(list_tab, list_page) == 1) return 1;
    if (detect_tab(complaints_tab, complaints_page) == 1) return 1;
    if (detect_tab(item_tab, add_item_page) == 1) return 1;
    if (page == complaints_page) return detect_complaints_page();
    if (page == add_item_page) return 0;
    const bool list_shown = !details_shown;
    if (list_shown) {
        const int32_t before = list_bar.position;
        // Counts as used only if the bar actually moved; otherwise the input goes on to the
        // controls below.
        if (list_bar.detect_vertical() == ScrollBar::took_input && list_bar.position != before) return 1;
    } else {
        // The profile sub-page has no bar, so the pointer stays null there.
        ScrollBar* bar = log_complaints_tab.pressed ? &details_complaints_bar
                         : log_tab.pressed          ? &details_log_bar
                                                    : nullptr;
        if (bar) {
            const int32_t before = bar->position;
            if (bar->detect_vertical() == ScrollBar::took_input && bar->position != before) return 1;
        }
    }
    // Has to run before the rows, because the open list lies over the first of them.
    if (list_shown && detect_dropdown(sort_dropdown_open)) return 1;
    if (consult_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        if (advice_box.is_open) advice_box.close();
        else advice_box.show_advice(uint16_t(selected_unit), 0);
        // Copies the box's real state instead of trusting the toggle, so the button does not stay
        // down if the box did not open.
        consult_button.pressed = advice_box.is_open ? 1 : 0;
        return 1;
    }
    if (advice_box.run_detect(0)) return 1;
    bool skip_rows = false;
    if (list_shown && sort_dropdown_open) {
        for (Button& e : sort_entries) {
            if (e.detect(0, 0, -1, 0, 0, 0) <= 0) continue;
            e.pressed = 0;
            list_sort = uint8_t(e.user_value);
            sort_dropdown_open = 0;
            return 1;
        }
        // While the list is open the rows get no input, so a click on it cannot also choose the
        // visitor underneath.
        skip_rows = true;
    }
    if (list_shown && !skip_rows) {
        if (detect_list_rows()) return 1;
    }
    if (selected_index == 0 || selected_unit == 0) return 0;
    return detect_details();
}

int32_t VisitorPanel2::draw() {
    if (!is_open) return 0;
    // Textures are loaded on the first draw after opening, or again after `process` has released
    // them.
    if (!panel_texture) panel_texture = texture_manager.load("VPANEL2", 1);
    if (!common_texture) common_texture = texture_manager.load("COMMONIS", 1);
    if (!hire_texture) hire_texture = texture_manager.load("STAFHIRE", 1);
    const int32_t D = layout_dy, right = wide(779, 989);
    draw_sprite(417, 374 + D, "Conn1", &stafhire_sprites);
    draw_sprite(107, 462 + D, "subcatB", &stafhire_sprites);
    draw_sprite(146, 368 + D, "infobg", &commonis_sprites);
    // This heading strip belongs to the list and the complaints page; it is left out while a
    // visitor's details are shown.
    if ((details_shown == 0 && list_tab.pressed) || page == complaints_page) {
        draw_sprite(150, 392 + D, "28lU", &commonis_sprites);
        // The middle piece stretches to 397, one pixel before the right cap at 398. The two bars
        // below use the same pattern, with their caps at `right + 1`.
        draw_stretched(168, 392 + D, "28cU", &commonis_sprites, 397);
        draw_sprite(398, 392 + D, "28rU", &commonis_sprites);
    }
    draw_sprite(125, 368 + D, "subbg", &commonis_sprites);
    draw_sprite(422, 392 + D, "select_l", &commonis_sprites);
    draw_stretched(434, 392 + D, "select_c", &commonis_sprites, right);
    draw_sprite(right + 1, 392 + D, "select_r", &commonis_sprites);
    draw_sprite(422, 368 + D, "tab_l", &commonis_sprites);
    draw_stretched(434, 368 + D, "tab_c", &commonis_sprites, right);
    draw_sprite(right + 1, 368 + D, "tab_r", &commonis_sprites);
    // Set on every draw, before the buttons are drawn, so a change of `scenario_level` shows at
    // once. Level 1 blocks both the add-item tab and consulting.
    if (game.scenario_level != 1) {
        item_tab.enabled = 1;
        item_tab.set_disabled_help("");
    } else {
        item_tab.enabled = 0;
        item_tab.set_disabled_help("BAddViID");
        consult_button.enabled = 0;
        consult_button.set_disabled_help("Visi2S1D");
    }
    close_button.draw();
    list_tab.draw();
    complaints_tab.draw();
    item_tab.draw();
    if (page == list_page) draw_visitor_page();
    else if (page == complaints_page) draw_complaints_page();
    // Drawn last so that the box lies on top of the page.
    advice_box.run_draw();
    return 1;
}

void VisitorPanel2::show_add_item_page() {
    add_item_visitor_panel.side.press_own();
    add_item_visitor_panel.open();
}

// Keeps the window in step with the park. While closed it only releases textures; while open it
// either hands over to the catalogue or rebuilds the rows and rechecks the selection and the
// consult button.
void VisitorPanel2::process() {
    if (!is_open) {
        // Two textures outlive the window by `texture_keep_ms`, so a quick reopening does not load
        // them again. `common_texture` is not part of this and stays until `on_deinit`. Zeroing
        // the close time keeps the release from repeating.
        if (close_time_ms && app_real_time_ms - close_time_ms > texture_keep_ms) {
            for (Texture** t : {&panel_texture, &hire_texture})
                if (*t) texture_manager.release(*t), *t = nullptr;
            close_time_ms = 0;
        }
        return;
    }
    // The hand-over runs here, after the draw pass: no panel closes while the view walks its draw order.
    if (page == add_item_page) {
        visitor_panel.free_rows();
        show_add_item_page();
        return;
    }
    // Replaces every row record, so row pointers from the previous tick must not be used after
    // this. The count is read afterwards to match the new rows.
    visitor_panel.rebuild_list(1);
    row_count = int16_t(visitor_panel.rows.size());
    // A chosen visitor who left is replaced by the next one (none when the park has no visitors left).
    if (selected_unit != 0) {
        check_selection();
        // The last visitor has gone, so the window falls back to the list instead of showing
        // details of nobody.
        if (selected_unit == 0) details_shown = 0;
    }
    // Consulting belongs to the details view; going back to the list also closes an advice box
    // that was left open.
    if (details_shown == 0) {
        consult_button.enabled = 0;
        consult_button.pressed = 0;
        if (advice_box.is_open) advice_box.close();
    }
    if (selected_unit > 0 && unit_array.get(selected_unit)) {
        // Advice is collected again on each pass, so when a visitor's last advice line disappears
        // the button goes dead and the open box closes.
        std::vector<AdviceLine> lines;
        collect_unit_advice(uint16_t(selected_unit), lines);
        if (lines.empty()) {
            consult_button.enabled = 0;
            consult_button.set_disabled_help("AConsulN");
            if (advice_box.is_open) advice_box.close();
        } else if (details_shown) {
            // Repeats the level 1 rule from `draw`, so the button does not become clickable again
            // between draws.
            consult_button.enabled = game.scenario_level == 1 ? 0 : 1;
        }
    }
    // Catches a box that was closed by other means than the button, such as
    // `close_visitor_advice`.
    consult_button.pressed = advice_box.is_open ? 1 : 0;
}

// Does nothing until the window has been initialised, since `show_visitor` would open and press
// controls that are not set up yet.
void show_visitor_details(int16_t unit_id, int16_t index, uint16_t advice) {
    if (visitor_panel2.initialised) visitor_panel2.show_visitor(unit_id, index, advice);
}

bool visitor_advice_open() { return visitor_panel2.advice_box.is_open; }

void close_visitor_advice() {
    if (visitor_panel2.advice_box.is_open) visitor_panel2.advice_box.close();
}
