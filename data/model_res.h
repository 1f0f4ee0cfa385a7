#pragma once
// The model catalogue: one record per model file under MODEL\, animated models first, then static ones,
// each group sorted by name. The records and their engine models come with the model loader; until it
// runs the catalogue is empty and every look-up answers 0.
#include <cstdint>

class ModelHandle;

struct ModelInfo {
    int16_t index;
    char name[33];
    uint8_t kind;         // 1 animated, 0 static
    ModelHandle* engine_model; // created on first use; null until then

    ModelHandle* get_model() { return engine_model; }
};

class ModelRes {
public:
    ModelRes() = default;
    ~ModelRes();
    ModelRes(const ModelRes&) = delete;
    ModelRes& operator=(const ModelRes&) = delete;

    // Room for n zeroed records (the loader fills them in sorted order and sets the two group counts).
    void init_records(int16_t n);
    void deinit();

    // kind 1 searches the animated models, 0 the static ones (case-insensitive binary search); any other
    // kind k checks only record k. 0 when not found.
    uint16_t find_model(const char* name, int kind) const;
    ModelInfo* get(int i) const { return i >= 1 && i <= count ? records + (i - 1) : nullptr; }

    ModelInfo* records = nullptr;
    int16_t count = 0;
    int16_t animated_count = 0;
    int16_t static_count = 0;
};

extern ModelRes model_res;
