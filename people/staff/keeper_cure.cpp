// The keeper's cure: a sick land animal of its areas whose disease is researched is put under its cure
// task; the keeper walks into its cage and beside it, waits while it boxes itself in, goes into the box with
// it and treats it for a time that shrinks with the cure skill.
#include "people/staff/carer_capture.h"
#include "people/staff/carer_cure.h"
#include "people/staff/zoo_keeper.h"

#include "units/park_tally.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"

namespace {

// The numbers must stay consecutive and in this order, because cure_finished moves on by adding 1
// to the step.
constexpr uint32_t keeper_cure_start = 1761, keeper_cure_choose = 1762, keeper_cure_approach = 1763,
                   keeper_cure_wait_animal = 1764, keeper_cure_wait_in = 1765, keeper_cure_go_in = 1766,
                   keeper_cure_treat = 1767, keeper_cure_finish = 1768, keeper_cure_done = 1769;

bool keeper_cure_sick(Unit& a) {
    const int16_t c = a.get_condition();
    return c == carer_cure::cond_sick || c == carer_cure::cond_koala_on_tree_sick ||
           c == carer_cure::cond_koala_riding_adult_sick;
}

} // namespace

void UZooKeeper::begin_cure() { task.state = task.result_state = keeper_cure_start; }

// Decides whether this keeper may start a cure on the animal. The tests cover its kind and health,
// its present task, its mother, colleagues, the research and the keeper's areas.
bool UZooKeeper::may_cure(Unit& a) {
    if (!a.is_animal() || a.zoo_index != zoo_index || a.is_marine() || a.is_amphibious()) return false;
    if (!keeper_cure_sick(a) || a.is_dying() || a.inside_item) return false;
    // An animal already under a cure or tranquilized is left to whoever handles it.
    const uint32_t t = carer_animal_task(a);
    if (t == carer_cure::animal_task_cured || t == UZooKeeper::animal_task_tranquilized) return false;
    // A young riding its mother stands for her: she must pass the same rules.
    Unit* mother = a.carrying_mother();
    if (mother) {
        const uint32_t mt = carer_animal_task(*mother);
        if (mother->inside_item || mt == carer_cure::animal_task_cured || mt == UZooKeeper::animal_task_tranquilized ||
            !carer_may_handle(*mother))
            return false;
    } else if (!carer_may_handle(a)) {
        return false;
    }
    // A colleague may be linked to the mother instead of the young, since choose_cure replaces a
    // carried young by its mother. Both are therefore checked.
    if (staff_works_on(*this, task_cure, a) || (mother && staff_works_on(*this, task_cure, *mother))) return false;
    if (!carer_cure::disease_researched(*this, a)) return false;
    const ZooGrid* park = grid_of(zoo());
    const uint16_t cage_id = a.cell_cage_id();
    // An animal in no cage, id 0, is open to any keeper. Inside a cage the keeper must work there.
    return cage_id == 0 || (park && works_in(park->cages.get(cage_id)));
}

void UZooKeeper::choose_cure() {
    ZooGrid* park = grid_of(zoo());
    Unit* chosen = nullptr;
    const uint16_t own_cage = cell_cage_id();
    const DynArray* animals = park ? &park->list(list_animals) : nullptr;
    // Each match replaces the one before, so without a match in the keeper's own cage the animal
    // nearest the start of the list is taken. A match in the own cage ends the search at once.
    for (int64_t k = animals ? animals->count : 0; k >= 1; --k) {
        Unit* a = unit_array.get(static_cast<int32_t>(animals->id_at(k)));
        if (!a || !may_cure(*a)) continue;
        chosen = a;
        if (own_cage != 0 && a->cell_cage_id() == own_cage) break;
    }
    if (!chosen) {
        end_task(0);
        return;
    }
    if (Unit* mother = chosen->carrying_mother()) chosen = mother;
    // The animal's current task is stopped before asking whether it can take the cure task. The
    // partner links are made after that answer, so a refusal leaves none behind.
    chosen->stop_task(0);
    if (!chosen->can_do_task(carer_cure::animal_task_cured)) {
        end_task(0);
        return;
    }
    chosen->set_task(carer_cure::animal_task_cured, 0);
    // Both links are needed: linked_animal returns the animal only while each names the other, and
    // the later steps rely on it.
    chosen->set_partner(this);
    set_partner(chosen);
    const uint16_t cage_id = chosen->cell_cage_id();
    // Already in the same cage, or both outside any cage, the walk is skipped and the step
    // succeeds at once.
    if (cage_id == own_cage) {
        notify_task(1);
        return;
    }
    // Into the animal's cage: the walk ends at its first cell.
    MoveArea area(*this);
    area.centre_x = -1;
    area.cage = static_cast<int16_t>(cage_id);
    int16_t x = 0, z = 0;
    if (!pick_wander_destination(x, z, &area, false, false)) {
        notify_task(0);
        return;
    }
    stop_cage = cage_id;
    stop_count = 0;
    pending_cell_callback = stop_code_in_cage;
    if (!set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0, -1, 0, 0,
                   order_no_height)) {
        // The callback is armed before the order is given. If the order is refused it must be
        // cleared, or it would stay pending for a later walk.
        pending_cell_callback = 0;
        notify_task(0);
    }
}

// The link is looked up anew on each call, so an animal that dies or loses its partner makes the
// steps after the choice fail instead of acting on an old pointer.
void UZooKeeper::process_cure() {
    Unit* a = carer_cure::linked_animal(*this);
    switch (task.state) {
    case keeper_cure_start:
    case keeper_cure_done: notify_task(1); break;
    case keeper_cure_choose: choose_cure(); break;
    case keeper_cure_approach: {
        if (!a) {
            notify_task(0);
            break;
        }
        // Until the animal reaches its waiting step nothing is ordered or reported, so the keeper
        // stays in this step.
        if (a->task.state != carer_cure::animal_waits) break;
        int x = 0, z = 0, facing = 0;
        if (!carer_cure::pick_side(*this, *a, x, z, facing) ||
            !set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0,
                       static_cast<int16_t>(facing), 0, 0, order_no_height))
            notify_task(0);
        break;
    }
    case keeper_cure_wait_animal:
        if (!a) {
            notify_task(0);
        } else if (a->task.state == carer_cure::animal_waits) {
            // The animal is released from its wait and the keeper moves to waiting for the box.
            // Both must advance together, as the animal's own step later reports the keeper on.
            a->notify_task(1);
            notify_task(1);
        }
        break;
    case keeper_cure_wait_in:
        // The animal reports the keeper on once it is boxed in.
        if (!a) notify_task(0);
        break;
    case keeper_cure_go_in:
        if (!a || !set_order("ORDER_CURE_ANIMAL_IN", 0, 0, 0, 0, -1, 0, 0, order_no_height)) notify_task(0);
        break;
    case keeper_cure_treat:
        if (!a) {
            notify_task(0);
        } else if (carer_cure::treatment_over(task.parameter)) {
            // The keeper leaves the box before the order to walk out is given, so it is already
            // outside if that order is refused.
            leave_item(-1, -1);
            if (!set_order("ORDER_CURE_ANIMAL_OUT", 0, 0, 0, 0, -1, 0, 0, order_no_height)) notify_task(0);
        }
        break;
    case keeper_cure_finish:
        if (!a) {
            notify_task(0);
        } else {
            notify_task(1);
            a->notify_task(1);
        }
        break;
    default: break;
    }
}

void UZooKeeper::cure_finished(int16_t result) {
    const bool done = result == 1;
    switch (task.state) {
    case keeper_cure_start:
        if (done) task.state = keeper_cure_choose;
        break;
    case keeper_cure_choose:
    case keeper_cure_approach:
    case keeper_cure_wait_animal:
    case keeper_cure_wait_in:
    // Success moves one step on, for example from 1762 to 1763, and failure jumps to the done
    // step, 1769.
    case keeper_cure_treat: task.state = done ? task.state + 1 : keeper_cure_done; break;
    case keeper_cure_go_in: {
        Unit* a = carer_cure::linked_animal(*this);
        // The box is looked up after the walking-in order has ended, because it may have filled or
        // the link may have broken meanwhile. Without a box the cure stops here and no timer is
        // set.
        Item* box = done && a ? carer_cure::box_with_room(*a) : nullptr;
        if (!box) {
            task.state = keeper_cure_done;
            break;
        }
        enter_item(*box);
        task.parameter = carer_cure::treatment_ms(skills.cure);
        task.state = keeper_cure_treat;
        break;
    }
    case keeper_cure_finish:
        // Skill and tally grow only when the last step succeeds, so a cure broken off earlier
        // earns nothing.
        if (done) {
            gain_skill(*this, skills.cure, uworker_wsupazcu);
            park_tally.add("cures");
        }
        task.state = keeper_cure_done;
        break;
    case keeper_cure_done:
        if (done) end_task(1);
        break;
    default: break;
    }
}

void UZooKeeper::end_cure() {
    // On the normal way the treatment step has already left the box. This covers a task that ends
    // while the keeper is still inside.
    if (inside_item) leave_item(-1, -1);
    detach_props(true);
    // The animal sees its curer gone and walks off instead of waiting for ever.
    set_partner(nullptr);
}
