// Mating (task 9): the pair meets, two rhinos may fight first, they mate and one of them may give birth to a
// young animal beside it; the newborn's first task (10) plays its birth.
#include "animals/animal.h"

#include "animals/animal_game_side.h"
#include "animals/animal_task_states.h"
#include "data/living/model_species_res.h"
#include "engine/misc.h"
#include "world/human_side.h"
#include "world/park/zoo_grid.h"

#include <algorithm>

namespace {

// The way through is start, meet, decide, act, then either the end at once or birth, part and end;
// a fight comes between decide and act only for rhinos.
constexpr uint32_t mate_start = 33, mate_meet = 35, mate_decide = 36, mate_fight = 37, mate_act = 38, mate_birth = 39,
                   mate_part = 40, mate_end = 41;
// The three new-born methods hand this same state to the shared one-order helpers, so it has to
// agree in all of them.
constexpr uint32_t new_born_first = 42;
constexpr int mate_max_young_rows = 5;
constexpr int mate_place_tries = 100;
constexpr int16_t mate_land_radius = 8;

// Null and units that are no animals answer false; is_animal must be asked before the cast.
bool mate_is_rhino(Unit* u) {
    auto* a = u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
    return a && a->as_URhino();
}

// Whether the square of side b at (x, z) overlaps the square of side s at (px, pz).
bool mate_overlaps(int x, int z, int b, int px, int pz, int s) {
    // The far edges are exclusive, so squares that only touch do not overlap: x = 5 against px = 3
    // with s = 2 fails at 5 < 5.
    return x < px + s && px < x + b && z < pz + s && pz < z + b;
}

} // namespace

void UAnimal::begin_mate() { begin_at(mate_start); }

void UAnimal::process_mate() {
    switch (task.state) {
    case mate_start:
    case mate_end: notify_task(1); break;
    case mate_meet: {
        // Any answer but 1 leaves the state as it is, so the meeting is tried again on a later
        // call.
        if (partner_ready(false) != 1) break;
        const bool low = as_UCrocodile() || as_UPenguin() || as_UHippo();
        start_meeting(*partner(), size, 0, 4, low ? 1 : 0);
        break;
    }
    case mate_decide: {
        Unit* other = partner();
        // The bond has to run both ways: a partner that has since turned to another animal does
        // not count.
        if (!other || other->partner() != this || !can_mate(other)) {
            notify_task(0);
            break;
        }
        if (!(mate_is_rhino(this) && mate_is_rhino(other))) {
            notify_task(1);
            break;
        }
        // The draw below is handed to both animals, so both must stand in this state, or the
        // partner's result would be applied to some other step.
        if (other->task.state != task.state) break;
        // One draw for the pair: both mate at once or both fight first.
        const int r = misc.random_range(1, 2) == 1 ? 1 : 0;
        notify_task(r);
        other->notify_task(r);
        break;
    }
    case mate_fight: {
        if (partner_ready(true) != 1) break;
        Unit* other = partner();
        set_order("ORDER_RHINO_FIGHT1", 0, 0, 0, static_cast<uint16_t>(other->id), -1, 0, 0, order_no_height);
        other->set_order("ORDER_RHINO_FIGHT2", 0, 0, 0, static_cast<uint16_t>(id), -1, 0, 0, order_no_height);
        break;
    }
    case mate_act:
        if (partner_ready(true) == 1) pair_order("ORDER_MATE", 0);
        break;
    case mate_birth: {
        // Only a negative answer waits here, while the other paired steps insist on 1.
        if (partner_ready(true) < 0) break;
        // Of the two, only the animal with the greater id tries for a young one, so a pair never
        // gets two from one mating.
        if (id < partner_id) notify_task(1);
        else notify_task(give_birth() ? 1 : 0);
        break;
    }
    case mate_part:
        if (partner_ready(true) == 1) notify_task(1);
        break;
    default: break;
    }
}

// Picks the next state from the result of the current one: 0 leads to the end, except for a rhino
// in mate_decide, for which it means the fight.
void UAnimal::mate_finished(int16_t result) {
    if (result == 0) {
        switch (task.state) {
        case mate_decide: task.state = mate_is_rhino(this) ? mate_fight : mate_end; break;
        case mate_meet:
        case mate_fight:
        case mate_act:
        case mate_birth:
        case mate_part: task.state = mate_end; break;
        default: break;
        }
        return;
    }
    switch (task.state) {
    case mate_start: task.state = mate_meet; break;
    case mate_meet: task.state = mate_decide; break;
    case mate_decide:
    case mate_fight: task.state = mate_act; break;
    case mate_act:
        // The desire is spent by the act itself, whether or not a birth follows.
        block.mating_desire = 0;
        // An even draw, made by each animal for itself as its own act finishes.
        task.state = misc.random_range(1, 2) == 1 ? mate_birth : mate_end;
        break;
    case mate_birth: task.state = mate_part; break;
    case mate_part: task.state = mate_end; break;
    case mate_end: end_task(1); break;
    default: break;
    }
}

// Picks a random row for the young, finds it a place near this parent and adds it to the park.
// Each failure returns false before the birth is announced or booked.
bool UAnimal::give_birth() {
    Zoo* park = zoo();
    auto* other = dynamic_cast<UAnimal*>(partner());
    if (!park || !other) return false;
    uint16_t rows[mate_max_young_rows] = {};
    const int count = age_rows('B', 0, rows, mate_max_young_rows);
    if (count == 0) return false;
    const uint16_t row = rows[misc.random_range(0, count - 1)];
    const SpeciesModelInfo& m = *model_species_res.get(row);
    const int b = std::max(m.sizes[0], m.sizes[1]);
    // The search measure is the larger of young and parent: a young of side 1 beside a parent of
    // size 3 searches with 3.
    const auto search = static_cast<int16_t>(std::max<int>(b, size));

    MoveArea area(*this);
    area.width = area.depth = search;
    area.radius = is_marine() || is_amphibious() ? search : mate_land_radius;
    int16_t x = 0, z = 0;
    bool found = false;
    // The overlap test runs only on a place that was found, and keeps the young off this parent's
    // own square. After 100 misses the birth fails.
    for (int k = 0; k < mate_place_tries && !found; ++k)
        found = pick_wander_destination(x, z, &area, false, false) && !mate_overlaps(x, z, b, cell_x, cell_z, size);
    if (!found) return false;

    // Either parent may be the one running this, so the roles come from its gender and the partner
    // takes the other.
    UAnimal& father = get_gender() == 'M' ? *this : *other;
    UAnimal& mother = &father == this ? *other : *this;
    UAnimal* young = animal_game_side().add_young(*park, row, x, z, father, mother);
    if (!young) return false;
    young->set_task(animal_task::new_born, 0);
    human_side().animal_born(*park, *young);
    animal_game_side().book_birth(*young, father, mother);
    return true;
}

void UAnimal::begin_new_born() { begin_at(new_born_first); }

void UAnimal::process_new_born() {
    if (one_order_process(new_born_first)) play_in_place("ORDER_NEW_BORN");
}

void UAnimal::new_born_finished(int16_t result) { one_order_finished(new_born_first, result); }
