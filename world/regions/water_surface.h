#pragma once
// The water-surface records: one flat sheet of standing water over a cell rectangle at one height. All
// parks' records live in one slot list whose slot is the record's id; each zoo keeps the ids of its own.
// The drawing side (mesh, sector, animated texture) belongs to the park view.
#include "engine/slot_list.h"
#include "world/cell_rect.h"

#include <cstdint>

// Kinds of surface: the flat water of a block (0), a tank's glass pane standing on a wall (its flag is the
// wall's orientation) and the water an item brings (pool).
constexpr uint8_t water_surface_flat = 0;
constexpr uint8_t water_surface_glass = 1;

struct WaterSurface {
    uint16_t id = 0;
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    uint8_t kind = 0;
    int16_t tank = 0; // 0 for a lake outside tanks
    uint8_t flag = 0;
    int16_t height = 0;
    uint16_t level = 0; // as stored in cells

    bool overlaps(CellRect area) const { return x1 <= area.x2 && x2 >= area.x1 && z1 <= area.z2 && z2 >= area.z1; }
};

class WaterSurfaceList {
public:
    // A new record; returns its id (0 when it would not fit a 16-bit id, nothing kept).
    uint16_t add(CellRect area, int16_t height, uint8_t kind, int16_t tank, uint8_t flag, uint16_t level);
    WaterSurface* get(uint32_t id) const { return surfaces.get(id); }
    void remove(uint32_t id) { surfaces.remove(id); }
    void clear() { surfaces.clear(); }
    int32_t slot_count() const { return surfaces.slot_count(); }

private:
    SlotList<WaterSurface> surfaces{20};
};

extern WaterSurfaceList water_surface_list;
