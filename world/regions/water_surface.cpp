/*
 * Makes a surface record from a cell rectangle, puts it in the shared slot list and writes the
 * slot number back into the record as its id.
 */
#include "world/regions/water_surface.h"

WaterSurfaceList water_surface_list;

uint16_t WaterSurfaceList::add(CellRect area, int16_t height, uint8_t kind, int16_t tank, uint8_t flag,
                               uint16_t level) {
    WaterSurface* s = new WaterSurface;
    s->x1 = static_cast<int16_t>(area.x1);
    s->z1 = static_cast<int16_t>(area.z1);
    s->x2 = static_cast<int16_t>(area.x2);
    s->z2 = static_cast<int16_t>(area.z2);
    s->height = height;
    s->kind = kind;
    s->tank = tank;
    s->flag = flag;
    s->level = level;
    uint32_t id = surfaces.add(s);
    // The slot is known only after adding, so id 65536 is taken out again.
    if (id > 0xFFFF) { // ids are kept in 16 bits
        surfaces.remove(id);
        return 0;
    }
    s->id = static_cast<uint16_t>(id);
    return s->id;
}
