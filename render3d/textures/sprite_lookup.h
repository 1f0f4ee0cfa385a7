#pragma once
// A named sub-image of a texture, as the 2D side's sprite tables keep them. The engine reads sprites only
// through SpriteLookup; the tables themselves live above it and install a lookup where one is needed.
#include <cstdint>

struct SpriteRect {
    const char* texture_name = nullptr;                // the texture the sprite lies in (held by someone else)
    uint16_t left = 0, top = 0, right = 0, bottom = 0; // inclusive; 65535 stands for the texture's edge
    int16_t rotation = 0;                              // quarter turns
};

class SpriteLookup {
public:
    // The sprite of that name (any case); false when there is none.
    virtual bool find_sprite(const char* name, SpriteRect& out) const = 0;

protected:
    ~SpriteLookup() = default;
};
