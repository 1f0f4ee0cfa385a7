// The staff window's employee page: one employee's portrait, name, type, salary, years of service and
// morale, the five sub-page tabs, stepping to the next or previous employee with the camera following,
// the follow and first-person views, the staff-type popup, the dismissal and the way back to the list.
#include "data/living/human_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "game/shell/game_clock.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/marine_spec.h"
#include "people/staff/staff.h"
#include "people/staff/zoo_keeper.h"
#include "ui/centre/centre_panels.h"
#include "ui/panel_skins.h"
#include "units/unit_array.h"
#include "view/modes/default_mode.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t ink = pale_area_ink;
// Passed with every follow_unit call of this page, including the one that ends the following with
// unit 0.
constexpr float follow_distance = 800.0f, follow_pitch = 0.376f;
// Pixel width of the morale fill at full morale.
constexpr int32_t bar_width = 26;

// Sprite names are the stem plus a state letter: "firestf" gives "firestfU", "firestfD" and
// "firestfO", and "firestfN" for disabled. An empty disabled suffix gives the bare stem, as for
// "stfv1".
int employee_button(Button& b, int32_t x, int32_t y, const char* stem, const char* disabled, const char* help) {
    const std::string s(stem);
    const int r = b.init(x, y, &stafhire_sprites, (s + "U").c_str(), (s + "D").c_str(), (s + "O").c_str(),
                         (s + disabled).c_str(), 0, 0, 0, 1, 1, 0, 0, 0);
    b.set_help(help);
    return r;
}

// True when the button reports a hit in this call. Callers that care about the direction read
// pressed afterwards, which then holds the new state.
bool toggled(Button& b) { return b.detect(0, 0, -1, 0, 0, 0) > 0; }

void to_default_mode() {
    // The mode is set only when another one is current, so repeated calls do not enter the default
    // mode again.
    if (zoo_view.current_mode() != ZOOVIEW_MODE_DEFAULT) zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

// Gives an empty string, not null, for a type below 1 or one without an entry, so the result can
// go straight to the text drawing.
const char* type_title(int t) {
    const HumanType* h = t >= 1 ? human_res.get_human_type(t) : nullptr;
    return h ? h->title : "";
}

bool info_open() { return staff_info_panel.initialised && staff_info_panel.is_open; }

} // namespace

void StaffPanel::init_employee_page() {
    // Vertical places hang on layout_y, and the tabs stand 10 pixels above it.
    const int32_t Y = layout_y, tab_y = Y - 10;
    employee_button(back_to_list_button, 390, Y + 158, "sstflst", "N", "SList");
    employee_button(follow_view_button, 330, Y + 158, "stfv3", "N", "StaThirV");
    employee_button(first_person_button, 360, Y + 158, "stfv1", "", "StaFirsV");
    employee_button(fire_button, 300, Y + 158, "firestf", "N", "SFire");
    employee_button(next_staff_button, 230, Y + 94, "stfnext", "N", "NStaff");
    employee_button(prev_staff_button, 200, Y + 94, "stfprev", "N", "PStaff");
    // The disabled sprite is given as a full name here because it is not the stem plus a suffix:
    // "tstfskl" goes with "tstfskDi". That is why the tabs do not go through employee_button.
    struct Tab {
        Button* button;
        const char* stem;
        const char* disabled;
        const char* help;
        const char* disabled_help;
    } const tabs[5] = {{&skills_page_button, "tstfskl", "tstfskDi", "SSkill", nullptr},
                       {&salary_page_button, "tstfsal", "tstfsaDi", "SRaise", "SRaiseD"},
                       {&training_page_button, "tstftrn", "tstftrDi", "STrain", "STrainD"},
                       {&task_page_button, "tstftsk", "tstftsDi", "STask", nullptr},
                       {&exhibit_page_button, "tstfexb", "tstfexDi", "SCage", "SCageD"}};
    for (int k = 0; k < 5; ++k) {
        const Tab& t = tabs[k];
        // Table order is screen order: skills at 432, then every 50 pixels up to exhibit at 632.
        const int32_t x = 432 + 50 * k;
        const std::string s(t.stem);
        t.button->init(x, tab_y, &stafhire_sprites, (s + "U").c_str(), (s + "D").c_str(), (s + "O").c_str(), t.disabled,
                       0, 0, 0, 1, 1, 0, 0, 0);
        t.button->set_help(t.help);
        if (t.disabled_help) t.button->set_disabled_help(t.disabled_help);
        // The tab's slanted sides: its bottom corners and two upper corners 14 and 46 pixels in.
        t.button->set_quad_points(x + 14, tab_y, x + 46, tab_y, 0);
    }
    employee_button(salary_minus_button, 632, Y + 88, "salmin", "N", "SMinus");
    employee_button(salary_plus_button, 662, Y + 88, "salplus", "N", "SPlus");
    task_rows.clear();
    // Starting capacity, not a limit on the number of rows.
    task_rows.reserve(30);
    exhibit_rows.clear();
    exhibit_rows.reserve(30);
    // Both bars take the same rectangle, since the task page and the exhibit page are not shown
    // together.
    for (ScrollBar* bar : {&task_scroll, &exhibit_scroll}) {
        bar->init_slider(wide(770, 980), Y + 60, wide(779, 989), Y + 184, 2, draw_vscroll_bar, 0, 1, 1);
        bar->configure(0, 0, 0);
        bar->wheel_enabled = 1;
        // The wheel area reaches left to 423, over the rows themselves, so the wheel works without
        // pointing at the narrow bar.
        bar->set_wheel_area(423, Y + 60, wide(779, 989), Y + 184);
    }
}

void StaffPanel::free_employee_page() {
    for (Button* b : {&follow_view_button, &first_person_button, &fire_button, &next_staff_button, &prev_staff_button,
                      &skills_page_button, &salary_page_button, &training_page_button, &task_page_button,
                      &exhibit_page_button, &salary_minus_button, &salary_plus_button})
        b->reset();
    // The rows are released first; shrink_to_fit can give back only storage that no longer holds
    // elements.
    free_task_rows();
    task_rows.shrink_to_fit();
    clear_exhibit_rows();
    task_scroll.reset();
    exhibit_scroll.reset();
}

// --- the choice of employee ---------------------------------------------------------------------------------

bool StaffPanel::selection_valid() const {
    // A selected_unit of 0 means nobody is selected. An id can come to stand for a different unit,
    // so the serial noted at selection has to match as well, and the unit has to be staff.
    const Unit* u = selected_unit > 0 ? unit_array.get(selected_unit) : nullptr;
    return u && u->serial == selected_serial && as_UStaff(const_cast<Unit*>(u));
}

namespace {

// The first member of the zoo's staff list met from start + step onwards, round the list, each place
// looked at once: its place, 0 when there is none.
int next_staff_place(const ZooGrid& zoo, int start, int step) {
    // Places run from 1 to count, which leaves 0 free to mean none. With count 5, start 4 and step
    // 1 the places tried are 5, 1, 2, 3, 4: the start comes last, so a lone member is found again.
    // The start may lie just outside the list, as validate_selection uses it: 0 going forwards
    // tries 1 first, 6 going backwards tries 5.
    const int count = int(zoo.list(list_staff).count);
    if (count <= 0 || step == 0) return 0;
    int k = start;
    for (int n = 0; n < count; ++n) {
        k += step;
        if (k < 1) k = count;
        else if (k > count) k = 1;
        // A place within the count may still yield no staff member; it is passed over.
        if (zoo.staff_member(int16_t(k))) return k;
    }
    return 0;
}

} // namespace

// Moves index, unit and serial together, because selection_valid compares the last two.
// selected_type is left to the caller, which detect_employee_page sets right after. When no place
// is found the old selection stays.
void StaffPanel::step_selection(int step) {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    if (!zoo || step == 0) return;
    const int k = next_staff_place(*zoo, selected_index, step);
    if (k == 0) return;
    // Not null: next_staff_place returns only places where it found a member.
    const UStaff* s = zoo->staff_member(int16_t(k));
    selected_index = int16_t(k);
    selected_unit = int16_t(s->id);
    selected_serial = s->serial;
}

// Brings the selection back in line with the current zoo's staff list. It ends in one of three
// ways: the same employee at his present place, a neighbour in the direction of step, or nobody,
// with all four fields at 0. A step of 0 counts as forwards.
void StaffPanel::validate_selection(int step) {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    const int count = zoo ? int(zoo->list(list_staff).count) : 0;
    if (count == 0) {
        selected_index = selected_unit = selected_type = 0;
        selected_serial = 0;
        return;
    }
    // Nobody was selected, so nobody is chosen in his stead.
    if (selected_unit == 0) return;
    // A unit that still exists but is not found in this zoo's list drops out of the loop below and
    // is replaced like one that is gone.
    if (selection_valid()) {
        // Still here: its place may have moved when someone before it left.
        for (int i = 1; i <= count; ++i)
            if (const UStaff* s = zoo->staff_member(int16_t(i)); s && s->id == uint16_t(selected_unit)) {
                selected_index = int16_t(i);
                return;
            }
    }
    // Gone: the list closed up, so the next one in list order now stands in its place.
    const int d = step < 0 ? -1 : 1;
    // The search steps before it looks, so going forwards it starts one place early. If place 3 of
    // 5 left, count is 4: forwards starts at 2 and finds 3, the former fourth; backwards starts at
    // 3 and finds 2. If place 5 left, the bound count + 1 keeps 5: forwards starts at 4 and wraps
    // to 1, backwards finds 4. A bound of count would make backwards skip the last one.
    const int k = next_staff_place(*zoo, std::clamp(int(selected_index), 1, count + 1) - (d > 0 ? 1 : 0), d);
    if (k == 0) {
        selected_index = selected_unit = selected_type = 0;
        selected_serial = 0;
        return;
    }
    const UStaff* s = zoo->staff_member(int16_t(k));
    selected_index = int16_t(k);
    selected_unit = int16_t(s->id);
    selected_serial = s->serial;
    // The replacement may be of another type, so the type is renewed along with the identity.
    selected_type = int16_t(s->type);
}

bool StaffPanel::is_awaiting_task(uint32_t code) const {
    // awaited_task by itself does not suffice: it counts only while the panel is open with the
    // task page of the employee tab on view.
    return initialised && is_open && tab == employee_tab && employee_page == task_page && awaited_task == code;
}

// --- drawing ---------------------------------------------------------------------------------------------

void StaffPanel::draw_title_frame(int32_t x1, int32_t y, int32_t x2) {
    // The centre is stretched between two end pieces. For x1 260 and x2 416 the left piece starts
    // at 260, the centre runs from 278 to 397 and the right piece starts at 398.
    draw_sprite(x1, y, "24lU", &commonis_sprites);
    draw_stretched(x1 + 18, y, "24cU", &commonis_sprites, x2 - 19);
    draw_sprite(x2 - 18, y, "24rU", &commonis_sprites);
}

void StaffPanel::draw_portrait(int32_t x, int32_t y, int human_type) const {
    // Indexed by human type minus 2, so type 2 is "zk" and type 11 is "ed". The order has to
    // follow the type numbers.
    static const char* const portraits[] = {"zk", "ms", "gk", "mw", "fm", "zc", "vet", "tg", "vsm", "ed"};
    if (human_type >= 2 && human_type <= 11) {
        draw_sprite(x, y, portraits[human_type - 2], &stafhire_sprites);
        return;
    }
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    // Types 12 and 13 are the player's own keeper and marine specialist, whose portrait depends on
    // gender and reputation. Any other type draws nothing.
    if (!zoo || (human_type != 12 && human_type != 13)) return;
    const UStaff* own = human_type == 12 ? static_cast<const UStaff*>(zoo->player_keeper())
                                         : static_cast<const UStaff*>(zoo->player_marine_specialist());
    if (!own) return;
    // The clamp keeps the number to a single digit from 1 to 5, so a name such as "pcM3" fits the
    // buffer with room to spare.
    const int stars = std::clamp(player_profile.reputation_stars(), 1, 5);
    char name[8];
    std::snprintf(name, sizeof name, "pc%c%d", own->get_gender() == 'M' ? 'M' : 'F', stars);
    draw_sprite(x, y, name, &stafhire_sprites);
}

void StaffPanel::draw_employee_page() {
    const int32_t Y = layout_y;
    for (Button* b :
         {&back_to_list_button, &info_button, &next_staff_button, &prev_staff_button, &fire_button,
          &exhibit_page_button, &task_page_button, &training_page_button, &salary_page_button, &skills_page_button})
        b->draw();
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    UStaff* s = selection_valid() ? as_UStaff(unit_array.get(selected_unit)) : nullptr;
    // The unit can be valid while its noted place is past the end of the list or empty, so both
    // are tested before anything of the employee is drawn.
    if (!s || !zoo || selected_index > int(zoo->list(list_staff).count) || !zoo->staff_member(selected_index)) {
        // Without an employee to show, drawing itself turns the panel back to the unfiltered list
        // and stops here.
        tab = list_tab, type_filter = 0;
        press_tab(list_tab_button);
        open();
        return;
    }
    if (s->is_player_zoo_keeper() || s->is_player_marine_specialist()) {
        const bool keeper = s->is_player_zoo_keeper();
        draw_sprite(260, Y + 68, keeper ? "zk_u" : "ms_u", &stafhire_sprites);
        help_text.hover_key(260, Y + 68, 290, Y + 98, keeper ? "StafZKTy" : "StafMSTy");
    }
    // Taken from the view at each draw, so the buttons stay right when following or first person
    // was ended or moved to another unit elsewhere.
    follow_view_button.pressed = zoo_view.follow_unit_id == selected_unit ? 1 : 0;
    first_person_button.pressed = zoo_view.first_person_unit_id == selected_unit ? 1 : 0;
    follow_view_button.draw();
    first_person_button.draw();
    font_verdana_12_bold_italic.draw_text(180, Y + 6, t_stafin.get(1), ink);
    draw_portrait(190, Y + 24, s->type);
    font_verdana_10_bold.draw_text(266, Y + 52, type_title(s->type), ink, 414);
    draw_title_frame(260, Y + 24, 416);
    font_verdana_10_bold.draw_text(266, Y + 28, s->get_display_name().c_str(), ink, 410);

    // A player character shows a fixed text in place of a salary figure.
    const char* salary = s->is_player_character() ? t_stafin.get(47) : Misc::number_text(int32_t(s->salary), 2);
    font_verdana_10_bold.draw_text_right(362, Y + 86, t_stafin.get(4), ink);
    font_verdana_10.draw_text(367, Y + 86, salary, ink);
    // Both days are made signed before subtracting, so a creation day later than today gives a
    // negative number, which is then raised to 0. Only full years count: 800 days show as 2.
    const int32_t days = int32_t(game_clock.day) - int32_t(s->created_day);
    font_verdana_10_bold.draw_text_right(362, Y + 102, t_stafin.get(6), ink);
    font_verdana_10.draw_text(367, Y + 102, t_stafin.get(43, std::max(0, days) / 365), ink);
    // The returned left edge of the right-aligned label bounds the help area, whatever the length
    // of the translated word.
    const int32_t label_x = font_verdana_10_bold.draw_text_right(362, Y + 118, t_stafin.get(5), ink);
    help_text.hover_key(label_x, Y + 118, 362, Y + 118 + font_verdana_10_bold.line_height(1.0f), "SMor");
    const float v = std::clamp(s->morale * 0.01f, 0.0f, 1.0f);
    // Morale 50 fills 13 of the 26 pixels. Morale 3 comes to 0.78, is cut to 0, and no fill is
    // drawn.
    const int32_t fill = int32_t(bar_width * v);
    draw_sprite(367, Y + 118, "pillbar", &commonis_sprites);
    if (fill > 0)
        draw_sprite(369, Y + 120, "pillb_g", &commonis_sprites, white, 0, 0, 0, 0, 0, fill, 11, 0,
                    int32_t(bar_width * v + 367.0f), Y + 130);
    // Shows the morale itself cut to a whole number, not the share clamped for the bar.
    help_text.hover_text(367, Y + 120, 397, Y + 130, Misc::number_text(int32_t(s->morale), 1), "");

    // The order has to match the values of employee_page, since the index is compared with it to
    // find the pressed tab.
    Button* tabs[5] = {&skills_page_button, &salary_page_button, &training_page_button, &task_page_button,
                       &exhibit_page_button};
    for (int k = 0; k < 5; ++k) tabs[k]->pressed = k == employee_page ? 1 : 0;
    switch (employee_page) {
    case skills_page: draw_staff_skills(); break;
    case salary_page: draw_salary_page(); break;
    case training_page: draw_training_page(); break;
    case task_page:
        // Managers have research in place of tasks, so the same tab leads to another page for
        // them.
        if (s->as_UManager()) draw_research_page();
        else draw_task_page();
        break;
    case exhibit_page: draw_exhibit_page(); break;
    default: break;
    }
    // Set once more after the sub-page has drawn. The tabs themselves were drawn at the top, so
    // this is the state left for the next input pass and draw.
    for (int k = 0; k < 5; ++k) tabs[k]->pressed = k == employee_page ? 1 : 0;
}

// --- input -----------------------------------------------------------------------------------------------

void StaffPanel::ask_dismissal() {
    // Nothing is dismissed here and the selection stays as it is: the unit is handed to the
    // default mode, which takes the matter from there.
    Unit* unit = selection_valid() ? unit_array.get(selected_unit) : nullptr;
    Zoo* zoo = zoo_view.current_zoo();
    if (!unit || !zoo || !as_UStaff(unit)) return;
    zoo_view.modes().default_mode().ask_removal(*zoo, *unit);
}

// Handles at most one button per call and returns 1 when input was taken. The page's own buttons
// come first, then the sub-page, then the scroll bars, so a sub-page sees only input that no
// button claimed.
int32_t StaffPanel::detect_employee_page() {
    if (back_to_list_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        tab = list_tab;
        open();
        press_tab(list_tab_button);
        if (unit_array.get(selected_unit)) {
            back_to_list_button.pressed = 0;
            return 1;
        }
    } else {
        const bool next = next_staff_button.detect(0, 0, -1, 0, 0, 0) > 0;
        // The previous button is not even asked when next was hit, so one call cannot step both
        // ways.
        const bool previous = !next && prev_staff_button.detect(0, 0, -1, 0, 0, 0) > 0;
        if (next || previous) {
            const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
            if (!zoo || zoo->list(list_staff).count == 0) {
                tab = list_tab;
            } else {
                step_selection(next ? 1 : -1);
                const UStaff* s = as_UStaff(unit_array.get(selected_unit));
                if (!s) {
                    tab = list_tab;
                } else {
                    // Closed ahead of the info_open test further down, so the info panel is not
                    // opened again for a player character.
                    if (s->is_player_character() && info_open()) staff_info_panel.close();
                    to_default_mode();
                    tab = employee_tab;
                    // step_selection does not set the type, and the info panel is opened with it
                    // below, so it has to be renewed first.
                    selected_type = int16_t(s->type);
                    // The camera moves to the new employee only if it was already following
                    // someone; likewise for first person.
                    if (zoo_view.follow_unit_id != 0)
                        zoo_view.follow_unit(selected_unit, follow_distance, follow_pitch);
                    if (zoo_view.first_person_unit_id != 0) zoo_view.set_first_person(selected_unit);
                    if (info_open()) {
                        // Closed and opened again so that it is opened with the new employee's
                        // type.
                        staff_info_panel.close();
                        staff_info_panel.open(selected_type);
                    }
                    (next ? next_staff_button : prev_staff_button).pressed = 0;
                    // The rows belong to the employee shown, so those of the page on view are
                    // built anew. The other page's rows can wait, because pressing its tab
                    // prepares them.
                    if (employee_page == task_page) build_task_rows();
                    if (employee_page == exhibit_page) assign_exhibit();
                }
            }
            return 1;
        }
        if (toggled(follow_view_button)) {
            // detect has already flipped the button, so not pressed means the player has just
            // switched following off. The first-person button works the same way.
            if (!follow_view_button.pressed) {
                zoo_view.follow_unit(0, follow_distance, follow_pitch);
                to_default_mode();
            } else {
                zoo_view.follow_unit(selected_unit, follow_distance, follow_pitch);
            }
            return 1;
        }
        if (toggled(first_person_button)) {
            if (!first_person_button.pressed) {
                zoo_view.set_first_person(0);
                to_default_mode();
            } else {
                zoo_view.set_first_person(selected_unit);
            }
            return 1;
        }
        if (toggled(info_button)) {
            if (info_open()) staff_info_panel.close();
            else staff_info_panel.open(selected_type);
            return 1;
        }
        if (toggled(salary_page_button)) return employee_page = salary_page, 1;
        if (toggled(training_page_button)) return employee_page = training_page, 1;
        if (toggled(skills_page_button)) return employee_page = skills_page, 1;
        if (toggled(exhibit_page_button)) {
            // Prepared before the page changes, so the exhibit page does not come up with the
            // former employee's data. The task tab does the same with its rows.
            assign_exhibit();
            employee_page = exhibit_page;
            return 1;
        }
        if (toggled(task_page_button)) {
            build_task_rows();
            employee_page = task_page;
            return 1;
        }
        if (toggled(fire_button)) {
            // Released at once, as this button starts an action and holds no state.
            fire_button.pressed = 0;
            ask_dismissal();
            return 1;
        }
        // The skills and training pages have no input of their own here, so consumed stays 0 for
        // them.
        int32_t consumed = 0;
        if (employee_page == salary_page) consumed = detect_salary_page();
        else if (employee_page == task_page) consumed = detect_task_page();
        else if (employee_page == exhibit_page) consumed = detect_exhibit_page();
        if (consumed) return 1;
    }
    for (ScrollBar* bar : {&task_scroll, &exhibit_scroll}) {
        const int32_t before = bar->position;
        // Input that leaves the position unchanged is not reported as taken, and the next bar
        // still gets its turn.
        if (bar->detect_vertical() == ScrollBar::took_input && bar->position != before) return 1;
    }
    return 0;
}
