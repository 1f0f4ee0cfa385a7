#pragma once
// Water attractions (item types 258, 268, 272, 274, 275 and 292: the submarine ride and the animal shows
// with a pool): the list of the water surfaces the zoo's placement made for it.
#include "world/items/shop.h"

#include <cstdint>

struct WaterSurface;

class WaterAttraction : public IdListItem {
public:
    WaterAttraction* as_water_attraction() override { return this; }

    void add_surface(const WaterSurface& surface);
    // The first entry with the surface's id, searched from the last.
    void remove_surface(const WaterSurface& surface);
    // The surface of the k-th entry (1-based); null when the stored id names no surface.
    WaterSurface* surface(int64_t k) const;
    // The list is read and then emptied: the zoo makes the surfaces again.
    int read(File& file) override;
};
