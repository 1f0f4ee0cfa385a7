#pragma once
// The facility panels' rows of the park view's panel table that are no panel of their own: the goods
// panel's modal description box (its input step runs before the panels, its draw after them) with the
// animal goods page under it.
#include "view/facility_panel_side.h"

#include <cstdint>

bool goods_description_input(bool blocked);
bool goods_description_shown();
void draw_goods_description();
// A removed item's news: the goods, education or show panel that showed it closes.
void facility_panels_item_removed(uint32_t item_id);
// An animal left its zoo: the open animal goods page drops its entry.
void facility_panels_animal_removed(uint16_t unit_id);
// Opens the show panel on the stage of that item (the panel table's row carries the item id).
void open_show_stage(uint32_t item_id);

// The facility panels' answers to the park view: the stage the show panel last showed (0 none), where the
// view reopens it after a send.
class UiFacilityPanelSide : public FacilityPanelSide {
public:
    uint32_t last_show_item() override;
};
