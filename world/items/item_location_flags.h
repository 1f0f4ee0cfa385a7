#pragma once
// An item's cell-flag map written into the map's cell kinds (the map belongs to the park, the item record
// to the catalogue, so the operation lives here with the map).
#include "world/cell_rect.h"
struct ItemInfo;
class Zoo;

// Writes (set) or clears the item's map into the cell kinds of the footprint x1..x2, z1..z2 of the zoo for
// the orientation: set gives a free cell the map byte's kind, clear frees a cell whose kind is the byte.
// Without a map: whether the item has a walkable model.
bool apply_location_flags(const ItemInfo& info, CellRect area, int orientation, Zoo& zoo, int set);
