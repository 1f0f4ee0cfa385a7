#pragma once
// Road tiles: 4 × 4-cell pieces of visitor road, kept per zoo in a slot list whose slot index is the id the
// cells carry. The list owns its tiles. A tile knows whether its cells lie inside the park, outside it or
// both, and whether litter lies on it.
#include "engine/slot_list.h"

#include <cstdint>

class ByteReader;
class ByteWriter;
class File;
class Zoo;

struct RoadTile {
    static constexpr int disk_size = 13;
    static constexpr uint16_t type_mask = 0x03FF; // bits 0-9: road type
    static constexpr uint16_t dirty = 0x0400;
    static constexpr uint16_t max_id = 0x7FFF; // what the cells' road word holds
    static constexpr uint8_t area_inside = 0, area_outside = 1, area_mixed = 255;

    uint16_t id = 0; // bits 0-14: slot in the zoo's road-tile list
    uint16_t type = 0;
    uint16_t zoo_id = 0;
    int16_t x = 0; // origin cell, a multiple of 4
    int16_t z = 0;
    uint16_t node = 0; // the road-network node holding the tile
    uint8_t area = 0;

    uint16_t road_type() const { return type & type_mask; }
    bool is_dirty() const { return (type & dirty) != 0; }
    int16_t x2() const { return static_cast<int16_t>(x + 3); }
    int16_t z2() const { return static_cast<int16_t>(z + 3); }

    // Stores the fields (the dirty bit kept) and recomputes the area from the zoo's cells (0 without one).
    void set(const Zoo* zoo, uint16_t zoo_id, int16_t x, int16_t z, uint16_t type);
    // Outside-area cells among the 16: none 0, all 1, some 255.
    void recal_area(const Zoo& zoo);
    // Litter on or off; a change redraws the tile's cells and marks the firm's roads as changed.
    void set_dirty(Zoo& zoo, bool on);

    void write(ByteWriter& out) const;
    // A record for the slot of a zoo: false when the bytes end, the id is not the slot, the zoo id is not the
    // zoo's or the origin is not a multiple of 4 on the map.
    bool read(ByteReader& in, uint32_t slot, const Zoo& zoo);
};

class RoadTileList {
public:
    // The zoo whose cells the tiles' areas are read from (the owner; may stay null).
    void set_zoo(const Zoo* owner) { zoo = owner; }
    // A new tile in the first free slot; returns its id, 0 when the id would not fit the cells' 15 bits.
    uint16_t create(uint16_t zoo_id, int16_t x, int16_t z, uint16_t type);
    // Null for 0, an id past the list or a free slot.
    RoadTile* tile(uint32_t id) const { return tiles.get(id); }
    void remove(uint32_t id) { tiles.remove(id); }
    void clear() { tiles.clear(); }
    int32_t slot_count() const { return tiles.slot_count(); }

    // The list record of 13-byte tiles. Reading replaces the list with the file's tiles of the owner, each
    // in its slot, their network nodes cleared; a road type past the catalogue becomes type 1 (counted in
    // repaired). 0 at the first fault.
    int write(File& file) const;
    int read(File& file, const Zoo& owner, int& repaired);

private:
    SlotList<RoadTile> tiles{32};
    const Zoo* zoo = nullptr;
};
