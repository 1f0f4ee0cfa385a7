#pragma once
// What the default mode's steps share within one frame: the running tutorial and its gate, the modifier
// groups and the shown zoo; and the item or unit an actor of a pick shows.
#include "view/picking.h"

class Item;
class Unit;
class Zoo;

struct DefaultFrame {
    int tutorial = 0, step = 0;
    bool gate = true; // opened for the rest of the frame by a double click a tutorial step allows
    bool shift = false, ctrl = false, alt = false;
    Zoo* zoo = nullptr;
};

// The item of an item's actor (kind 3), the unit of a unit's actor (kinds 7 and 8); null otherwise.
Item* default_hit_item(const PickResult& hit);
Unit* default_hit_unit(const PickResult& hit);
// The cell of the unit's footprint's first corner: (position - half the footprint) / 32 on each axis.
void default_unit_cell(const Unit& unit, int& cx, int& cz);
// A point-sized hover help area of the HELP.RES key at the screen point.
void default_hover_key(int x, int y, const char* key);
