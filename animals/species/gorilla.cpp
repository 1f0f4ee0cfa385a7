/*
 * Runs the gorilla's tasks as numbered states: process_task_steps acts on the current state, and
 * task_steps_finished takes the result and moves the task on. Simple tasks give one order, escapes
 * go to shared helpers, and tasks for two animals keep in time by reading each other's task.state.
 * The leader is worked out afresh from the cage whenever it is needed, for the walk to it and for
 * the distance field. The tables at the end connect all this to the species and task system.
 */
#include "animals/species/gorilla.h"

#include "animals/life/escaped_animal.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"
#include "units/tasks/task_field.h"
#include "units/walking/move_area.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"

namespace {

// These numbers are compared across two animals: a rider checks its adult's state against the
// carry constants, and a feeding mother checks her baby's against the drink constants. They must
// agree with the step ranges that species_steps_of returns.
constexpr uint32_t gorilla_ride_move = 472, gorilla_ride_wait = 473;
constexpr uint32_t gorilla_carry_turn = 477, gorilla_carry_link = 478;
constexpr uint32_t gorilla_uncarry_turn = 481;
constexpr uint32_t gorilla_feed_meet = 486, gorilla_drink_meet = 490, gorilla_drink_act = 491;
constexpr uint32_t gorilla_fight_meet = 494, gorilla_groom_meet = 498;

const EscapeNames gorilla_escape = {"GORILLA_STEAL_BANANA", "ORDER_GORILLA_STEAL_BANANA", "ORDER_GORILLA_THROW_BANANA",
                                    "USE_GORILLA_DAMAGE", "ORDER_GORILLA_DAMAGE_VITEM"};

} // namespace

// The mother drives the suckling for both. In her meeting state she starts the meeting once the
// baby has reached its own; in any other state she waits for the baby's drinking state and then
// gives both orders. A plain return means waiting, and only a missing partner reports failure.
void suckle_step(USpecies& mother, const SuckleSteps& steps) {
    Unit* baby = mother.holding_partner();
    if (!baby) {
        mother.notify_task(0);
        return;
    }
    if (mother.task.state == steps.meet) {
        if (baby->task.state == steps.baby_meet) mother.start_meeting(*baby, steps.dx, steps.dz, steps.facing, 0);
        return;
    }
    if (baby->task.state != steps.baby_act) return;
    auto* young = dynamic_cast<UAnimal*>(baby);
    // A baby's hunger of 63 gives 6 repeats, and a partner that is no UAnimal gives 0. Both orders
    // take the same number so that they match in length.
    const auto n = static_cast<uint16_t>(static_cast<int>((young ? young->block.hungry_level : 0) * 0.1f));
    mother.order(steps.mother_order, 0, 0, 0, n);
    baby->set_order(steps.baby_order, 0, 0, 0, n, static_cast<int16_t>(mother.id), 0, 0, order_no_height);
}

bool rides_tour(const Unit& unit) { return unit.get_riding_train_station() || unit.get_riding_boat_lake(); }

// Being carried is tested first, so it wins over a tour ride; the base class answers only when
// neither holds.
int16_t UGorilla::get_condition() {
    if (get_carrying_mother()) return cond_riding_adult;
    if (rides_tour(*this)) return cond_sit;
    return UBabyCarrier::get_condition();
}

float UGorilla::task_field(TaskField field) const {
    switch (field) {
    case TaskField::gorilla_riding_adult: return riding_adult_id();
    case TaskField::gorilla_carrying_baby: return carrying_baby_id();
    case TaskField::gorilla_carrying_time: return carrying_time();
    case TaskField::gorilla_dist_from_leader: {
        const UGorilla* l = find_leader();
        // A gorilla without a leader and the leader itself both read 0, so a 0 does not prove that
        // a leader exists.
        if (!l || l == this) return 0;
        // The far corners are inclusive, hence size minus 1: a gorilla of size 2 at cell 10 covers
        // cells 10 and 11.
        return static_cast<float>(Misc::rect_gap(l->cell_x, l->cell_z, l->cell_x + l->size - 1, l->cell_z + l->size - 1,
                                                 cell_x, cell_z, cell_x + size - 1, cell_z + size - 1));
    }
    default: return UBabyCarrier::task_field(field);
    }
}

// The leader is the adult male with the earliest birth date in this gorilla's cage, and may be
// this gorilla itself. The result is null without a zoo, a cage or an adult male.
UGorilla* UGorilla::find_leader() const {
    Cage* cage = zoo() ? get_cage() : nullptr;
    if (!cage) return nullptr;
    UGorilla* oldest = nullptr;
    for (int64_t k = cage->animals.count; k >= 1; --k) {
        // The cast drops animals of other species, as it gives null for them.
        auto* g = dynamic_cast<UGorilla*>(carrier_kind(cage->animal(k)));
        if (g && g->block.gender == 'M' && g->block.is_adult &&
            (!oldest || g->block.birth_date < oldest->block.birth_date))
            oldest = g;
    }
    return oldest;
}

// The first switch handles tasks that need no shared stepping and returns from each of them. The
// rest reach the second switch only when steps_process returns true, and there act by their
// current state.
void UGorilla::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // The single-order tasks.
    switch (task.task) {
    case gorilla_task::roar: order(misc.random(2) == 1 ? "ORDER_GORILLA_ROAR_A" : "ORDER_GORILLA_ROAR_B"); return;
    case gorilla_task::scratch_body: order("ORDER_GORILLA_SCRATCH_BODY"); return;
    case gorilla_task::sit:
        // Sitting is refused when any cell under the gorilla's body is deep water.
        if (has_deep_water_cell(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1)) notify_task(0);
        else order("UNIT_ORDER_GORILLA_SIT", 0, 0, 0, task_param());
        return;
    case gorilla_task::head_turn:
        order(misc.random(2) == 1 ? "ORDER_GORILLA_HEAD_TURN_L" : "ORDER_GORILLA_HEAD_TURN_R", 0, 0, 0, task_param());
        return;
    case gorilla_task::unride_adult: return; // its order comes from the adult
    case gorilla_task::walk_to_leader: walk_to_leader(); return;
    case gorilla_task::jump: order("ORDER_GORILLA_JUMP"); return;
    case gorilla_task::steal_and_throw_banana: escape_steal_process(*this, s->first, gorilla_escape); return;
    case gorilla_task::use_touring_train: escape_ride_process(*this, s->first, true); return;
    case gorilla_task::use_touring_boat: escape_ride_process(*this, s->first, false); return;
    case gorilla_task::damage_visitor_item: escape_damage_process(*this, s->first, gorilla_escape); return;
    default: break;
    }
    if (!steps_process(s->first, s->last)) return;
    switch (task.task) {
    case gorilla_task::ride_adult: ride_step(); break;
    case gorilla_task::carry_baby: carry_step(); break;
    case gorilla_task::uncarry_baby: uncarry_step(); break;
    case gorilla_task::feed_baby:
        // The mother meets at 486 while the baby stands at 490, and the drinking orders wait until
        // the baby has reached 491.
        suckle_step(*this, {gorilla_feed_meet, gorilla_drink_meet, gorilla_drink_act, size, 0, 4, "ORDER_FEED_CHILD",
                            "ORDER_DRINK_MILK"});
        break;
    case gorilla_task::drink_milk: drink_milk_step(); break;
    case gorilla_task::play_fight:
        if (task.state == gorilla_fight_meet) pair_meet(size, 0, 4);
        else pair_act("ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2");
        break;
    case gorilla_task::grooming: grooming_step(); break;
    case gorilla_task::play_swinging_log:
        use_cage_item(swinging_log_type, "USE_SWINGLOG_GORILLA",
                      block.is_adult ? "ORDER_GORILLA_PLAY_SWINGLOG" : "ORDER_GORILLA_PLAY_SWINGLOG_BABY", 0);
        break;
    case gorilla_task::play_swinging_tire:
        use_cage_item(swinging_tire_type, "USE_SWINGTCH_GORILLA",
                      block.is_adult ? "ORDER_GORILLA_PLAY_SWINGTCH" : "ORDER_GORILLA_PLAY_SWINGTCH_BABY", 0);
        break;
    default: break;
    }
}

void UGorilla::ride_step() {
    UBabyCarrier* adult = held_carrier();
    if (!adult) notify_task(0);
    else if (task.state == gorilla_ride_move && adult->task.state == gorilla_carry_link &&
             !walk_beside(*adult, side_spots))
        notify_task(0);
}

void UGorilla::carry_step() {
    // Clearing the lowest bit turns a diagonal octant into a straight one, 5 into 4, while 4 stays
    // 4. The destination is the gorilla's own cell, so it turns on the spot before the baby is
    // taken up.
    if (task.state == gorilla_carry_turn) order_move(cell_x, cell_z, heading.get_octant() & ~1, 0, order_no_height);
    else take_up_step(gorilla_ride_wait, "ORDER_GORILLA_CARRY_BABY", "ORDER_GORILLA_RIDE_ADULT");
}

void UGorilla::uncarry_step() {
    if (task.state != gorilla_uncarry_turn)
        set_down_step(side_spots, gorilla_task::unride_adult, "ORDER_GORILLA_UNCARRY_BABY",
                      "ORDER_GORILLA_UNRIDE_ADULT");
    else if (turned_even()) notify_task(1);
}

void UGorilla::walk_to_leader() {
    UGorilla* leader = find_leader();
    if (!leader || leader == this) {
        notify_task(0);
        return;
    }
    // Only the centre of the gorilla's usual move area is replaced, so its other limits still
    // apply to the cell picked near the leader.
    MoveArea area = get_move_area(0);
    area.centre_x = leader->cell_x;
    area.centre_y = leader->cell_z;
    int16_t x = 0, z = 0;
    if (!pick_wander_destination(x, z, &area, false, false)) notify_task(0);
    else order_move(x, z, -1, 0, order_no_height);
}

void UGorilla::grooming_step() {
    if (task.state == gorilla_groom_meet) {
        pair_meet(size, 0, 0);
        return;
    }
    Unit* other = holding_partner();
    if (!other) {
        notify_task(0);
        return;
    }
    // Until both stand in the same state no order is given, so neither starts grooming alone.
    if (other->task.state != task.state) return;
    // The meeting's leader plays the first part, whichever of the two gives the orders.
    const bool led = task_param() == 1;
    const auto n = static_cast<uint16_t>(misc.random_range(2, 5));
    order(led ? "ORDER_GORILLA_GROOMING1" : "ORDER_GORILLA_GROOMING2", 0, 0, 0, n, static_cast<int16_t>(other->id));
    other->set_order(led ? "ORDER_GORILLA_GROOMING2" : "ORDER_GORILLA_GROOMING1", 0, 0, 0, n, static_cast<int16_t>(id),
                     0, 0, order_no_height);
}

// Work tied to one state is done before steps_finished, because it tests the state that has just
// ended. Tasks that only break out of the switch still go on to the shared stepping.
void UGorilla::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    if (s->first == s->last) {
        // A task with a single state ends with the order's own result, so a failure is passed on.
        if (task.state == s->first) end_task(result);
        return;
    }
    switch (task.task) {
    case gorilla_task::steal_and_throw_banana: escape_steal_finished(*this, s->first, result); return;
    case gorilla_task::damage_visitor_item: escape_damage_finished(*this, s->first, result); return;
    case gorilla_task::carry_baby:
        if (task.state == gorilla_carry_link) carry_finished(result, ride_flags, ride_offset, ride_rotation);
        break;
    case gorilla_task::drink_milk:
        if (result != 0 && task.state == gorilla_drink_act) milk_drunk();
        break;
    case gorilla_task::grooming:
        // The result is kept for the next step, where grooming_step reads it as the role; a failed
        // meeting stores nothing.
        if (result != 0 && task.state == gorilla_groom_meet) task.parameter = result;
        break;
    case gorilla_task::play_swinging_log:
    case gorilla_task::play_swinging_tire:
        // The log or tyre is given up as soon as its second state ends, whether that went well or
        // not.
        if (task.state == s->first + 1) release_interact_points();
        break;
    default: break;
    }
    steps_finished(s->first, s->last, result);
}

void UGorilla::end_steal() { escape_steal_end(*this); }

namespace {

// These end functions belong to the tasks that can hold something when they stop, such as a
// reserved interact point.
constexpr SpeciesTaskEnd gorilla_ends[] = {
    {gorilla_task::steal_and_throw_banana, &animal_call<UGorilla, &UGorilla::end_steal>},
    {gorilla_task::play_swinging_log, &animal_call<USpecies, &USpecies::end_release_points>},
    {gorilla_task::play_swinging_tire, &animal_call<USpecies, &USpecies::end_release_points>},
    {gorilla_task::damage_visitor_item, &animal_call<USpecies, &USpecies::end_release_points>},
};

void bind_gorilla_tasks(bool bind) {
    // Roar and damage_visitor_item mark the two ends of the range of task ids, so a new gorilla
    // task must have an id between them or move an end.
    bind_species_steps(gorilla_task::roar, gorilla_task::damage_visitor_item, species_step_operations<UGorilla>(),
                       gorilla_ends, bind);
}

const SpeciesRow gorilla_row{UGorilla::factory_id, &make_species<UGorilla>, &bind_gorilla_tasks};

} // namespace
