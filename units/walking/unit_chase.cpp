// Chases: the chaser runs toward its quarry and the quarry away from it, a grid cell at a time in eight
// directions, until the quarry is caught, gives up, or the chase is no longer allowed.
#include "engine/direction.h"
#include "engine/misc.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float quarry_min_stamina = 30.0f;
constexpr int max_climb_retries = 10;
// A catch needs the chaser in one of these tasks and the quarry in one of the next list; positions
// in the two lists are not matched.
constexpr uint32_t chaser_tasks[] = {539, 209, 268, 291, 307};
constexpr uint32_t quarry_tasks[] = {540, 210, 269, 292, 308};

bool one_of(uint32_t task, const uint32_t (&tasks)[5]) { return std::find(tasks, tasks + 5, task) != tasks + 5; }

} // namespace

// Returns 0 when the octant is refused, -1 when the unit was only told to turn, and 1 when the
// call was used up by a step, a change of height or closing up to its own cell.
int UnitWalk::grid_step(float step, int octant) {
    // A height change under way has to finish before any move across cells, whatever the octant.
    if (unit.in_water && (unit.height_flags & 1)) {
        if (retries > max_climb_retries) return 0;
        if (!unit.approach_floor_height(unit.floor_height)) return 1;
        unit.height_flags &= static_cast<uint8_t>(~1u);
    }
    const float half = static_cast<float>(unit.size * 16);
    const float corner_x = unit.x - half, corner_z = unit.z - half;
    const float home_x = static_cast<float>(unit.cell_x * zoo_cell_size),
                home_z = static_cast<float>(unit.cell_z * zoo_cell_size);
    // The cell is taken before the body arrives, so the rest of the last step comes first. Exact
    // comparison works because the snap below sets the position from the same whole numbers.
    if (corner_x != home_x || corner_z != home_z) {
        // Both axes must be closer than a step: with a step of 5, gaps of 3 and 4 snap, gaps of 3
        // and 6 do not.
        if (std::fabs(corner_x - home_x) < step && std::fabs(corner_z - home_z) < step) {
            unit.x = home_x + half;
            unit.z = home_z + half;
        } else {
            Direction toward;
            toward.set_from_vector(home_x - corner_x, home_z - corner_z);
            int16_t dx = 0, dz = 0;
            Unit::octant_step(toward.get_octant(), dx, dz);
            unit.x += static_cast<float>(dx) * step;
            unit.z += static_cast<float>(dz) * step;
        }
        return 1;
    }
    int16_t dx = 0, dz = 0;
    Unit::octant_step(octant, dx, dz);
    const int tx = unit.cell_x + dx, tz = unit.cell_z + dz;
    // Headings have 256 values, 32 to an octant: octant 3 is 96.
    const Direction facing(static_cast<uint8_t>(octant * 32));
    if (!unit.in_water) {
        if (!unit.can_step_to(tx, tz)) return 0;
    } else {
        const float h =
            unit.max_ground_height(tx, tz, tx + unit.size - 1, tz + unit.size - 1) + unit.collision_box.half_extents[2];
        // The ground ahead is too high for the body: the flag makes the following calls approach
        // this height before any octant is tried again.
        if (h > unit.height) {
            unit.height_flags = 1;
            unit.floor_height = h;
            return 1;
        }
        if (unit.check_position(static_cast<float>(tx * zoo_cell_size) + half,
                                static_cast<float>(tz * zoo_cell_size) + half, unit.height, facing) == 0)
            return 0;
    }
    const ZooGrid* park = grid_of(unit.zoo());
    const ZooCell* target = park ? park->cell(tx, tz) : nullptr;
    // Keeps the chase within the unit's own cage.
    if (!target || target->cage_id() != unit.cell_cage_id()) return 0;
    if (unit.heading.heading != facing.heading) {
        turn_to(facing);
        return -1;
    }
    // The cell changes at once while the body moves by at most one cell. With a step of a quarter
    // cell, the next three calls bring it the rest of the way.
    const float length = std::min(step, static_cast<float>(zoo_cell_size));
    unit.x += static_cast<float>(dx) * length;
    unit.z += static_cast<float>(dz) * length;
    unit.set_cell(tx, tz);
    return 1;
}

// Serves both sides of a chase. Returns 1 when the quarry is caught, 2 when the chase ends
// otherwise, 0 while it goes on.
int UnitWalk::chase_step(float step) {
    const uint16_t other_id = unit.order_count > 0 ? unit.orders[0].unit_order.para1 : 0;
    // The other unit by id, and by serial too while it is the partner (an id given to a new unit is not it).
    Unit* other =
        unit.partner_id == other_id && other_id ? unit.partner() : unit_array.get(static_cast<int16_t>(other_id));
    if (!other || other == &unit || other->leaving()) {
        unit.go_idle();
        return 2;
    }
    const bool chasing = unit.is_unit_order_queued(unit_order_id::chasing, 1);
    Unit& chaser = chasing ? unit : *other;
    Unit& quarry = chasing ? *other : unit;
    // An animal quarry at exactly 30 stamina already ends the chase; other quarries have no such
    // limit.
    if (!chaser.can_chase(&quarry) || (quarry.is_animal() && quarry.stamina() <= quarry_min_stamina)) {
        unit.go_idle();
        return 2;
    }
    const int gap =
        Misc::rect_gap(chaser.cell_x, chaser.cell_z, chaser.cell_x + chaser.size - 1, chaser.cell_z + chaser.size - 1,
                       quarry.cell_x, quarry.cell_z, quarry.cell_x + quarry.size - 1, quarry.cell_z + quarry.size - 1);
    if (one_of(chaser.task.task, chaser_tasks) && one_of(quarry.task.task, quarry_tasks) &&
        chaser.partner() == &quarry && quarry.partner() == &chaser && gap < 2) {
        unit.go_idle();
        return 1;
    }
    Direction d = unit.heading;
    // Both sides use the direction from chaser to quarry, which leads the one toward and the other
    // away. On the same cell there is none, so the heading stays.
    if (chaser.cell_x != quarry.cell_x || chaser.cell_z != quarry.cell_z)
        d.set_from_vector(static_cast<float>(quarry.cell_x - chaser.cell_x),
                          static_cast<float>(quarry.cell_z - chaser.cell_z));
    // The byte difference wraps: heading 10 and direction 250 give 16, or 22.5 degrees, so sign is
    // 1 and the neighbour on the side the unit already faces is tried first.
    const float e = static_cast<float>(static_cast<uint8_t>(unit.heading.heading - d.heading)) * 1.40625f;
    const int sign = e <= 180.0f ? 1 : -1;
    const int o = d.get_octant();
    // Goes at most two octants to either side, so a blocked unit does not turn back. Adding 8
    // avoids a negative remainder: octant 0 with offset -2 gives 6.
    for (int offset : {0, sign, -sign, 2 * sign, -2 * sign}) {
        const int r = grid_step(step, (o + offset + 8) % 8);
        // A turn has begun; trying another octant now could replace it.
        if (r == -1) return 0;
        if (r == 0) continue;
        if (unit.action.kind != action_kind::walk) move_to(0, 0, 0, -999);
        return 0;
    }
    // All five octants were refused: the unit first faces the wanted direction and waits on a
    // later call.
    if (unit.heading.heading != d.heading) turn_to(d);
    else if (unit.action.kind != action_kind::wait) start_wait(0);
    return 0;
}
