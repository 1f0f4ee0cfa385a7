// Levelling the ground to one height: the probes that find the height and the water under a brush, the
// tests that keep a stroke out of the outside area, off items and inside one tank without spilling water,
// the levelling itself with the water carried along, and the tank queries behind the tests.
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "world/items/item.h"
#include "world/park/terrain/terrain_editor.h"
#include "world/park/terrain/zoo_terrain.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cmath>

namespace {

// An item of this class refuses a circle stroke at relation 1 as well as at 0; other blockers
// refuse only at 0.
constexpr uint16_t flat_level_item_class = 21;
constexpr uint16_t flat_free_item_type = 31;
// A stroke that carries water is refused when a cell near it has either flag, while a dry stroke
// does not look at them.
constexpr uint16_t flat_foreign_water = cell_fence | cell_cage_barrier; // flag bits 4 and 6
// 32 times the square root of 2, the diagonal of a cell 32 units wide. The circle tests add it to
// the radius so that cells just beyond the brush are examined too.
constexpr float flat_cell_diagonal = 45.254833f;

// Both parts must be tested: flat_water can leave a level on a cell whose kind is none, and such a
// cell is dry.
bool flat_has_water(const ZooCell& c) { return c.water_kind() != water_none && c.water_level() != zoo_no_water_level; }
float flat_water_height(const ZooCell& c) { return Zoo::level_to_height(c.water_level()); }

// Items that hold the ground and are not the free-height kind.
bool flat_blocker(const ItemInfo& info) { return ground_item_holds(info) && info.item_type != flat_free_item_type; }

// The water a levelled cell ends with (both operations).
void flat_water(Zoo& zoo, int x, int z, uint8_t kind, int level, bool keep_or_set) {
    ZooCell* c = zoo.cell(x, z);
    if (!c) return;
    const float low = zoo.min_corner_height({x, z, x, z});
    if (kind == water_none) {
        // A dry stroke does not drain water that still stands above the levelled ground.
        if (flat_has_water(*c) && flat_water_height(*c) > low) return;
        // The circle passes false and touches only cells that have a water kind. The rectangle
        // passes true, which clears the kind regardless and also stores the stroke's level.
        if (!keep_or_set) {
            if (c->water_kind() != water_none) zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
            return;
        }
        zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
        zoo.set_water_level({x, z, x, z}, level);
        return;
    }
    // Water exactly level with the lowest corner has no depth and counts as dry. The level is
    // cleared along with the kind, so no old surface height is left behind.
    if (Zoo::level_to_height(level) <= low) {
        zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
        zoo.set_water_level({x, z, x, z}, zoo_no_water_level);
    } else {
        zoo.set_water_kind({x, z, x, z}, kind, 0, 0);
        zoo.set_water_level({x, z, x, z}, level);
    }
}

// The held items' footprint corners the rule picks are kept within their heights; the change comes back.
template <typename Picked>
float flat_clamp_items(Zoo& zoo, CellRect items_area, Picked picked) {
    float change = 0.0f;
    for (auto items = zoo.items_in_rect(items_area, 1); !items.empty(); items.pop_back()) {
        const ItemInfo* info = items.back()->info();
        // The free-height kind is clamped here as well, although flat_blocker leaves it out: it
        // does not stop a stroke, but its height limits still apply.
        if (!info || !ground_item_holds(*info)) continue;
        const CellRect fp = items.back()->footprint();
        // Corners run one past the last cell, so a footprint over cells 3 to 4 has corners 3 to 5.
        // A corner shared by two items is clamped by each in turn, and the item handled last has
        // the final say.
        for (int x = fp.x1; x <= fp.x2 + 1; ++x)
            for (int z = fp.z1; z <= fp.z2 + 1; ++z) {
                ZooCorner* c = zoo.corner(x, z);
                if (!c || !picked(x, z)) continue;
                const float old = c->height;
                c->height = Misc::clamp_float(c->height, info->min_ground_height, info->max_ground_height);
                change += std::fabs(old - c->height);
            }
    }
    return change;
}

// Locked corners are skipped by the levelling loops, which keeps roads at their height. Each lock
// is cut to the corners rectangle because the caller later unlocks just that rectangle; a lock
// outside it would remain. With corners 5 to 9, a road on cell 4 locks corner 5 but not corner 4.
void flat_lock_roads(Zoo& zoo, CellRect cells, CellRect corners) {
    for (int x = cells.x1; x <= cells.x2; ++x)
        for (int z = cells.z1; z <= cells.z2; ++z)
            if (const ZooCell* c = zoo.cell(x, z); c && zoo.road_type(*c))
                zoo.set_corner_lock({std::max(x, corners.x1), std::max(z, corners.z1), std::min(x + 1, corners.x2),
                                     std::min(z + 1, corners.z2)},
                                    1, 0, 0, 0, 0);
}

} // namespace

// Starts from the highest corner and moves to the elevation of a blocking item whenever that lies
// nearer to zero. With a highest corner of 20 and items at 12 and -5 the result is -5. Signs are
// ignored in the comparison, so it is not a plain minimum.
float TerrainEditor::flatten_height_for_rect(int x1, int z1, int x2, int z2) const {
    const CellRect area = CellRect{x1, z1, x2, z2}.clipped(zoo.width, zoo.depth);
    // No part of the rectangle lies in the park. The result is 100 above the highest height
    // allowed, so it cannot be mistaken for a corner height within the limits.
    if (area.empty()) return static_cast<float>(zoo_max_height) + 100.0f;
    float h = zoo.max_corner_height(area);
    // The search reaches one cell past the rectangle, so an item standing right beside it also has
    // a say in the height.
    for (auto items = zoo.items_in_rect(area.grown(1, 1), 1); !items.empty(); items.pop_back()) {
        const ItemInfo* info = items.back()->info();
        if (info && flat_blocker(*info) && std::fabs(items.back()->elevation) < std::fabs(h))
            h = items.back()->elevation;
    }
    return h;
}

// Height and water are picked up together: whenever a higher corner is found, the water of the
// cell at that corner replaces the earlier choice. Items looked at afterwards can change the
// height but leave the water as it is.
float TerrainEditor::flatten_height_for_circle(float cx, float cz, float radius, uint8_t& water_kind,
                                               int& water_level) const {
    const GroundCircle c(cx, cz, radius);
    // Pulls the starting cell into the park, so a brush centred beyond the border still has a
    // corner and a cell to read.
    const int sx = std::clamp(c.gx, 0, zoo.width - 1), sz = std::clamp(c.gz, 0, zoo.depth - 1);
    float h = zoo.corner(sx, sz)->height;
    water_kind = zoo.cell(sx, sz)->water_kind();
    water_level = zoo.cell(sx, sz)->water_level();
    for (int x = std::max(c.gx - c.gr - 2, 0); x < std::min(c.gx + c.gr + 2, zoo.width + 1); ++x)
        for (int z = std::max(c.gz - c.gr - 2, 0); z < std::min(c.gz + c.gr + 2, zoo.depth + 1); ++z) {
            // Only a strictly higher corner takes over, so among equally high corners the first
            // one met decides the water.
            if (!c.within(x, z, radius) || zoo.corner(x, z)->height <= h) continue;
            h = zoo.corner(x, z)->height;
            // The last row and column of corners have no cell of the same index. There the height
            // is taken and the water found before is kept.
            if (const ZooCell* cl = zoo.cell(x, z)) water_kind = cl->water_kind(), water_level = cl->water_level();
        }
    const CellRect square{c.gx - c.gr - 2, c.gz - c.gr - 2, c.gx + c.gr + 2, c.gz + c.gr + 2};
    for (auto items = zoo.items_in_rect(square, 1); !items.empty(); items.pop_back()) {
        const ItemInfo* info = items.back()->info();
        const CellRect fp = items.back()->footprint();
        // Only relation 1 counts. can_flatten_circle refuses any blocker at relation 0, so an item
        // there has no use as a height to level to.
        if (!info || !flat_blocker(*info) ||
            circle_rect_relation(cx, cz, radius * radius, 32.0f * fp.x1, 32.0f * fp.z1, 32.0f * (fp.x2 + 1),
                                 32.0f * (fp.z2 + 1)) != 1)
            continue;
        if (std::fabs(items.back()->elevation) < std::fabs(h)) h = items.back()->elevation;
    }
    return h;
}

// Steps from a cell in one direction, and the first cell carrying a tank id settles the answer:
// the wanted tank gives its id, another tank gives 0. Exactly one of dx and dz must be 1 or -1;
// with both zero, a start cell without a tank would keep the loop running forever.
uint16_t TerrainEditor::tank_toward(int x, int z, int dx, int dz, uint16_t tank_id) const {
    const Tank* tank = zoo.tanks.get(tank_id);
    if (!tank) return 0;
    // The side of the tank's rectangle that the walk heads for. Nothing of the tank lies beyond
    // it, so the walk can end there.
    const int edge = dx > 0 ? tank->x2 : dx < 0 ? tank->x1 : dz > 0 ? tank->z2 : tank->z1;
    for (;; x += dx, z += dz) {
        if (const ZooCell* c = zoo.cell(x, z); c && c->tank_id()) return c->tank_id() == tank_id ? tank_id : 0;
        // Tested after the cell itself, so the edge cell is still examined. With x2 at 9, a walk
        // to the right from 5 looks at cells 5 to 9 before giving up. The greater and less tests
        // end a walk that started past the edge.
        if ((dx && x == edge) || (dz && z == edge) || (dx > 0 && x > edge) || (dx < 0 && x < edge) ||
            (dz > 0 && z > edge) || (dz < 0 && z < edge))
            return 0;
    }
}

// Passing 0 as tank_id asks for whichever walled tank holds the rectangle; any other value asks
// whether it is that tank. The first cell with a known tank decides for the whole rectangle, and a
// tank of another kind gives 0 at once. Only when no cell has one are the four directions
// searched.
uint16_t TerrainEditor::tank_around(int x1, int z1, int x2, int z2, uint16_t tank_id) const {
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z) {
            const ZooCell* c = zoo.cell(x, z);
            // An id that the tank table no longer resolves is treated like no tank, and the scan
            // goes on.
            const Tank* t = c && c->tank_id() ? zoo.tanks.get(c->tank_id()) : nullptr;
            if (!t) continue;
            if (t->kind != tank_walled) return 0;
            if (tank_id == 0) return t->id;
            return t->id == tank_id ? tank_id : 0;
        }
    // No cell names a tank, so the middle cell stands for the rectangle: it lies inside a tank if
    // that tank is the first one met in all four directions.
    const int cx = (x1 + x2) / 2, cz = (z1 + z2) / 2;
    auto surrounds = [&](uint16_t id) {
        return tank_toward(cx, cz, 1, 0, id) && tank_toward(cx, cz, -1, 0, id) && tank_toward(cx, cz, 0, 1, id) &&
               tank_toward(cx, cz, 0, -1, id);
    };
    if (tank_id) return surrounds(tank_id) ? tank_id : 0;
    // Slot 0 is left out because an id of 0 means no tank. Counting down makes the highest
    // matching slot win.
    for (int32_t k = zoo.tanks.slot_count(); k >= 1; --k)
        if (const Tank* t = zoo.tanks.get(static_cast<uint32_t>(k)); t && t->kind == tank_walled && surrounds(t->id))
            return t->id;
    return 0;
}

// Changes nothing; the first test that fails sets the reason, so the order of the tests decides
// which message comes out when several apply. Tank and water rules hold only for an anchored
// stroke, while the ground, border and item tests always run.
bool TerrainEditor::can_flatten_rect(int x1, int z1, int x2, int z2, uint8_t water_kind, int water_level,
                                     const FlattenStroke& stroke, int32_t* reason) const {
    const CellRect area = CellRect{x1, z1, x2, z2}.clipped(zoo.width, zoo.depth);
    if (area.empty()) return ground_refuse(reason, refuse_flatten_ground);
    // From here on the coordinates are those of the clipped rectangle, so the corners inside it
    // can be read without a null check. The rings around it can still leave the map and are
    // checked.
    x1 = area.x1, z1 = area.z1, x2 = area.x2, z2 = area.z2;
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z)
            if (!zoo.corner(x, z)->is_editable()) return ground_refuse(reason, refuse_flatten_ground);
    // The cells one step out share the corners that will be moved, so they must be free to change
    // as well.
    for (int x = x1 - 1; x <= x2 + 1; ++x)
        for (int z = z1 - 1; z <= z2 + 1; ++z) {
            const ZooCell* c = zoo.cell(x, z);
            if (!c) continue;
            if (c->has_flag(cell_outside_area)) return ground_refuse(reason, refuse_outside_area);
            if (c->has_flag(cell_wall_footprint)) return ground_refuse(reason, refuse_flatten_ground);
        }
    if (stroke.anchored) {
        if (!stroke.default_height) {
            // A stroke begun outside a tank may not enter one, and a stroke begun in a tank must
            // stay in that same tank. Levelling to the default height is exempt from both.
            if (stroke.tank_id == 0 && tank_around(x1, z1, x2, z2, 0)) return ground_refuse(reason, refuse_enters_tank);
            if (stroke.tank_id != 0 && !tank_around(x1, z1, x2, z2, static_cast<uint16_t>(stroke.tank_id)))
                return ground_refuse(reason, refuse_leaves_tank);
        }
        if (water_kind == water_none) {
            for (int x = x1 - 1; x <= x2 + 1; ++x)
                for (int z = z1 - 1; z <= z2 + 1; ++z) {
                    const ZooCell* c = zoo.cell(x, z);
                    if (!c || !flat_has_water(*c)) continue;
                    // A pond refuses ground below 0 and a pool refuses ground at or below its
                    // surface. Beside a pool standing at 8, a stroke to 8 is refused and one to
                    // 8.5 passes.
                    if ((c->water_kind() == water_pond && stroke.height < 0.0f) ||
                        (c->water_kind() == water_pool && stroke.height <= flat_water_height(*c)))
                        return ground_refuse(reason, refuse_spill);
                }
        } else {
            const float h = zoo.level_to_height(water_level);
            // Two cells out, because flatten_rect also writes water into the ring one cell out.
            // The cells beyond that ring would then touch the new water and must not hold another
            // kind or level.
            for (int x = x1 - 2; x <= x2 + 2; ++x)
                for (int z = z1 - 2; z <= z2 + 2; ++z) {
                    const ZooCell* c = zoo.cell(x, z);
                    if (!c) continue;
                    if ((c->water_kind() != water_none && c->water_kind() != water_kind) ||
                        (c->flags() & flat_foreign_water))
                        return ground_refuse(reason, refuse_flatten_ground);
                    if (c->water_kind() == water_kind && c->water_level() != water_level)
                        return ground_refuse(reason, refuse_two_levels);
                }
            // A dry cell beside the rectangle whose outer corner lies below the water lets it spill.
            auto spills = [&](int cx, int cz, int kx, int kz) {
                const ZooCell* c = zoo.cell(cx, cz);
                const ZooCorner* k = zoo.corner(kx, kz);
                return c && k && c->water_kind() == water_none && k->height < h;
            };
            // Each side is judged by the corner farthest from the rectangle. For cells 5 to 8 that
            // is corner 4 of cell 4 on one side and corner 10 of cell 9 on the other. These two
            // columns include the diagonal cells, so the rows below need only x1 to x2.
            for (int z = z1 - 1; z <= z2 + 1; ++z)
                if (spills(x1 - 1, z, x1 - 1, z) || spills(x2 + 1, z, x2 + 2, z))
                    return ground_refuse(reason, refuse_spill);
            for (int x = x1; x <= x2; ++x)
                if (spills(x, z1 - 1, x, z1 - 1) || spills(x, z2 + 1, x, z2 + 2))
                    return ground_refuse(reason, refuse_spill);
            // For the two diagonal cells at the high z end, the column loop read the corner at z2
            // + 1. Their outermost corner is at z2 + 2 and is tested here.
            if (spills(x1 - 1, z2 + 1, x1 - 1, z2 + 2) || spills(x2 + 1, z2 + 1, x2 + 2, z2 + 2))
                return ground_refuse(reason, refuse_spill);
        }
    }
    const CellRect cells{x1, z1, x2, z2};
    // An item next to the rectangle shares a levelled corner with it: with cells 5 to 8, corner 9
    // also belongs to an item on cell 9.
    for (auto items = zoo.items_in_rect(cells.grown(1, 1), 1); !items.empty(); items.pop_back()) {
        const ItemInfo* info = items.back()->info();
        if (info && flat_blocker(*info) &&
            (items.back()->footprint().grown(1, 1).overlaps(cells) || info->item_class == flat_level_item_class))
            return ground_refuse(reason, refuse_flatten_item);
    }
    return true;
}

// Follows the same rules as the rectangle test, with differences: spills and tank crossings are
// refused with refuse_silently, and the tank is judged at the centre cell alone.
bool TerrainEditor::can_flatten_circle(float cx, float cz, float radius, uint8_t water_kind, int water_level,
                                       const FlattenStroke& stroke, int32_t* reason) const {
    const GroundCircle c(cx, cz, radius);
    const int gx = c.gx, gz = c.gz, gr = c.gr;
    for (int x = std::max(gx - gr - 1, 0); x <= std::min<int>(gx + gr + 1, zoo.width); ++x)
        for (int z = std::max(gz - gr - 1, 0); z <= std::min<int>(gz + gr + 1, zoo.depth); ++z) {
            bool by_outside = false;
            if (ground_corner_restricted(zoo, x, z, &by_outside) && c.touches(x, z, radius))
                return ground_refuse(reason, by_outside ? refuse_outside_area : refuse_flatten_ground);
        }
    for (int x = gx - gr; x <= gx + gr + 1; ++x)
        for (int z = gz - gr; z <= gz + gr + 1; ++z)
            if (const ZooCell* cl = zoo.cell(x, z); cl && cl->has_flag(cell_outside_area) && c.touches(x, z, radius))
                return ground_refuse(reason, refuse_flatten_ground);

    const float wide = radius + flat_cell_diagonal;
    // Runs a test on each cell within the widened radius and stops at the first one that fails.
    // The test returns true for an acceptable cell, and the whole is true when no cell is in
    // reach.
    auto wide_cells = [&](auto each) {
        for (int x = gx - gr - 2; x <= gx + gr + 2; ++x)
            for (int z = gz - gr - 2; z <= gz + gr + 2; ++z)
                if (const ZooCell* cl = zoo.cell(x, z); cl && c.touches(x, z, wide))
                    if (!each(*cl)) return false;
        return true;
    };
    if (water_kind == water_none) {
        if (stroke.anchored && !wide_cells([&](const ZooCell& cl) {
                return !flat_has_water(cl) ||
                       !((cl.water_kind() == water_pond && stroke.height < 0.0f) ||
                         (cl.water_kind() == water_pool && stroke.height <= flat_water_height(cl)));
            }))
            return ground_refuse(reason, refuse_silently);
    } else {
        // Here a cell may be dry or hold water at exactly the stroke's level; the kind of water is
        // compared separately further down.
        if (!wide_cells([&](const ZooCell& cl) {
                return !(flat_has_water(cl) && cl.water_level() != water_level) && !(cl.flags() & flat_foreign_water);
            }))
            return ground_refuse(reason, refuse_flatten_ground);
        // Water would spill over a dry corner just outside the circle that lies no higher than it.
        const float h = zoo.level_to_height(water_level);
        for (int x = std::max(gx - gr - 2, 0); x <= std::min<int>(gx + gr + 2, zoo.width); ++x)
            for (int z = std::max(gz - gr - 2, 0); z <= std::min<int>(gz + gr + 2, zoo.depth); ++z) {
                if (!c.within(x, z, radius)) continue;
                // Looks from each corner inside the circle at its neighbours outside. A dry corner
                // exactly at the water height refuses here, whereas the rectangle test refuses
                // only a lower one.
                for (int nx = x - 1; nx <= x + 1; ++nx)
                    for (int nz = z - 1; nz <= z + 1; ++nz) {
                        const ZooCorner* k = zoo.corner(nx, nz);
                        const ZooCell* cl = zoo.cell(nx, nz);
                        if (k && cl && !c.within(nx, nz, radius) && cl->water_kind() == water_none && k->height <= h)
                            return ground_refuse(reason, refuse_silently);
                    }
            }
    }
    // A centre off the map belongs to no cell, so the tank rule is skipped there.
    if (stroke.anchored && !stroke.default_height && zoo.cell(gx, gz)) {
        if (stroke.tank_id == 0 && tank_around(gx, gz, gx, gz, 0)) return ground_refuse(reason, refuse_silently);
        if (stroke.tank_id != 0 && !tank_around(gx, gz, gx, gz, static_cast<uint16_t>(stroke.tank_id)))
            return ground_refuse(reason, refuse_silently);
    }
    if (water_kind != water_none)
        for (int x = gx - gr - 1; x <= gx + gr + 1; ++x)
            for (int z = gz - gr - 1; z <= gz + gr + 1; ++z)
                if (const ZooCell* cl = zoo.cell(x, z);
                    cl && cl->water_kind() != water_none && cl->water_kind() != water_kind)
                    return ground_refuse(reason, refuse_flatten_ground);
    for (auto items = zoo.items_in_rect({gx - gr - 2, gz - gr - 2, gx + gr + 2, gz + gr + 2}, 1); !items.empty();
         items.pop_back()) {
        const ItemInfo* info = items.back()->info();
        if (!info || !flat_blocker(*info)) continue;
        const CellRect fp = items.back()->footprint();
        const int rel = circle_rect_relation(cx, cz, radius * radius, 32.0f * fp.x1, 32.0f * fp.z1, 32.0f * (fp.x2 + 1),
                                             32.0f * (fp.z2 + 1));
        // Relation 0 refuses every blocker. At relation 1 other blockers are let through, and
        // flatten_height_for_circle may have taken its height from one of them.
        if (rel == 0 || (info->item_class == flat_level_item_class && rel >= 0))
            return ground_refuse(reason, refuse_flatten_item);
    }
    return true;
}

// Makes none of the can_flatten_rect tests itself. The steps depend on each other: roads are
// locked first, then corners are levelled, water is settled on the new ground, items pull corners
// back within their limits, and the locks are released. Returns the summed height change of the
// corners, less what the items took back.
float TerrainEditor::flatten_rect(int x1, int z1, int x2, int z2, float height, uint8_t water_kind, int water_level) {
    const CellRect cells = CellRect{x1, z1, x2, z2}.clipped(zoo.width, zoo.depth);
    if (cells.empty()) return 0.0f;
    const CellRect corners_area{cells.x1, cells.z1, cells.x2 + 1, cells.z2 + 1};
    flat_lock_roads(zoo, cells.grown(1, 1), corners_area);
    const float target = Misc::clamp_float(height, float(zoo_min_height), float(zoo_max_height));
    float change = 0.0f;
    for (int x = corners_area.x1; x <= corners_area.x2; ++x)
        for (int z = corners_area.z1; z <= corners_area.z2; ++z) {
            ZooCorner& c = *zoo.corner(x, z);
            if (c.is_locked()) continue;
            change += std::fabs(c.height - target);
            c.height = target;
        }
    // The ring is included because its cells share levelled corners, which can leave their water
    // too low or newly give them room for it.
    for (int x = cells.x1 - 1; x <= cells.x2 + 1; ++x)
        for (int z = cells.z1 - 1; z <= cells.z2 + 1; ++z) flat_water(zoo, x, z, water_kind, water_level, true);
    change -= flat_clamp_items(zoo, cells.grown(1, 1), [&](int x, int z) { return corners_area.contains(x, z); });
    // Must cover the same rectangle that flat_lock_roads was given, or road corners would stay
    // locked.
    zoo.set_corner_lock(corners_area, 0, 0, 0, 0, 0);
    return change;
}

// Goes through the same steps as flatten_rect, but each corner is chosen by its distance from the
// centre, and water is handled around each chosen corner.
float TerrainEditor::flatten_circle(float cx, float cz, float radius, float height, uint8_t water_kind,
                                    int water_level) {
    const GroundCircle c(cx, cz, radius);
    const CellRect square{c.gx - c.gr - 2, c.gz - c.gr - 2, c.gx + c.gr + 2, c.gz + c.gr + 2};
    flat_lock_roads(zoo, square, square);
    const float target = Misc::clamp_float(height, float(zoo_min_height), float(zoo_max_height));
    float change = 0.0f;
    for (int x = std::max(square.x1, 0); x <= std::min<int>(square.x2, zoo.width); ++x)
        for (int z = std::max(square.z1, 0); z <= std::min<int>(square.z2, zoo.depth); ++z) {
            ZooCorner& k = *zoo.corner(x, z);
            if (k.is_locked() || !c.within(x, z, radius)) continue;
            change += std::fabs(k.height - target);
            k.height = target;
        }
    // A second pass, because a cell's water depends on all its corners and they must be final
    // first. Corner (5, 7) touches cells 4 to 5 by 6 to 7. Neighbouring corners visit the same
    // cell again, which is harmless as a repeat gives the same result.
    for (int x = std::max(square.x1, 0); x <= std::min<int>(square.x2, zoo.width); ++x)
        for (int z = std::max(square.z1, 0); z <= std::min<int>(square.z2, zoo.depth); ++z)
            if (c.within(x, z, radius))
                for (int i = x - 1; i <= x; ++i)
                    for (int j = z - 1; j <= z; ++j) flat_water(zoo, i, j, water_kind, water_level, false);
    change -= flat_clamp_items(zoo, square, [&](int x, int z) { return c.within(x, z, radius); });
    zoo.set_corner_lock(square, 0, 0, 0, 0, 0);
    return change;
}
