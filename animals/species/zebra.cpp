/*
 * Carries out a zebra's tasks step by step and offers the class to the animals' install. The
 * running task and its state pick the work: process_task_steps gives the order for the current
 * step, and task_steps_finished takes a result and moves the state on or ends the task. In the
 * licking and head-resting tasks either zebra may issue the orders for both, so the code first
 * waits until their states match. The mud bath spreads from the herd's leader, who sets the task
 * on the others.
 */
#include "animals/species/zebra.h"

#include "animals/animal_task_rows.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/tasks/task_field.h"
#include "units/walking/move_area.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/world_object.h"

namespace {

// The mud bath's steps.
constexpr uint32_t zebra_mud_go = 1054, zebra_mud_bathe = 1055, zebra_mud_shake = 1056;
// Corners deeper than this are under water, not mud.
constexpr float zebra_mud_min_height = -20.0f;
// The box searched around a zebra in no cage, and the ranges of the destinations near the mud and after it.
constexpr int zebra_mud_reach = 20;
constexpr int16_t zebra_mud_range = 5, zebra_shake_range = 10;

// Callers draw once and pass the same number to both zebras' orders; a second draw could give the
// two halves of a display different numbers.
uint16_t zebra_display_count() { return static_cast<uint16_t>(misc.random_range(5, 10)); }

} // namespace

int32_t UZebra::on_event(uint32_t event, const void* args) {
    uint32_t t = 0;
    if (event == go_event_start_rain) t = zebra_task::shake_body_n_head;
    else if (event == go_event_lightning) t = zebra_task::point_ear_in_other_dir;
    else return UAnimal::on_event(event, args);
    // A refused task answers 0 here; the event is not handed on to UAnimal.
    if (!can_do_task(t)) return 0;
    set_task(t, 0);
    return 1;
}

float UZebra::task_field(TaskField field) const {
    if (field != TaskField::is_leader) return USpecies::task_field(field);
    // The cast is needed because get_leader is not const: it can return this zebra itself as a
    // mutable pointer.
    return const_cast<UZebra*>(this)->get_leader() == this ? 1.0f : 0.0f;
}

// Two 16-bit values make the 4 bytes of record_size. A field added here must also be added to
// read_own in the same place and counted in record_size.
void UZebra::write_own(ByteWriter& out) const {
    out.i16(mud_cell_x);
    out.i16(mud_cell_z);
}

void UZebra::read_own(ByteReader& in) {
    mud_cell_x = in.i16();
    mud_cell_z = in.i16();
}

// No leader is stored; each call walks the cage's list, numbered from 1, from its end. With birth
// dates 30, 10, 10 in places 1 to 3, place 3 is taken first, place 2 is not strictly older and
// place 1 is younger, so place 3 leads.
UZebra* UZebra::get_leader() {
    ZooGrid* park = grid_of(zoo());
    Cage* cage = park ? get_cage() : nullptr;
    if (!cage) return this;
    UZebra* oldest = nullptr;
    for (int64_t k = cage->animals.count; k >= 1; --k) {
        UAnimal* a = cage->animal(k);
        auto* z = a ? dynamic_cast<UZebra*>(a->as_UZebra()) : nullptr;
        if (z && (!oldest || z->block.birth_date < oldest->block.birth_date)) oldest = z;
    }
    return oldest ? oldest : this;
}

bool UZebra::find_mud(int16_t& out_x, int16_t& out_z) const {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return false;
    int x1 = cell_x - zebra_mud_reach, z1 = cell_z - zebra_mud_reach;
    // The box reaches 20 cells beyond the footprint on each side: at cell_x 50 with size 2 it runs
    // from 30 to 71.
    int x2 = cell_x + size + zebra_mud_reach - 1, z2 = cell_z + size + zebra_mud_reach - 1;
    if (const Cage* cage = get_cage()) {
        x1 = cage->x1, z1 = cage->z1, x2 = cage->x2, z2 = cage->z2;
    }
    // Only corners of cells on the map are read.
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z) {
            if (!park->cell(x, z)) continue;
            const ZooCorner* c = park->corner(x, z);
            // The height test is strict: a corner at exactly -20 is passed over, one at -19.5 is
            // taken.
            if (c && c->height > zebra_mud_min_height && terrain_kind(x, z) == kind_mud) {
                out_x = static_cast<int16_t>(x);
                out_z = static_cast<int16_t>(z);
                return true;
            }
        }
    return false;
}

void UZebra::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    if (task.task == zebra_task::shake_body_n_head) {
        // One step: its order's result ends the task.
        if (task.state == s->first) order_in_place("ORDER_ZEBRA_SHAKE_BODY_N_HEAD", task_param());
        return;
    }
    if (!steps_process(s->first, s->last)) return;
    // Steps count from the task's first code, so step 1 is the state first + 1, which
    // task_steps_finished also treats as the meeting.
    const uint32_t step = task.state - s->first;
    switch (task.task) {
    case zebra_task::lick_other_head: {
        if (step == 1) {
            pair_meet(0, static_cast<int16_t>(-size), 0);
            break;
        }
        Unit* other = holding_partner();
        // Without a partner the task is told 0. With a partner at another state nothing is ordered
        // on this call, as ordering both too early would disturb one still in an earlier step.
        if (!other) notify_task(0);
        else if (other->task.state == task.state) {
            // The one that led the meeting plays the second part, the one that followed the first.
            const bool led = task_param() == 1;
            const char* first = "ORDER_ZEBRA_LICK_OTHER1";
            const char* second = "ORDER_ZEBRA_LICK_OTHER2";
            const uint16_t n = zebra_display_count();
            order(led ? second : first, 0, 0, 0, n, other->id);
            order_on(*other, led ? first : second, n, id);
        }
        break;
    }
    case zebra_task::put_head_on_other_back:
        if (step == 1) pair_meet(size);
        else if (Unit* other = holding_partner(); !other) notify_task(0);
        else if (other->task.state == task.state) {
            const uint16_t n = zebra_display_count();
            order("ORDER_ZEBRA_PUT_HEAD_ON_OTHER", 0, 0, 0, n, other->id);
            order_on(*other, "ORDER_ZEBRA_PUT_HEAD_ON_OTHER", n, id);
        }
        break;
    case zebra_task::fight:
        if (step == 1) pair_meet(size);
        else pair_act("ORDER_ZEBRA_FIGHT1", "ORDER_ZEBRA_FIGHT2");
        break;
    case zebra_task::lick_child: lick_child_step(step); break;
    case zebra_task::clean_in_mud:
        if (task.state == zebra_mud_go) go_to_mud();
        else if (task.state == zebra_mud_bathe) {
            // The walk may end up to the search radius away from the mud cell, so the whole
            // footprint is tested: with size 2, one dry cell among the four gives up the bath.
            for (int x = cell_x; x < cell_x + size; ++x)
                for (int z = cell_z; z < cell_z + size; ++z)
                    if (terrain_kind(x, z) != kind_mud) {
                        notify_task(0);
                        return;
                    }
            order_in_place("ORDER_ZEBRA_CLEAN_IN_MUD", task_param());
        } else if (task.state == zebra_mud_shake) {
            MoveArea area = get_move_area(0);
            area.radius = zebra_shake_range;
            int16_t tx = cell_x, tz = cell_z;
            // On failure both coordinates are set again, so the order gets the zebra's own cell
            // whatever the call left in them.
            if (!pick_wander_destination(tx, tz, &area, false, false)) tx = cell_x, tz = cell_z;
            order("ORDER_ZEBRA_SHAKE_OFF_MUD", static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), 0, task_param());
        }
        break;
    case zebra_task::play_with_scratching_post:
        use_cage_item(scratching_post_type, "USE_SCRATCHP_ZEBRA", "ORDER_ZEBRA_PLAY_SCRATCHING_POST", task_param());
        break;
    default: break;
    }
}

void UZebra::go_to_mud() {
    int16_t mx = 0, mz = 0;
    if (!find_mud(mx, mz)) {
        notify_task(0);
        return;
    }
    MoveArea area = get_move_area(0);
    area.centre_x = mx;
    area.centre_y = mz;
    area.radius = zebra_mud_range;
    int16_t tx = 0, tz = 0;
    // A spot around the mud is tried first, and the mud cell itself is the fallback.
    const int given = pick_wander_destination(tx, tz, &area, false, false) ? order_move(tx, tz, -1, 0, order_no_height)
                                                                           : order_move(mx, mz, -1, 5, order_no_height);
    if (!given) return; // tried again on the next tick
    mud_cell_x = mx;
    mud_cell_z = mz;
    // The leader takes the herd along: every other zebra of its cage that may bathe and is not bathing yet.
    Cage* cage = get_cage();
    // Only the leader goes on, so a follower that arrives here with its own bath does not call the
    // herd again. Outside a cage get_leader returns this zebra, hence the separate test for a
    // cage.
    if (!cage || get_leader() != this) return;
    for (int64_t k = cage->animals.count; k >= 1; --k) {
        UAnimal* a = cage->animal(k);
        UAnimal* z = a && a != this ? a->as_UZebra() : nullptr;
        // Bathers are left out so that their bath is not started over. No mud cell is handed over:
        // each follower's find_mud scans the same cage in the same order and meets the same first
        // cell while the terrain is unchanged.
        if (z && z->task.task != zebra_task::clean_in_mud && z->can_do_task(zebra_task::clean_in_mud))
            z->set_task(zebra_task::clean_in_mud, 0);
    }
}

void UZebra::lick_child_step(uint32_t step) {
    Unit* other = holding_partner();
    auto* mate = dynamic_cast<UAnimal*>(other);
    if (!mate) {
        notify_task(0);
        return;
    }
    if (other->task.state != task.state) return;
    const bool adult = block.is_adult != 0;
    if (step == 1) {
        // Both calls describe one placement from opposite sides. For a mother of size 2 and a foal
        // of size 1, the mother passes 1 and -1, the foal -1 and 1.
        if (adult) pair_meet(static_cast<int16_t>(size - other->size), static_cast<int16_t>(-other->size), 0);
        else pair_meet(static_cast<int16_t>(size - other->size), size, 0);
        return;
    }
    const uint16_t n = zebra_display_count();
    // Either of the two may be running this, so the roles come from is_adult and not from who
    // calls.
    UAnimal& mother = adult ? static_cast<UAnimal&>(*this) : *mate;
    Unit& foal = adult ? *other : static_cast<Unit&>(*this);
    order_on(mother, "ORDER_ZEBRA_LICK_CHILD", n);
    order_on(foal, "ORDER_ZEBRA_LICKED_BY_MOM", n, mother.id);
}

void UZebra::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    if (task.task == zebra_task::shake_body_n_head) {
        if (task.state == s->first) end_task(result);
        return;
    }
    if (task.task == zebra_task::lick_other_head && task.state == s->first + 1) {
        // The meeting's answer: 1 for the zebra that led, 2 for the one that followed.
        if (result == 0) {
            // A failed meeting jumps to the last state without steps_finished, so the licking is
            // skipped and the parameter stays as it was.
            task.state = s->last;
            return;
        }
        // Stored before the state moves on, because the next step reads it to share out the parts.
        task.parameter = result;
    }
    steps_finished(s->first, s->last, result);
}

void UZebra::end_clean_in_mud() {
    mud_cell_x = -1;
    mud_cell_z = -1;
}

void UZebra::process_point_ear() {
    // A short order where it stands; without one the task ends at once instead of holding the zebra.
    if (!order_in_place("ORDER_ZEBRA_POINT_EAR", task_param())) end_task(1);
}

namespace {

constexpr SpeciesTaskEnd zebra_ends[] = {
    {zebra_task::play_with_scratching_post, &animal_call<USpecies, &USpecies::end_release_points>},
    {zebra_task::clean_in_mud, &animal_call<UZebra, &UZebra::end_clean_in_mud>},
};

// Pointing the ears the other way: one order, then it ends.
constexpr AnimalTaskRow<UZebra> zebra_own_tasks[] = {
    AnimalTaskRow<UZebra>::own(zebra_task::point_ear_in_other_dir, 0, true, &UZebra::process_point_ear,
                               &UZebra::point_ear_finished),
};

void bind_zebra_tasks(bool bind) {
    bind_species_steps(zebra_task::lick_other_head, zebra_task::shake_body_n_head, species_step_operations<UZebra>(),
                       zebra_ends, bind);
    bind_task_rows<zebra_own_tasks>(bind);
}

// Its constructor joins the list of species rows at program start; the install reaches the zebra
// through that list, not by this name.
const SpeciesRow zebra_row{UZebra::factory_id, &make_species<UZebra>, &bind_zebra_tasks};

} // namespace
