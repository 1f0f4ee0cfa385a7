#pragma once
// The ground covers that the terrain editor paints on the map's corners: terrain classes (TERRCLAS) with
// their biomes, terrain types (TERRTYPE) and terrains (TERRAIN, then the player's own bitmaps in
// USERDATA\TERRAIN\), and the named mixes of the mixing brush (TERRAINM). A corner holds a terrain's
// 1-based index in 6 bits. Loaded once at start-up after the biomes; terrain_res and mix_terrain_res own
// their records.
#include "data/catalogue_table.h"

#include <cstdint>
#include <string>
#include <vector>

struct SpriteEntry;

struct TerrainClass {
    uint16_t index = 0;
    char code[13] = {};
    char display_name[33] = {};
    int16_t biomes[8] = {}; // biome_res indexes
    uint8_t biome_count = 0;
};

struct TerrainType {
    uint16_t index = 0;
    char code[9] = {};
    char display_name[33] = {};
    char text[7] = {};
};

// Flag bits of TerrainInfo::flags.
enum TerrainFlag : uint8_t {
    terrain_flag0 = 1u << 0,
    terrain_flag1 = 1u << 1,
    terrain_in_panel = 1u << 2, // offered in the terrain panel
};

struct TerrainInfo {
    static constexpr int variant_count = 5;

    uint16_t terrain_class = 0;
    uint16_t terrain_type = 0;
    uint8_t index = 0;
    char code[13] = {};
    char tile_name[9] = {};                // the terrain's entry in the tile sprite sets; empty: no tile
    char name[33] = {};                    // how maps refer to it, and its texture when it has no tile
    char variants[variant_count][33] = {}; // texture names of variants 1 to 5
    char display_name[33] = {};
    std::string description; // empty: none
    uint16_t number16 = 0;
    uint8_t number8 = 0;
    int16_t span_x = 0, span_y = 0; // cells one repeat of the ground texture covers
    uint8_t flags = 0;
    int16_t grass_set = 0;                           // 0: no grass
    uint8_t red = 0, green = 0, blue = 0, alpha = 0; // colour on the overview map
    const SpriteEntry* sprite = nullptr;             // the tile, once found

    // The terrain's tile in the sets "TERRAINA" then "TERRAINB", kept once found; none while the
    // terrain-detail setting is on (unless found before) and none without a tile name.
    const SpriteEntry* get_sprite();
};

class TerrainRes {
public:
    static constexpr int max_terrains = 63; // what a corner's 6-bit terrain field holds

    // Loads TERRCLAS, TERRTYPE and TERRAIN, then the player's bitmaps (a previous load released first).
    void init();
    void deinit();

    // 1-based index of the first exact (case-sensitive) match, 0 when none.
    uint16_t find_class(const char* code) const;
    uint16_t find_type(const char* code) const;
    uint16_t find_terrain(const char* code) const;
    uint16_t find_terrain_by_name(const char* name) const;
    // Records by 1-based index; null outside 1..count.
    TerrainClass* get_terrain_class(int i) const { return classes.get(i); }
    TerrainType* get_terrain_type(int i) const { return types.get(i); }
    TerrainInfo* get_terrain(int i) {
        return i >= 1 && i <= terrain_count() ? &terrains[static_cast<size_t>(i - 1)] : nullptr;
    }
    int16_t terrain_count() const { return static_cast<int16_t>(terrains.size()); }
    // The group of a terrain (its terrain class); 0 for an index outside 1..count.
    int16_t terrain_group(int i) const {
        return i >= 1 && i <= terrain_count() ? static_cast<int16_t>(terrains[static_cast<size_t>(i - 1)].terrain_class)
                                              : 0;
    }

    uint8_t loaded = 0;
    CatalogueTable<TerrainClass> classes;
    CatalogueTable<TerrainType> types;
    std::vector<TerrainInfo> terrains;

private:
    void add_user_terrains();
};

struct TerrainMix {
    uint16_t terrain_type = 0;
    uint8_t index = 0;
    char code[9] = {};
    char name[33] = {};
    uint8_t terrains[3] = {}; // terrain indexes, 0 = none
    std::string description;  // empty: none
};

class MixTerrainRes {
public:
    void init(); // loads TERRAINM (after terrain_res)
    void deinit();
    TerrainMix* get(int i) const { return mixes.get(i); } // null outside 1..count
    int16_t count() const { return static_cast<int16_t>(mixes.count()); }

    uint8_t loaded = 0;
    CatalogueTable<TerrainMix> mixes;
};

extern TerrainRes terrain_res;
extern MixTerrainRes mix_terrain_res;
extern const TableColumns<TerrainClass> terrain_class_columns;
extern const TableColumns<TerrainType> terrain_type_columns;
extern const TableColumns<TerrainInfo> terrain_columns;
extern const TableColumns<TerrainMix> terrain_mix_columns;
