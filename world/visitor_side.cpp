#include "world/visitor_side.h"

UVisitor* VisitorSide::visitor(uint16_t) { return nullptr; }
float VisitorSide::admission(const Unit*) { return 0.0f; }
float VisitorSide::spending(const Unit*) { return 0.0f; }
void VisitorSide::set_spending(Unit*, float) {}
float VisitorSide::satisfaction(const Unit*) { return 0.0f; }
bool VisitorSide::visitor_cells(const Unit*, int&, int&, int&, int&) { return false; }
uint16_t VisitorSide::watched_animal(const Unit*) { return 0; }
void VisitorSide::set_balloon(Unit*, int) {}
int VisitorSide::group_members(Unit*, Unit**, int) { return 0; }
Unit* VisitorSide::group_leader(const Unit*) { return nullptr; }
void VisitorSide::collect_nearby_items(Zoo&, int, int, DynArray&, int) {}
uint32_t VisitorSide::item_task(const Item&) { return 0; }
