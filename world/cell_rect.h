#pragma once
// A rectangle of map cells, inclusive on both ends: cells x1..x2 along x and z1..z2 along z. One with
// x1 > x2 or z1 > z2 holds no cell.
#include <algorithm>

struct CellRect {
    int x1 = 0, z1 = 0, x2 = 0, z2 = 0;

    // The rectangle with two opposite corner cells a and b, in either order.
    static CellRect spanning(int xa, int za, int xb, int zb) {
        return {std::min(xa, xb), std::min(za, zb), std::max(xa, xb), std::max(za, zb)};
    }
    // width × depth cells from (x, z).
    static CellRect sized(int x, int z, int width, int depth) { return {x, z, x + width - 1, z + depth - 1}; }

    bool empty() const { return x1 > x2 || z1 > z2; }
    int width() const { return x2 - x1 + 1; }
    int depth() const { return z2 - z1 + 1; }
    bool contains(int x, int z) const { return x >= x1 && x <= x2 && z >= z1 && z <= z2; }
    bool contains(const CellRect& o) const { return o.x1 >= x1 && o.z1 >= z1 && o.x2 <= x2 && o.z2 <= z2; }
    bool overlaps(const CellRect& o) const { return x1 <= o.x2 && o.x1 <= x2 && z1 <= o.z2 && o.z1 <= z2; }
    bool on_border(int x, int z) const { return contains(x, z) && (x == x1 || x == x2 || z == z1 || z == z2); }

    // The part on a map of width × depth cells (empty when none is).
    CellRect clipped(int width, int depth) const {
        return {std::max(x1, 0), std::max(z1, 0), std::min(x2, width - 1), std::min(z2, depth - 1)};
    }
    // Grown by dx cells on both sides along x and dz along z (shrunk for negative values).
    CellRect grown(int dx, int dz) const { return {x1 - dx, z1 - dz, x2 + dx, z2 + dz}; }
    // The smallest rectangle holding both.
    CellRect united(const CellRect& o) const {
        return {std::min(x1, o.x1), std::min(z1, o.z1), std::max(x2, o.x2), std::max(z2, o.z2)};
    }

    bool operator==(const CellRect&) const = default;
};
