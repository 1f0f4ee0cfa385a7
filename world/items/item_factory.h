#pragma once
// The factory: which item class a catalogue record makes, and a new item of that class.
#include <cstdint>

class Item;
struct ItemInfo;

enum class ItemKind : uint8_t {
    plain,
    shop,
    fence,
    fence_door,
    exhibit_marker,
    entrance_machine,
    train_station,
    train_track_point,
    animal_theater,
    boat_lake,
    lamp,
    prop,
    education_center,
    sprinkler,
    item172,
    feeding_station,
    tank_item,
    tank_stair,
    water_attraction,
    walkable_item,
};

// Tested in order: the class code, then the type code, then a walkable model.
ItemKind item_kind_for(const ItemInfo& info);
// A new item of the class its record picks (a plain item for a missing record), constructed, not set up.
// Running out of memory ends the game with the out-of-memory report.
Item* create_item(int16_t info_index);
