/*
 * Runs the penguin's own tasks as numbered steps and answers a few questions about where it is and
 * which penguin leads. Beginning, processing and finishing each look up the first and last step of
 * the current task and do nothing if it has none. One-step tasks are dealt with before the shared
 * step helpers are reached; the others pass through them. A walk's target cell travels packed in
 * task.parameter.
 */
#include "animals/penguin.h"

#include "animals/species_steps.h"
#include "engine/misc.h"
#include "units/move_area.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"

namespace {

constexpr int16_t penguin_no_height = -999;

} // namespace

// In water the penguin is free only if its cell belongs to no tank; a missing park or cell counts
// as no tank. Being inside an item rules it out first.
bool UPenguin::is_free() const {
    if (inside_item) return false;
    if (!in_water) return true;
    const Zoo* park = zoo();
    const ZooCell* c = park ? park->cell(cell_x, cell_z) : nullptr;
    return !(c && c->tank_id() != 0);
}

// The leader is the penguin of the cage with the lowest birth date; on a tie the higher list index
// stays. Without a cage, or with no penguin listed, it leads itself, so the result is not null.
UPenguin* UPenguin::get_leader() {
    Cage* cage = get_cage();
    if (!cage) return this;
    UPenguin* oldest = nullptr;
    for (int64_t k = cage->animals.count; k >= 1; --k) {
        UAnimal* a = cage->animal(k);
        auto* p = a ? dynamic_cast<UPenguin*>(a->as_UPenguin()) : nullptr;
        if (p && (!oldest || p->block.birth_date < oldest->block.birth_date)) oldest = p;
    }
    return oldest ? oldest : this;
}

bool UPenguin::on_dry_ground() const {
    const Zoo* park = zoo();
    const ZooCell* c = park ? park->cell(cell_x, cell_z) : nullptr;
    return c && c->water_kind() == water_none;
}

// The high 16 bits hold the cell's x and the low 16 its z: 786466 is 12 * 65536 + 34, so cell (12,
// 34). Zero and negative parameters mean no target, which also rules out cell (0, 0). The cell is
// the centre of the search area; the walk goes to whatever destination the search returns.
bool UPenguin::move_to_packed_target() {
    if (task.parameter <= 0) return false;
    MoveArea area = get_move_area(0);
    area.centre_x = static_cast<int16_t>(task.parameter >> 16);
    area.centre_y = static_cast<int16_t>(task.parameter & 0xFFFF);
    int16_t tx = 0, tz = 0;
    if (!pick_wander_destination(tx, tz, &area, false, false)) return false;
    order_move(tx, tz, -1, 2, penguin_no_height);
    return true;
}

void UPenguin::dry_ground_order(const char* order_name, uint16_t param) {
    if (on_dry_ground()) order(order_name, 0, 0, 0, param);
    else notify_task(0);
}

void UPenguin::begin_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    if (task.task == penguin_task::run_around) chase_begin(s->first);
    else begin_steps();
}

void UPenguin::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // The one-step tasks: their order's result ends them.
    switch (task.task) {
    case penguin_task::lick_flipper:
        if (task.state == s->first) dry_ground_order("ORDER_PENGUIN_LICK_FLIPPER", task_param());
        return;
    case penguin_task::swing_head:
        if (task.state == s->first) dry_ground_order("ORDER_PENGUIN_SWING_HEAD", task_param());
        return;
    case penguin_task::swing_flipper:
        if (task.state == s->first) dry_ground_order("ORDER_PENGUIN_SWING_FLIPPER", task_param());
        return;
    case penguin_task::run_around:
        if (task.state == s->first && !move_to_packed_target()) notify_task(0);
        return;
    default: break;
    }
    if (!steps_process(s->first, s->last)) return;
    const uint32_t step = task.state - s->first;
    switch (task.task) {
    case penguin_task::play_polar_bear_rock:
        use_cage_item(polar_bear_rock_type, "USE_POLAR_BEAR_ROCK_PENGUIN", "ORDER_PENGUIN_PLAY_PBEAR_ROCK", 0);
        break;
    case penguin_task::look_around:
        // Without a cell to go to it looks around where it is.
        if (step == 1) {
            // Reporting 1 lets the missing walk count as done, so the task goes on to its second
            // step.
            if (!move_to_packed_target()) notify_task(1);
        } else {
            dry_ground_order("ORDER_PENGUIN_LOOK_AROUND", static_cast<uint16_t>(misc.random_range(2, 5)));
        }
        break;
    case penguin_task::begin_asked_for_feed: {
        Unit* asker = holding_partner();
        if (!asker) {
            notify_task(0);
            break;
        }
        const uint32_t asker_first = species_steps_of(penguin_task::ask_for_feed)->first;
        // The two penguins keep in step through their states: the meeting starts once the asker is
        // in its own first + 1, and the feeding waits for its first + 2. Until then this call does
        // nothing. Both orders are given from here, so the two animations start together.
        if (step == 1 && asker->task.state == asker_first + 1) start_meeting(*asker, size, 0, 4, 0);
        else if (step == 2 && asker->task.state == asker_first + 2) {
            order("ORDER_PENGUIN_ASKED_FEED");
            order_on(*asker, "ORDER_PENGUIN_ASK_FOR_FEED", 0, id);
        }
        break;
    }
    case penguin_task::ask_for_feed: drink_milk_step(); break;
    default: break;
    }
}

// Licking the flipper ends as a success whatever the order's result, while the other one-step
// tasks pass the result on. These tasks return here and do not reach steps_finished.
void UPenguin::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    switch (task.task) {
    case penguin_task::lick_flipper:
        if (task.state == s->first) end_task(1);
        return;
    case penguin_task::swing_head:
    case penguin_task::swing_flipper:
    case penguin_task::run_around:
        if (task.state == s->first) end_task(result);
        return;
    case penguin_task::look_around:
        // A failed walk still looks around.
        if (result == 0 && task.state == s->first + 1) {
            task.state = s->first + 2;
            return;
        }
        break;
    default: break;
    }
    steps_finished(s->first, s->last, result);
}
