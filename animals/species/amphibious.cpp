/*
 * Drives the tasks of several swimming species from one table in which a row names a task, its
 * pattern and, where the pattern needs it, an order. The begin, process and finished steps each
 * look up two things by the running task's number: the row for what to do, and the species steps
 * for the first and last state. Chases take a path of their own through all three, while the other
 * patterns share the common steps. The bindings at the end connect each class's span of tasks to
 * these functions, and the walrus also saves its skin.
 */
#include "animals/species/amphibious.h"

#include "animals/sea/sea_species.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "platform/byte_stream.h"
#include "units/walking/move_area.h"

namespace {

using P = WaterPattern;

// Rows with a null order belong to patterns that don't read it: chases and walks move the animal,
// and the play fight names its two orders in the code. The true in the lie-down row makes the
// task's parameter the order's count.
constexpr WaterTask amphibious_rows[] = {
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
    {fish_task::sailfish_walk_around, P::walk_around, nullptr},
    {fish_task::sailfish_run_around, P::run_around, nullptr},
    {fish_task::sailfish_rush, P::tank_display, "ORDER_SAILFISH_RUSH"},
    {fish_task::sailfish_breach, P::tank_display, "ORDER_SAILFISH_BREACH"},
    {fish_task::sailfish_breach_sd, P::tank_display, "ORDER_SAILFISH_BREACH_SD"},
    {fish_task::sailfish_breach_side, P::tank_display, "ORDER_SAILFISH_BREACH_SIDE"},
    {fish_task::sawfish_walk_around, P::walk_around, nullptr},
    {fish_task::sawfish_run_around, P::run_around, nullptr},
    {fish_task::wshark_walk_around, P::walk_around, nullptr},
    {fish_task::wshark_aerial_scan, P::surface, "ORDER_WSHARK_AERIAL_SCAN"},
    {fish_task::wshark_breach, P::surface, "ORDER_WSHARK_BREACH"},
    {fish_task::wshark_rag, P::surface, "ORDER_WSHARK_RAG"},
    {fish_task::wshark_roll_full, P::surface, "ORDER_WSHARK_ROLL_FULL"},
    {fish_task::wshark_spy_hop, P::surface, "ORDER_WSHARK_SPY_HOP"},
    {fish_task::wshark_tail_slap, P::surface, "ORDER_WSHARK_TAIL_SLAP"},
    {fish_task::wshark_attack, P::surface, "ORDER_WSHARK_ATTACK"},
    {fish_task::wshark_fight, P::play_fight, nullptr},
};

} // namespace

std::span<const WaterTask> UWaterSpecies::tasks() { return amphibious_rows; }

// The table covers all these species at once, so a task is found whatever class the animal has.
// Null means the number has no row here.
const WaterTask* UWaterSpecies::task_row(uint32_t task) {
    for (const WaterTask& r : amphibious_rows)
        if (r.task == task) return &r;
    return nullptr;
}

// The words go out in array order, and read_own must take them back in the same order.
void UWaterSpecies::write_own(ByteWriter& out) const {
    for (uint32_t w : words) out.u32(w);
}

void UWaterSpecies::read_own(ByteReader& in) {
    for (uint32_t& w : words) w = in.u32();
}

// Both the row and the steps are needed; if either is missing the task is not begun here. A chase
// starts through chase_begin with its first state, the rest through begin_steps.
void UWaterSpecies::begin_task_steps() {
    const WaterTask* row = task_row(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!row || !s) return;
    if (row->pattern == P::run_around) chase_begin(s->first);
    else begin_steps();
}

void UWaterSpecies::process_task_steps() {
    const WaterTask* row = task_row(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!row || !s) return;
    if (row->pattern == P::run_around) {
        // A chase acts in its first state only; in any other it waits and gives no orders.
        if (task.state == s->first) run_around_step();
        return;
    }
    // The shared steps come first; the pattern acts only when they answer true.
    if (!steps_process(s->first, s->last)) return;
    switch (row->pattern) {
    case P::surface: surface_display(row->order); break;
    // Played where the animal is, so the cell and height stay 0. The count is the task's parameter
    // for rows that ask for it, else 0.
    case P::in_place: order(row->order, 0, 0, 0, row->count_from_param ? task_param() : 0); break;
    case P::play_fight:
        // The fight has two acting states: the one after the first brings the pair together, and
        // any other that gets this far plays the two fight orders.
        if (task.state == s->first + 1) pair_meet(size);
        else pair_act("ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2");
        break;
    // Both patterns first draw a destination and differ only in what they do there: a plain move,
    // or the row's order played at that cell.
    case P::walk_around:
    case P::tank_display: {
        // A random point of the tank.
        MoveArea area(*this);
        area.centre_x = area.centre_y = -1;
        int16_t tx = 0, tz = 0;
        // The failed draw must be tested first, since tx and tz hold a usable cell only after a
        // successful one. The task then gets result 0 and no order is given.
        if (!pick_wander_destination(tx, tz, &area, true, false)) notify_task(0);
        else if (row->pattern == P::walk_around) order_move(tx, tz, -1, 0, order_no_height);
        else order(row->order, static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0, 0, -1, 2);
        break;
    }
    default: break;
    }
}

// The clamp is a static function on any Unit, so the tank fish share the sea species' height
// limits without keeping a copy.
void UTankFish::update_height() { USeaSpecies::clamp_fish_height(*this); }

// Mirrors process_task_steps: a chase ends with the result it was given, but only from its first
// state, and the other patterns let the shared steps decide between moving on and ending.
void UWaterSpecies::task_steps_finished(int16_t result) {
    const WaterTask* row = task_row(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!row || !s) return;
    if (row->pattern == P::run_around) {
        if (task.state == s->first) end_task(result);
        return;
    }
    steps_finished(s->first, s->last, result);
}

// The base words come first, then the skin: each colour as a 32-bit float, then the target and the
// phase as one byte each. A field added here must be added at the same place in read_own, or
// everything after it is read from the wrong bytes.
void UWalrus::write_own(ByteWriter& out) const {
    UWaterSpecies::write_own(out);
    for (float c : skin.colour) out.f32(c);
    out.u8(skin.target);
    out.u8(skin.phase);
}

void UWalrus::read_own(ByteReader& in) {
    UWaterSpecies::read_own(in);
    for (float& c : skin.colour) c = in.f32();
    skin.target = in.u8();
    skin.phase = in.u8();
}

namespace {

// Only the run needs an end of its own, to stop the running style; the other sailfish tasks have
// no entry.
constexpr SpeciesTaskEnd sailfish_ends[] = {
    {fish_task::sailfish_run_around, &animal_call<USpecies, &USpecies::end_stop_running>},
};

// Passes the first and last task of the species as a span, so its task numbers must stay together
// and in order. A task added past the last one named here would not be covered. The binders below
// work the same way.
void bind_sailfish_tasks(bool bind) {
    bind_species_steps(fish_task::sailfish_walk_around, fish_task::sailfish_breach_side,
                       species_step_operations<UWaterSpecies>(), sailfish_ends, bind);
}

const SpeciesRow sailfish_row{USailfish::factory_id, &make_species<USailfish>, &bind_sailfish_tasks};

constexpr SpeciesTaskEnd sawfish_ends[] = {
    {fish_task::sawfish_run_around, &animal_call<USpecies, &USpecies::end_stop_running>},
};

// The walk and the run are the two ends of the span, so these are all the sawfish tasks.
void bind_sawfish_tasks(bool bind) {
    bind_species_steps(fish_task::sawfish_walk_around, fish_task::sawfish_run_around,
                       species_step_operations<UWaterSpecies>(), sawfish_ends, bind);
}

const SpeciesRow sawfish_row{USawfish::factory_id, &make_species<USawfish>, &bind_sawfish_tasks};

constexpr SpeciesTaskEnd sealion_ends[] = {
    {amphibious_task::sealion_run_around, &animal_call<USpecies, &USpecies::end_stop_running>},
};

void bind_sealion_tasks(bool bind) {
    bind_species_steps(amphibious_task::sealion_run_around, amphibious_task::sealion_fight,
                       species_step_operations<UWaterSpecies>(), sealion_ends, bind);
}

const SpeciesRow sealion_row{USeaLion::factory_id, &make_species<USeaLion>, &bind_sealion_tasks};

constexpr SpeciesTaskEnd seaotter_ends[] = {
    {amphibious_task::seaotter_run_around, &animal_call<USpecies, &USpecies::end_stop_running>},
};

// The span runs from the chase to the back scratch, with the lying down between them.
void bind_seaotter_tasks(bool bind) {
    bind_species_steps(amphibious_task::seaotter_run_around, amphibious_task::seaotter_lie_back_scratch,
                       species_step_operations<UWaterSpecies>(), seaotter_ends, bind);
}

const SpeciesRow seaotter_row{USeaOtter::factory_id, &make_species<USeaOtter>, &bind_seaotter_tasks};

constexpr SpeciesTaskEnd turtle_ends[] = {
    {amphibious_task::turtle_run_around, &animal_call<USpecies, &USpecies::end_stop_running>},
};

void bind_turtle_tasks(bool bind) {
    bind_species_steps(amphibious_task::turtle_run_around, amphibious_task::turtle_sleep,
                       species_step_operations<UWaterSpecies>(), turtle_ends, bind);
}

const SpeciesRow turtle_row{UTurtle::factory_id, &make_species<UTurtle>, &bind_turtle_tasks};

constexpr SpeciesTaskEnd walrus_ends[] = {
    {amphibious_task::walrus_run_around, &animal_call<USpecies, &USpecies::end_stop_running>},
};

// The fight is the last task of the walrus span, and the chase, its first, is the one with an end.
void bind_walrus_tasks(bool bind) {
    bind_species_steps(amphibious_task::walrus_run_around, amphibious_task::walrus_fight,
                       species_step_operations<UWaterSpecies>(), walrus_ends, bind);
}

const SpeciesRow walrus_row{UWalrus::factory_id, &make_species<UWalrus>, &bind_walrus_tasks};

// The list of ends is empty because no task of this class is a chase, so there is no running to
// stop.
void bind_wshark_tasks(bool bind) {
    bind_species_steps(fish_task::wshark_walk_around, fish_task::wshark_fight, species_step_operations<UWaterSpecies>(),
                       {}, bind);
}

const SpeciesRow wshark_row{UWShark::factory_id, &make_species<UWShark>, &bind_wshark_tasks};

} // namespace
