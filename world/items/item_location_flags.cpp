/*
 * Stamps an item's byte map onto the cell kinds of its footprint, or takes it off again. The
 * orientation picks the walk over the cells, while the map is read straight through.
 */
#include "world/items/item_location_flags.h"

#include "data/park/item_res.h"
#include "world/park/zoo_grid.h"

bool apply_location_flags(const ItemInfo& info, CellRect area, int orientation, Zoo& zoo, int set) {
    const uint8_t* location_flags = info.location_flags;
    if (!location_flags) return info.walkable_model != 0;
    const int64_t bytes = static_cast<int64_t>(info.width) * info.height;
    int64_t k = 0;
    auto visit = [&](int x, int z) {
        if (k >= bytes) return;
        // The byte is used up even when the cell lies outside the grid, so later bytes keep their
        // places.
        uint8_t b = location_flags[k++];
        ZooCell* c = grid_of(&zoo)->cell(x, z);
        if (!c) return;
        if (set) {
            if (c->kind() == cell_free && b != 0) c->set_kind(b & 7);
        } else if (c->kind() == b) {
            c->set_kind(cell_free);
        }
    };
    // The second byte of a map lands at x1 + 1, z1 for orientation 0, but at x2, z1 + 1 for 2.
    switch (orientation) {
    case 0:
        for (int z = area.z1; z <= area.z2; ++z)
            for (int x = area.x1; x <= area.x2; ++x) visit(x, z);
        break;
    case 2:
        for (int x = area.x2; x >= area.x1; --x)
            for (int z = area.z1; z <= area.z2; ++z) visit(x, z);
        break;
    case 4:
        for (int z = area.z2; z >= area.z1; --z)
            for (int x = area.x2; x >= area.x1; --x) visit(x, z);
        break;
    case 6:
        for (int x = area.x1; x <= area.x2; ++x)
            for (int z = area.z2; z >= area.z1; --z) visit(x, z);
        break;
    default: break;
    }
    return true;
}
