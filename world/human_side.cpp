#include "world/human_side.h"

UHuman* HumanSide::human(uint16_t) { return nullptr; }
UStaff* HumanSide::staff(uint16_t) { return nullptr; }
UZooKeeper* HumanSide::player_keeper(uint16_t) { return nullptr; }
UMarineSpec* HumanSide::player_marine_specialist(uint16_t) { return nullptr; }
void HumanSide::drop_work_area(Zoo&, Item&) {}
