#pragma once
// What the application asks of the interface: each panel's per-tick step, the open flags it tests, the
// text entry and the running tutorial that hold back the speed keys, the bottom bar's speed buttons, the
// loading screen's end, and what the debug keys ask of the screens. The interface installs its answers;
// until it does no panel exists: none steps or is open, no text is being typed and no tutorial runs.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

// The panels the application names, the ones with a per-tick step first in the order of those steps.
enum class GamePanel : uint8_t {
    bot_menu_bar,
    terrain_editor,
    popup_box,
    input_box,
    fade_io_box,
    option_menu,
    animal_panel,
    main_menu,
    game_option_menu,
    save_load_panel,
    save_load_exhibit_panel,
    mini_map,
    report_panel,
    report_goal_panel,
    report_list_panel,
    report_management_panel,
    report_report_panel,
    report_research_panel,
    message_panel,
    photo_album,
    visitor_panel,
    item_detail_panel,
    touring_facility_panel,
    animal_show_panel,
    research_panel,
    goods_panel,
    end_of_month_report,
    free_game_panel,
    win_lose_screen,
    staff_panel,
    visitor_panel2,
    add_item_visitor_panel,
    adopt_animal_panel,
    transfer_animal_panel,
    career_panel,
    edu_center_panel,
    animal_enrichment_panel,
    scenario_panel,
    character_creation_panel,
    rename_panel,
    tutorial_panel,
    note_preference_panel,
    note_consultant_panel,
    note_goal_panel,
    video_capture_panel,
    photo_capture_panel,
    staff_info_panel,
    tips_panel,
    character_select_panel,
    // Without a per-tick step.
    demo_screen,
    scenario_path_panel,
    zoo_open_panel,
    ending_screen,
    game_panel_count
};

// How many panels have a per-tick step: GamePanel values 0 .. ticking_panel_count - 1, in their order.
constexpr int ticking_panel_count = int(GamePanel::character_select_panel) + 1;

class PanelSteps {
public:
    virtual ~PanelSteps() = default;
    // The panel's per-tick step (Panel::run_process).
    virtual void run_process(GamePanel panel);
    virtual bool is_open(GamePanel panel);
    // A text field has the keyboard focus, or another text entry is active.
    virtual bool text_entry_active();
    // The running tutorial's number, 0 when none runs.
    virtual int tutorial_number();
    // The bottom bar's speed buttons show the speed (button n pressed when n is at most the speed; as they
    // were for 0).
    virtual void show_speed(int speed);
    // The loading screen's step in its mode: picture, caption and bar drawn and presented, the music
    // streamed on, the window's messages handled.
    virtual void progress_step();
    // The loading screen ends with two frames of the full bar and shows the cursor again.
    virtual void finish_progress();
    // The scenario path panel rebuilds its scenario list.
    virtual void build_scenario_list();
    // Every scenario without a result becomes playable in the scenario path panel's lists.
    virtual void unlock_all_scenarios();
    // The exhibit save and load panel refills its list.
    virtual void refill_exhibit_list();
    // The save and load screen refills its list with the slot of that file selected (none when null).
    virtual void refill_save_list(const char* selected_file);
    // The staff panel rebuilds its lists at its next step.
    virtual void rebuild_staff_lists();
    // The free-game set-up makes its locked choices selectable.
    virtual void unlock_free_game_choices();
    // Both research panels refresh after research data changed.
    virtual void refresh_research_panels();
    // The scenario panel opens at a step (3: the scenario's result).
    virtual void open_scenario_panel(int step);
    // The fade box shows a text for that many milliseconds in a colour (0xAARRGGBB).
    virtual void show_fade_text(const char* text, uint32_t ms, uint32_t colour);
};

// The installed interface (the neutral one while none is); installing null restores the neutral one.
PanelSteps& panel_steps();
void install_panel_steps(PanelSteps* steps);
