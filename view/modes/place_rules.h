#pragma once
// The item records the placement, removal and move modes treat apart, and the rules they share.
#include "data/park/item_codes.h"

#include <cstdint>

class Item;
struct ItemInfo;

constexpr int place_train_class = 21; // the train station and its track points
// Only fences of this group take doors; a tank wall takes the stair record.
constexpr const char* place_door_group = "AFEN";
constexpr const char* place_stair_record = "TANK_STAIR";

// The door record of a fence record of the door group: its name with the character after the first "_"
// made "D"; 0 for another group or a name the catalogue lacks.
int16_t place_door_record(const ItemInfo& fence);
// A stair over a tank wall faces into the tank: wall orientation 0 gives 4, 4 gives 0 a cell lower in z,
// 6 keeps 6 a cell lower in x, 2 keeps 2.
void place_stair_orientation(const Item& wall, int16_t& x, int16_t& z, int16_t& orientation);
