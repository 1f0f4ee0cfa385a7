/*
 * Saves and loads the route tiles of a boat lake. The list record is a slot count, then for each
 * slot an empty flag and, when filled, a 31-byte tile, then the free slots. Slot numbers serve as
 * tile ids and links, so loading rebuilds the slots in the same order, holes included, and empties
 * the whole list if one check fails.
 */
#include "world/rides/boat_route.h"

#include "engine/files/file.h"
#include "platform/byte_stream.h"

void BoatRouteTile::write(ByteWriter& out) const {
    out.u16(id);
    out.u16(lake);
    out.i16(kind);
    out.u16(link_a);
    out.u16(link_b);
    for (int16_t p : path) out.i16(p);
    out.i16(path_count);
    out.u8(needs_carve);
    out.u8(on_route);
    out.i16(x);
    out.i16(z);
    out.i8(dir);
}

// Fills a local tile and copies it over only after the last check, so a refused record leaves this
// tile as it was.
bool BoatRouteTile::read(ByteReader& in, uint32_t slot, uint16_t lake_id, uint32_t slots) {
    if (!in.need(disk_size)) return false;
    BoatRouteTile t;
    t.id = in.u16();
    t.lake = in.u16();
    t.kind = in.i16();
    t.link_a = in.u16();
    t.link_b = in.u16();
    for (int16_t& p : t.path) p = in.i16();
    t.path_count = in.i16();
    t.needs_carve = in.u8();
    t.on_route = in.u8();
    t.x = in.i16();
    t.z = in.i16();
    t.dir = in.i8();
    if (!in.ok() || t.id != slot || t.lake != lake_id) return false;
    if (t.kind < kind_new || t.kind > isolated || t.dir < -1 || t.dir > 7) return false;
    // Links may name a slot that has not been read yet, so they are checked against the slot count
    // only; 0 means no link.
    if (t.path_count < 0 || t.path_count > 3 || t.link_a > slots || t.link_b > slots) return false;
    *this = t;
    return true;
}

uint16_t BoatRouteList::add(BoatRouteTile* tile) {
    uint32_t slot = tiles.add(tile);
    // Ids are 16 bits wide: slot 65536 would be cut to 0, the value that means no tile.
    if (slot == 0 || slot > 0xFFFF) {
        tiles.remove(slot);
        return 0;
    }
    tile->id = static_cast<uint16_t>(slot);
    return tile->id;
}

int BoatRouteList::write(File& file) const {
    const int32_t n = tiles.slot_count();
    if (n > 0xFFFF) return 0;
    uint8_t count[2];
    ByteWriter(count, sizeof count).u16(static_cast<uint16_t>(n));
    if (!file.write(count, sizeof count)) return 0;
    for (int32_t k = 1; k <= n; ++k) {
        const BoatRouteTile* t = tile(static_cast<uint32_t>(k));
        uint8_t empty = t ? 0 : 1;
        if (!file.write(&empty, 1)) return 0;
        if (!t) continue;
        uint8_t bytes[BoatRouteTile::disk_size];
        ByteWriter w(bytes, sizeof bytes);
        t->write(w);
        if (!file.write(bytes, sizeof bytes)) return 0;
    }
    return tiles.write_free_list(file);
}

int BoatRouteList::read(File& file, uint16_t lake_id) {
    clear();
    uint8_t count[2];
    if (!file.read(count, sizeof count)) return 0;
    const uint16_t n = ByteReader(count, sizeof count).u16();
    // Each slot takes at least its flag byte: a count the rest of the file cannot hold is refused before
    // anything is made.
    const uint32_t size = file.size(), pos = file.tell();
    // A position at or past the end leaves room for 0 slots; the plain unsigned difference would
    // wrap to a huge one.
    bool ok = n <= (size > pos ? size - pos : 0u);
    for (uint32_t k = 1; ok && k <= n; ++k) {
        uint8_t empty = 0;
        ok = file.read(&empty, 1) != 0 && empty <= 1;
        if (!ok) break;
        if (empty) {
            // Keeps the place, so that later tiles still land in the slot equal to their id.
            tiles.add_empty();
            continue;
        }
        uint8_t bytes[BoatRouteTile::disk_size];
        ok = file.read(bytes, sizeof bytes) != 0;
        if (!ok) break;
        ByteReader r(bytes, sizeof bytes);
        auto* t = new BoatRouteTile;
        ok = t->read(r, k, lake_id, n);
        if (!ok) {
            delete t;
            break;
        }
        ok = tiles.add(t) == k;
    }
    if (ok) ok = tiles.read_free_list(file) != 0;
    // Every free slot must be an empty one, named once: a later add fills it.
    if (ok) ok = tiles.free_slots_valid();
    if (!ok) clear();
    return ok ? 1 : 0;
}
