// The keyboard step of the park view: quick save, quick load and undo on Ctrl, one key per panel that
// opens or closes it, the information centre's pages on F5 to F12, Esc and the terrain grid.
#include "engine/input/input.h"
#include "game/save/game_file_array.h"
#include "game/shell/game.h"
#include "view/exhibit_editor_side.h"
#include "view/info_centre_side.h"
#include "view/modes/mode_host.h"
#include "view/modes/move_mode.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/view_modes.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "world/park/animal_mood_watch.h"
#include "world/park/edit/ground_undo.h"
#include "world/park/zoo_grid.h"

#include <cstdint>

namespace {

constexpr const char* quick_save_name = "SAVE\\QUICKSAV.SAV";
constexpr uint16_t key_esc = 0x1B;
constexpr uint16_t key_f1 = 0x3B00, key_f2 = 0x3C00, key_f3 = 0x3D00, key_f4 = 0x3E00, key_f5 = 0x3F00;
constexpr uint16_t key_f6 = 0x4000, key_f7 = 0x4100, key_f8 = 0x4200, key_f9 = 0x4300, key_f10 = 0x4400;
constexpr uint16_t key_f11 = 0x5700, key_f12 = 0x5800;
constexpr uint8_t view_flag_grid = 0x02;
constexpr int32_t save_load_save = 1, save_load_load = 2, save_load_career = 4;

// This frame's key with Ctrl held and neither Shift nor Alt, in either case.
bool hot_ctrl_key(uint16_t letter) {
    return input.key_code != 0 && Input::match_key(static_cast<uint32_t>(input.key_code), input.event_modifiers, letter,
                                                   MATCH_CONTROL | MATCH_LOWERED) != 0;
}

// A letter key in either case.
bool hot_letter(uint16_t key, char upper) { return key == static_cast<uint16_t>(upper) || key == upper + 32; }

void hot_toggle(ViewPanel panel, int32_t argument) {
    ViewPanels& panels = view_panels();
    if (panels.is_open(panel)) panels.close(panel);
    else panels.open(panel, argument);
}

// The information centre on a page (and the lists page's list kind or the statistics page's report, -1
// for none): a locked centre answers only the key of the page it shows, the key of the page shown closes
// it, any other opens it.
void hot_report_page(int16_t page, int16_t report) {
    InfoCentreSide& centre = info_centre_side();
    int16_t shown_page = 0, shown_report = 0;
    bool locked = false;
    centre.report_state(shown_page, shown_report, locked);
    const bool same = shown_page == page && (report < 0 || shown_report == report);
    if (locked && !same) return;
    ViewPanels& panels = view_panels();
    if (panels.is_open(report_panel) && same) {
        panels.close(report_panel);
        return;
    }
    centre.show_report_page(page, report);
}

bool hot_front_end_open() {
    ViewPanels& panels = view_panels();
    for (ViewPanel p : {main_menu, free_game_panel, character_creation_panel, scenario_panel, scenario_path_panel,
                        win_lose_screen, end_of_month_report, demo_screen})
        if (panels.is_open(p)) return true;
    return false;
}

} // namespace

int32_t ViewModes::hot_keys() {
    ViewPanels& panels = view_panels();
    int tutorial = 0, step = 0;
    tutorial_side().tutorial_state(tutorial, step);
    const bool no_tutorial = tutorial == 0;
    const uint16_t scenario = game.scenario_level;

    if (hot_ctrl_key('S')) {
        if (panels.save_load_enabled(false) && !hot_front_end_open() && no_tutorial) quick_save();
        return 0;
    }
    if (hot_ctrl_key('L')) {
        if (panels.save_load_enabled(true) && !hot_front_end_open() && no_tutorial) quick_load();
        return 0;
    }
    if (hot_ctrl_key('Z')) {
        if (no_tutorial && host.current_zoo() && undo) undo_step();
        return 0;
    }

    const uint16_t key = input.key_code != 0 ? input.key_value : 0;
    if (key == 0) return 0;
    if (key == 'g') {
        host.set_display_flags(uint8_t(host.display_flags() ^ view_flag_grid));
        if (panels.is_open(terrain_editor))
            exhibit_editor_side().set_grid_buttons((host.display_flags() & view_flag_grid) != 0);
        return 0;
    }
    if (!no_tutorial) return 0;

    if (key == key_esc) {
        if (close_park_panels(1, 0) == 0) panels.open(option_menu, 0);
    } else if (hot_letter(key, 'A')) {
        if (scenario != 1) hot_toggle(adopt_animal_panel, 0);
    } else if (hot_letter(key, 'E')) {
        if (scenario != 1) hot_toggle(animal_enrichment_panel, 0);
    } else if (hot_letter(key, 'C')) {
        if (scenario != 0) hot_toggle(career_panel, 0);
    } else if (key == ' ') {
        hot_toggle(message_panel, 0);
    } else if (hot_letter(key, 'B')) {
        hot_toggle(photo_album, 0);
    } else if (hot_letter(key, 'H')) {
        if (scenario != 1) hot_toggle(staff_panel, 2);
    } else if (hot_letter(key, 'T')) {
        if (scenario != 1) hot_toggle(terrain_editor, 0);
    } else if (hot_letter(key, 'V')) {
        if (scenario != 1) hot_toggle(add_item_visitor_panel, 0);
    } else if (hot_letter(key, 'M')) {
        hot_toggle(mini_map, 0);
    } else if (hot_letter(key, 'O')) {
        hot_toggle(option_menu, 0);
    } else if (hot_letter(key, 'S') || hot_letter(key, 'L')) {
        const int32_t mode = hot_letter(key, 'S') ? save_load_save : save_load_load;
        if (panels.is_open(save_load_panel) && panels.shown_value(save_load_panel) == mode)
            panels.close(save_load_panel);
        else panels.open(save_load_panel, mode + (scenario > 6 ? save_load_career : 0));
    } else if (hot_letter(key, 'P')) {
        hot_toggle(photo_capture_panel, 0);
    } else if (key == key_f1) {
        hot_toggle(staff_panel, 0);
    } else if (key == key_f2) {
        if ((panels.is_open(adopt_animal_panel) && panels.shown_value(adopt_animal_panel) == 1) ||
            panels.is_open(animal_panel)) {
            panels.close(adopt_animal_panel);
            panels.close(animal_panel);
        } else {
            panels.open(adopt_animal_panel, 1);
        }
    } else if (key == key_f3) {
        hot_toggle(visitor_panel2, 0);
    } else if (key == key_f4) {
        hot_toggle(report_panel, 0);
    } else if (key == key_f5) {
        if (scenario != 0) hot_report_page(3, -1); // the game keeps no debug flag yet
    } else if (scenario != 1) {
        switch (key) {
        case key_f6: hot_report_page(1, 1); break;
        case key_f7: hot_report_page(4, -1); break;
        case key_f8: hot_report_page(2, 0); break;
        case key_f9: hot_report_page(2, 1); break;
        case key_f10: hot_report_page(2, 3); break;
        case key_f11: hot_report_page(2, 4); break;
        case key_f12: hot_report_page(2, 5); break;
        default: break;
        }
    }
    return 0;
}

void ViewModes::quick_save() {
    // An open stroke is charged first. The stroke goes on as a new one with its own record: the held
    // record would otherwise restore the whole stroke while refunding only what follows the save.
    if (Zoo* zoo = host.current_zoo()) terrain->end_terrain_stroke(*zoo, false);
    terrain->drag_state = 0;
    game.quick_save();
}

// The game's quick load shows the loading screen in the saved game's mode and ends it.
void ViewModes::quick_load() {
    if (!game_file_array.find(quick_save_name)) return;
    view_panels().close(main_menu);
    game.quick_load();
}

void ViewModes::undo_step() {
    Zoo* zoo = host.current_zoo();
    if (!zoo || !undo) return;
    AnimalMoodWatch watch(*zoo);
    mover->clear_highlight();
    const int8_t mode = host.current_mode();
    if (mode == ZOOVIEW_MODE_TRACK || mode == ZOOVIEW_MODE_BOAT_ROUTE || mode == ZOOVIEW_MODE_BOAT_ROUTE_REMOVE)
        host.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    if (undo) {
        undo->undo();
        // The stroke it gave back is over: nothing of it is charged again.
        if (dynamic_cast<TerrainHeightUndo*>(undo)) terrain->clear_stroke(*zoo);
    }
    set_undo(nullptr, 0);
    terrain->drag_state = 0;
}
