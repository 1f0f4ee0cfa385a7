#pragma once
// Texture effects: multi-stage texture recipes, addressed by a 1-based effect number. The records are filled
// by the game data loader (TEXTEFF.RES); the renderer only reads them. Empty until loaded.
#include <cstdint>

struct TextureEffectStage {
    int32_t frame_count = 0;
    float frame_period_ms = 0.0f;
    char texture_name[33] = {};
    // Direct3D texture-operation and texture-argument codes.
    uint32_t colour_op = 0;
    uint32_t colour_arg1 = 0;
    uint32_t colour_arg2 = 0;
    uint32_t alpha_op = 0;
    uint32_t alpha_arg1 = 0;
    uint32_t alpha_arg2 = 0;
    uint32_t extra_word = 0; // the recipe's seventh stage word, kept as read
    uint32_t address_u = 0;  // sampler address codes
    uint32_t address_v = 0;
    uint32_t bump_env_map = 0; // coordinate flags, 0 or 1
    uint32_t reflection = 0;
    uint32_t projected = 0;
    float bump_matrix[4] = {}; // 00, 01, 10, 11; handed to the device as their bits
    float luminance_scale = 0.0f;
    float luminance_offset = 0.0f;
    float scroll_speed_u = 0.0f;
    float scroll_speed_v = 0.0f;
    float offset_u = 0.0f;
    float offset_v = 0.0f;
    float scale_u = 1.0f;
    float scale_v = 1.0f;
};

struct TextureEffectVariant {
    static constexpr int max_stages = 4;
    int16_t stage_count = 0;
    uint8_t factor_alpha = 0;    // texture-factor alpha while the effect is drawn
    int16_t pass_values[2] = {}; // the recipe's first and third pass values, kept as read
    float pass_decimal = 0.0f;   // the recipe's pass decimal, kept as read
    TextureEffectStage stages[max_stages];
};

struct TextureEffect {
    static constexpr int max_variants = 5;
    uint16_t index = 0; // own 1-based number
    char name[33] = {};
    int16_t variant_count = 0;
    TextureEffectVariant variants[max_variants];

    // The variant, or null when the number is beyond the record.
    const TextureEffectVariant* variant(int v) const;
};

/// Owns its records; `clear` frees them.
class TextureEffectRes {
public:
    ~TextureEffectRes();

    // The effect of a 1-based number, or null when there is none.
    const TextureEffect* get(int number) const;
    // 1-based number of the effect with exactly this name, 0 when none.
    uint16_t find(const char* name) const;
    // Takes over `n` records allocated with new[] (the loader's result) and marks the table loaded.
    void adopt(TextureEffect* array, int16_t n);
    void clear();

    TextureEffect* records = nullptr;
    int16_t count = 0;
    uint8_t loaded = 0;
};

extern TextureEffectRes texture_effect_res;
