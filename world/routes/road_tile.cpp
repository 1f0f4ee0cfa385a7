/*
 * Fills in, classifies and stores single road tiles, and creates them in their list. A new tile
 * gets its slot as id, then set stores its fields and reads the zoo's cells to derive its area.
 * Saved records are checked against their slot, their zoo and the map before they replace a tile.
 */
#include "world/routes/road_tile.h"

#include "platform/byte_stream.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"
#include "world/park_drawing_side.h"

namespace {
constexpr uint8_t firm_state_roads_changed = 0x80;
}

void RoadTile::set(const Zoo* zoo, uint16_t owner_id, int16_t tx, int16_t tz, uint16_t road) {
    zoo_id = owner_id;
    x = tx;
    z = tz;
    // The dirty bit comes from the tile, not the argument: road 0x0405 on a clean tile is stored
    // as 0x0005.
    type = static_cast<uint16_t>((road & ~dirty) | (type & dirty));
    area = area_inside;
    if (zoo) recal_area(*zoo);
}

void RoadTile::recal_area(const Zoo& zoo) {
    bool inside = false, outside = false;
    for (int cx = x; cx <= x2(); ++cx)
        for (int cz = z; cz <= z2(); ++cz) {
            const ZooCell* c = grid_of(&zoo)->cell(cx, cz);
            if (c && c->has_flag(cell_outside_area)) outside = true;
            else inside = true;
            // Once both kinds are seen the result cannot change, so the scan stops. A missing cell
            // counts as inside.
            if (inside && outside) {
                area = area_mixed;
                return;
            }
        }
    area = outside ? area_outside : area_inside;
}

void RoadTile::set_dirty(Zoo& zoo, bool on) {
    // Without a change there is no redraw and the firm's state is left alone.
    if (is_dirty() == on) return;
    type = static_cast<uint16_t>(on ? type | dirty : type & ~dirty);
    park_drawing_side().invalidate_area(zoo, {x, z, x2(), z2()}, 2, 1);
    if (ZooFirm* f = grid_of(&zoo)->firm()) f->state |= firm_state_roads_changed;
}

// Six 16-bit fields and one byte make the 13 bytes of disk_size; read takes them in the same
// order.
void RoadTile::write(ByteWriter& out) const {
    out.u16(id);
    out.u16(type);
    out.u16(zoo_id);
    out.i16(x);
    out.i16(z);
    out.u16(node);
    out.u8(area);
}

bool RoadTile::read(ByteReader& in, uint32_t slot, const Zoo& owner) {
    if (!in.need(disk_size)) return false;
    // Decoding goes into a local tile, so a rejected record leaves this one unchanged.
    RoadTile t;
    t.id = in.u16();
    t.type = in.u16();
    t.zoo_id = in.u16();
    t.x = in.i16();
    t.z = in.i16();
    t.node = in.u16();
    t.area = in.u8();
    if (!in.ok() || (t.id & max_id) != slot || slot == 0 || t.zoo_id != grid_of(&owner)->zoo_id) return false;
    if ((t.x & 3) || (t.z & 3) || !grid_of(&owner)->cell(t.x, t.z) || !grid_of(&owner)->cell(t.x2(), t.z2()))
        return false;
    *this = t;
    return true;
}

uint16_t RoadTileList::create(uint16_t zoo_id, int16_t x, int16_t z, uint16_t type) {
    RoadTile* t = new RoadTile;
    uint32_t slot = tiles.add(t);
    // The list took ownership in add, so remove also deletes the tile.
    if (slot == 0 || slot > RoadTile::max_id) {
        tiles.remove(slot);
        return 0;
    }
    t->id = static_cast<uint16_t>(slot);
    t->set(zoo, zoo_id, x, z, type);
    return t->id;
}
