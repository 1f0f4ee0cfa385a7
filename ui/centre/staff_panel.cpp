/*
 * Runs the staff window: its hire, list, employee and facilities tabs share one object, one type
 * filter and one dropdown. open() prepares the current tab's data, detect() passes input to that
 * tab after the window's own buttons, and draw() places the rows before their hit areas can be
 * used. Rows keep ids and indexes instead of pointers and are resolved again on each use, because
 * staff and applicants can go while the window is open. The chosen employee is held as unit id
 * plus serial, and the hire choice as type plus row number. Choosing an applicant hands it over to
 * the park view's staff placement mode.
 */
#include "ui/centre/staff_panel.h"

#include "data/career/scenario_res.h"
#include "data/living/human_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/marine_spec.h"
#include "people/staff/staff.h"
#include "people/staff/zoo_keeper.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_skins.h"
#include "ui/park_view_calls.h"
#include "ui/tutorial/tutorial3_script.h"
#include "units/unit_array.h"
#include "view/modes/default_mode.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstring>

StaffPanel staff_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// Text on the window's pale faces: the frame's teal (white would be lost there).
constexpr uint32_t ink = 0xFF0F4C5Cu;
constexpr float follow_distance = 800.0f, follow_pitch = 0.376f;
// The list reaches two types further than hiring does: 12 and 13 are the player's own characters,
// which can be shown but not hired.
constexpr int first_hire_type = 2, last_hire_type = 11;
constexpr int first_list_type = 2, last_list_type = 13;

// Rows out of the five-row window wait far below the screen.
constexpr int32_t hidden_y = 4000;

// The box is asked for its state only once it has been initialised.
bool staff_info_open() { return staff_info_panel.initialised && staff_info_panel.is_open; }

void close_staff_info() {
    if (staff_info_open()) staff_info_panel.close();
}

bool clicked(Button& b) { return b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; }

// Builds the four sprite names from one stem: "stafh" with "dis" gives "stafhU", "stafhD",
// "stafhO" and "stafhdis". The disabled ending is passed in because the facilities button uses "N"
// in its place.
int init_button(Button& b, int32_t x, int32_t y, const char* stem, const char* disabled, const char* help,
                int32_t push) {
    const std::string s(stem);
    const int r = b.init(x, y, &stafhire_sprites, (s + "U").c_str(), (s + "D").c_str(), (s + "O").c_str(),
                         (s + disabled).c_str(), push, 0, 0, 1, 1, 0, 0, 0);
    if (help) b.set_help(help);
    return r;
}

// Together with is_worker_type this splits the types 2 to 11 in two without overlap. Types 12 and
// 13 belong to neither, so the player's characters are not counted as managers or workers.
bool is_manager_type(int t) { return t == 6 || t == 7 || t == 8 || t == 10 || t == 11; }
bool is_worker_type(int t) { return t == 2 || t == 3 || t == 4 || t == 5 || t == 9; }

// An unknown type gives an empty text instead of null, so callers can draw or join the result
// directly.
const char* type_title(int t) {
    const HumanType* h = t >= 1 ? human_res.get_human_type(t) : nullptr;
    return h ? h->title : "";
}

// A bar of the list and hire rows: the frame, then the green fill for value 0..100.
constexpr int32_t bar_width = 26;

ZooGrid* shown_zoo() { return grid_of(zoo_view.current_zoo()); }

PlaceUnitModes& placement() { return zoo_view.modes().place_unit_modes(); }

// Does nothing if the default mode is already on, so the mode is not set again without need.
void to_default_mode() {
    if (zoo_view.current_mode() != ZOOVIEW_MODE_DEFAULT) zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

// Staff places count from 1, and a place that gives no unit is passed over.
int16_t count_of_type(const ZooGrid& zoo, int type) {
    int16_t n = 0;
    const int count = int(zoo.list(list_staff).count);
    for (int i = 1; i <= count; ++i)
        if (const UStaff* s = zoo.staff_member(int16_t(i)); s && s->type == type) ++n;
    return n;
}

// The names of the types joined "a, b and c" in a buffer of restriction_size bytes: a name that would not
// fit ends the list.
std::string join_type_names(const std::vector<int>& types) {
    std::string out;
    const std::string last_join = std::string(" ") + t_stafin.get(49) + " ";
    for (size_t k = 0; k < types.size(); ++k) {
        // The order of the tests matters: a single name is both first and last and must get no
        // joining word, while the second of two is the last and gets "and" instead of a comma.
        std::string piece = k == 0 ? "" : k + 1 == types.size() ? last_join : std::string(", ");
        piece += type_title(types[k]);
        // The separator is measured together with its name, so a list that is cut short never ends
        // in a loose comma. Stopping at equality leaves one byte for the terminating zero.
        if (out.size() + piece.size() >= size_t(StaffPanel::restriction_size)) break;
        out += piece;
    }
    return out;
}

} // namespace

// --- the window ----------------------------------------------------------------------------------------

int32_t StaffPanel::on_init() {
    // Set before anything else, since the buttons and the tabs' own init methods take their
    // heights from it.
    layout_y = bottom_frame_y();
    const int32_t Y = layout_y;
    x1 = home_x = rest_x = 125;
    y1 = home_y = rest_y = int16_t(Y);
    x2 = int16_t(wide(779, 1003));
    y2 = int16_t(Y + 232);
    // Both edges belong to the window: from 125 to 779 is 779 - 125 + 1 = 655 wide, and from Y to
    // Y + 232 is 233 high.
    width = int16_t(x2 - x1 + 1);
    height = 233;
    sprite_set = &stafhire_sprites;
    init_button(close_button, wide(746, 956), Y + 1, "close", "dis", "closeD", 1);
    init_button(hire_tab_button, 125, Y - 1, "stafh", "dis", "SHire", 0);
    hire_tab_button.set_disabled_help("BHireD");
    hire_tab_button.set_round_hit();
    init_button(list_tab_button, 133, Y + 43, "stafl", "dis", "SList", 0);
    list_tab_button.set_round_hit();
    init_button(facilities_tab_button, 145, Y + 87, "staffct", "N", "SFAC", 0);
    facilities_tab_button.set_disabled_help("SFACD");
    facilities_tab_button.set_round_hit();
    init_button(info_button, 270, Y + 158, "stafi", "dis", "SInfo", 0);
    init_button(dropdown_open_button, 602, Y + 33, "down", "dis", nullptr, 1);
    init_button(dropdown_close_button, 602, Y + 33, "up", "dis", nullptr, 1);
    advice_box.init(125, Y - 122, 262, 122, 0, 1, 0, 0, 0, 0);
    // The dropdown and the staff list are not filled here; this flag makes the first draw do it.
    rebuild_pending = 1;
    tab = hire_tab;
    employee_page = 0;
    type_dropdown_entries.clear();
    type_dropdown_entries.reserve(30);
    init_hire_tab();
    // The groups are indexed by human type directly, so there must be type_count of them even
    // though the lowest types stay empty. refresh() gives up if there are fewer.
    type_groups.assign(type_count, StaffTypeGroup{});
    for (StaffTypeGroup& g : type_groups) g.rows.reserve(20);
    list_scroll.init_slider(wide(770, 980), Y + 60, wide(779, 989), Y + 184, 2, draw_vscroll_bar, 0, 1, 1);
    list_scroll.configure(0, 0, 0);
    list_scroll.wheel_enabled = 1;
    list_scroll.set_wheel_area(423, Y + 60, wide(779, 989), Y + 184);
    init_employee_page();
    init_facility_tab();
    return 1;
}

// With the groups cleared, a later refresh() clears nothing and returns before it touches a row.
int32_t StaffPanel::on_deinit() {
    release_textures();
    for (Button* b : {&close_button, &hire_tab_button, &facilities_tab_button, &list_tab_button, &info_button,
                      &back_to_list_button, &dropdown_open_button, &dropdown_close_button})
        b->reset();
    free_type_dropdown();
    type_groups.clear();
    type_groups.shrink_to_fit();
    list_scroll.reset();
    advice_box.deinit();
    free_hire_tab();
    free_employee_page();
    free_facility_tab();
    return 1;
}

// Each pointer is set to null after its release, so draw() loads the page again when it next needs
// it.
void StaffPanel::release_textures() {
    for (Texture** t : {&hire_texture, &common_texture})
        if (*t) texture_manager.release(*t), *t = nullptr;
}

// Frees the camera from the chosen employee before the window opens, changes tab or closes. The
// info box and the dropdown are closed in any case; the camera and the view mode are touched only
// if the view was following this unit or looking through its eyes.
void StaffPanel::release_camera_views() {
    close_staff_info();
    type_dropdown_open = 0;
    if (selected_unit == 0) return;
    // Both states are read before either is ended, because ending one could change what the other
    // test sees.
    const bool followed = zoo_view.follow_unit_id == selected_unit;
    const bool first_person = zoo_view.first_person_unit_id == selected_unit;
    if (!followed && !first_person) return;
    if (followed) zoo_view.follow_unit(0, follow_distance, follow_pitch);
    if (first_person) zoo_view.set_first_person(0);
    // The camera is left looking at the unit's cell, 32 units to a cell: cell (10, 4) becomes
    // (320, 128). If the unit no longer exists the camera is not moved.
    if (const Unit* u = unit_array.get(selected_unit)) {
        int cx = 0, cz = 0;
        default_unit_cell(*u, cx, cz);
        zoo_view.look_at(float(cx * 32), float(cz * 32), true);
    }
    to_default_mode();
}

// Also called while the window is already open, to change tabs. The selection and the filter must
// be set before the call, since the lists are built from them here.
void StaffPanel::open() {
    release_camera_views();
    close_view_panels(0, 0);
    // At scenario level 1 the window is always the staff list; draw() disables the hire and
    // facilities buttons there to match.
    if (game.scenario_level == 1) tab = list_tab;
    switch (tab) {
    case list_tab:
        build_type_dropdown();
        refresh();
        break;
    case employee_tab:
        // A choice that no longer holds sends the window back to the list. Otherwise the page that
        // was last shown gets its rows or exhibit prepared again.
        if (!selection_valid()) tab = list_tab;
        else if (employee_page == task_page) build_task_rows();
        else if (employee_page == exhibit_page) assign_exhibit();
        break;
    case facilities_tab: build_facility_list(0); break;
    case hire_tab:
        shown_candidate_type = shown_candidate_index = shown_candidate_firm = 0;
        // is_open is passed on before Panel::open() runs below, so it still tells whether the
        // window was open before this call.
        if (Firm* firm = current_firm()) firm->renew_applicants(is_open);
        // A filter left on a type this scenario does not allow would leave the hire list empty,
        // because rebuild_hire_list() skips such types.
        if (game.scenario_level != 0 && type_filter != 0 && !type_allowed(type_filter)) type_filter = 0;
        build_type_dropdown();
        rebuild_hire_list();
        break;
    default: break;
    }
    slide_state = 0;
    Panel::open();
}

// Any other page number leaves the tab as it was and simply opens the window.
void StaffPanel::open_docked(int32_t page) {
    if (page == list_tab || page == hire_tab || page == facilities_tab) {
        tab = uint8_t(page);
        press_tab(page == list_tab ? list_tab_button : page == hire_tab ? hire_tab_button : facilities_tab_button);
    }
    open();
}

// The camera is freed first, while the chosen unit is still known. The facility picture is
// released here too, as draw_facility_tab() no longer runs to do it.
void StaffPanel::close() {
    release_camera_views();
    release_facility_picture();
    to_default_mode();
    Panel::close();
}

// Opens the window on one employee. A unit id that is not a staff member changes nothing at all.
// Without an index, the unit's place in the staff list is searched for.
void StaffPanel::show_employee(int16_t unit_id, int16_t index, uint16_t advice) {
    const UStaff* s = as_UStaff(unit_array.get(unit_id));
    if (!s) return;
    const ZooGrid* zoo = shown_zoo();
    if (index <= 0 && zoo)
        for (int i = 1; i <= int(zoo->list(list_staff).count); ++i)
            if (zoo->staff_member(int16_t(i)) == s) index = int16_t(i);
    selected_unit = unit_id;
    // The serial is stored with the id so that a different unit found later under the same id is
    // not taken for this employee.
    selected_serial = s->serial;
    selected_index = index;
    selected_type = int16_t(s->type);
    tab = employee_tab;
    open();
    employee_page = 0;
    if (advice) advice_box.show_advice(uint16_t(unit_id), advice);
}

// The three tab buttons work as a group: pressing one lifts the other two.
void StaffPanel::press_tab(Button& on) {
    for (Button* b : {&list_tab_button, &hire_tab_button, &facilities_tab_button}) b->pressed = b == &on ? 1 : 0;
}

// The close and tab buttons come before the page, so they work whatever the page is doing. A tab
// button does its work through open(), which builds the new tab's data.
int32_t StaffPanel::detect(int32_t blocked) {
    if (blocked) return 0;
    if (clicked(close_button)) {
        close();
        return 1;
    }
    if (list_tab_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        // The filter is cleared before open(), which builds both the dropdown and the rows from
        // it.
        tab = list_tab, type_filter = 0;
        press_tab(list_tab_button);
        open();
        return 1;
    }
    if (hire_tab_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        tab = hire_tab, type_filter = 0;
        press_tab(hire_tab_button);
        open();
        return 1;
    }
    if (facilities_tab_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        tab = facilities_tab;
        press_tab(facilities_tab_button);
        open();
        return 1;
    }
    switch (tab) {
    case list_tab: return detect_list_page();
    case employee_tab: return detect_employee_page();
    case hire_tab: return detect_hire_tab();
    case facilities_tab: return detect_facility_tab();
    default: return 0;
    }
}

int32_t StaffPanel::draw() {
    if (!hire_texture) hire_texture = texture_manager.load("STAFHIRE", 1);
    if (!common_texture) common_texture = texture_manager.load("COMMONIS", 1);
    if (rebuild_pending) {
        // refresh() would change the choice, so it is put aside and restored afterwards. This
        // keeps an employee chosen even if the filter hides the row; if nothing was chosen before,
        // the row that refresh() picked stays.
        const int16_t type = selected_type, unit = selected_unit, index = selected_index;
        const uint32_t serial = selected_serial;
        selected_type = selected_unit = selected_index = 0;
        build_type_dropdown();
        refresh();
        if (type) selected_type = type;
        if (unit) selected_unit = unit, selected_serial = serial;
        if (index) selected_index = index;
        rebuild_pending = 0;
    }
    const int32_t Y = layout_y, right = wide(779, 989);
    draw_sprite(92, Y + 52, "subcatB", &stafhire_sprites);
    draw_sprite(417, Y + 5, "Conn1", &stafhire_sprites);
    draw_sprite(146, Y, "infobg", &commonis_sprites);
    draw_sprite(422, Y + 24, "select_l", &commonis_sprites);
    draw_stretched(434, Y + 24, "select_c", &commonis_sprites, right);
    draw_sprite(right + 1, Y + 24, "select_r", &commonis_sprites);
    draw_sprite(422, Y, "tab_l", &commonis_sprites);
    draw_stretched(434, Y, "tab_c", &commonis_sprites, right);
    draw_sprite(right + 1, Y, "tab_r", &commonis_sprites);
    close_button.draw();
    const bool level_one = game.scenario_level == 1;
    facilities_tab_button.enabled = hire_tab_button.enabled = level_one ? 0 : 1;
    if (tab == employee_tab) {
        press_tab(list_tab_button);
        const ZooGrid* zoo = shown_zoo();
        // Without staff, or with a choice that no longer holds, the tab is changed to the list.
        if (zoo && zoo->list(list_staff).count > 0 && selection_valid()) draw_employee_page();
        else tab = list_tab;
    }
    // Tested separately from the employee page above, so that falling back to the list draws it in
    // the same call and not one frame later.
    if (tab == list_tab) {
        press_tab(list_tab_button);
        draw_list_page();
    } else if (tab == facilities_tab) {
        press_tab(facilities_tab_button);
        draw_facility_tab();
    } else if (tab == hire_tab) {
        press_tab(hire_tab_button);
        draw_hire_tab();
    }
    // Drawn last, so that the tab strip and its buttons lie on top of whatever the page has
    // painted.
    draw_sprite(125, Y, "subbg", &commonis_sprites);
    list_tab_button.draw();
    hire_tab_button.draw();
    facilities_tab_button.draw();
    return 1;
}

// A closed window only waits for its keep time to run out and then releases the hire page once. An
// open one checks the choice and sets the state of the info button.
void StaffPanel::process() {
    if (!is_open) {
        if (close_time_ms && app_real_time_ms - close_time_ms > texture_keep_ms) {
            if (hire_texture) texture_manager.release(hire_texture), hire_texture = nullptr;
            close_time_ms = 0;
        }
        return;
    }
    // Must come before the unit is read below, since it can replace a choice that has become
    // invalid.
    validate_selection(1);
    info_button.pressed = staff_info_open() ? 1 : 0;
    if (tab == hire_tab) {
        // The hire tab describes a type and not an employee, so the button does not depend on the
        // chosen unit there.
        info_button.enabled = 1;
        return;
    }
    if (tab == facilities_tab) return;
    const UStaff* s = selection_valid() ? as_UStaff(unit_array.get(selected_unit)) : nullptr;
    if (!s) return;
    // The player's own characters have no staff-type box, so their info button is disabled and
    // gets its own help text.
    info_button.enabled = s->is_player_character() ? 0 : 1;
    if (s->is_player_character()) info_button.set_disabled_help("SInfoD2");
}

// --- the list tab ----------------------------------------------------------------------------------------

UStaff* StaffPanel::row_unit(const StaffRow& row) {
    Unit* u = row.unit_id > 0 ? unit_array.get(row.unit_id) : nullptr;
    // Null if the unit is gone or if its id now belongs to a unit with another serial. Callers
    // skip such a row.
    return u && u->serial == row.serial ? as_UStaff(u) : nullptr;
}

// Builds the rows again from the zoo's staff list, grouped by type and limited by the filter. It
// then keeps the chosen employee if a row still matches, or else takes the first row. Without a
// zoo the rows are cleared and the choice is left alone.
void StaffPanel::refresh() {
    for (StaffTypeGroup& g : type_groups) {
        g.rows.clear();
        g.first_row = 0;
    }
    const ZooGrid* zoo = shown_zoo();
    if (!zoo || type_groups.size() < size_t(type_count)) return;
    list_row_count = 0;
    const int count = int(zoo->list(list_staff).count);
    for (int i = 1; i <= count; ++i) {
        const UStaff* e = zoo->staff_member(int16_t(i));
        if (!e || e->type < first_list_type || e->type > last_list_type) continue;
        if (type_filter != 0 && type_filter != e->type) continue;
        StaffRow row;
        row.staff_index = int16_t(i);
        row.unit_id = int16_t(e->id);
        row.human_type = int16_t(e->type);
        row.serial = e->serial;
        // New rows start off the screen and disabled, so they cannot be hit until draw_list_rows()
        // has placed them.
        row.button.init_plain(433, hidden_y, wide(760, 970), hidden_y + 25, draw_row_frame, 1, 0, 0, 1, 1);
        row.button.enabled = 0;
        type_groups[size_t(e->type)].rows.push_back(row);
    }
    // first_row is the number of rows in the groups before this one. With 2 rows of type 2 and 3
    // of type 3, the groups of types 2, 3 and 4 start at 0, 2 and 5.
    int16_t first = 0;
    for (int t = first_list_type; t <= last_list_type; ++t) {
        type_groups[size_t(t)].first_row = first;
        first = int16_t(first + type_groups[size_t(t)].rows.size());
    }
    list_row_count = first;
    // Taken only after the last row has been added; adding more could move the rows and leave this
    // pointer dangling.
    StaffRow* chosen = nullptr;
    if (selected_type >= first_list_type && selected_type <= last_list_type)
        for (StaffRow& r : type_groups[size_t(selected_type)].rows)
            if (r.unit_id == selected_unit && r.serial == selected_serial) chosen = &r;
    // Runs only if the old choice was not found, and stops at the first group that has rows.
    for (int t = first_list_type; t <= last_list_type && !chosen; ++t)
        if (!type_groups[size_t(t)].rows.empty()) chosen = &type_groups[size_t(t)].rows.front();
    if (chosen) {
        chosen->button.pressed = 1;
        selected_type = chosen->human_type;
        selected_unit = chosen->unit_id;
        selected_index = chosen->staff_index;
        selected_serial = chosen->serial;
        if (!row_unit(*chosen)) selected_type = selected_unit = selected_index = 0;
        // A closed window leaves the park view's tool alone when staff come or go.
        if (is_open) to_default_mode();
    } else {
        selected_type = selected_unit = selected_index = 0;
        selected_serial = 0;
    }
    // With five rows visible, 9 rows give a range of 4. The old position is kept but pulled back
    // into that range, so a position of 6 becomes 4 when the list has shrunk.
    list_scroll.configure(0, list_row_count > visible_rows ? list_row_count - visible_rows : 0,
                          std::min(list_scroll.position, std::max(0, list_row_count - visible_rows)));
}

// k is the row's place on the screen, counted from 1. Place 1 starts at layout_y + 24 + 25 + 11 =
// layout_y + 60, level with the top of the scroll bar. Any other k moves the row out of sight and
// disables it, so that it takes no clicks.
void StaffPanel::place_list_row(StaffRow& row, int k) {
    if (k >= 1 && k <= visible_rows) {
        const int32_t y0 = layout_y + 24 + 25 * k;
        row.button.move(433, y0 + 11, wide(760, 970), y0 + 36, 0);
        row.button.set_hit_rect(433, y0 + 11, wide(760, 970), y0 + 36, 0);
        row.button.set_help("SListB");
        row.button.enabled = 1;
    } else {
        row.button.move(433, hidden_y, wide(760, 970), hidden_y + 25, 0);
        row.button.enabled = 0;
        row.button.is_drawn = 0;
    }
}

// Fills the dropdown with what can be chosen now: the entry that lifts the filter if one is set,
// then each allowed type but the current one. The heights given here are provisional;
// draw_type_dropdown() closes the gaps.
void StaffPanel::build_type_dropdown() {
    free_type_dropdown();
    const int32_t base = layout_y + 24;
    auto add = [&](int value, int32_t top, const char* label) {
        Button& b = type_dropdown_entries.emplace_back();
        b.init_plain(433, top, 620, top + 13, nullptr, 0, 0, 0, 1, 1);
        b.draw_callback = [](Button& e) -> int32_t {
            if (input.mouse_in(e.x1, e.y1, e.x2, e.y2))
                draw_sprite(e.x1, e.y1 + 2, "downbgO", &stafhire_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, e.x2 + 24,
                            e.y2 - 1);
            font_verdana_10.draw_text_centred(e.x1, e.y1 - 2, e.x2, e.y2 - 2, e.label, ink);
            return 1;
        };
        // The entry carries its human type, or 0 for no filter, and detect_type_dropdown() copies
        // it straight into type_filter.
        b.user_value = value;
        std::snprintf(b.label, sizeof b.label, "%s", label);
    };
    if (type_filter != 0) add(0, base + 28, t_stafin.get(41));
    for (int t = first_hire_type; t <= last_hire_type; ++t) {
        if (t == type_filter) continue;
        if (game.scenario_level != 0 && !type_allowed(t)) continue;
        add(t, base + 14 * t + 28, type_title(t));
    }
}

// The buttons are reset before the vector drops them.
void StaffPanel::free_type_dropdown() {
    for (Button& b : type_dropdown_entries) b.reset();
    type_dropdown_entries.clear();
}

bool StaffPanel::detect_type_dropdown() {
    if (!type_dropdown_open || (tab != list_tab && tab != hire_tab)) return false;
    for (Button& b : type_dropdown_entries) {
        if (b.detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        type_filter = int16_t(b.user_value);
        type_dropdown_open = 0;
        // This destroys the buttons being looped over, b included. That is why the value is read
        // beforehand and the method returns without going on with the loop.
        build_type_dropdown();
        if (tab == list_tab) refresh();
        else rebuild_hire_list();
        return true;
    }
    return false;
}

// The dropdown is dealt with first, then the rows, then the scroll bar. Opening or closing the
// dropdown uses up the click, so it does not also choose a row.
int32_t StaffPanel::detect_list_page() {
    const int32_t Y = layout_y;
    const bool left_press = (input.mouse_down(BUTTON_LEFT) != 0);
    // A press on the filter field itself also lies outside this area, so it closes the open
    // dropdown.
    if (type_dropdown_open && left_press && !input.mouse_in(433, Y + 52, dropdown_right(), Y + 185)) {
        type_dropdown_open = 0;
        return 1;
    }
    if (!type_dropdown_open && left_press && input.mouse_in(433, Y + 28, 620, Y + 52)) {
        type_dropdown_open = 1;
        return 1;
    }
    if (!type_dropdown_open && clicked(dropdown_open_button)) {
        type_dropdown_open = 1;
        return 1;
    }
    if (detect_type_dropdown()) return 1;
    if (type_dropdown_open && clicked(dropdown_close_button)) {
        type_dropdown_open = 0;
        return 1;
    }
    // While the dropdown is open, the rows and the scroll bar beneath it get no input.
    if (type_dropdown_open) return 0;
    if (tab == list_tab && left_press)
        for (int t = first_list_type; t <= last_list_type; ++t)
            for (StaffRow& r : type_groups[size_t(t)].rows) {
                // Rows scrolled out of the window are disabled, and a row whose employee has gone
                // is passed over even if it has not been redrawn yet.
                if (!row_unit(r) || !r.button.enabled) continue;
                if (!input.mouse_in(r.button.hit_x1, r.button.hit_y1, r.button.hit_x2, r.button.hit_y2)) continue;
                // All four parts of the choice are set together before the tab changes, because
                // the employee page finds its unit through them.
                selected_unit = r.unit_id;
                selected_serial = r.serial;
                selected_index = r.staff_index;
                selected_type = r.human_type;
                to_default_mode();
                tab = employee_tab;
                return 1;
            }
    const int32_t before = list_scroll.position;
    if (list_scroll.detect_vertical() == ScrollBar::took_input && list_scroll.position != before) return 1;
    return 0;
}

void StaffPanel::draw_bar(int32_t x, int32_t y1, float value) const {
    draw_sprite(x, y1 + 4, "pillbar", &commonis_sprites);
    const float v = value * 0.01f;
    // The fill is a share of 26 pixels, cut to a whole number: a value of 50 fills 13. Values
    // below 0 or above 100 are held to an empty or a full bar, while the hover text shows the
    // number as it is.
    const int32_t fill = int32_t(bar_width * std::clamp(v, 0.0f, 1.0f));
    if (fill > 0)
        draw_sprite(x + 2, y1 + 6, "pillb_g", &commonis_sprites, white, 0, 0, 0, 0, 0, fill, 11, 0, x + fill, y1 + 16);
    help_text.hover_text(x, y1, x + 52, y1 + 16, Misc::number_text(int32_t(value), 1), "");
}

void StaffPanel::draw_list_rows() {
    if (list_scroll.range > 0) list_scroll.draw();
    for (int t = first_list_type; t <= last_list_type; ++t) {
        StaffTypeGroup& g = type_groups[size_t(t)];
        for (size_t j = 0; j < g.rows.size(); ++j) {
            StaffRow& r = g.rows[j];
            const UStaff* s = row_unit(r);
            // The row's number in the whole list less the rows scrolled away. In a group that
            // starts at 5, the first row stands at place 5 - 3 + 0 + 1 = 3 when the position is 3.
            const int k = g.first_row - list_scroll.position + int(j) + 1;
            // Place 0 hides a row whose employee has gone. The rows below it keep their places
            // until the list is built again.
            place_list_row(r, s ? k : 0);
            if (!s || k < 1 || k > visible_rows) continue;
            // Worked out from the choice at each draw, so a choice made elsewhere shows up without
            // rebuilding the rows.
            r.button.pressed = r.unit_id == selected_unit && r.serial == selected_serial ? 1 : 0;
            r.button.draw();
            const int32_t y1 = r.button.y1;
            draw_type_icon(435, y1 - 5, t);
            font_verdana_10.draw_text(459, y1 + 4, s->get_display_name().c_str(), ink, 634);
            // The player's own characters show a fixed text where others show their salary.
            const char* salary = s->is_player_character() ? t_stafin.get(47) : Misc::number_text(int32_t(s->salary), 2);
            font_verdana_10.draw_text(728, y1 + 4, salary, ink);
            draw_bar(638, y1, s->diligence);
            draw_bar(683, y1, s->get_skill());
        }
    }
}

// Types 2 to 11 index the table from 0, so type 2 takes "sbzk" and type 11 "sbed". Types 12 and 13
// have no icon of their own and show "m" or "f" after the gender of the player's character in the
// shown zoo.
void StaffPanel::draw_type_icon(int32_t x, int32_t y, int human_type) const {
    static const char* const icons[] = {"sbzk", "sbms",  "sbgk", "sbmw",  "sbfm",
                                        "sbzc", "sbvet", "sbtg", "sbvsm", "sbed"};
    if (human_type >= 2 && human_type <= 11) {
        draw_sprite(x, y, icons[human_type - 2], &stafhire_sprites);
        return;
    }
    const ZooGrid* zoo = shown_zoo();
    if (!zoo || (human_type != 12 && human_type != 13)) return;
    const UStaff* own = human_type == 12 ? static_cast<const UStaff*>(zoo->player_keeper())
                                         : static_cast<const UStaff*>(zoo->player_marine_specialist());
    if (own) draw_sprite(x, y, own->get_gender() == 'M' ? "m" : "f", &stafhire_sprites);
}

// The three ratings are first summed in the result and then divided in place. Without a zoo the
// figures come back as they were constructed.
StaffFigures StaffPanel::staff_averages(const ZooGrid* zoo) {
    StaffFigures f;
    if (!zoo) return f;
    const int count = int(zoo->list(list_staff).count);
    for (int i = 1; i <= count; ++i) {
        const UStaff* s = zoo->staff_member(int16_t(i));
        if (!s) continue;
        if (is_manager_type(s->type)) ++f.managers;
        else if (is_worker_type(s->type)) ++f.workers;
        f.diligence += s->diligence;
        f.skill += s->get_skill();
        f.morale += s->morale;
    }
    // Only the player's own characters: nothing to average over.
    const int32_t n = f.managers + f.workers;
    if (n == 0) {
        f.diligence = f.skill = f.morale = 0;
        return f;
    }
    f.diligence /= float(n);
    f.skill /= float(n);
    f.morale /= float(n);
    return f;
}

void StaffPanel::draw_column_header() {
    const int32_t Y = layout_y + 28;
    draw_sprite(632, Y, "28lU", &commonis_sprites);
    draw_stretched(650, Y, "28cU", &commonis_sprites, 744);
    draw_sprite(744, Y, "28rU", &commonis_sprites);
    const char* icons[3] = {"stafdil", "stafski", "stafsal"};
    const char* keys[3] = {"GeDili", "GeOver", "GeSal"};
    for (int i = 0; i < 3; ++i) {
        // The steps of 45 give 638, 683 and 728, the same columns in which the rows draw their two
        // bars and the salary.
        const int32_t x = 638 + 45 * i;
        draw_sprite(x, Y, icons[i], &stafhire_sprites);
        help_text.hover_key(x, Y, x + 40, Y + 26, keys[i]);
    }
}

void StaffPanel::draw_filter_field(const char* help) {
    const int32_t Y = layout_y + 28;
    draw_sprite(433, Y, "28lU", &commonis_sprites);
    draw_stretched(451, Y, "28cU", &commonis_sprites, 604);
    draw_sprite(604, Y, "28rU", &commonis_sprites);
    help_text.hover_key(449, Y, 604, Y + 24, help);
    (type_dropdown_open ? dropdown_close_button : dropdown_open_button).draw();
    // Filter 0 means all types and has its own text, the same one the dropdown uses for lifting
    // the filter.
    const char* caption = type_filter ? type_title(type_filter) : t_stafin.get(41);
    font_verdana_10_bold.draw_text_centred(443, Y + 6, 588, Y + 18, caption, ink);
}

void StaffPanel::draw_staff_summary() {
    const int32_t Y = layout_y;
    font_verdana_12_bold_italic.draw_text(180, Y + 6, t_stafin.get(2), ink);
    draw_column_header();
    draw_filter_field("CStafDN");
    const StaffFigures f = staff_averages(shown_zoo());
    const float overall = staff_overall_rating(f.diligence, f.skill, f.morale);
    draw_sprite(150, Y + 24, "28lU", &commonis_sprites);
    draw_stretched(168, Y + 24, "28cU", &commonis_sprites, 397);
    draw_sprite(397, Y + 24, "28rU", &commonis_sprites);
    font_verdana_10_bold_italic.draw_text(179, Y + 30, t_stafin.get(81), ink);
    help_text.hover_text(150, Y + 24, 415, Y + 51, t_stafin.get(81), Misc::float_text(std::max(0.0f, overall), 1));
    uint8_t half = 0;
    const float stars = rating_stars(overall, half);
    // A half star takes one of the five places, so at most four full ones go with it. Three and a
    // half stars draw full ones at 303, 323 and 343 and the half one at 363.
    const int n = std::clamp(int(stars), 0, half ? 4 : 5);
    if (n == 5) half = 0;
    for (int i = 0; i < n; ++i) draw_sprite(303 + 20 * i, Y + 26, "FULLSTAR", &stafhire_sprites);
    if (half) draw_sprite(303 + 20 * n, Y + 26, "HALFSTAR", &stafhire_sprites);
    const struct {
        int text;
        const char* form;
        int32_t value;
    } lines[5] = {{82, "%s:", f.managers},
                  {83, "%s:", f.workers},
                  {7, "%s:", int32_t(f.diligence)},
                  {16, "%s:", int32_t(f.skill)},
                  {5, "%s", int32_t(f.morale)}};
    for (int i = 0; i < 5; ++i) {
        const int32_t y = Y + 72 + 20 * i;
        std::string label = t_stafin.get(lines[i].text);
        // The third character of the form decides whether the label gets a colon. In the shorter
        // "%s" that character is the terminating zero, so the read stays within the text.
        if (lines[i].form[2] == ':') label += ":";
        const std::string value = Misc::number_text(lines[i].value, 1);
        font_verdana_10_bold_italic.draw_text_right(370, y, label.c_str(), ink);
        font_verdana_10_bold_italic.draw_text_right(410, y, value.c_str(), ink);
        help_text.hover_text(270, y, 410, y + 20, value.c_str(), "");
    }
}

void StaffPanel::draw_type_dropdown() {
    if (!type_dropdown_open) return;
    const int32_t Y = layout_y;
    draw_sprite(433, Y + 57, "downbgU", &stafhire_sprites);
    if (type_dropdown_entries.size() > 9) draw_sprite(620, Y + 57, "downbgU", &stafhire_sprites);
    for (size_t k = 0; k < type_dropdown_entries.size(); ++k) {
        Button& b = type_dropdown_entries[k];
        const int i = int(k) + 1;
        const int32_t h = b.y2 - b.y1, w = b.x2 - b.x1;
        // Nine entries fill the first column from Y + 57 to Y + 169. The tenth starts the second
        // column at Y - 83 + 140 = Y + 57, level with the first. Packing by order leaves no gaps
        // for types that were left out.
        const int32_t x = i <= 9 ? 433 : 620, y = i <= 9 ? Y + 43 + 14 * i : Y - 83 + 14 * i;
        b.move(x, y, x + w, y + h, 0);
        b.set_hit_rect(x, y, x + w, y + h, 0);
        // An entry beyond the dropdown's height is neither drawn nor open to clicks.
        b.enabled = y >= Y + 57 && y <= Y + 197 ? 1 : 0;
        if (b.enabled) b.draw();
        else b.is_drawn = 0;
    }
}

// The dropdown comes last because it opens over the rows.
void StaffPanel::draw_list_page() {
    draw_staff_summary();
    draw_list_rows();
    draw_type_dropdown();
}

// --- the hire tab ----------------------------------------------------------------------------------------

Firm* StaffPanel::current_firm() {
    const ZooGrid* zoo = shown_zoo();
    return zoo ? firm_array.get(zoo->firm_id) : nullptr;
}

// Level 0 has no limits. At other levels the scenario decides, and if it cannot be found no type
// is allowed.
bool StaffPanel::type_allowed(int human_type) {
    if (game.scenario_level == 0) return true;
    const ScenarioInfo* s = scenario_res.get_scenario(game.scenario_level, game.scenario_variant);
    return s && s->is_staff_available(human_type);
}

void StaffPanel::init_hire_tab() {
    const int32_t Y = layout_y;
    hire_scroll.init_slider(wide(770, 980), Y + 60, wide(779, 989), Y + 184, 2, draw_vscroll_bar, 0, 1, 1);
    hire_scroll.configure(0, 0, 0);
    hire_scroll.wheel_enabled = 1;
    hire_scroll.set_wheel_area(423, Y + 60, wide(779, 989), Y + 184);
    hire_groups.assign(type_count, HireGroup{});
    for (HireGroup& g : hire_groups) g.rows.reserve(20);
    shown_candidate_type = shown_candidate_index = shown_candidate_firm = 0;
}

void StaffPanel::free_hire_tab() {
    hire_scroll.reset();
    hire_groups.clear();
    hire_groups.shrink_to_fit();
}

StaffApplicant* StaffPanel::row_applicant(const HireRow& row) {
    // Goes from firm to applicant list to applicant and gives null as soon as one is missing. The
    // pointer is fetched anew each time, so a row never holds on to an applicant that has been
    // replaced.
    Firm* firm = row.firm_id > 0 ? firm_array.get(row.firm_id) : nullptr;
    StaffApplicantList* list = firm ? firm->applicants(row.staff_type) : nullptr;
    return list && row.applicant_index >= 1 ? list->get(row.applicant_index) : nullptr;
}

// Puts the higher wage first: 3000 against 2500 returns -1, and equal wages return 0. An applicant
// that cannot be found counts as wage 0.
int StaffPanel::compare_candidate_salary(const HireRow& a, const HireRow& b) {
    const StaffApplicant* x = row_applicant(a);
    // The second row is looked up under the first one's firm and type, so the comparison is meant
    // for rows of one group only.
    HireRow same = b;
    same.firm_id = a.firm_id, same.staff_type = a.staff_type;
    const StaffApplicant* y = row_applicant(same);
    const float wa = x ? x->wage : 0, wb = y ? y->wage : 0;
    return wa > wb ? -1 : wa < wb ? 1 : 0;
}

// Builds the applicant rows of the current firm by type, each group sorted by falling wage, and
// then settles which one is shown. The type filter and the scenario's allowed types both limit the
// rows.
void StaffPanel::rebuild_hire_list() {
    for (HireGroup& g : hire_groups) {
        g.rows.clear();
        g.rows.shrink_to_fit();
        g.first_row = 0;
    }
    if (hire_groups.size() < size_t(type_count)) return;
    Firm* firm = current_firm();
    hire_row_count = 0;
    for (int t = first_hire_type; t <= last_hire_type && firm; ++t) {
        HireGroup& g = hire_groups[size_t(t)];
        // Set before the filter can skip the type, so that an empty group still has a valid start.
        g.first_row = hire_row_count;
        if (type_filter != 0 && type_filter != t) continue;
        if (!type_allowed(t)) continue;
        StaffApplicantList* list = firm->applicants(t);
        const HumanType* kind = human_res.get_human_type(t);
        const int n = list && kind ? kind->candidate_count : 0;
        for (int i = 1; i <= n; ++i) {
            // Applicants are taken in order from 1, and the first missing one ends the group even
            // if the type's candidate count is higher.
            if (!list->get(i)) break;
            HireRow& r = g.rows.emplace_back();
            r.staff_type = int16_t(t);
            r.applicant_index = int16_t(i);
            r.firm_id = int16_t(firm->id);
            r.button.init_plain(433, hidden_y, wide(760, 970), hidden_y + 25, draw_row_frame, 1, 0, 0, 1, 1);
            r.button.enabled = 0;
        }
        // Sorting moves the rows but not their applicant_index, so a row's number and its
        // applicant's index can differ afterwards. Equal wages keep the applicants' own order.
        std::stable_sort(g.rows.begin(), g.rows.end(),
                         [](const HireRow& a, const HireRow& b) { return compare_candidate_salary(a, b) < 0; });
        hire_row_count = int16_t(hire_row_count + g.rows.size());
    }
    HireRow* chosen = nullptr;
    // The choice is remembered as a row number counted from 1, not as an applicant. If the
    // applicants have changed, the same row can now show another one.
    if (hire_selected_type >= first_hire_type && hire_selected_type <= last_hire_type) {
        HireGroup& g = hire_groups[size_t(hire_selected_type)];
        if (hire_selected_row >= 1 && size_t(hire_selected_row) <= g.rows.size())
            chosen = &g.rows[size_t(hire_selected_row - 1)];
    }
    // Falls back to the first row of the first group that has any, and records it as the new
    // choice.
    for (int t = first_hire_type; t <= last_hire_type && !chosen; ++t)
        if (!hire_groups[size_t(t)].rows.empty()) {
            chosen = &hire_groups[size_t(t)].rows.front();
            hire_selected_type = int16_t(t);
            hire_selected_row = 1;
        }
    if (chosen) {
        chosen->button.pressed = 1;
        shown_candidate_type = chosen->staff_type;
        shown_candidate_index = chosen->applicant_index;
        shown_candidate_firm = chosen->firm_id;
    } else {
        shown_candidate_type = shown_candidate_index = shown_candidate_firm = 0;
        hire_selected_type = hire_selected_row = 0;
    }
    hire_scroll.configure(0, hire_row_count < 6 ? 0 : hire_row_count - visible_rows,
                          std::min(hire_scroll.position, std::max(0, hire_row_count - visible_rows)));
}

// An empty text means that hiring this kind is allowed; any other text is the refusal that
// click_hire_list() shows. Only certain steps of tutorials 3 and 6 restrict hiring.
std::string StaffPanel::hire_restriction_text(int kind) {
    int tutorial = 0, step = 0;
    running_tutorial(tutorial, step);
    const ZooGrid* zoo = shown_zoo();
    auto employed = [&](int type) { return zoo ? count_of_type(*zoo, type) : int16_t(0); };
    auto refuse_with = [](const std::vector<int>& missing) {
        const std::string list = join_type_names(missing);
        return std::string(t_stafin.get(44, list.c_str()));
    };
    // A kind is had once the zoo employs more of it than the step began with.
    auto had = [&](int type) { return employed(type) > tutorial3_hire_baseline(type); };
    // A kind from the list may be hired until the zoo has gained one, after which text 45 refuses
    // it. Other kinds are refused with the names still missing: with 9, 5 and 4 wanted and 5
    // already had, asking for type 2 names 9 and 4.
    auto one_of = [&](std::initializer_list<int> kinds) -> std::string {
        for (int k : kinds)
            if (k == kind) return had(kind) ? std::string(t_stafin.get(45)) : std::string();
        std::vector<int> missing;
        for (int k : kinds)
            if (!had(k)) missing.push_back(k);
        return refuse_with(missing);
    };
    if (tutorial == 3) {
        // The first step accepts type 2 and nothing else, without looking at how many are already
        // employed.
        if (step == 0) return kind == 2 ? std::string() : refuse_with({2});
        if (step == 1) return one_of({9, 5, 4});
        if (step == 4) return one_of({7, 8, 10, 11, 6});
        return {};
    }
    if (tutorial == 6 && step == 11) return one_of({3});
    return {};
}

// Tells the placement mode which applicant to place and what the figure looks like. The fields are
// written before the mode is set, so they are ready when it starts; if it is already on, only the
// fields change.
void StaffPanel::start_staff_placement(int staff_type, int applicant_index, int firm_id) {
    PlaceUnitModes& p = placement();
    p.staff_firm = uint16_t(firm_id);
    p.staff_type = uint16_t(staff_type);
    p.staff_candidate = uint16_t(applicant_index);
    HireRow row;
    row.staff_type = int16_t(staff_type), row.applicant_index = int16_t(applicant_index),
    row.firm_id = int16_t(firm_id);
    if (const StaffApplicant* a = row_applicant(row)) {
        p.staff_model = a->model;
        p.staff_head_variant = a->variant1;
        p.staff_body_variant = a->variant2;
    }
    if (zoo_view.current_mode() != ZOOVIEW_MODE_PLACE_STAFF) zoo_view.set_mode(ZOOVIEW_MODE_PLACE_STAFF, 1);
}

// Input is tried in a fixed order: info button, dropdown, then the rows. Each step that reacts
// ends the call, so one click has one effect.
int32_t StaffPanel::detect_hire_tab() {
    const int32_t Y = layout_y;
    if (clicked(info_button)) {
        // The same button opens and closes the box. Opening needs a chosen type, which is 0 when
        // the hire list is empty.
        if (staff_info_open()) close_staff_info();
        else if (staff_info_panel.initialised && hire_selected_type) staff_info_panel.open(hire_selected_type);
        return 1;
    }
    const bool left_press = (input.mouse_down(BUTTON_LEFT) != 0);
    const bool over_list = input.mouse_in(433, Y + 52, dropdown_right(), Y + 185);
    if (type_dropdown_open && left_press && !over_list) {
        type_dropdown_open = 0;
        return 1;
    }
    if (!type_dropdown_open && left_press && input.mouse_in(433, Y + 28, 620, Y + 52)) {
        type_dropdown_open = 1;
        return 1;
    }
    if (!type_dropdown_open && clicked(dropdown_open_button)) {
        type_dropdown_open = 1;
        return 1;
    }
    if (type_dropdown_open && clicked(dropdown_close_button)) {
        type_dropdown_open = 0;
        return 1;
    }
    if (detect_type_dropdown()) return 1;
    // With the mouse over the open dropdown nothing is passed on, so the rows under it can neither
    // be chosen nor scrolled.
    if (type_dropdown_open && over_list) return 0;
    return click_hire_list() ? 1 : 0;
}

// Moves the list and then looks for a click on a row. If no row was hit, the result tells whether
// the list moved.
bool StaffPanel::click_hire_list() {
    const int32_t before = hire_scroll.position;
    const bool scrolled = hire_scroll.detect_vertical() == ScrollBar::took_input && hire_scroll.position != before;
    if (!(input.mouse_down(BUTTON_LEFT) != 0)) return scrolled;
    for (int t = first_hire_type; t <= last_hire_type; ++t) {
        HireGroup& g = hire_groups[size_t(t)];
        for (size_t j = 0; j < g.rows.size(); ++j) {
            HireRow& r = g.rows[j];
            if (!r.button.enabled) continue;
            if (!input.mouse_in(r.button.hit_x1, r.button.hit_y1, r.button.hit_x2, r.button.hit_y2)) continue;
            // Checked before anything changes, so a refused click leaves the earlier choice and
            // the view mode as they were.
            const std::string refusal = hire_restriction_text(r.staff_type);
            if (!refusal.empty()) {
                question_box().show(refusal.c_str(), nullptr, 1, "default");
                r.button.pressed = 0;
                return true;
            }
            // The rows of all types act as one group of buttons, so the other types' rows must be
            // lifted too.
            for (HireGroup& other : hire_groups)
                for (HireRow& o : other.rows) o.button.pressed = 0;
            // A placement already running is ended here, so start_staff_placement() enters the
            // mode afresh with the new applicant.
            to_default_mode();
            r.button.pressed = 1;
            // Stored counting from 1, as rebuild_hire_list() expects; 0 means that no row is
            // chosen.
            hire_selected_row = int16_t(j + 1);
            hire_selected_type = shown_candidate_type = r.staff_type;
            shown_candidate_index = r.applicant_index;
            shown_candidate_firm = r.firm_id;
            start_staff_placement(r.staff_type, r.applicant_index, r.firm_id);
            return true;
        }
    }
    return scrolled;
}

int32_t StaffPanel::draw_row_frame(Button& button) { return draw_list_row(button); }

void StaffPanel::draw_hire_rows() {
    if (hire_scroll.range > 0) hire_scroll.draw();
    for (int t = first_hire_type; t <= last_hire_type; ++t) {
        HireGroup& g = hire_groups[size_t(t)];
        for (size_t i = 0; i < g.rows.size(); ++i) {
            HireRow& r = g.rows[i];
            const int k = g.first_row + int(i) + 1 - hire_scroll.position;
            // Applicants are looked up for the visible places only. A row without one is moved
            // away and disabled, just like a row that has been scrolled out.
            const StaffApplicant* a = k >= 1 && k <= visible_rows ? row_applicant(r) : nullptr;
            if (!a) {
                r.button.move(433, hidden_y, wide(760, 970), hidden_y + 25, 0);
                r.button.enabled = 0;
                r.button.is_drawn = 0;
                continue;
            }
            const int32_t y = layout_y + 24 + 25 * k;
            r.button.move(433, y + 11, wide(760, 970), y + 36, 0);
            r.button.set_hit_rect(433, y + 11, wide(760, 970), y + 36, 0);
            r.button.set_help("PGB");
            r.button.enabled = 1;
            r.button.draw();
            // The button's top, so the texts and bars line up with the frame just drawn.
            const int32_t y1 = y + 11;
            draw_type_icon(435, y1 - 5, t);
            font_verdana_10.draw_text(459, y1 + 4, a->full_name(), ink, 634);
            font_verdana_10.draw_text(728, y1 + 4, Misc::number_text(int32_t(a->wage), 2), ink);
            draw_bar(638, y1, a->diligence);
            draw_bar(683, y1, a->skill());
        }
    }
}

void StaffPanel::draw_candidate_details() {
    const int32_t Y = layout_y;
    font_verdana_12_bold_italic.draw_text(180, Y + 6, t_stafin.get(34), ink);
    draw_portrait(190, Y + 24, shown_candidate_type);
    // The frame for the portrait is asked for in any case, but skills and title need type, index
    // and firm together; 0 in one of them means that no applicant is shown.
    if (!shown_candidate_type || !shown_candidate_index || !shown_candidate_firm) return;
    draw_candidate_skills();
    font_verdana_10_bold_italic.draw_text(264, Y + 32, type_title(shown_candidate_type), ink, 414);
}

void StaffPanel::draw_hire_tab() {
    const int32_t Y = layout_y;
    draw_column_header();
    draw_filter_field("HList");
    info_button.draw();
    draw_hire_rows();
    // After the rows, so that the open dropdown covers them.
    draw_type_dropdown();
    draw_candidate_details();
    if (type_dropdown_open) help_text.hover_text(433, Y + 57, 851, Y + 172, "", "");
}

// --- answers ----------------------------------------------------------------------------------------------

void refresh_staff_panel() {
    // Callers may ask at any time; before the window has been initialised the request is ignored.
    if (staff_panel.initialised) staff_panel.refresh();
}

void refresh_staff_panel_after_removal(uint16_t unit_id) {
    StaffPanel& p = staff_panel;
    // A closed window needs no update here, since open() builds the staff list again when it shows
    // that tab.
    if (!p.initialised || !p.is_open) return;
    // On the employee page the choice moves on to the next employee (validate_selection) before the list is
    // built again at the next draw.
    if (p.tab == StaffPanel::employee_tab && p.selected_unit == int16_t(unit_id)) p.rebuild_pending = 1;
    else if (p.tab == StaffPanel::list_tab) p.refresh();
}

void show_staff_employee(int16_t unit_id, int16_t index, uint16_t advice) {
    if (staff_panel.initialised) staff_panel.show_employee(unit_id, index, advice);
}

void open_staff_panel_again() {
    if (staff_panel.initialised) staff_panel.open();
}

// Only sets a flag: however many changes are marked between two draws, the next draw rebuilds the
// list once.
void mark_staff_panel_rebuild() { staff_panel.rebuild_pending = 1; }

void staff_panel_exhibits_changed() {
    // The exhibit is assigned again only while its page is on the screen; open() does the same
    // when the window returns to that page.
    StaffPanel& p = staff_panel;
    if (p.initialised && p.is_open && p.tab == StaffPanel::employee_tab && p.employee_page == StaffPanel::exhibit_page)
        p.assign_exhibit();
}
