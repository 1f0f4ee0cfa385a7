#pragma once
// The animal models: one record per row of the table MSPECIES (subspecies, gender and variant letters,
// sizes, flags and the model). The rows come with the species model loader; until it runs the catalogue is
// empty and every look-up answers 0.
#include <cstdint>

struct SpeciesModelInfo {
    int16_t index;
    int16_t species;
    int16_t subspecies;
    char gender;
    char variant;
    int16_t sizes[3];    // the third is a water depth limit in cells for amphibious animals
    float value;
    float values[3];
    uint8_t first_flag;  // animals that read the second animal-passable bit
    uint8_t marine;
    uint8_t amphibious;
    float preview_distance;
    int16_t model;
    char model_name[33];
};

class ModelSpeciesRes {
public:
    ModelSpeciesRes() = default;
    ~ModelSpeciesRes();
    ModelSpeciesRes(const ModelSpeciesRes&) = delete;
    ModelSpeciesRes& operator=(const ModelSpeciesRes&) = delete;

    // Room for n zeroed records, numbered 1..n.
    void init_records(int16_t n);
    void deinit();

    // The first record of the subspecies whose upper-cased gender letter is `gender` and whose variant
    // letter is exactly `variant`; 0 when none.
    uint16_t find_model(int subspecies, char gender, char variant) const;
    SpeciesModelInfo* get(int i) const { return i >= 1 && i <= count ? records + (i - 1) : nullptr; }

    SpeciesModelInfo* records = nullptr;
    int16_t count = 0;
};

extern ModelSpeciesRes model_species_res;
