#pragma once
// Road tiles: 4 × 4-cell pieces of visitor road, kept per zoo in a slot list whose slot index is the id the
// cells carry. The list owns its tiles. The road network and the tile's outside-area state come with the
// road code; here is what the map reads.
#include "world/slot_list.h"

#include <cstdint>

struct RoadTile {
    static constexpr uint16_t type_mask = 0x03FF; // bits 0-9: road type
    static constexpr uint16_t dirty = 0x0400;

    uint16_t id = 0;      // bits 0-14: slot in the zoo's road-tile list
    uint16_t type = 0;
    uint16_t zoo_id = 0;
    int16_t x = 0;        // origin cell, a multiple of 4
    int16_t z = 0;
    uint16_t node = 0;
    uint8_t area = 0;

    uint16_t road_type() const { return type & type_mask; }
    int16_t x2() const { return static_cast<int16_t>(x + 3); }
    int16_t z2() const { return static_cast<int16_t>(z + 3); }
};

class RoadTileList {
public:
    // A new tile in the first free slot; returns its id.
    uint16_t create(uint16_t zoo_id, int16_t x, int16_t z, uint16_t type);
    // Null for 0, an id past the list or a free slot.
    RoadTile* tile(uint32_t id) const { return tiles.get(id); }
    void remove(uint32_t id) { tiles.remove(id); }
    void clear() { tiles.clear(); }
    int32_t slot_count() const { return tiles.slot_count(); }

private:
    SlotList<RoadTile> tiles{32};
};
