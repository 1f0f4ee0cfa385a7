/*
 * Implements the interfaces through which the application, the park view and the engine reach the
 * user interface. Nearly every method forwards straight to a panel's own function, so callers need
 * not know the panel classes. Open flags and per-tick steps go through the panel roster instead,
 * looked up by GamePanel value on each call. No state is kept here; what is answered or changed
 * lives in the panels.
 */
#include "ui/ui_answers.h"

#include "game/shell/game.h"
#include "gx2d/panel.h"
#include "gx2d/text_field.h"
#include "ui/camera/camera_calls.h"
#include "ui/centre/centre_calls.h"
#include "ui/centre/staff_panel.h"
#include "ui/facility/facility_calls.h"
#include "ui/facility/item_detail_panel.h"
#include "ui/front/face_calls.h"
#include "ui/front/front_calls.h"
#include "ui/front/progress_frame.h"
#include "ui/panel_roster.h"
#include "ui/park/animals/animal_panel.h"
#include "ui/park/bot_menu_bar.h"
#include "ui/park/build/action_cost_display.h"
#include "ui/park/build/save_load_exhibit_panel.h"
#include "ui/park/news/message_panel.h"
#include "ui/park/news/research_popup.h"
#include "ui/park/rename_calls.h"
#include "ui/ui_question_box.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"

#include <initializer_list>

namespace {

// A panel the roster does not have counts as closed.
bool open(GamePanel panel) {
    const Panel* p = roster_panel(panel);
    return p && p->is_open;
}

bool any_open(std::initializer_list<GamePanel> panels) {
    for (GamePanel p : panels)
        if (open(p)) return true;
    return false;
}

} // namespace

// The leading :: picks the free function; without it the method would call itself without end.
void UiPanelSteps::refresh_research_panels() { ::refresh_research_panels(); }

void UiPanelSteps::run_process(GamePanel panel) {
    // Only the roster entry and its set-up are checked, so a closed panel that is initialised is
    // still run.
    if (Panel* p = roster_panel(panel); p && p->initialised) p->run_process();
}

bool UiPanelSteps::is_open(GamePanel panel) { return open(panel); }

void UiPanelSteps::progress_step() { draw_progress_frame(); }

void UiPanelSteps::refill_exhibit_list() { refill_exhibit_rows(); }

void UiPanelSteps::finish_progress() { finish_progress_frames(); }

// Any focused field counts, whichever panel it belongs to.
bool UiPanelSteps::text_entry_active() { return focused_field != nullptr; }

void UiPanelSteps::show_fade_text(const char* text, uint32_t ms, uint32_t colour) {
    show_fade_notice(text, ms, colour);
}

void UiPanelSteps::show_speed(int speed) { roster_bot_menu_bar().show_speed(speed); }

void UiPanelSteps::refill_save_list(const char* selected_file) { refill_save_screen(selected_file); }
// Here too the :: is needed to reach the free function of the same name.
void UiPanelSteps::unlock_free_game_choices() { ::unlock_free_game_choices(); }
void UiPanelSteps::build_scenario_list() { rebuild_scenario_list(); }
void UiPanelSteps::unlock_all_scenarios() { unlock_scenario_list(); }
void UiPanelSteps::open_scenario_panel(int step) { open_scenario_flow(step); }

void UiParkPanelNews::show_cost(CellRect area, float amount, CostColour colour, uint8_t kind, float height) {
    // The cost display takes the colour as four bytes in the order red, green, blue, alpha.
    const uint8_t bytes[4] = {colour.r, colour.g, colour.b, colour.a};
    roster_cost_display().add(area.x1, area.z1, area.x2, area.z2, amount, bytes, 0, kind, height);
}

void UiParkPanelNews::open_research_box(const ResearchBox& box) { open_research_popup(box); }

void UiParkPanelNews::unit_added(UnitKind kind) {
    // The animal panel hears of every kind of unit and sorts them out itself; the staff window is
    // refreshed for staff only.
    animal_panel_unit_added(kind);
    if (kind == UnitKind::staff) refresh_staff_panel();
}

// The id goes to each panel that may still show or name the unit. A removed animal reaches the
// animal, rename and facility panels and leaves the staff window alone. The manager flag alone is
// enough to refresh the staff window, whatever the kind, and also refreshes the research panels.
void UiParkPanelNews::unit_removed(uint16_t id, UnitKind kind, bool manager) {
    animal_panel_unit_removed(id, kind);
    rename_panel_unit_removed(id);
    if (kind == UnitKind::animal) facility_panels_animal_removed(id);
    if (kind == UnitKind::staff || manager) refresh_staff_panel_after_removal(id);
    if (manager) ::refresh_research_panels();
}

void UiParkPanelNews::animal_moved(uint16_t id) { animal_panel_animal_moved(id); }

bool UiParkPanelNews::advertise_new_animals() { return new_animals_advertised(); }

// The item's type is not used. The animal panel is told without an id, so it cannot tell which
// item went.
void UiParkPanelNews::item_removed(uint32_t id, uint16_t) {
    item_detail_panel_item_removed(id);
    rename_panel_item_removed(id);
    facility_panels_item_removed(id);
    animal_panel_item_removed();
}

void UiParkPanelNews::map_changed() { request_map_rebuild(); }
void UiParkPanelNews::assign_exhibit() { staff_panel_exhibits_changed(); }

void UiPanelSteps::rebuild_staff_lists() { mark_staff_panel_rebuild(); }

// The same request as in UiPanelSteps, offered to callers that hold the other interface.
void UiInterfaceSide::rebuild_staff_lists() { mark_staff_panel_rebuild(); }

void UiInterfaceSide::progress_step(const char* label) { progress_screen.step(label); }

void UiInterfaceSide::init_panels() { ui_init_panels(); }

void UiInterfaceSide::deinit_panels() { ui_deinit_panels(); }

bool UiInterfaceSide::message_panel_open() { return open(GamePanel::message_panel); }

void UiInterfaceSide::refresh_message_panel(uint16_t firm_id) { mark_message_panel_dirty(firm_id); }

// Tests the same four screens as menu_scene_open below; a new front-end screen has to be added to
// both for the two answers to agree.
bool UiInterfaceSide::front_end_open() {
    return any_open(
        {GamePanel::main_menu, GamePanel::free_game_panel, GamePanel::demo_screen, GamePanel::scenario_panel});
}

void UiInterfaceSide::reset_tips() { reset_tips_window(); }

void UiInterfaceSide::show_popup(const char* text) { show_notice_box(text); }

void UiInterfaceSide::refresh_facility_catalogue() { roster_refresh_facility_catalogue(); }

bool UiScreenSide::menu_scene_open() const {
    return any_open(
        {GamePanel::main_menu, GamePanel::demo_screen, GamePanel::free_game_panel, GamePanel::scenario_panel});
}

// Narrower than menu_scene_open: of its four screens only the free game panel counts.
bool UiScreenSide::setup_panel_open() const { return open(GamePanel::free_game_panel); }

void UiScreenSide::face_head_turn(void* widget, plane& mesh) { turn_selection_head(widget, mesh); }

void UiFlowScreens::close_panels() { close_park_panels(0, 0); }

void UiFlowScreens::look_at_entrance(Zoo&, Item* entrance) {
    // A park without an entrance leaves the camera where it is. The view acts on its own park, so
    // the Zoo argument is not used.
    if (entrance) zoo_view.look_at_item(entrance, true, false);
}
