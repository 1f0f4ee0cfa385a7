#pragma once
// The hippopotamus: its thirst is quenched while it stands in deep water, its walk heads for deep water,
// it grazes on the grass of its enclosure, lies on a sunbathing rock and plays with a yard toy; a mother
// suckles her baby and carries it on her back; two hippos play-fight or fight with their tusks; a hippo
// leads the babies of its enclosure to roll together.
#include "animals/life/carried_baby.h"
#include "animals/species/species_steps.h"

class UHippo : public UBabyCarrier {
public:
    static constexpr int factory_id = 16;
    static constexpr uint32_t record_size = 12;
    static constexpr int16_t cond_riding_adult = 11;
    static constexpr int16_t kind_grass = 5;
    static constexpr int yard_toy_type = 143;
    static constexpr int sun_rock_type = 146;
    // Below this height in deep water a hippo drinks as it stands.
    static constexpr float drink_depth = -20.0f;
    static constexpr uint32_t ride_flags = 4;
    static constexpr float ride_offset[3] = {-30.212f, -3.812f, -0.865f};
    static constexpr float ride_rotation[3] = {-0.184056f, 0.0000019135f, 1.5708f};
    // Where the baby stands to be taken up, and where it is set down, with its facing.
    static constexpr BabySpotTable pick_up_spots = {
        {0, 0, 0, 1, 0, 0, 6}, {0, -1, 0, 0, 0, 0, 0}, {1, -1, 0, 0, -1, 0, 2}, {1, 0, 0, 1, -1, 0, 4}};
    static constexpr BabySpotTable set_down_spots = {
        {0, 0, 1, 1, 0, 0, 2}, {0, -1, 0, 0, 0, 1, 4}, {0, 0, 1, 0, -1, 0, 6}, {1, 0, 0, 1, -1, -1, 0}};

    UHippo() : UBabyCarrier(species_class(factory_id)) {}

    UHippo* as_UHippo() override { return this; }
    UBabyCarrier* carrier_kind(Unit* unit) const override { return kind_of<UHippo, &UAnimal::as_UHippo>(unit); }
    uint32_t take_up_task() const override { return hippo_task::ride_adult; }
    int16_t get_condition() override;
    float task_field(TaskField field) const override;
    void update_height() override;

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    void begin_task_steps() { begin_steps(); }
    void process_task_steps();
    void task_steps_finished(int16_t result);

    // The minute of the day its last walk completed.
    float last_walk_minute = 0;

private:
    void walk_to_deep_water();
    void graze_step();
    void tusk_fight_step();
    void group_roll();
    void sun_rock();
    // The fighter's own levels raised by a tusk fight against the partner.
    void take_tusk_fight(const Unit& partner);
};
