/*
 * Runs an anteater's tasks as steps looked up by the running task, with mother and baby acting as
 * a pair. process_task_steps lets the shared step machine go first and then gives the item,
 * licking, loading or setting-down order; task_steps_finished hands the results back to that
 * machine. The mother leads: to lick, or to meet before loading, she waits until her partner's
 * task.state is the counterpart of her own.
 */
#include "animals/species/anteater.h"

#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"
#include "units/tasks/task_field.h"

namespace {

constexpr uint32_t anteater_lick_meet = 138, anteater_lick_act = 139;
constexpr uint32_t anteater_lick_baby_meet = 142, anteater_lick_baby_act = 143;
constexpr uint32_t anteater_load_meet = 146, anteater_load_link = 147;
constexpr uint32_t anteater_load_baby_meet = 150, anteater_load_baby_ride = 151;
constexpr uint32_t anteater_unload_turn = 154, anteater_unload_set_down = 155;

} // namespace

// A baby with a carrying mother reports the riding condition, whatever its own task would give.
int16_t UAnteater::get_condition() { return get_carrying_mother() ? cond_riding_adult : UBabyCarrier::get_condition(); }

float UAnteater::task_field(TaskField field) const {
    switch (field) {
    case TaskField::anteater_riding_adult: return riding_adult_id();
    case TaskField::anteater_carrying_baby: return carrying_baby_id();
    case TaskField::anteater_carrying_time: return carrying_time();
    default: return UBabyCarrier::task_field(field);
    }
}

void UAnteater::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s || task.task == anteater_task::unload_child_baby) return; // the set-down baby only waits
    // Only when steps_process returns true is the state one that the switch below must serve.
    if (!steps_process(s->first, s->last)) return;
    switch (task.task) {
    case anteater_task::climb_rock:
        use_cage_item(rock_type, "CLIMB_ROCK_ANTEATER", "ORDER_ANTEATER_CLIMB_ROCK", task_param());
        break;
    case anteater_task::use_scratching_post:
        use_cage_item(scratching_post_type, "USE_SCRATCHP_ANTEATER", "ORDER_ANTEATER_USE_SCPOST", task_param());
        break;
    case anteater_task::lick_child_adult: {
        Unit* baby = holding_partner();
        if (!baby) notify_task(0);
        else if (task.state == anteater_lick_meet) {
            // Mother and baby advance through separate state numbers: 138 waits for 142 here, and
            // 139 waits for 143 below.
            if (baby->task.state == anteater_lick_baby_meet) start_meeting(*baby, size, 1, 4, 0);
        } else if (baby->task.state == anteater_lick_baby_act) {
            // One draw serves both orders, so mother and baby get the same count.
            const auto n = static_cast<uint16_t>(misc.random_range(5, 10));
            order("ORDER_ANTEATER_LICK_CHILD_ADULT", 0, 0, 0, n);
            baby->set_order("ORDER_ANTEATER_LICK_CHILD_BABY", 0, 0, 0, n, static_cast<int16_t>(id), 0, 0,
                            order_no_height);
        }
        break;
    }
    case anteater_task::load_child_adult: load_step(); break;
    case anteater_task::unload_child_adult: {
        if (task.state == anteater_unload_turn) {
            if (turned_even()) notify_task(1);
            break;
        }
        set_down_step(set_down_spots, anteater_task::unload_child_baby, "ORDER_ANTEATER_UNLOAD_CHILD_AD",
                      "ORDER_ANTEATER_UNLOAD_CHILD_BB");
        break;
    }
    default:
        // The baby's sides of the pairs wait for their mother's orders.
        if (!holding_partner()) notify_task(0);
        break;
    }
}

void UAnteater::load_step() {
    if (task.state != anteater_load_meet) {
        take_up_step(anteater_load_baby_ride, "ORDER_ANTEATER_LOAD_CHILD_ADULT", "ORDER_ANTEATER_LOAD_CHILD_BABY");
        return;
    }
    // The offset is the partner's size with its sign turned: a partner of size 1 is met at -1.
    // Without a partner the step fails.
    Unit* partner = holding_partner();
    if (!partner) notify_task(0);
    else if (partner->task.state == anteater_load_baby_meet)
        start_meeting(*partner, 0, static_cast<int16_t>(-partner->size), 0, 0);
}

void UAnteater::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // The baby's side of the unloading has no process step, so a result counts only in its first
    // state, where it ends the task.
    if (task.task == anteater_task::unload_child_baby) {
        if (task.state == s->first) end_task(result);
        return;
    }
    // The riding place is handed over while task.state still names the link state, before
    // steps_finished handles the same result.
    if (task.task == anteater_task::load_child_adult && task.state == anteater_load_link) {
        const float zero[3] = {};
        carry_finished(result, ride_flags, ride_offset, zero);
    }
    steps_finished(s->first, s->last, result);
}

namespace {

constexpr SpeciesTaskEnd anteater_ends[] = {
    {anteater_task::climb_rock, &animal_call<USpecies, &USpecies::end_release_points>},
    {anteater_task::use_scratching_post, &animal_call<USpecies, &USpecies::end_release_points>},
};

void bind_anteater_tasks(bool bind) {
    bind_species_steps(anteater_task::climb_rock, anteater_task::unload_child_baby,
                       species_step_operations<UAnteater>(), anteater_ends, bind);
}

const SpeciesRow anteater_row{UAnteater::factory_id, &make_species<UAnteater>, &bind_anteater_tasks};

} // namespace
