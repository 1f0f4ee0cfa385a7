#pragma once
// The item section of the game-play constants: wear rates, the darkening pulse of worn items, resale and
// the shows' scoring.
#include <cstdint>

struct ItemConstants {
    float broke_air = 0.0f;         // hourly air wear rate
    float broke_h2o = 0.0f;         // rain wear rate
    float broke_phy = 0.0f;         // wear rate from animals
    float drk_min_bl = 0.0f;        // damage at which a worn item starts to pulse darker
    float drk_min_cv = 0.0f;        // brightness at that damage
    float drk_max_cv = 0.0f;        // brightness at full damage
    float drk_min_sc = 0.0f;        // pulse speed at that damage
    float drk_max_sc = 0.0f;        // pulse speed at full damage
    uint16_t max_d_name = 0;        // read; nothing consults it
    uint16_t fdf_space = 0;         // placement test spacing
    uint16_t fdf_space_exhibit = 0; // the same value, for the exhibit tools
    float write_off = 0.0f;         // write-off factor of the sell value
    uint8_t food_servings = 0;
    float theater_animals = 0.0f;
    float theater_rating = 0.0f;
    float education_animals = 0.0f;
    float education_rating = 0.0f;
    float living_cost = 0.0f;
};

extern ItemConstants item_constants;
// Reads the section "ITEM" of game_play_res (every key must be there).
void item_constants_init();
