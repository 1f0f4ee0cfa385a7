#pragma once
// A placed item: its catalogue record, owning zoo, footprint and orientation. The world-object side
// (model, actor, wear, users, orders) comes with the item classes; here is what the map reads.
#include <cstdint>

struct ItemInfo;
struct ItemType;

class Item {
public:
    virtual ~Item() = default;

    // Stores the catalogue record, zoo, orientation and first cell, and the last cell from the footprint.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y);

    const ItemInfo* info() const;
    const ItemType* type() const;          // the item type of its record, null when it has none
    bool is_ground_item() const;           // its item type has flag bit 0
    bool overlaps(int x1, int z1, int x2, int z2) const;

    uint32_t id = 0; // slot in item_array
    uint16_t zoo_id = 0;
    int16_t info_index = 0;
    uint8_t orientation = 0;
    int16_t x = 0, y = 0;   // first cell (y runs along the map's z)
    int16_t x2 = 0, y2 = 0; // last cell, inclusive
};
