#pragma once
// The channel of a boat lake is a chain of 8 × 8-cell route tiles. A lake keeps its tiles in a slot list
// (owned); a tile's id is its slot, and a removed tile leaves its slot empty until another tile takes it.
#include "engine/slot_list.h"

#include <cstdint>

class ByteReader;
class ByteWriter;
class File;

// Sides of a tile: 0 = +z, 2 = +x, 4 = -z, 6 = -x; odd codes are the corners between two sides
// (1 = +z/+x, 3 = +x/-z, 5 = -z/-x, 7 = -x/+z).
struct BoatRouteTile {
    static constexpr int disk_size = 31;
    static constexpr int size = 8; // cells per side
    enum Kind : int16_t { kind_new = 0, straight = 1, corner = 2, end = 3, isolated = 4 };

    uint16_t id = 0;   // slot in the lake's list
    uint16_t lake = 0; // the lake's item id
    int16_t kind = kind_new;
    uint16_t link_a = 0, link_b = 0; // ids of the linked neighbours
    int16_t path[6] = {};            // up to three (x, z) cells
    int16_t path_count = 0;
    uint8_t needs_carve = 0;
    uint8_t on_route = 0;
    int16_t x = 0, z = 0; // first cell
    int8_t dir = -1;

    bool has_link(uint16_t other) const { return other && (link_a == other || link_b == other); }
    int link_count() const { return (link_a != 0) + (link_b != 0); }
    bool holds(int cx, int cz) const { return cx >= x && cx < x + size && cz >= z && cz < z + size; }

    void write(ByteWriter& out) const;
    // False when the bytes end, or the id is not the slot, the lake is another, or a kind, direction, path
    // count or link (beyond `slots`) is out of range.
    bool read(ByteReader& in, uint32_t slot, uint16_t lake_id, uint32_t slots);
};

class BoatRouteList {
public:
    // Takes ownership; the tile's id becomes its slot. 0 when the list is full.
    uint16_t add(BoatRouteTile* tile);
    // Null for 0, a slot past the list or an empty slot.
    BoatRouteTile* tile(uint32_t id) const { return tiles.get(id); }
    void remove(uint32_t id) { tiles.remove(id); }
    // An empty slot at the end, so that the next tile added keeps the numbering of a copied list.
    void add_empty() { tiles.add_empty(); }
    void clear() { tiles.clear(); }
    int32_t slot_count() const { return tiles.slot_count(); }

    // The slot count, each slot (empty flag, then the tile) and the free slots.
    int write(File& file) const;
    // Replaces the list; 0, with the list empty, for a bad record.
    int read(File& file, uint16_t lake_id);

private:
    SlotList<BoatRouteTile> tiles{256};
};
