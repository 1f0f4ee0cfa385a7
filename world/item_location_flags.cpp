// The cell-flag map of a catalogue item written into the map. It lives here, with the map it writes, so that
// the catalogue does not depend on the park.
#include "data/item_res.h"
#include "world/zoo.h"

bool ItemInfo::apply_location_flags(int x1, int z1, int x2, int z2, int orientation, Zoo& zoo, int set) const {
    if (!location_flags) return walkable_model != 0;
    const int64_t bytes = static_cast<int64_t>(width) * height;
    int64_t k = 0;
    auto visit = [&](int x, int z) {
        if (k >= bytes) return;
        uint8_t b = location_flags[k++];
        ZooCell* c = zoo.cell(x, z);
        if (!c) return;
        if (set) {
            if (c->kind() == cell_free && b != 0) c->set_kind(b & 7);
        } else if (c->kind() == b) {
            c->set_kind(cell_free);
        }
    };
    switch (orientation) {
    case 0:
        for (int z = z1; z <= z2; ++z)
            for (int x = x1; x <= x2; ++x) visit(x, z);
        break;
    case 2:
        for (int x = x2; x >= x1; --x)
            for (int z = z1; z <= z2; ++z) visit(x, z);
        break;
    case 4:
        for (int z = z2; z >= z1; --z)
            for (int x = x2; x >= x1; --x) visit(x, z);
        break;
    case 6:
        for (int x = x1; x <= x2; ++x)
            for (int z = z2; z >= z1; --z) visit(x, z);
        break;
    default:
        break;
    }
    return true;
}
