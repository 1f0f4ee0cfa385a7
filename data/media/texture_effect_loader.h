#pragma once
// Loads the texture-effect recipes of RESOURCE\TEXTEFF.RES into the renderer's `texture_effect_res`. The
// pack stays open while the recipes are loaded.
#include "engine/files/resource_pack.h"

#include <cstdint>
#include <string>

class TextReader;
struct TextureEffect;

// Word of a recipe's stage as its Direct3D value; unknown words give 0.
uint32_t texture_effect_word(const char* word);

// Fills the record from one recipe's text (index and name included). False when the record has more
// passes or stages than it holds, or a negative count: *why names the count.
bool read_texture_effect(TextReader& reader, TextureEffect& effect, std::string* why);

// Its destruction touches only its own pack: the records belong to texture_effect_res, which frees them
// itself, and a global destroyed at exit may not reach into another that may be gone already.
class TextureEffectLoader {
public:
    // Opens the pack, reads every recipe (a bad one is fatal, naming its entry) and hands the records over.
    void init();
    // Frees the records and closes the pack.
    void deinit();

    LongNamePack pack;
    bool pack_open = false;
};

extern TextureEffectLoader texture_effect_loader;
