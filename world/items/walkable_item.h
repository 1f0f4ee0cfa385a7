#pragma once
// An item that units can stand on (any item whose catalogue record names a walkable model): it keeps a
// collision copy of that model placed where the item stands, and answers the height of its surface.
//
/// Owns its collision mesh.
#include "world/items/item.h"

#include <cstdint>
#include <memory>

class plane;

class WalkableItem : public Item {
public:
    WalkableItem();
    ~WalkableItem() override;

    WalkableItem* as_walkable_item() override { return this; }
    // Frees the collision mesh, then the item's release.
    void release() override;
    // The item's own seating, then the collision mesh made again at the new place.
    void reseat() override;
    // A loaded item gets its collision mesh back (a save does not keep it).
    void after_add() override;

    // The height of the surface under the world point (x, y): a vertical segment from 4480 down to -400
    // tested against the collision mesh. False, height untouched, without a mesh or without a hit.
    bool height_at(float x, float y, float& height) const;
    const plane* collision_mesh() const { return mesh.get(); }

private:
    // A copy of the walkable model's mesh turned by the item's heading and moved to its footprint's centre
    // at its height; none when the record names no walkable model or the model has no mesh.
    void build_mesh();

    std::unique_ptr<plane> mesh;
};
