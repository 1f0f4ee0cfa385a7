/*
 * Answers 0 for any grass set name, without reading it.
 */
#include "data/dynamic_grass_res.h"

DynamicGrassRes dynamic_grass_res;

int16_t DynamicGrassRes::find_set(const char*) const { return 0; }
