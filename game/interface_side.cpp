#include "game/interface_side.h"

#include "engine/service.h"

void InterfaceSide::progress_step(const char*) {}
void InterfaceSide::rebuild_staff_lists() {}

InterfaceSide& interface_side() { return ServiceSlot<InterfaceSide>::get(); }
void install_interface_side(InterfaceSide* side) { ServiceSlot<InterfaceSide>::install(side); }
