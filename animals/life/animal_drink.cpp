// Drinking: from a water container of the cage, else at the river, or at a spot in the cage's water chosen
// for the whole group, whose drinkers wait for one another before they leave.
#include "animals/animal.h"
#include "animals/animal_task_states.h"

#include "units/walking/move_area.h"
#include "world/regions/cage.h"

namespace {

// Runs drinking as a small state machine: process_drink does the work of the current state, and
// drink_finished picks the next one from the result. The container comes first. If it fails, a
// positive task.parameter leads to walking and turning in the cage's water, any other value to the
// river, and both routes meet in drink_drink. The group functions start this task for the group
// and pass its result on.
constexpr uint32_t drink_start = animal_task_state::drink_first; // 8
constexpr uint32_t drink_container = 9, drink_river = 10, drink_walk = 11, drink_turn = 12, drink_drink = 13,
                   drink_wait = 14;
constexpr uint32_t drink_done = animal_task_state::drink_last; // 15
constexpr int16_t drink_spot_tries = 10;

} // namespace

// Tests the square of the animal's own size that adjoins one side: octant 0 is +x, 2 is +z, 4 is
// -x, 6 is -z, and odd octants give false. With size 2 at (10, 10), octant 0 checks x 12 to 13 and
// z 10 to 11.
bool UAnimal::side_is_pond(int octant) const {
    const int s = size, cx = cell_x, cz = cell_z;
    switch (octant) {
    case 0: return is_deep_water_rect(cx + s, cz, cx + 2 * s - 1, cz + s - 1);
    case 2: return is_deep_water_rect(cx, cz + s, cx + s - 1, cz + 2 * s - 1);
    case 4: return is_deep_water_rect(cx - s, cz, cx - 1, cz + s - 1);
    case 6: return is_deep_water_rect(cx, cz - s, cx + s - 1, cz - 1);
    default: return false;
    }
}

// Mates already waiting or done don't count, otherwise two waiting animals would hold each other
// forever. Without a cage the wait ends at once.
bool UAnimal::group_still_drinking() {
    Cage* cage = get_cage();
    if (!cage) return false;
    for (int32_t k = cage->animals.count; k >= 1; --k) {
        const UAnimal* mate = cage->animal(k);
        if (!mate || mate == this || mate->block.subspecies != block.subspecies) continue;
        if (mate->task.task == animal_task::drink && mate->task.state != drink_wait && mate->task.state != drink_done)
            return true;
    }
    return false;
}

void UAnimal::begin_drink() { begin_at(drink_start); }

void UAnimal::process_drink() {
    switch (task.state) {
    case drink_start:
    case drink_done: notify_task(1); break;
    case drink_container: call_sub_task(animal_task::use_water_container, 0, true); break;
    case drink_river: call_sub_task(animal_task::go_river, 0, false); break;
    case drink_walk: {
        MoveArea area = get_move_area(1);
        int16_t sx = 0, sz = 0;
        // The parameter carries the group's spot as a packed cell; if it doesn't unpack, the area
        // keeps its default centre.
        if (unpack_cell(task.parameter, sx, sz)) area.centre_x = sx, area.centre_y = sz;
        area.tries = drink_spot_tries;
        int16_t dx = 0, dz = 0;
        if (pick_wander_destination(dx, dz, &area, false, false))
            set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(dx), static_cast<uint16_t>(dz), 0, 0, -1, 2, 0,
                      order_no_height);
        else notify_task(0);
        break;
    }
    case drink_turn: {
        if (!is_deep_water_rect(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1)) {
            notify_task(0);
            break;
        }
        int target = -1;
        const int own = heading.get_octant();
        // A straight heading that already faces water is kept. Otherwise the first side with water
        // in the order 0, 2, 4, 6 wins, not the nearest: heading 3 with water at 2 and 4 turns to
        // 2.
        if (!(own & 1) && side_is_pond(own)) target = own;
        for (int o = 0; o <= 6 && target < 0; o += 2)
            if (side_is_pond(o)) target = o;
        // Without water on any side it drinks facing as it stands: the next state tests its front.
        if (target < 0) notify_task(1);
        else set_order("UNIT_ORDER_TURN", 0, 0, 0, static_cast<uint16_t>(target), -1, 0, 0, order_no_height);
        break;
    }
    case drink_drink: {
        // Tested again because the river route arrives here without passing drink_turn.
        if (!is_deep_water_footprint(cell_x, cell_z, size, heading.get_octant(), false)) {
            notify_task(0);
            break;
        }
        const char* order = as_UElephan() ? "ORDER_DRINK_ELEPHANT" : "ORDER_DRINK";
        if (!set_order(order, 0, 0, 0, drink_repeats(), -1, 0, 0, order_no_height)) notify_task(0);
        break;
    }
    case drink_wait:
        if (!group_still_drinking()) notify_task(1);
        break;
    default: break;
    }
}

void UAnimal::drink_finished(int16_t result) {
    if (result != 0) {
        task.counter = 0;
        switch (task.state) {
        case drink_start: task.state = drink_container; break;
        case drink_container: task.state = drink_done; break;
        case drink_river: task.state = drink_drink; break;
        case drink_walk: task.state = drink_turn; break;
        case drink_turn: task.state = drink_drink; break;
        case drink_drink:
            block.thirsty_level = 0;
            // A parameter of 1 or more marks a group drink, so the animal waits for its mates.
            task.state = task.parameter >= 1 ? drink_wait : drink_done;
            break;
        case drink_wait: task.state = drink_done; break;
        case drink_done: end_task(1); break;
        default: break;
        }
        return;
    }
    switch (task.state) {
    case drink_container: task.state = task.parameter > 0 ? drink_walk : drink_river; break;
    case drink_river:
    case drink_walk:
    case drink_turn:
    // A failed step still goes through drink_done, which ends the task with 1, but thirsty_level
    // stays as it was.
    case drink_drink: task.state = drink_done; break;
    default: break;
    }
}

void UAnimal::begin_group_drink() { begin_at(animal_task_state::group_drink); }

void UAnimal::process_group_drink() {
    if (task.state == animal_task_state::group_drink) start_group_task(animal_task::drink, false);
}

void UAnimal::group_drink_finished(int16_t result) {
    if (task.state == animal_task_state::group_drink) end_task(result);
}
