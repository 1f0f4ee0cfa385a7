// The small tasks every unit performs: idling for a while, chasing and being chased, stepping out of the
// way, walking where the player points and living inside an item a map placed it in; and the binding of
// all tasks of the unit base to their catalogue rows.
#include "data/game_side.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/tasks/generic_tasks.h"
#include "units/tasks/task_catalogue.h"
#include "units/unit.h"
#include "units/unit_game_side.h"
#include "units/walking/move_area.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo_grid.h"

#include <algorithm>

namespace {

using namespace generic_step;

constexpr int item_type_umbrella = 192;
constexpr int message_attacks_visitor = 17;
constexpr int opinion_attacked = 36;

// The task beneath a chase that a chaser walks about in afterwards.
constexpr uint32_t walk_around_task = unit_task::animal_walk_around;

// A need level raised (or lowered) by a bout stays within 0..100.
float raised_level(float level, float by) { return std::clamp(level + by, 0.0f, 100.0f); }

} // namespace

// Cells and mode are narrowed to 16 bits without sign, facing and height to 16 bits with sign, so
// callers must pass values within those ranges.
int Unit::order_move(int cx, int cz, int facing, int mode, int target_height) {
    return set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(cx), static_cast<uint16_t>(cz), 0, 0,
                     static_cast<int16_t>(facing), static_cast<uint16_t>(mode), 0, static_cast<int16_t>(target_height));
}

// For orders without a target cell. p4 carries the one operand: the chase orders pass the
// partner's id in it, the attack orders 0.
int Unit::order_in_place(const char* name, int p4) {
    return set_order(name, 0, 0, 0, static_cast<uint16_t>(p4), -1, 0, 0, order_no_height);
}

// Idle

void Unit::idle_begin() { task.state = task.result_state = idle; }

void Unit::idle_process() {
    if (task.state != idle) return;
    // The wait must be exceeded, not just reached: with a parameter of 5 the unit still idles at
    // exactly 5 minutes. No order is running here, so the task reports its own success.
    if (minutes_since(game_side().minute_of_day(), task.start_minute) > static_cast<float>(task.parameter))
        notify_task(1);
}

void Unit::idle_finished(int16_t result) {
    // A result of 0 changes nothing, and the unit goes on idling.
    if (task.state != idle || !result) return;
    end_task(1);
    idle_task_done();
}

// Chasing and being chased

namespace {

// Shared start of both sides of a chase; first is the opening state of the side concerned. The
// marks set here are taken off by chase_end, which both tasks bind as their end operation.
void begin_chase(Unit& u, uint32_t first) {
    u.task.state = u.task.result_state = first;
    u.set_chase_marks(true);
    if (u.is_visitor()) u.detach_props_of_type(item_type_umbrella, true);
}

} // namespace

// Raises the victim's three fight levels after an attack: levels[0] by the angry factors,
// levels[1] by the injured ones and levels[2] by the scared ones. They are worked out in a local
// copy and stored together at the end. A unit without subspecies data or fight levels is left as
// it was.
void take_attack(Unit& u, const Unit* attacker) {
    float levels[3];
    const SubspeciesInfo* s = species_res.get_subspecies(u.subspecies());
    if (!s || !u.fight_levels(levels)) return;
    const float own = u.fierceness();
    if (attacker && attacker->is_animal()) {
        const float other = attacker->fierceness(), other_strength = attacker->strength();
        // With factors 0.2 for the attacker and 0.1 for the unit, fierceness 50 against 40 adds 10
        // + 4 = 14; a level of 90 then stops at 100.
        levels[0] =
            raised_level(levels[0], s->angry_attacked_attacker_fierceness * other + s->angry_attacked_fierceness * own);
        // The larger of two measures counts: a share of the attacker's strength, or the attacker's
        // lead in strength. Against a stronger victim, say 60 against 80, the lead is -20, so with
        // positive factors the first measure decides.
        levels[1] = raised_level(levels[1], std::max(s->injured_attacked_attacker_strength * other_strength,
                                                     (other_strength - u.strength()) * s->injured_attacked_strength));
        // Fear grows with what the unit's own fierceness lacks to 100: a fierceness of 30 puts 70
        // into the first product.
        levels[2] = raised_level(levels[2], (100.0f - own) * s->scared_attacked_fierceness +
                                                s->scared_attacked_attacker_fierceness * other);
    } else {
        // Without an animal as attacker the attacker's terms drop out and levels[1] stays
        // unchanged.
        levels[0] = raised_level(levels[0], s->angry_attacked_fierceness * own);
        levels[2] = raised_level(levels[2], (100.0f - own) * s->scared_attacked_fierceness);
    }
    u.set_fight_levels(levels);
}

void Unit::chasing_begin() { begin_chase(*this, chasing_first); }

// Runs the chaser's steps: announce, pursue the partner, attack, walk about, finish. Each state
// gives an order, reports at once or starts another task; chasing_finished then chooses the next
// state from the result.
void Unit::chasing_process() {
    switch (task.state) {
    case chasing_first: {
        const Unit* other = partner();
        if (is_animal() && other && other->is_visitor()) {
            const ZooGrid* park = grid_of(zoo());
            // The name is held in a local so that the pointer from c_str() stays valid during the
            // call.
            const std::string name = display_name();
            unit_game_side().post_unit_message(message_attacks_visitor, static_cast<uint16_t>(id),
                                               park ? park->firm_id : 0, name.c_str(), nullptr);
        }
        notify_task(1);
        break;
    }
    case chasing_first + 1: order_in_place("UNIT_ORDER_CHASING", partner_id); break;
    case chasing_first + 2:
        // The heading is turned only when the partner exists and stands elsewhere, since two equal
        // positions give a zero vector with no direction.
        if (const Unit* other = partner(); other && (other->x != x || other->z != z))
            heading.set_from_vector(other->x - x, other->z - z);
        order_in_place("ORDER_ATTACKING", 0);
        break;
    case chasing_first + 3:
        // The chase has to be pushed before set_task puts the walk in its place as the current
        // task.
        push_task();
        set_task(walk_around_task, 0);
        break;
    case chasing_last: notify_task(1); break;
    default: break;
    }
}

void Unit::chasing_finished(int16_t result) {
    const uint32_t s = task.state;
    if (s < chasing_first || s > chasing_last) return;
    if (s == chasing_last) {
        if (result) end_task(1);
        return;
    }
    // Success moves on one state. Failure in the first state leaves it there; failure in a later
    // one skips the remaining steps and goes straight to the last, where a success ends the task.
    if (result) task.state = s + 1;
    else if (s > chasing_first) task.state = chasing_last;
}

void Unit::chased_begin() { begin_chase(*this, chased_first); }

void Unit::chased_process() {
    switch (task.state) {
    case chased_first: notify_task(1); break;
    case chased_first + 1: order_in_place("UNIT_ORDER_CHASED", partner_id); break;
    case chased_first + 2:
        order_in_place("ORDER_ATTACKED", 0);
        if (is_animal()) {
            // partner() may be null here; take_attack then uses its branch for an attack without
            // an animal.
            take_attack(*this, partner());
        } else if (is_visitor()) {
            set_visiting_desire(0);
            record_opinion(opinion_attacked);
        }
        break;
    case chased_first + 3: order_move(cell_x, cell_z, -1, 0, order_no_height); break;
    case chased_last: notify_task(1); break;
    default: break;
    }
}

void Unit::chased_finished(int16_t result) {
    const uint32_t s = task.state;
    if (s < chased_first || s > chased_last) return;
    if (s == chased_last) {
        if (result) end_task(1);
        return;
    }
    // A failed flight or attack step still goes through the move at chased_first + 3, and only a
    // failure there leads to the last state. The chaser's side has no such stop on the way.
    if (result) task.state = s + 1;
    else if (s == chased_first + 1 || s == chased_first + 2) task.state = chased_first + 3;
    else if (s == chased_first + 3) task.state = chased_last;
}

void Unit::chase_end() { set_chase_marks(false); }

// Moving away

void Unit::move_away_begin() { task.state = task.result_state = move_away; }

// Tries five neighbouring positions around the direction in the parameter's low byte and orders a
// move to the first that fits. If none does, the task ends with 0.
void Unit::move_away_process() {
    const ZooGrid* park = grid_of(zoo());
    if (task.state != move_away || !park) return;
    const int d = task.parameter & 0xFF;
    const uint16_t own_cage = cell_cage_id();
    // Sideways comes first, then the diagonals, then straight on. The mask wraps the octants into
    // 0..7: for d = 0 the order is 6, 2, 7, 1, 0.
    for (int octant : {d - 2, d + 2, d - 1, d + 1, d}) {
        int16_t dx = 0, dz = 0;
        octant_step(octant & 7, dx, dz);
        // The upper bound keeps the whole footprint on the map: with width 100 and size 2 the last
        // start cell is 98, covering 98 and 99.
        const int tx = Misc::clamp(cell_x + size * dx, 0, park->width - size);
        const int tz = Misc::clamp(cell_z + size * dz, 0, park->depth - size);
        // At the map's edge the clamp can give back the unit's own cell, which would be no step at
        // all.
        if (tx == cell_x && tz == cell_z) continue;
        const ZooCell* c = park->cell(tx, tz);
        // Stepping aside must not take the unit's cell into another cage.
        if (!c || c->cage_id() != own_cage) continue;
        if (!can_occupy(tx, tz, tx + size - 1, tz + size - 1, false)) continue;
        order_move(tx, tz, -1, 0, order_no_height);
        return;
    }
    end_task(0);
}

void Unit::move_away_finished(int16_t result) {
    if (task.state == move_away) end_task(result ? 1 : 0);
}

// The player's move

void Unit::rts_move_begin() { task.state = task.result_state = rts_move; }

void Unit::rts_move_process() {
    if (task.state != rts_move) return;
    // The parameter packs x in the upper and z in the lower 16 bits: 196613 is 3 * 65536 + 5, so
    // cell (3, 5). The unsigned cast makes the shift bring in zeros.
    const auto tx = static_cast<int16_t>(static_cast<uint32_t>(task.parameter) >> 16);
    const auto tz = static_cast<int16_t>(task.parameter & 0xFFFF);
    if (cell_x == tx && cell_z == tz) {
        end_task(1);
        return;
    }
    // The nearest cell to the target that takes the unit, anywhere on the map.
    MoveArea area(*this);
    area.centre_x = tx;
    area.centre_y = tz;
    area.cage = -1;
    area.random = 0;
    int16_t dx = 0, dz = 0;
    // When no cell is found, or the best one is where the unit already stands, the task counts as
    // done; otherwise it would keep ordering moves that lead nowhere.
    if (!pick_wander_destination(dx, dz, &area, false, false) || (dx == cell_x && dz == cell_z)) {
        end_task(1);
        return;
    }
    order_move(dx, dz, -1, 3, order_no_height);
}

void Unit::rts_move_finished(int16_t result) {
    // Success does not end the task: the state stays, and rts_move_process then either finds the
    // unit on the target or picks a destination again. Only a failed move ends it here.
    if (task.state == rts_move && !result) end_task(0);
}

// Living inside an item of the map

void Unit::live_inside_begin() {
    task.state = live_inside;
    enter_item_by_id(static_cast<uint32_t>(task.parameter));
}

void Unit::live_inside_process() {
    if (task.state != live_inside) return;
    // Two ticks out of every 512, staggered by the unit's id.
    if (((app_frame_counter >> 1) & 255) != (static_cast<uint32_t>(id) & 255)) return;
    // For id 5 this is reached in frames 10 and 11, then 522 and 523. If the unit cannot leave,
    // the task simply stays and a later turn tries again.
    if (leave_item(-1, -1)) notify_task(1);
}

void Unit::live_inside_finished(int16_t result) {
    if (task.state == live_inside) end_task(result ? 1 : 0);
}

// Leaving is repeated here for a task that ends before live_inside_process has let the unit out.
void Unit::live_inside_end() { leave_item(-1, -1); }

// Binding

void bind_unit_tasks() {
    bind_task_operations(
        base_task::idle,
        member_task_operations<&Unit::idle_begin, &Unit::idle_process, &Unit::idle_finished, nullptr>());
    // Shares the idle operations unchanged, because they depend only on the task's state, start
    // minute and parameter, not on its id.
    bind_task_operations(
        base_task::animal_breathe_heavily,
        member_task_operations<&Unit::idle_begin, &Unit::idle_process, &Unit::idle_finished, nullptr>());
    bind_task_operations(base_task::chasing, member_task_operations<&Unit::chasing_begin, &Unit::chasing_process,
                                                                    &Unit::chasing_finished, &Unit::chase_end>());
    bind_task_operations(
        base_task::chased,
        member_task_operations<&Unit::chased_begin, &Unit::chased_process, &Unit::chased_finished, &Unit::chase_end>());
    bind_task_operations(
        unit_task::move_away,
        member_task_operations<&Unit::move_away_begin, &Unit::move_away_process, &Unit::move_away_finished, nullptr>());
    bind_task_operations(
        base_task::walk_to_other,
        member_task_operations<&Unit::meeting_begin, &Unit::meeting_process, &Unit::meeting_finished, nullptr>());
    // Train and boat have their own steps but share ride_end as their end operation.
    bind_task_operations(
        base_task::use_touring_train,
        member_task_operations<&Unit::train_begin, &Unit::train_process, &Unit::train_finished, &Unit::ride_end>());
    bind_task_operations(
        base_task::use_touring_boat,
        member_task_operations<&Unit::boat_begin, &Unit::boat_process, &Unit::boat_finished, &Unit::ride_end>());
    bind_task_operations(base_task::live_inside_for_zoo_file,
                         member_task_operations<&Unit::live_inside_begin, &Unit::live_inside_process,
                                                &Unit::live_inside_finished, &Unit::live_inside_end>());
    bind_task_operations(
        unit_task::rts_move,
        member_task_operations<&Unit::rts_move_begin, &Unit::rts_move_process, &Unit::rts_move_finished, nullptr>());
}
