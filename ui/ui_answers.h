#pragma once
// The interface's answers to the application, the game shell and the 3D engine: the panels' per-tick
// steps and open flags, the loading screen's frames, the panels' set-up and take-down, the game flow's
// closing of the park panels and its look at a new park's entrance, and the screens the engine asks about.
#include "game/app/panel_steps.h"
#include "game/interface_side.h"
#include "game/shell/flow_screens.h"
#include "render3d/screen_side.h"
#include "view/park_panel_news.h"
#include "view/tutorial_side.h"

class UiPanelSteps : public PanelSteps {
public:
    void run_process(GamePanel panel) override;
    bool is_open(GamePanel panel) override;
    void progress_step() override;
    void finish_progress() override;
    // A text field with the keyboard focus holds back the speed keys.
    bool text_entry_active() override;
    // The fading notice, shown at once.
    void show_fade_text(const char* text, uint32_t ms, uint32_t colour) override;
    // The bottom bar's speed buttons.
    void show_speed(int speed) override;
    void refill_exhibit_list() override;
    // The save and load screen, when open.
    void refill_save_list(const char* selected_file) override;
    void unlock_free_game_choices() override;
    // The research picker, then the research page.
    void refresh_research_panels() override;
    // The scenario selection screen: its list rebuilt, and every scenario without a result playable.
    void build_scenario_list() override;
    void unlock_all_scenarios() override;
    // The career flow at that step.
    void open_scenario_panel(int step) override;
    // The staff window's list at its next draw.
    void rebuild_staff_lists() override;
    // The running tutorial's (ui/tutorial/).
    int tutorial_number() override;
};

// The floating amounts go to the cost display, anchored over the cells.
class UiParkPanelNews : public ParkPanelNews {
public:
    void show_cost(CellRect area, float amount, CostColour colour, uint8_t kind, float height) override;
    // The question box in its research form.
    void open_research_box(const ResearchBox& box) override;
    // The animal panel follows the park's animals, its show picker the shows; the staff window's list the
    // staff that come and go; a manager who left: the research picker, then the research page, follow. A
    // removed item: the detail panel showing it closes, the touring panel lets it go, the show picker rebuilds.
    void unit_added(UnitKind kind) override;
    void unit_removed(uint16_t id, UnitKind kind, bool manager) override;
    void animal_moved(uint16_t id) override;
    // The management page's toggle for new arrivals.
    bool advertise_new_animals() override;
    void item_removed(uint32_t item_id, uint16_t item_type) override;
    // The mini map rebuilds.
    void map_changed() override;
    void assign_exhibit() override;
};

class UiInterfaceSide : public InterfaceSide {
public:
    void progress_step(const char* label) override;
    void init_panels() override;
    void deinit_panels() override;
    bool message_panel_open() override;
    // The open inbox rebuilds its list at its next draw when it shows that firm.
    void refresh_message_panel(uint16_t firm_id) override;
    bool front_end_open() override;
    void reset_tips() override;
    // The question box with one OK button.
    void show_popup(const char* text) override;
    // The visitor facility catalogue's list.
    void refresh_facility_catalogue() override;
    // The staff window's list at its next draw.
    void rebuild_staff_lists() override;
    // The tutorial box closes and the tutorial ends (ui/tutorial/).
    void end_tutorial() override;
};

class UiScreenSide : public ScreenSide {
public:
    bool menu_scene_open() const override;
    bool setup_panel_open() const override;
    // The scenario selection screen's head turns toward the mouse.
    void face_head_turn(void* widget, plane& mesh) override;
};

// The park view's part of the game flow and the screens it opens; those not built yet stay neutral.
class UiFlowScreens : public FlowScreens {
public:
    void close_panels() override;
    void look_at_entrance(Zoo& zoo, Item* entrance) override;
    // With the menu (ui/front/main_menu.cpp).
    void open_main_menu() override;
    void open_scenario_panel(int step) override;
    // The tutorial starts and its box opens (ui/tutorial/).
    void start_tutorial(int number) override;
};

// The tutorial box's tutorial, step and progress flags, and the running script's marked cells and tanks, target
// rectangles, smallest tank extents and wanted cage and tank (ui/tutorial/).
class UiTutorialSide : public TutorialSide {
public:
    void tutorial_state(int& number, int& step) override;
    void set_tutorial_progress(uint32_t flag) override;
    void tutorial_marks(int16_t& x1, int16_t& z1, int16_t& x2, int16_t& z2, uint16_t tanks[2]) override;
    bool tutorial_target(int which, CellRect& area) override;
    bool tutorial_min_tank_extent(int& width, int& depth) override;
    void tutorial_exhibits(int& cage, int& tank) override;
};
