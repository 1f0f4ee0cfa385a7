#pragma once
// The undo record of a tank edit: the ground, water kinds, levels and tank marks of a rectangle, and either
// the fields of one existing tank (its water level set by the move tool), put back and the tank rebuilt in
// its look, or the tanks removed with the items that went with them (the tank removal question), made
// anew with their marks, water and pieces.
//
/// The record owns the nested record of the removed items.
#include "world/cell_rect.h"
#include "world/park/zoo_undo.h"

#include <cstdint>
#include <memory>
#include <vector>

class ItemEditUndo;
class Tank;
class Zoo;

class TankEditUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 11;

    explicit TankEditUndo(const Zoo& zoo);
    ~TankEditUndo() override;
    // Copies the corners x1..x2 + 1, z1..z2 + 1 and each cell's water kind, water level and tank mark.
    void save_rect(CellRect area);
    // The tank about to change: its id, look, variant, box, ground heights and water depth.
    void save_tank(const Tank& tank);
    // A tank about to be removed: its look, variant, box, heights, depth and kind, and as anchor the last
    // cell of its box (x outer, z inner) that carries its id.
    void add_removed_tank(const Tank& tank);
    // The record the removed items are entered in (made on first use; it books no money).
    ItemEditUndo& removed_items();
    // Puts the saved ground, water and tank fields back while the zoo (and an edited tank) still exist;
    // removed tanks are made anew before their pieces come back.
    void undo() override;

    struct RemovedTank {
        uint16_t look, variant;
        int16_t box[4];
        int16_t anchor_x, anchor_z;
        float min_height, max_height, water_depth;
        uint8_t kind;
    };
    std::vector<RemovedTank> removed_tanks;
    std::unique_ptr<ItemEditUndo> items;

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
