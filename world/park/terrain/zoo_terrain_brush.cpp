// The height brushes: raising and lowering the corners under a square or round brush with a falloff ring,
// held by the items and road tiles under and around it, and the water kinds and levels that follow the new
// ground. Also the helpers the other ground brushes share.
#include "data/park/item_res.h"
#include "engine/direction.h"
#include "engine/misc.h"
#include "world/items/item.h"
#include "world/park/terrain/terrain_editor.h"
#include "world/park/terrain/zoo_terrain.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr uint16_t fence_item_class = 5;
constexpr uint16_t free_height_item_type = 31; // limits the brush without stopping it
// Serves twice: negated, as the large first step of a salt-water bed under the square brush, and
// as the height of a bank above a neighbouring pond's surface.
constexpr float salt_lift = 20.0f;
constexpr float fresh_bed_depth = 20.0f;
constexpr float road_low = -19.0f;

bool has_level(const ZooCell& c) { return c.water_level() != zoo_no_water_level; }

// The height of the cell's own water level, 0 without one.
float own_water_height(const ZooCell* c) { return c && has_level(*c) ? Zoo::level_to_height(c->water_level()) : 0.0f; }

float cell_low(const Zoo& zoo, int x, int z) { return zoo.min_corner_height({x, z, x, z}); }

// Accepts a null cell, which the brushes pass for corners on the map's far edge.
bool walled_tank_cell(const Zoo& zoo, const ZooCell* c) {
    if (!c || !c->tank_id()) return false;
    const Tank* t = zoo.tanks.get(c->tank_id());
    return t && t->kind == tank_walled;
}

// The height limits a brush keeps to; items and road tiles tighten them.
struct BrushLimits {
    float low = static_cast<float>(zoo_min_height), high = static_cast<float>(zoo_max_height);
    // The bound nearer zero wins, compared by magnitude. From a low of -60, an item allowing -30
    // brings it to -30, and a later one allowing -50 changes nothing.
    void tighten(float lo, float hi) {
        if (std::fabs(hi) < std::fabs(high)) high = hi;
        if (std::fabs(lo) < std::fabs(low)) low = lo;
    }
    void road() {
        if (std::fabs(high) > zoo_max_height) high = zoo_max_height;
        // A road keeps the ground from sinking below -19; a low already nearer zero, such as -12,
        // stays.
        if (std::fabs(low) > -road_low) low = road_low;
    }
};

// Clears every lock of the worked rectangle when the brush returns, whichever way it does.
class BrushLocks {
public:
    // The worked rectangle must cover each bound later given to lock, since the destructor clears
    // no corner beyond it and a leftover lock would hold that corner in later strokes.
    BrushLocks(Zoo& zoo, CellRect worked) : zoo(zoo), worked(worked) {}
    ~BrushLocks() { zoo.set_corner_lock(worked, 0, 0, 0, 0, 0); }
    BrushLocks(const BrushLocks&) = delete;
    BrushLocks& operator=(const BrushLocks&) = delete;
    // Locks the corners x1..x2, z1..z2 that lie inside the bound (corners, inclusive).
    void lock(int x1, int z1, int x2, int z2, CellRect bound) {
        for (int x = std::max(x1, bound.x1); x <= std::min(x2, bound.x2); ++x)
            for (int z = std::max(z1, bound.z1); z <= std::min(z2, bound.z2); ++z)
                if (ZooCorner* c = zoo.corner(x, z)) c->flags |= ZooCorner::locked;
    }

private:
    Zoo& zoo;
    CellRect worked;
};

// Water found near the brush: its level and kind.
struct WaterSeen {
    int level = zoo_no_water_level;
    uint8_t kind = 0;
    bool found() const { return level != zoo_no_water_level; }
};

// The water kinds of the four cells around a corner that was moved (both brushes).
void corner_water_kinds(Zoo& zoo, int x, int z, const GroundTools& tools, const WaterSeen& seen, float step) {
    // Corner (5, 7) belongs to cells 4 to 5 by 6 to 7; at the map's low edge the range is cut to
    // 0. The salt-water tool goes first, then fresh water or a pond seen nearby, then plain
    // lowering, then raising. Drying affects just cell (x, z), not the other three.
    const ZooCell* c = zoo.cell(x, z);
    const CellRect around{std::max(x - 1, 0), std::max(z - 1, 0), x, z};
    if (tools.salt_water) {
        zoo.set_water_kind(around, water_pool, 0, 0);
    } else if (tools.fresh_water || seen.kind == water_pond) {
        zoo.set_water_kind(around, water_pond, 0, 0);
        if (c && has_level(*c) && own_water_height(c) < cell_low(zoo, x, z))
            zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
    } else if (step < 0.0f) {
        zoo.set_water_kind(around, water_pool, 0, 0);
    } else if (c && own_water_height(c) < cell_low(zoo, x, z)) {
        zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
    }
}

// The cell takes the level when that water stands above its lowest corner, else runs dry.
void take_level_or_dry(Zoo& zoo, int x, int z, int level) {
    // Water exactly level with the lowest corner covers nothing, so the cell runs dry on equality.
    if (Zoo::level_to_height(level) > cell_low(zoo, x, z)) zoo.set_water_level({x, z, x, z}, level);
    else zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
}

// Gives the first cell of the four-cell road tile holding v: 7 becomes 4. Integer division cuts
// toward zero, so -3 becomes 0 and -5 becomes -4.
int trunc4(int v) { return v / 4 * 4; }

} // namespace

// ---- Shared helpers ----

float smooth_falloff(float value, float t) {
    Direction d;
    // Maps t from 0 to 1 onto 90 down to -90 degrees. A value of 8 gives 8 at t = 0, 4 at t = 0.5
    // and 0 at t = 1, flat at both ends so the slope joins the ground without a crease.
    d.set_degree((1.0f - t) * 180.0f - 90.0f);
    return (d.sin() + 1.0f) * value * 0.5f;
}

int circle_rect_relation(float cx, float cz, float radius_sq, float x1, float z1, float x2, float z2) {
    auto within = [&](float x, float z) { return (x - cx) * (x - cx) + (z - cz) * (z - cz) <= radius_sq; };
    // A circle is convex, so four corners inside mean the whole rectangle is.
    if (within(x1, z1) && within(x2, z1) && within(x1, z2) && within(x2, z2)) return 1;
    // Clamping the centre into the rectangle gives its nearest point. For a centre (0, 0), radius
    // 10 and a rectangle from (5, -3) to (20, 3) that is (5, 0), inside the circle, so the result
    // is 0. This needs x1 <= x2 and z1 <= z2.
    const float nx = std::min(std::max(cx, x1), x2), nz = std::min(std::max(cz, z1), z2);
    return within(nx, nz) ? 0 : -1;
}

int circle_rect_relation(float cx, float cz, float radius_sq, int x1, int z1, int x2, int z2) {
    return circle_rect_relation(cx, cz, radius_sq, float(x1), float(z1), float(x2), float(z2));
}

bool corner_beside_circle(float cx, float cz, float radius_sq, float px, float pz) {
    auto within = [&](float x, float z) { return (x - cx) * (x - cx) + (z - cz) * (z - cz) <= radius_sq; };
    if (within(px, pz)) return false;
    // On an axis where the point is level with the centre there is no step. With the centre at (0,
    // 0) and radius 50, the point (64, 32) lies outside, but stepping to (32, 32) gets inside, so
    // it counts as beside.
    const float sx = px > cx ? -32.0f : px < cx ? 32.0f : 0.0f;
    const float sz = pz > cz ? -32.0f : pz < cz ? 32.0f : 0.0f;
    return within(px + sx, pz) || within(px, pz + sz) || within(px + sx, pz + sz);
}

// The casts cut toward zero, so a centre at -20 lands in cell 0, not -1.
GroundCircle::GroundCircle(float cx, float cz, float r)
    : cx(cx), cz(cz), r(r), gx(static_cast<int>(cx / 32.0f)), gz(static_cast<int>(cz / 32.0f)),
      gr(static_cast<int>(r / 32.0f)) {}

bool GroundCircle::within(int x, int z, float radius) const {
    const float dx = 32.0f * x - cx, dz = 32.0f * z - cz;
    return dx * dx + dz * dz <= radius * radius;
}

bool ground_refuse(int32_t* reason, int32_t text) {
    if (reason) *reason = text;
    return false;
}

bool ground_corner_restricted(const ZooGrid& zoo, int x, int z, bool* by_outside) {
    if (by_outside) *by_outside = false;
    const ZooCorner* c = zoo.corner(x, z);
    // A corner off the map is restricted, with by_outside left false.
    if (!c) return true;
    // The cells around the corner are looked at before its own editable flag, so by_outside is set
    // even when the corner is also not editable. Cells missing at the map's edge are skipped.
    for (int dx = -1; dx <= 0; ++dx)
        for (int dz = -1; dz <= 0; ++dz)
            if (const ZooCell* cell = zoo.cell(x + dx, z + dz); cell && cell->has_flag(cell_outside_area)) {
                if (by_outside) *by_outside = true;
                return true;
            }
    return !c->is_editable();
}

bool ground_item_holds(const ItemInfo& info) {
    return !(info.item_class == fence_item_class && !(info.flags & item_solid_fence));
}

// ---- Zoo ----

void TerrainEditor::set_cell_corner_heights(int x, int z, float height) {
    // Writes the heights directly, without limits, locks or water updates; the caller has to see
    // to those.
    for (int dx = 0; dx <= 1; ++dx)
        for (int dz = 0; dz <= 1; ++dz)
            if (ZooCorner* c = zoo.corner(x + dx, z + dz)) c->height = height;
}

// Gathers limits and locks from items and roads, moves the corners, then settles the water levels.
// Returns the sum of absolute height changes. The early returns of 0 all come before the first
// corner moves. With add false, step is the height to set instead of an offset.
float TerrainEditor::adjust_height_rect(int x1, int z1, int x2, int z2, float step, int f, bool add,
                                        const GroundTools& tools) {
    const int X1 = x1 - f, Z1 = z1 - f, X2 = x2 + f, Z2 = z2 + f;
    const CellRect ring{X1, Z1, X2, Z2}, brush{x1, z1, x2, z2};
    const CellRect lock_bound{X1, Z1, x2 + 1 + f, z2 + 1 + f};
    // Made before the first early return so that locks already set are released on those paths
    // too.
    BrushLocks locks(zoo, {X1 - 2, Z1 - 2, x2 + f + 3, z2 + f + 3});
    BrushLimits limits;

    for (auto it = zoo.items_in_rect(lock_bound, 1); !it.empty(); it.pop_back()) {
        const Item* item = it.back();
        const ItemInfo* info = item->info();
        if (!info || !ground_item_holds(*info)) continue;
        const CellRect fp = item->footprint();
        if (!fp.overlaps(ring)) continue;
        // An item of this type tightens the limits from the falloff ring as well and is not asked
        // to fit inside the brush.
        if (info->item_type == free_height_item_type) {
            limits.tighten(info->min_ground_height, info->max_ground_height);
        } else if (fp.overlaps(brush)) {
            if (!brush.contains(fp)) return 0.0f;
            limits.tighten(info->min_ground_height, info->max_ground_height);
        } else {
            // Items in the ring keep their ground. The + 1 takes in the far corners of the
            // footprint's last cells.
            locks.lock(fp.x1, fp.z1, fp.x2 + 1, fp.z2 + 1, lock_bound);
        }
    }

    // A road running across the brush's border would be torn.
    auto road_at = [this](int x, int z) {
        const ZooCell* c = zoo.cell(x, z);
        return c && zoo.road_type(*c) != 0;
    };
    // Compares each border cell with its neighbour just outside: road on both sides means the road
    // crosses the border, and the stroke is given up.
    for (int x = x1; x <= x2; ++x)
        if ((road_at(x, z1) && road_at(x, z1 - 1)) || (road_at(x, z2) && road_at(x, z2 + 1))) return 0.0f;
    for (int z = z1; z <= z2; ++z)
        if ((road_at(x1, z) && road_at(x1 - 1, z)) || (road_at(x2, z) && road_at(x2 + 1, z))) return 0.0f;

    // Roads lie in tiles of four by four cells, and the tile's first cell stands for it. With X1 =
    // 6 the scan starts at 4 so the tile over cells 4 to 7 is not missed.
    for (int tx = trunc4(X1); tx <= trunc4(X2); tx += 4)
        for (int tz = trunc4(Z1); tz <= trunc4(Z2); tz += 4) {
            if (!road_at(tx, tz)) continue;
            const CellRect tile{tx, tz, tx + 3, tz + 3};
            if (!tile.overlaps(ring)) continue;
            if (tile.overlaps(brush)) {
                if (!brush.contains(tile)) return 0.0f;
                limits.road();
            } else {
                // Four cells have five corners along a side, hence tx to tx + 4.
                locks.lock(tx, tz, tx + 4, tz + 4, {X1, Z1, X2 + 1, Z2 + 1});
            }
        }

    // The casts cut toward zero, which can narrow the range but not widen it: -12.7 becomes -12.
    const int low_i = static_cast<int>(limits.low), high_i = static_cast<int>(limits.high);
    // Keeps the requested step as a whole number, because the salt-water branch in the corner loop
    // overwrites step.
    const auto step_i = static_cast<int16_t>(step);
    const bool watery = tools.fresh_water || tools.salt_water || step < 0.0f;

    WaterSeen seen;
    // The break leaves just the inner loop, so the result comes from the last column that has a
    // level, and within it from the first such cell.
    if (watery)
        for (int x = X1; x <= X2; ++x)
            for (int z = Z1; z <= Z2; ++z)
                if (const ZooCell* c = zoo.cell(x, z); c && has_level(*c)) {
                    seen = {c->water_level(), c->water_kind()};
                    break;
                }

    // With a falloff, all corners of the brush's cells move fully and the ring slopes down.
    // Without one, the border corners must stay so that neighbouring cells are not tilted: a brush
    // on cells 4 to 6 with f = 0 moves corners 5 and 6 and leaves 4 and 7.
    const CellRect gap_rect = f > 0 ? CellRect{x1, z1, x2 + 1, z2 + 1} : CellRect{x1 + 1, z1 + 1, x2, z2};
    float volume = 0.0f;
    // There is one more corner than cells along each axis, so the bound includes width and depth,
    // and cl may be null there. Each use of it below has to allow for that.
    for (int x = std::max(X1, 0); x <= std::min<int>(X2, zoo.width); ++x)
        for (int z = std::max(Z1, 0); z <= std::min<int>(Z2, zoo.depth); ++z) {
            ZooCorner& c = *zoo.corner(x, z);
            const ZooCell* cl = zoo.cell(x, z);
            if (c.is_locked() || (tools.fresh_water && walled_tank_cell(zoo, cl)) ||
                ground_corner_restricted(zoo, x, z))
                continue;
            const int d = Misc::rect_gap(x, z, x, z, gap_rect.x1, gap_rect.z1, gap_rect.x2, gap_rect.z2);
            // Picks the step for each corner. In a tank, ground above the tank's water drops by
            // 20; outside one, ground above -20 does. From 5 the corner goes to -15, then -35, and
            // from there on the requested step applies.
            if (step < 0.0f && tools.salt_water) {
                if (const Tank* t = cl && cl->tank_id() ? zoo.tanks.get(cl->tank_id()) : nullptr)
                    step = static_cast<float>(t->water_height()) < c.height ? -salt_lift : step_i;
                else step = c.height <= -salt_lift ? step_i : -salt_lift;
            }
            if (d > f) continue;
            const float old = c.height;
            const bool core = d == 0;
            // With f = 4, a step of 8 and a gap of 1, the change is about 6.8. When f is 0 the gap
            // test above lets just the core through, so the division is not reached.
            const float change = core ? step : smooth_falloff(step, float(d) / float(f));
            c.height = add ? c.height + change : change;

            const float wh = own_water_height(cl);
            // The floor from items and roads holds for the core alone; the ring may sink to the
            // map's minimum. The ceiling holds for both.
            float lo = core ? float(low_i) : float(zoo_min_height), hi = float(high_i);
            if (cl && has_level(*cl)) {
                if (tools.salt_water) {
                    // Keeps the ring under salt water at least 20 below its surface: with water at
                    // 10, the ground may not rise above -10.
                    if (!core) hi = wh - fresh_bed_depth;
                } else if (tools.fresh_water || seen.kind == water_pond) {
                    // Both bounds are equal, so a pond's bed comes out flat at exactly 20 below
                    // its surface, whatever the step was.
                    lo = hi = wh - fresh_bed_depth;
                }
            }
            c.height = Misc::clamp_float(c.height, lo, hi);
            // Called after the clamp, since the drying test inside reads the corner's final
            // height.
            corner_water_kinds(zoo, x, z, tools, seen, step);
            volume += std::fabs(old - c.height);
        }

    // Plain raising ends here: the corner loop has already dried the cells that rose above their
    // water, and no level has to be handed out.
    if (!watery) return volume;
    if (seen.found()) {
        // Starts one cell lower than the ring, because moving corner X1 also changed the water
        // kind of cell X1 - 1.
        for (int x = X1 - 1; x <= X2; ++x)
            for (int z = Z1 - 1; z <= Z2; ++z) {
                const ZooCell* c = zoo.cell(x, z);
                if (!c) continue;
                const uint8_t k = c->water_kind();
                if ((k == water_pool && (tools.salt_water || step < 0.0f)) ||
                    (k == water_pond && (tools.fresh_water || seen.kind == water_pond)))
                    take_level_or_dry(zoo, x, z, seen.level);
                else if (k == water_none) zoo.set_water_level({x, z, x, z}, zoo_no_water_level);
            }
        return volume;
    }
    // No water was near, so cells given a kind by the stroke take the default level. Walled tanks
    // and cells that already have a level keep theirs.
    for (int x = X1 - 2; x <= x2 + f + 3; ++x)
        for (int z = Z1 - 2; z <= z2 + f + 3; ++z) {
            const ZooCell* c = zoo.cell(x, z);
            if (!c || walled_tank_cell(zoo, c) || has_level(*c)) continue;
            const uint8_t k = c->water_kind();
            if (k == water_pool && tools.salt_water) zoo.set_water_level({x, z, x, z}, zoo_default_water_level);
            else if (k == water_pond && (tools.fresh_water || seen.kind == water_pond))
                take_level_or_dry(zoo, x, z, zoo_default_water_level);
            else if (k == water_none) zoo.set_water_level({x, z, x, z}, zoo_no_water_level);
            // Reads the cell again after the changes above. A pool made by plain lowering has
            // found no level by now and is dried, so no cell keeps a water kind without one.
            if (c->water_kind() != water_none && !has_level(*c)) zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
        }
    return volume;
}

// Works like the square brush, but r and f are both world units here, while the matching admission
// test takes its falloff in cells. The early returns of 0 come before the first corner moves.
float TerrainEditor::adjust_height_circle(float cx, float cz, float r, float step, float f, bool add,
                                          const GroundTools& tools) {
    const int gx = static_cast<int>(cx / 32.0f), gz = static_cast<int>(cz / 32.0f);
    if (!zoo.cell(gx, gz)) return 0.0f;
    const int gr = static_cast<int>((r + f) / 32.0f);
    const float outer_sq = (r + f) * (r + f), core_sq = r * r;
    const CellRect worked{gx - gr - 2, gz - gr - 2, gx + gr + 2, gz + gr + 2};
    BrushLocks locks(zoo, worked);
    BrushLimits limits;

    for (auto it = zoo.items_in_rect(worked, 1); !it.empty(); it.pop_back()) {
        const Item* item = it.back();
        const ItemInfo* info = item->info();
        // Under the salt-water tool even fences without the solid flag limit, lock or stop the
        // brush.
        if (!info || (!tools.salt_water && !ground_item_holds(*info))) continue;
        const CellRect fp = item->footprint();
        const float wx1 = 32.0f * fp.x1, wz1 = 32.0f * fp.z1, wx2 = 32.0f * (fp.x2 + 1), wz2 = 32.0f * (fp.z2 + 1);
        if (circle_rect_relation(cx, cz, outer_sq, wx1, wz1, wx2, wz2) < 0) continue;
        if (info->item_type == free_height_item_type) {
            limits.tighten(info->min_ground_height, info->max_ground_height);
            continue;
        }
        // Wholly inside the core the item moves with the ground and its limits apply. Wholly
        // outside it, but reached by the falloff, its corners are locked. Cut by the core's edge,
        // it stops the stroke.
        switch (circle_rect_relation(cx, cz, core_sq, wx1, wz1, wx2, wz2)) {
        case 1: limits.tighten(info->min_ground_height, info->max_ground_height); break;
        case -1: locks.lock(fp.x1, fp.z1, fp.x2 + 1, fp.z2 + 1, worked); break;
        default: return 0.0f;
        }
    }

    for (int tx = trunc4(worked.x1); tx <= worked.x2; tx += 4)
        for (int tz = trunc4(worked.z1); tz <= worked.z2; tz += 4) {
            const ZooCell* c = zoo.cell(tx, tz);
            if (!c || zoo.road_type(*c) == 0) continue;
            const float wx1 = 32.0f * tx, wz1 = 32.0f * tz, wx2 = 32.0f * (tx + 3), wz2 = 32.0f * (tz + 3);
            if (circle_rect_relation(cx, cz, outer_sq, wx1, wz1, wx2, wz2) < 0) continue;
            switch (circle_rect_relation(cx, cz, core_sq, wx1, wz1, wx2, wz2)) {
            case 1: limits.road(); break;
            case -1: locks.lock(tx, tz, tx + 4, tz + 4, worked); break;
            default: return 0.0f;
            }
        }

    const int low_i = static_cast<int>(limits.low), high_i = static_cast<int>(limits.high);
    const auto step_i = static_cast<int16_t>(step);
    const bool watery = tools.fresh_water || tools.salt_water || step < 0.0f;
    auto dist_sq = [cx, cz](int x, int z) {
        const float dx = 32.0f * x - cx, dz = 32.0f * z - cz;
        return dx * dx + dz * dz;
    };

    WaterSeen seen;
    // Stops at the first level met, looking at the four cells around each corner inside the outer
    // circle. Cells under a wall's footprint are passed over.
    if (watery)
        for (int x = gx - gr - 1; x <= gx + gr + 1 && !seen.found(); ++x)
            for (int z = gz - gr - 1; z <= gz + gr + 1 && !seen.found(); ++z) {
                if (dist_sq(x, z) > outer_sq) continue;
                for (const auto& [ax, az] : {std::pair{x, z}, {x - 1, z}, {x, z - 1}, {x - 1, z - 1}})
                    if (const ZooCell* c = zoo.cell(ax, az);
                        c && has_level(*c) && !c->has_flag(cell_wall_footprint) && !seen.found())
                        seen = {c->water_level(), c->water_kind()};
            }

    // False when a pond is being shaped, or one is near and the salt-water tool is off. The floor
    // is then 20 below the cell's own water, or -20 for a cell without a level.
    const bool full_range = tools.salt_water || (!tools.fresh_water && seen.kind != water_pond);
    float volume = 0.0f;
    for (int x = std::max(gx - gr - 2, 0); x < std::min(gx + gr + 2, int(zoo.width)); ++x)
        for (int z = std::max(gz - gr - 2, 0); z < std::min(gz + gr + 2, int(zoo.depth)); ++z) {
            ZooCorner& c = *zoo.corner(x, z);
            if (c.is_locked() || ground_corner_restricted(zoo, x, z)) continue;
            const ZooCell* cl = zoo.cell(x, z);
            const float wh = own_water_height(cl);
            if (step < 0.0f && tools.salt_water) step = step_i;
            const float old = c.height, d2 = dist_sq(x, z);
            if (d2 <= core_sq) {
                c.height = add ? c.height + step : step;
                // Runs before the clamp, so the drying test sees the height as the step left it.
                corner_water_kinds(zoo, x, z, tools, seen, step);
                c.height = full_range ? Misc::clamp_float(c.height, float(low_i), float(high_i))
                                      : Misc::clamp_float(c.height, wh - fresh_bed_depth, float(high_i));
            } else if (d2 <= outer_sq) {
                // The part is 0 at the core's edge and 1 at the outer one: with r = 64 and f = 32,
                // a corner 80 away gets half the step. When add is false the ring takes no step
                // and is just clamped.
                if (add) c.height += smooth_falloff(step, (std::sqrt(d2) - r) / f);
                corner_water_kinds(zoo, x, z, tools, seen, step);
                c.height = Misc::clamp_float(c.height, full_range ? float(zoo_min_height) : wh - fresh_bed_depth,
                                             float(high_i));
            } else if (!tools.salt_water && !tools.fresh_water) {
                // The corner itself was not moved, but its cell may share a moved one, so a cell
                // whose ground now stands above its water is dried.
                if (wh < cell_low(zoo, x, z)) zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
            } else if (tools.salt_water && cl && cl->water_kind() == water_pool) {
                // Salt water meeting a fresh pond: the salt cell becomes the pond's bank.
                for (int i = x - 2; i <= x + 2; ++i)
                    for (int j = z - 2; j <= z + 2; ++j) {
                        const ZooCell* fresh = zoo.cell(i, j);
                        if ((i == x && j == z) || !fresh || fresh->water_kind() != water_pond) continue;
                        // A pond surface at 0 gives a bank at 20. When several pond cells lie
                        // within two cells, the last one scanned sets the height.
                        set_cell_corner_heights(x, z, own_water_height(fresh) + salt_lift);
                        zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
                    }
            }
            // For a bank cell just the corner (x, z) enters the sum here, though all four were
            // set.
            volume += std::fabs(old - c.height);
        }

    if (!watery) return volume;
    const int level = seen.found() ? seen.level : zoo_default_water_level;
    for (int x = worked.x1; x <= worked.x2; ++x)
        for (int z = worked.z1; z <= worked.z2; ++z) {
            const ZooCell* c = zoo.cell(x, z);
            if (!c || walled_tank_cell(zoo, c) || has_level(*c)) continue;
            const uint8_t k = c->water_kind();
            // Pools are settled under the salt-water tool, or after plain lowering with no pond
            // near. Lowering that found no water leaves the hole dry instead of filling it at the
            // default level.
            if (k == water_pool && (tools.salt_water || (step < 0.0f && seen.kind != water_pond))) {
                if (seen.found() || tools.salt_water) take_level_or_dry(zoo, x, z, level);
                else zoo.set_water_kind({x, z, x, z}, water_none, 0, 0);
            } else if (k == water_pond && (tools.fresh_water || seen.kind == water_pond)) {
                take_level_or_dry(zoo, x, z, level);
            } else if (k == water_none) {
                zoo.set_water_level({x, z, x, z}, zoo_no_water_level);
            }
        }
    return volume;
}
