/*
 * Holds the neutral answers that stand until others are installed: null lookups, zero wages, no
 * births or deaths handled, and a research progress of -1, which callers can tell from a slot at
 * 0.
 */
#include "world/human_side.h"

UHuman* HumanSide::human(uint16_t) { return nullptr; }
UStaff* HumanSide::staff(uint16_t) { return nullptr; }
UZooKeeper* HumanSide::player_keeper(uint16_t) { return nullptr; }
UMarineSpec* HumanSide::player_marine_specialist(uint16_t) { return nullptr; }
void HumanSide::drop_work_area(Zoo&, Item&) {}
float HumanSide::wage(uint16_t) { return 0.0f; }
float HumanSide::research_slot_progress(uint16_t, int) { return -1.0f; }
bool HumanSide::research_slot(uint16_t, int, ManagerResearchSlot&) { return false; }
void HumanSide::animal_born(Zoo&, UnitBody&) {}
void HumanSide::animal_died(Zoo&, UnitBody&) {}
