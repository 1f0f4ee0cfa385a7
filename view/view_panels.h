#pragma once
// What the park view's frame steps ask of the interface's panels and boxes: each panel's input step (with
// the blocked flag; true when it took the input), its draw step, its open bit, its close operation, the
// drag steps of the two panels that drag icons, and the few states the steps test (the running tutorial's
// are asked of view/tutorial_side.h). The interface installs its table; until it does no panel is open,
// none takes input and none draws.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

struct CellRect;

// Every panel, box, layer and preview the frame steps name, in no particular order.
enum ViewPanel : uint8_t {
    popup_box,
    input_box,
    fade_io_box,
    tutorial_panel,
    demo_screen,
    game_option_menu,
    option_menu,
    save_load_panel,
    main_menu,
    free_game_panel,
    scenario_panel,
    ending_screen,
    note_preference_panel,
    note_consultant_panel,
    note_goal_panel,
    bot_menu_bar,
    zoo_open_panel,
    rename_panel,
    terrain_editor,
    animal_panel,
    animal_enrichment_panel,
    adopt_animal_panel,
    tips_panel,
    photo_capture_panel,
    video_capture_panel,
    staff_info_panel,
    staff_panel,
    save_load_exhibit_panel,
    mini_map,
    research_panel,
    report_panel,
    message_panel,
    photo_album,
    transfer_animal_panel,
    visitor_panel,
    touring_facility_panel,
    animal_show_panel,
    goods_panel,
    item_detail_panel,
    end_of_month_report,
    win_lose_screen,
    visitor_panel2,
    add_item_visitor_panel,
    career_animals_page,
    career_awards_page,
    career_cash_page,
    scenario_path_goals_page,
    career_panel,
    edu_center_panel,
    report_goal_panel,
    report_list_panel,
    report_management_panel,
    report_report_panel,
    report_research_panel,
    character_creation_panel,
    scenario_path_panel,
    // Layers and extras drawn as steps of their own.
    report_research_drop_list,
    report_panel_overlay_text,
    report_report_extra_layer,
    report_research_dragged_icon,
    goods_dragged_icon,
    report_list_overlay,
    visitor_preview,
    report_list_preview,
    free_game_preview,
    scenario_preview,
    goods_detail_panel,
    career_animals_preview,
    free_game_second_layer,
    scenario_second_layer,
    research_drop_list,
    scenario_third_layer,
    // Boxes embedded in panels, closed on their own.
    staff_panel_box,
    animal_panel_box, // closing it also closes animal_panel
    animal_panel_box2,
    visitor_panel_box,
    message_panel_box,
    action_cost_display, // the floating cost texts
    view_panel_count
};

// A unit put into the animal, staff or visitor panels.
struct PanelUnit {
    int16_t unit_id = 0;
    int16_t index = 0; // 1-based in the zoo's list of its kind; 0 keeps the panel's own
    int16_t zoo_id = 0;
    uint16_t human_type = 0;
    int8_t page = -1;      // the animal panel's page; -1 keeps it
    const char* name = ""; // the animal panel's name field
    uint16_t advice = 0;   // an advice entry the panel's advice box opens on; 0 none
};

class ViewPanels {
public:
    virtual ~ViewPanels() = default;
    // The panel's input step; true when it took the input.
    virtual bool detect(ViewPanel panel, bool blocked);
    virtual void draw(ViewPanel panel);
    virtual bool is_open(ViewPanel panel);
    // The panel's own close operation.
    virtual void close(ViewPanel panel);
    // The drag step of a panel that drags icons (true when it took the input), and whether its drag runs.
    virtual bool drag(ViewPanel panel, bool blocked);
    virtual bool drag_active(ViewPanel panel);
    // A text field has the keyboard focus.
    virtual bool text_focus();
    // The mouse is over the bottom menu bar or over an open panel, box or sub-panel.
    virtual bool mouse_over_panels();
    // The tips window has tips to show.
    virtual bool has_tips();
    // The panel's screen rectangle (inclusive), kept while it is closed; false for a panel without one.
    virtual bool panel_rect(ViewPanel panel, int& x1, int& y1, int& x2, int& y2);

    // The default mode's and the hot keys' calls.
    // The panel's own open operation with its argument: a page (staff_panel, report_panel,
    // report_management_panel), a mode (save_load_panel 1 save, 2 load, 4 added for the career's list;
    // adopt_animal_panel its list mode), an item id (item_detail_panel), 1 for message_panel's list view (the
    // bottom bar; otherwise it keeps its view); 0 otherwise.
    virtual void open(ViewPanel panel, int32_t argument);
    // The one value the park view reads of an open panel: item_detail_panel's item id, animal_panel's unit
    // while it shows one, staff_panel's employee while it shows one, save_load_panel's mode (1 save, 2 load),
    // adopt_animal_panel's list mode; 0 for none or a closed panel.
    virtual int32_t shown_value(ViewPanel panel);
    // Puts the unit into animal_panel, staff_panel or visitor_panel2 (and visitor_panel) and opens it, as a
    // double click does; with an advice entry the panel's advice box opens on it.
    virtual void show_unit(ViewPanel panel, const PanelUnit& unit);
    // option_menu's save (false) or load (true) button is enabled; nothing disables them without the menu.
    virtual bool save_load_enabled(bool load);
    // Opens the panel again as it was asked for: the staff panel afresh (the move tool hands back to it
    // when its move is cancelled; the adoption panel's answer is AdoptionSide's).
    virtual void open_again(ViewPanel panel);
};

// The installed table (the neutral one while none is); installing null restores the neutral one.
ViewPanels& view_panels();
void install_view_panels(ViewPanels* panels);

// Whether the point lies on the panel's rectangle widened by grow_left pixels to the left and grow_up
// upward; with need_open only while the panel is open.
bool point_on_panel(ViewPanel panel, int x, int y, int grow_left, int grow_up, bool need_open);
// Closes the open in-game panels in their priority order; only_first stops after the first one closed (the
// popup box always closes), with_notes also closes the three note windows. The number closed.
int16_t close_park_panels(uint8_t only_first, uint8_t with_notes);
