#pragma once
// What the park view's frame steps ask of the interface's panels and boxes: each panel's input step (with
// the blocked flag; true when it took the input), its draw step, its open bit, its close operation, the
// drag steps of the two panels that drag icons, and the few states the steps test. The interface installs
// its table; until it does no panel is open, none takes input and none draws.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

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
    help_text,
    // Boxes embedded in panels, closed on their own.
    staff_panel_box,
    animal_panel_box, // closing it also closes animal_panel
    animal_panel_box2,
    visitor_panel_box,
    message_panel_box,
    action_cost_display, // the floating cost texts
    view_panel_count
};

// The question box's answer handler: called with the answer (1 OK, 0 cancel); it returns 1.
using QuestionHandler = int32_t (*)(int32_t answer);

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
    // A nine-piece frame of the sprites named by the prefix over the screen rectangle, tinted by the
    // colour (0xAARRGGBB).
    virtual void draw_sprite_frame(const char* prefix, int x1, int y1, int x2, int y2, uint32_t colour);
    // The running tutorial (1..6, 0 none) and its step.
    virtual void tutorial_state(int& number, int& step);
    // Sets a progress flag of the tutorial panel (the camera lessons of the first tutorial).
    virtual void set_tutorial_progress(uint32_t flag);
    // The input box asking for an exhibit's name (OK and cancel), proposing the text; its answer and the
    // text typed go to ZooView::save_exhibit_answer.
    virtual void ask_exhibit_name(const char* proposed);
    // The terrain editor's exhibit page: the designs to place, or the designs to save over.
    virtual void open_exhibit_page(bool save_page);
    // Opens the panel again as it was asked for: the adoption panel at its list page, the staff panel
    // afresh (the move tool hands back to them when its move is cancelled).
    virtual void open_again(ViewPanel panel);
    // The question box with the text as it is, the sprite beside it, OK and cancel; the handler gets the
    // answer. Nothing is asked until the interface answers.
    virtual void ask_question(const char* text, const char* sprite, QuestionHandler answer);
};

// The installed table (the neutral one while none is); installing null restores the neutral one.
ViewPanels& view_panels();
void install_view_panels(ViewPanels* panels);
