// Growing up (task 11) and the five deaths (tasks 12 to 16).
#include "animals/animal.h"

#include "animals/animal_game_side.h"
#include "animals/animal_task_states.h"
#include "data/game_side.h"
#include "data/living/model_species_res.h"
#include "engine/misc.h"
#include "units/park_tally.h"
#include "units/tasks/task_table.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "world/human_side.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <string>

namespace {

// grow_up_finished tests the range from grow_pre to grow_post, so keep these numbers in order.
constexpr uint32_t grow_start = 45, grow_dismount = 46, grow_pre = 47, grow_switch = 48, grow_post = 49,
                   grow_finish = 50;
constexpr uint32_t death_climb_down = 51, death_die = 52;
constexpr int grow_max_rows = 6;
constexpr int grow_dismount_retries = 4;
constexpr int message_grown_up = 4;

void life_order(UAnimal& a, const char* order) { a.play_in_place(order); }

// The death message of each death task, 12 to 16.
int life_death_message(uint32_t t) {
    switch (t) {
    case 12: return 13; // ill health
    case 13: return 14; // injury
    case 14: return 1;  // old age
    case 15: return 15; // hunger
    case 16: return 16; // thirst
    default: return 0;
    }
}

} // namespace

// Collects up to room rows of the subspecies for one age. Rows count from 1, and a gender of 0
// accepts both. The return value is the number filled, so 0 means no fitting model.
int UAnimal::age_rows(char age, char gender, uint16_t* rows, int room) const {
    int count = 0;
    for (int r = 1; r <= model_species_res.count() && count < room; ++r) {
        const SpeciesModelInfo* m = model_species_res.get(r);
        if (m && m->subspecies == block.subspecies && m->variant == age && (!gender || m->gender == gender))
            rows[count++] = static_cast<uint16_t>(r);
    }
    return count;
}

void UAnimal::take_off_mother(Unit& young) {
    const float zero[3] = {};
    young.attach_to(nullptr, 0, zero, zero);
    young.remove_from_scene(false);
    young.flags |= flag_actor_built;
    young.leave_mother();
}

void UAnimal::begin_grow_up() { begin_at(grow_start); }

void UAnimal::process_grow_up() {
    KoalaPerch* koala = perch();
    switch (task.state) {
    case grow_start:
    case grow_finish: notify_task(1); break;
    case grow_dismount: {
        if (koala) {
            // The landing cell and heading are noted before the young is taken off its mother,
            // because grow_pre places it from them. Adding 4 and masking with 7 gives the opposite
            // octant: 6 becomes 2.
            koala->unload_x = static_cast<int16_t>(cell_x);
            koala->unload_y = static_cast<int16_t>(cell_z);
            koala->unload_heading = static_cast<uint8_t>((axis_octant() + 4) & 7);
            koala->tree_id = 0;
        }
        take_off_mother(*this);
        notify_task(1);
        break;
    }
    case grow_pre:
        // Set in grow_up_finished only for a koala that came off its mother in a tree; other
        // animals go through the plain order.
        if (koala && koala->aloft) {
            set_cell_position(koala->unload_x, koala->unload_y);
            heading.set_octant(koala->unload_heading);
            life_order(*this, "ORDER_KOALA_UNLOAD");
        } else {
            life_order(*this, "ORDER_PRE_GROW_UP");
        }
        break;
    case grow_switch: {
        uint16_t rows[grow_max_rows] = {};
        const int count = age_rows('A', static_cast<char>(block.gender), rows, grow_max_rows);
        // Without an adult model the result 0 leads to grow_finish and the animal stays young.
        if (count == 0) {
            notify_task(0);
            break;
        }
        const uint16_t row = rows[misc.random_range(0, count - 1)];
        const SpeciesModelInfo& m = *model_species_res.get(row);
        // The footprint is square, so the longer model side counts: sizes 1 and 2 give 2.
        const int s = std::max(m.sizes[0], m.sizes[1]);
        // A larger adult needs room. If the cells are taken, the animal walks about instead, still
        // with its young model and size.
        if (is_free() && s > size && !can_occupy(cell_x, cell_z, cell_x + s - 1, cell_z + s - 1, false)) {
            call_sub_task(animal_task::walk_around, 0, false);
            break;
        }
        // Only a grow-up that will happen takes the young models out of the scene.
        remove_from_scene(false);
        block.model = static_cast<int16_t>(row);
        block.model_variant = static_cast<int16_t>(misc.random_range(0, static_cast<int32_t>(m.skins.size())));
        // The old cells are given up while size still has the old value; placing the animal on the
        // same cell afterwards takes the new footprint.
        clear_occupancy();
        size = static_cast<int16_t>(s);
        set_cell_position(cell_x, cell_z);
        block.strength = std::min(100.0f, block.strength * uanimal_strconst);
        block.fierceness = std::min(100.0f, block.fierceness * uanimal_fieconst);
        // Must be set before the result is reported, since grow_up_finished reads it to tell a
        // real switch from a walk.
        block.is_adult = 1;
        const Zoo* park = zoo();
        game_side().post_message(message_grown_up, static_cast<uint16_t>(id), park ? grid_of(park)->firm_id : 0,
                                 get_display_name().c_str());
        notify_task(1);
        break;
    }
    case grow_post: life_order(*this, "ORDER_POST_GROW_UP"); break;
    default: break;
    }
}

void UAnimal::grow_up_finished(int16_t result) {
    KoalaPerch* koala = perch();
    if (result == 0) {
        if (task.state == grow_dismount) {
            // The first four failures each raise the counter and keep the state; the fifth resets
            // it and gives up.
            if (task.counter < grow_dismount_retries) ++task.counter;
            else task.counter = 0, task.state = grow_finish;
        } else if (task.state >= grow_pre && task.state <= grow_post) {
            task.state = grow_finish;
        }
        return;
    }
    task.counter = 0;
    switch (task.state) {
    case grow_start:
        // Only a koala on a tree and carried by its mother needs the dismount; all others go
        // straight to grow_pre.
        if (koala && koala->tree_id != 0 && carrying_mother()) {
            koala->aloft = 1;
            task.state = grow_dismount;
        } else {
            task.state = grow_pre;
        }
        break;
    case grow_dismount: task.state = grow_pre; break;
    case grow_pre:
        if (koala && koala->aloft) koala->aloft = 0;
        task.state = grow_switch;
        break;
    // After a walk for want of room the animal is not yet adult, so the closing order is skipped
    // and the task finishes.
    case grow_switch: task.state = block.is_adult ? grow_post : grow_finish; break;
    case grow_post: task.state = grow_finish; break;
    case grow_finish: end_task(1); break;
    default: break;
    }
}

void UAnimal::begin_death() {
    if (const TaskDescriptor* d = task_table.get(task.task)) park_tally.add(std::string("death ") + d->name);
    const KoalaPerch* koala = perch();
    // A koala up in a tree has to climb down first; any other animal starts dying where it is.
    begin_at(koala && koala->tree_id != 0 && koala->aloft ? death_climb_down : death_die);
}

void UAnimal::process_death() {
    // A dead animal waits for the zoo to take it away.
    if (flags & flag_leaving) return;
    if (task.state == death_climb_down) {
        // Each row holds the x step, the z step and the new heading for one axis octant. Octant 2
        // steps one cell towards lower x and faces 6, the opposite way. Odd rows stay on the cell.
        static constexpr int steps[8][3] = {{0, 1, 4},  {0, 0, 0}, {-1, 0, 6}, {0, 0, 0},
                                            {0, -1, 0}, {0, 0, 0}, {1, 0, 2},  {0, 0, 0}};
        const int* step = steps[axis_octant()];
        const int nx = cell_x + step[0], nz = cell_z + step[1];
        // With no place to stand below the tree the task ends with 0, before any death is
        // recorded.
        if (!can_stand_at(nx, nz, false)) {
            notify_task(0);
            return;
        }
        set_cell_position(nx, nz);
        heading.set_octant(step[2]);
        life_order(*this, "ORDER_KOALA_CLIMB_DOWN_TREE");
    } else if (task.state == death_die) {
        life_order(*this, "ORDER_DIE");
    }
}

void UAnimal::death_finished(int16_t result) {
    if (result == 0) {
        end_task(0);
        return;
    }
    if (task.state == death_climb_down) {
        // Cleared once the climb is done, so the animal no longer counts as up in the tree when
        // death_die follows.
        if (KoalaPerch* koala = perch()) koala->aloft = 0;
        task.state = death_die;
        return;
    }
    // The death happens once: a dead animal's late order results change nothing.
    if (task.state != death_die || (flags & flag_leaving)) return;
    Zoo* park = zoo();
    // The zoo may be null: the message is then posted for firm 0 and the death is still counted,
    // but the zoo's own notices are skipped.
    if (park) human_side().animal_died(*park, *this);
    game_side().post_message(life_death_message(task.task), 0, park ? grid_of(park)->firm_id : 0,
                             get_display_name().c_str());
    animal_game_side().count_death(*this, block.is_adult == 0);
    // This flag makes the steps above happen once, as both process_death and this method return
    // early when it is set.
    flags |= flag_leaving;
    if (park) zoo_announce_animal_event(*park, 2, static_cast<uint16_t>(id));
}
