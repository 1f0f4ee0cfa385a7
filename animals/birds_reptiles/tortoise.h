#pragma once
// The giant tortoise: moves its neck, opens its mouth, lies down and pulls back into its shell where it
// stands, shouts at another tortoise, and goes to sleep in a shelter, else on a spot of mud, else where it
// is. It keeps no fields of its own (its record is empty).
#include "animals/species/species_frame.h"

class UGTortoise : public USpecies {
public:
    static constexpr int factory_id = 45;
    // The terrain kind it likes to sleep on.
    static constexpr int16_t kind_sleep = 10;
    // Random draws of the sleeping spot.
    static constexpr int spot_tries = 100;

    UGTortoise() : USpecies(species_class(factory_id)) {}

    UGTortoise* as_UGTortoise() override { return this; }

    // The tortoise's tasks, one operation each for all of them (by the running task).
    void begin_task_steps() { begin_steps(); }
    void process_task_steps();
    void task_steps_finished(int16_t result);

    // A cell of the sleeping kind drawn in the cage (or, outside every cage, within 20 cells around the
    // tortoise), on the map; false when no draw of the tries finds one.
    bool draw_sleep_spot(int16_t& out_x, int16_t& out_z);

private:
    void sleep_step(uint32_t step);
};
