#pragma once
// The human models: one record per row of the table MHUMAN (human type, gender and kind letters, the model
// with its head and body textures, a second model) with the player's own textures from the folders
// USERDATA\STAFF\ and USERDATA\VISITOR\ (their .bmp files), and the choice of a model for a new visitor
// or staff member. model_human_res owns the records.
#include "data/catalogue_table.h"

#include <cstdint>
#include <string>
#include <vector>

class ModelHandle;

struct HumanModelInfo {
    uint16_t index = 0;
    int16_t human_type = 0;
    char gender = 0;
    int16_t model = 0; // animated model in model_res
    char model_name[33] = {};
    char kind = 0;
    uint8_t flag = 0;
    float min_scale = 0.0f;
    float max_scale = 0.0f;
    int16_t value1 = 0;
    int16_t value2 = 0;
    int16_t model2 = 0;
    char model2_name[33] = {};
    std::vector<std::string> heads;
    std::vector<std::string> bodies;
    std::vector<std::string> heads2;
    std::vector<std::string> bodies2;

    // The engine model of its model (loaded on first use); null without one.
    ModelHandle* get_model() const;
};

class ModelHumanRes {
public:
    // The table MHUMAN of the selected set, then the player's textures.
    void init();
    void deinit();
    // Adds the player's textures of one folder ("USERDATA\\STAFF\\").
    void add_user_textures(const char* folder);

    // The next record from `start` (1..count, else count when step <= 0, else 1), stepping by `step`
    // with wrap-around, whose human type, gender and kind match (0 matches anything); with `random` one
    // of all matching records drawn by the engine's generator. Null when none matches.
    HumanModelInfo* pick_model(int human_type, char gender, char kind, bool random, int start, int8_t step);
    // The first record whose model name equals `name` in any case, 0 for none.
    uint16_t find_by_model_name(const char* name) const;

    HumanModelInfo* get(int i) const { return records.get(i); }
    int count() const { return records.count(); }

    CatalogueTable<HumanModelInfo> records;
    uint8_t loaded = 0;
};

extern ModelHumanRes model_human_res;
extern const TableColumns<HumanModelInfo> model_human_columns;
