/*
 * Gives the park view neutral panel answers until an interface is installed, and builds two
 * helpers on whatever table the slot holds. point_on_panel tests a point against a panel's
 * rectangle, and close_park_panels walks a fixed priority list, asking and closing through the
 * same table. Neither helper keeps state of its own.
 */
#include "view/view_panels.h"

#include "engine/service.h"

#include <initializer_list>

bool ViewPanels::detect(ViewPanel, bool) { return false; }
void ViewPanels::draw(ViewPanel) {}
bool ViewPanels::is_open(ViewPanel) { return false; }
void ViewPanels::close(ViewPanel) {}
bool ViewPanels::drag(ViewPanel, bool) { return false; }
bool ViewPanels::drag_active(ViewPanel) { return false; }
bool ViewPanels::text_focus() { return false; }
bool ViewPanels::mouse_over_panels() { return false; }
bool ViewPanels::has_tips() { return false; }
bool ViewPanels::panel_rect(ViewPanel, int&, int&, int&, int&) { return false; }
void ViewPanels::open(ViewPanel, int32_t) {}
int32_t ViewPanels::shown_value(ViewPanel) { return 0; }
void ViewPanels::show_unit(ViewPanel, const PanelUnit&) {}
bool ViewPanels::save_load_enabled(bool) { return true; }
void ViewPanels::open_again(ViewPanel) {}

namespace {

// The panels closed by close_park_panels after the popup box, most important first.
constexpr ViewPanel close_order[] = {
    input_box,
    fade_io_box,
    tips_panel,
    rename_panel,
    zoo_open_panel,
    animal_show_panel,
    touring_facility_panel,
    goods_detail_panel,
    goods_panel,
    edu_center_panel,
    item_detail_panel,
    research_panel,
    report_panel,
    scenario_path_goals_page,
    career_animals_page,
    career_awards_page,
    career_cash_page,
    career_panel,
    staff_info_panel,
    staff_panel_box,
    staff_panel,
    animal_panel_box,
    animal_panel_box2,
    animal_panel,
    visitor_panel_box,
    visitor_panel,
    video_capture_panel,
    photo_capture_panel,
    terrain_editor,
    visitor_panel2,
    adopt_animal_panel,
    transfer_animal_panel,
    add_item_visitor_panel,
    animal_enrichment_panel,
    game_option_menu,
    save_load_panel,
    save_load_exhibit_panel,
    mini_map,
    message_panel_box,
    message_panel,
    photo_album,
    end_of_month_report,
    win_lose_screen,
    option_menu,
};
// Guards the list's length: adding or dropping a panel stops the build until the number is changed
// too. It does not check order or duplicates.
static_assert(sizeof close_order / sizeof close_order[0] == 44);

} // namespace

ViewPanels& view_panels() { return ServiceSlot<ViewPanels>::get(); }
void install_view_panels(ViewPanels* panels) { ServiceSlot<ViewPanels>::install(panels); }

// Edges are inclusive and only the left and top ones move: with x1 = 100 and grow_left = 10, x =
// 90 still counts. Without need_open a closed panel's rectangle is tested as well. A panel without
// a rectangle gives false before the zeroed coordinates are compared.
bool point_on_panel(ViewPanel panel, int x, int y, int grow_left, int grow_up, bool need_open) {
    ViewPanels& panels = view_panels();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (need_open && !panels.is_open(panel)) return false;
    return panels.panel_rect(panel, x1, y1, x2, y2) && x >= x1 - grow_left && x <= x2 && y >= y1 - grow_up && y <= y2;
}

int16_t close_park_panels(uint8_t only_first, uint8_t with_notes) {
    ViewPanels& panels = view_panels();
    int16_t count = 0;
    // The popup counts as the first panel closed, so with only_first set the loop below stops at
    // once.
    if (panels.is_open(popup_box)) {
        panels.close(popup_box);
        count = 1;
    }
    for (ViewPanel p : close_order) {
        if (only_first && count) break;
        // Asked just before each close, because closing one panel can close a later one. With
        // animal_panel_box and animal_panel both open, closing the box takes the panel along, and
        // the two count as 1.
        if (!panels.is_open(p)) continue;
        panels.close(p);
        ++count;
    }
    // The notes are closed without asking whether they are open, are left out of the count, and go
    // even when only_first ended the loop early.
    if (with_notes)
        for (ViewPanel p : {note_preference_panel, note_consultant_panel, note_goal_panel}) panels.close(p);
    return count;
}
