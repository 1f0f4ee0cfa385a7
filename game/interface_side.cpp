/*
 * Gives the shell something to call before an interface exists: the base class answers each
 * question with false and ignores each request, apart from the start-up and shut-down loops, which
 * still advance the progress screen. An interface overrides these methods and is put in the
 * service slot by install_interface_side; callers reach whichever object is current through
 * interface_side. The labels are shared data, so an overriding init_panels can show the same
 * steps.
 */
#include "game/interface_side.h"

#include "engine/service.h"
#include "game/shell/game.h"

// The order here is the order in which the steps are shown. The array length is fixed by
// panel_init_steps, so a label added or dropped needs that constant changed too: a missing label
// would leave a null pointer at the end.
const char* const panel_init_labels[panel_init_steps] = {
    "popup_box.init()",
    "fade_io_box.init()",
    "input_box.init()",
    "bot_menu_bar.init()",
    "terrain_editor.init()",
    "option_menu.init()",
    "animal_panel.init()",
    "main_menu.init()",
    "game_option_menu.init()",
    "save_load_panel.init()",
    "save_load_exhibit_panel.init()",
    "mini_map.init()",
    "report_panel.init()",
    "report_goal_panel.init()",
    "report_list_panel.init()",
    "report_management_panel.init()",
    "report_report_panel.init()",
    "report_research_panel.init()",
    "message_panel.init()",
    "photo_album.init()",
    "visitor_panel.init()",
    "item_detail_panel.init()",
    "touring_facility_panel.init()",
    "animal_show_panel.init()",
    "research_panel.init()",
    "goods_panel.init()",
    "action_cost_display.init()",
    "end_of_month_report.init()",
    "free_game_panel.init()",
    "win_lose_screen.init()",
    "staff_panel.init()",
    "visitor_panel2.init()",
    "add_item_visitor_panel.init()",
    "adopt_animal_panel.init()",
    "transfer_animal_panel.init()",
    "career_panel.init()",
    "edu_center_panel.init()",
    "animal_enrichment_panel.init()",
    "scenario_panel.init()",
    "scenario_path_panel.init()",
    "character_creation_panel.init()",
    "character_select_panel.init()",
    "rename_panel.init()",
    "tutorial_panel.init()",
    "note_preference_panel.init()",
    "note_consultant_panel.init()",
    "note_goal_panel.init()",
    "tips_panel.init()",
    "video_capture_panel.init()",
    "photo_capture_panel.init()",
    "zoo_open_panel.init()",
    "ending_screen.init()",
    "staff_info_panel.init()",
    "demo_screen.init()",
};

void InterfaceSide::progress_step(const char*) {}
// Steps progress_screen directly and not through progress_step, which does nothing here, so
// overriding progress_step alone does not change this loop.
void InterfaceSide::init_panels() {
    for (const char* label : panel_init_labels) progress_screen.step(label);
}
void InterfaceSide::deinit_panels() {
    // The count comes from its own constant, 55 against the 54 labels, so this loop must not index
    // panel_init_labels.
    for (int i = 0; i < panel_deinit_steps; ++i) progress_screen.step("");
}
void InterfaceSide::rebuild_staff_lists() {}
bool InterfaceSide::message_panel_open() { return false; }
void InterfaceSide::refresh_message_panel(uint16_t) {}
bool InterfaceSide::front_end_open() { return false; }
void InterfaceSide::show_popup(const char*) {}
void InterfaceSide::reset_tips() {}
void InterfaceSide::refresh_facility_catalogue() {}
void InterfaceSide::end_tutorial() {}

InterfaceSide& interface_side() { return ServiceSlot<InterfaceSide>::get(); }
void install_interface_side(InterfaceSide* side) { ServiceSlot<InterfaceSide>::install(side); }
