#pragma once
// The panda: fetches the food it likes from a feeding station or the ground and eats it sitting on a log,
// seated or lying; rolls, scratches, lies on logs, climbs rocks, plays with its toys and wrestles, plays
// and grooms with a second panda. It keeps two bytes of its own: the food in its paw and a finished idle.
#include "animals/species/species_frame.h"

class UPanda : public USpecies {
public:
    static constexpr int factory_id = 33;
    static constexpr uint32_t record_size = 2;
    // The condition while it holds its food.
    static constexpr int16_t condition_holding_food = 16;

    UPanda() : USpecies(species_class(factory_id)) {}

    UPanda* as_UPanda() override { return this; }
    int16_t get_condition() override;
    // Lightning and snow send it to its shelter.
    int32_t on_event(uint32_t event, const void* args) override { return shelter_on_weather(event, args, true); }
    void select_task() override;
    void idle_task_done() override { idle_done = 1; }

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    // The panda's tasks, one operation each for all of them (by the running task).
    void begin_task_steps() { begin_steps(); }
    void process_task_steps();
    void task_steps_finished(int16_t result);
    // The eating task's end: back on the map, the food let go, the points released and the props taken off.
    void end_eat();

    // The food fetch: a station slot or food lying in the cage (stations first), drawn by the FOOD weights,
    // its point reserved and the pick-up order queued; false (nothing reserved) when there is none or every
    // weight is 0.
    bool fetch_food();

    uint8_t has_bamboo = 0;
    uint8_t idle_done = 0;

private:
    void log_step(int item_type_or_class, bool by_class, const char* point, const char* order_name);
    void eat_process();
    void eat_finished(int16_t result);
    // The food fetched is in the paw: one portion used from the slot or the lying food.
    void take_food();
};
