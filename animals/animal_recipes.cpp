// The steps the animal tasks are written with: the three-state one-order pattern, sub-tasks, using an item's
// interaction point, wandering, meeting a partner, playing an order as a pair, starting a task for the
// whole group, and the end handlers.
#include "animals/animal.h"

#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/tasks/task_table.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The items of the zoo (both lists) of an item type standing on cells of a cage id, last to first.
std::vector<Item*> recipe_items_in_cage(const Zoo& park, uint16_t cage_id, uint16_t item_type) {
    std::vector<Item*> found;
    // List 1 is read before list 0, each from its highest index down. use_item draws by position
    // in this vector, so the order decides which item a given draw selects.
    for (int which : {1, 0})
        for (int32_t k = grid_of(&park)->item_count(which); k >= 1; --k) {
            Item* it = grid_of(&park)->item(k, which);
            const ItemInfo* info = it ? it->info() : nullptr;
            const ZooCell* c = it ? grid_of(&park)->cell(it->x, it->y) : nullptr;
            if (info && c && info->item_type == item_type && c->cage_id() == cage_id) found.push_back(it);
        }
    return found;
}

} // namespace

void UAnimal::begin_at(uint32_t state, bool set_first) {
    task.state = state;
    if (set_first) task.result_state = state;
}

// True only in the middle state, where the caller has to act. The first and last states report
// success at once and carry no work of their own.
bool UAnimal::one_order_process(uint32_t first) {
    if (task.state == first || task.state == first + 2) {
        notify_task(1);
        return false;
    }
    return task.state == first + 1;
}

void UAnimal::one_order_finished(uint32_t first, int16_t result) {
    if (result != 0) {
        if (task.state == first) task.state = first + 1;
        else if (task.state == first + 1) task.state = first + 2;
        else if (task.state == first + 2) end_task(1);
    } else if (task.state == first + 1) {
        // A failed act still moves to the finishing state, where a non-zero result ends the task
        // with 1. A 0 in the other two states changes nothing.
        task.state = first + 2;
    }
}

void UAnimal::call_sub_task(uint32_t sub, int32_t parameter, bool gated) {
    // The current task is saved before the sub-task is tried. When the gate refuses, it is
    // restored before the 0 is reported, so the failure reaches the calling task.
    push_task();
    if (gated && !can_do_task(sub)) {
        pop_task();
        notify_task(0);
        return;
    }
    set_task(sub, parameter);
}

void UAnimal::use_item(uint16_t item_type, const char* point, const char* order, uint16_t repeat) {
    Zoo* park = zoo();
    if (!park) {
        notify_task(0);
        return;
    }
    std::vector<Item*> items;
    for (Item* it : recipe_items_in_cage(*park, cell_cage_id(), item_type))
        if (find_interact_point(*it, nullptr, nullptr, point)) items.push_back(it);
    if (items.empty()) {
        notify_task(0);
        return;
    }
    // The draw runs from 1 to the number of items, hence the - 1: with three items a draw of 3
    // takes index 2.
    Item& it = *items[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(items.size())) - 1)];
    int16_t group = 0, index = 0;
    // The filter above passed null for group and index, so the chosen item is searched again to
    // learn which point to reserve.
    find_interact_point(it, &group, &index, point);
    reserve_interact_point(it, group, index);
    set_order(order, static_cast<uint16_t>(it.x), static_cast<uint16_t>(it.y), it.id, repeat, -1, 0, 0,
              order_no_height);
}

bool UAnimal::unpack_cell(int32_t parameter, int16_t& x, int16_t& y) const {
    // The high 16 bits hold x and the low 16 bits y: 0x000C0022 gives cell 12, 34. The outputs
    // stay untouched when the zoo has no such cell.
    const auto px = static_cast<int16_t>((static_cast<uint32_t>(parameter) >> 16) & 0xFFFF);
    const auto py = static_cast<int16_t>(static_cast<uint32_t>(parameter) & 0xFFFF);
    const Zoo* park = zoo();
    if (!park || !grid_of(park)->cell(px, py)) return false;
    x = px, y = py;
    return true;
}

bool UAnimal::wanders_in_water() const {
    if (is_marine()) return true;
    if (!is_amphibious()) return false;
    const Tank* t = get_tank(-1, -1);
    return t && !t->reserved_byte;
}

bool UAnimal::wander(const MoveArea& area, bool in_water, uint16_t movement, int16_t* where) {
    int16_t dx = 0, dz = 0;
    if (!pick_wander_destination(dx, dz, &area, in_water, false)) {
        notify_task(0);
        return false;
    }
    if (where) where[0] = dx, where[1] = dz;
    // The result of the order is not looked at: true means that a destination was found and
    // written to where, not that the order was taken.
    set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(dx), static_cast<uint16_t>(dz), 0, 0, -1, movement, 0,
              order_no_height);
    return true;
}

// Returns -1 after reporting 0 when the link does not hold both ways within one zoo, 1 when both
// sides have the same state number, else 0. A pair task with separate state blocks can use only
// the sign.
int UAnimal::partner_ready(bool mating) {
    Unit* other = partner();
    if (!other || other->partner() != this || other->zoo_index != zoo_index || (mating && !can_mate(other))) {
        notify_task(0);
        return -1;
    }
    return other->task.state == task.state ? 1 : 0;
}

void UAnimal::play_in_place(const char* order, int p4, int16_t p5) {
    const uint32_t t = task.task, state = task.state;
    // The failure is reported only if the task and state are still those from before the call. Had
    // set_order itself moved the task on, the 0 would land on the wrong step.
    if (set_order(order, 0, 0, 0, static_cast<uint16_t>(p4), p5, 0, 0, order_no_height) == 0 && order_count == 0 &&
        task.task == t && task.state == state)
        notify_task(0);
}

void UAnimal::pair_order(const char* order, uint16_t repeat) {
    Unit* other = partner();
    set_order(order, 0, 0, 0, repeat, -1, 0, 0, order_no_height);
    if (other) other->set_order(order, 0, 0, 0, repeat, -1, 0, 0, order_no_height);
}

void UAnimal::start_group_task(uint32_t group_task, bool sleep) {
    int32_t spot = 0;
    Cage* cage = get_cage();
    if (cage) {
        MoveArea area = get_move_area(sleep ? 0 : 1);
        if (!sleep) area.centre_x = static_cast<int16_t>(cell_x), area.centre_y = static_cast<int16_t>(cell_z);
        int16_t sx = 0, sz = 0;
        // The cell is packed the way unpack_cell reads it: 12 and 34 give 12 * 65536 + 34 =
        // 786466. A spot of 0 stands for none, and then no mate is called.
        if (pick_wander_destination(sx, sz, &area, false, false)) spot = sx * 65536 + sz;
        if (spot) {
            for (int32_t k = cage->animals.count; k >= 1; --k) {
                UAnimal* mate = cage->animal(k);
                if (!mate || mate == this || mate->block.subspecies != block.subspecies) continue;
                if (!mate->can_do_task(group_task)) continue;
                mate->set_task(group_task, spot);
                // A mate's sleepiness is only raised to this animal's level, never lowered.
                if (sleep && block.sleepy_level > mate->block.sleepy_level)
                    mate->block.sleepy_level = block.sleepy_level;
            }
        }
    }
    call_sub_task(group_task, spot, true);
}

void UAnimal::release_points_end() { release_interact_points(); }

void UAnimal::run_style_end() {
    block.animal_flags = static_cast<uint8_t>(block.animal_flags & ~(flag_running | flag_resting_in_water));
}
