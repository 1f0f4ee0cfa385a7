#pragma once
// The giraffe: browses the trees of its enclosure and eats food lying on the ground, remembering the time of
// day of its last meal; fans and kicks, fights another giraffe with its neck, suckles its calf, lets the calf
// run laps about it, and moves its neck or looks about. Lightning sends it into its shelter; the start of
// snow makes it jump about.
#include "animals/animal.h"

class UGiraffe : public UAnimal {
public:
    static constexpr int factory_id = 13;
    static constexpr uint32_t record_size = 4;

    UGiraffe() : UAnimal(species_class(factory_id)) {}

    UGiraffe* as_UGiraffe() override { return this; }
    int32_t on_event(uint32_t event, const void* args) override;
    bool write_species_piece(File& file) const override;
    bool read_species_piece(File& file) override;
    float task_field(TaskField field) const override;

    // The tasks with states of their own: the meals (121, 123), the calf's laps (125), the neck fight (126) and
    // suckling (127, 128); the others are rows of giraffe.cpp's table.
    void process_eat_tree();
    void eat_tree_finished(int16_t result);
    void end_eat_tree();
    void process_eat_ground();
    void eat_ground_finished(int16_t result);
    void process_calf_laps();
    void calf_laps_finished(int16_t result);
    void process_neck_fight();
    void neck_fight_finished(int16_t result);
    void process_feed_calf();
    void feed_calf_finished(int16_t result);
    void process_drink_milk();
    void drink_milk_finished(int16_t result);

    // A completed fan (122) forgets the last meal.
    void forget_meal() { last_eat_minute = 0; }

    // Whether this giraffe plays the first part of a neck fight with the partner, by the octant it faces;
    // nothing (-1) while it faces a diagonal.
    int plays_first_neck(const Unit& partner) const;

    // The game clock's minute of its last meal from a tree or the ground; 0 at first and after a fan.
    float last_eat_minute = 0;

private:
    // The meal's walk-instead and done states after a failed search (the FWALKCHA chance).
    void meal_failed(uint32_t walk_state, uint32_t done_state);
    // The items of class 3 (trees) or the subspecies' foods in its cage with a free point of that name.
    void eat_from(bool tree);
};
