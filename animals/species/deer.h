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

    void begin_lie_down();
    void process_lie_down();
    void lie_down_finished(int16_t result);
    void begin_leap();
    void process_leap();
    void leap_finished(int16_t result);
    void begin_graze();
    void process_graze();
    void graze_finished(int16_t result);
    void begin_scratching_post();
    void process_scratching_post();
    void scratching_post_finished(int16_t result);
    void begin_swinging_log();
    void process_swinging_log();
    void swinging_log_finished(int16_t result);
    void begin_yard_toy();
    void process_yard_toy();
    void yard_toy_finished(int16_t result);
    void begin_feed_fawn();
    void process_feed_fawn();
    void feed_fawn_finished(int16_t result);
    void begin_drink_milk();
    void process_drink_milk();
    void drink_milk_finished(int16_t result);
    void begin_fight();
    void process_fight();
    void fight_finished(int16_t result);
    void begin_lick_fawn();
    void process_lick_fawn();
    void lick_fawn_finished(int16_t result);
    void begin_being_licked();
    void process_being_licked();
    void being_licked_finished(int16_t result);
    void begin_lick_leg();
    void process_lick_leg();
    void lick_leg_finished(int16_t result);
    void begin_lick_body();
    void process_lick_body();
    void lick_body_finished(int16_t result);
    void begin_look_around();
    void process_look_around();
    void look_around_finished(int16_t result);

    // The game clock's minute of the last lightning it saw; -1 none.
    float fright_minute = -1.0f;
};
