/*
 * Gives the answer used while no units are installed, null for any id, and the slot's accessors.
 */
#include "world/unit_object_side.h"

#include "engine/service.h"

WorldObject* UnitObjectSide::unit_object(uint16_t) { return nullptr; }

UnitObjectSide& unit_object_side() { return ServiceSlot<UnitObjectSide>::get(); }
void install_unit_object_side(UnitObjectSide* side) { ServiceSlot<UnitObjectSide>::install(side); }
