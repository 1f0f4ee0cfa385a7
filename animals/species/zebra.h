#pragma once
// The zebra: grooms and fights with another zebra, a mother licks her foal, plays at the scratching post of
// its exhibit, and the herd takes its mud bath together (the oldest zebra of the exhibit leads, the others
// follow to the same mud). Rain makes it shake its body and head, lightning turn its ears. It keeps the mud
// cell of its last bath.
#include "animals/species/species_frame.h"

class UZebra : public USpecies {
public:
    static constexpr int factory_id = 49;
    static constexpr uint32_t record_size = 4;
    // The terrain kind it bathes on and the item type of its scratching post.
    static constexpr int16_t kind_mud = 10;
    static constexpr int scratching_post_type = 145;

    UZebra() : USpecies(species_class(factory_id)) {}

    UZebra* as_UZebra() override { return this; }
    // Rain starts the body shake, lightning the ears, each when the task gate allows (1, handled; else 0);
    // every other event goes to the animal.
    int32_t on_event(uint32_t event, const void* args) override;
    // is_leader: 1 for the herd's leader (`get_leader`), else the animal's fields.
    float task_field(TaskField field) const override;

    uint32_t own_record_size() const override { return record_size; }
    void write_own(ByteWriter& out) const override;
    void read_own(ByteReader& in) override;

    // The herd's leader: the oldest zebra of its cage (first met from the list's end on a tie); the zebra
    // itself when it stands in no cage.
    UZebra* get_leader();
    // The first mud cell of the cage (or, outside every cage, of the 20 cells around the zebra), scanned by
    // column then row, whose corner is on the map, no deeper than -20 and of the mud kind; false when none.
    bool find_mud(int16_t& out_x, int16_t& out_z) const;

    // The zebra's tasks, one operation each for all of them (by the running task).
    void begin_task_steps() { begin_steps(); }
    void process_task_steps();
    void task_steps_finished(int16_t result);
    // The mud bath's end: the mud cell forgotten.
    void end_clean_in_mud();
    // The ear task (a row of zebra.cpp's table, with no step codes): one short order where it stands, then the
    // task ends with 1.
    void process_point_ear();
    void point_ear_finished(int16_t) { end_task(1); }

    int16_t mud_cell_x = 0;
    int16_t mud_cell_z = 0;

private:
    void go_to_mud();
    void lick_child_step(uint32_t step);
};
