/*
 * Turns the park view's panel names into calls on the interface. A request first meets the special
 * cases of its method, where layers, boxes, pages and some panels have functions of their own.
 * What is left is looked up in a table that pairs the view's name with the roster's, and the
 * roster supplies the panel object. Names that match neither count as closed and draw nothing.
 * Several free functions at the end go back through view_panels() or tutorial_side(), and so reach
 * whichever object is installed there.
 */
#include "ui/ui_view_panels.h"

#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "gx2d/panel.h"
#include "gx2d/text_field.h"
#include "ui/camera/camera_calls.h"
#include "ui/career/career_panel.h"
#include "ui/centre/centre_calls.h"
#include "ui/centre/staff_panel.h"
#include "ui/facility/facility_calls.h"
#include "ui/front/front_calls.h"
#include "ui/guests/visitor_calls.h"
#include "ui/panel_roster.h"
#include "ui/park/animals/animal_panel.h"
#include "ui/park/build/action_cost_display.h"
#include "ui/park/docked_panel.h"
#include "ui/park/news/message_panel.h"
#include "ui/park_view_calls.h"
#include "view/tutorial_side.h"

namespace {

struct NamedPanel {
    ViewPanel view;
    GamePanel panel;
};

// Row order does not matter, since lookups compare names. A panel without a row is unknown to
// panel_of, panel_rect and the mouse test, though a method may still serve it as a special case.
const NamedPanel panels_by_name[] = {
    {popup_box, GamePanel::popup_box},
    {input_box, GamePanel::input_box},
    {fade_io_box, GamePanel::fade_io_box},
    {tutorial_panel, GamePanel::tutorial_panel},
    {demo_screen, GamePanel::demo_screen},
    {game_option_menu, GamePanel::game_option_menu},
    {option_menu, GamePanel::option_menu},
    {save_load_panel, GamePanel::save_load_panel},
    {main_menu, GamePanel::main_menu},
    {free_game_panel, GamePanel::free_game_panel},
    {scenario_panel, GamePanel::scenario_panel},
    {ending_screen, GamePanel::ending_screen},
    {note_preference_panel, GamePanel::note_preference_panel},
    {note_consultant_panel, GamePanel::note_consultant_panel},
    {note_goal_panel, GamePanel::note_goal_panel},
    {bot_menu_bar, GamePanel::bot_menu_bar},
    {zoo_open_panel, GamePanel::zoo_open_panel},
    {rename_panel, GamePanel::rename_panel},
    {terrain_editor, GamePanel::terrain_editor},
    {animal_panel, GamePanel::animal_panel},
    {animal_enrichment_panel, GamePanel::animal_enrichment_panel},
    {adopt_animal_panel, GamePanel::adopt_animal_panel},
    {tips_panel, GamePanel::tips_panel},
    {photo_capture_panel, GamePanel::photo_capture_panel},
    {video_capture_panel, GamePanel::video_capture_panel},
    {staff_info_panel, GamePanel::staff_info_panel},
    {staff_panel, GamePanel::staff_panel},
    {save_load_exhibit_panel, GamePanel::save_load_exhibit_panel},
    {mini_map, GamePanel::mini_map},
    {research_panel, GamePanel::research_panel},
    {report_panel, GamePanel::report_panel},
    {message_panel, GamePanel::message_panel},
    {photo_album, GamePanel::photo_album},
    {transfer_animal_panel, GamePanel::transfer_animal_panel},
    {visitor_panel, GamePanel::visitor_panel},
    {touring_facility_panel, GamePanel::touring_facility_panel},
    {animal_show_panel, GamePanel::animal_show_panel},
    {goods_panel, GamePanel::goods_panel},
    {item_detail_panel, GamePanel::item_detail_panel},
    {end_of_month_report, GamePanel::end_of_month_report},
    {win_lose_screen, GamePanel::win_lose_screen},
    {visitor_panel2, GamePanel::visitor_panel2},
    {add_item_visitor_panel, GamePanel::add_item_visitor_panel},
    {career_panel, GamePanel::career_panel},
    {edu_center_panel, GamePanel::edu_center_panel},
    {report_goal_panel, GamePanel::report_goal_panel},
    {report_list_panel, GamePanel::report_list_panel},
    {report_management_panel, GamePanel::report_management_panel},
    {report_report_panel, GamePanel::report_report_panel},
    {report_research_panel, GamePanel::report_research_panel},
    {character_creation_panel, GamePanel::character_creation_panel},
    {scenario_path_panel, GamePanel::scenario_path_panel},
};

const NamedPanel* named(ViewPanel view) {
    for (const NamedPanel& n : panels_by_name)
        if (n.view == view) return &n;
    return nullptr;
}

// Null has two causes that callers treat alike: the name has no row, or the roster has no panel
// for its id.
Panel* panel_of(ViewPanel view) {
    const NamedPanel* n = named(view);
    return n ? roster_panel(n->panel) : nullptr;
}

// The career sheet's pages, which the roster does not hold.
Panel* career_page_of(ViewPanel view) {
    if (view == career_cash_page) return &career_sheet_page(CareerPage::cash);
    if (view == career_animals_page) return &career_sheet_page(CareerPage::animals);
    if (view == career_awards_page) return &career_sheet_page(CareerPage::awards);
    return nullptr;
}

} // namespace

// A panel must be initialised before run_detect may be called. blocked does not end the call here:
// it is handed on as 1 or 0, so the panel still runs and decides what to do with it.
bool UiViewPanels::detect(ViewPanel panel, bool blocked) {
    if (panel == scenario_path_goals_page) return detect_career_goals_page(blocked);
    if (Panel* page = career_page_of(panel)) return page->initialised && page->run_detect(blocked ? 1 : 0) != 0;
    Panel* p = panel_of(panel);
    return p && p->initialised && p->run_detect(blocked ? 1 : 0) != 0;
}

// Layers have no row in the table, so they must be caught before the lookup, which would draw
// nothing for them. A panel found through the table is drawn when it is initialised; is_open is
// not tested here.
void UiViewPanels::draw(ViewPanel panel) {
    if (panel == action_cost_display) {
        roster_cost_display().draw(app_real_time_ms);
        return;
    }
    if (panel == free_game_preview) return render_free_game_preview();
    if (panel == free_game_second_layer) return draw_free_game_special_preview();
    if (panel == scenario_preview) return render_scenario_faces();
    if (panel == scenario_second_layer) return draw_scenario_buttons();
    if (panel == scenario_third_layer) return draw_scenario_fade();
    if (panel == report_panel_overlay_text) return draw_centre_overlay();
    if (panel == report_research_drop_list) return draw_research_page_dropdown();
    if (panel == report_research_dragged_icon) return draw_research_page_overlay();
    if (panel == research_drop_list) return draw_research_picker_dropdown();
    if (panel == report_report_extra_layer) return draw_statistics_overlay();
    if (panel == report_list_overlay) return draw_list_page_overlay();
    if (panel == report_list_preview) return draw_list_page_preview();
    if (panel == goods_detail_panel) return draw_goods_description();
    if (panel == career_animals_preview) return draw_career_animals_drop_list();
    if (Panel* p = panel_of(panel); p && p->initialised) p->run_draw();
}

// Two panels have a description box with input of its own; for the rest the base class answers.
// drag_active names the same two, so the pair has to change together.
bool UiViewPanels::drag(ViewPanel panel, bool blocked) {
    if (panel == report_research_panel) return research_description_input(blocked);
    if (panel == goods_panel) return goods_description_input(blocked);
    return ViewPanels::drag(panel, blocked);
}

bool UiViewPanels::drag_active(ViewPanel panel) {
    if (panel == report_research_panel) return research_description_shown();
    if (panel == goods_panel) return goods_description_shown();
    return ViewPanels::drag_active(panel);
}

// The advice boxes and career pages have no row and are asked directly. Unlike detect, this does
// not test initialised: the panel's own is_open flag decides.
bool UiViewPanels::is_open(ViewPanel panel) {
    if (panel == message_panel_box) return inbox_advice_open();
    if (panel == visitor_panel_box) return visitor_advice_open();
    if (panel == scenario_path_goals_page) return career_goals_page_open();
    if (const Panel* page = career_page_of(panel)) return page->is_open;
    const Panel* p = panel_of(panel);
    return p && p->is_open;
}

// These cases must stay ahead of the lookup: option_menu also has a row, so without its case it
// would go to roster_close instead. Names with no case and no row are ignored.
void UiViewPanels::close(ViewPanel panel) {
    if (panel == option_menu) return close_pause_menu();
    if (panel == message_panel_box) return close_inbox_advice();
    if (panel == visitor_panel_box) return close_visitor_advice();
    if (panel == scenario_path_goals_page) return close_career_goals_page();
    if (panel == career_cash_page) return close_career_page(CareerPage::cash);
    if (panel == career_animals_page) return close_career_page(CareerPage::animals);
    if (panel == career_awards_page) return close_career_page(CareerPage::awards);
    if (const NamedPanel* n = named(panel)) roster_close(n->panel);
}

// The meaning of argument depends on the panel: a mode for the save screen, a section for the
// management page, a flag for the inbox, an item id for the show panel. Lines that do not pass it
// on ignore it.
void UiViewPanels::open(ViewPanel panel, int32_t argument) {
    if (panel == option_menu) return open_pause_menu();
    if (panel == save_load_panel) return open_save_screen(argument);
    if (panel == tips_panel) return open_tips_window();
    if (panel == message_panel) return open_inbox(argument == 1);
    // The centre opens on the page it showed last; the management page on the section asked for.
    if (panel == report_panel) return open_information_centre();
    if (panel == career_panel) return open_career_sheet();
    if (panel == career_animals_page) return reopen_career_animals_page();
    if (panel == report_management_panel) return open_management_section(argument);
    if (panel == end_of_month_report) return open_month_end_report(argument);
    if (panel == mini_map) return open_mini_map();
    // open_facility_panel casts the item id to int32_t to fit the shared argument, and this cast
    // undoes it: 3000000000 travels as -1294967296 and is 3000000000 again here.
    if (panel == animal_show_panel) return open_show_stage(uint32_t(argument));
    if (panel == photo_capture_panel) return open_photo_capture();
    if (panel == video_capture_panel) return open_video_capture();
    if (panel == photo_album) return open_photo_album();
    Panel* p = panel_of(panel);
    if (!p || !p->initialised) return;
    // The object's type, not its name, picks the way in: a docked panel gets the argument, another
    // opens without it.
    if (auto* docked = dynamic_cast<DockedPanel*>(p)) docked->open_docked(argument);
    else p->open();
}

// The tests name three different panels, so at most one matches, and other panels ignore the call.
// The animal panel uses the record's page and name, the staff and visitor panels its advice.
void UiViewPanels::show_unit(ViewPanel panel, const PanelUnit& unit) {
    if (panel == animal_panel) animal_panel_show(unit.unit_id, unit.index, unit.page, unit.name);
    if (panel == staff_panel) show_staff_employee(unit.unit_id, unit.index, unit.advice);
    if (panel == visitor_panel2) show_visitor_details(unit.unit_id, unit.index, unit.advice);
}

// Zero is returned for a missing, closed or undocked panel and may also be a real value, so a
// caller that needs the difference asks is_open. A null pointer passes through dynamic_cast as
// null, which covers names without a row.
int32_t UiViewPanels::shown_value(ViewPanel panel) {
    if (panel == save_load_panel) return save_screen_value();
    const auto* docked = dynamic_cast<const DockedPanel*>(panel_of(panel));
    return docked && docked->initialised && docked->is_open ? docked->shown_value() : 0;
}

bool UiViewPanels::save_load_enabled(bool load) { return pause_menu_allows(load); }

// On false the four outputs are left untouched, so test the result before using them. A closed
// panel still gives its rectangle.
bool UiViewPanels::panel_rect(ViewPanel panel, int& x1, int& y1, int& x2, int& y2) {
    const Panel* p = panel_of(panel);
    if (!p) return false;
    x1 = p->x1;
    y1 = p->y1;
    x2 = p->x2;
    y2 = p->y2;
    return true;
}

// Walks the table, so layers and career pages without a row do not count by themselves. Both edges
// belong to the panel: with x1 100 and x2 200, a mouse at 200 is over it, at 201 it is not.
bool UiViewPanels::mouse_over_panels() {
    for (const NamedPanel& n : panels_by_name) {
        const Panel* p = roster_panel(n.panel);
        if (!p || !p->is_open) continue;
        if (input.mouse_x >= p->x1 && input.mouse_x <= p->x2 && input.mouse_y >= p->y1 && input.mouse_y <= p->y2)
            return true;
    }
    return false;
}

bool UiViewPanels::has_tips() { return tips_window_has_tips(); }

bool UiViewPanels::text_focus() { return focused_field != nullptr; }

void UiViewPanels::open_again(ViewPanel panel) {
    if (panel == staff_panel) open_staff_panel_again();
}

int16_t close_view_panels(uint8_t only_first, uint8_t with_notes) { return close_park_panels(only_first, with_notes); }

void running_tutorial(int& number, int& step) { tutorial_side().tutorial_state(number, step); }

void set_tutorial_progress(uint32_t flag) { tutorial_side().set_tutorial_progress(flag); }

void show_animal_in_panel(int16_t unit_id, int16_t index, const char* name) {
    PanelUnit unit;
    unit.unit_id = unit_id;
    unit.index = index;
    unit.name = name;
    view_panels().show_unit(animal_panel, unit);
}

void open_month_report(bool scenario_open) { view_panels().open(end_of_month_report, scenario_open ? 1 : 0); }

bool scenario_panel_open() { return view_panels().is_open(scenario_panel); }

namespace {

// rename leaves the switch for the return below it, which also serves a value outside the
// enumeration.
ViewPanel facility_row(FacilitySubPanel panel) {
    switch (panel) {
    case FacilitySubPanel::goods: return goods_panel;
    case FacilitySubPanel::education: return edu_center_panel;
    case FacilitySubPanel::show: return animal_show_panel;
    case FacilitySubPanel::rename: break;
    }
    return rename_panel;
}

} // namespace

bool facility_panel_open(FacilitySubPanel panel) { return view_panels().is_open(facility_row(panel)); }

void open_facility_panel(FacilitySubPanel panel, uint32_t item_id) {
    view_panels().open(facility_row(panel), int32_t(item_id));
}

// Tests first, so a facility panel that is not open never has its close operation run.
void close_facility_panel(FacilitySubPanel panel) {
    if (facility_panel_open(panel)) view_panels().close(facility_row(panel));
}

void close_rename_panel() { close_facility_panel(FacilitySubPanel::rename); }
