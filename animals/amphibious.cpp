/*
 * Drives the tasks of the sea lion, sea otter, turtle and walrus from one table and saves the
 * fields these classes add to the animal. The current task's id finds its table row, whose pattern
 * picks the recipe, and its step record, whose first and last states bound that recipe. The begin,
 * process and finished methods each repeat this lookup, so all three must agree on which pattern
 * runs as a chase and which as a range of steps.
 */
#include "animals/amphibious.h"

#include "animals/species_steps.h"
#include "platform/byte_stream.h"
#include "units/move_area.h"

namespace {

using P = AmphibiousPattern;

// The order name is read only for surface and in_place rows, so the run and fight rows can leave
// it null. A new task also needs a record from species_steps_of, or the three step methods ignore
// it.
constexpr AmphibiousTask amphibious_rows[] = {
    {amphibious_task::sealion_run_around, P::run_around, nullptr},
    {amphibious_task::sealion_roll, P::surface, "ORDER_SEALION_ROLL"},
    {amphibious_task::sealion_sleep, P::surface, "ORDER_SEALION_SLEEP"},
    {amphibious_task::sealion_scratch_head, P::in_place, "ORDER_SEALION_SCRATCH_HEAD"},
    {amphibious_task::sealion_roll_land, P::in_place, "ORDER_SEALION_ROLL_LAND"},
    {amphibious_task::sealion_theats, P::in_place, "ORDER_SEALION_THEATS"},
    {amphibious_task::sealion_fight, P::play_fight, nullptr},
    {amphibious_task::seaotter_run_around, P::run_around, nullptr},
    {amphibious_task::seaotter_lie_down, P::in_place, "ORDER_SEAOTTER_LIE_DOWN", true},
    {amphibious_task::seaotter_lie_back_scratch, P::in_place, "ORDER_SEAOTTER_LIE_BACK_SCRATCH"},
    {amphibious_task::turtle_run_around, P::run_around, nullptr},
    {amphibious_task::turtle_breathe, P::surface, "ORDER_TURTLE_BREATHE"},
    {amphibious_task::turtle_roll, P::surface, "ORDER_TURTLE_ROLL"},
    {amphibious_task::turtle_sleep, P::surface, "ORDER_TURTLE_SLEEP"},
    {amphibious_task::walrus_run_around, P::run_around, nullptr},
    {amphibious_task::walrus_roll, P::surface, "ORDER_WALRUS_ROLL"},
    {amphibious_task::walrus_rub, P::in_place, "ORDER_WALRUS_RUB"},
    {amphibious_task::walrus_scratch_head, P::in_place, "ORDER_WALRUS_SCRATCH_HEAD"},
    {amphibious_task::walrus_fight, P::play_fight, nullptr},
};

} // namespace

std::span<const AmphibiousTask> UAmphibious::tasks() { return amphibious_rows; }

const AmphibiousTask* UAmphibious::task_row(uint32_t task) {
    for (const AmphibiousTask& r : amphibious_rows)
        if (r.task == task) return &r;
    return nullptr;
}

void UAmphibious::write_own(ByteWriter& out) const {
    for (uint32_t w : words) out.u32(w);
}

void UAmphibious::read_own(ByteReader& in) {
    for (uint32_t& w : words) w = in.u32();
}

void UAmphibious::begin_task_steps() {
    const AmphibiousTask* row = task_row(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!row || !s) return;
    if (row->pattern == P::run_around) chase_begin(s->first);
    else begin_steps();
}

void UAmphibious::process_task_steps() {
    const AmphibiousTask* row = task_row(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!row || !s) return;
    if (row->pattern == P::run_around) {
        // The run acts in its first state alone; any other state passes without doing anything.
        if (task.state == s->first) run_around_step();
        return;
    }
    if (!steps_process(s->first, s->last)) return;
    switch (row->pattern) {
    case P::surface: surface_display(row->order); break;
    case P::in_place: order(row->order, 0, 0, 0, row->count_from_param ? task_param() : 0); break;
    case P::play_fight:
        // The state after the first brings the pair together, and any other state let through
        // above plays the fight: with a first state of 10, state 11 meets and 12 acts.
        if (task.state == s->first + 1) pair_meet(size);
        else pair_act("ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2");
        break;
    default: break;
    }
}

void UAmphibious::task_steps_finished(int16_t result) {
    const AmphibiousTask* row = task_row(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!row || !s) return;
    if (row->pattern == P::run_around) {
        if (task.state == s->first) end_task(result);
        return;
    }
    steps_finished(s->first, s->last, result);
}

// Writes the 26 bytes of walrus_record_size: 12 for the three base words, 12 for three colour
// floats, and 1 each for target and phase. read_own must keep the same order.
void UWalrus::write_own(ByteWriter& out) const {
    UAmphibious::write_own(out);
    for (float c : skin.colour) out.f32(c);
    out.u8(skin.target);
    out.u8(skin.phase);
}

void UWalrus::read_own(ByteReader& in) {
    UAmphibious::read_own(in);
    for (float& c : skin.colour) c = in.f32();
    skin.target = in.u8();
    skin.phase = in.u8();
}
