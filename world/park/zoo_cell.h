#pragma once
// One map cell and one height corner of the park map, and the constants of their fields.
#include <cstdint>

class ByteReader;
class ByteWriter;

// Heights are world units from -960 to 448; a stored level is height + 960.
constexpr int zoo_min_height = -960;
constexpr int zoo_max_height = 448;
constexpr int zoo_level_offset = 960;
constexpr int zoo_max_level = 1408;
constexpr int zoo_no_water_level = 1409;
constexpr int zoo_default_water_level = 944; // height -16
constexpr int zoo_cell_size = 32;            // world units per cell

// Cell kinds (low three bits of the second word).
enum ZooCellKind : uint8_t {
    cell_free = 0,
    cell_blocked = 1,
    cell_free_unit = 2,
    cell_walkable = 3,
    cell_walkable_unit = 4,
    cell_blocked_second = 6,
};

// Water kinds (bits 3-4 of the second word).
enum ZooWaterKind : uint8_t { water_none = 0, water_pond = 1, water_pool = 2 };

// Bits of the cell's flags word.
enum ZooCellFlag : uint16_t {
    cell_animal_passable = 1u << 0,
    cell_animal_passable2 = 1u << 1,
    cell_outside_area = 1u << 2,
    cell_road_edge = 1u << 3,
    cell_fence = 1u << 4,
    cell_wall_footprint = 1u << 5,
    cell_cage_barrier = 1u << 6,
    cell_arch_footprint = 1u << 7, // under an arch (item class 37): never part of a cage
    cell_decor_obstacle = 1u << 8,
    cell_type_flag1 = 1u << 9,
    cell_type_flag2 = 1u << 10,
    cell_visitor_reserved = 1u << 11,
    cell_levelled = 1u << 12,
    cell_item_water = 1u << 13,
    cell_flood_state = 3u << 14,
};

// One map cell: seven 16-bit words, 14 bytes on disk. Bits the map does not use are kept as they are.
struct ZooCell {
    static constexpr int disk_size = 14;

    uint16_t words[7];

    uint16_t road_tile_id() const { return words[0] & 0x7FFF; }
    void set_road_tile_id(uint16_t id) { words[0] = static_cast<uint16_t>((words[0] & 0x8000) | (id & 0x7FFF)); }
    uint8_t kind() const { return words[1] & 7; }
    void set_kind(uint8_t k) { words[1] = static_cast<uint16_t>((words[1] & ~7u) | (k & 7u)); }
    uint8_t water_kind() const { return (words[1] >> 3) & 3; }
    void set_water_kind(uint8_t k) { words[1] = static_cast<uint16_t>((words[1] & ~0x18u) | ((k & 3u) << 3)); }
    uint16_t water_level() const { return words[2] & 0x7FFF; }
    void set_water_level(uint16_t l) { words[2] = static_cast<uint16_t>((words[2] & 0x8000) | (l & 0x7FFF)); }
    uint16_t ground_level() const { return words[3] & 0x7FFF; }
    void set_ground_level(uint16_t l) { words[3] = static_cast<uint16_t>((words[3] & 0x8000) | (l & 0x7FFF)); }
    uint16_t cage_id() const { return words[4] & 0x7FFF; }
    void set_cage_id(uint16_t id) { words[4] = static_cast<uint16_t>((words[4] & 0x8000) | (id & 0x7FFF)); }
    uint16_t tank_id() const { return words[5] & 0x7FFF; }
    void set_tank_id(uint16_t id) { words[5] = static_cast<uint16_t>((words[5] & 0x8000) | (id & 0x7FFF)); }
    bool human_passable() const { return (words[5] & 0x8000) != 0; }
    void set_human_passable(bool on) { words[5] = static_cast<uint16_t>(on ? words[5] | 0x8000 : words[5] & 0x7FFF); }
    uint16_t flags() const { return words[6]; }
    bool has_flag(uint16_t flag) const { return (words[6] & flag) != 0; }
    void set_flag(uint16_t flag, bool on) { words[6] = static_cast<uint16_t>(on ? words[6] | flag : words[6] & ~flag); }

    // The state of a new cell; unused bits and the levelled and item-water flags are kept.
    void reset();

    void write(ByteWriter& out) const;
    // False, with the cell unchanged, when the bytes end before the cell does.
    bool read(ByteReader& in);
};
static_assert(sizeof(ZooCell) == 14);

// One height corner: a height and a flag byte (terrain id, editable, locked); 5 bytes on disk, aligned in
// memory so that the height can be passed by reference.
struct ZooCorner {
    static constexpr int disk_size = 5;
    static constexpr uint8_t terrain_mask = 0x3F;
    static constexpr uint8_t editable = 0x40;
    static constexpr uint8_t locked = 0x80;

    float height;
    uint8_t flags;

    uint8_t terrain_id() const { return flags & terrain_mask; }
    bool is_editable() const { return (flags & editable) != 0; }
    bool is_locked() const { return (flags & locked) != 0; }

    void write(ByteWriter& out) const;
    // False, with the corner unchanged, when the bytes end before the corner does.
    bool read(ByteReader& in);
};
