#pragma once
// The gorilla: a baby rides on its mother's back (walked to her side, taken up, carried, set down), the
// group follows its leader (the oldest adult male of the enclosure), mothers suckle, two gorillas groom or
// play-fight, it swings on logs and tires, and an escaped gorilla steals bananas, rides the touring train
// or boat and damages visitor items.
#include "animals/life/carried_baby.h"
#include "animals/species/species_steps.h"

class UGorilla : public UBabyCarrier {
public:
    static constexpr int factory_id = 15;
    static constexpr uint32_t record_size = 8;
    static constexpr int16_t cond_riding_adult = 10;
    static constexpr int16_t cond_sit = 29;
    static constexpr int swinging_log_type = 147;
    static constexpr int swinging_tire_type = 148;
    // Where the baby rides on the adult's model.
    static constexpr uint32_t ride_flags = 4;
    static constexpr float ride_offset[3] = {-2.21844f, -15.1155f, 1.15295f};
    static constexpr float ride_rotation[3] = {0.711496f, -0.00929957f, 1.57691f};
    // Where a baby stands beside the adult to be taken up and to be set down, and its facing.
    static constexpr BabySpotTable side_spots = {
        {0, 0, 0, 0, -1, 0, 2}, {1, 0, 0, 0, 0, 0, 4}, {1, -1, 0, 1, 0, 0, 6}, {0, -1, 0, 1, -1, 0, 0}};

    UGorilla() : UBabyCarrier(species_class(factory_id)) {}

    UGorilla* as_UGorilla() override { return this; }
    UBabyCarrier* carrier_kind(Unit* unit) const override { return kind_of<UGorilla, &UAnimal::as_UGorilla>(unit); }
    uint32_t take_up_task() const override { return gorilla_task::ride_adult; }
    int16_t get_condition() override;
    float task_field(TaskField field) const override;

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override { write_links(out); }
    void read_own(ByteReader& in) override { read_links(in); }

    // The leader of its enclosure: the oldest adult male gorilla (on equal dates the one nearest the end of
    // the cage's list); null outside every cage.
    UGorilla* find_leader() const;

    void begin_task_steps() { begin_steps(); }
    void process_task_steps();
    void task_steps_finished(int16_t result);
    // The banana's end: props dropped, points released.
    void end_steal();

private:
    void ride_step();
    void carry_step();
    void uncarry_step();
    void walk_to_leader();
    void grooming_step();
};

// A mother's middle steps of the suckling pair: the meeting (she leads, the baby dx along and dz across,
// turned to the facing) when the baby waits at its meeting step, then the two orders (n a tenth of the
// baby's hunger, the baby's with the mother's id) when it waits at its acting step. A baby that does not
// hold her as partner makes the step report 0.
struct SuckleSteps {
    uint32_t meet, baby_meet, baby_act;
    int16_t dx, dz;
    uint8_t facing;
    const char* mother_order;
    const char* baby_order;
};
void suckle_step(USpecies& mother, const SuckleSteps& steps);

// Whether the unit rides the touring train or boat (those who do sit).
bool rides_tour(const Unit& unit);
