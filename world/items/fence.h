#pragma once
// Fence pieces and fence doors. A door knows the cage on each of its two sides and hands the unit code
// the standing point on either side; both keep the park's merged fence mesh up to date when their
// height changes.
#include "world/items/item.h"

#include <cstdint>

struct InteractPoint;

// Fence sections (item type 42) and fence posts (43).
class Fence : public Item {
public:
    Fence* as_fence() override { return this; }
    // Item set-up, then marks the piece as placed.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    // A section has no models of its own (the merged fence mesh draws it): only the mesh is reset.
    void release_models(bool fade) override;
    // A post stands at the average corner height of its footprint; other pieces seat as items.
    void reseat() override;
    // The item record, then the 3-byte fence state.
    int write(File& file) override;
    int read(File& file) override;

    uint16_t fence_word = 0;
    uint8_t placed = 0;
};

// Fence doors (item type 44).
class FenceDoor : public Item {
public:
    FenceDoor* as_fence_door() override { return this; }
    // Item set-up, then the cages on both sides.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    void reseat() override;
    // The cage id under each of the first two interaction points (group by group, point by point); 0 for
    // a point outside every cage, off the map, or missing.
    void recompute_cages();
    // The standing point on one side: the side of the cage with inward 1, the far side with inward 0.
    // Returns the side (1 or 2) and fills the square and direction (0..7); 0, outputs untouched, when the
    // cage is on neither side or the door has no such point.
    int door_point(uint16_t& out_x, uint16_t& out_z, uint8_t& out_direction, uint16_t cage_id, uint8_t inward) const;
    // The item record, then the two cage ids.
    int write(File& file) override;
    int read(File& file) override;

    uint16_t side_cages[2] = {};
};

// The first two interaction points of a record (group by group, point by point) placed for an item;
// returns how many were found (0..2).
int first_two_points(const Item& item, InteractPoint out[2]);
