/*
 * Drives the giant tortoise's tasks by the state of the running task. Four of them are a single
 * order given on the spot, and shouting at another tortoise takes a meeting and then an act for
 * both. Sleep tries a shelter first, then a drawn spot of the preferred ground, then wherever the
 * tortoise stands. process_task_steps starts the work of a step and task_steps_finished turns its
 * result into the next state, so both must agree on the step numbers.
 */
#include "animals/birds_reptiles/tortoise.h"

#include "animals/animal_task_states.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"
#include "units/walking/move_area.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"

namespace {

constexpr int tortoise_spot_reach = 20;
// The sleep's steps after its start: the shelter, the spot, the sleep itself.
constexpr uint32_t tortoise_sleep_shelter = 1, tortoise_sleep_spot = 2, tortoise_sleep_down = 3;

} // namespace

// Tests the drawn cells for terrain only; whether the tortoise can go there is checked by
// sleep_step. A failed search leaves the outputs untouched.
bool UGTortoise::draw_sleep_spot(int16_t& out_x, int16_t& out_z) {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return false;
    int x1 = cell_x - tortoise_spot_reach, z1 = cell_z - tortoise_spot_reach;
    // A tortoise of size 2 at x = 50 searches 30 to 71, since the upper end is counted from the
    // far side of its footprint.
    int x2 = cell_x + size + tortoise_spot_reach - 1, z2 = cell_z + size + tortoise_spot_reach - 1;
    if (const Cage* cage = get_cage()) x1 = cage->x1, z1 = cage->z1, x2 = cage->x2, z2 = cage->z2;
    for (int k = 0; k < spot_tries; ++k) {
        const int x = misc.random_range(x1, x2);
        const int z = misc.random_range(z1, z2);
        // A draw off the map fails.
        if (park->cell(x, z) && terrain_kind(x, z) == kind_sleep) {
            out_x = static_cast<int16_t>(x);
            out_z = static_cast<int16_t>(z);
            return true;
        }
    }
    return false;
}

void UGTortoise::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    const char* display = nullptr;
    bool water_test = true;
    switch (task.task) {
    case gtortoise_task::move_neck: display = "ORDER_GTORTOISE_MOVE_NECK"; break;
    case gtortoise_task::open_mouth: display = "ORDER_GTORTOISE_OPEN_MOUTH"; break;
    case gtortoise_task::lie_down:
        display = "ORDER_GTORTOISE_LIE";
        water_test = false;
        break;
    case gtortoise_task::pull_back_to_shell: display = "ORDER_GTORTOISE_PULL_BACK"; break;
    default: break;
    }
    if (display) {
        // One step: where it stands, unless it stands over deep water.
        if (task.state != s->first) return;
        // The whole footprint is tested, not just the tortoise's own cell. Lying down skips the
        // test.
        if (water_test && has_deep_water_cell(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1)) notify_task(0);
        else order(display, 0, 0, 0, task_param());
        return;
    }
    if (!steps_process(s->first, s->last)) return;
    const uint32_t step = task.state - s->first;
    if (task.task == gtortoise_task::sleep) {
        sleep_step(step);
        return;
    }
    if (task.task != gtortoise_task::open_mouth_at_other) return;
    if (step == 1) {
        pair_meet(size);
        return;
    }
    Unit* other = holding_partner();
    // Equal states mean the partner has reached this step too, and one side then gives the orders
    // for both. While the partner is elsewhere nothing is queued and this tortoise waits.
    if (!other) notify_task(0);
    else if (other->task.state == task.state) {
        // Both shouts take this tortoise's own count.
        order("ORDER_GTORTOISE_SHOUT1", 0, 0, 0, task_param());
        order_on(*other, "ORDER_GTORTOISE_SHOUT2", task_param());
    }
}

void UGTortoise::sleep_step(uint32_t step) {
    if (step == tortoise_sleep_shelter) {
        call_sub_task(animal_task::live_in_shelter, -2, true);
    } else if (step == tortoise_sleep_spot) {
        int16_t sx = 0, sz = 0;
        if (!draw_sleep_spot(sx, sz)) {
            notify_task(1); // sleeps where it is
            return;
        }
        MoveArea area = get_move_area(0);
        area.centre_x = sx;
        area.centre_y = sz;
        // A spot that is no valid destination does not end the task: the step passes and the
        // tortoise sleeps where it stands.
        if (is_valid_destination(sx, sz, area, false, false)) order_move(sx, sz, -1, 0, order_no_height);
        else notify_task(1);
    } else if (step == tortoise_sleep_down) {
        // The ground under the tortoise now decides, not how the search went: on the preferred
        // kind it gets the plain order, elsewhere the general sleep task runs as a sub-task.
        if (terrain_kind(cell_x, cell_z) == kind_sleep) order("UNIT_ORDER_SLEEP");
        else call_sub_task(animal_task::sleep, 0, true);
    }
}

void UGTortoise::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    switch (task.task) {
    case gtortoise_task::move_neck:
        // Moving the neck ends as a success whatever the result, while the other three displays
        // pass theirs on.
        if (task.state == s->first) end_task(1);
        return;
    case gtortoise_task::open_mouth:
    case gtortoise_task::lie_down:
    case gtortoise_task::pull_back_to_shell:
        if (task.state == s->first) end_task(result);
        return;
    case gtortoise_task::sleep: {
        const uint32_t step = task.state - s->first;
        // Slept in a shelter: done. A failed move to the spot: done without sleeping. Any end of the sleep
        // itself: done.
        if (step == tortoise_sleep_shelter && result != 0) task.state = s->last;
        else if (step == tortoise_sleep_shelter) task.state = s->first + tortoise_sleep_spot;
        else if (step == tortoise_sleep_down) task.state = s->last;
        else steps_finished(s->first, s->last, result);
        return;
    }
    default: steps_finished(s->first, s->last, result); return;
    }
}

namespace {

void bind_gtortoise_tasks(bool bind) {
    // The empty braces stand where other species give their end functions; the tortoise supplies
    // none.
    bind_species_steps(gtortoise_task::move_neck, gtortoise_task::pull_back_to_shell,
                       species_step_operations<UGTortoise>(), {}, bind);
}

const SpeciesRow gtortoise_row{UGTortoise::factory_id, &make_species<UGTortoise>, &bind_gtortoise_tasks};

} // namespace
