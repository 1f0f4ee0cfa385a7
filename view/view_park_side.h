#pragma once
// The park view's answers to the park world: what the panels show (asked of the panel table) and the running
// tutorial (asked of the tutorial), a refusal's text on the status line, the end of the move tool's highlight
// of an item that goes, the view's one undo record, the first-person view of a unit that leaves, and the follow
// camera on a visitor that goes home.
#include "people/visitors/visitor_game_side.h"
#include "world/park_view_side.h"
#include "world/unit_panels_side.h"

class ViewParkSide : public ParkViewSide, public UnitPanelsSide, public VisitorViewSide {
public:
    bool popup_showing() override;
    bool end_of_month_report_showing() override;
    bool scenario_panel_showing() override;
    bool front_end_screen_open() override;
    // The running tutorial's number and step.
    void tutorial_state(int& number, int& step) override;
    bool tutorial_target(int which, CellRect& area) override;
    bool tutorial_min_tank_extent(int& width, int& depth) override;
    // The cage and tank the running tutorial step wants a new animal in, and the park view's cell under the
    // mouse pointer, where it is put down.
    void tutorial_exhibits(int& cage, int& tank) override;
    bool pointer_cell(int& x, int& z) override;
    // The text of t_inter, shown as it is.
    void show_message(int32_t t_inter_id) override;
    void show_text(const char* text) override;
    // Passed on to the park panels.
    void show_cost(CellRect area, float amount, CostColour colour, uint8_t kind, float height) override;
    // The research-complete box goes to the interface's park panels.
    void open_research_box(const ResearchBox& box) override;
    // Units joining and leaving a zoo go to the park panels that list them.
    void unit_added(UnitKind kind) override;
    void unit_removed(uint16_t id, UnitKind kind, bool manager) override;
    bool advertise_new_animals() override;
    // So do an animal going inside an item and an item leaving (the animal panel's show picker).
    void animal_moved(uint16_t id) override;
    void item_removed_panels(uint32_t item_id, uint16_t item_type) override;
    void assign_exhibit() override;
    void clear_highlight_of(const Item& item) override;
    bool set_undo(ZooUndo* record, uint16_t code) override;
    // The terrain tools' running record the view holds.
    ZooUndo* terrain_undo() override;
    // The park view leaves first person when it looks through the eyes of the unit that leaves.
    void leave_first_person(uint16_t unit) override;
    // Whether the follow camera is on the unit; letting it go brings the camera back to its free distance.
    bool camera_follows(const Unit& unit) override;
    void stop_following() override;
    // A person's changed outfit painted on its actor, when it has one.
    void show_outfit(const UHuman& person) override;
};
