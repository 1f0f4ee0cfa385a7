/*
 * Neutral answers for a world without a unit runtime: lookups find nothing, and the notifications
 * do nothing.
 */
#include "world/unit_side.h"

UnitBody* UnitSide::get(uint16_t) { return nullptr; }
UnitBody* UnitSide::find(uint16_t, uint32_t) { return nullptr; }
uint16_t UnitSide::spawn_visitor_group(Zoo&, int) { return 0; }
void UnitSide::release_interact_point(uint16_t, Item&) {}
void UnitSide::leave_item(uint16_t, Item&) {}
void UnitSide::units_tick_begin(Zoo&) {}
void UnitSide::units_tick_end(Zoo&) {}
