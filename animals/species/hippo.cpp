/*
 * Drives the hippo's tasks as state machines kept in task.task and task.state. process_task_steps
 * does what the current state asks for, such as giving an order, starting a sub task or reporting
 * through notify_task, and task_steps_finished takes the result (0 is a failure) and picks the
 * next state or ends the task. Walking, lying down, the group roll and the sunbathing rock are
 * dealt with on their own, while the longer tasks pass through the shared steps_process and
 * steps_finished. In the two-hippo tasks both animals run their own task, and some steps wait on
 * the partner's state.
 */
#include "animals/species/hippo.h"

#include "animals/animal_task_states.h"
#include "animals/species/gorilla.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "data/game_side.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/tasks/task_field.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include <vector>

#include <algorithm>
#include <vector>

namespace {

// These state numbers must agree with the runs that species_steps_of returns, because the handlers
// compare task.state with them directly.
constexpr uint32_t hippo_graze_find = 523, hippo_graze_walk = 524, hippo_graze_done = 525;
constexpr uint32_t hippo_feed_meet = 527, hippo_drink_meet = 531, hippo_drink_act = 532;
constexpr uint32_t hippo_play_meet = 536, hippo_tusk_meet = 540, hippo_tusk_act = 541;
constexpr uint32_t hippo_ride_move = 544, hippo_ride_wait = 545;
constexpr uint32_t hippo_carry_turn = 549, hippo_carry_link = 550;
constexpr uint32_t hippo_uncarry_turn = 553;
constexpr uint32_t hippo_roll_task = 26;
// A tusk fight's calming when it ends.
constexpr float hippo_fight_calming = 10.0f;

// Only the upper end is held here; a caller that lowers a level has to stop at 0 itself.
float hippo_capped(float v) { return std::min(v, 100.0f); }

} // namespace

// Being carried outranks whatever condition the base class would report, so a riding baby keeps
// its riding condition.
int16_t UHippo::get_condition() { return get_carrying_mother() ? cond_riding_adult : UBabyCarrier::get_condition(); }

// Answers are floats, so yes and no come back as 1 and 0. A field not listed here is left to the
// base class.
float UHippo::task_field(TaskField field) const {
    switch (field) {
    case TaskField::hippo_is_riding_adult: return get_carrying_mother() ? 1.0f : 0.0f;
    case TaskField::hippo_is_carrying_baby: return get_carried_child() ? 1.0f : 0.0f;
    case TaskField::hippo_carrying_baby: return carrying_baby_id();
    case TaskField::hippo_carrying_time: return carrying_time();
    case TaskField::last_walk_minute: return last_walk_minute;
    default: return UBabyCarrier::task_field(field);
    }
}

// The base call comes first because the test reads the height it sets. Both conditions are needed:
// a height under -20 (exactly -20 does not count) and the deep-water check on the footprint. The
// corners are inclusive, so size 2 at cell 10 covers cells 10 and 11.
void UHippo::update_height() {
    UBabyCarrier::update_height();
    if (height < drink_depth && has_deep_water_cell(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1))
        block.thirsty_level = 0;
}

// The minute takes 4 bytes and the links the other 8 of the 12 in record_size. read_own must take
// them in the same order, or saved hippos load with wrong links.
void UHippo::write_own(ByteWriter& out) const {
    out.f32(last_walk_minute);
    write_links(out);
}

void UHippo::read_own(ByteReader& in) {
    last_walk_minute = in.f32();
    read_links(in);
}

void UHippo::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // These tasks return before the shared step handling, so their methods must give an order,
    // start a sub task or report failure themselves.
    switch (task.task) {
    case hippo_task::walk_around: walk_to_deep_water(); return;
    case hippo_task::lie_down: order("UNIT_ORDER_HIPPO_LIE_DOWN", 0, 0, 0, task_param()); return;
    case hippo_task::unride_adult: return; // its order comes from the adult
    case hippo_task::group_roll: group_roll(); return;
    case hippo_task::lie_on_sunbathing_rock: sun_rock(); return;
    default: break;
    }
    // The hippo's own steps below run only when steps_process returns true for the current state.
    if (!steps_process(s->first, s->last)) return;
    switch (task.task) {
    case hippo_task::eat_grass: graze_step(); break;
    case hippo_task::feed_child:
        // The baby meets her size cells across and none along, turned to facing 6. Both orders are
        // given from the mother's side, once the baby waits at hippo_drink_act.
        suckle_step(*this, {hippo_feed_meet, hippo_drink_meet, hippo_drink_act, 0, size, 6, "ORDER_HIPPO_FEED_BABY",
                            "ORDER_HIPPO_DRINK_MILK"});
        break;
    case hippo_task::drink_milk: drink_milk_step(); break;
    case hippo_task::play_fight:
        if (task.state == hippo_play_meet) pair_meet(size, 0, 4);
        else pair_act("ORDER_HIPPO_PLAY_FIGHT1", "ORDER_HIPPO_PLAY_FIGHT2");
        break;
    case hippo_task::fight_with_tusk: tusk_fight_step(); break;
    case hippo_task::ride_adult: {
        // The baby walks to the adult's side at once, whichever way the adult faces now.
        UBabyCarrier* adult = held_carrier();
        // With the adult still held, the waiting state does nothing here: the baby's riding order
        // is handed out by the adult's take_up_step.
        if (!adult || (task.state == hippo_ride_move && !walk_beside(*adult, pick_up_spots))) notify_task(0);
        break;
    }
    case hippo_task::carry_baby:
        // The destination is its own cell, so this only turns the adult. Clearing the low bit
        // rounds the octant down to an even one (3 becomes 2, 7 becomes 6), which suits the spot
        // tables with their four rows.
        if (task.state == hippo_carry_turn) order_move(cell_x, cell_z, heading.get_octant() & ~1, 0, order_no_height);
        else take_up_step(hippo_ride_wait, "ORDER_HIPPO_CARRY_BABY", "ORDER_HIPPO_RIDE_ADULT");
        break;
    case hippo_task::uncarry_baby:
        // While turned_even is false nothing is reported, so the task stays in the turning state
        // and asks again on the next pass.
        if (task.state != hippo_uncarry_turn)
            set_down_step(set_down_spots, hippo_task::unride_adult, "ORDER_HIPPO_UNCARRY_BABY",
                          "ORDER_HIPPO_UNRIDE_ADULT");
        else if (turned_even()) notify_task(1);
        break;
    case hippo_task::play_with_plastic_yard_toy:
        use_cage_item(yard_toy_type, "USE_PLASYARD_HIPPO", "ORDER_HIPPO_PLAY_PTOY", 0);
        break;
    default: break;
    }
}

// A nonzero task parameter is a radius around the hippo's own cell: 8 keeps the choice within 8 of
// where it stands. With 0 the centre is -1, -1 and the radius stays as get_move_area gave it.
void UHippo::walk_to_deep_water() {
    MoveArea area = get_move_area(0);
    area.deep_water = -1; // every cell of the footprint deep
    if (task_param() != 0) {
        area.centre_x = cell_x;
        area.centre_y = cell_z;
        area.radius = static_cast<int16_t>(task_param());
    } else {
        area.centre_x = area.centre_y = -1;
    }
    int16_t x = 0, z = 0;
    if (pick_wander_destination(x, z, &area, false, false)) order_move(x, z, -1, 0, order_no_height);
    else notify_task(0);
}

void UHippo::graze_step() {
    // The stroll taken after a failed grazing. Its result returns to task_steps_finished, which
    // goes on to hippo_graze_done whether or not the stroll succeeded.
    if (task.state == hippo_graze_walk) {
        call_sub_task(animal_task::walk_around, 0, false);
        return;
    }
    const ZooGrid* park = grid_of(zoo());
    const Cage* cage = park ? get_cage() : nullptr;
    if (!cage) {
        notify_task(0);
        return;
    }
    std::vector<std::pair<int16_t, int16_t>> grass;
    // The cage's rectangle may also cover cells that belong to other cages, so each cell's own
    // cage id is compared as well as its terrain.
    for (int x = cage->x1; x <= cage->x2; ++x)
        for (int z = cage->z1; z <= cage->z2; ++z) {
            const ZooCell* c = park->cell(x, z);
            if (c && c->cage_id() == cage->id && terrain_kind(x, z) == kind_grass)
                grass.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(z));
        }
    if (grass.empty()) {
        notify_task(0);
        return;
    }
    // The draw runs from 1 to the count and one is taken off, so five grass cells give an index
    // from 0 to 4. The empty list has to be turned away before this.
    const auto& cell = grass[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(grass.size())) - 1)];
    // The drawn grass cell is only the centre of the search; the order goes to the cell that
    // pick_wander_destination returns.
    MoveArea area = get_move_area(0);
    area.centre_x = cell.first;
    area.centre_y = cell.second;
    area.deep_water = 1;
    int16_t x = 0, z = 0;
    if (!pick_wander_destination(x, z, &area, false, false)) {
        notify_task(0);
        return;
    }
    order("ORDER_HIPPO_EAT_GRASS", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0,
          static_cast<uint16_t>(misc.random_range(2, 4)));
}

void UHippo::tusk_fight_step() {
    if (task.state == hippo_tusk_meet) {
        pair_meet(size, 0, 4);
        return;
    }
    Unit* other = holding_partner();
    if (!other) {
        notify_task(0);
        return;
    }
    // The hippo that arrives first leaves here without reporting and waits; the fight starts once
    // both stand in the same state.
    if (other->task.state != task.state) return;
    pair_act("ORDER_HIPPO_FIGHT_WITH_TUSK1", "ORDER_HIPPO_FIGHT_WITH_TUSK2");
    take_tusk_fight(*other);
}

// Changes this hippo alone. A timid hippo is scared more and a fierce one angered more: with
// fierceness 30 and both factors 0.2, scared rises by 70 * 0.2 = 14 and angry by 30 * 0.2 = 6.
void UHippo::take_tusk_fight(const Unit& partner) {
    const SubspeciesInfo* own = species_res.get_subspecies(block.subspecies);
    if (!own) return;
    const float f = block.fierceness;
    block.scared_level = hippo_capped(block.scared_level + (100.0f - f) * own->scared_attacked_fierceness);
    block.angry_level = hippo_capped(block.angry_level + own->angry_attacked_fierceness * f);
    // What follows depends on the partner's fierceness and strength, so a partner that is no
    // animal adds nothing more and causes no injury.
    if (!partner.is_animal()) return;
    const float pf = partner.fierceness(), ps = partner.strength();
    block.angry_level = hippo_capped(block.angry_level + own->angry_attacked_attacker_fierceness * pf);
    block.scared_level = hippo_capped(block.scared_level + own->scared_attacked_attacker_fierceness * pf);
    // The larger of two measures counts. With partner strength 60, own strength 40 and factors 0.1
    // and 0.2, they are 6 and 4, so 6 is added. Against a weaker partner the difference is
    // negative and the first measure takes over.
    const float hurt =
        std::max(own->injured_attacked_attacker_strength * ps, (ps - block.strength) * own->injured_attacked_strength);
    block.injured_level = hippo_capped(block.injured_level + hurt);
}

void UHippo::group_roll() {
    const Cage* cage = zoo() ? get_cage() : nullptr;
    // Both coordinates travel in one number, x in the high half: cell (3, 7) becomes 3 * 65536 + 7
    // = 196615. A value of 0 means that no spot was found.
    int32_t spot = 0;
    if (cage) {
        MoveArea area = get_move_area(0);
        area.deep_water = 1;
        int16_t x = 0, z = 0;
        if (pick_wander_destination(x, z, &area, false, false)) spot = x * 65536 + z;
    }
    // A nonzero spot can only come from the branch that had a cage, so cage is not null in the
    // loop.
    if (spot != 0) {
        // The babies of the cage roll toward the same spot; adults are never drawn in.
        for (int64_t k = cage->animals.count; k >= 1; --k) {
            UAnimal* a = cage->animal(k);
            if (a && a != this && a->as_UHippo() && !a->block.is_adult && a->can_do_task(hippo_roll_task))
                a->set_task(hippo_roll_task, spot);
        }
    }
    // The hippo's own roll starts even when no spot was found, then with 0; only the babies are
    // left out in that case.
    call_sub_task(hippo_roll_task, spot, true);
}

void UHippo::sun_rock() {
    Item* rock = get_cage() ? reserve_cage_item(sun_rock_type, "USE_SUNBROCK_HIPPO") : nullptr;
    if (!rock) {
        notify_task(0);
        return;
    }
    // Whole thousands from 4000 to 14000, which fit the 16-bit order parameter.
    const auto d = static_cast<uint16_t>(misc.random_range(4, 14) * 1000);
    order("UNIT_ORDER_HIPPO_LIE_ON_SUN_ROCK", static_cast<uint16_t>(rock->x), static_cast<uint16_t>(rock->y), rock->id,
          d);
}

void UHippo::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // Only a completed walk updates the minute; a walk that found no water reports 0 and leaves
    // the old one.
    if (task.task == hippo_task::walk_around && task.state == s->first) {
        if (result != 0) last_walk_minute = game_side().minute_of_day();
        end_task(result);
        return;
    }
    // A one-state task has no next step, so its result is the result of the task.
    if (s->first == s->last) {
        if (task.state == s->first) end_task(result);
        return;
    }
    switch (task.task) {
    case hippo_task::eat_grass:
        // This task sets its own next state and returns, so steps_finished does not advance it a
        // second time. The chance is a percentage: with unit_fwalkcha at 30, about three failed
        // searches in ten lead to a stroll.
        if (task.state == hippo_graze_find) {
            // A completed grazing feeds the hippo; a failed one walks about instead, by chance.
            if (result != 0) {
                block.hungry_level = 0;
                block.animal_flags |= flag_has_eaten;
                task.state = hippo_graze_done;
            } else task.state = misc.random_float(0.0f, 100.0f) <= unit_fwalkcha ? hippo_graze_walk : hippo_graze_done;
            return;
        }
        if (task.state == hippo_graze_walk) {
            task.state = hippo_graze_done;
            return;
        }
        break;
    case hippo_task::drink_milk:
        // Must run before steps_finished moves the state on, since the milk counts only for a
        // completed drinking step.
        if (result != 0 && task.state == hippo_drink_act) milk_drunk();
        break;
    case hippo_task::fight_with_tusk:
        if (result != 0 && task.state == hippo_tusk_act)
            block.angry_level = std::max(0.0f, block.angry_level - hippo_fight_calming); // never below calm
        break;
    case hippo_task::carry_baby:
        // The riding place on the adult's back is handed over here, at the linking step;
        // steps_finished still runs afterwards to advance the state.
        if (task.state == hippo_carry_link) carry_finished(result, ride_flags, ride_offset, ride_rotation);
        break;
    default: break;
    }
    steps_finished(s->first, s->last, result);
}

namespace {

// Both tasks use an item of the cage, and its interact point has to be given back when the task
// ends, or it would stay taken for others.
constexpr SpeciesTaskEnd hippo_ends[] = {
    {hippo_task::play_with_plastic_yard_toy, &animal_call<USpecies, &USpecies::end_release_points>},
    {hippo_task::lie_on_sunbathing_rock, &animal_call<USpecies, &USpecies::end_release_points>},
};

// One call covers the run of task ids from walk_around to lie_on_sunbathing_rock, so a new id
// inside that run gets the same three operations. Unbinding replaces the roll's operations with
// empty ones.
void bind_hippo_tasks(bool bind) {
    bind_species_steps(hippo_task::walk_around, hippo_task::lie_on_sunbathing_rock, species_step_operations<UHippo>(),
                       hippo_ends, bind);
    // The roll is the animals' own, under the hippo's number.
    bind_task_operations(
        hippo_task::roll,
        bind ? animal_task_operations<UAnimal, &UAnimal::begin_roll, &UAnimal::process_roll, &UAnimal::roll_finished>()
             : TaskOperations());
}

const SpeciesRow hippo_row{UHippo::factory_id, &make_species<UHippo>, &bind_hippo_tasks};

} // namespace
