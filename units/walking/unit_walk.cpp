// Walking: the walk, wait and turn actions, the speeds of walking and turning, the goal stack, and the
// step that follows a planned route cell by cell (routes through water go on along their curves).
#include "units/walking/unit_walk.h"

#include "data/living/animation_res.h"
#include "engine/misc.h"
#include "units/orders/action_kinds.h"
#include "units/tasks/task_table.h"
#include "units/unit.h"
#include "units/unit_constants.h"
#include "world/items/fence.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/tank.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int16_t any_depth = 999; // a goal height whose depth is not checked
constexpr uint32_t task_animal_eat = 5;
constexpr int max_retries = 3;
constexpr int max_clearance_turns = 15;
constexpr float degrees_per_step = 1.40625f;

uint16_t tank_id_at(const Zoo* park, int cx, int cz) {
    const ZooCell* c = park ? grid_of(park)->cell(cx, cz) : nullptr;
    return c ? c->tank_id() : 0;
}

uint16_t tank_id_of(const Tank* t) { return t ? t->id : 0; }

// Moves the unit from one tank's list to the other's (animals to the animal lists, people to the lists of
// humans inside); nothing when the ids are the same.
void change_tank(Unit& u, uint16_t from, uint16_t to) {
    if (from == to) return;
    Zoo* park = u.zoo();
    if (!park) return;
    const uint16_t id = static_cast<uint16_t>(u.id);
    if (Tank* old_tank = from ? grid_of(park)->tanks.get(from) : nullptr)
        u.is_animal() ? old_tank->remove_animal(id) : old_tank->remove_human(id);
    if (Tank* new_tank = to ? grid_of(park)->tanks.get(to) : nullptr)
        u.is_animal() ? new_tank->add_animal(id) : new_tank->add_human(id);
}

bool person_in_water(const Unit& u) { return u.is_human() && u.in_water; }

// The cell the corner reaches on one axis: the present one until the corner leaves it, then the next one
// toward the waypoint.
int16_t claimed_cell(int16_t present, int corner, int waypoint) {
    const int target = waypoint * zoo_cell_size;
    if (target > corner) return present * zoo_cell_size > corner ? present : static_cast<int16_t>((corner >> 5) + 1);
    if (target < corner) return corner >= present * zoo_cell_size ? present : static_cast<int16_t>(corner >> 5);
    return static_cast<int16_t>(waypoint);
}

// The heading from the corner toward a waypoint: axes and diagonals exactly, else the vector's.
Direction heading_toward(const Direction& own, float dx, float dz) {
    Direction d = own;
    if (dx == 0) d.set_octant(dz > 0 ? 2 : 6);
    else if (dz == 0) d.set_octant(dx > 0 ? 0 : 4);
    else if (dx == dz) d.set_octant(dx > 0 ? 1 : 5);
    else if (dx == -dz) d.set_octant(dx > 0 ? 7 : 3);
    else d.set_from_vector(dx, dz);
    return d;
}

} // namespace

// The goal stack

UnitGoal* UnitWalk::goal(int index) { return index >= 1 && index <= goal_count ? &goals[index - 1] : nullptr; }

bool UnitWalk::push_goal(int16_t gx, int16_t gz, int16_t gh) {
    if (goal_count >= max_goals) return false;
    goals[goal_count++] = UnitGoal{gx, gz, gh};
    return true;
}

void UnitWalk::remove_goal(int index) {
    if (index < 1 || index > goal_count) return;
    for (int k = index; k < max_goals; ++k) goals[k - 1] = goals[k];
    goals[max_goals - 1] = UnitGoal{};
    --goal_count;
}

void UnitWalk::clear_goals() {
    goal_count = 0;
    for (UnitGoal& g : goals) g = UnitGoal{};
}

void UnitWalk::cancel_motion() {
    route.clear();
    clear_goals();
    door_count = 0;
    retries = 0;
}

// Walk, wait and turn actions

void UnitWalk::move_to(int cx, int cz, int push, int16_t target_height) {
    ActionRecord walking;
    walking.set(action_kind::walk, static_cast<uint16_t>(cx), static_cast<uint16_t>(cz), 0, target_height);
    if (unit.action.kind == action_kind::pass_door_wait) walking.kind = action_kind::pass_door_walk;
    else unit.speed = walk_distance(1);
    const int8_t goals_before = goal_count;
    unit.apply_action(walking, push, 1, 0);
    // A goal pushed during a walk is a detour: it is walked to first, the earlier one planned again after.
    if (goal_count > goals_before) clear_route();
}

void UnitWalk::start_wait(uint16_t ms) {
    ActionRecord wait = unit.action;
    const bool at_door = unit.action.kind == action_kind::pass_door1 || unit.action.kind == action_kind::pass_door2 ||
                         unit.action.kind == action_kind::pass_door_walk;
    wait.kind = at_door ? action_kind::pass_door_wait : action_kind::wait;
    unit.apply_action(wait, ms, 1, 0);
}

void UnitWalk::turn_to(const Direction& target) {
    const float d = static_cast<float>(static_cast<uint8_t>(unit.heading.heading - target.heading)) * degrees_per_step;
    bool left = d > 180.0f;
    if (d >= 179.0f && d <= 181.0f) left = misc.random_range(0, 1) == 1; // straight behind: either way
    ActionRecord turn;
    turn.set(left ? action_kind::turn_left : action_kind::turn_right, 0, 0, target.heading, order_no_height);
    unit.apply_action(turn, 0, 1, 0);
}

int UnitWalk::turn_step(int amount, int sense) {
    const int gap = static_cast<uint8_t>(sense > 0 ? unit.action.value - unit.heading.heading
                                                   : unit.heading.heading - unit.action.value);
    if (gap <= amount) {
        unit.heading.heading = static_cast<uint8_t>(unit.action.value);
        return 1;
    }
    unit.heading.heading = static_cast<uint8_t>(unit.heading.heading + sense * amount);
    return 0;
}

// A walking or turning animation keeps its speed (world units or heading steps a second) in PARA1; a group
// without one of that action (the look-up falls back to the group's first mapping) gives none.
float UnitWalk::animation_speed(uint16_t kind, int16_t c1, int16_t c2) {
    const AnimationMapping* m = animation_res.find_mapping(
        unit.get_animation_group(), kind, c1 < 0 ? unit.get_condition() : c1, c2 < 0 ? unit.get_condition2() : c2);
    return m && m->action == kind ? m->para1 : 0.0f;
}

float UnitWalk::walk_distance(uint32_t ms, int16_t c1, int16_t c2) {
    const float own = animation_speed(action_kind::walk, c1, c2);
    return static_cast<float>(ms) * (own != 0 ? own : unit_walkmult) * unit.walk_speed_factor() * 0.001f;
}

float UnitWalk::turn_amount(uint32_t ms, int16_t c1, int16_t c2) {
    const float own = animation_speed(action_kind::turn_left, c1, c2);
    return static_cast<float>(ms) * (own != 0 ? own : unit_turnspee) * 0.001f;
}

int UnitWalk::abandon_walk(bool keep_route) {
    if (!keep_route) clear_route();
    clear_goals();
    door_count = 0;
    retries = 0;
    unit.go_idle();
    return (movement_options & movement_failure_done) ? 1 : 2;
}

int UnitWalk::wait_or_give_up() {
    ++retries;
    if (retries <= max_retries && !(movement_options & movement_no_retry)) {
        start_wait(static_cast<uint16_t>(misc.random_range(800, 10000)));
        return 0;
    }
    return abandon_walk();
}

int UnitWalk::finish_walk(int code) {
    clear_route();
    clear_goals();
    door_count = 0;
    retries = 0;
    unit.height_flags = 0;
    distance_countdown = 0;
    if (unit.task.task != task_animal_eat) unit.go_idle();
    unit.moved_distance = 0;
    if (unit.task.task == unit_task::animal_sleep || code != 2) return 1;
    return (movement_options & movement_failure_done) ? 1 : 2;
}

// Following the route

int UnitWalk::follow_path(float step) {
    if (step <= 0) return 0;
    Zoo* park = unit.zoo();
    if (!park) return abandon_walk();

    // The target: the near side of the next door, else the top goal.
    int16_t tx = 0, tz = 0, th = order_no_height;
    uint8_t door_octant = 0;
    if (door_count > 0) {
        Item* it = item_array.item(doors[door_count - 1]);
        const FenceDoor* door = it ? it->as_fence_door() : nullptr;
        uint16_t dx = 0, dz = 0;
        if (!door || !door->door_point(dx, dz, door_octant, unit.cell_cage_id(), 1)) return abandon_walk();
        tx = static_cast<int16_t>(dx);
        tz = static_cast<int16_t>(dz);
    } else {
        const UnitGoal* top = goal(goal_count);
        if (!top) return 2;
        tx = top->x;
        tz = top->z;
        th = top->height;
    }
    const bool near = goal_count <= 1 && door_count == 0 && (movement_options & movement_near);

    if (route.is_empty()) {
        // Staff reach another region through its fence doors: the walk heads for the doors from the next tick.
        if (unit.is_staff() && door_count == 0 && !unit.in_water) {
            const int doors_planned = plan_door_route(tx, tz);
            if (doors_planned == 1 || doors_planned == 3) return 0;
        }
        const float half_height = unit.collision_box.half_extents[2];
        // A swimmer only heads for water deep enough for it.
        if (unit.is_marine() && !unit.is_amphibious() && th != any_depth) {
            const float ground = unit.max_ground_height(tx, tz, tx + unit.size - 1, tz + unit.size - 1);
            bool wet = false;
            const float surface = unit.water_surface_at(tx + unit.size / 2, tz + unit.size / 2, wet);
            if (!wet || surface <= ground + half_height + 1.0f) {
                abandon_walk(true);
                return 2;
            }
        }
        // A unit in water first faces open water along an axis.
        if (unit.in_water) {
            const int octant = unit.heading.get_axis_octant();
            int16_t ax = 0, az = 0;
            Unit::octant_step(octant, ax, az);
            const int x1 = ax > 0 ? unit.cell_x + unit.size : ax < 0 ? unit.cell_x - 4 : unit.cell_x;
            const int x2 = ax > 0   ? unit.cell_x + unit.size + 3
                           : ax < 0 ? unit.cell_x - 1
                                    : unit.cell_x + unit.size - 1;
            const int z1 = az > 0 ? unit.cell_z + unit.size : az < 0 ? unit.cell_z - 4 : unit.cell_z;
            const int z2 = az > 0   ? unit.cell_z + unit.size + 3
                           : az < 0 ? unit.cell_z - 1
                                    : unit.cell_z + unit.size - 1;
            // The turns have a count of their own: cleared with the waits' count, a swimmer blocked by a tank
            // mate planned anew after every wait, found open water ahead and never gave up.
            if (unit.heading.is_axis() && unit.can_occupy(x1, z1, x2, z2, true)) {
                clearance_turns = 0;
            } else if (clearance_turns <= max_clearance_turns) {
                turn_to(Direction(static_cast<uint8_t>(misc.random_range(0, 3) * 64)));
                ++clearance_turns;
                return 0;
            } else {
                // Every turn tried: a unit moved to a freer spot tries again from there; otherwise the route is
                // planned from where it is (waiting for room by a wall again and again held a big swimmer in
                // a small tank turning on the spot for good).
                clearance_turns = 0;
                if (unit.reseat()) return 0;
            }
        }
        // A person in water only heads for water deep enough to swim.
        if (person_in_water(unit) && th != any_depth) {
            const int cx = tx + unit.size / 2, cz = tz + unit.size / 2;
            bool wet = false;
            const float surface = unit.water_surface_at(cx, cz, wet);
            if (!wet || surface <= grid_of(park)->min_corner_height({cx, cz, cx, cz}) + half_height + 2.0f) {
                abandon_walk(true);
                return 2;
            }
        }
        unit.mark_tank_mates(true);
        const int32_t planned = plan_path(tx, tz, false, near, th);
        unit.mark_tank_mates(false);
        if (route.count >= 0 && static_cast<size_t>(route.count) < route.points.size())
            route.points[static_cast<size_t>(route.count)].height = static_cast<int16_t>(unit.height);
        if (planned == -1 || planned == 2) {
            abandon_walk(true);
            return 2;
        }
    }

    if (!route.curves.empty()) return travel_in_curves(tx, tz, route.points[0].height, step, 0);

    const int32_t k = route.current - 1;
    const RouteWaypoint w = route.points[static_cast<size_t>(k)];
    const float half = static_cast<float>(unit.size * 16);
    const float corner_x = unit.x - half, corner_z = unit.z - half;
    const float wx = static_cast<float>(w.x * zoo_cell_size), wz = static_cast<float>(w.z * zoo_cell_size);

    if (std::fabs(corner_x - wx) < step && std::fabs(corner_z - wz) < step) {
        if (k > 0) {
            // A waypoint on the way.
            if (unit.is_animal()) {
                if (unit.is_amphibious())
                    change_tank(unit, tank_id_of(unit.get_tank(-1, -1)), tank_id_of(unit.get_tank(w.x, w.z)));
            } else if (person_in_water(unit)) {
                change_tank(unit, tank_id_at(park, unit.cell_x + unit.size / 2, unit.cell_z + unit.size / 2),
                            tank_id_at(park, w.x + unit.size / 2, w.z + unit.size / 2));
            }
            unit.x = wx + half;
            unit.z = wz + half;
            --route.current;
            return 0;
        }
        // The destination.
        if (unit.cell_x != w.x || unit.cell_z != w.z) unit.set_cell(w.x, w.z);
        if (unit.is_animal() || person_in_water(unit))
            change_tank(unit, tank_id_at(park, static_cast<int>(corner_x) >> 5, static_cast<int>(corner_z) >> 5),
                        tank_id_at(park, w.x, w.z));
        unit.x = wx + half;
        unit.z = wz + half;
        const bool arrived =
            near ? Misc::chebyshev_distance(w.x, w.z, tx, tz) <= unit.size + unit.size / 2 : (w.x == tx && w.z == tz);
        if (!arrived) {
            // The route led elsewhere (the goal changed under it): the retry plans anew.
            clear_route();
            return wait_or_give_up();
        }
        if (door_count > 0) {
            const Direction facing(static_cast<uint8_t>(door_octant * 32));
            if (unit.heading.heading == facing.heading) {
                ActionRecord pass = unit.action;
                pass.kind = action_kind::pass_door_walk;
                unit.apply_action(pass, 0, 1, 0);
            } else {
                turn_to(facing);
            }
            return 0;
        }
        clear_route();
        remove_goal(goal_count);
        if (goal_count > 0) return 0;
        retries = 0;
        unit.go_idle();
        return 1;
    }

    // Toward the waypoint: face it, then step.
    const Direction direction = heading_toward(unit.heading, wx - corner_x, wz - corner_z);
    const int off = std::abs(static_cast<int>(unit.heading.heading) - static_cast<int>(direction.heading));
    if (off >= 3) {
        turn_to(direction);
        return 0;
    }
    unit.heading.heading = direction.heading;
    const float nx = corner_x + direction.cos() * step, nz = corner_z + direction.sin() * step;
    const int16_t new_x = claimed_cell(unit.cell_x, static_cast<int>(nx), w.x);
    const int16_t new_z = claimed_cell(unit.cell_z, static_cast<int>(nz), w.z);
    if (new_x == unit.cell_x && new_z == unit.cell_z) {
        unit.x = nx + half;
        unit.z = nz + half;
        return 0;
    }
    const uint16_t cage_here = unit.cell_cage_id();
    const ZooCell* next = grid_of(park)->cell(new_x, new_z);
    if (!next || !unit.can_step_to(new_x, new_z) || next->cage_id() != cage_here) {
        ask_blockers_to_move(new_x, new_z, new_x + unit.size - 1, new_z + unit.size - 1);
        return wait_or_give_up();
    }
    if (unit.cell_callback) {
        if (const int r = unit.enter_cell(unit.cell_callback, unit.cell_x, unit.cell_z)) {
            unit.set_cell_position(unit.cell_x, unit.cell_z);
            abandon_walk();
            return r;
        }
    }
    if (unit.is_animal()) {
        if (unit.is_amphibious())
            change_tank(unit, tank_id_of(unit.get_tank(-1, -1)), tank_id_of(unit.get_tank(new_x, new_z)));
    } else if (person_in_water(unit)) {
        change_tank(unit, tank_id_at(park, unit.cell_x, unit.cell_z), tank_id_at(park, new_x, new_z));
    }
    unit.x = nx + half;
    unit.z = nz + half;
    unit.set_cell(new_x, new_z);
    return 0;
}
