/*
 * Connects the animals to the rest of the program and disconnects them again. Installing hands
 * over two answer objects, fills the factory table with a maker for every species, then binds the
 * operations of the common tasks and of the species tasks. Plain makers go in first, and species
 * rows replace them where a row exists. Uninstalling resets the same tables, but finds the common
 * tasks through a separate id list, so that list and the binding function have to be kept in step.
 */
#include "animals/animals_install.h"

#include "animals/animal.h"
#include "animals/animal_answers.h"
#include "animals/animal_task_ops.h"
#include "animals/animal_task_states.h"
#include "animals/species/species_frame.h"
#include "animals/species_row.h"
#include "units/tasks/task_catalogue.h"
#include "units/unit_array.h"

#include <array>
#include <utility>

namespace {

// A species without a row of its own: its animals are plain animals of its species class.
template <int N>
Unit* make_plain_animal() {
    // The species number is a template argument, so each species gets its own function without
    // parameters, as the factory table needs. The new animal is handed over as a raw pointer, and
    // whoever calls the maker takes charge of it.
    return new UAnimal(species_class(N));
}

// Expands to one maker per index, shifted by one because species numbers start at 1: index 0 holds
// the maker for species 1, index 4 the one for species 5.
template <size_t... N>
constexpr std::array<UnitMaker, sizeof...(N)> plain_makers(std::index_sequence<N...>) {
    return {make_plain_animal<static_cast<int>(N) + 1>...};
}

// Both answer objects have static storage because installing passes on their addresses. They must
// stay alive for as long as they are installed.
AnimalAnswers animal_answers;
AnimalProfileAnswers profile_answers;

// Built at compile time, so the table is ready before any start-up code runs. Its size follows
// unit_species_count, and a new species gets a plain maker without an edit here.
constexpr auto species_makers = plain_makers(std::make_index_sequence<unit_species_count>());

// The ids that uninstall_animals resets. Every task bound in bind_animal_tasks, the death range
// included, needs its id here, or its operations stay bound after the animals are removed. The
// order has no effect, since each entry is reset on its own.
constexpr uint32_t animal_tasks_bound[] = {animal_task::sleep,
                                           animal_task::group_sleep,
                                           animal_task::drink,
                                           animal_task::group_drink,
                                           animal_task::eat,
                                           animal_task::go_river,
                                           animal_task::go_water_tank,
                                           animal_task::fishing,
                                           animal_task::live_in_shelter,
                                           animal_task::attack_fence,
                                           animal_task::frighten_stand,
                                           animal_task::use_water_container,
                                           animal_task::climb_tree,
                                           animal_task::walk_around,
                                           animal_task::run_around,
                                           animal_task::mate,
                                           animal_task::new_born,
                                           animal_task::grow_up,
                                           17,
                                           21,
                                           22,
                                           23,
                                           24,
                                           26,
                                           animal_task::being_cured,
                                           animal_task::tranquilized,
                                           30,
                                           34,
                                           35,
                                           36,
                                           37,
                                           38,
                                           12,
                                           13,
                                           14,
                                           15,
                                           16};

// Gives each common task its begin, process and finished methods on UAnimal, as template
// arguments. Some tasks also pass an end function, for example to release points or leave the
// shelter. A task added here needs its id in animal_tasks_bound as well.
void bind_animal_tasks() {
    // Shared by the tasks whose end has nothing to do but call release_points_end. Tasks with more
    // particular endings pass their own function instead.
    const auto release_end = &animal_call<UAnimal, &UAnimal::release_points_end>;
    bind_task_operations(
        animal_task::sleep,
        animal_task_operations<UAnimal, &UAnimal::begin_sleep, &UAnimal::process_sleep, &UAnimal::sleep_finished>());
    bind_task_operations(animal_task::group_sleep,
                         animal_task_operations<UAnimal, &UAnimal::begin_group_sleep, &UAnimal::process_group_sleep,
                                                &UAnimal::group_sleep_finished>());
    bind_task_operations(
        animal_task::drink,
        animal_task_operations<UAnimal, &UAnimal::begin_drink, &UAnimal::process_drink, &UAnimal::drink_finished>());
    bind_task_operations(animal_task::group_drink,
                         animal_task_operations<UAnimal, &UAnimal::begin_group_drink, &UAnimal::process_group_drink,
                                                &UAnimal::group_drink_finished>());
    bind_task_operations(animal_task::go_river,
                         animal_task_operations<UAnimal, &UAnimal::begin_go_river, &UAnimal::process_go_river,
                                                &UAnimal::go_river_finished>());
    bind_task_operations(animal_task::go_water_tank,
                         animal_task_operations<UAnimal, &UAnimal::begin_go_water_tank, &UAnimal::process_go_water_tank,
                                                &UAnimal::go_water_tank_finished>());
    bind_task_operations(
        animal_task::fishing,
        animal_task_operations<UAnimal, &UAnimal::begin_fishing, &UAnimal::process_fishing, &UAnimal::fishing_finished>(
            release_end));
    // Ends through leave_shelter_end rather than release_points_end, so a change to the shared
    // ending doesn't reach this task.
    bind_task_operations(
        animal_task::live_in_shelter,
        animal_task_operations<UAnimal, &UAnimal::begin_live_in_shelter, &UAnimal::process_live_in_shelter,
                               &UAnimal::live_in_shelter_finished>(&animal_call<UAnimal, &UAnimal::leave_shelter_end>));
    bind_task_operations(animal_task::attack_fence,
                         animal_task_operations<UAnimal, &UAnimal::begin_attack_fence, &UAnimal::process_attack_fence,
                                                &UAnimal::attack_fence_finished>());
    bind_task_operations(
        animal_task::frighten_stand,
        animal_task_operations<UAnimal, &UAnimal::begin_frighten_stand, &UAnimal::process_frighten_stand,
                               &UAnimal::frighten_stand_finished>(release_end));
    bind_task_operations(
        animal_task::use_water_container,
        animal_task_operations<UAnimal, &UAnimal::begin_use_water_container, &UAnimal::process_use_water_container,
                               &UAnimal::use_water_container_finished>(release_end));
    // Eating has an ending of its own, eat_end. Anything that must happen whenever this end
    // operation runs belongs there and not in eat_finished, which is bound as a separate
    // operation.
    bind_task_operations(
        animal_task::eat,
        animal_task_operations<UAnimal, &UAnimal::begin_eat, &UAnimal::process_eat, &UAnimal::eat_finished>(
            &animal_call<UAnimal, &UAnimal::eat_end>));
    // Passes the same ending as release_end, written out in full, so a change to that local alone
    // would not reach this task.
    bind_task_operations(
        6, animal_task_operations<UAnimal, &UAnimal::begin_climb_tree, &UAnimal::process_climb_tree,
                                  &UAnimal::climb_tree_finished>(&animal_call<UAnimal, &UAnimal::release_points_end>));
    bind_task_operations(
        7, animal_task_operations<UAnimal, &UAnimal::begin_walk_around, &UAnimal::process_walk_around,
                                  &UAnimal::walk_around_finished>(&animal_call<UAnimal, &UAnimal::end_walk_around>));
    // Walking and running are bound alike but end differently: walking through end_walk_around,
    // running through run_style_end.
    bind_task_operations(
        8, animal_task_operations<UAnimal, &UAnimal::begin_run_around, &UAnimal::process_run_around,
                                  &UAnimal::run_around_finished>(&animal_call<UAnimal, &UAnimal::run_style_end>));
    bind_task_operations(
        animal_task::mate,
        animal_task_operations<UAnimal, &UAnimal::begin_mate, &UAnimal::process_mate, &UAnimal::mate_finished>());
    bind_task_operations(animal_task::new_born,
                         animal_task_operations<UAnimal, &UAnimal::begin_new_born, &UAnimal::process_new_born,
                                                &UAnimal::new_born_finished>());
    bind_task_operations(animal_task::grow_up,
                         animal_task_operations<UAnimal, &UAnimal::begin_grow_up, &UAnimal::process_grow_up,
                                                &UAnimal::grow_up_finished>());
    // The range includes both ends, and every id in it gets the same three methods. Any difference
    // between one death and another therefore has to be worked out inside them. An unrelated task
    // numbered between first_death and last_death would be bound as a death too.
    for (uint32_t t = animal_task::first_death; t <= animal_task::last_death; ++t)
        bind_task_operations(t, animal_task_operations<UAnimal, &UAnimal::begin_death, &UAnimal::process_death,
                                                       &UAnimal::death_finished>());
    bind_task_operations(
        17, animal_task_operations<UAnimal, &UAnimal::begin_sit, &UAnimal::process_sit, &UAnimal::sit_finished>());
    bind_task_operations(
        21,
        animal_task_operations<UAnimal, &UAnimal::begin_clean, &UAnimal::process_clean, &UAnimal::clean_finished>());
    bind_task_operations(
        22, animal_task_operations<UAnimal, &UAnimal::begin_roar, &UAnimal::process_roar, &UAnimal::roar_finished>());
    bind_task_operations(
        23, animal_task_operations<UAnimal, &UAnimal::begin_yawn, &UAnimal::process_yawn, &UAnimal::yawn_finished>());
    bind_task_operations(
        24, animal_task_operations<UAnimal, &UAnimal::begin_pose, &UAnimal::process_pose, &UAnimal::pose_finished>());
    bind_task_operations(
        26, animal_task_operations<UAnimal, &UAnimal::begin_roll, &UAnimal::process_roll, &UAnimal::roll_finished>());
    // From here on the tasks pass no end function, so what they need to undo has to be handled by
    // their three methods.
    bind_task_operations(
        30, animal_task_operations<UAnimal, &UAnimal::begin_idle_look_around, &UAnimal::process_idle_look_around,
                                   &UAnimal::idle_look_around_finished>());
    bind_task_operations(animal_task::being_cured,
                         animal_task_operations<UAnimal, &UAnimal::begin_being_cured, &UAnimal::process_being_cured,
                                                &UAnimal::being_cured_finished>());
    bind_task_operations(
        animal_task::tranquilized,
        animal_task_operations<UAnimal, &UAnimal::begin_being_tranquilized, &UAnimal::process_being_tranquilized,
                               &UAnimal::being_tranquilized_finished>());
    bind_task_operations(34,
                         animal_task_operations<UAnimal, &UAnimal::begin_colour_change, &UAnimal::process_colour_change,
                                                &UAnimal::colour_change_finished>());
    bind_task_operations(35,
                         animal_task_operations<UAnimal, &UAnimal::begin_search_seabed, &UAnimal::process_search_seabed,
                                                &UAnimal::search_seabed_finished>());
    bind_task_operations(36, animal_task_operations<UAnimal, &UAnimal::begin_jet_move, &UAnimal::process_jet_move,
                                                    &UAnimal::jet_move_finished>());
    bind_task_operations(
        37, animal_task_operations<UAnimal, &UAnimal::begin_play_with_child, &UAnimal::process_play_with_child,
                                   &UAnimal::play_with_child_finished>());
    bind_task_operations(
        38, animal_task_operations<UAnimal, &UAnimal::begin_play_with_mother, &UAnimal::process_play_with_mother,
                                   &UAnimal::play_with_mother_finished>());
}

} // namespace

// The order of the two loops matters: the first gives every species a plain maker, the second
// overwrites those that have a row. Swapped, the plain makers would wipe out the special ones.
void install_animals() {
    install_animal_side(&animal_answers);
    install_animal_profile_side(&profile_answers);
    // Species count from 1 and species_makers from 0, hence s - 1. Slot 0 of the factory table is
    // left alone.
    for (int s = 1; s <= unit_species_count; ++s) unit_makers.species[s] = species_makers[static_cast<size_t>(s - 1)];
    for (const SpeciesRow* r : SpeciesRow::rows())
        if (r->species >= 1 && r->species <= unit_species_count) unit_makers.species[r->species] = r->maker;
    bind_animal_tasks();
    bind_species_tasks();
}

// Undoes install_animals in the same order. Once it has run, the factory table holds null for
// every species, so no animal may be requested from it until the animals are installed again.
void uninstall_animals() {
    install_animal_side(nullptr);
    install_animal_profile_side(nullptr);
    // This also clears the makers that came from species rows, since those were only ever written
    // within the same range.
    for (int s = 1; s <= unit_species_count; ++s) unit_makers.species[s] = nullptr;
    // A default-made TaskOperations takes the place of each common binding. The species tasks are
    // not in this list and are released by the call that follows.
    for (uint32_t t : animal_tasks_bound) bind_task_operations(t, TaskOperations());
    unbind_species_tasks();
}
