// The channel of a boat lake in the terrain: water at one level over every route tile, a deep bed along
// its path, shallow banks on sides without a neighbour, smoothed inner corners; and the dry, flat ground a
// removed tile leaves. Only editable corners that are not locked change, and only what lies on the map.
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/rides/boat_lake.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int tile_size = BoatRouteTile::size;
// dig_corners draws heights at random from these ranges. They do not meet: a freshly dug bed
// corner lies at least 40 below a freshly dug bank corner.
constexpr float bank_low = -16.0f, bank_high = 0.0f;
constexpr float bed_low = -64.0f, bed_high = -56.0f;

bool changeable(const ZooCorner& c) { return c.is_editable() && !c.is_locked(); }

void invalidate(Zoo& zoo, CellRect area) {
    area.x1 = std::max(area.x1, 0), area.z1 = std::max(area.z1, 0);
    area.x2 = std::min<int>(area.x2, zoo.width - 1), area.z2 = std::min<int>(area.z2, zoo.depth - 1);
    // An area wholly off the map comes out of the clipping with its first edge past its last, and
    // is dropped.
    if (area.x1 > area.x2 || area.z1 > area.z2) return;
    park_drawing_side().invalidate_area(zoo, area, 3, 0);
}

// The terrain drawing's edit of the part of the tile's square that lies on the map.
void edit_square(Zoo& zoo, const BoatRouteTile& t) {
    const int x1 = std::max<int>(t.x, 0), z1 = std::max<int>(t.z, 0);
    const int x2 = std::min<int>(t.x + tile_size - 1, zoo.width - 1),
              z2 = std::min<int>(t.z + tile_size - 1, zoo.depth - 1);
    if (x1 <= x2 && z1 <= z2) park_drawing_side().edit_terrain_rect(zoo, {x1, z1, x2, z2}, 0, 0, 0);
}

} // namespace

void BoatLake::dig_corners(CellRect area, float low, float high) const {
    Zoo* zz = const_cast<BoatLake*>(this)->zoo();
    if (!zz) return;
    // Cells x1 to x2 touch corners x1 to x2 + 1, so cells 2 to 5 reach corners 2 to 6. The map
    // likewise has one more corner than cells on each axis, hence the limit at width itself.
    for (int cx = std::max(area.x1, 0); cx <= std::min<int>(area.x2 + 1, zz->width); ++cx)
        for (int cz = std::max(area.z1, 0); cz <= std::min<int>(area.z2 + 1, zz->depth); ++cz) {
            ZooCorner* c = zz->corner(cx, cz);
            if (c && changeable(*c)) c->height = misc.random_float(low, high);
        }
}

// Blends each changeable corner in a circle toward the average of the 3 by 3 corners around it; a
// factor of 0.5 moves it halfway. Corners that may not change still count in their neighbours'
// averages.
void BoatLake::smooth_route_corners(int cx, int cz, int radius, float factor) const {
    Zoo* zz = const_cast<BoatLake*>(this)->zoo();
    if (!zz) return;
    const int half = radius + 2;
    const int side = 2 * half + 1;
    // side is odd, so the largest square allowed is 71 by 71, or 5041, which is radius 33. Radius
    // 34 gives 73 by 73, or 5329, and is fatal.
    if (static_cast<int64_t>(side) * side > 5183) error_reporter.fatal("Zoo::smooth_z_in_area - cornerZId too large");
    // Every average first, from the heights before any change.
    std::vector<float> average(static_cast<size_t>(side) * side, 0.0f);
    for (int dx = -half; dx <= half; ++dx)
        for (int dz = -half; dz <= half; ++dz) {
            float sum = 0;
            int n = 0;
            for (int ax = -1; ax <= 1; ++ax)
                for (int az = -1; az <= 1; ++az)
                    if (const ZooCorner* c = zz->corner(cx + dx + ax, cz + dz + az)) sum += c->height, ++n;
            // The square is stored row by row: with radius 2 the side is 9 and the centre corner
            // sits at 4 * 9 + 4 = 40.
            average[static_cast<size_t>((dx + half) * side + dz + half)] = n ? sum / static_cast<float>(n) : 0.0f;
        }
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dz = -radius; dz <= radius; ++dz) {
            // Cuts the square down to a circle: with radius 2, offset (2, 0) is inside and (2, 1)
            // is not, which leaves 13 corners.
            if (dx * dx + dz * dz > radius * radius) continue;
            ZooCorner* c = zz->corner(cx + dx, cz + dz);
            if (!c || !changeable(*c)) continue;
            c->height =
                (1.0f - factor) * c->height + factor * average[static_cast<size_t>((dx + half) * side + dz + half)];
        }
}

void BoatLake::carve_tile(BoatRouteTile& t) {
    // The zoo is used unchecked here; carve_channel has made sure there is one.
    Zoo& zz = *zoo();
    const int X = t.x, Z = t.z;
    edit_square(zz, t);
    zz.set_water_kind({X, Z, X + tile_size - 1, Z + tile_size - 1}, water_pond, 0, 0);
    zz.set_water_level({X, Z, X + tile_size - 1, Z + tile_size - 1}, zoo_default_water_level);

    // Rectangles are in cells, both ends included. Their offsets run from 0 to 7 and do not follow
    // tile_size.
    std::vector<CellRect> banks, bed;
    switch (t.kind) {
    case BoatRouteTile::straight:
        // dir 0 runs the channel along z and dir 2 along x. The bed reaches both open edges so
        // that it joins the neighbouring tiles.
        if (t.dir == 0) {
            banks = {{X + 1, Z, X + 2, Z + 7}, {X + 5, Z, X + 6, Z + 7}};
            bed = {{X + 2, Z, X + 5, Z + 7}};
        } else if (t.dir == 2) {
            banks = {{X, Z + 1, X + 7, Z + 2}, {X, Z + 5, X + 7, Z + 6}};
            bed = {{X, Z + 2, X + 7, Z + 5}};
        }
        break;
    case BoatRouteTile::corner:
        // A corner has two bed arms, each reaching one open edge, and no banks. In dir 1 they
        // reach the high z and high x edges and overlap in cells X + 4 to X + 5, Z + 4 to Z + 5.
        switch (t.dir) {
        case 1: bed = {{X + 2, Z + 4, X + 5, Z + 7}, {X + 4, Z + 2, X + 7, Z + 5}}; break;
        case 3: bed = {{X + 2, Z, X + 5, Z + 3}, {X + 4, Z + 2, X + 7, Z + 5}}; break;
        case 5: bed = {{X + 2, Z, X + 5, Z + 3}, {X, Z + 2, X + 3, Z + 5}}; break;
        case 7: bed = {{X + 2, Z + 4, X + 5, Z + 7}, {X, Z + 2, X + 3, Z + 5}}; break;
        default: break;
        }
        break;
    case BoatRouteTile::end:
        // An end has banks on three sides and is open on the fourth: high z for dir 0, high x for
        // 2, low z for 4 and low x for 6.
        switch (t.dir) {
        case 0:
            banks = {{X + 1, Z + 1, X + 2, Z + 7}, {X + 1, Z + 1, X + 6, Z + 2}, {X + 5, Z + 1, X + 6, Z + 7}};
            bed = {{X + 2, Z + 2, X + 5, Z + 7}};
            break;
        case 2:
            banks = {{X + 1, Z + 1, X + 7, Z + 2}, {X + 1, Z + 1, X + 2, Z + 6}, {X + 1, Z + 5, X + 7, Z + 6}};
            bed = {{X + 2, Z + 2, X + 7, Z + 5}};
            break;
        case 4:
            banks = {{X + 1, Z, X + 2, Z + 6}, {X + 1, Z + 5, X + 6, Z + 6}, {X + 5, Z, X + 6, Z + 6}};
            bed = {{X + 2, Z, X + 5, Z + 5}};
            break;
        case 6:
            banks = {{X, Z + 1, X + 6, Z + 2}, {X + 5, Z + 1, X + 6, Z + 6}, {X, Z + 5, X + 6, Z + 6}};
            bed = {{X, Z + 2, X + 5, Z + 5}};
            break;
        default: break;
        }
        break;
    case BoatRouteTile::isolated:
        banks = {{X + 1, Z + 1, X + 2, Z + 6},
                 {X + 5, Z + 1, X + 6, Z + 6},
                 {X + 1, Z + 1, X + 6, Z + 2},
                 {X + 1, Z + 5, X + 6, Z + 6}};
        bed = {{X + 2, Z + 2, X + 5, Z + 5}};
        break;
    default: break;
    }
    // The bed must be dug after the banks because they share corners. In a straight tile with dir
    // 0 the left bank covers corners X + 1 to X + 3 and the bed X + 2 to X + 6, so only X + 1
    // keeps its bank height.
    for (const CellRect& r : banks) dig_corners(r, bank_low, bank_high);
    for (const CellRect& r : bed) dig_corners(r, bed_low, bed_high);

    if (t.kind == BoatRouteTile::corner) {
        int cx = 0, cz = 0;
        // The smoothing centre lies away from both open edges: dir 1 opens to high x and high z,
        // so its centre is at X + 3, Z + 3.
        switch (t.dir) {
        case 1: cx = X + 3, cz = Z + 3; break;
        case 3: cx = X + 3, cz = Z + 5; break;
        case 5: cx = X + 5, cz = Z + 5; break;
        case 7: cx = X + 5, cz = Z + 3; break;
        default: break;
        }
        // An even dir has no centre set and is left out. Each pass starts from the heights the
        // last one left, so the slope softens step by step.
        if (t.dir & 1)
            for (int i = 0, n = t.dir == 3 ? 15 : 10; i < n; ++i) smooth_route_corners(cx, cz, 2, 0.5f);
    }
    // Corners on the tile's edge also belong to the cells next to it, so the redraw reaches one
    // cell further on each side.
    invalidate(zz, {X - 1, Z - 1, X + tile_size, Z + tile_size});
    t.needs_carve = 0;
}

void BoatLake::carve_channel() {
    Zoo* zz = zoo();
    if (!zz) return;
    // The box starts inside out; if no tile needs carving it stays that way and the recalculation
    // is skipped.
    int x1 = zz->width, z1 = zz->depth, x2 = -1, z2 = -1;
    for (int32_t k = 1; k <= tiles.slot_count(); ++k) {
        BoatRouteTile* t = tiles.tile(static_cast<uint32_t>(k));
        if (!t || !t->needs_carve) continue;
        carve_tile(*t);
        x1 = std::min<int>(x1, t->x), z1 = std::min<int>(z1, t->z);
        x2 = std::max<int>(x2, t->x + tile_size - 1), z2 = std::max<int>(z2, t->z + tile_size - 1);
    }
    x1 = std::max(x1, 0), z1 = std::max(z1, 0);
    x2 = std::min<int>(x2, zz->width - 1), z2 = std::min<int>(z2, zz->depth - 1);
    // One recalculation covers the box around all carved tiles, after the last height has changed.
    if (x1 <= x2 && z1 <= z2) zz->recal_everything_after_adjust_z({x1, z1, x2, z2}, true, false);
}

void BoatLake::restore_terrain(const BoatRouteTile& t) const {
    Zoo* zz = const_cast<BoatLake*>(this)->zoo();
    if (!zz) return;
    edit_square(*zz, t);
    if (t.x >= 0 && t.z >= 0) {
        const int x2c = t.x + tile_size - 1, z2c = t.z + tile_size - 1;
        zz->set_water_kind({t.x, t.z, x2c, z2c}, water_none, 0, 0);
        zz->set_water_level({t.x, t.z, x2c, z2c}, zoo_no_water_level);
        // A square of tile_size cells has one more corner than cells on each side, so both loops
        // include the far edge.
        for (int cx = t.x; cx <= t.x + tile_size; ++cx)
            for (int cz = t.z; cz <= t.z + tile_size; ++cz)
                if (ZooCorner* c = zz->corner(cx, cz)) c->height = 0.0f;
    }
    invalidate(*zz, {t.x - 1, t.z - 1, t.x + tile_size, t.z + tile_size});
}
