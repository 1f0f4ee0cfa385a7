#pragma once
// The animal models: one record per row of the table MSPECIES (subspecies, gender and variant letters,
// sizes, flags and the model) with the player's skins from USERDATA\ANIMAL\, and the rare animals' model
// files made from the normal ones. model_species_res owns the records.
#include "data/catalogue_table.h"

#include <cstdint>
#include <string>
#include <vector>

class ModelHandle;

struct SpeciesModelInfo {
    uint16_t index = 0;
    int16_t species = 0;
    int16_t subspecies = 0;
    char gender = 0;
    char variant = 0;
    int16_t sizes[3] = {}; // the third is a water depth limit in cells for amphibious animals
    float value = 0.0f;
    float values[3] = {};
    uint8_t first_flag = 0; // animals that read the second animal-passable bit
    uint8_t marine = 0;
    uint8_t amphibious = 0;
    float preview_distance = 0.0f;
    int16_t model = 0;
    char model_name[33] = {};
    std::vector<std::string> skins;

    // The engine model, its materials set for animal drawing on every call; null without a model.
    ModelHandle* get_model() const;
};

// One rare animal: its model files are the source animal's with the texture names replaced.
struct RareModelRow {
    const char* source;
    const char* target;
    const char* texture;
    const char* second_texture; // tried when the first does not occur; null for none
    const char* replacement;
};

class ModelSpeciesRes {
public:
    // The table MSPECIES of the selected set, then the player's skins.
    void init();
    void deinit();
    void add_user_skins(const char* folder);
    // Room for n default records, numbered 1..n.
    void init_records(int16_t n) { records.reset(n); }

    // The first record of the subspecies whose upper-cased gender letter is `gender` and whose variant
    // letter is exactly `variant`; 0 when none.
    uint16_t find_model(int subspecies, char gender, char variant) const;
    // The first record whose model name equals `name` in any case and whose upper-cased gender letter is
    // the upper-cased `gender`; 0 when none.
    uint16_t find_by_model_name(const char* name, char gender) const;
    SpeciesModelInfo* get(int i) const { return records.get(i); }
    int count() const { return records.count(); }

    // Writes the rare animals' model files under MODEL\ANIMAL\ from the normal ones.
    static void create_rare_models();
    static void create_rare_model(const RareModelRow& row);

    CatalogueTable<SpeciesModelInfo> records;
    uint8_t loaded = 0;
};

extern ModelSpeciesRes model_species_res;
extern const TableColumns<SpeciesModelInfo> model_species_columns;
extern const RareModelRow rare_model_rows[7];
