// Fence doors: the chain of doors a staff member passes to reach another region (a cage, or the area
// outside every cage), and the passage through one door while the door swings.
#include "engine/app_globals.h"
#include "engine/direction.h"
#include "engine/misc.h"
#include "units/orders/action_kinds.h"
#include "units/unit.h"
#include "units/walking/units_near.h"
#include "world/items/fence.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Whether `o` waits on its side of `door` to pass it: the door is the next of its route.
bool waits_at_door(const Unit& o, uint32_t door) {
    return o.action.kind == action_kind::pass_door_wait && o.walk.door_count > 0 &&
           o.walk.doors[o.walk.door_count - 1] == door;
}

// Whether a unit other than `u` standing on the cell (x, z) waits there to pass `door` the other way: the two
// meet head on at the door. Only one with a lower id than u's counts, so that one of the two gives way.
bool meets_lower_at_door(const Unit& u, int x, int z, uint32_t door) {
    const Zoo* park = u.zoo();
    if (!park) return false;
    auto head_on = [&](const Unit* o) {
        return o && o != &u && o->id < u.id && o->cell_x == x && o->cell_z == z && waits_at_door(*o, door);
    };
    return !visit_units_near(*park, CellRect{x, z, x, z}, [&](const Unit* o) { return !head_on(o); });
}

constexpr int max_door_retries = 3;

// A region of the door search: visited, the region it was reached from and the door it came through.
struct DoorSearchRegion {
    bool visited = false;
    int32_t parent = -1;
    uint32_t door = 0;
};

FenceDoor* door_of(uint32_t item_id) {
    Item* it = item_array.item(item_id);
    return it ? it->as_fence_door() : nullptr;
}

} // namespace

int UnitWalk::plan_door_route(int16_t gx, int16_t gz) {
    door_count = 0;
    const ZooGrid* park = grid_of(unit.zoo());
    if (!park) return 0;
    const ZooCell* goal_cell = park->cell(gx, gz);
    const uint16_t start = unit.cell_cage_id();
    const uint16_t goal = goal_cell ? goal_cell->cage_id() : 0;
    if (start == goal) return 2;

    // Every door between two different regions, from the last to the first; each is used once.
    std::vector<const FenceDoor*> candidates;
    uint16_t highest = std::max(start, goal);
    for (int32_t k = park->list(list_fence_doors).count; k >= 1; --k) {
        const FenceDoor* door = park->fence_door(k);
        if (!door || door->side_cages[0] == door->side_cages[1]) continue;
        candidates.push_back(door);
        highest = std::max({highest, door->side_cages[0], door->side_cages[1]});
    }
    if (candidates.empty()) return 0;

    std::vector<DoorSearchRegion> regions(static_cast<size_t>(highest) + 1);
    std::vector<uint16_t> queue{start};
    regions[start].visited = true;
    bool found = false;
    for (size_t head = 0; head < queue.size() && !candidates.empty() && !found; ++head) {
        const uint16_t r = queue[head];
        // Every door of this region is looked at, also after the goal is reached, so that among several
        // doors into the goal's region one is drawn at random as on the way.
        for (size_t k = candidates.size(); k-- > 0;) {
            const FenceDoor* door = candidates[k];
            if (door->side_cages[0] != r && door->side_cages[1] != r) continue;
            const uint16_t o = door->side_cages[0] == r ? door->side_cages[1] : door->side_cages[0];
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
            DoorSearchRegion& other = regions[o];
            if (!other.visited) {
                other = DoorSearchRegion{true, r, door->id};
                queue.push_back(o);
                if (o == goal) found = true;
            } else if (other.parent == r && misc.random(2) != 0) {
                other.door = door->id;
            }
        }
    }
    if (!found) return 0;

    // The chain from the goal's region back to the start: the door into the goal's region first.
    int count = 0;
    for (int32_t r = goal; regions[static_cast<size_t>(r)].parent >= 0; r = regions[static_cast<size_t>(r)].parent) {
        if (count == max_doors) {
            // A route longer than the door list: the unit could not pass its first door, so there is none.
            door_count = 0;
            return 0;
        }
        doors[count++] = regions[static_cast<size_t>(r)].door;
    }
    door_count = static_cast<int8_t>(count);
    return count == max_doors ? 3 : 1;
}

int UnitWalk::pass_fence_door() {
    // A passage under way ends once the unit's action has played: the unit stands on the far side.
    for (int16_t k = 0; k < unit.reservation_count; ++k) {
        Item* held = item_array.item(unit.reservations[k].item);
        if (!held || !held->as_fence_door()) continue;
        if (!unit.action_played(1)) return 0;
        unit.set_cell_position(unit.cell_x, unit.cell_z);
        unit.release_interact_point(*held);
        clear_route();
        if (door_count > 0) --door_count;
        move_to(unit.action.x, unit.action.z, 0, -999);
        return 0;
    }

    // A new passage: the unit must stand on the door's side cell of its own region.
    FenceDoor* door = door_count > 0 ? door_of(doors[door_count - 1]) : nullptr;
    if (!door) return abandon_walk();
    const uint16_t region = unit.cell_cage_id();
    uint16_t nx = 0, nz = 0, fx = 0, fz = 0;
    uint8_t facing = 0;
    if (!door->door_point(nx, nz, facing, region, 1) || nx != unit.cell_x || nz != unit.cell_z) return abandon_walk();
    const int far_side = door->door_point(fx, fz, facing, region, 0);
    if (far_side == 0) return abandon_walk();

    char point_name[16];
    std::snprintf(point_name, sizeof point_name, "USE_FENCE_D%d", far_side);
    int16_t group = 0, point = 0;
    if (unit.reservation_count < Unit::max_reservations &&
        unit.find_interact_point(*door, &group, &point, point_name) &&
        unit.can_occupy(fx, fz, fx + unit.size - 1, fz + unit.size - 1, false)) {
        unit.set_cell_position(fx, fz);
        unit.reserve_interact_point(*door, group, point);
        const bool toward_second = far_side == 2;
        door->start_order(toward_second ? "ORDER_FENCE_DOOR1" : "ORDER_FENCE_DOOR2", 0, -1, 0);
        ActionRecord passing;
        passing.set(toward_second ? action_kind::pass_door1 : action_kind::pass_door2, 0, 0, 0, -999);
        unit.apply_action(passing, 0, 1, 0);
        return 0;
    }
    // Two units on the two sides of one door, each waiting for the other's cell, held the door shut for good:
    // the one with the higher id steps back off the door into its own region, and plans its doors again from
    // there once the other is through.
    int16_t sx = 0, sz = 0;
    Direction toward_door;
    toward_door.set_from_vector(static_cast<float>(fx - nx), static_cast<float>(fz - nz));
    if (meets_lower_at_door(unit, fx, fz, door->id) && find_free_spot_near(sx, sz, toward_door.get_octant())) {
        door_count = 0;
        retries = 0;
        clear_route();
        move_to(sx, sz, 1, -999);
        return 0;
    }
    // The far side is taken: whoever stands there is asked to step aside; wait a while and try again, three
    // times at most.
    ask_blockers_to_move(fx, fz, fx + unit.size - 1, fz + unit.size - 1);
    return wait_or_give_up();
}
