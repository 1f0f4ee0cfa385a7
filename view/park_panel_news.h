#pragma once
// What the park view passes on to the interface's park panels: the floating amounts the park world asks to
// show, the research-complete box it asks to open, and the units that join or leave a zoo. The interface
// installs its answer; until it does nothing floats, no box opens and no list refreshes.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "world/cell_rect.h"
#include "world/park_view_side.h"
#include "world/unit_body.h"

#include <cstdint>

class ParkPanelNews {
public:
    virtual ~ParkPanelNews() = default;
    // An amount floating over the cells after its kind's symbol (0 money, 1 an animal, 2 a visitor),
    // anchored that high over the ground.
    virtual void show_cost(CellRect area, float amount, CostColour colour, uint8_t kind, float height);
    // The box telling that a research project is finished, in the rectangle the zoo sized.
    virtual void open_research_box(const ResearchBox& box);
    // A unit of that kind joined a zoo.
    virtual void unit_added(UnitKind kind);
    // The unit of that id left its zoo (manager: it was a manager).
    virtual void unit_removed(uint16_t id, UnitKind kind, bool manager);
    // The animal of that id went inside an item.
    virtual void animal_moved(uint16_t id);
    // An item of that type left its zoo.
    virtual void item_removed(uint32_t item_id, uint16_t item_type);
    // The park's map changed (ground, water, items or units): an overview of it is out of date.
    virtual void map_changed();
    // An exhibit marker left a zoo: the exhibit lists shown are built again.
    virtual void assign_exhibit();
    // Whether a newly arrived animal starts at the highest advertising budget.
    virtual bool advertise_new_animals();
};

// The installed answer (the neutral one while none is); installing null restores the neutral one.
ParkPanelNews& park_panel_news();
void install_park_panel_news(ParkPanelNews* news);
