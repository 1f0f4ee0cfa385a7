#include "game/interface_side.h"

#include "engine/service.h"

void InterfaceSide::progress_step(const char*) {}
void InterfaceSide::rebuild_staff_lists() {}
bool InterfaceSide::message_panel_open() { return false; }
void InterfaceSide::refresh_message_panel(uint16_t) {}
bool InterfaceSide::front_end_open() { return false; }
void InterfaceSide::show_popup(const char*) {}
void InterfaceSide::refresh_facility_catalogue() {}

InterfaceSide& interface_side() { return ServiceSlot<InterfaceSide>::get(); }
void install_interface_side(InterfaceSide* side) { ServiceSlot<InterfaceSide>::install(side); }
