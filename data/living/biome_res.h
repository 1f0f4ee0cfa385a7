#pragma once
// The biomes (BIOME) that terrain classes belong to. Loaded once at start-up; biome_res owns the records.
#include "data/catalogue_table.h"

#include <cstdint>

struct Biome {
    uint16_t index = 0;
    char name[9] = {};
    char title[33] = {}; // Windows-1252
};

class BiomeRes {
public:
    // Releases a previous load, reads BIOME from the selected resource set and sets the loaded flag.
    void init();
    void deinit();

    int32_t find_biome(const char* name) const { return biomes.find(name); }
    Biome* get_biome(int i) const { return biomes.get(i); } // null outside 1..count
    int32_t count() const { return biomes.count(); }

    int32_t loaded = 0;
    CatalogueTable<Biome> biomes;
};

extern BiomeRes biome_res;
extern const TableColumns<Biome> biome_columns;
