#pragma once
// The anteater: climbs a rock and uses a scratching post of its enclosure; a mother licks her baby, takes
// it on her back, carries it about and sets it down again.
#include "animals/life/carried_baby.h"
#include "animals/species/species_steps.h"

class UAnteater : public UBabyCarrier {
public:
    static constexpr int factory_id = 1;
    static constexpr uint32_t record_size = 8;
    static constexpr int16_t cond_riding_adult = 18;
    static constexpr int rock_type = 40;
    static constexpr int scratching_post_type = 145;
    // Where the baby rides on its mother's model.
    static constexpr uint32_t ride_flags = 7;
    static constexpr float ride_offset[3] = {8.338f, -1.361f, 33.687f};
    // Where the set-down baby stands beside its mother, and its facing.
    static constexpr BabySpotTable set_down_spots = {
        {0, 0, 0, 0, -1, 0, 4}, {1, 0, 0, 0, 0, 0, 6}, {1, -1, 0, 1, 0, 0, 0}, {0, -1, 0, 0, 0, 1, 2}};

    UAnteater() : UBabyCarrier(species_class(factory_id)) {}

    UAnteater* as_UAnteater() override { return this; }
    UBabyCarrier* carrier_kind(Unit* unit) const override { return kind_of<UAnteater, &UAnimal::as_UAnteater>(unit); }
    uint32_t take_up_task() const override { return anteater_task::load_child_baby; }
    int16_t get_condition() override;
    float task_field(TaskField field) const override;

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override { write_links(out); }
    void read_own(ByteReader& in) override { read_links(in); }

    // Every task of the anteater through the one step machine (by the running task).
    void begin_task_steps() { begin_steps(); }
    void process_task_steps();
    void task_steps_finished(int16_t result);

private:
    void load_step();
};
