#pragma once
// Where a unit may go: a plain record that callers build on the stack from the unit and then change. The
// destination picker and the destination test of Unit read it (units/walking/move_area.cpp).
#include <cstdint>

class Unit;

struct MoveArea {
    MoveArea() = default;
    // Centred on the unit's cell, its footprint, the cage of its cell and the tank under its footprint (an
    // amphibious animal ignores a tank whose flag byte lets it).
    explicit MoveArea(const Unit& unit);

    int16_t centre_x = -1; // negative: no centre
    int16_t centre_y = 0;
    int16_t width = 1; // footprint tested at a destination
    int16_t depth = 1;
    int16_t cage = -1; // 0 outside every cage, negative any
    int16_t tank = -1; // 0 no tank, negative any
    int16_t tries = 0; // random draws (below 1: 100); rings of the search when radius is 0
    uint8_t random = 1;
    uint8_t roads_only = 0;
    int8_t deep_water = 0; // > 0 no deep cell, < 0 every cell deep (people and land animals)
    int16_t radius = 0;    // farthest draw or ring count; 0 from the cage, the tank or the map
    uint8_t strict = 0;
    int8_t outside_area_rule = -1; // > 0 requires the outside-area flag, < 0 refuses it
    uint8_t flag11_rule = 255;     // 0 refuses flag bit 11, 1 requires it, else ignored
};

// The centre cell, then rings of cells round it out to the given count, each ring from its north-west corner
// east, south, west and north: true at the first cell where found(x, z) holds.
template <class Found>
bool search_rings(int x, int z, int rings, Found&& found) {
    if (found(x, z)) return true;
    for (int k = 1; k <= rings; ++k) {
        int cx = x - k, cz = z - k;
        for (int i = 0; i < 8 * k; ++i) {
            if (found(cx, cz)) return true;
            const int side = i / (2 * k);
            cx += side == 0 ? 1 : side == 2 ? -1 : 0;
            cz += side == 1 ? 1 : side == 3 ? -1 : 0;
        }
    }
    return false;
}
