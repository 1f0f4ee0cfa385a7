#pragma once
// The undo record of an edit of one existing tank (its water level set by the move tool): the ground,
// water kinds and tank marks of a rectangle and the tank's own fields, put back together, the tank then
// rebuilt in its look.
#include "world/cell_rect.h"
#include "world/park/zoo_undo.h"

#include <cstdint>
#include <vector>

class Tank;
class Zoo;

class TankEditUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 11;

    explicit TankEditUndo(const Zoo& zoo);
    // Copies the corners x1..x2 + 1, z1..z2 + 1 and each cell's water kind, water level and tank mark.
    void save_rect(CellRect area);
    // The tank about to change: its id, look, variant, box, ground heights and water depth.
    void save_tank(const Tank& tank);
    // Puts the saved ground, water and tank fields back while the zoo and the tank still exist.
    void undo() override;

    struct SavedCorner {
        float height;
        uint8_t flags;
    };
    uint16_t zoo_id = 0;
    CellRect rect{0, 0, -1, -1};
    std::vector<SavedCorner> corners;
    std::vector<uint8_t> water_kinds;   // x outer, z inner
    std::vector<uint8_t> tank_marks;    // the same order: 1 where the cell carried a tank id
    std::vector<uint16_t> water_levels; // the same order, so that a level the edit moved comes back
    uint16_t tank_id = 0;
    uint16_t tank_look = 0, tank_variant = 0;
    int16_t box[4] = {};
    float min_height = 0.0f, max_height = 0.0f, water_depth = 0.0f;
};
