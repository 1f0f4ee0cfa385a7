#include "world/human_side.h"

UHuman* HumanSide::human(uint16_t) { return nullptr; }
void HumanSide::drop_work_area(Zoo&, Item&) {}
