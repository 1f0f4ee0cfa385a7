#pragma once
// Where a unit may go: a plain record that callers build on the stack from the unit and then change. The
// destination picker and the destination test of Unit read it (units/move_area.cpp).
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
