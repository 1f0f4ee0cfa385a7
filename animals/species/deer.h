#pragma once
// The deer: lies down, leaps about, grazes on the grass of its enclosure, plays with three toys, suckles and
// licks its fawn, play-fights and stands licking itself or looking about. Lightning startles it: it leaps
// and looks excited for 20 game minutes. Snow, and rain for all but subspecies 11, send it to its shelter.
#include "animals/animal.h"

class UDeer : public UAnimal {
public:
    static constexpr int factory_id = 8;
    static constexpr uint32_t record_size = 4;
    static constexpr float fright_minutes = 20.0f;

    UDeer() : UAnimal(species_class(factory_id)) {}

    UDeer* as_UDeer() override { return this; }
    int32_t on_event(uint32_t event, const void* args) override;
    bool write_species_piece(File& file) const override;
    bool read_species_piece(File& file) override;
    // The fright ends once more than 20 game minutes have passed since the lightning (across midnight too).
    void process_derived() override;
    // Excited (4) during the fright unless sick (7) or tired (5).
    int16_t get_condition() override;
    // Game minutes since the lightning, wrapped at midnight.
    float minutes_since_fright() const;

    // The tasks with states of their own: leaping (93), grazing (94), suckling (98, 99), the play fight (100)
    // and licking the fawn (101, 102); the others are rows of deer.cpp's table.
    void process_leap();
    void leap_finished(int16_t result);
    void process_graze();
    void graze_finished(int16_t result);
    void process_feed_fawn();
    void feed_fawn_finished(int16_t result);
    void process_drink_milk();
    void drink_milk_finished(int16_t result);
    void process_fight();
    void fight_finished(int16_t result);
    void process_lick_fawn();
    void lick_fawn_finished(int16_t result);
    void process_being_licked();
    void being_licked_finished(int16_t result);

    // The game clock's minute of the last lightning it saw; -1 none.
    float fright_minute = -1.0f;
};
