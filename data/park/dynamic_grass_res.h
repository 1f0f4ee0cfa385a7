#pragma once
// The grass sets of the dynamic grass (RESOURCE\DYNGRASS.RES), one per terrain with grass, with the
// player's own grass textures from USERDATA\DYNGRASS\. Sets are 1-based; 0 means no grass.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct GrassModel {
    uint16_t model = 0; // static model in model_res
    int8_t min_quantity = 0;
    int8_t max_quantity = 0;
    int16_t direction = 0; // degrees; negative: random
    char texture[33] = {}; // empty: the model's own textures
};

struct GrassSet {
    char name[33] = {};
    uint16_t index = 0;
    std::vector<GrassModel> models;
    int16_t actor_count = 0; // size of the actor pool, which stays empty
};

class DynamicGrassRes {
public:
    static constexpr int max_models = 36; // per tuft

    // Loads DYNGRASS.RES, then applies the user textures.
    void init();
    void deinit();
    // The sets of (entry name, text) sections.
    void load(const std::vector<std::pair<std::string, std::string>>& sections);
    // Gives each model whose model name matches a file name (whole name, any case) that file as texture;
    // names are bare file names without extension.
    void apply_user_textures(const std::vector<std::string>& names);

    // 1-based index of the grass set of that name, 0 when none.
    int16_t find_set(const char* name) const;
    const GrassSet* get(int index) const;

    std::vector<GrassSet> sets;
    int16_t count = 0;
};

extern DynamicGrassRes dynamic_grass_res;
