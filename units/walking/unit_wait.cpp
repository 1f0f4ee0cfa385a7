// Getting out of each other's way: waiting when blocked (looking ahead for the way to open, then a spot
// behind or the first goal again), asking the units in the way to move aside, finding a free spot behind
// the unit, and the straight walk along the heading.
#include "engine/app_globals.h"
#include "engine/direction.h"
#include "engine/misc.h"
#include "units/orders/action_kinds.h"
#include "units/unit.h"
#include "units/walking/move_area.h"
#include "units/walking/units_near.h"
#include "world/cell_rect.h"
#include "world/park/zoo_grid.h"

#include <cmath>

namespace {

constexpr int max_spot_tries = 10;

// The cell the corner stands in once it leaves the present one moving along an axis octant; the present
// corner's cell for the other octants.
int16_t straight_cell(int16_t present, int corner, int old_corner, int octant, int forward, int backward) {
    if (octant == forward) return present * zoo_cell_size <= corner ? static_cast<int16_t>((corner >> 5) + 1) : present;
    if (octant == backward) return corner < present * zoo_cell_size ? static_cast<int16_t>(corner >> 5) : present;
    return static_cast<int16_t>(old_corner >> 5);
}

// The cell a probe corner reaches on one axis toward the waypoint's corner (wx x 32), by the walk's own
// rule: a corner on the present cell's far edge has left it, so the probe looks at the cell the walk was
// refused rather than at the present one.
int16_t probe_cell(int16_t present, float probe, int waypoint) {
    const float target = static_cast<float>(waypoint * zoo_cell_size);
    const float edge = static_cast<float>(present * zoo_cell_size);
    if (probe < target)
        return edge > probe ? present : static_cast<int16_t>(static_cast<int>(probe / zoo_cell_size) + 1);
    if (probe > target) return probe >= edge ? present : static_cast<int16_t>(std::floor(probe / zoo_cell_size));
    return static_cast<int16_t>(waypoint);
}

bool has_blocked_cell(const Zoo& park, int x1, int z1, int x2, int z2) {
    for (int cx = x2; cx >= x1; --cx)
        for (int cz = z2; cz >= z1; --cz)
            if (const ZooCell* c = grid_of(&park)->cell(cx, cz); c && c->kind() == cell_blocked) return true;
    return false;
}

// The cells a unit's next step along its heading reaches.
CellRect uwait_next_cells(const Unit& u) {
    int16_t dx = 0, dz = 0;
    Unit::octant_step(u.heading.get_octant(), dx, dz);
    return CellRect::sized(u.cell_x + dx, u.cell_z + dz, u.size, u.size);
}

// The unit in the cells u steps to next that itself waits to step into u's cells: the two meet head on. Null
// when there is none.
const Unit* uwait_head_on(const Unit& u, const Zoo& park) {
    const CellRect ahead = uwait_next_cells(u), own = CellRect::sized(u.cell_x, u.cell_z, u.size, u.size);
    auto head_on = [&](const Unit* o) {
        return o && o != &u && o->action.kind == action_kind::wait &&
               ahead.overlaps(CellRect::sized(o->cell_x, o->cell_z, o->size, o->size)) &&
               uwait_next_cells(*o).overlaps(own);
    };
    const Unit* found = nullptr;
    visit_units_near(park, ahead, [&](const Unit* o) {
        if (head_on(o)) found = o;
        return !found;
    });
    return found;
}

} // namespace

int UnitWalk::wait_step(float step) {
    Zoo* park = unit.zoo();
    if (!park) return 0;
    // A unit waiting at a fence door keeps its side cell until the wait is over, then tries the door again.
    if (unit.action.kind == action_kind::pass_door_wait) {
        if (app_game_time_ms - unit.action_start_ms < wait_ms) return 0;
        move_to(unit.action.x, unit.action.z, 0, -999);
        return 0;
    }
    // Dropping every detour: the walk starts again toward the first goal, at the height it asked for (a swimmer
    // that lost it arrived at another depth, and the order waiting for that height never started).
    auto restart = [&](const UnitGoal g) {
        clear_route();
        clear_goals();
        door_count = 0;
        move_to(g.x, g.z, 1, g.height);
        return 0;
    };

    // What the end of the wait does hangs on who stands in the way. A wait with nothing ahead to look at makes
    // room as ever.
    bool make_room = true, give_way = false;
    if (const RouteWaypoint* w = route.target()) {
        // A wait in the middle of a walk looks one step ahead for the way to open.
        const float half = static_cast<float>(unit.size * 16);
        const float px = unit.x - half + unit.heading.cos() * step, pz = unit.z - half + unit.heading.sin() * step;
        const int16_t cx = probe_cell(unit.cell_x, px, w->x), cz = probe_cell(unit.cell_z, pz, w->z);
        const ZooCell* probe = grid_of(park)->cell(cx, cz);
        // Only another cell is a way that opened: the present one always passes.
        const bool ahead = cx != unit.cell_x || cz != unit.cell_z;
        if (ahead && probe && unit.can_step_to(cx, cz) && probe->cage_id() == unit.cell_cage_id()) {
            unit.set_cell(cx, cz);
            move_to(unit.action.x, unit.action.z, 0, -999);
            return 0;
        }
        if (has_blocked_cell(*park, cx, cz, cx + unit.size - 1, cz + unit.size - 1)) {
            if (goal_count == 0) return abandon_walk();
            return restart(goals[0]);
        }
        ask_blockers_to_move(cx, cz, cx + unit.size - 1, cz + unit.size - 1);
        // One that waits in turn for this unit's cells meets it head on: neither steps aside for the other, so
        // both sat out their whole waits (in the crowd by the gate, up to an hour of game time) before one
        // backed off. The one with the higher id gives way at once. One that stands or crosses is not helped by
        // this unit backing off: when the wait is over the unit plans its way round it instead.
        const Unit* facing = uwait_head_on(unit, *park);
        make_room = facing != nullptr;
        give_way = facing && facing->id < unit.id;
    }

    if (!give_way && app_game_time_ms - unit.action_start_ms < wait_ms) return 0;
    if (goal_count > 1) {
        remove_goal(goal_count);
        clear_route();
        move_to(unit.action.x, unit.action.z, 0, -999);
        return 0;
    }
    if (goal_count == 0 && unit.is_marine()) {
        MoveArea area(unit);
        area.centre_x = -1;
        area.centre_y = -1;
        int16_t gx = 0, gz = 0;
        if (unit.pick_wander_destination(gx, gz, &area, true, false)) push_goal(gx, gz, -999);
    }
    // Nothing left to walk to: the walk ends failed.
    if (goal_count == 0) return abandon_walk();
    const UnitGoal g = goals[0];
    int16_t sx = 0, sz = 0;
    if (make_room && !has_blocked_cell(*park, g.x, g.z, g.x + unit.size - 1, g.z + unit.size - 1) &&
        find_free_spot_near(sx, sz)) {
        clear_route();
        move_to(sx, sz, 1, -999);
        return 0;
    }
    return restart(g);
}

void UnitWalk::ask_blockers_to_move(int x1, int z1, int x2, int z2) {
    Zoo* park = unit.zoo();
    if (!park) return;
    // Each unit in the cells is asked in turn; false once the asking is over.
    auto ask = [&](Unit* other) {
        if (!other || other == &unit) return true;
        if (other->cell_x > x2 || other->cell_x + other->size - 1 < x1 || other->cell_z > z2 ||
            other->cell_z + other->size - 1 < z1)
            return true;
        if (x1 == unit.cell_x && z1 == unit.cell_z) return false;
        Direction away;
        away.set_from_vector(static_cast<float>(x1 - unit.cell_x), static_cast<float>(z1 - unit.cell_z));
        UnitEventArgs args;
        args.parameter = away.get_octant();
        other->send_event(go_event_unit_move_away, &args);
        return true;
    };
    visit_units_near(*park, CellRect{x1, z1, x2, z2}, ask);
}

bool UnitWalk::find_free_spot_near(int16_t& out_x, int16_t& out_z, int facing) {
    // Behind the unit: the opposite of each heading octant, a of 3..6 cells along x and b along z.
    static constexpr int8_t behind[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    const Zoo* park = unit.zoo();
    if (!park) return false;
    const uint16_t cage = unit.cell_cage_id();
    // The park's edge parts the ground as a cage's fence does: a visitor just inside the gate that made room
    // out on the strip walked back out through the gate, against everyone coming in.
    const ZooCell* here = grid_of(park)->cell(unit.cell_x, unit.cell_z);
    const bool outside = here && here->has_flag(cell_outside_area);
    const int octant = facing >= 0 ? facing & 7 : unit.heading.get_octant();
    for (int k = 0; k < max_spot_tries; ++k) {
        const int a = misc.random_range(3, 6), b = misc.random_range(3, 6);
        const int cx = unit.cell_x + behind[octant][0] * a, cz = unit.cell_z + behind[octant][1] * b;
        const ZooCell* c = grid_of(park)->cell(cx, cz);
        if (!c || c->cage_id() != cage || c->has_flag(cell_outside_area) != outside ||
            !unit.can_occupy(cx, cz, cx + unit.size - 1, cz + unit.size - 1, false))
            continue;
        out_x = static_cast<int16_t>(cx);
        out_z = static_cast<int16_t>(cz);
        return true;
    }
    return false;
}

int UnitWalk::walk_straight(float step) {
    if (step <= 0) return 0;
    Zoo* park = unit.zoo();
    if (!park) return 0;
    const float half = static_cast<float>(unit.size * 16);
    const float corner_x = unit.x - half, corner_z = unit.z - half;
    const float nx = corner_x + unit.heading.cos() * step, nz = corner_z + unit.heading.sin() * step;
    const int octant = unit.heading.get_octant();
    const int16_t new_x = straight_cell(unit.cell_x, static_cast<int>(nx), static_cast<int>(corner_x), octant, 0, 4);
    const int16_t new_z = straight_cell(unit.cell_z, static_cast<int>(nz), static_cast<int>(corner_z), octant, 2, 6);
    if (new_x == unit.cell_x && new_z == unit.cell_z) {
        unit.x = nx + half;
        unit.z = nz + half;
        return 0;
    }
    const ZooCell* next = grid_of(park)->cell(new_x, new_z);
    if (next && unit.can_step_to(new_x, new_z) && next->cage_id() == unit.cell_cage_id()) {
        if (unit.cell_callback) {
            if (const int r = unit.enter_cell(unit.cell_callback, unit.cell_x, unit.cell_z)) {
                unit.set_cell_position(unit.cell_x, unit.cell_z);
                abandon_walk();
                return r;
            }
        }
        unit.x = nx + half;
        unit.z = nz + half;
        unit.set_cell(new_x, new_z);
        return 0;
    }
    ask_blockers_to_move(new_x, new_z, new_x + unit.size - 1, new_z + unit.size - 1);
    return wait_or_give_up();
}
