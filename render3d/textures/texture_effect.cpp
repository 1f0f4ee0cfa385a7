/*
 * Holds the effect table and looks effects up by number or exact name, with null or 0 for a miss.
 */
#include "render3d/textures/texture_effect.h"

#include <cstring>

TextureEffectRes texture_effect_res;

const TextureEffectVariant* TextureEffect::variant(int v) const {
    if (v < 0 || v >= max_variants || v >= variant_count) return nullptr;
    return &variants[v];
}

TextureEffectRes::~TextureEffectRes() { clear(); }

const TextureEffect* TextureEffectRes::get(int number) const {
    if (number < 1 || number > count || !records) return nullptr;
    return &records[number - 1];
}

void TextureEffectRes::adopt(TextureEffect* array, int16_t n) {
    // The old records go first, so the array must not be the one already held.
    clear();
    records = array;
    count = array && n > 0 ? n : 0;
    loaded = 1;
}

void TextureEffectRes::clear() {
    delete[] records;
    records = nullptr;
    count = 0;
    loaded = 0;
}

uint16_t TextureEffectRes::find(const char* name) const {
    // The record at index 0 gives 1, which get maps back to index 0.
    for (int i = 0; i < count; ++i)
        if (std::strcmp(records[i].name, name) == 0) return uint16_t(i + 1);
    return 0;
}
