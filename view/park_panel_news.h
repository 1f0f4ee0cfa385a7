#pragma once
// What the park view passes on to the interface's park panels: the floating amounts the park world asks to
// show and the research-complete box it asks to open. The interface installs its answer; until it does
// nothing floats and no box opens.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "world/cell_rect.h"
#include "world/park_view_side.h"

#include <cstdint>

class ParkPanelNews {
public:
    virtual ~ParkPanelNews() = default;
    // An amount floating over the cells after its kind's symbol (0 money, 1 an animal, 2 a visitor),
    // anchored that high over the ground.
    virtual void show_cost(CellRect area, float amount, CostColour colour, uint8_t kind, float height);
    // The box telling that a research project is finished, in the rectangle the zoo sized.
    virtual void open_research_box(const ResearchBox& box);
    // A placed item left the park: a panel showing it lets it go.
    virtual void item_removed(uint32_t item_id, uint16_t item_type);
};

// The installed answer (the neutral one while none is); installing null restores the neutral one.
ParkPanelNews& park_panel_news();
void install_park_panel_news(ParkPanelNews* news);
