// Where a unit may go: the move area, the destination picker and test, the occupancy and ground tests of
// cells, deep water, the tank mates' marks while a room is tested, and reseating a unit whose place changed.
#include "units/walking/move_area.h"

#include "data/living/model_species_res.h"
#include "engine/misc.h"
#include "units/unit.h"
#include "world/park/zoo.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t visitor_in_submarine = 1600;
constexpr uint32_t visitor_on_viewing_platform = 1630;
constexpr float deep_ground = -20.0f;
constexpr int random_attempts = 100;

// The ground level of the cell as a height, comparable with the water surface and a unit's own
// height.
float ground_of(const ZooCell& c) { return Zoo::level_to_height(c.ground_level()); }

// The box a region (cage id, then tank id) gives, when it exists.
const Cage* area_cage(const Zoo& zoo, const MoveArea& a) { return a.cage >= 1 ? zoo.cages.get(a.cage) : nullptr; }
const Tank* area_tank(const Zoo& zoo, const MoveArea& a) { return a.tank >= 1 ? zoo.tanks.get(a.tank) : nullptr; }

// Rounds half away from zero as std::lround does, without the library call: below 2^23 the cut toward zero
// and the rest are both exact.
int round_half_away(float v) {
    // The test is negated so that NaN, which fails every comparison, also takes the library path.
    // Below the limit 2.5 becomes 3 and -2.5 becomes -3.
    if (!(std::fabs(v) < 8388608.0f)) return static_cast<int>(std::lround(v));
    const int whole = static_cast<int>(v);
    const float rest = v - static_cast<float>(whole);
    return rest >= 0.5f ? whole + 1 : rest <= -0.5f ? whole - 1 : whole;
}

// What the destination test asks of the unit itself, read once for all the cells a pick draws.
struct DestinationAsker {
    const Zoo* park;
    bool anywhere; // a visitor in the submarine or on the viewing platform
    bool visitor, animal, marine, amphibious;

    explicit DestinationAsker(const Unit& u)
        : park(u.zoo()), anywhere(u.is_visitor() && (u.task.state == visitor_in_submarine ||
                                                     u.task.state == visitor_on_viewing_platform)),
          visitor(u.is_visitor()), animal(u.is_animal()), marine(u.is_marine()), amphibious(u.is_amphibious()) {}
};

// Tests a footprint whose low corner is (cx, cz). Room, roads and deep water are checked over the
// whole rectangle, but cage, tank, water kind and the two cell flags only at the corner cell.
bool destination_fits(Unit& u, const DestinationAsker& who, int cx, int cz, const MoveArea& a, bool tank_mode,
                      bool water) {
    if (who.anywhere) return true;
    const int x2 = cx + a.width - 1, z2 = cz + a.depth - 1;
    // A visitor's room test only reads the map, so it waits until the cell's own rules have passed: most drawn
    // cells fail those, and the room test is the dearer one. Others mark their tank mates for it first.
    if (!who.visitor) {
        // The marks are on the map only during the room test. They are taken off before its result
        // is looked at, so that no return leaves them behind.
        u.mark_tank_mates(true);
        const bool room = u.can_occupy(cx, cz, x2, z2, a.strict != 0);
        u.mark_tank_mates(false);
        if (!room) return false;
    }

    const Zoo* park = who.park;
    const ZooCell* c = park ? park->cell(cx, cz) : nullptr;
    if (!c) return false;
    if (water && c->water_kind() == water_none) return false;
    const bool marine = who.marine, amphibious = who.amphibious;
    // In the area a negative cage or tank generally means any, and 0 means a cell that belongs to
    // none. Marine units and tank mode are stricter: the cell must lie in some tank and not under
    // its wall.
    if (marine || tank_mode) {
        if (a.tank >= 0 && c->tank_id() != a.tank) return false;
        if (!c->tank_id() || c->has_flag(cell_wall_footprint)) return false;
    } else if (!who.animal) {
        if (a.cage >= 0 && c->cage_id() != a.cage) return false;
        // For people the tank must match exactly: 0 keeps them on ground outside tanks, and a
        // negative value fits no cell.
        if (a.tank < 0 || c->tank_id() != a.tank) return false;
    } else if (!amphibious) {
        // The pool ban belongs to the cage rule: with a negative cage neither is applied.
        if (a.cage >= 0 && (c->cage_id() != a.cage || c->water_kind() == water_pool)) return false;
    } else {
        if (a.cage >= 0 && c->cage_id() != a.cage) return false;
        // An amphibious animal may leave its tank for a cell without one. A cell of another tank
        // is refused unless that tank's reserved_byte is set.
        if (a.tank >= 0 && c->tank_id() != a.tank && c->tank_id()) {
            const Tank* t = park->tanks.get(c->tank_id());
            if (t && !t->reserved_byte) return false;
        }
    }
    if (a.roads_only && !park->is_road_rect({cx, cz, x2, z2})) return false;
    if (!marine && !amphibious) {
        // The sign selects the rule: positive refuses a footprint with any deep cell, negative
        // wants all of it deep, and 0 does not care.
        if (a.deep_water > 0 && u.has_deep_water_cell(cx, cz, x2, z2)) return false;
        if (a.deep_water < 0 && !u.is_deep_water_rect(cx, cz, x2, z2)) return false;
    }
    const bool outside = c->has_flag(cell_outside_area);
    // Positive wants the flag, negative forbids it, 0 ignores it.
    if ((a.outside_area_rule > 0 && !outside) || (a.outside_area_rule < 0 && outside)) return false;
    const bool flag11 = c->has_flag(cell_visitor_reserved);
    // This rule is coded differently from the one above: 0 forbids the flag, 1 requires it, and
    // other values ignore it.
    if ((a.flag11_rule == 0 && flag11) || (a.flag11_rule == 1 && !flag11)) return false;
    return !who.visitor || u.can_occupy(cx, cz, x2, z2, a.strict != 0);
}

} // namespace

// By default the area is the unit's own surroundings: centred on its cell, as large as its
// footprint, and bound to the cage and tank it is in. A cage of 0 therefore keeps a unit that is
// outside cages outside them.
MoveArea::MoveArea(const Unit& unit)
    : centre_x(unit.cell_x), centre_y(unit.cell_z), width(unit.size), depth(unit.size), cage(0), tank(0) {
    const Zoo* zoo = unit.zoo();
    const ZooCell* here = zoo ? zoo->cell(unit.cell_x, unit.cell_z) : nullptr;
    if (here) cage = static_cast<int16_t>(here->cage_id());
    if (const Tank* t = unit.get_tank(-1, -1)) tank = static_cast<int16_t>(t->id);
    // The tank's flag byte lets amphibious animals ignore it.
    if (tank && unit.is_amphibious())
        if (const Tank* t = zoo->tanks.get(tank); t && t->reserved_byte) tank = 0;
}

bool Unit::is_marine() const {
    const SpeciesModelInfo* info = is_animal() ? model_species_res.get(species_model()) : nullptr;
    return info && info->marine;
}

bool Unit::is_amphibious() const {
    const SpeciesModelInfo* info = is_animal() ? model_species_res.get(species_model()) : nullptr;
    return info && info->amphibious;
}

// Destinations

bool Unit::pick_wander_destination(int16_t& out_x, int16_t& out_z, const MoveArea* given, bool tank_mode, bool water) {
    // The area decides how cells are proposed: random draws around a centre, random draws in a
    // box, rings around a centre, or a plain scan. Each proposal goes through found(), which
    // writes the output cell only on success, so after false the caller's values are unchanged.
    const Zoo* park = zoo();
    if (!park) return false;
    const MoveArea own = given ? MoveArea() : MoveArea(*this);
    const MoveArea& a = given ? *given : own;
    const Cage* cage = area_cage(*park, a);
    const Tank* tank = area_tank(*park, a);
    const DestinationAsker who(*this);
    auto found = [&](int cx, int cz, bool flag_a, bool flag_b) {
        if (!destination_fits(*this, who, cx, cz, a, flag_a, flag_b)) return false;
        out_x = static_cast<int16_t>(cx);
        out_z = static_cast<int16_t>(cz);
        return true;
    };
    // Draws around a centre at distances 1..reach that favour short ones. The offsets are rounded to the
    // nearest cell: cut toward zero, the spot reached a cell less on the +x and +z sides than on the others.
    auto draw_around = [&](int cx, int cz, int reach, int attempts, bool flag_a) {
        const float r = static_cast<float>(reach);
        for (int k = 0; k < attempts; ++k) {
            // Dividing by an even draw crowds the results near the centre: with reach 10 a draw of
            // 2 gives distance 5, a draw of 5 gives 2, and more than half of the draws stay below
            // 2.
            const float d = r / misc.random_float(1.0f, r);
            const Direction h(static_cast<uint8_t>(misc.random(256)));
            if (found(cx + round_half_away(h.cos() * d), cz + round_half_away(h.sin() * d), flag_a, false)) return true;
        }
        return false;
    };
    auto draw_in_box = [&](int x1, int z1, int x2, int z2, int attempts, bool flag_a) {
        for (int k = 0; k < attempts; ++k) {
            // cx is drawn in its own statement because C++ does not fix the order in which
            // arguments are evaluated; the sequence of random numbers would otherwise depend on
            // the compiler.
            const int cx = misc.random_range(x1, x2);
            if (found(cx, misc.random_range(z1, z2), flag_a, water)) return true;
        }
        return false;
    };
    // One draw more than asked for: tries of 20 makes 21 draws, and no tries makes 101.
    const int attempts = (a.tries < 1 ? random_attempts : a.tries) + 1;
    const bool centred = a.centre_x >= 0;

    if (a.random && centred) {
        int reach = a.radius;
        // Without a radius the reach is the region's width plus depth: a cage from x 10 to 19 and
        // z 5 to 9 gives 13. Draws may land outside the region, where the destination test refuses
        // them by cage or tank.
        if (reach < 1)
            reach = cage   ? (cage->x2 - cage->x1) + (cage->z2 - cage->z1)
                    : tank ? (tank->x2 - tank->x1) + (tank->z2 - tank->z1)
                           : park->width + park->depth;
        return draw_around(a.centre_x, a.centre_y, reach, attempts, tank_mode);
    }
    if (a.random && !tank_mode) {
        if (cage) return draw_in_box(cage->x1, cage->z1, cage->x2, cage->z2, attempts, false);
        // The upper bounds leave space for the footprint. In the cage's box that is left to the
        // room test.
        return draw_in_box(0, 0, park->width - a.width, park->depth - a.depth, attempts, false);
    }
    if (a.random) {
        if (!tank) return false;
        // After more than five failed searches the pick moves to the unit's own surroundings, and
        // the reach shrinks with each further failure: a side of 30, size 2 and 6 failures give
        // 18. It never drops below 1.
        if (walk.failed_searches > 5) {
            const int side = std::min(tank->x2 - tank->x1, tank->z2 - tank->z1);
            return draw_around(cell_x, cell_z, std::max(1, side - size * walk.failed_searches), random_attempts + 1,
                               true);
        }
        return draw_in_box(tank->x1, tank->z1, tank->x2, tank->z2, attempts, true);
    }
    if (centred) {
        // The number of rings is the radius, else tries, else the longer side of the region, so
        // that rings from a centre inside it can cover all of it. Here tries counts rings, not
        // draws.
        int rings = a.radius ? a.radius : a.tries;
        if (!rings)
            rings = cage   ? std::max(cage->x2 - cage->x1 + 1, cage->z2 - cage->z1 + 1)
                    : tank ? std::max(tank->x2 - tank->x1 + 1, tank->z2 - tank->z1 + 1)
                           : std::max(park->width, park->depth);
        return search_rings(a.centre_x, a.centre_y, rings, [&](int cx, int cz) { return found(cx, cz, false, false); });
    }
    const int x1 = cage ? cage->x1 : 0, z1 = cage ? cage->z1 : 0;
    const int x2 = cage ? cage->x2 : park->width - a.width, z2 = cage ? cage->z2 : park->depth - a.depth;
    // Takes the first fitting cell, lowest x and then lowest z, so the same map gives the same
    // answer.
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = z1; cz <= z2; ++cz)
            if (found(cx, cz, false, false)) return true;
    return false;
}

bool Unit::is_valid_destination(int cx, int cz, const MoveArea& a, bool tank_mode, bool water) {
    return destination_fits(*this, DestinationAsker(*this), cx, cz, a, tank_mode, water);
}

// Cells

namespace {

bool on_map(const Zoo& zoo, int size, int x1, int z1, int x2, int z2) {
    // The low corner is limited by the unit's size even if the tested rectangle is smaller: on a
    // map 100 cells wide, a unit of size 2 may start at x 98 at most.
    return x1 >= 0 && z1 >= 0 && x1 <= zoo.width - size && z1 <= zoo.depth - size && x2 <= zoo.width - 1 &&
           z2 <= zoo.depth - 1;
}

} // namespace

bool Unit::can_occupy(int x1, int z1, int x2, int z2, bool strict) const {
    const Zoo* park = zoo();
    if (!park || !on_map(*park, size, x1, z1, x2, z2)) return false;
    // Reserved room skips the cell tests, but not the map bounds checked before it.
    if (room_reserved) return true;
    const CellRect own = CellRect::sized(cell_x, cell_z, size, size);
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell& c = *park->cell(cx, cz);
            const bool taken = c.kind() != cell_free && c.kind() != cell_walkable;
            // A unit's own footprint makes its cells count as taken, so these are forgiven unless
            // strict is set. Without this a unit could not shift by one cell into a place that
            // overlaps its present one.
            if (taken && (strict || !own.contains(cx, cz))) return false;
            if (!can_enter_cell(c) || !can_stand_at(cx, cz, false)) return false;
        }
    return true;
}

bool Unit::can_occupy_unless_kind(int x1, int z1, int x2, int z2, int kind) const {
    const Zoo* park = zoo();
    if (!park || !on_map(*park, size, x1, z1, x2, z2)) return false;
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell& c = *park->cell(cx, cz);
            // Looser than can_occupy: only the one given kind blocks, even under the unit itself,
            // and reserved room plays no part.
            if (c.kind() == kind || !can_enter_cell(c) || !can_stand_at(cx, cz, false)) return false;
        }
    return true;
}

bool Unit::can_stand_at(int cx, int cz, bool use_own_height) const {
    const Zoo* park = zoo();
    const ZooCell* c = park ? park->cell(cx, cz) : nullptr;
    if (!c) return false;
    // Half of the body's height, cut to whole units: 12.7 counts as 12.
    const int h = static_cast<int>(collision_box.half_extents[2]);
    const float ground = ground_of(*c);
    const float surface = use_own_height ? height : Zoo::level_to_height(c->water_level());
    const float depth_here = surface - ground;
    // Amphibious is asked before marine, so a species with both marks follows this rule: dry cells
    // are fine, but water must be at least half a body deep unless the cell is flagged passable
    // for animals.
    if (is_amphibious()) {
        if (c->water_level() == zoo_no_water_level) return true;
        return static_cast<float>(h) <= depth_here || c->has_flag(cell_animal_passable);
    }
    if (is_marine()) {
        if (c->water_kind() == water_none) return false;
        // Measured from the surface the whole body must fit, so half extent 12 needs a depth of
        // 24. Measured from the unit's own height, which lies at mid-body, 12 below it are enough.
        return static_cast<float>(use_own_height ? h : 2 * h) <= depth_here;
    }
    if (is_human() && in_water) {
        if (use_own_height) return height - ground - 16.0f >= static_cast<float>(h);
        // A swimmer keeps 16 units clear beyond its full height, measured to the lowest corner of
        // the cell: half extent 10 needs 36.
        return surface - park->min_corner_height({cx, cz, cx, cz}) - 16.0f >= static_cast<float>(2 * h);
    }
    return true;
}

// Deep water

namespace {

bool deep_kind(const ZooCell& c) { return c.water_kind() == water_pond; }

} // namespace

bool Unit::is_deep_water_rect(int x1, int z1, int x2, int z2) const {
    const Zoo* park = zoo();
    if (!park) return false;
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell* c = park->cell(cx, cz);
            // Even the highest corner must lie below deep_ground, and a cell off the map fails the
            // whole rectangle.
            if (!c || !deep_kind(*c) || !(park->max_corner_height({cx, cz, cx, cz}) < deep_ground)) return false;
        }
    return true;
}

bool Unit::has_deep_water_cell(int x1, int z1, int x2, int z2) const {
    const Zoo* park = zoo();
    if (!park) return false;
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell* c = park->cell(cx, cz);
            // Here the lowest corner is enough, so this is not the opposite of is_deep_water_rect:
            // a pond cell sloping from -10 to -30 counts as deep here but not there.
            if (c && deep_kind(*c) && park->min_corner_height({cx, cz, cx, cz}) < deep_ground) return true;
        }
    return false;
}

bool Unit::is_deep_water_footprint(int cx, int cz, int footprint, int facing, bool whole) const {
    const int s = footprint;
    if (whole || s <= 2) return is_deep_water_rect(cx, cz, cx + s - 1, cz + s - 1);
    // The trimmed test covers footprints 3 to 5 and the even facings 0 to 6; anything else is
    // answered with false.
    if (s > 5 || (facing & 1) || facing < 0 || facing > 6) return false;
    // The cells that lead for the facing: skipped columns at the low and high x end, rows at the low and
    // high z end.
    struct Trim {
        int8_t low_x, high_x, low_z, high_z;
    };
    static constexpr Trim trims[3][4] = {
        {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}},
        {{2, 0, 0, 0}, {0, 0, 2, 0}, {0, 2, 0, 0}, {0, 0, 0, 2}},
        {{2, 0, 1, 1}, {1, 1, 1, 0}, {0, 2, 1, 1}, {1, 1, 0, 2}},
    };
    // Rows go by footprint from 3, columns by half the facing. Footprint 4 with facing 2 gives {0,
    // 0, 2, 0}, so only the upper two of its four z rows are tested, over the full width.
    const Trim& t = trims[s - 3][facing / 2];
    return is_deep_water_rect(cx + t.low_x, cz + t.low_z, cx + s - 1 - t.high_x, cz + s - 1 - t.high_z);
}

// Tank mates

void Unit::mark_tank_mates(bool on) {
    // The call with false repeats the same choice of mates to clear their marks. No unit may move
    // or change its in_water between the two calls, or a mark could remain on the map.
    if (is_visitor()) return;
    Zoo* park = zoo();
    const ZooCell* here = park ? park->cell(cell_x, cell_z) : nullptr;
    Tank* tank = here && here->tank_id() ? park->tanks.get(here->tank_id()) : nullptr;
    if (!tank) return;
    const CellRect own = CellRect::sized(cell_x, cell_z, size, size);
    for (int32_t k = tank->lists[Tank::list_animals].count; k >= 1; --k) {
        const Unit* a = unit_of(tank->animal_unit(k));
        if (!a) continue;
        const Unit& mate = *a;
        if (&mate == this || (mate.is_amphibious() && !mate.in_water)) continue;
        const CellRect theirs = CellRect::sized(mate.cell_x, mate.cell_z, mate.size, mate.size);
        // A mate that already overlaps this unit is not marked, as its mark would fall on cells
        // the unit itself stands on.
        if (theirs.overlaps(own)) continue;
        park->flag_unit_cells(theirs, on ? 1 : 0, tank->id);
    }
}

// Reseating

namespace {

// A world bound in cells, rounded to the nearest cell with an exact half rounding down.
int nearest_cell(float world) { return static_cast<int>(std::ceil(world / zoo_cell_size - 0.5f)); }

} // namespace

bool Unit::reseat(uint8_t* moved) {
    if (moved) *moved = 1;
    // Inside an item there is nothing to reseat. moved is already 1, so the caller does not take
    // this for a unit without a place.
    if (inside_item) return false;
    const Zoo* park = zoo();
    if (!park) return false;
    MoveArea area(*this);
    // Without random, and with the unit's own cell as centre, the pick searches in rings around
    // where it stands.
    area.random = 0;
    // A unit that already stands outside the area may be given a cell on either side of that
    // border.
    if (const ZooCell* here = park->cell(cell_x, cell_z); here && here->has_flag(cell_outside_area))
        area.outside_area_rule = 0;
    // With no footprint marked, a taken cell under the unit belongs to something else, so its own
    // cells are not forgiven.
    if (!(flags & flag_footprint_marked)) area.strict = 1;

    // A swimmer is first tested where it floats: if it can stand in the cells taken from its
    // turned body box, it stays and no search is made.
    if ((is_marine() || is_amphibious()) && in_water) {
        const OrientedBox box = box_at(Vec3{x, z, height}, heading);
        float min_x, min_z, max_x, max_z;
        box.ground_extent(min_x, min_z, max_x, max_z);
        const int half = size / 2;
        const int cx = static_cast<int>(x / zoo_cell_size), cz = static_cast<int>(z / zoo_cell_size);
        const int x1 = std::max(nearest_cell(min_x), cx - half);
        const int z1 = std::max(nearest_cell(min_z), cz - half);
        const int x2 = std::max({nearest_cell(max_x), cx + half - 1, x1});
        const int z2 = std::max(std::min(nearest_cell(max_z), cz + half - 1), z1);
        bool stays = true;
        for (int ax = x1; stays && ax <= x2; ++ax)
            for (int az = z1; stays && az <= z2; ++az) stays = can_stand_at(ax, az, false);
        if (stays) return false;
    }

    int16_t nx = 0, nz = 0;
    bool found = pick_wander_destination(nx, nz, &area, false, false);
    if (!found) {
        // The second try drops the cage rule, so a unit may end up outside its cage rather than
        // nowhere. The tank rule still holds.
        area.cage = -1;
        found = pick_wander_destination(nx, nz, &area, false, false);
    }
    if (!found) {
        if (moved) *moved = 0;
        return false;
    }
    if (nx == cell_x && nz == cell_z) return false;
    // A unit with a carried_child reports true but is not moved here.
    if (carried_child()) return true;
    // The running task is stopped before the position changes, so that it does not go on from the
    // new cell.
    stop_task(2);
    set_cell_position(nx, nz);
    drop_carrying();
    // A child carried by its mother is detached and taken out of the scene. It leaves her before
    // she is reseated, because reseat returns early for a unit with a carried_child.
    if (Unit* mother = carrying_mother()) {
        const float zero[3] = {};
        attach_to(nullptr, 0, zero, zero);
        remove_from_scene(false);
        flags |= flag_actor_built;
        leave_mother();
        mother->reseat(nullptr);
    }
    return true;
}
