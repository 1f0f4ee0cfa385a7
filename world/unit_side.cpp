#include "world/unit_side.h"

Unit* UnitSide::get(uint16_t) { return nullptr; }
bool UnitSide::identify(const Unit*, uint16_t&, uint32_t&) { return false; }
Unit* UnitSide::find(uint16_t, uint32_t) { return nullptr; }
UnitKind UnitSide::kind(const Unit*) { return UnitKind::other; }
WorldObject* UnitSide::world_object(Unit*) { return nullptr; }
Zoo* UnitSide::zoo(const Unit*) { return nullptr; }
void UnitSide::tick(Unit*) {}
bool UnitSide::leaving(const Unit*) { return false; }
void UnitSide::set_leaving(Unit*) {}
void UnitSide::stop_task(Unit*) {}
uint32_t UnitSide::current_task(const Unit*) { return 0; }
void UnitSide::remove(Zoo&, Unit*, bool) {}
uint16_t UnitSide::spawn_visitor_group(Zoo&, int) { return 0; }
void UnitSide::release_interact_point(uint16_t, Item&) {}
void UnitSide::leave_item(uint16_t, Item&) {}
void UnitSide::place_in_moved_item(Unit*, int, int, int) {}
