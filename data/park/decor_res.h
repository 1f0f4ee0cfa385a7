#pragma once
// Decor types (RESOURCE\DECOR.RES): what the park's decor objects are made of. Records are 1-based.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ModelHandle;

enum DecorKind : uint16_t {
    decor_other = 0,
    decor_water_wave = 1,
    decor_pe = 2,
    decor_outside_wall = 3,
    decor_road = 4,
    decor_building = 5,
    decor_sky = 6,
};

// Kind of a TYPE word (exact), decor_other for any other.
uint16_t decor_kind(const char* word);

struct DecorInfo {
    uint16_t index = 0;
    char name[33] = {};
    uint16_t model = 0; // 1-based in model_res, 0 none
    uint16_t kind = decor_other;
};

class DecorRes {
public:
    ~DecorRes() { deinit(); }

    void init();
    void deinit();
    void load(const std::vector<std::pair<std::string, std::string>>& sections);

    // 1-based index by exact name, 0 when none.
    uint16_t find_decor(const char* name) const;
    const DecorInfo* get(int index) const;
    // The engine model of the record's model, null when it has none.
    ModelHandle* get_model(const DecorInfo& info) const;

    std::vector<DecorInfo> records;
    int16_t count = 0;
    uint8_t loaded = 0;
};

extern DecorRes decor_res;
