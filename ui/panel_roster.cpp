/*
 * Keeps three tables of pointers to the same global panels: one in start-up order, one in
 * shut-down order and one indexed by GamePanel. The start-up and shut-down loops walk the first
 * two, reporting a loading step per entry, while the lookups by name and by number read the first
 * and the third. Closing by number goes through the lookup and then picks the close that suits the
 * panel. The tables own nothing, and a new panel needs an entry in each of the three, with the
 * step counts and labels kept in line.
 */
#include "ui/panel_roster.h"

#include "engine/display_preset.h"
#include "game/interface_side.h"
#include "game/shell/game.h"
#include "ui/centre/centre_panels.h"
#include "ui/fade_io_box.h"
#include "ui/front/front_screens.h"
#include "ui/park/docked_panel.h"
#include "ui/park/park_panels.h"
#include "ui/popup_box.h"

#include <cstring>

namespace {

// A null panel is not skipped altogether: the loops below still report its step, and use the name
// to recognise the one object that is set up without a Panel pointer.
struct RosterEntry {
    const char* name;
    Panel* panel; // null: a step without a panel (yet)
};

// The start-up order; each step's label is the entry's name with ".init()".
const RosterEntry init_order[] = {
    {"popup_box", &popup_box},
    {"fade_io_box", &fade_io_box},
    {"input_box", &input_box},
    {"bot_menu_bar", &bot_menu_bar},
    {"terrain_editor", &terrain_editor},
    {"option_menu", &option_menu},
    {"animal_panel", &animal_panel},
    {"main_menu", &main_menu},
    {"game_option_menu", &game_option_menu},
    {"save_load_panel", &save_load_panel},
    {"save_load_exhibit_panel", &save_load_exhibit_panel},
    {"mini_map", &mini_map},
    {"report_panel", &report_panel},
    {"report_goal_panel", &report_goal_panel},
    {"report_list_panel", &report_list_panel},
    {"report_management_panel", &report_management_panel},
    {"report_report_panel", &report_report_panel},
    {"report_research_panel", &report_research_panel},
    {"message_panel", &message_panel},
    {"photo_album", &photo_album},
    {"visitor_panel", &visitor_panel},
    {"item_detail_panel", &item_detail_panel},
    {"touring_facility_panel", &touring_facility_panel},
    {"animal_show_panel", &animal_show_panel},
    {"research_panel", &research_panel},
    {"goods_panel", &goods_panel},
    {"action_cost_display", nullptr},
    {"end_of_month_report", &end_of_month_report},
    {"free_game_panel", &free_game_panel},
    {"win_lose_screen", &win_lose_screen},
    {"staff_panel", &staff_panel},
    {"visitor_panel2", &visitor_panel2},
    {"add_item_visitor_panel", &add_item_visitor_panel},
    {"adopt_animal_panel", &adopt_animal_panel},
    {"transfer_animal_panel", &transfer_animal_panel},
    {"career_panel", &career_panel},
    {"edu_center_panel", &edu_center_panel},
    {"animal_enrichment_panel", &animal_enrichment_panel},
    {"scenario_panel", &scenario_panel},
    {"scenario_path_panel", &scenario_path_panel},
    {"character_creation_panel", &character_creation_panel},
    {"character_select_panel", &character_select_panel},
    {"rename_panel", &rename_panel},
    {"tutorial_panel", &tutorial_panel},
    {"note_preference_panel", &note_preference_panel},
    {"note_consultant_panel", &note_consultant_panel},
    {"note_goal_panel", &note_goal_panel},
    {"tips_panel", &tips_panel},
    {"video_capture_panel", &video_capture_panel},
    {"photo_capture_panel", &photo_capture_panel},
    {"zoo_open_panel", &zoo_open_panel},
    {"ending_screen", &ending_screen},
    {"staff_info_panel", &staff_info_panel},
    {"demo_screen", &demo_screen},
};
// ui_init_panels() indexes this table and panel_init_labels with the same counter, so the two must
// run in parallel. The assert catches a missing row but not two rows in the wrong order.
static_assert(sizeof init_order / sizeof init_order[0] == panel_init_steps);

// The shut-down order; the empty entry is the extra step after the fade box.
const RosterEntry deinit_order[] = {
    {"option_menu", &option_menu},
    {"terrain_editor", &terrain_editor},
    {"bot_menu_bar", &bot_menu_bar},
    {"input_box", &input_box},
    {"popup_box", &popup_box},
    {"fade_io_box", &fade_io_box},
    {"", nullptr},
    {"animal_panel", &animal_panel},
    {"main_menu", &main_menu},
    {"game_option_menu", &game_option_menu},
    {"save_load_panel", &save_load_panel},
    {"save_load_exhibit_panel", &save_load_exhibit_panel},
    {"mini_map", &mini_map},
    {"report_panel", &report_panel},
    {"report_goal_panel", &report_goal_panel},
    {"report_list_panel", &report_list_panel},
    {"report_management_panel", &report_management_panel},
    {"report_report_panel", &report_report_panel},
    {"report_research_panel", &report_research_panel},
    {"message_panel", &message_panel},
    {"photo_album", &photo_album},
    {"visitor_panel", &visitor_panel},
    {"item_detail_panel", &item_detail_panel},
    {"touring_facility_panel", &touring_facility_panel},
    {"animal_show_panel", &animal_show_panel},
    {"research_panel", &research_panel},
    {"goods_panel", &goods_panel},
    {"action_cost_display", nullptr},
    {"end_of_month_report", &end_of_month_report},
    {"free_game_panel", &free_game_panel},
    {"win_lose_screen", &win_lose_screen},
    {"staff_panel", &staff_panel},
    {"visitor_panel2", &visitor_panel2},
    {"add_item_visitor_panel", &add_item_visitor_panel},
    {"adopt_animal_panel", &adopt_animal_panel},
    {"transfer_animal_panel", &transfer_animal_panel},
    {"career_panel", &career_panel},
    {"edu_center_panel", &edu_center_panel},
    {"animal_enrichment_panel", &animal_enrichment_panel},
    {"character_creation_panel", &character_creation_panel},
    {"character_select_panel", &character_select_panel},
    {"scenario_panel", &scenario_panel},
    {"scenario_path_panel", &scenario_path_panel},
    {"rename_panel", &rename_panel},
    {"note_preference_panel", &note_preference_panel},
    {"note_consultant_panel", &note_consultant_panel},
    {"note_goal_panel", &note_goal_panel},
    {"tips_panel", &tips_panel},
    {"tutorial_panel", &tutorial_panel},
    {"video_capture_panel", &video_capture_panel},
    {"photo_capture_panel", &photo_capture_panel},
    {"zoo_open_panel", &zoo_open_panel},
    {"ending_screen", &ending_screen},
    {"staff_info_panel", &staff_info_panel},
    {"demo_screen", &demo_screen},
};
// The empty entry counts as a row here, because ui_deinit_panels() reports a loading step for it
// too.
static_assert(sizeof deinit_order / sizeof deinit_order[0] == panel_deinit_steps);

// By GamePanel.
Panel* const by_number[] = {
    &bot_menu_bar,
    &terrain_editor,
    &popup_box,
    &input_box,
    &fade_io_box,
    &option_menu,
    &animal_panel,
    &main_menu,
    &game_option_menu,
    &save_load_panel,
    &save_load_exhibit_panel,
    &mini_map,
    &report_panel,
    &report_goal_panel,
    &report_list_panel,
    &report_management_panel,
    &report_report_panel,
    &report_research_panel,
    &message_panel,
    &photo_album,
    &visitor_panel,
    &item_detail_panel,
    &touring_facility_panel,
    &animal_show_panel,
    &research_panel,
    &goods_panel,
    &end_of_month_report,
    &free_game_panel,
    &win_lose_screen,
    &staff_panel,
    &visitor_panel2,
    &add_item_visitor_panel,
    &adopt_animal_panel,
    &transfer_animal_panel,
    &career_panel,
    &edu_center_panel,
    &animal_enrichment_panel,
    &scenario_panel,
    &character_creation_panel,
    &rename_panel,
    &tutorial_panel,
    &note_preference_panel,
    &note_consultant_panel,
    &note_goal_panel,
    &video_capture_panel,
    &photo_capture_panel,
    &staff_info_panel,
    &tips_panel,
    &character_select_panel,
    &demo_screen,
    &scenario_path_panel,
    &zoo_open_panel,
    &ending_screen,
};
// Only the length is checked. A row out of GamePanel's order would still compile and make
// roster_panel() hand back a different panel, so a new enumerator needs its pointer at the same
// position.
static_assert(sizeof by_number / sizeof by_number[0] == size_t(GamePanel::game_panel_count));

// Picks the set-up arguments by comparing addresses, since the tables hold plain Panel pointers.
// The three boxes are called through their globals because their init() takes no arguments; a
// panel not named here falls to the last branch.
void init_panel(Panel& p) {
    // The display size is read at set-up, so the centred and full-screen rectangles fit the size
    // of that moment. At 1024 by 768 the goal note lands at (1024 - 565) / 2 = 229 and (768 - 322)
    // / 2 = 223.
    const int32_t w = current_display.width, h = current_display.height;
    // The boxes set themselves up.
    if (&p == &popup_box) popup_box.init();
    else if (&p == &input_box) input_box.init();
    else if (&p == &fade_io_box) fade_io_box.init();
    else if (&p == &bot_menu_bar) p.init(-1, -1, 0, 0, 0, 1, 1, 0, 1, 0);
    else if (&p == &note_preference_panel || &p == &note_consultant_panel) p.init(250, 60, 209, 322, 0, 1, 0, 1, 0, 0);
    else if (&p == &note_goal_panel) p.init((w - 565) / 2, (h - 322) / 2, 565, 322, 0, 1, 0, 1, 0, 0);
    else if (&p == &win_lose_screen) p.init(0, 0, w, h, 0, 1, 0, 0, 1, 0);
    else p.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
}

} // namespace

Panel* roster_panel(GamePanel panel) {
    // A negative number turns into a huge size_t, so the one upper bound test rejects values off
    // both ends of the table.
    const size_t i = size_t(panel);
    return i < sizeof by_number / sizeof by_number[0] ? by_number[i] : nullptr;
}

Panel* roster_panel_named(const char* name) {
    if (!name || !name[0]) return nullptr;
    // The match is exact and case-sensitive. The action_cost_display row matches as well but
    // returns its null panel, which a caller cannot tell from an unknown name.
    for (const RosterEntry& e : init_order)
        if (std::strcmp(e.name, name) == 0) return e.panel;
    return nullptr;
}

void roster_close(GamePanel panel) {
    Panel* p = roster_panel(panel);
    if (!p || !p->initialised) return;
    // The order of the branches matters. The first four panels are closed whatever their is_open
    // says; the test after them ends the call for the rest when they are already closed. The named
    // panels come before the DockedPanel cast, so one that is also docked still gets its own
    // close(), and the plain close() is left for what remains.
    if (p == &popup_box) popup_box.close();
    else if (p == &input_box) input_box.close();
    else if (p == &fade_io_box) fade_io_box.hide();
    else if (p == &message_panel) message_panel.close();
    else if (!p->is_open) return;
    else if (p == &save_load_panel) save_load_panel.close();
    else if (p == &game_option_menu) game_option_menu.close();
    else if (p == &report_panel) report_panel.close();
    else if (p == &report_management_panel) report_management_panel.close();
    else if (p == &report_research_panel) report_research_panel.close();
    else if (p == &research_panel) research_panel.close();
    else if (p == &career_panel) career_panel.close();
    else if (p == &rename_panel) rename_panel.close();
    else if (p == &report_goal_panel) report_goal_panel.close();
    else if (p == &end_of_month_report) end_of_month_report.close();
    else if (p == &win_lose_screen) win_lose_screen.close();
    else if (p == &photo_capture_panel) photo_capture_panel.close();
    else if (p == &video_capture_panel) video_capture_panel.close();
    else if (p == &photo_album) photo_album.close();
    else if (auto* docked = dynamic_cast<DockedPanel*>(p)) docked->close_docked();
    else p->close();
}

BotMenuBar& roster_bot_menu_bar() { return bot_menu_bar; }
ActionCostDisplay& roster_cost_display() { return action_cost_display; }

// Goes by initialised, so the list is rebuilt whether the panel is open or closed; before set-up
// the call does nothing.
void roster_refresh_facility_catalogue() {
    if (add_item_visitor_panel.initialised) add_item_visitor_panel.rebuild_list();
}

void ui_init_panels() {
    for (int i = 0; i < panel_init_steps; ++i) {
        // The label is reported before the work, so the loading screen names the step that is
        // about to run.
        progress_screen.step(panel_init_labels[i]);
        // action_cost_display has no Panel pointer in the table, so it is recognised by name and
        // set up through its own init().
        if (Panel* p = init_order[i].panel) init_panel(*p);
        else if (std::strcmp(init_order[i].name, "action_cost_display") == 0) action_cost_display.init();
    }
}

void ui_deinit_panels() {
    for (const RosterEntry& e : deinit_order) {
        // Reported for every row, even one with nothing to take down, so the number of steps stays
        // at panel_deinit_steps.
        progress_screen.step("");
        // A panel that was never set up is passed over. action_cost_display has no such test here
        // and gets its deinit() on each call.
        if (e.panel && e.panel->initialised) e.panel->deinit();
        else if (std::strcmp(e.name, "action_cost_display") == 0) action_cost_display.deinit();
    }
}
