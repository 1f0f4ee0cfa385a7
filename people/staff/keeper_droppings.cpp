// The keeper's droppings: the dropping that suits it best (in its own enclosure, then near), a free side to
// stand on facing it, and the shovelling order that removes it.
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/staff/zoo_keeper.h"
#include "units/park_tally.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <cstdlib>
#include <limits>

namespace keeper_droppings {

// The zoo's list that holds the items of the droppings' item type.
int droppings_list() {
    // Bit 0 of the type's flags selects list 1. Without a known type list 0 is searched, and
    // is_dropping rejects what does not belong.
    const ItemType* type = item_res.get_item_type(item_type_droppings);
    return type && (type->flags & 1) ? 1 : 0;
}

bool is_dropping(const Item& item) {
    const ItemInfo* info = item.info();
    return info && info->item_type == item_type_droppings;
}

// Another staff member of the zoo is on its way to the dropping.
bool claimed_by_other(const Zoo& zoo, const Unit& self, uint32_t dropping) {
    // The claim is the id a colleague holds in task.parameter during its own pick-up task, so it
    // lapses when that task changes.
    for (int16_t k = static_cast<int16_t>(grid_of(&zoo)->list(list_staff).count); k >= 1; --k) {
        const Unit* other = unit_of(grid_of(&zoo)->unit_at(list_staff, k));
        if (other && other != &self && other->task.task == UZooKeeper::task_pick_up &&
            static_cast<uint32_t>(other->task.parameter) == dropping)
            return true;
    }
    return false;
}

} // namespace keeper_droppings

void UZooKeeper::begin_pick_up() { task.state = task.result_state = step_pick_up_start; }

void UZooKeeper::process_pick_up() {
    switch (task.state) {
    case step_pick_up_start:
    case step_pick_up_done: notify_task(1); break;
    case step_pick_up_choose: choose_dropping(); break;
    case step_pick_up_shovel: shovel_dropping(); break;
    default: break;
    }
}

void UZooKeeper::pick_up_finished(int16_t result) {
    switch (task.state) {
    case step_pick_up_start:
        if (result == 1) task.state = step_pick_up_choose;
        break;
    case step_pick_up_choose: task.state = result == 1 ? step_pick_up_shovel : step_pick_up_done; break;
    case step_pick_up_shovel:
        // The shovel is put away whether or not the stroke succeeded, but only success is counted
        // in the tally.
        detach_props(false);
        if (result == 1) park_tally.add("droppings cleaned");
        task.state = step_pick_up_done;
        break;
    case step_pick_up_done:
        if (result == 1) end_task(1);
        break;
    default: break;
    }
}

// Covers a task broken off while the shovel is still in hand.
void UZooKeeper::end_pick_up() { detach_props(true); }

void UZooKeeper::choose_dropping() {
    Zoo* z = zoo();
    if (!z) {
        end_task(0);
        return;
    }
    const uint16_t own_cage = cell_cage_id();
    const int which = keeper_droppings::droppings_list();
    Item* best = nullptr;
    int best_score = std::numeric_limits<int>::min();
    for (int32_t k = grid_of(z)->item_count(which); k >= 1; --k) {
        Item* it = grid_of(z)->item(k, which);
        if (!it || !keeper_droppings::is_dropping(*it)) continue;
        const Cage* cage = grid_of(z)->cage_at(it->x, it->y);
        // A dropping outside any cage is open to every keeper, one inside a cage only to those who
        // work there.
        if (cage && !works_in(cage)) continue;
        if (keeper_droppings::claimed_by_other(*z, *this, it->id)) continue;
        const ZooCell* c = grid_of(z)->cell(it->x, it->y);
        const uint16_t cage_id = c ? c->cage_id() : 0;
        // The own enclosure is worth 100 cells of walking, counted along x plus z. A dropping 30
        // cells away in it scores 70 and beats one 5 cells away elsewhere, which scores -5.
        // Outside any cage both ids are 0, so droppings outside get the bonus too.
        const int score = (cage_id == own_cage ? 100 : 0) - std::abs(it->x - cell_x) - std::abs(it->y - cell_z);
        if (score > best_score) {
            best = it;
            best_score = score;
        }
    }
    if (!best) {
        end_task(0);
        return;
    }
    // Stored before the walk, this id is both the target for shovel_dropping and the claim that
    // colleagues see.
    task.parameter = static_cast<int32_t>(best->id);

    struct Place {
        int x, z, facing;
    };
    const int s = size;
    // Each place puts the footprint against one side so that the cell shovel_dropping tests falls
    // on the dropping. For a dropping on cell 10, 20 and a keeper of size 2, the first place is 8,
    // 19 with octant 0, and the cell ahead is 8 + 2, 19 + 2 - 1, which is 10, 20.
    const Place sides[] = {{best->x - s, best->y2 - s + 1, 0},
                           {best->x, best->y - s, 2},
                           {best->x2 + 1, best->y, 4},
                           {best->x2 - s + 1, best->y2 + 1, 6}};
    Place free[4];
    int n = 0;
    for (const Place& p : sides)
        if (can_occupy(p.x, p.z, p.x + s - 1, p.z + s - 1, false)) free[n++] = p;
    if (n == 0) {
        notify_task(0);
        return;
    }
    const Place& p = free[misc.random_range(0, n - 1)];
    if (!set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.z), 0, 0,
                   static_cast<int16_t>(p.facing), 0, 0, -999))
        notify_task(0);
}

void UZooKeeper::shovel_dropping() {
    // Looked up again by id after the walk, since the dropping may have been removed meanwhile.
    Item* it = item_array.item(static_cast<uint32_t>(task.parameter));
    if (!it || it->zoo_id != zoo_index || !keeper_droppings::is_dropping(*it)) {
        notify_task(0);
        return;
    }
    int fx = 0, fz = 0;
    // Finds the one cell in front of the footprint for the four straight headings. A diagonal
    // heading fits none of the places chosen before and fails the step.
    switch (heading.get_octant()) {
    case 0: fx = cell_x + size, fz = cell_z + size - 1; break;
    case 2: fx = cell_x, fz = cell_z + size; break;
    case 4: fx = cell_x - 1, fz = cell_z; break;
    case 6: fx = cell_x + size - 1, fz = cell_z - 1; break;
    default: notify_task(0); return;
    }
    if (!it->footprint().contains(fx, fz)) {
        notify_task(0);
        return;
    }
    // Without a shovel item the work goes on with no prop in hand.
    if (const ItemInfo* shovel = item_res.random_item_info(item_type_shovel)) attach_prop(shovel->index, 1, 1);
    // Strokes fall linearly with the skill. With limits of 2 and 6, a skill of 75 gives 4 * 25 *
    // 0.01 + 2 = 3 strokes.
    const int strokes =
        Misc::round(static_cast<double>(uworker_zkcmaxlc - uworker_zkcminlc) * (100.0 - skills.animal_care) * 0.01 +
                    uworker_zkcminlc);
    if (!set_order("UNIT_ORDER_PICK_UP_C", 0, 0, it->id, static_cast<uint16_t>(strokes), -1, 0, 0, -999))
        notify_task(0);
}
