/*
 * Steps the crocodile through its meal, its fight and its floating or sinking, and keeps its
 * height and animation in line with the water. Processing starts the action of the current state,
 * and its result returns to the finishing method, which picks the next state. The meal has its own
 * branching sequence, while the other tasks use the common stepping. The prop in its jaws and the
 * floating flag are shared state: the reported condition depends on the prop, and the height held
 * on each update depends on the flag.
 */
#include "animals/birds_reptiles/crocodile.h"

#include "animals/animal_task_states.h"
#include "animals/species/elephant.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/orders/action_kinds.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/park/zoo_grid.h"
#include "world/world_object.h"

namespace {

// The meal's steps: pick up, carry off, eat, walk instead, done.
constexpr uint32_t croc_eat_first = 317, croc_pick_up = 318, croc_carry = 319, croc_eat = 320, croc_walk = 321,
                   croc_eat_done = 322;
// In this state the partners meet, and the result is kept as their role for the fight that
// follows.
constexpr uint32_t croc_fight_meet = 324;
constexpr uint32_t croc_float_move = 328;
// The bone slots of the jaws.
constexpr uint8_t croc_jaw_slots = 32;

} // namespace

bool UCrocodile::in_deep_water() const {
    // The footprint runs size cells each way from its corner: at cell 10 with size 2 it covers
    // cells 10 and 11.
    return has_deep_water_cell(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1);
}

int16_t UCrocodile::get_condition() {
    // The order matters: a crocodile with food in its jaws reports carrying even in deep water, so
    // float_step, which asks for the swimming condition, fails while it carries.
    if (prop_count > 0) return condition_carrying_food;
    if (height <= float_height && in_deep_water()) return condition_swim;
    return UAnimal::get_condition();
}

void UCrocodile::update_height() {
    Unit::update_height();
    // The base class sets the height first; lifting it before that call would be overwritten.
    if (is_floating && height < float_height) height = float_height;
    if (height <= float_height) block.thirsty_level = 0;
    // The floating height itself counts as below. Going from -26 to -27 is a crossing, while going
    // from -27 to -30 is not.
    const bool crossed = (previous_height > float_height && height <= float_height) ||
                         (previous_height <= float_height && height > float_height);
    if (crossed && previous_height >= rechoose_low && previous_height <= rechoose_high) rechoose_animation();
}

// The mapping depends on the condition, so it goes stale when the condition changes in the middle
// of an action. A running data order shows its own mapping and is changed there; otherwise the
// mapping of the plain action is replaced.
void UCrocodile::rechoose_animation() {
    const int16_t group = get_animation_group();
    if (!group) return;
    // A mapping that is missing for the new condition leaves the one shown.
    if (order_count > 0 && orders[0].kind == OrderQueueEntry::data_order && orders[0].order.current()) {
        Order& o = orders[0].order;
        if (const AnimationMapping* m = animation_res.find_mapping(group, o.current()->action, get_condition(), 0))
            o.mapping = m;
        return;
    }
    int played = action.kind;
    // Waiting is looked up as idling, and the ms_forward movement as walking.
    if (played == action_kind::wait) played = action_kind::idle;
    if (played == action_kind::ms_forward) played = action_kind::walk;
    if (const AnimationMapping* m = animation_res.find_mapping(group, played, get_condition(), 0)) action_mapping = m;
}

// One byte, in step with record_size; a further field has to be added to the writer, the reader
// and that size together.
void UCrocodile::write_own(ByteWriter& out) const { out.u8(is_floating); }

void UCrocodile::read_own(ByteReader& in) { is_floating = in.u8(); }

void UCrocodile::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s || !steps_process(s->first, s->last)) return;
    switch (task.task) {
    case crocodile_task::eat:
        if (task.state == croc_pick_up) {
            // The search's result arrives in eat_finished, where failure means that there was no
            // food to fetch.
            weighted_food_search(*this, "ORDER_CROCO_PICK_UP_FOOD", 0);
        } else if (task.state == croc_carry) {
            // Anywhere in its cage or tank with no deep water under it.
            MoveArea area(*this);
            area.centre_x = area.centre_y = -1;
            area.deep_water = 1;
            int16_t x = 0, z = 0;
            if (pick_wander_destination(x, z, &area, false, false)) order_move(x, z, -1, 0, order_no_height);
            else notify_task(0);
        } else if (task.state == croc_eat) {
            play_in_place("ORDER_CROCO_EAT", misc.random_range(2, 4));
        } else if (task.state == croc_walk) {
            call_sub_task(animal_task::walk_around, 0, false);
        }
        break;
    case crocodile_task::fight_with_other:
        if (task.state == croc_fight_meet) {
            // Its result, 1 or 2, is stored in the task's parameter when the meeting ends and read
            // as the role below.
            pair_meet(0, size, 0);
        } else if (Unit* other = holding_partner(); !other) {
            notify_task(0);
        } else if (other->task.state == task.state) {
            // The meeting's leader plays the first part.
            const bool led = task.parameter == 1;
            const auto n = static_cast<uint16_t>(misc.random_range(1, 3));
            const char* first = "ORDER_CROCO_FIGHT_WITH_OTHER1";
            const char* second = "ORDER_CROCO_FIGHT_WITH_OTHER2";
            order(led ? first : second, 0, 0, 0, n, other->id);
            other->set_order(led ? second : first, 0, 0, 0, n, id, 0, 0, order_no_height);
        }
        break;
    case crocodile_task::float_or_sink: float_step(); break;
    default: break;
    }
}

void UCrocodile::float_step() {
    if (get_condition() != condition_swim) {
        notify_task(0);
        return;
    }
    const ZooGrid* park = grid_of(zoo());
    // The step follows game time: 50 game milliseconds move it 0.1 units, so 10 units take 5000.
    const float step = rise_rate * static_cast<float>(world_frame_game_ms);
    if (is_floating) {
        height -= step;
        const float ground = park ? park->ground_height(x, z) : height;
        if (height < ground) {
            // The flag turns only on arrival, so the next run of the task goes the other way. The
            // height is set to the limit so that no overshoot remains.
            is_floating = 0;
            height = ground;
            notify_task(1);
        }
    } else {
        height += step;
        if (height > float_height) {
            is_floating = 1;
            height = float_height;
            notify_task(1);
        }
    }
}

void UCrocodile::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    if (task.task == crocodile_task::eat) {
        eat_finished(result);
        return;
    }
    // Stored before the common stepping moves on, because the fight state reads it. A failed
    // meeting leaves the parameter as it was.
    if (task.task == crocodile_task::fight_with_other && task.state == croc_fight_meet && result != 0)
        task.parameter = result; // 1 for the leader, 2 for the follower
    steps_finished(s->first, s->last, result);
}

// A full meal goes 317, 318, 319, 320, 322. When no food is found it goes from 318 to 322, either
// directly or through the walk in 321.
void UCrocodile::eat_finished(int16_t result) {
    switch (task.state) {
    case croc_eat_first:
        if (result) task.state = croc_pick_up;
        break;
    case croc_pick_up:
        if (!result) {
            // The constant is a chance in percent: at 30, about 30 misses in 100 lead to a walk.
            task.state = misc.random_float(0.0f, 100.0f) <= unit_fwalkcha ? croc_walk : croc_eat_done;
            break;
        }
        // A negative return means that the food could not be taken, and this is the one place
        // where the meal itself ends as failed.
        if (take_reserved_food(*this) < 0) {
            end_task(0);
            break;
        }
        // No prop record: it carries nothing to show, and still eats.
        if (const ItemInfo* prop = item_res.random_item_info(jaw_prop_type)) {
            const float zero[3] = {};
            attach_prop(static_cast<int16_t>(prop->index), croc_jaw_slots, 0, zero, zero);
        }
        task.state = croc_carry;
        break;
    case croc_carry:
        // A carry that fails drops the food, and it eats where it stands.
        if (!result) detach_props(true);
        task.state = croc_eat;
        break;
    case croc_eat:
        if (result) {
            // Only a completed eating stills the hunger. An interrupted one still moves on to the
            // last state, and the task ends as a success with the animal still hungry.
            block.hungry_level = 0;
            block.animal_flags |= flag_has_eaten;
        }
        task.state = croc_eat_done;
        break;
    case croc_walk: task.state = croc_eat_done; break;
    case croc_eat_done:
        if (result) end_task(1);
        break;
    default: break;
    }
}

// Bound as the end operation of the meal, so that an end in the middle of it leaves neither a
// reserved point nor a prop in the jaws.
void UCrocodile::end_eat() {
    release_interact_points();
    detach_props(true);
}

namespace {

constexpr SpeciesTaskEnd crocodile_ends[] = {
    {crocodile_task::eat, &animal_call<UCrocodile, &UCrocodile::end_eat>},
};

void bind_crocodile_tasks(bool bind) {
    // One set of operations serves the whole range of task numbers from eat to float_or_sink, and
    // process_task_steps tells them apart by the running task.
    bind_species_steps(crocodile_task::eat, crocodile_task::float_or_sink, species_step_operations<UCrocodile>(),
                       crocodile_ends, bind);
}

const SpeciesRow crocodile_row{UCrocodile::factory_id, &make_species<UCrocodile>, &bind_crocodile_tasks};

} // namespace
