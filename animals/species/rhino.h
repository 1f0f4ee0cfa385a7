#pragma once
// The rhinoceros: lies idle and stomps, rolls, picks at soil and grazes on the ground of its exhibit that
// suits each, eats leaves anywhere in the park, plays with the toys of its exhibit, charges at a visitor by
// its fence, chases and play-fights other rhinos, and a mother suckles her calf. It keeps no fields of its
// own (its record is empty).
#include "animals/species/species_frame.h"

class URhino : public USpecies {
public:
    static constexpr int factory_id = 37;
    // Terrain kinds (terrain classes) of the ground tasks.
    static constexpr int16_t kind_roll = 10, kind_soil = 4, kind_grass = 5;
    // Tries of a ground task before it gives up.
    static constexpr uint8_t ground_tries = 3;

    URhino() : USpecies(species_class(factory_id)) {}

    URhino* as_URhino() override { return this; }

    // The rhino's tasks, one operation each for all of them (by the running task).
    void begin_task_steps();
    void process_task_steps();
    void task_steps_finished(int16_t result);

    // A cell of the rhino's cage of that terrain kind drawn at random, then a destination around it away from
    // deep water; false (nothing written) when there is none.
    bool ground_destination(int16_t kind, int16_t& out_x, int16_t& out_z);

private:
    void ground_step(int16_t kind, const char* order_name, uint16_t param);
};
