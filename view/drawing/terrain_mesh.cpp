/*
 * Stateless helpers that turn grid heights, cell positions and neighbour patterns into what
 * terrain vertices need: normals, greys, image names and texture coordinates. road_pattern packs
 * the neighbouring roads into one hex digit per side, and road_piece and road_orientation both
 * switch on that value, so a new digit layout has to go into all three. mask_quarter uses the same
 * four digits for the corners of a cell. Image names come from a generator seeded by position, so
 * no choice has to be stored per cell.
 */
#include "view/drawing/terrain_mesh.h"

#include "engine/misc.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

float corner_height(const ZooGrid& zoo, int x, int z, float own) {
    const ZooCorner* c = zoo.corner(x, z);
    return c ? c->height : own;
}

// The name generator of masks and worn patches: n + 1 draws after a draw of n in 1..5.
int scattered_pick(uint32_t seed, int top) {
    Misc generator;
    generator.set_seed(seed);
    int n = generator.random_range(1, 5);
    int r = 0;
    for (int i = 0; i <= n; ++i) r = generator.random_range(0, top);
    // Folds the last draw to 0..3, whatever top was.
    return r & 3;
}

} // namespace

void corner_normal(const ZooGrid& zoo, float out[3], int x, int z) {
    const ZooCorner* c = zoo.corner(x, z);
    float own = c ? c->height : 0.0f;
    float nx = corner_height(zoo, x - 1, z, own) - corner_height(zoo, x + 1, z, own);
    float nz = corner_height(zoo, x, z - 1, own) - corner_height(zoo, x, z + 1, own);
    // The fixed 32 keeps the length above zero on flat ground. Neighbours of 10 and 34 along x
    // give nx = -24 and length 40, so the normal is (-0.6, 0, 0.8).
    float ny = 32.0f;
    float length = std::sqrt(nx * nx + nz * nz + ny * ny);
    out[0] = nx / length;
    out[1] = nz / length;
    out[2] = ny / length;
}

uint8_t terrain_height_shade(float height) {
    const float low = 32.0f * 0.5f - 20.0f;
    const float high = 32.0f * 0.7f - 20.0f;
    // Without the clamp the result could leave the range of a byte. Height -0.8 gives 3.2 / 6.4 =
    // 0.5, so 202.5, cut to 202.
    float h = std::clamp(height, low, high);
    return static_cast<uint8_t>((h - low) / (high - low) * 105.0f + 150.0f);
}

void terrain_mask_name(char* out, int16_t x, int16_t z) {
    int k = scattered_pick(static_cast<uint32_t>(x + ~static_cast<int32_t>(z)), x);
    std::snprintf(out, 8, "MASK%c", static_cast<char>('1' + k));
}

void road_dirt_name(char* out, int x, int z) {
    int tx = x & ~3;
    // Seed and range use only the tile's first cell: x = 6, z = 5 gives tx = 4 and seed 4 - 8 - 1
    // = -5, wrapped to unsigned.
    int k = scattered_pick(static_cast<uint32_t>(tx + ~(2 * (z & ~3))), 2 * tx);
    if (k == 0) std::snprintf(out, 8, "Dirty");
    else std::snprintf(out, 8, "Dirty%s", Misc::number_text(k, 1));
}

int road_pattern(const ZooGrid& zoo, int x, int z) {
    auto road = [&](int cx, int cz) {
        const ZooCell* c = zoo.cell(cx, cz);
        return c && zoo.road_type(*c) != 0;
    };
    int p = 0;
    if (z - 4 >= 0 && road(x, z - 4)) p |= 0x1000;
    if (x + 4 < zoo.width && road(x + 4, z)) p |= 0x100;
    if (z + 4 < zoo.depth && road(x, z + 4)) p |= 0x10;
    if (x - 4 >= 0 && road(x - 4, z)) p |= 0x1;
    return p;
}

RoadPiece road_piece(int pattern, int r) {
    // Each half is used one texel in from both of its ends: for r = 64 a corner gets 33..62 by
    // 1..30.
    int h = r / 2;
    switch (pattern) {
    case 0x11:
    case 0x110:
    case 0x1001:
    case 0x1100: return {h + 1, r - 2, 1, h - 2}; // corner
    case 0x111:
    case 0x1011:
    case 0x1101:
    case 0x1110: return {1, h - 2, h + 1, r - 2}; // junction
    case 0x1111: return {1, h - 2, 1, h - 2};     // crossing
    default: return {h + 1, r - 2, h + 1, r - 2}; // none, dead end or straight
    }
}

// On a straight road a runs along it and b across: 0x101 takes a from fx, while 0x1010 falls to
// the default and takes it from fz.
void road_orientation(int pattern, float fx, float fz, float& a, float& b) {
    switch (pattern) {
    case 0x110:
    case 0x1110:
        a = 1 - fz;
        b = 1 - fx;
        break;
    case 0x11:
    case 0x111:
        a = fx;
        b = 1 - fz;
        break;
    case 0x1:
    case 0x100:
    case 0x101:
    case 0x1100:
    case 0x1101:
        a = 1 - fx;
        b = fz;
        break;
    default:
        a = fz;
        b = fx;
        break;
    }
}

// With one corner set, that corner takes entry 2 (S0, T1), the point (0.5, 0.5); with three set,
// the missing one takes entry 0. The rows cover every non-zero pattern, and out stays untouched on
// false.
bool mask_quarter(int pattern, MaskQuarter& out) {
    struct Row {
        int pattern;
        MaskQuarter quarter;
    };
    // One corner, two opposite corners, one edge, three corners, all four.
    static const Row rows[] = {
        {0x1000, {0.5f, 0.0f, 1.0f, 0.5f, {2, 3, 0, 1}}},     {0x100, {0.5f, 0.0f, 1.0f, 0.5f, {0, 2, 1, 3}}},
        {0x10, {0.5f, 0.0f, 1.0f, 0.5f, {3, 1, 2, 0}}},       {0x1, {0.5f, 0.0f, 1.0f, 0.5f, {1, 0, 3, 2}}},
        {0x1001, {0.0f, 0.0f, 0.5f, 0.5f, {0, 2, 1, 3}}},     {0x110, {0.0f, 0.0f, 0.5f, 0.5f, {1, 0, 3, 2}}},
        {0x1100, {0.5f, 0.5f, 1.0f, 1.0f, {0, 2, 1, 3}}},     {0x1010, {0.5f, 0.5f, 1.0f, 1.0f, {2, 3, 0, 1}}},
        {0x101, {0.5f, 0.5f, 1.0f, 1.0f, {1, 0, 3, 2}}},      {0x11, {0.5f, 0.5f, 1.0f, 1.0f, {3, 1, 2, 0}}},
        {0x1110, {0.0f, 0.5f, 0.5f, 1.0f, {3, 1, 2, 0}}},     {0x1101, {0.0f, 0.5f, 0.5f, 1.0f, {2, 3, 0, 1}}},
        {0x1011, {0.0f, 0.5f, 0.5f, 1.0f, {1, 0, 3, 2}}},     {0x111, {0.0f, 0.5f, 0.5f, 1.0f, {0, 2, 1, 3}}},
        {0x1111, {0.49f, 0.49f, 0.51f, 0.51f, {0, 2, 1, 3}}},
    };
    for (const Row& r : rows)
        if (r.pattern == pattern) {
            out = r.quarter;
            return true;
        }
    return false;
}

float atlas_coordinate(float c, int sprite_pixel, float scale, float page) {
    return c * scale + static_cast<float>(sprite_pixel + 4) / page;
}

std::vector<CellRun> texture_repeat_runs(int first, int last, float span) {
    std::vector<CellRun> runs;
    const float step = 2.0f / span;
    for (int start = first; start <= last;) {
        float c = 2.0f * static_cast<float>(start) / span;
        c -= std::trunc(c);
        // A run has at least one cell, so the loop advances even when one cell is wider than a
        // repeat. Span 8 steps by 0.25 and cuts cells 2..9 into 2..3, 4..7 and 8..9. The tolerance
        // keeps rounding from cutting a run that ends exactly on 1.
        int n = 1;
        while (start + n <= last && c + step * static_cast<float>(n + 1) <= 1.0f + 1e-4f) ++n;
        runs.push_back({start, start + n - 1});
        start += n;
    }
    return runs;
}
