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

    void begin_rest_head();
    void process_rest_head();
    void rest_head_finished(int16_t result);
    void begin_keep_cool();
    void process_keep_cool();
    void keep_cool_finished(int16_t result);
    void begin_keep_warm();
    void process_keep_warm();
    void keep_warm_finished(int16_t result);
    void begin_bath();
    void process_bath();
    void bath_finished(int16_t result);
    void begin_pebbles();
    void process_pebbles();
    void pebbles_finished(int16_t result);
    void begin_walk_to_mother();
    void process_walk_to_mother();
    void walk_to_mother_finished(int16_t result);
    void begin_group_walk_to_mother();
    void process_group_walk_to_mother();
    void group_walk_to_mother_finished(int16_t result);
    void begin_artificial_animal();
    void process_artificial_animal();
    void artificial_animal_finished(int16_t result);
    void begin_flap_wings();
    void process_flap_wings();
    void flap_wings_finished(int16_t result);
    void begin_walk_to_visitor();
    void process_walk_to_visitor();
    void walk_to_visitor_finished(int16_t result);

    // The game clock's minute when its last bath completed; 0 at first.
    float last_bath_minute = 0;
};
