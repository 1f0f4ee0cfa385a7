// The specialist's cure of a sick water animal: on land or in open water it walks into the exhibit, steps
// beside the animal and treats it in its treatment box; in a walled care tank it climbs the tank's stair,
// steps over the water and pours a medicine bottle. Either way it walks away and closes the animal's cure.
#include "people/staff/carer_capture.h"
#include "people/staff/carer_cure.h"
#include "people/staff/marine_spec.h"

#include "data/park/item_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/tank/tank_stair.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

namespace {

// The numeric order matters. cure_finished adds 1 to task.state to leave mcure_into_exhibit,
// mcure_beside, mcure_call, mcure_wait_box and mcure_treat, and process_cure tests the span from
// mcure_into_exhibit to mcure_climb_up. The exhibit path uses 1791 to 1797 and goes straight to
// mcure_finish; the tank path uses 1798 to 1803 and passes through mcure_walk_away first.
constexpr uint32_t mcure_start = 1789, mcure_choose = 1790, mcure_into_exhibit = 1791, mcure_beside = 1792,
                   mcure_call = 1793, mcure_wait_box = 1794, mcure_enter = 1795, mcure_treat = 1796, mcure_cure = 1797,
                   mcure_to_stair = 1798, mcure_climb_up = 1799, mcure_forward = 1800, mcure_pour = 1801,
                   mcure_back = 1802, mcure_climb_down = 1803, mcure_walk_away = 1804, mcure_finish = 1805;
// Both are compared with task.counter, which counts failed attempts of the current step; a step
// that must start with its full allowance needs the counter set to 0 on the way in.
constexpr int mcure_retries = 10, mcure_walk_retries = 100;
constexpr float mcure_climb_drop = 10.0f;

// The animal while it is one; null once it is gone.
Unit* mcure_animal(const Unit& s) {
    Unit* a = s.partner();
    return a && a->is_animal() ? a : nullptr;
}

// Whether the animal's water lets the specialist cure it: outside every tank, in a walled care tank, or for
// an amphibious animal also in open water.
bool mcure_water_ok(const Unit& a) {
    const Tank* t = a.get_tank(-1, -1);
    if (!t) return true;
    // Other walled tanks are refused here already, because to_stair would end the task for them
    // anyway.
    if (t->kind == tank_walled) return UMarineSpec::is_care_tank(*t);
    return !a.is_marine();
}

// The cell one step ahead along an axis facing, as the forward order takes it.
uint16_t mcure_cell_ahead(const Unit& s, int facing) {
    // Returns a single cell coordinate, not a pair: the x cell for facings 0 and 4, the z cell for
    // 2 and 6. Cells are 32 units wide, so x = 100 lies in cell 3 and facing 0 gives 4, facing 4
    // gives 2. Callers pass even facings; an odd one would fall into the default and be taken as
    // 6.
    const int cx = static_cast<int>(s.x) / 32, cz = static_cast<int>(s.z) / 32;
    switch (facing) {
    case 0: return static_cast<uint16_t>(cx + 1);
    case 2: return static_cast<uint16_t>(cz + 1);
    case 4: return static_cast<uint16_t>(cx - 1);
    default: return static_cast<uint16_t>(cz - 1);
    }
}

} // namespace

bool UMarineSpec::is_care_tank(const Tank& tank) {
    const uint16_t type = tank.item_type();
    return type >= item_type_care_tank_first && type <= item_type_care_tank_last;
}

// Gives the unit an order and turns a refusal into a failed step, so callers need not report it
// themselves. The pending cell callback is cleared first, since one armed for a walk that never
// started would otherwise stay behind. The return value matters to callers with more to do after
// the order, as in the feeding's mfeed_pour.
bool UMarineSpec::order_or_fail(const char* name, uint16_t x, uint16_t z, uint16_t p1, int16_t p2, int16_t value) {
    if (set_order(name, x, z, 0, p1, p2, 0, 0, value)) return true;
    pending_cell_callback = 0;
    notify_task(0);
    return false;
}

// Puts an item of the given type on the neighbouring cell to the unit's left and keeps its id in
// slot for remove_held. On a diagonal heading, outside the map, or when no item can be made, slot
// keeps its old value, so callers must cope with having no prop.
void UMarineSpec::place_at_left(int16_t& slot, uint16_t item_type) {
    Zoo* park = zoo();
    const ItemInfo* info = item_res.random_item_info(item_type);
    const int o = heading.get_octant();
    if (!park || !info || o % 2 != 0) return;
    int cx = static_cast<int>(x) / 32, cz = static_cast<int>(z) / 32;
    // Facing 0 looks along +x and its left is +z; each quarter turn moves the left cell round with
    // it. From cell (3, 1) with facing 2 the item goes to (2, 1). Odd octants have returned
    // already, so the default is facing 6.
    switch (o) {
    case 0: ++cz; break;
    case 2: --cx; break;
    case 4: --cz; break;
    default: ++cx; break;
    }
    if (!park->cell(cx, cz)) return;
    Item* it = park->add_item(info->index, static_cast<uint8_t>(o), cx, cz, false, false);
    if (!it) return;
    // Takes the specialist's own height, so that up on a stair the prop stands level with the feet
    // and not on the ground below.
    it->set_elevation(height);
    it->item_flags &= static_cast<uint8_t>(~Item::flag_carried);
    slot = static_cast<int16_t>(it->id);
}

// The slot is zeroed even if the item has already gone, which makes a second call do nothing. Both
// the finished step and the final cleanup can therefore call it.
void UMarineSpec::remove_held(int16_t& slot) {
    Item* it = slot > 0 ? item_array.item(static_cast<uint32_t>(slot)) : nullptr;
    if (it && zoo()) zoo()->remove_item(it, false, false, true);
    slot = 0;
}

// Finds the stair through the reservations, not through stair_item, and frees its interact point.
// It calls no release_user, because to_stair reserves a point without acquire; the feeding does
// acquire its stair and has to use leave_stair instead.
void UMarineSpec::let_go_of_stair() {
    for (int k = 0; k < reservation_count; ++k) {
        Item* it = item_array.item(reservations[k].item);
        if (it && it->as_tank_stair()) {
            release_interact_point(*it);
            break;
        }
    }
}

void UMarineSpec::begin_cure() { task.state = task.result_state = mcure_start; }

// Gathers the conditions for taking an animal, apart from can_do_task, which choose_cure and
// start_animal_cure test separately because the animal's readiness may change between choosing and
// starting.
bool UMarineSpec::may_cure(Unit& a) {
    if (!a.is_animal() || a.zoo_index != zoo_index || a.get_condition() != carer_cure::cond_sick) return false;
    if ((!a.is_marine() && !a.is_amphibious()) || a.is_dying() || a.inside_item || !mcure_water_ok(a)) return false;
    // An animal already under its cure task belongs to its curer; it stays eligible here just for
    // the specialist it is linked to.
    if (carer_animal_task(a) == carer_cure::animal_task_cured && a.partner() != this) return false;
    if (staff_works_on(*this, task_cure, a) || !carer_cure::disease_researched(*this, a)) return false;
    const uint16_t cage_id = a.cell_cage_id();
    const Zoo* park = zoo();
    // An animal in no cage is open to any specialist of this zoo, while one in a cage needs that
    // cage to be among those this specialist works in.
    return cage_id == 0 || (park && works_in(park->cages.get(cage_id)));
}

// Scans the animal list from its end and lets each later match replace the earlier one, stopping
// at once at a ready animal in the specialist's own cage. With matches at 7, 4 and 2, none in that
// cage, number 2 is taken; if 4 shares the cage and is ready, the scan stops there. A specialist
// outside the cages has no such preference.
void UMarineSpec::choose_cure() {
    Zoo* park = zoo();
    const DynArray* animals = park ? &park->list(list_animals) : nullptr;
    Unit* chosen = nullptr;
    const uint16_t own_cage = cell_cage_id();
    for (int64_t k = animals ? animals->count : 0; k >= 1; --k) {
        Unit* a = unit_array.get(static_cast<int32_t>(animals->id_at(k)));
        if (!a || !may_cure(*a)) continue;
        chosen = a;
        if (own_cage != 0 && a->cell_cage_id() == own_cage && a->can_do_task(carer_cure::animal_task_cured)) break;
    }
    // The early stop has tested readiness, but a pick that came from running through the whole
    // list has not, so it is tested here.
    if (!chosen || !chosen->can_do_task(carer_cure::animal_task_cured)) {
        end_task(1);
        return;
    }
    chosen->stop_task(0);
    // The partner has to be set before the step is reported, because cure_finished reads it to
    // choose between the exhibit and the stair.
    set_partner(chosen);
    notify_task(1);
}

// Puts the animal under its cure task with the specialist as its curer; false when it may not take it.
bool UMarineSpec::start_animal_cure(Unit& a) {
    if (!a.can_do_task(carer_cure::animal_task_cured)) return false;
    a.set_task(carer_cure::animal_task_cured, 0);
    // This link back is what process_cure tests as linked; once the animal has another partner,
    // the exhibit steps that follow report failure.
    a.set_partner(this);
    return true;
}

// Carries out the current step by giving an order, reporting a result or just waiting;
// cure_finished then picks the next state. A case that breaks without doing either leaves the
// state as it is, so the same test is made again on the next call.
void UMarineSpec::process_cure() {
    const uint32_t s = task.state;
    Unit* a = mcure_animal(*this);
    // Covers the states that still need the animal and makes the plain dereferences of a below
    // valid. States after mcure_climb_up are left out on purpose: a specialist already up the
    // stair has to step back and climb down even when the animal is gone.
    if (s >= mcure_into_exhibit && s <= mcure_climb_up && !a) {
        notify_task(0);
        return;
    }
    const bool linked = a && a->partner() == this;
    // Clearing the lowest bit turns a diagonal octant into an axis one, for example 3 into 2, as
    // the climbing and forward steps work along an axis.
    const int facing = heading.get_octant() & ~1;
    switch (s) {
    case mcure_start:
        set_partner(nullptr);
        stair_item = no_stair;
        climbing = 0;
        notify_task(1);
        break;
    case mcure_choose: choose_cure(); break;
    case mcure_into_exhibit: {
        const uint16_t cage_id = a->cell_cage_id();
        // Equal ids mean no walk is needed, and that includes 0 on both sides, when neither stands
        // in a cage.
        if (cage_id == cell_cage_id()) {
            if (start_animal_cure(*a)) notify_task(1);
            else end_task(1);
            break;
        }
        MoveArea area(*this);
        area.centre_x = -1;
        area.cage = static_cast<int16_t>(cage_id);
        int16_t tx = 0, tz = 0;
        // The destination is found before the animal is claimed, so a failed search leaves the
        // animal out of its cure task.
        if (!pick_wander_destination(tx, tz, &area, false, false)) {
            notify_task(0);
            break;
        }
        stop_cage = cage_id;
        stop_count = 0;
        // Armed before the walk order is given, with the cage and count it goes with. If the
        // animal cannot be claimed it is disarmed below, and order_or_fail disarms it when the
        // walk is refused.
        pending_cell_callback = stop_code_in_cage;
        if (!start_animal_cure(*a)) {
            pending_cell_callback = 0;
            end_task(1);
            break;
        }
        order_or_fail("UNIT_ORDER_MOVE", static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0, -1, order_no_height);
        break;
    }
    case mcure_beside: {
        if (!linked) {
            notify_task(0);
            break;
        }
        // Not a failure: the specialist stays in this state until the animal has come to its
        // waiting state, and only then picks a side to walk to.
        if (a->task.state != carer_cure::animal_waits) break;
        int tx = 0, tz = 0, side = 0;
        if (!carer_cure::pick_side(*this, *a, tx, tz, side)) {
            notify_task(0);
            break;
        }
        order_or_fail("UNIT_ORDER_MOVE", static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0,
                      static_cast<int16_t>(side), order_no_height);
        break;
    }
    case mcure_call:
        if (!linked) {
            notify_task(0);
        } else if (a->task.state == carer_cure::animal_waits) {
            // The animal is moved on first, out of its waiting state, and then the specialist's
            // own step is reported.
            a->notify_task(1);
            notify_task(1);
        }
        break;
    case mcure_wait_box:
        // The animal reports the specialist on once it is boxed in.
        if (!linked) notify_task(0);
        break;
    case mcure_enter:
        if (!linked) notify_task(0);
        else order_or_fail("ORDER_CURE_ANIMAL_IN", 0, 0, 0, -1, order_no_height);
        break;
    case mcure_treat:
        if (!linked) {
            notify_task(0);
        } else if (carer_cure::treatment_over(task.parameter)) {
            leave_item(-1, -1);
            order_or_fail("ORDER_CURE_ANIMAL_OUT", 0, 0, 0, -1, order_no_height);
        }
        break;
    case mcure_cure:
        if (!linked) {
            notify_task(0);
            break;
        }
        // The animal's state is set directly and then reported as done, so its own task carries
        // the cure further.
        a->task.state = carer_cure::animal_cure;
        a->notify_task(1);
        notify_task(1);
        break;
    case mcure_to_stair: to_stair(*a); break;
    case mcure_climb_up:
        climbing = 1;
        order_or_fail("ORDER_MARINE_CLIMB_UP", 0, 0, static_cast<uint16_t>(facing), -1, order_no_height);
        break;
    case mcure_forward:
        order_or_fail("UNIT_ORDER_MS_FORWARD", 0, 0, mcure_cell_ahead(*this, facing), static_cast<int16_t>(facing),
                      order_no_height);
        break;
    case mcure_pour:
        order_or_fail("ORDER_MARINE_CURE_WITH_POUR", 0, 0, static_cast<uint16_t>(facing), -1, order_no_height);
        break;
    case mcure_back: {
        // On the tank path this stands in for mcure_cure. The task is checked as well as the link,
        // since the animal may have taken up something else while the specialist climbed and
        // poured.
        if (linked && a->task.task == carer_cure::animal_task_cured) {
            a->task.state = carer_cure::animal_cure;
            a->notify_task(1);
        }
        // The opposite direction, kept within 0 to 7: facing 6 gives 10 & 7 = 2.
        const int back = (facing + 4) & 7;
        order_or_fail("UNIT_ORDER_MS_FORWARD", 0, 0, mcure_cell_ahead(*this, back), static_cast<int16_t>(back),
                      order_no_height);
        break;
    }
    case mcure_climb_down:
        order_or_fail("ORDER_MARINE_CLIMB_DOWN", 0, 0, static_cast<uint16_t>(facing), -1, order_no_height);
        break;
    case mcure_walk_away: {
        MoveArea area(*this);
        int16_t tx = 0, tz = 0;
        if (!pick_wander_destination(tx, tz, &area, false, false)) notify_task(0);
        else
            order_or_fail("UNIT_ORDER_MOVE", static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0, -1,
                          order_no_height);
        break;
    }
    case mcure_finish: notify_task(1); break;
    default: break;
    }
}

// Up a free stair of the animal's care tank, the animal put under its cure on the way.
void UMarineSpec::to_stair(Unit& a) {
    Tank* t = a.get_tank(-1, -1);
    // start_animal_cure stands last in the chain so that the animal is claimed only after its tank
    // has passed the other tests.
    if (!t || t->kind != tank_walled || !is_care_tank(*t) || !start_animal_cure(a)) {
        end_task(1);
        return;
    }
    for (int64_t k = 1; stair_item == no_stair && k <= t->lists[Tank::list_parts].count; ++k) {
        TankPart part;
        Item* it = t->part(k, part) && part.item_id ? item_array.item(part.item_id) : nullptr;
        int16_t group = 0, point = 0;
        if (!it || !it->as_tank_stair() || !find_interact_point(*it, &group, &point, "USE_STAIR_OUTSIDE")) continue;
        InteractPoint p;
        const ItemInfo* info = it->info();
        // Turns the free point of the stair into a place and direction in the park, using the
        // stair's position and orientation. Nothing has been reserved yet, so skipping to the next
        // part leaves nothing to undo.
        if (!info || !info->get_interact_point(&p, group, point, it->x, it->y, it->orientation)) continue;
        reserve_interact_point(*it, group, point);
        task.counter = 0;
        floor_height = it->elevation + stair_floor_offset;
        stair_item = it->id;
        order_or_fail("UNIT_ORDER_MOVE", static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.z), 0,
                      static_cast<int16_t>(p.direction), 0);
        return;
    }
    end_task(1);
}

void UMarineSpec::cure_finished(int16_t result) {
    const bool done = result == 1;
    Unit* a = mcure_animal(*this);
    // A failed walk is tried again up to the limit, then the cure closes.
    auto retry = [this](int limit) {
        // The state is left alone below the limit, so process_cure repeats the step. With a limit
        // of 10, nine failures are tolerated and the tenth goes to mcure_finish.
        if (++task.counter >= limit) task.state = mcure_finish;
    };
    switch (task.state) {
    case mcure_start:
        if (done) task.state = mcure_choose;
        break;
    case mcure_choose: {
        if (!done) {
            task.state = mcure_finish;
            break;
        }
        task.counter = 0;
        // An animal that is not amphibious goes to the stair path. For an amphibious one the tank
        // on its cell decides: no tank or open water leads into the exhibit, a walled tank to the
        // stair. A tank id that no longer resolves ends the task.
        if (!a || !a->is_amphibious()) {
            task.state = mcure_to_stair;
            break;
        }
        const Zoo* park = zoo();
        const ZooCell* c = park ? park->cell(a->cell_x, a->cell_z) : nullptr;
        const uint16_t tank_id = c ? c->tank_id() : 0;
        const Tank* t = tank_id && park ? park->tanks.get(tank_id) : nullptr;
        if (tank_id && !t) end_task(0);
        else task.state = !t || t->kind != tank_walled ? mcure_into_exhibit : mcure_to_stair;
        break;
    }
    case mcure_into_exhibit:
    case mcure_beside:
        if (done) task.state = task.state + 1, task.counter = 0;
        else retry(mcure_retries);
        break;
    case mcure_call:
    case mcure_wait_box:
    case mcure_treat: task.state = done ? task.state + 1 : mcure_finish; break;
    case mcure_enter: {
        // The link is checked again, because the animal may have been lost while the entering
        // order ran.
        Item* box = done && a && a->partner() == this ? carer_cure::box_with_room(*a) : nullptr;
        if (!box) {
            task.state = mcure_finish;
            break;
        }
        enter_item(*box);
        task.parameter = carer_cure::treatment_ms(skills.cure);
        task.state = mcure_treat;
        break;
    }
    case mcure_cure:
        if (done) gain_skill(*this, skills.cure, uworker_wsupazcu);
        task.state = mcure_finish;
        break;
    case mcure_to_stair:
        // A vanished animal, reported by the check at the top of process_cure, leaves nothing to
        // climb for, so the specialist just walks off.
        if (done) task.state = mcure_climb_up;
        else if (!a) task.state = mcure_walk_away, task.counter = 0;
        else if (++task.counter >= mcure_retries) end_task(1);
        break;
    case mcure_climb_up:
        if (done) {
            // Has to happen before the bottle is placed, because place_at_left copies this height
            // to the item.
            height -= mcure_climb_drop;
            task.state = mcure_forward;
        } else {
            task.state = mcure_finish;
        }
        break;
    case mcure_forward:
        place_at_left(bottle_item, item_type_bottle);
        task.state = mcure_pour;
        break;
    case mcure_pour:
        // If the pour fails the bottle keeps its slot, and end_cure removes it; no skill is gained
        // then.
        if (done) {
            remove_held(bottle_item);
            gain_skill(*this, skills.cure, uworker_wsupazcu);
        }
        task.state = mcure_back;
        break;
    case mcure_back: task.state = mcure_climb_down; break;
    case mcure_climb_down:
        // A stair removed meanwhile is let go of all the same.
        let_go_of_stair();
        climbing = 0;
        stair_item = no_stair;
        task.state = mcure_walk_away;
        task.counter = 0;
        break;
    case mcure_walk_away:
        if (done) task.state = mcure_finish;
        else retry(mcure_walk_retries);
        break;
    case mcure_finish:
        if (!done) break;
        // A partner id without an animal behind it means the animal went away during the cure, so
        // there is no state left to close.
        if (partner_id != 0) {
            if (!a) {
                end_task(1);
                break;
            }
            if (a->task.task == carer_cure::animal_task_cured) a->task.state = carer_cure::animal_finished;
        }
        update_height();
        end_task(1);
        break;
    default: break;
    }
}

// Clears up after a round stopped at whatever step. The parts tolerate having nothing to undo: the
// box is left only when the specialist is inside one, and remove_held ignores an empty slot.
void UMarineSpec::end_cure() {
    detach_props(true);
    if (inside_item) leave_item(-1, -1);
    release_interact_points();
    remove_held(bottle_item);
    stair_item = no_stair;
    set_partner(nullptr);
    climbing = 0;
}
