#pragma once
// The park editor's undo record of a tank edit (the tank walls, the salt-water fill, a tank's water level
// moved, a tank removed): the corners, the water and the tank ids of a rectangle as they were, the edited
// tank's own fields and whether the edit made it, the tanks the edit merged away or removed, and the items
// removed with them. Undoing takes a tank the edit made away with its pieces and the water-only items on
// its cells, makes the merged and removed tanks again, brings the removed items back (walls rejoin their
// tank), puts the cells back and rebuilds the walls of the tanks that stay, brings the removed animals
// back, then books the two money records.
//
/// The record owns the nested record of the removed items and the records of the removed animals.
#include "world/cell_rect.h"
#include "world/park/edit/zoo_undo.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <cstdint>
#include <memory>
#include <vector>

class ItemEditUndo;

class TankEditUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 11;

    // all_items: undoing a made tank also takes away the items on its cells that may stand out of water.
    TankEditUndo(uint16_t zoo_id, bool all_items);
    explicit TankEditUndo(const Zoo& zoo) : TankEditUndo(zoo.zoo_id, false) {}
    ~TankEditUndo() override;

    // Copies the corners x1..x2 + 1, z1..z2 + 1 and the water and tank id of every cell of the rectangle
    // (kept to the map); a later call widens the copy to both rectangles.
    void save_rect(CellRect area);
    // The tank the edit changed (created: the edit made it); its box, anchor and look as they are now.
    void set_edited_tank(const Tank& tank, bool created);
    // An existing tank about to change (its water level moved): put back as it is now.
    void save_tank(const Tank& tank) { set_edited_tank(tank, false); }
    // A tank about to be merged away: its look, water, box and stairs, made again by undo over the cells
    // that carried its id.
    void add_removed_tank(const Tank& tank);
    // The record the items removed with a tank are entered in (made on first use; it books no money).
    ItemEditUndo& removed_items();
    // The record of an animal removed with a tank (kept; run once the tank is back, the last kept first).
    void add_removed_animal(ZooUndo* record) { removed_animals.emplace_back(record); }
    void undo() override;

    uint16_t zoo_id;
    uint8_t all_items;
    UndoCost second_cost;
    CellRect rect{0, 0, -1, -1};
    std::vector<std::unique_ptr<ZooUndo>> removed_animals;

private:
    struct SavedCell {
        uint8_t water_kind;
        uint16_t water_level;
        uint16_t tank_id;
    };
    struct SavedTank {
        uint16_t id = 0;
        uint16_t look = 0, variant = 0;
        int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
        int16_t anchor_x = 0, anchor_z = 0;
        float water_depth = 0.0f;
        float min_height = 0.0f, max_height = 0.0f;
        uint8_t kind = 0;
        uint8_t dissolved = 0;
        std::vector<TankPart> parts; // its stairs' records, without their pieces' ids
    };
    static SavedTank copy_of(const Tank& tank);
    void take_away_made_tank(Zoo& zoo, Tank& tank) const;

    std::vector<ZooCorner> corners; // (x2 - x1 + 2) × (z2 - z1 + 2), x outer
    std::vector<SavedCell> cells;   // x outer, z inner
    uint8_t new_tank = 0;
    SavedTank edited;
    std::vector<SavedTank> removed_tanks;
    std::unique_ptr<ItemEditUndo> items;
};
