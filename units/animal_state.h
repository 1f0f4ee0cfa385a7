#pragma once
// An animal's own state as it outlives the animal: what a stored animal keeps of it and gives back to a new
// one (subspecies and model, age, needs, traits, health, training, reputation counters, name parts and the
// family's serials). Plain values; the animal class copies its fields in and out.
#include <cstdint>

struct AnimalState {
    uint16_t subspecies = 0;      // species_res index
    uint16_t model = 0;           // model_species_res row
    uint16_t texture_variant = 0; // 0 .. the model's variant count
    uint8_t gender = 0;           // 'M' or 'F'
    uint8_t adult = 0;            // 1 adult, 0 young
    uint32_t birth_day = 0;       // calendar day number
    float model_value = 0;
    float strength = 0;
    float fierceness = 0;
    float hunger = 0;
    float thirst = 0;
    float sleepiness = 0;
    float anger = 0;
    float injury = 0;
    float fear = 0;
    float mating_desire = 0;
    float stamina = 0;
    uint8_t activeness = 0;
    uint8_t playfulness = 0;
    uint8_t health = 0;  // 1 excellent .. 7 weak
    uint8_t disease = 0; // disease_res index, 0 none
    float training_potential = 0;
    float training_level = 0;
    uint16_t name_index = 0; // animal_name_res entry, 0 none
    uint16_t number = 0;     // per-subspecies number of the default name, 0 none
    float advertising_level = 0;
    float advertising_budget = 0;
    float item_sales = 0;
    float performances = 0;
    float times_seen = 0;
    uint32_t serial = 0;
    uint32_t father_serial = 0; // 0 none
    uint32_t mother_serial = 0;
};
