#pragma once
// The ostrich: rests its head, keeps cool or warm, bathes at the river and remembers when, eats pebbles from
// pebbly ground, walks (alone or with its siblings) to its mother, plays with an artificial animal, flaps
// its wings and walks up to a visitor who watches it.
#include "animals/animal.h"

class UOstrich : public UAnimal {
public:
    static constexpr int factory_id = 32;
    static constexpr uint32_t record_size = 4;

    UOstrich() : UAnimal(species_class(factory_id)) {}

    UOstrich* as_UOstrich() override { return this; }
    bool write_species_piece(File& file) const override;
    bool read_species_piece(File& file) override;
    float task_field(TaskField field) const override;

    // The tasks with states of their own: the bath (240), pebbles (241), the walks to its mother (242, 243)
    // and to a visitor (246); the others are rows of ostrich.cpp's table.
    void process_bath();
    void bath_finished(int16_t result);
    void process_pebbles();
    void pebbles_finished(int16_t result);
    void process_walk_to_mother();
    void walk_to_mother_finished(int16_t result);
    void process_group_walk_to_mother();
    void group_walk_to_mother_finished(int16_t result);
    void process_walk_to_visitor();
    void walk_to_visitor_finished(int16_t result);

    // The game clock's minute when its last bath completed; 0 at first.
    float last_bath_minute = 0;
};
