// Smoothing the ground: every free corner under the brush moves toward the mean of its 3 × 3 neighbourhood,
// while items, roads, the map's edge and the outside area hold their corners; the water of a pond under
// the brush then follows the new ground.
#include "data/park/item_res.h"
#include "world/items/item.h"
#include "world/park/terrain/terrain_editor.h"
#include "world/park/terrain/zoo_terrain.h"
#include "world/park/zoo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Evens out the ground inside a rectangle or a circle and returns how much height was moved in
// total. Both smoothing methods run the same steps: they lock the corners that must hold, sample
// the means, blend the free corners toward them, clear the locks and let the water follow. The
// locked flag on the map's corners is what the steps share, so locking comes before the blending
// and clearing after it. The two tests change nothing on the map; they tell beforehand whether a
// brush may be used there and pass a refusal's reason to ground_refuse.
constexpr uint16_t smooth_level_item_class = 21;
// Items of this type never lock the ground here, not even when their class is
// smooth_level_item_class, because they are skipped before the class is looked at.
constexpr uint16_t smooth_free_item_type = 31;

// The corners x1..x2, z1..z2 that lie on the map, the means of their neighbourhoods taken before any moves.
struct CornerMeans {
    // Inclusive corner coordinates, clipped to 0..width and 0..depth, as a map has one more corner
    // than cells each way. A brush that misses the map leaves x1 > x2 or z1 > z2, and means stays
    // empty.
    int x1, z1, x2, z2;
    std::vector<float> means;
    CornerMeans(const Zoo& zoo, int ax1, int az1, int ax2, int az2)
        : x1(std::max(ax1, 0)), z1(std::max(az1, 0)), x2(std::min<int>(ax2, zoo.width)),
          z2(std::min<int>(az2, zoo.depth)) {
        if (x1 > x2 || z1 > z2) return;
        means.resize(static_cast<size_t>(x2 - x1 + 1) * static_cast<size_t>(z2 - z1 + 1));
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) {
                float sum = 0.0f;
                int n = 0;
                // Neighbours off the map are left out and the sum is divided by those found, for
                // example 9 in open ground but 4 at the map's own corner. The corner itself
                // counts, so n is at least 1.
                for (int i = x - 1; i <= x + 1; ++i)
                    for (int j = z - 1; j <= z + 1; ++j)
                        if (const ZooCorner* c = zoo.corner(i, j)) sum += c->height, ++n;
                means[index(x, z)] = sum / float(n);
            }
    }
    // Corners with the same x lie next to each other. With x1 = 2, z1 = 3 and z2 = 5, corner (3,
    // 4) gives 1 * 3 + 1 = 4.
    size_t index(int x, int z) const {
        return static_cast<size_t>(x - x1) * static_cast<size_t>(z2 - z1 + 1) + static_cast<size_t>(z - z1);
    }
};

// Items and roads that hold the ground lock their corners inside the bound (corners, inclusive): items
// whose footprint the rule picks or that must stand level, and every road cell of the items' area.
template <typename Held>
void lock_held_corners(Zoo& zoo, CellRect items_area, CellRect bound, Held held) {
    // Cuts the corners down to the bound; an empty result locks nothing. The four zeros switch off
    // the extra clipping of set_corner_lock.
    auto lock = [&](int x1, int z1, int x2, int z2) {
        zoo.set_corner_lock(
            {std::max(x1, bound.x1), std::max(z1, bound.z1), std::min(x2, bound.x2), std::min(z2, bound.z2)}, 1, 0, 0,
            0, 0);
    };
    for (auto items = zoo.items_in_rect(items_area, 1); !items.empty(); items.pop_back()) {
        const ItemInfo* info = items.back()->info();
        if (!info || !ground_item_holds(*info) || info->item_type == smooth_free_item_type) continue;
        const CellRect fp = items.back()->footprint();
        // A footprint is in cells, so its far corners lie one further: cells 4..5 have corners
        // 4..6. An item of the level class locks its corners even where held says no.
        if (held(fp) || info->item_class == smooth_level_item_class) lock(fp.x1, fp.z1, fp.x2 + 1, fp.z2 + 1);
    }
    for (int x = items_area.x1; x <= items_area.x2; ++x)
        for (int z = items_area.z1; z <= items_area.z2; ++z)
            if (const ZooCell* c = zoo.cell(x, z); c && zoo.road_type(*c)) lock(x, z, x + 1, z + 1);
}

// The first cell with water among those chosen gives its kind and level to the chosen cells lying below
// it; chosen cells above it run dry.
template <typename Chosen>
void follow_pond(Zoo& zoo, CellRect area, Chosen chosen) {
    const ZooCell* source = nullptr;
    for (int x = area.x1; x <= area.x2 && !source; ++x)
        for (int z = area.z1; z <= area.z2 && !source; ++z)
            if (const ZooCell* c = zoo.cell(x, z); c && chosen(x, z) && c->water_kind() != water_none) source = c;
    if (!source) return;
    // Kind and level are copied before anything is written, because the source cell itself may run
    // dry in the loop below and lose both.
    const uint8_t kind = source->water_kind();
    const uint16_t level = source->water_level();
    const float height = Zoo::level_to_height(level);
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            ZooCell* c = zoo.cell(x, z);
            if (!c || !chosen(x, z)) continue;
            // One corner under the surface is enough to make the cell wet; a cell whose lowest
            // corner is exactly at the surface counts as dry.
            if (zoo.min_corner_height({x, z, x, z}) < height) {
                c->set_water_kind(kind);
                c->set_water_level(level);
            } else if (c->water_kind() != water_none) {
                // Drying goes through the zoo, which also resets the water level and may detach
                // the cell from its tank; the cell's own setter would leave the level behind.
                zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
            }
        }
}

} // namespace

float TerrainEditor::smooth_z_in_area(int x1, int z1, int x2, int z2, float f) {
    for (int x = std::max(x1, 0); x <= std::min<int>(x2, zoo.width); ++x)
        for (int z = std::max(z1, 0); z <= std::min<int>(z2, zoo.depth); ++z)
            if (ground_corner_restricted(zoo, x, z)) zoo.corner(x, z)->flags |= ZooCorner::locked;
    const CellRect area{x1, z1, x2, z2};
    // The search reaches one cell beyond the brush because a road or level item in cell x1 - 1
    // still owns corner x1. The bound stays the brush itself, so no corner outside it is locked
    // and left that way.
    lock_held_corners(zoo, area.grown(1, 1), area, [&](const CellRect& fp) { return fp.overlaps(area); });

    // Sampled in full before the first corner moves; otherwise later means would contain heights
    // already smoothed and the result would depend on the loop's direction.
    const CornerMeans means(zoo, x1, z1, x2, z2);
    float volume = 0.0f;
    for (int x = means.x1; x <= means.x2 && !means.means.empty(); ++x)
        for (int z = means.z1; z <= means.z2; ++z) {
            ZooCorner& c = *zoo.corner(x, z);
            if (c.is_locked()) continue;
            const float old = c.height;
            // f is the strength: 0 leaves the corner alone and 1 puts it on the mean. A corner at
            // 10 with mean 20 and f = 0.25 goes to 12.5 and adds 2.5 to the volume, which counts
            // rises and falls alike.
            c.height = (1.0f - f) * c.height + f * means.means[means.index(x, z)];
            volume += std::fabs(old - c.height);
        }
    // Clears the flag on all corners of the rectangle, including any that were locked before the
    // call.
    zoo.set_corner_lock(area, 0, 0, 0, 0, 0);
    follow_pond(zoo, area, [](int, int) { return true; });
    return volume;
}

float TerrainEditor::smooth_z_in_circle(float cx, float cz, float r, float f) {
    const GroundCircle circle(cx, cz, r);
    const int gx = circle.gx, gz = circle.gz, gr = circle.gr;
    const float r_sq = r * r;
    auto within = [&](int x, int z) { return circle.within(x, z, r); };
    auto touches = [&](int x, int z) { return circle.touches(x, z, r); };
    // The square around the circle with a margin of two; it serves as item area, corner bound and
    // the range that is unlocked again, so it must contain the corners locked below.
    const CellRect area{gx - gr - 2, gz - gr - 2, gx + gr + 2, gz + gr + 2};

    for (int x = std::max(gx - gr - 1, 0); x <= std::min(gx + gr + 1, zoo.width - 1); ++x)
        for (int z = std::max(gz - gr - 1, 0); z <= std::min(gz + gr + 1, zoo.depth - 1); ++z)
            if (touches(x, z) && ground_corner_restricted(zoo, x, z)) zoo.corner(x, z)->flags |= ZooCorner::locked;
    lock_held_corners(zoo, area, area, [&](const CellRect& fp) {
        // The footprint is turned into world units at 32 a cell, the far side taken one cell on:
        // cells 2..3 span 64 to 128.
        return circle_rect_relation(cx, cz, r_sq, 32.0f * fp.x1, 32.0f * fp.z1, 32.0f * (fp.x2 + 1),
                                    32.0f * (fp.z2 + 1)) == 1;
    });

    const CornerMeans means(zoo, area.x1, area.z1, area.x2, area.z2);
    float volume = 0.0f;
    for (int x = means.x1; x <= means.x2 && !means.means.empty(); ++x)
        for (int z = means.z1; z <= means.z2; ++z) {
            ZooCorner& c = *zoo.corner(x, z);
            // The means cover the whole square, but corners outside the circle keep their height.
            if (c.is_locked() || !within(x, z)) continue;
            const float old = c.height;
            c.height = (1.0f - f) * c.height + f * means.means[means.index(x, z)];
            volume += std::fabs(old - c.height);
        }
    zoo.set_corner_lock(area, 0, 0, 0, 0, 0);
    // Water belongs to cells, so the choice here is made by touches, not by the within test used
    // for corners.
    follow_pond(zoo, area, touches);
    return volume;
}

bool TerrainEditor::can_smooth_rect(int x1, int z1, int x2, int z2, int32_t* reason) const {
    for (int x = x1; x <= x2 + 1; ++x)
        for (int z = z1; z <= z2 + 1; ++z)
            if (const ZooCell* c = zoo.cell(x, z); c && c->has_flag(cell_outside_area))
                return ground_refuse(reason, refuse_outside_area);
    // Two opposite cells on the map put the whole rectangle between them on the map, so the loops
    // below use cell and corner pointers without testing them.
    if (!zoo.cell(x1 - 2, z1 - 2) || !zoo.cell(x2 + 2, z2 + 2)) return ground_refuse(reason, refuse_silently);
    const ZooCell* first = nullptr;
    for (int x = x1 - 2; x <= x2 + 2; ++x)
        for (int z = z1 - 2; z <= z2 + 2; ++z) {
            const ZooCell* c = zoo.cell(x, z);
            if (c->water_level() == zoo_no_water_level) continue;
            // Cells without a level don't count; two different levels near the brush are refused,
            // since follow_pond could spread just one of them.
            if (!first) first = c;
            else if (c->water_level() != first->water_level()) return ground_refuse(reason, refuse_two_levels);
        }
    if (!first || first->water_kind() == water_none) return true;
    const float h = zoo.level_to_height(first->water_level());
    const CellRect inner{x1, z1, x2, z2};
    // A dry cell beside the brush with this corner at or below the surface would let the water
    // out.
    auto low = [&](int cx, int cz, int kx, int kz) {
        return zoo.cell(cx, cz)->water_kind() == water_none && zoo.corner(kx, kz)->height <= h;
    };
    for (int x = x1 - 1; x <= x2 + 1; ++x)
        for (int z = z1 - 1; z <= z2 + 1; ++z) {
            if (inner.contains(x, z)) continue;
            // Picks the corner of a ring cell that faces away from the brush. For a brush of the
            // single cell (5, 5), cell (6, 5) is tested at corner (7, 5) and cell (5, 6) at corner
            // (5, 7).
            const int kx = x == x2 + 1 ? x + 1 : x, kz = (z == z2 + 1 && x != x1 - 1 && x != x2 + 1) ? z + 1 : z;
            if (low(x, z, kx, kz)) return ground_refuse(reason, refuse_spill);
        }
    // The ring's corner cells need further corners looked at: in the same example cell (4, 6) at
    // (4, 7) and cell (6, 6) at (7, 7).
    if (low(x1 - 1, z2 + 1, x1 - 1, z2 + 2) || low(x2 + 1, z2 + 1, x2 + 2, z2 + 2) ||
        low(x2 + 1, z1 - 1, x2 + 2, z1 - 1))
        return ground_refuse(reason, refuse_spill);
    return true;
}

bool TerrainEditor::can_smooth_circle(float cx, float cz, float r, int32_t* reason) const {
    const GroundCircle circle(cx, cz, r);
    const int gx = circle.gx, gz = circle.gz, gr = circle.gr;
    auto within = [&](int x, int z) { return circle.within(x, z, r); };
    for (int x = gx - gr - 1; x <= gx + gr + 1; ++x)
        for (int z = gz - gr - 1; z <= gz + gr + 1; ++z) {
            // This loop runs before the map test below, so it has to skip coordinates off the map
            // itself.
            if (x < 0 || z < 0 || x >= zoo.width || z >= zoo.depth || !circle.touches(x, z, r)) continue;
            bool by_outside = false;
            if (ground_corner_restricted(zoo, x, z, &by_outside))
                return ground_refuse(reason, by_outside ? refuse_outside_area : refuse_general);
        }
    if (!zoo.cell(gx - gr - 1, gz - gr - 1) || !zoo.cell(gx + gr + 1, gz + gr + 1))
        return ground_refuse(reason, refuse_silently);
    const ZooCell* first = nullptr;
    for (int x = gx - gr - 1; x <= gx + gr + 1; ++x)
        for (int z = gz - gr - 1; z <= gz + gr + 1; ++z) {
            const ZooCell* c = zoo.cell(x, z);
            if (c->water_level() == zoo_no_water_level) continue;
            if (!first) first = c;
            else if (c->water_level() != first->water_level()) return ground_refuse(reason, refuse_two_levels);
        }
    if (!first || first->water_kind() == water_none) return true;
    const float h = zoo.level_to_height(first->water_level());
    // A second level was refused above, so a cell that differs here has no level. It spills if its
    // corner lies under the surface and outside the circle, where smoothing will not move it.
    for (int x = gx - gr - 1; x <= gx + gr + 1; ++x)
        for (int z = gz - gr - 1; z <= gz + gr + 1; ++z)
            if (zoo.cell(x, z)->water_level() != first->water_level() && zoo.corner(x, z)->height < h && !within(x, z))
                return ground_refuse(reason, refuse_spill);
    return true;
}
