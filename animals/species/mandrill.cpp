/*
 * Turns the mandrill's current task into orders and moves it from step to step. The step table
 * found for the task gives the range of states it may pass through; process_task_steps acts on the
 * present state, and task_steps_finished takes the result and decides what follows. Stealing,
 * touring and damaging go to the shared escape functions, while the row at the end ties the class
 * to its factory id and task bindings.
 */
#include "animals/species/mandrill.h"

#include "animals/life/escaped_animal.h"
#include "animals/species/gorilla.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"

namespace {

// These are values of task.state, not task ids; mandrill_drink_act is compared with the state when
// a drinking step ends.
constexpr uint32_t mandrill_feed_meet = 759, mandrill_drink_meet = 763, mandrill_drink_act = 764;

const EscapeNames mandrill_escape = {"MANDRILL_STEAL_BANANA", "ORDER_MANDRILL_STEAL_BANANA",
                                     "ORDER_MANDRILL_THROW_BANANA", "USE_MANDRILL_DAMAGE",
                                     "ORDER_MANDRILL_DAMAGE_VITEM"};

} // namespace

int16_t UMandril::get_condition() { return rides_tour(*this) ? cond_sit : USpecies::get_condition(); }

void UMandril::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    switch (task.task) {
    case mandrill_task::scratch_body: order("ORDER_MANDRILL_SCRATCH_BODY"); return;
    case mandrill_task::head_turn:
        order(misc.random(2) == 1 ? "ORDER_MANDRILL_HEAD_TURN_L" : "ORDER_MANDRILL_HEAD_TURN_R");
        return;
    case mandrill_task::use_hollow_log:
        use_cage_item(hollow_log_type, "USE_HOLLOW_LOG_MANDRILL", "ORDER_MANDRILL_HOLLOWLOG", 0);
        return;
    case mandrill_task::steal_and_throw_banana: escape_steal_process(*this, s->first, mandrill_escape); return;
    case mandrill_task::use_touring_train: escape_ride_process(*this, s->first, true); return;
    case mandrill_task::use_touring_boat: escape_ride_process(*this, s->first, false); return;
    case mandrill_task::damage_visitor_item: escape_damage_process(*this, s->first, mandrill_escape); return;
    default: break;
    }
    // Just the tasks that left the switch by its default get here. Feeding and drinking add their
    // own work only when steps_process returns true.
    if (!steps_process(s->first, s->last)) return;
    if (task.task == mandrill_task::feed_baby)
        suckle_step(*this, {mandrill_feed_meet, mandrill_drink_meet, mandrill_drink_act, size, 0, 4, "ORDER_FEED_CHILD",
                            "ORDER_DRINK_MILK"});
    else if (task.task == mandrill_task::drink_milk) drink_milk_step();
}

void UMandril::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // A task whose range is a single state has no next step, so its result ends it directly,
    // provided the state is still that one.
    if (s->first == s->last) {
        if (task.state == s->first) end_task(result);
        return;
    }
    switch (task.task) {
    case mandrill_task::steal_and_throw_banana: escape_steal_finished(*this, s->first, result); return;
    case mandrill_task::damage_visitor_item: escape_damage_finished(*this, s->first, result); return;
    case mandrill_task::drink_milk:
        // Needs are reset only by a successful end of the drinking step itself; a failure or the
        // end of an earlier step leaves them alone. Either way the break leads on to
        // steps_finished, which still has to handle the step.
        if (result != 0 && task.state == mandrill_drink_act) {
            // Unlike the gorilla's baby, a mandrill's is left wanting to eat.
            block.hungry_level = 0;
            block.thirsty_level = 0;
            block.animal_flags &= static_cast<uint8_t>(~flag_has_eaten);
        }
        break;
    default: break;
    }
    steps_finished(s->first, s->last, result);
}

void UMandril::end_steal() { escape_steal_end(*this); }

namespace {

constexpr SpeciesTaskEnd mandrill_ends[] = {
    {mandrill_task::steal_and_throw_banana, &animal_call<UMandril, &UMandril::end_steal>},
    {mandrill_task::use_hollow_log, &animal_call<USpecies, &USpecies::end_release_points>},
    {mandrill_task::damage_visitor_item, &animal_call<USpecies, &USpecies::end_release_points>},
};

void bind_mandrill_tasks(bool bind) {
    bind_species_steps(mandrill_task::scratch_body, mandrill_task::damage_visitor_item,
                       species_step_operations<UMandril>(), mandrill_ends, bind);
}

const SpeciesRow mandrill_row{UMandril::factory_id, &make_species<UMandril>, &bind_mandrill_tasks};

} // namespace
