/*
 * Answers 0 while nothing is installed, with lookup and installation both going through the
 * ServiceSlot of this type.
 */
#include "view/facility_panel_side.h"

#include "engine/service.h"

uint32_t FacilityPanelSide::last_show_item() { return 0; }

FacilityPanelSide& facility_panel_side() { return ServiceSlot<FacilityPanelSide>::get(); }
void install_facility_panel_side(FacilityPanelSide* side) { ServiceSlot<FacilityPanelSide>::install(side); }
