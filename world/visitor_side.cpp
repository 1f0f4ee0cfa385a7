/*
 * Neutral answers used until the visitors install theirs: amounts are zero, lookups give null or
 * 0, and the setters do nothing. visitor_cells, group_members and collect_nearby_items leave the
 * caller's variables, array and list as they were, so only the returned values can be relied on.
 */
#include "world/visitor_side.h"

UVisitor* VisitorSide::visitor(uint16_t) { return nullptr; }
float VisitorSide::admission(const UnitBody*) { return 0.0f; }
float VisitorSide::spending(const UnitBody*) { return 0.0f; }
void VisitorSide::set_spending(UnitBody*, float) {}
float VisitorSide::satisfaction(const UnitBody*) { return 0.0f; }
bool VisitorSide::visitor_cells(const UnitBody*, int&, int&, int&, int&) { return false; }
uint16_t VisitorSide::watched_animal(const UnitBody*) { return 0; }
void VisitorSide::set_balloon(UnitBody*, int) {}
int VisitorSide::group_members(UnitBody*, UnitBody**, int) { return 0; }
UnitBody* VisitorSide::group_leader(const UnitBody*) { return nullptr; }
void VisitorSide::collect_nearby_items(Zoo&, int, int, DynArray&, int) {}
uint32_t VisitorSide::item_task(const Item&) { return 0; }
