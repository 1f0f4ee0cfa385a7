#pragma once
// The undo records of an exhibit placement: what the placement is about to change of the ground (corner
// heights and terrain ids, and for a water design the cells' water and tank marks), the items it placed,
// the tank it created and the money it booked. Undoing takes the items (and the new tank) away, puts the
// ground back and books the money back. The park view holds the record as its one undo step.
#include "world/cell_rect.h"
#include "world/park/edit/zoo_undo.h"

#include <cstdint>
#include <vector>

class Item;
class Tank;
class Zoo;

// The corners of a rectangle and the items placed on it; shared by both records.
class ExhibitGround {
public:
    // Corners x1..x2 + 1, z1..z2 + 1 (x outer, z inner): height and terrain id.
    void save_corners(const Zoo& zoo, CellRect area);
    void add_placed_item(const Item& item);
    // The placed items that still live with their creation stamp and may go, last first.
    void remove_placed_items(Zoo& zoo) const;
    // Heights and terrain ids back (the lock and edit bits stay as they are).
    void restore_corners(Zoo& zoo) const;

    CellRect area{0, 0, -1, -1};

private:
    struct SavedCorner {
        float height;
        uint8_t terrain;
    };
    struct PlacedItem {
        uint32_t id;
        uint32_t created_at;
    };
    std::vector<SavedCorner> corners;
    std::vector<PlacedItem> placed;
};

// A land design's placement (view code 14).
class ExhibitPlaceUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 10;
    static constexpr uint16_t view_code = 14;

    explicit ExhibitPlaceUndo(uint16_t zoo) : ZooUndo(kind_code), zoo_id(zoo) {}

    void save_rect(CellRect area);
    void add_placed_item(const Item& item) { ground.add_placed_item(item); }
    // Removes the placed items, puts the corners back and dries every cell at a saved corner, then books
    // both costs back.
    void undo() override;

    UndoCost item_cost; // `cost` holds the ground cost
    uint16_t zoo_id;
    ExhibitGround ground;
};

// A water design's placement (view code 15).
class FenceEditUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 11;
    static constexpr uint16_t view_code = 15;

    explicit FenceEditUndo(uint16_t zoo) : ZooUndo(kind_code), zoo_id(zoo) {}

    // The corners of the rectangle, and per cell its water kind and whether it carried a tank id.
    void save_terrain_rect(CellRect area);
    void add_placed_item(const Item& item) { ground.add_placed_item(item); }
    void note_created_tank(const Tank& tank);
    // Takes a created tank away with its pieces and every item on its cells, then the other placed items,
    // puts the corners and the cells' water back and books both costs back.
    void undo() override;

    UndoCost item_cost; // `cost` holds the ground cost
    uint16_t zoo_id;
    ExhibitGround ground;
    uint8_t new_tank = 0;
    uint16_t tank_id = 0;
    uint16_t tank_look = 0;
    uint16_t tank_variant = 0;

private:
    std::vector<uint8_t> water_kinds; // x outer, z inner
    std::vector<bool> tank_marks;
};
