/*
 * Gives the park's notices a harmless default: the event handlers do nothing and
 * advertise_new_animals answers false, so callers can use park_panel_news() without asking whether
 * an interface has installed its own object.
 */
#include "view/park_panel_news.h"

#include "engine/service.h"

void ParkPanelNews::show_cost(CellRect, float, CostColour, uint8_t, float) {}
void ParkPanelNews::open_research_box(const ResearchBox&) {}
void ParkPanelNews::unit_added(UnitKind) {}
void ParkPanelNews::unit_removed(uint16_t, UnitKind, bool) {}
void ParkPanelNews::animal_moved(uint16_t) {}
bool ParkPanelNews::advertise_new_animals() { return false; }
void ParkPanelNews::item_removed(uint32_t, uint16_t) {}
void ParkPanelNews::map_changed() {}
void ParkPanelNews::assign_exhibit() {}

ParkPanelNews& park_panel_news() { return ServiceSlot<ParkPanelNews>::get(); }
void install_park_panel_news(ParkPanelNews* news) { ServiceSlot<ParkPanelNews>::install(news); }
