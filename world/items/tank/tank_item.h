#pragma once
// A building piece of an aquarium tank (item types 193 to 195 and 294 to 296). Once its tank takes it into
// its wall items, the piece stands on the tank's ground and water instead of the terrain under it, and the
// wall pieces lean with the ground along their length.
#include "world/items/item.h"

#include <cstdint>

class TankItem : public Item {
public:
    TankItem* as_tank_item() override { return this; }
    // The wall pieces are drawn in the park's merged wall mesh: only that mesh is reset. Other pieces drop
    // their models as items.
    void release_models(bool fade) override;
    // Without a tank: as any item. In a tank: a water-level piece 80 below the water of its first cell, a
    // wall piece between the heights of its two ends (tilted), any other piece on its first cell's ground.
    // A change of height resets the merged wall mesh.
    void reseat() override;
    // The item record, then the tank id.
    int write(File& file) override;
    int read(File& file) override;

    uint16_t tank_id = 0; // 0 while no tank holds the piece
};
