// The pond brush, which digs a round bed with a sloping rim, and the texture brushes, which lay one ground
// texture or a fixed mix of two on the corners inside the park's border.
#include "data/park/terrain_res.h"
#include "engine/misc.h"
#include "world/items/item.h"
#include "world/park/terrain/terrain_editor.h"
#include "world/park/terrain/zoo_terrain.h"
#include "world/park/zoo.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves both as the height of the flat bed and as the lower limit for every corner the pond brush
// sets.
constexpr float pond_bed = -40.0f;
constexpr float pond_rim = 256.0f; // 8 cells
// Must stay equal to pond_rim divided by the cell width of 32, or the scan would miss part of the
// rim or run too wide.
constexpr int pond_rim_cells = 8;

// The cells whose look a painted corner changes, joined into one rectangle.
struct PaintedArea {
    // Starts with its end before its start, which marks it as empty until the first corner is
    // included.
    CellRect area{0, 0, -1, -1};
    void include(int x, int z) {
        // Takes one cell on every side of the corner, so corner (5, 7) gives 4 to 6 by 6 to 8. The
        // rectangle may reach past the map's edge, as nothing is clipped here.
        const CellRect r{x - 1, z - 1, x + 1, z + 1};
        area = area.empty() ? r : area.united(r);
    }
};

// One corner under a texture brush: true when its texture changed.
bool paint_corner(Zoo& zoo, int x, int z, uint8_t a, uint8_t b, bool mixed, uint16_t protected_texture) {
    // The caller must pass a corner that exists, since the pointer is used without a check.
    ZooCorner& c = *zoo.corner(x, z);
    // A protected texture of 0 means that none is protected.
    if (protected_texture && c.terrain_id() == protected_texture) return false;
    if (!TerrainEditor(zoo).corner_paintable(x, z)) return false;
    const uint8_t wanted = (mixed ? mixed_texture_at(a, b, x, static_cast<int16_t>(z)) : a) & ZooCorner::terrain_mask;
    if (c.terrain_id() == wanted) return false;
    // Replaces only the texture bits; the other flags sharing this byte are kept.
    c.flags = static_cast<uint8_t>((c.flags & ~ZooCorner::terrain_mask) | wanted);
    return true;
}

} // namespace

// The choice depends only on the position, so painting the same corner again gives the same
// texture and adds nothing to the count. The difference of x and z seeds the generator, x also
// limits the draws, and the lowest bit of the last draw picks a or b. If n is 3, four numbers are
// drawn.
uint8_t mixed_texture_at(uint8_t a, uint8_t b, int32_t x, int16_t z) {
    Misc generator;
    // A negative difference wraps to a large unsigned seed: x and z both 0 give 4294967295.
    generator.set_seed(static_cast<uint32_t>(x - z - 1));
    const int32_t n = generator.random_range(1, 5);
    int32_t last = 0;
    for (int32_t i = 0; i <= n; ++i) last = generator.random_range(0, x);
    return (last & 1) ? a : b;
}

// The outermost corners are never paintable: in a park 100 cells wide, x must lie from 1 to 99.
bool TerrainEditor::corner_paintable(int x, int z) const {
    const ZooCorner* c = zoo.corner(x, z);
    if (!c || !c->is_editable() || x < 1 || z < 1 || x >= zoo.width || z >= zoo.depth) return false;
    bool by_outside = false;
    // The return value is ignored on purpose of the rule here: a corner restricted for some other
    // reason than the outside area can still be painted.
    ground_corner_restricted(zoo, x, z, &by_outside);
    return !by_outside;
}

// Adds to count without resetting it, so the caller must start it off. The result covers only
// corners whose texture really changed, and is empty when none did.
CellRect TerrainEditor::paint_texture_rect(uint16_t& count, int x1, int z1, int x2, int z2, uint8_t a, uint8_t b,
                                           bool mixed, uint16_t protected_texture) {
    PaintedArea painted;
    // The rectangle is given in cells, so cells 3 to 4 paint corners 3 to 5. Clipping comes before
    // the extra 1, which keeps the last corner at zoo.width at most.
    for (int x = std::max(x1, 0); x <= std::min<int>(x2, zoo.width - 1) + 1; ++x)
        for (int z = std::max(z1, 0); z <= std::min<int>(z2, zoo.depth - 1) + 1; ++z)
            if (paint_corner(zoo, x, z, a, b, mixed, protected_texture)) {
                ++count;
                painted.include(x, z);
            }
    return painted.area;
}

CellRect TerrainEditor::paint_texture_circle(uint16_t& count, float cx, float cz, float radius, uint8_t a, uint8_t b,
                                             bool mixed, uint16_t protected_texture) {
    const GroundCircle circle(cx, cz, radius);
    const int gx = circle.gx, gz = circle.gz, gr = circle.gr;
    PaintedArea painted;
    // The upper bounds are exclusive, so zoo.width + 1 still lets the last corner column through.
    for (int x = std::max(gx - gr - 2, 0); x < std::min(gx + gr + 2, zoo.width + 1); ++x)
        for (int z = std::max(gz - gr - 2, 0); z < std::min(gz + gr + 2, zoo.depth + 1); ++z)
            if (circle.within(x, z, radius) && paint_corner(zoo, x, z, a, b, mixed, protected_texture)) {
                ++count;
                painted.include(x, z);
            }
    return painted.area;
}

// One paintable corner is enough, as the painting skips the others. Textures are not compared, so
// this can be true for a stroke that then changes nothing.
bool TerrainEditor::can_paint_texture_rect(int x1, int z1, int x2, int z2, int32_t* reason) const {
    for (int x = std::max(x1, 0); x <= std::min<int>(x2, zoo.width); ++x)
        for (int z = std::max(z1, 0); z <= std::min<int>(z2, zoo.depth); ++z)
            if (corner_paintable(x, z)) return true;
    return ground_refuse(reason, refuse_no_paintable_corner);
}

bool TerrainEditor::can_paint_texture_circle(float cx, float cz, float radius, int32_t* reason) const {
    const GroundCircle circle(cx, cz, radius);
    const int gx = circle.gx, gz = circle.gz, gr = circle.gr;
    for (int x = std::max(gx - gr - 2, 0); x < std::min(gx + gr + 2, zoo.width + 1); ++x)
        for (int z = std::max(gz - gr - 2, 0); z < std::min(gz + gr + 2, zoo.depth + 1); ++z)
            if (circle.within(x, z, radius) && corner_paintable(x, z)) return true;
    return ground_refuse(reason, refuse_no_paintable_corner);
}

// Finds the ground height where the line from the centre through this corner meets the circle.
// With the centre at (320, 320), a radius of 300 and a corner at (384, 320), the height is read at
// (620, 320).
float TerrainEditor::rim_height(int x, int z, float cx, float cz, float radius) const {
    const float vx = 32.0f * x - cx, vz = 32.0f * z - cz;
    const float len = std::sqrt(vx * vx + vz * vz);
    float px = cx, pz = cz;
    // A corner exactly at the centre has no direction, so the centre itself is used and the
    // division by zero is avoided.
    if (len > 0.0f) px += vx * radius / len, pz += vz * radius / len;
    // Holds the point 1 unit short of the far border, so the height is read inside the park.
    px = std::clamp(px, 0.0f, 32.0f * zoo.width - 1.0f);
    pz = std::clamp(pz, 0.0f, 32.0f * zoo.depth - 1.0f);
    return zoo.ground_height(px, pz);
}

float TerrainEditor::dig_pond_rect(uint16_t&, int, int, int, int, int16_t) { return 0.0f; }

// Locks the ground that must stay, shapes and paints the corners in one pass, then unlocks.
// Returns the summed height change; count grows by the corners that got a new texture. A centre
// off the map digs nothing.
float TerrainEditor::dig_pond_circle(uint16_t& count, float cx, float cz, float r, int16_t material) {
    const int gx = static_cast<int>(cx / 32.0f), gz = static_cast<int>(cz / 32.0f);
    if (!zoo.cell(gx, gz)) return 0.0f;
    // From here gr includes the rim: an r of 64 gives 2 + 8 = 10 cells, and ro becomes 320.
    const int gr = static_cast<int>(r / 32.0f) + pond_rim_cells;
    const float ro = r + pond_rim, ro_sq = ro * ro, r_sq = r * r;
    const TerrainMix* mix = material ? mix_terrain_res.get(material) : nullptr;
    const CellRect worked{gx - gr - 2, gz - gr - 2, gx + gr + 2, gz + gr + 2};

    // The ground of items and road tiles reaching into the rim stays; their corners are still painted.
    auto lock = [this, &worked](int x1, int z1, int x2, int z2) {
        // Cut to the worked area because the unlock at the end clears only that area.
        zoo.set_corner_lock(
            {std::max(x1, worked.x1), std::max(z1, worked.z1), std::min(x2, worked.x2), std::min(z2, worked.z2)}, 1, 0,
            0, 0, 0);
    };
    for (auto items = zoo.items_in_rect(worked, 1); !items.empty(); items.pop_back()) {
        const ItemInfo* info = items.back()->info();
        if (!info || !ground_item_holds(*info)) continue;
        const CellRect fp = items.back()->footprint();
        if (circle_rect_relation(cx, cz, ro_sq, 32.0f * fp.x1, 32.0f * fp.z1, 32.0f * (fp.x2 + 1),
                                 32.0f * (fp.z2 + 1)) >= 0)
            lock(fp.x1, fp.z1, fp.x2 + 1, fp.z2 + 1);
    }
    // Roads are looked up in blocks of 4 by 4 cells, by the first cell of each. Rounding the start
    // down to a multiple of 4 (5 becomes 4) catches a block that begins before the worked area.
    for (int tx = worked.x1 / 4 * 4; tx <= worked.x2; tx += 4)
        for (int tz = worked.z1 / 4 * 4; tz <= worked.z2; tz += 4) {
            const ZooCell* c = zoo.cell(tx, tz);
            if (c && zoo.road_type(*c) &&
                circle_rect_relation(cx, cz, ro_sq, 32.0f * tx, 32.0f * tz, 32.0f * (tx + 3), 32.0f * (tz + 3)) >= 0)
                lock(tx, tz, tx + 4, tz + 4);
        }

    float volume = 0.0f;
    for (int x = std::max(worked.x1, 0); x < std::min<int>(worked.x2, zoo.width + 1); ++x)
        for (int z = std::max(worked.z1, 0); z < std::min<int>(worked.z2, zoo.depth + 1); ++z) {
            const float dx = 32.0f * x - cx, dz = 32.0f * z - cz, d2 = dx * dx + dz * dz;
            // Distances are compared squared, which saves a root for corners beyond the rim. A
            // restricted corner is neither dug nor painted.
            if (d2 > ro_sq || ground_corner_restricted(zoo, x, z)) continue;
            ZooCorner& c = *zoo.corner(x, z);
            if (!c.is_locked()) {
                const float old = c.height;
                float h = pond_bed;
                if (d2 > r_sq) {
                    const float b = rim_height(x, z, cx, cz, ro);
                    // The slope is an offset from the ground height b at the outer circle. Its
                    // second argument runs from 0 at r to 1 at the outer edge: with an r of 64, a
                    // corner 192 from the centre gives 0.5.
                    h = b + smooth_falloff(pond_bed - b, (std::sqrt(d2) - r) / pond_rim);
                }
                c.height = Misc::clamp_float(h, pond_bed, static_cast<float>(zoo_max_height));
                volume += std::fabs(old - c.height);
            }
            // Only the first texture of the mix is laid. A corner that already has it is not
            // counted.
            if (mix && c.terrain_id() != (mix->terrains[0] & ZooCorner::terrain_mask)) {
                c.flags = static_cast<uint8_t>((c.flags & ~ZooCorner::terrain_mask) |
                                               (mix->terrains[0] & ZooCorner::terrain_mask));
                ++count;
            }
        }
    zoo.set_corner_lock(worked, 0, 0, 0, 0, 0);
    return volume;
}
