#pragma once
// The tiger: lies down where it stands (not in deep water), a mother feeds her cub, and two tigers play
// together. It keeps no fields of its own (its record is empty).
#include "animals/species/species_frame.h"

class UTiger : public USpecies {
public:
    static constexpr int factory_id = 44;

    UTiger() : USpecies(species_class(factory_id)) {}

    UTiger* as_UTiger() override { return this; }

    // The tiger's tasks, one operation each for all of them (by the running task).
    void begin_task_steps() { begin_steps(); }
    void process_task_steps();
    void task_steps_finished(int16_t result);
};
