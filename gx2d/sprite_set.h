#pragma once
// Named sub-images of the interface atlas textures: one table of the interface resource set per set,
// sorted by name for look-ups. Each set owns its entries.
#include "render3d/textures/sprite_lookup.h"

#include <cstdint>

struct SpriteEntry {
    char name[9];
    char texture_name[33];             // the atlas texture that holds the sprite
    uint16_t left, top, right, bottom; // inclusive; 65535 stands for the texture's edge
    int16_t rotation;                  // quarter turns
    uint16_t width, height;            // size on screen
};

class SpriteSet : public SpriteLookup {
public:
    SpriteSet() = default;
    ~SpriteSet() { free(); }
    SpriteSet(const SpriteSet&) = delete;
    SpriteSet& operator=(const SpriteSet&) = delete;

    // Reads the table of that name from the selected resource set (missing: fatal) and sorts it by name.
    void load(const char* table_name);
    void free();
    // The entry of that name (any case), null when the set has none or was never loaded.
    const SpriteEntry* find(const char* name) const;
    // Entry i (1-based); null outside 1..count.
    const SpriteEntry* entry(int i) const { return i >= 1 && i <= count ? &entries[i - 1] : nullptr; }
    // The engine's view of an entry: its texture name and rectangle.
    bool find_sprite(const char* name, SpriteRect& out) const override;

    bool loaded = false;
    int32_t count = 0;
    SpriteEntry* entries = nullptr;
};

// The two sets of ground tiles that the terrain catalogue searches, in this order.
extern SpriteSet terrain_a_sprites; // table "TERRAINA"
extern SpriteSet terrain_b_sprites; // table "TERRAINB"
// The lens flares' sprites.
extern SpriteSet flare_sprites; // table "LFLARE"
