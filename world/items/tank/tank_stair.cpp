/*
 * Keeps a stair at the water surface of a neighbouring tank, records the tank ids at its two
 * interaction points and counts its users. Set-up places the item first and then looks up the
 * tanks, since that lookup depends on the placement. The user count moves only through acquire and
 * release_user, apart from set-up and loading.
 */
#include "world/items/tank/tank_stair.h"

#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "world/items/fence.h"
#include "world/park/zoo.h"

int TankStair::set_up(uint16_t zoo_index, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    Item::set_up(zoo_index, info_i, orient, cell_x, cell_y);
    blocked = 0;
    users = 0;
    recompute_tanks();
    return 0;
}

void TankStair::reseat() {
    Zoo* zz = zoo();
    if (!zz) return;
    const float before = z;
    const Tank* tank = nullptr;
    // The edge cells column by column; a stale tank id reads as none.
    for (int cx = x; cx <= x2 && !tank; ++cx)
        for (int cz = y; cz <= y2 && !tank; ++cz) {
            // Inner cells are skipped: a 3 by 3 footprint has eight edge cells and one inner cell.
            const bool edge = cx == x || cx == x2 || cz == y || cz == y2;
            if (!edge) continue;
            const ZooCell* c = zz->cell(cx, cz);
            if (c && c->tank_id()) tank = zz->tanks.get(c->tank_id());
        }
    if (tank) z = tank->surface_height;
    if (z != before) zz->reset_fence_mesh();
}

void TankStair::recompute_tanks() {
    // Cleared first, so a missing zoo, point or cell leaves 0 and not an earlier id.
    side_tanks[0] = side_tanks[1] = 0;
    Zoo* zz = zoo();
    if (!zz) return;
    InteractPoint points[2];
    const int n = first_two_points(*this, points);
    for (int k = 0; k < n; ++k)
        if (const ZooCell* c = zz->cell(points[k].x, points[k].z)) side_tanks[k] = c->tank_id();
}

bool TankStair::acquire() {
    if (!has_room()) return false;
    ++users;
    return true;
}

void TankStair::release_user() {
    // The test keeps the unsigned count from wrapping to 65535.
    if (users > 0) --users;
}

int TankStair::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t block[7];
    ByteWriter w(block, sizeof block);
    w.u16(side_tanks[0]);
    w.u16(side_tanks[1]);
    w.u8(blocked);
    w.u16(users);
    return file.write(block, sizeof block);
}

int TankStair::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t block[7];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    side_tanks[0] = r.u16();
    side_tanks[1] = r.u16();
    blocked = r.u8();
    users = r.u16();
    // A count of 3 or more fails the load, which keeps users within the limit that acquire
    // enforces.
    return r.ok() && users <= max_users ? 1 : 0;
}
