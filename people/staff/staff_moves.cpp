/*
 * Turns a staff task's wish to walk somewhere into a unit order. Both walk helpers first look for
 * a place the unit can reach or stand on, and only then go through give_staff_order. They return
 * false without giving an order when there is no such place, which leaves the caller to end its
 * step.
 */
#include "people/staff/staff_moves.h"

#include "engine/misc.h"
#include "units/unit.h"
#include "units/walking/move_area.h"
#include "world/park/zoo_grid.h"

void give_staff_order(Unit& unit, const char* name, int x, int z, uint32_t item, int para1, int para2) {
    // Taken before the order is tried, because a refusal may itself change the task.
    const uint32_t running = unit.task.task, step = unit.task.state;
    if (unit.set_order(name, static_cast<uint16_t>(x), static_cast<uint16_t>(z), item, static_cast<uint16_t>(para1),
                       static_cast<int16_t>(para2), 0, 0, order_no_height))
        return;
    // An order that cannot start (or is missing from the data) would otherwise be asked for every tick.
    if (unit.task.task == running && unit.task.state == step) unit.notify_task(0);
}

bool approach_four_sides(Unit& unit, int x1, int z1, int x2, int z2, bool outside_cages) {
    const int s = unit.size;
    struct Side {
        int x, z, octant;
    };
    // Each entry is the low corner of the unit's s x s footprint just outside the rectangle. For s
    // = 2 and the rectangle 10,10 to 13,12, the corners are 8,11 then 10,8 then 14,10 then 12,13.
    // The octant is the heading that faces the rectangle from there.
    const Side sides[4] = {{x1 - s, z2 - s + 1, 0}, {x1, z1 - s, 2}, {x2 + 1, z1, 4}, {x2 - s + 1, z2 + 1, 6}};
    const ZooGrid* park = grid_of(unit.zoo());
    Side usable[4];
    int count = 0;
    for (const Side& side : sides) {
        if (!unit.can_occupy(side.x, side.z, side.x + s - 1, side.z + s - 1, false)) continue;
        if (outside_cages) {
            const ZooCell* c = park ? park->cell(side.x, side.z) : nullptr;
            // Without a park or a cell the cage cannot be told, so the side is refused.
            if (!c || c->cage_id() != 0) continue;
        }
        usable[count++] = side;
    }
    if (count == 0) return false;
    // The draw needs count to be at least 1, which the return above ensures.
    const Side& chosen = usable[misc.random_range(0, count - 1)];
    give_staff_order(unit, "UNIT_ORDER_MOVE", chosen.x, chosen.z, 0, 0, chosen.octant);
    return true;
}

bool walk_to_random_place(Unit& unit, int centre_x, int centre_z, int cage, int radius, bool roads_first) {
    MoveArea area(unit);
    area.centre_x = static_cast<int16_t>(centre_x);
    area.centre_y = static_cast<int16_t>(centre_z);
    // A negative cage leaves the value that MoveArea took from the unit.
    if (cage >= 0) area.cage = static_cast<int16_t>(cage);
    area.radius = static_cast<int16_t>(radius);
    int16_t dx = 0, dz = 0;
    for (uint8_t roads : {1, 0}) {
        // Without roads_first the roads pass is skipped and the search goes straight to any
        // ground.
        if (roads && !roads_first) continue;
        area.roads_only = roads;
        if (unit.pick_wander_destination(dx, dz, &area, false, false)) {
            give_staff_order(unit, "UNIT_ORDER_MOVE", dx, dz, 0, 0, -1);
            return true;
        }
    }
    return false;
}
