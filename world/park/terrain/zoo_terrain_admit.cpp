// Whether a height brush may work where it stands: not past the map's margin or into the area outside the
// park, not across two water levels or fresh and salt water, not so that water spills over lower ground,
// not through items that must stay level and not under roads. A refusal names its reason.
#include "data/park/item_res.h"
#include "world/items/item.h"
#include "world/park/terrain/terrain_editor.h"
#include "world/park/terrain/zoo_terrain.h"
#include "world/park/zoo_grid.h"
#include "world/regions/tank.h"

#include <cmath>

namespace {

// Under the square brush these items also count when they stand within the truncated falloff plus
// one cell; under the round one they refuse when wholly inside the plain radius.
constexpr uint16_t level_item_class = 21; // items that must stand level
constexpr uint16_t tank_piece_class = 41;
constexpr uint16_t free_height_item_type = 31;
constexpr uint16_t fence_item_class = 5;
constexpr uint16_t cell_barrier_mask = cell_fence | cell_cage_barrier;
constexpr float deep_ground = -40.0f;
// The diagonal of a 32-unit cell, 32 times the square root of 2. A circle widened by it contains
// corner (x, z) of each cell that the plain circle reaches, so testing that one corner misses no
// cell.
constexpr float cell_diagonal = 45.254833f;

bool has_level(const ZooCell& c) { return c.water_level() != zoo_no_water_level; }

// Id 0 means no tank, and an id the tank list does not resolve counts as not walled.
bool walled_tank(const ZooGrid& zoo, const ZooCell& c) {
    const Tank* t = c.tank_id() ? zoo.tanks.get(c.tank_id()) : nullptr;
    return t && t->kind == tank_walled;
}

float cell_low(const ZooGrid& zoo, int x, int z) { return zoo.min_corner_height({x, z, x, z}); }

// The water the survey under a brush found.
struct WaterSurvey {
    // The first level met becomes the reference for the rest of the survey; height means something
    // just when found() is true. The round test keeps its own deep flag instead of this one.
    int level = zoo_no_water_level;
    float height = 0.0f;
    bool fresh = false, salt = false, deep = false;
    bool found() const { return level != zoo_no_water_level; }
    // Notes one cell; false when it brings a second level.
    bool note(const ZooCell& c) {
        // The kinds are noted before the level is looked at, so water without a level still counts
        // towards a fresh and salt mix.
        if (c.water_kind() == water_pool) salt = true;
        if (c.water_kind() == water_pond) fresh = true;
        if (!has_level(c)) return true;
        if (!found()) {
            level = c.water_level();
            height = ZooGrid::level_to_height(level);
            return true;
        }
        // Cells without a level pass earlier. Levels 3, none, 3 are accepted, while 3 followed by
        // 4 returns false.
        return c.water_level() == level;
    }
};

// The rules of the cells around a brush when a water tool is on; `second_level` is the text a second level
// refuses with under the salt-water tool. Tanks: the first walled tank met is the one the brush may touch.
class WaterMargin {
public:
    // The survey is held by reference and read at check time, so it must outlive this object and
    // have its final level, the fresh-water default included, before check runs.
    WaterMargin(const ZooGrid& zoo, const GroundTools& tools, const WaterSurvey& survey, int32_t salt_second_level)
        : zoo(zoo), tools(tools), survey(survey), salt_second_level(salt_second_level) {}

    // Must run before check under the salt-water tool, or the other-tank test there stays off
    // because walled is 0. The scan goes by x, then z, and stops at the first hit. Cells off the
    // map come back null and are skipped, so the range may overhang it.
    void find_walled_tank(int x1, int z1, int x2, int z2) {
        for (int x = x1; x <= x2 && !walled; ++x)
            for (int z = z1; z <= z2 && !walled; ++z)
                if (const ZooCell* c = zoo.cell(x, z); c && !c->has_flag(cell_outside_area) && walled_tank(zoo, *c))
                    walled = c->tank_id();
    }

    // 0 when the cell passes, else its refusal text; tank_refusal is asked for a fresh-water cell of a tank.
    template <typename TankRule>
    int32_t check(const ZooCell& c, TankRule tank_refusal) const {
        if (tools.salt_water) {
            if (c.water_kind() == water_pond) return refuse_general;
            if (has_level(c)) {
                // A neighbour with water while the brush covers none would make the stroke join
                // water that the survey did not measure.
                if (!survey.found()) return refuse_general;
                if (c.water_level() != survey.level) return salt_second_level;
            }
            // The tank need not be walled to refuse here: a cell of whatever other tank does.
            // Cells of no tank pass.
            if (walled && c.tank_id() && c.tank_id() != walled) return refuse_general;
        }
        if (tools.fresh_water) {
            if (has_level(c)) {
                if (!survey.found()) return refuse_general;
                // The rule is asked just for tank cells that have a level, and before the level
                // comparison, so the fresh and salt text wins over the two-level text.
                if (c.tank_id() && tank_refusal()) return refuse_fresh_and_salt;
                if (c.water_level() != survey.level) return refuse_two_levels;
            }
            // Reached by dry cells too, so a walled tank next to a fresh-water bed refuses even
            // when empty.
            if (walled_tank(zoo, c)) return refuse_general;
        }
        // This 0 has the same value as refuse_silently, so a rule added here must return a
        // non-zero text or the callers take it for a pass.
        return 0;
    }

private:
    const ZooGrid& zoo;
    const GroundTools& tools;
    const WaterSurvey& survey;
    int32_t salt_second_level;
    uint16_t walled = 0;
};

// The footprint as a world rectangle.
struct WorldRect {
    float x1, z1, x2, z2;
};
// Footprints count their last cell, hence the + 1 on the far sides: cells 2 to 3 become world 64
// to 128.
WorldRect world_rect(const CellRect& fp) {
    return {32.0f * fp.x1, 32.0f * fp.z1, 32.0f * (fp.x2 + 1), 32.0f * (fp.z2 + 1)};
}

} // namespace

// The tests run from the map and park limits through water to items and roads, and the first
// failure returns. Their order therefore decides which text the player gets when several apply.
// The falloff f is in cells here.
bool TerrainEditor::can_adjust_height_rect(int x1, int z1, int x2, int z2, float f, const GroundTools& tools,
                                           int32_t* reason) const {
    const ZooGrid& grid = *grid_of(&zoo);
    // The worked area is the brush plus the falloff plus one cell. With x1 = 5, x2 = 7 and f = 2
    // it runs from 2 to 10. The casts cut toward zero, so a start of -0.5 becomes 0.
    const int X1 = static_cast<int>(float(x1) - (f + 1.0f)), X2 = static_cast<int>(float(x2) + f + 1.0f);
    const int Z1 = static_cast<int>(float(z1) - (f + 1.0f)), Z2 = static_cast<int>(float(z2) + f + 1.0f);
    const CellRect outer{X1, Z1, X2, Z2}, brush{x1, z1, x2, z2};
    // The loops over X1..X2 and Z1..Z2 below dereference corners and cells without a null test, so
    // this bound check has to stay ahead of them.
    if (X1 < 0 || X2 >= grid.width || Z1 < 0 || Z2 >= grid.depth) return ground_refuse(reason, refuse_general);

    for (int x = X1; x <= X2; ++x)
        for (int z = Z1; z <= Z2; ++z)
            if (!grid.corner(x, z)->is_editable()) return ground_refuse(reason, refuse_general);
    // Takes in one more row and column on the far side, capped at the last cell, because the far
    // corners of the worked area also belong to those cells.
    for (int x = std::min<int>(X2 + 1, grid.width - 1); x >= X1; --x)
        for (int z = std::min<int>(Z2 + 1, grid.depth - 1); z >= Z1; --z) {
            const ZooCell& c = *grid.cell(x, z);
            if (tools.salt_water && c.cage_id()) return ground_refuse(reason, refuse_general);
            if (c.has_flag(cell_outside_area)) return ground_refuse(reason, refuse_outside_area);
        }

    WaterSurvey survey;
    for (int x = X1; x <= X2; ++x)
        for (int z = Z1; z <= Z2; ++z) {
            const ZooCell& c = *grid.cell(x, z);
            if (!survey.note(c)) return ground_refuse(reason, refuse_two_levels);
            // The survey's flags add up over the cells, so a mix is refused as soon as the second
            // kind turns up. The raise tool is exempt.
            if (!tools.raise && survey.fresh && survey.salt) return ground_refuse(reason, refuse_fresh_and_salt);
            // Strictly lower than the limit: ground at -41 is deep, ground at -40 is not. Pond
            // cells are left out, as their bed may already lie low.
            if (cell_low(grid, x, z) < deep_ground && c.water_kind() != water_pond) survey.deep = true;
        }
    if (tools.fresh_water && survey.deep) return ground_refuse(reason, refuse_general);
    // Once salt water is in the worked area, a fence or cage barrier anywhere in it refuses,
    // whichever tool is on.
    if (survey.salt)
        for (int x = X1; x <= X2; ++x)
            for (int z = Z1; z <= Z2; ++z)
                if (grid.cell(x, z)->flags() & cell_barrier_mask) return ground_refuse(reason, refuse_general);
    // With no water found, the new bed is measured against the default level. This has to come
    // before the margin loop, whose spill and level tests read the survey.
    if (tools.fresh_water && !survey.found()) {
        survey.level = zoo_default_water_level;
        survey.height = grid.level_to_height(survey.level);
    }

    WaterMargin margin(grid, tools, survey, refuse_general);
    if (tools.salt_water) margin.find_walled_tank(X1 - 2, Z1 - 2, X2 + 2, Z2 + 2);
    for (int x = X1 - 2; x <= X2 + 2; ++x)
        for (int z = Z1 - 2; z <= Z2 + 2; ++z) {
            const ZooCell* c = grid.cell(x, z);
            if (!c) continue;
            // Dry border ground lower than the water surface would let it run out; ground exactly
            // at the surface passes.
            if (survey.found() && c->water_kind() == water_none && outer.on_border(x, z) &&
                cell_low(grid, x, z) < survey.height)
                return ground_refuse(reason, refuse_spill);
            if (c->has_flag(cell_outside_area)) continue;
            // For the square brush each tank cell with a level refuses fresh water, wherever it
            // lies in the margin.
            if (int32_t text = margin.check(*c, [] { return true; })) return ground_refuse(reason, text);
        }

    for (auto items = grid.items_in_rect(brush.grown(1, 1), 1); !items.empty(); items.pop_back()) {
        const ItemInfo* info = items.back()->info();
        if (!info || info->item_type == free_height_item_type) continue;
        // Fences without the solid flag give way to the ground, except under the salt-water tool,
        // where they go through the tests below like other items.
        if (info->item_class == fence_item_class && !(info->flags & item_solid_fence) && !tools.salt_water) continue;
        const CellRect fp = items.back()->footprint();
        const bool under = fp.overlaps(brush);
        // An item partly under the brush would be tilted: with the brush on cells 4 to 7, a
        // footprint on 7 to 8 refuses, while one on 6 to 7 goes on to the next tests.
        if (under && !brush.contains(fp)) return ground_refuse(reason, refuse_item);
        const int ff = static_cast<int>(f);
        if ((info->item_class == level_item_class || info->item_class == tank_piece_class) &&
            fp.overlaps(brush.grown(ff + 1, ff + 1)))
            return ground_refuse(reason, refuse_item);
        const bool only_water = info->more_flags & item_only_in_water;
        const bool any_water = only_water || (info->more_flags & item_add_in_water);
        // Raising ground could take the water away from an item that needs it, and the next line
        // keeps items that cannot stand in water from being worked where the survey has some.
        if (under && only_water && tools.raise) return ground_refuse(reason, refuse_item);
        if (under && !any_water && !tools.raise && survey.found()) return ground_refuse(reason, refuse_item);
    }

    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z)
            if (const ZooCell* c = grid.cell(x, z); c && grid.road_type(*c))
                return ground_refuse(reason, tools.fresh_water ? refuse_fresh_water_road : refuse_road);
    return true;
}

// The same order of tests as for the square brush, measured by distance from the centre. Here cx,
// cz and r are world units while f is still in cells.
bool TerrainEditor::can_adjust_height_circle(float cx, float cz, float r, float f, const GroundTools& tools,
                                             int32_t* reason) const {
    const ZooGrid& grid = *grid_of(&zoo);
    const int gx = static_cast<int>(cx / 32.0f), gz = static_cast<int>(cz / 32.0f), gr = static_cast<int>(r / 32.0f);
    const int fi = static_cast<int>(f);
    // With r = 100 and f = 1.5, gr is 3, fi is 1 and G is 4, so ro is 132 and rw about 177. G
    // bounds the loops in cells, and the two radii do the real test.
    const int G = static_cast<int>(float(gr) + f);
    const float ro = r + 32.0f * float(fi), rw = ro + cell_diagonal;
    const float r_sq = r * r, ro_sq = ro * ro;
    const GroundCircle circle(cx, cz, r);
    auto within = [&circle](int x, int z, float radius) { return circle.within(x, z, radius); };
    auto at_brush = [&circle, r](int x, int z) { return circle.touches(x, z, r); };

    // A restricted corner refuses just when its cell touches the brush; the others in the bounding
    // square are ignored. If no corner in the square is free, as when the brush lies off the map,
    // the stroke refuses as well.
    bool any_passes = false;
    for (int x = gx - gr - 1; x <= gx + gr + 1; ++x)
        for (int z = gz - gr - 1; z <= gz + gr + 1; ++z) {
            if (x < 0 || z < 0 || x >= grid.width || z >= grid.depth) continue;
            bool by_outside = false;
            if (!ground_corner_restricted(grid, x, z, &by_outside)) {
                any_passes = true;
                continue;
            }
            if (at_brush(x, z)) return ground_refuse(reason, by_outside ? refuse_outside_area : refuse_general);
        }
    if (!any_passes) return ground_refuse(reason, refuse_general);

    WaterSurvey survey;
    bool deep = false;
    for (int x = gx - G; x <= gx + G; ++x)
        for (int z = gz - G; z <= gz + G; ++z) {
            const ZooCell* c = grid.cell(x, z);
            if (!c || !within(x, z, rw)) continue;
            if (!survey.note(*c)) return ground_refuse(reason, refuse_two_levels);
            if (!tools.raise && survey.fresh && survey.salt) return ground_refuse(reason, refuse_fresh_and_salt);
            if (cell_low(grid, x, z) < deep_ground && !has_level(*c)) deep = true;
        }
    // Unlike the square test, barriers refuse here with or without salt water nearby.
    for (int x = gx - G; x <= gx + G; ++x)
        for (int z = gz - G; z <= gz + G; ++z)
            if (const ZooCell* c = grid.cell(x, z); c && within(x, z, rw) && (c->flags() & cell_barrier_mask))
                return ground_refuse(reason, refuse_general);
    // Comes down to two cases: the fresh-water tool is on, or a pond is near and the raise tool is
    // off. Deep ground without a water level then refuses.
    if ((!tools.raise || tools.fresh_water) && (survey.fresh || tools.fresh_water) && deep)
        return ground_refuse(reason, refuse_spill);
    if (tools.fresh_water && !survey.found()) {
        survey.level = zoo_default_water_level;
        survey.height = grid.level_to_height(survey.level);
    }

    WaterMargin margin(grid, tools, survey, refuse_two_levels);
    if (tools.salt_water) margin.find_walled_tank(gx - G - 2, gz - G - 2, gx + G + 2, gz + G + 2);
    for (int x = gx - G - 2; x <= gx + G + 2; ++x)
        for (int z = gz - G - 2; z <= gz + G + 2; ++z) {
            const ZooCell* c = grid.cell(x, z);
            if (!c || c->has_flag(cell_outside_area)) continue;
            // Looks at the ring of corners just outside the brush with its falloff. A corner there
            // below the water surface, in a cell that does not share the level, would let the
            // water out.
            if (survey.found() && c->water_level() != survey.level && grid.corner(x, z)->height < survey.height &&
                corner_beside_circle(cx, cz, ro_sq, 32.0f * x, 32.0f * z))
                return ground_refuse(reason, refuse_spill);
            // A tank cell at the water's edge: the next cell outward lies beyond the wide circle.
            auto tank_at_edge = [&] {
                // Steps away from the centre on both axes. A corner exactly in line with the
                // centre goes to the lower side: with cx = 160 and x = 5, nx is 4.
                const int nx = 32.0f * x > cx ? x + 1 : x - 1, nz = 32.0f * z > cz ? z + 1 : z - 1;
                return !within(nx, nz, rw);
            };
            if (int32_t text = margin.check(*c, tank_at_edge)) return ground_refuse(reason, text);
        }

    for (auto items = grid.items_in_rect({gx - gr - fi, gz - gr - fi, gx + gr + fi, gz + gr + fi}, 1); !items.empty();
         items.pop_back()) {
        const ItemInfo* info = items.back()->info();
        if (!info || info->item_type == free_height_item_type || !ground_item_holds(*info)) continue;
        const WorldRect w = world_rect(items.back()->footprint());
        // Relation 0 means the circle's edge cuts the footprint, which would tilt the item. Level
        // items refuse even when wholly inside, and tank pieces as soon as the wider circle with
        // the falloff reaches them.
        const int rel = circle_rect_relation(cx, cz, r_sq, w.x1, w.z1, w.x2, w.z2);
        if (rel == 0) return ground_refuse(reason, refuse_item);
        if (info->item_class == level_item_class && rel == 1) return ground_refuse(reason, refuse_item);
        if (info->item_class == tank_piece_class && circle_rect_relation(cx, cz, ro_sq, w.x1, w.z1, w.x2, w.z2) >= 0)
            return ground_refuse(reason, refuse_item);
        const bool only_water = info->more_flags & item_only_in_water;
        const bool any_water = only_water || (info->more_flags & item_add_in_water);
        if (rel == 1 && only_water && tools.raise) return ground_refuse(reason, refuse_item);
        if (rel == 1 && !any_water && !tools.raise && survey.found()) return ground_refuse(reason, refuse_item);
    }

    // Roads are tested against the plain radius, so a road under the falloff alone does not refuse
    // here.
    for (int x = gx - gr - 1; x <= gx + gr + 1; ++x)
        for (int z = gz - gr - 1; z <= gz + gr + 1; ++z)
            if (const ZooCell* c = grid.cell(x, z); c && grid.road_type(*c) && at_brush(x, z))
                return ground_refuse(reason, tools.fresh_water ? refuse_fresh_water_road : refuse_road);
    return true;
}
