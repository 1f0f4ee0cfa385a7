#pragma once
// The kangaroo: scratches, digs on sandy ground, licks its forearm, fights another kangaroo, a mother feeds
// her joey, plays with its boomer ball (an adult and a joey each their own way) and looks around. Lightning
// and snow send it into its shelter. It keeps no fields of its own (its record is empty).
#include "animals/species/species_frame.h"

class UKangaro : public USpecies {
public:
    static constexpr int factory_id = 20;
    // The terrain kind it digs in, the item type of its ball and the corner height below which a cell is
    // under water.
    static constexpr int16_t kind_sand = 12;
    static constexpr int boomer_ball_type = 88;
    static constexpr float dig_min_height = -20.0f;
    // Cells searched around a kangaroo in no cage, and draws made for a dig spot.
    static constexpr int dig_reach = 20;
    static constexpr int dig_draws = 100;

    UKangaro() : USpecies(species_class(factory_id)) {}

    UKangaro* as_UKangaro() override { return this; }
    int32_t on_event(uint32_t event, const void* args) override { return shelter_on_weather(event, args, true); }

    // The kangaroo's tasks, one operation each for all of them (by the running task).
    void begin_task_steps();
    void process_task_steps();
    void task_steps_finished(int16_t result);

    // A dig spot: up to dig_draws cells drawn in the cage's rectangle (20 cells around the kangaroo in no
    // cage), the first on the map, above water and on sand counts; false when no draw counted.
    bool draw_dig_spot(int16_t& out_x, int16_t& out_z) const;

private:
    void dig_step();
    void ball_walk_step();
    void ball_play_step();
};
