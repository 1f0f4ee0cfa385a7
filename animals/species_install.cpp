// The species classes' tasks on their catalogue rows, each with its end.
#include "animals/animal_task_ops.h"
#include "animals/panda.h"
#include "animals/species_steps.h"
#include "animals/tiger.h"

namespace {

template <class C>
TaskOperations species_operations(void (*end)(Unit&)) {
    return animal_task_operations<C, &C::begin_task_steps, &C::process_task_steps, &C::task_steps_finished>(end);
}

// Tasks not named here, all the tiger's among them, get null, which means no end of their own.
void (*species_end_of(uint32_t task))(Unit&) {
    switch (task) {
    case panda_task::eat: return &animal_call<UPanda, &UPanda::end_eat>;
    case panda_task::lie_on_log:
    case panda_task::sit_on_log:
    case panda_task::climb_rock: return &animal_call<USpecies, &USpecies::end_sit_on_log>;
    case panda_task::play_with_plastic_toy:
    case panda_task::play_with_swinging_log: return &animal_call<USpecies, &USpecies::end_release_points>;
    default: return nullptr;
    }
}

} // namespace

void bind_species_tasks() {
    for (const SpeciesTaskSteps& s : species_task_steps) {
        const auto end = species_end_of(s.task);
        // The class is chosen by number alone: 255 is below 296 and goes to UPanda, 297 to UTiger.
        // A species added to the table with other numbers would fall to one of these two.
        bind_task_operations(s.task, s.task < tiger_task::lie_down ? species_operations<UPanda>(end)
                                                                   : species_operations<UTiger>(end));
    }
}

// Walks the same table as the binding, so each row bound there is overwritten with empty
// operations.
void unbind_species_tasks() {
    for (const SpeciesTaskSteps& s : species_task_steps) bind_task_operations(s.task, TaskOperations());
}
