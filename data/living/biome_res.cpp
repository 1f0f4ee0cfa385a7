/*
 * Reads the BIOME table into biome_res, a name and a title per record, dropping the previous load
 * first so init can be repeated.
 */
#include "data/living/biome_res.h"

BiomeRes biome_res;

const TableColumns<Biome> biome_columns{"BIOME",
                                        {
                                            column::text("NAME", 8, &Biome::name),
                                            column::dos_text("TITLE", 32, &Biome::title),
                                        }};

void BiomeRes::init() {
    deinit();
    biomes.load(biome_columns);
    loaded = 1;
}

void BiomeRes::deinit() {
    biomes.clear();
    loaded = 0;
}
