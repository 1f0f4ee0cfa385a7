#pragma once
// What the park world asks of the park view's panels and message line and of the interface's screens: the
// boxes and reports showing, the research box, the running tutorial, interface texts on the message line,
// floating amounts, the panels that show an item and the view's one undo record. The view installs its
// answers at start-up; until it does nothing shows, no tutorial runs, the placement switch is off and no
// undo record is kept.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "world/cell_rect.h"
#include "world/economy_side.h"

#include <cstdint>

class Item;
class ZooUndo;

// The research-complete box the zoo asks the interface to open.
struct ResearchBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    const char* style = "default";
    int buttons = 1;
    ResearchNews news; // kind picks one of the two answer handlers
    const char* sound = "I_POSIT";
};

// Colour bytes of a floating amount: red, green, blue, alpha.
struct CostColour {
    uint8_t r, g, b, a;
};

class ParkViewSide {
public:
    virtual ~ParkViewSide() = default;
    // A popup, the end-of-month report or the scenario panel is showing.
    virtual bool popup_showing();
    virtual bool end_of_month_report_showing();
    virtual bool scenario_panel_showing();
    // The career and scenario screen, the free-game set-up or the ending screen is open.
    virtual bool front_end_screen_open();
    virtual void open_research_box(const ResearchBox& box);
    // The running tutorial (number 1..6, 0 none) and its step.
    virtual void tutorial_state(int& number, int& step);
    // The running scenario's level number (0 in a free game).
    virtual int scenario_level();
    // The tutorial's target rectangle 1 or 2; false when it has none.
    virtual bool tutorial_target(int which, CellRect& area);
    // The running tutorial step's smallest tank extents (x2 - x1 and z2 - z1); false when it sets none.
    virtual bool tutorial_min_tank_extent(int& width, int& depth);
    // Shows interface text `t_inter_id` (of t_inter) on the message line (see `show_park_message`).
    virtual void show_message(int32_t t_inter_id);
    // Shows a text of another table on the message line.
    virtual void show_text(const char* text);
    // The global placement switch.
    virtual bool placement_switch();
    // A floating amount over a cell rectangle, after a symbol of its kind (0 money, 1 an animal, 2 a visitor),
    // anchored that high over the ground.
    virtual void show_cost(CellRect area, float amount, CostColour colour, uint8_t kind = 0, float height = 0);
    // Closes or refreshes the panels showing an item that goes (item detail, rename, the show panel of a
    // stage).
    virtual void item_removed_panels(uint32_t item_id, uint16_t item_type);
    // The staff panel's exhibit assignment.
    virtual void assign_exhibit();
    // Leaves the item-highlight mode when it highlights this item.
    virtual void clear_highlight_of(const Item& item);
    // Makes the record the view's one undo, storing a non-zero code in it (the view owns it from then on);
    // false when the view keeps none, and the caller deletes it.
    virtual bool set_undo(ZooUndo* record, uint16_t code);
    // The view's record of the terrain tools' running total (null for none); a terrain refund lowers it.
    virtual ZooUndo* terrain_undo();
};

// The installed panels (the neutral ones while none are); installing null restores the neutral ones.
ParkViewSide& park_view_side();
void install_park_view_side(ParkViewSide* side);

// Shows an interface text on the park view's message line, unless a ParkMessageMute is alive.
void show_park_message(int32_t t_inter_id);
// The same for a text of t_basic.
void show_basic_park_message(int32_t t_basic_id);

// Keeps the park view's message line quiet while it lives (callers that only count places); mutes nest.
class ParkMessageMute {
public:
    ParkMessageMute();
    ~ParkMessageMute();
    ParkMessageMute(const ParkMessageMute&) = delete;
    ParkMessageMute& operator=(const ParkMessageMute&) = delete;

    // True while any mute lives.
    static bool active();
};
