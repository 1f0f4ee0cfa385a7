/*
 * Runs the capture task as a state machine that loops through squaring up, choosing, arming and
 * closing in. capture_process starts the work of the current step, which ends in an order, a
 * sub-task or an immediate notify_task, and capture_finished turns the result into the next step.
 * A completed walk or shot leads back to the start, so the nearest animal is chosen anew each
 * round. prop_count tells whether the carer is armed, and a partner cleared during the choice
 * tells that the hunt is over. capture_end restores the carer's size and removes the equipment.
 */
#include "people/staff/carer_capture.h"

#include "data/living/human_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/staff/marine_spec.h"
#include "people/staff/zoo_keeper.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

// Tasks of the animal, not of the carer. Either one keeps an animal from being chosen, but only
// the second makes the carer drop a quarry it already has.
constexpr uint32_t capture_task_cured = 27, capture_task_tranquilized = 28;
// A koala climbing its tree, mating or loading its young.
constexpr uint32_t capture_koala_busy_tasks[] = {176, 177, 188, 189};
constexpr uint16_t capture_type_car = 171, capture_type_car_part = 170;
constexpr uint16_t capture_mode_chase = 7;
constexpr int capture_leave_cage_cells = 5;
constexpr int capture_min_radius = 3;

// Steps after the class's first.
enum CaptureStep : uint32_t { cs_start, cs_square, cs_choose, cs_approach, cs_wander, cs_put_away, cs_finish };

float capture_car_skill(const UZooKeeper&) { return uworker_zkcmincs; }
float capture_car_skill(const UMarineSpec&) { return uworker_mscmincs; }
// A keeper that failed to wander chooses again; a specialist gives up.
bool capture_gives_up_after_wander(const UZooKeeper&) { return false; }
bool capture_gives_up_after_wander(const UMarineSpec&) { return true; }
// Still too far to stop the approach: the keeper compares distances, the specialist their squares.
bool capture_too_far(const UZooKeeper&, float d2, float range) { return std::sqrt(d2) > range - 2; }
// With a range of 8 both versions let the walk stop at 6 cells between centres, a squared distance
// of 36. They part only below a range of 2, where range - 2 turns negative.
bool capture_too_far(const UMarineSpec&, float d2, float range) { return d2 > (range - 2) * (range - 2); }

template <class Carer>
uint32_t capture_step(const Carer& c) {
    // Counting from the class's own first capture step lets both classes share the switches below.
    // A state under that step wraps to a huge unsigned number and falls to their default.
    return c.task.state - Carer::step_capture;
}

template <class Carer>
void capture_go(Carer& c, uint32_t step) {
    // Only records the step; its work starts with the next capture_process.
    c.task.state = Carer::step_capture + step;
}

// The order, or result 0 at once when it cannot start.
void capture_order(Unit& u, const char* name, uint16_t x, uint16_t z, uint32_t item, uint16_t p1, int16_t p2,
                   uint16_t p3 = 0) {
    // Callers set the stop callback before ordering the walk, so a refused order must clear it
    // again, or it would still be pending for a later walk.
    if (!u.set_order(name, x, z, item, p1, p2, p3, 0, order_no_height)) {
        u.pending_cell_callback = 0;
        u.notify_task(0);
    }
}

// The quarry while it is worth chasing: an animal of the carer's zoo, not yet tranquilized, off every cage.
Unit* capture_quarry(const Unit& c) {
    // Asked again at each approach and during the walk, because the animal may have been put to
    // sleep, caged or moved to another zoo since it was chosen.
    Unit* a = c.partner();
    if (!a || !a->is_animal() || a->zoo_index != c.zoo_index) return nullptr;
    if (a->task.task == capture_task_tranquilized || a->cell_cage_id() != 0) return nullptr;
    return a;
}

// The loose form accepts an even octant, while the exact form also wants the heading to lie right
// on the axis. Clearing the lowest bit turns octant 3 to 2 and 7 to 6; an even octant that is
// slightly off is ordered to itself, which straightens it.
void capture_turn_to_axis(Unit& c, bool exact) {
    const int octant = c.heading.get_octant();
    if (exact ? c.heading.is_axis() : octant % 2 == 0) {
        c.notify_task(1);
        return;
    }
    capture_order(c, "UNIT_ORDER_TURN", 0, 0, 0, static_cast<uint16_t>(octant & ~1), -1);
}

// Two places for a footprint beside the carer, tried in random order; the first that `fits` is taken.
struct CapturePlace {
    // x and z are the lowest cell of the footprint, and facing is the octant to take there.
    int x, z, facing;
};
template <class Fits>
std::optional<CapturePlace> capture_pick_place(const CapturePlace (&places)[2], Fits fits) {
    // With first = 1 the order is place 1, then place 0. The second is tested only when the first
    // does not fit.
    const uint32_t first = misc.random(2);
    for (uint32_t k = 0; k < 2; ++k) {
        const CapturePlace& p = places[(first + k) % 2];
        if (fits(p)) return p;
    }
    return std::nullopt;
}

// The car parked beside the carer with the part that stands with it; false when there is no room.
template <class Carer>
bool capture_park_car(Carer& c) {
    Zoo* park = c.zoo();
    const ItemInfo* car = item_res.random_item_info(capture_type_car);
    const int f = c.heading.get_octant();
    // The places below exist only for even octants, which is why the squaring step runs before the
    // choice.
    if (!park || !car || f % 2 != 0) return false;
    const int x = c.cell_x, z = c.cell_z, s = c.size;
    auto w = [car](int o) { return car->get_width(o); };
    auto h = [car](int o) { return car->get_height(o); };
    CapturePlace places[2];
    // The car goes in front of the carer, at right angles to its heading and flush with one edge
    // of its footprint. For a carer of size 2 at (10, 20) with octant 0, the first place starts at
    // (12, 20); the second, for a car 3 cells high, starts at z = 20 + 2 - 3 = 19 and ends in row
    // 21, the carer's last row.
    switch (f) {
    case 0: places[0] = {x + s, z, 2}, places[1] = {x + s, z + s - h(6), 6}; break;
    case 2: places[0] = {x + s - w(4), z + s, 4}, places[1] = {x, z + s, 0}; break;
    case 4: places[0] = {x - w(6), z + s - h(6), 6}, places[1] = {x - w(2), z, 2}; break;
    default: places[0] = {x, z - h(0), 0}, places[1] = {x + s - w(4), z - h(4), 4}; break;
    }
    const std::optional<CapturePlace> at = capture_pick_place(places, [&](const CapturePlace& p) {
        // can_occupy takes the last cell inclusively, hence the - 1. The place must suit both the
        // unit, which will take over the car's footprint, and the item.
        return c.can_occupy(p.x, p.z, p.x + w(p.facing) - 1, p.z + h(p.facing) - 1, false) &&
               PlacementCheck(*park, *car, p.facing, p.x, p.z, false, nullptr).allowed();
    });
    if (!at) return false;
    Item* placed = park->add_item(car->index, static_cast<uint8_t>(at->facing), at->x, at->z, false, false);
    if (!placed) return false;
    c.car_item = placed->id;
    const ItemInfo* part = item_res.random_item_info(capture_type_car_part);
    // The part shares the car's cell and facing. Its absence is no failure: the id stays 0 and the
    // car is used without it.
    Item* part_item =
        part ? park->add_item(part->index, static_cast<uint8_t>(at->facing), at->x, at->z, false, false) : nullptr;
    c.car_part_item = part_item ? part_item->id : 0;
    return true;
}

// The id is zeroed even when its item has already gone, so a repeated call does nothing.
void capture_remove_item(Unit& c, uint32_t& id) {
    Item* it = id ? item_array.item(id) : nullptr;
    if (it && c.zoo()) c.zoo()->remove_item(it, false, false, true);
    id = 0;
}

template <class Carer>
void capture_choose(Carer& c) {
    Zoo* park = c.zoo();
    Unit* target = nullptr;
    int best = INT_MAX;
    const DynArray* animals = park ? &park->list(list_animals) : nullptr;
    // The strict comparison keeps the first animal found at a given distance, so a tie goes to the
    // one later in the list. Distances stay squared: an offset of (3, 4) counts as 25.
    for (int64_t k = animals ? animals->count : 0; k >= 1; --k) {
        Unit* a = unit_array.get(static_cast<int32_t>(animals->id_at(k)));
        if (!a || !a->is_animal() || a->zoo_index != c.zoo_index || !is_loose_animal(*a) ||
            staff_works_on(c, Carer::task_capture, *a))
            continue;
        const int dx = a->cell_x - c.cell_x, dz = a->cell_z - c.cell_z;
        if (dx * dx + dz * dz < best) best = dx * dx + dz * dz, target = a;
    }
    const bool in_cage = c.cell_cage_id() != 0;
    // Clearing the partner is the signal to capture_finished that the hunt is over; the other
    // failures below keep the partner and lead back to the start. A carer that is already armed
    // inside a cage ends the hunt this way too.
    if (!target || (c.prop_count > 0 && in_cage)) {
        c.set_partner(nullptr);
        c.notify_task(0);
        return;
    }
    c.set_partner(target);
    c.shots = 0;
    if (in_cage) {
        // Out of the cage toward the quarry: the walk ends at the fifth cell outside every cage.
        MoveArea area(c);
        area.centre_x = target->cell_x;
        area.centre_y = target->cell_z;
        area.cage = 0;
        int16_t x = 0, z = 0;
        // The carer leaves the cage before arming itself. Once outside it still has no props, so
        // the finished walk leads to the start and the next choice arms it.
        if (!c.pick_wander_destination(x, z, &area, false, false)) {
            c.notify_task(0);
            return;
        }
        c.stop_cage = 0;
        c.stop_count = capture_leave_cage_cells;
        c.pending_cell_callback = Carer::stop_code_in_cage;
        capture_order(c, "UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0, -1);
        return;
    }
    // Already armed from an earlier round: result 1 leads straight to the approach.
    if (c.prop_count > 0) {
        c.notify_task(1);
        return;
    }
    // The skill is tested first because capture_park_car really places items. When either test
    // fails the carer falls back on the gun.
    if (c.skills.subdue >= capture_car_skill(c) && capture_park_car(c)) {
        // The order has no second item argument, so the part's 32-bit id travels as two halves. A
        // low half of 0x8005 arrives as -32763, so whoever joins them must mask it to 16 bits.
        capture_order(c, "UNIT_ORDER_CARRY_CAR", 0, 0, c.car_item, static_cast<uint16_t>(c.car_part_item >> 16),
                      static_cast<int16_t>(c.car_part_item & 0xFFFF));
        return;
    }
    capture_order(c, "UNIT_ORDER_CARRY_GUN", 0, 0, 0, 0, -1);
}

template <class Carer>
void capture_approach(Carer& c) {
    Unit* target = capture_quarry(c);
    if (!target) {
        c.notify_task(0);
        return;
    }
    // Without a range the value is 0, which only coinciding centres could meet; those footprints
    // overlap, so no shot is ordered.
    const float range = c.tranquilizer_range().value_or(0.0f);
    if (footprint_distance_sq(c, *target) <= range * range && !footprints_overlap(c, *target) &&
        c.cell_cage_id() == 0) {
        capture_order(c, "UNIT_ORDER_TRANQUILIZE_ANIMAL", 0, 0, 0, static_cast<uint16_t>(target->id), -1);
        return;
    }
    MoveArea area(c);
    area.centre_x = target->cell_x;
    area.centre_y = target->cell_z;
    area.cage = 0;
    // Half the range, rounded down but at least 3 cells: a range of 9 gives 4, a range of 4 gives
    // 3.
    area.radius = static_cast<int16_t>(std::max(capture_min_radius, static_cast<int>(range * 0.5f)));
    int16_t x = 0, z = 0;
    if (!c.pick_wander_destination(x, z, &area, false, false)) {
        c.notify_task(0);
        return;
    }
    // The stop test wants the quarry 2 cells nearer than a shot needs, which leaves some slack if
    // it moves before the next approach.
    c.pending_cell_callback = Carer::stop_code_in_range;
    capture_order(c, "UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0, -1,
                  capture_mode_chase);
}

template <class Carer>
void capture_put_away(Carer& c) {
    if (!find_prop_of_type(c, UZooKeeper::item_type_car_prop)) {
        capture_order(c, "UNIT_ORDER_UNCARRY_GUN", 0, 0, 0, 0, -1);
        return;
    }
    const HumanType* type = human_res.get_human_type(c.human_type());
    const int hs = type && type->unit_size > 0 ? type->unit_size : 1;
    const int cs = c.size, x = c.cell_x, z = c.cell_z, f = c.heading.get_octant();
    CapturePlace places[2];
    // The carer steps off at the rear of the car, to its left or right, and faces away from it.
    // With octant 0, a car of size 3 at (10, 20) and a human of size 1, the places are (10, 23)
    // facing 2 and (10, 19) facing 6.
    switch (f) {
    case 0: places[0] = {x, z + cs, 2}, places[1] = {x, z - hs, 6}; break;
    case 2: places[0] = {x - hs, z, 4}, places[1] = {x + cs, z, 0}; break;
    case 4: places[0] = {x + cs - hs, z - hs, 6}, places[1] = {x + cs - hs, z + cs, 2}; break;
    default: places[0] = {x + cs, z + cs - hs, 0}, places[1] = {x - hs, z + cs - hs, 4}; break;
    }
    // The footprint is given up while size still describes the car; after this the carer counts as
    // a person on foot.
    c.clear_occupancy();
    c.size = static_cast<int16_t>(hs);
    const std::optional<CapturePlace> at = capture_pick_place(
        places, [&](const CapturePlace& p) { return c.can_occupy(p.x, p.z, p.x + hs - 1, p.z + hs - 1, false); });
    if (at) {
        // The carer moves off before the car becomes an item again, since that item takes the
        // cells and heading the carer had while driving.
        c.set_cell_position(at->x, at->z);
        c.heading.set_octant(at->facing);
        c.detach_props_of_type(UZooKeeper::item_type_car_prop, false);
        Zoo* park = c.zoo();
        const ItemInfo* car = item_res.random_item_info(capture_type_car);
        Item* parked = park && car ? park->add_item(car->index, static_cast<uint8_t>(f), x, z, false, false) : nullptr;
        if (parked) parked->item_flags |= Item::flag_carried;
        c.car_item = parked ? parked->id : 0;
        capture_order(c, "UNIT_ORDER_UNCARRY_CAR", 0, 0, c.car_item, 0, -1);
        return;
    }
    // No room to step off: drive somewhere else, or wait a few minutes.
    c.size = static_cast<int16_t>(cs);
    // Claims the car's cells again, undoing clear_occupancy. The props are still attached, so
    // after the drive or the wait the finishing step sends the carer back here for another try.
    c.set_cell(x, z);
    MoveArea area(c);
    int16_t tx = 0, tz = 0;
    if (c.pick_wander_destination(tx, tz, &area, false, false)) {
        capture_order(c, "UNIT_ORDER_MOVE", static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0, 0, -1);
        return;
    }
    start_chain_task(c, base_task::idle, misc.random_range(3, 7));
}

} // namespace

uint32_t carer_animal_task(const Unit& animal) {
    // A sub-task is pushed over the main one, so the newest saved entry names what the animal is
    // really busy with: with two saved tasks, that is index 1.
    return animal.saved_task_count > 0 ? animal.saved_tasks[animal.saved_task_count - 1].task : animal.task.task;
}

bool carer_may_handle(const Unit& animal) {
    const uint32_t t = carer_animal_task(animal);
    for (uint32_t busy : capture_koala_busy_tasks)
        if (t == busy) return false;
    return animal.carrying_mother() == nullptr;
}

bool is_loose_animal(const Unit& animal) {
    if (animal.inside_item) return false;
    const Zoo* park = animal.zoo();
    const ZooCell* cell = park ? park->cell(animal.cell_x, animal.cell_z) : nullptr;
    if (!cell || cell->water_kind() != 0 || cell->cage_id() != 0 || animal.get_tank(-1, -1)) return false;
    const uint32_t t = carer_animal_task(animal);
    return t != capture_task_cured && t != capture_task_tranquilized && carer_may_handle(animal);
}

// Keeps two carers off the same animal. Only the colleague's current task is compared, not its
// saved ones.
bool staff_works_on(const Unit& carer, uint32_t task, const Unit& animal) {
    const Zoo* park = carer.zoo();
    for (int16_t k = park ? static_cast<int16_t>(park->list(list_staff).count) : 0; k >= 1; --k) {
        const Unit* other = park->staff_member(k);
        if (other && other != &carer && other->task.task == task && other->partner() == &animal) return true;
    }
    return false;
}

// Half the size is added to reach the centre: size 1 at (0, 0) and size 2 at (3, 4) have centres
// (0.5, 0.5) and (4, 5), so the result is 3.5² + 4.5² = 32.5.
float footprint_distance_sq(const Unit& a, const Unit& b) {
    const float dx = (b.cell_x + b.size * 0.5f) - (a.cell_x + a.size * 0.5f);
    const float dz = (b.cell_z + b.size * 0.5f) - (a.cell_z + a.size * 0.5f);
    return dx * dx + dz * dz;
}

bool footprints_overlap(const Unit& a, const Unit& b) {
    // Touching edges do not count: size 2 at cell 4 covers 4 and 5, so a neighbour starting at 6
    // does not overlap.
    return a.cell_x < b.cell_x + b.size && b.cell_x < a.cell_x + a.size && a.cell_z < b.cell_z + b.size &&
           b.cell_z < a.cell_z + a.size;
}

template <class Carer>
void capture_begin(Carer& c) {
    c.task.state = c.task.result_state = Carer::step_capture;
}

template <class Carer>
void capture_process(Carer& c) {
    switch (capture_step(c)) {
    case cs_start:
        c.car_item = c.car_part_item = 0;
        c.notify_task(1);
        break;
    case cs_square: capture_turn_to_axis(c, false); break;
    case cs_choose: capture_choose(c); break;
    case cs_approach: capture_approach(c); break;
    case cs_wander: start_chain_task(c, UHuman::task_walk_around, 0); break;
    case cs_put_away: capture_put_away(c); break;
    case cs_finish: capture_turn_to_axis(c, true); break;
    default: break;
    }
}

template <class Carer>
void capture_finished(Carer& c, int16_t result) {
    const bool done = result == 1;
    switch (capture_step(c)) {
    case cs_start:
        if (done) capture_go(c, cs_square);
        break;
    // A failed turn starts over instead of going on, because parking the car needs the even
    // octant.
    case cs_square: capture_go(c, done ? cs_choose : cs_start); break;
    case cs_choose:
        // Success without props means the carer has just walked out of a cage, so it goes round
        // again to arm itself.
        if (done) capture_go(c, c.prop_count > 0 ? cs_approach : cs_start);
        else capture_go(c, c.partner_id == 0 ? cs_finish : cs_start);
        break;
    case cs_approach: capture_go(c, done ? cs_start : cs_wander); break;
    case cs_wander:
        if (!done && capture_gives_up_after_wander(c)) c.end_task(0);
        else capture_go(c, cs_start);
        break;
    case cs_put_away:
        // On failure the step stays as it is, so putting away is tried again.
        if (done) capture_go(c, cs_finish);
        break;
    case cs_finish:
        if (!done) break;
        // Reached both before and after putting away; the props decide whether the task ends or
        // the equipment still has to go.
        if (c.prop_count == 0) c.end_task(0);
        else capture_go(c, cs_put_away);
        break;
    default: break;
    }
}

template <class Carer>
void capture_end(Carer& c) {
    const HumanType* type = human_res.get_human_type(c.human_type());
    // The task can stop while the carer still has the car's size, so the old footprint is cleared
    // before the size changes and set_cell then claims the smaller one.
    c.clear_occupancy();
    c.size = static_cast<int16_t>(type && type->unit_size > 0 ? type->unit_size : 1);
    c.set_cell(c.cell_x, c.cell_z);
    c.detach_props(true);
    capture_remove_item(c, c.car_item);
    capture_remove_item(c, c.car_part_item);
}

template <class Carer>
int capture_stop_in_range(Carer& c) {
    if (c.task.task != Carer::task_capture) return 1;
    const Unit* target = capture_quarry(c);
    if (!target) return 1;
    // Walks on even when in range, because capture_approach orders no shot from inside a cage or
    // with overlapping footprints.
    if (c.cell_cage_id() != 0) return 0;
    const float range = c.tranquilizer_range().value_or(0.0f);
    if (capture_too_far(c, footprint_distance_sq(c, *target), range)) return 0;
    return footprints_overlap(c, *target) ? 0 : 1;
}

// The template bodies live here, so a further carer class needs its own five instantiations or it
// will not link.
template void capture_begin(UZooKeeper&);
template void capture_process(UZooKeeper&);
template void capture_finished(UZooKeeper&, int16_t);
template void capture_end(UZooKeeper&);
template int capture_stop_in_range(UZooKeeper&);
template void capture_begin(UMarineSpec&);
template void capture_process(UMarineSpec&);
template void capture_finished(UMarineSpec&, int16_t);
template void capture_end(UMarineSpec&);
template int capture_stop_in_range(UMarineSpec&);
