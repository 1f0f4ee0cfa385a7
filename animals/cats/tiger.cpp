/*
 * Runs the tiger's tasks as numbered steps: processing gives the order for the current step, and
 * the finish handler uses the order's result to move on or end the task. Feeding, drinking and
 * playing take four consecutive step numbers each and lean on shared step helpers, while lying
 * down has a single step handled here. The row at the end ties the species' factory to the
 * function that binds these handlers.
 */
#include "animals/cats/tiger.h"

#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"

namespace {

constexpr uint32_t tiger_lie_step = 963;
constexpr uint32_t tiger_feed_first = 964, tiger_drink_first = 968, tiger_play_first = 972;

} // namespace

void UTiger::process_task_steps() {
    switch (task.task) {
    case tiger_task::lie_down:
        if (task.state != tiger_lie_step) return;
        if (has_deep_water_cell(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1)) notify_task(0);
        else order("UNIT_ORDER_TIGER_LIE_DOWN", 0, 0, 0, task_param());
        return;
    case tiger_task::feed_child:
        // The step helper goes first; the feeding step runs only when it returns true.
        if (steps_process(tiger_feed_first, tiger_feed_first + 3))
            feed_child_step(tiger_feed_first + 1, tiger_drink_first + 1, tiger_drink_first + 2, "ORDER_FEED_CHILD",
                            "ORDER_DRINK_MILK");
        return;
    case tiger_task::drink_milk:
        if (steps_process(tiger_drink_first, tiger_drink_first + 3)) drink_milk_step();
        return;
    case tiger_task::play_with_other: {
        if (!steps_process(tiger_play_first, tiger_play_first + 3)) return;
        // Without a partner that names it the play ends at once, not through its last step.
        Unit* other = holding_partner();
        if (!other) {
            end_task(0);
            return;
        }
        // Both tigers must stand at the same step before either gets a paired order; until then
        // this call does nothing.
        if (other->task.state != task.state) return;
        if (task.state == tiger_play_first + 1) {
            start_meeting(*other, size, 0, 4, 0);
            return;
        }
        // One draw settles both roles, so the two tigers get matching halves of the same play,
        // each order carrying the other's id.
        const bool second = misc.random(2) == 0;
        order(second ? "ORDER_TIGER_PLAY_WITH_OTHER2" : "ORDER_TIGER_PLAY_WITH_OTHER1", 0, 0, 0,
              static_cast<uint16_t>(other->id));
        order_on(*other, second ? "ORDER_TIGER_PLAY_WITH_OTHER1" : "ORDER_TIGER_PLAY_WITH_OTHER2",
                 static_cast<uint16_t>(id));
        return;
    }
    default: return;
    }
}

void UTiger::task_steps_finished(int16_t result) {
    switch (task.task) {
    case tiger_task::lie_down:
        if (task.state == tiger_lie_step) end_task(result);
        return;
    case tiger_task::feed_child: steps_finished(tiger_feed_first, tiger_feed_first + 3, result); return;
    case tiger_task::drink_milk:
        // The step is tested before steps_finished gets the result, and a failed drink does not
        // count as milk drunk.
        if (result != 0 && task.state == tiger_drink_first + 2) milk_drunk();
        steps_finished(tiger_drink_first, tiger_drink_first + 3, result);
        return;
    case tiger_task::play_with_other: steps_finished(tiger_play_first, tiger_play_first + 3, result); return;
    default: return;
    }
}

namespace {

void bind_tiger_tasks(bool bind) {
    bind_species_steps(tiger_task::lie_down, tiger_task::play_with_other, species_step_operations<UTiger>(), {}, bind);
}

const SpeciesRow tiger_row{UTiger::factory_id, &make_species<UTiger>, &bind_tiger_tasks};

} // namespace
