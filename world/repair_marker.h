#pragma once
// The "repair" sign shown over a broken item. Its item owns it; it knows its item by id.
#include "world/world_object.h"

#include <cstdint>

class RepairMarker : public WorldObject {
public:
    explicit RepairMarker(int16_t item_id = 0) : owner_item(item_id) {}
    // The zoo of its item, null when the item list has no such item.
    Zoo* zoo() override;

    int16_t owner_item = 0;
};
