/*
 * Fills a new road tile and returns its slot, cut to 15 bits, as its id.
 */
#include "world/road_tile.h"

uint16_t RoadTileList::create(uint16_t zoo_id, int16_t x, int16_t z, uint16_t type) {
    RoadTile* t = new RoadTile;
    uint16_t id = static_cast<uint16_t>(tiles.add(t) & 0x7FFF);
    t->id = id;
    t->zoo_id = zoo_id;
    t->x = x;
    t->z = z;
    t->type = type;
    return id;
}
