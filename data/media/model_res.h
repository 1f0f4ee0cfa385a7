#pragma once
// The model catalogue: one record per model file under MODEL\ and its sub-folders, animated models (.AM1)
// first, then static ones (.SMO), each group sorted by name; the settings of RESOURCE\MODEL.RES (animation
// group, shadows, morphs, scale). model_res owns the records and their engine models, created on first use.
#include <cstdint>
#include <string>
#include <vector>

class ModelHandle;
class Morph;

struct ModelMorph {
    char name[33] = {};
    char file[33] = {};      // the morph file under ANIM\ (no extension)
    char anim_file[33] = {}; // its animation under ANIM\, "" for none
    Morph* morph = nullptr;  // owned; created with the engine model
};

constexpr uint8_t model_season_effect = 1;

struct ModelInfo {
    int16_t index = 0;
    char name[33] = {};
    uint8_t kind = 0; // 1 animated, 0 static
    int16_t anim_group = 0;
    int16_t anim_file = 0; // animation entry of "AM2"
    int16_t simple_shadow = 0;
    int16_t detail_shadow = 0;
    uint8_t flags = 0;
    std::vector<ModelMorph> morphs;
    std::string folder;                  // where the file was found, "MODEL\\ANIMAL\\"
    ModelHandle* engine_model = nullptr; // owned; null until first use
    float scale = 1.0f;
    uint8_t hardware_skinning = 1;

    int32_t morph_count() const { return static_cast<int32_t>(morphs.size()); }
    // The engine model, created and loaded on first use.
    ModelHandle* get_model();
    // Frees the engine model and the morph objects; the record stays.
    void release_model();
};

class ModelRes {
public:
    ModelRes() = default;
    ~ModelRes();
    ModelRes(const ModelRes&) = delete;
    ModelRes& operator=(const ModelRes&) = delete;

    // Lists MODEL\, sorts, then reads RESOURCE\MODEL.RES.
    void init();
    // The settings of MODEL.RES's sections (what init does after listing and sorting).
    void read_settings(const std::vector<std::pair<std::string, std::string>>& sections);
    // Room for n default records (tests and tools fill them in sorted order and set the two group counts).
    void init_records(int16_t n);
    void deinit();

    // Adds a listed file (kind 1 ".AM1", 0 ".SMO"); sort() then orders and numbers the records.
    void add_file(const char* folder, const char* name, uint8_t kind);
    void sort();

    // kind 1 searches the animated models, 0 the static ones (case-insensitive binary search); any other
    // kind k checks only record k. 0 when not found.
    uint16_t find_model(const char* name, int kind) const;
    ModelInfo* get(int i) { return i >= 1 && i <= count ? &records[static_cast<size_t>(i - 1)] : nullptr; }

    std::vector<ModelInfo> records;
    int16_t count = 0;
    int16_t animated_count = 0;
    int16_t static_count = 0;
};

extern ModelRes model_res;
