#pragma once
// The grass sets of the dynamic grass (RESOURCE\DYNGRASS.RES), looked up by name. The sets themselves
// are not read yet: until then the catalogue holds none and every name gives 0 (no grass).
#include <cstdint>

class DynamicGrassRes {
public:
    void init() {}
    void deinit() { count = 0; }

    // 1-based index of the grass set of that name, 0 when none.
    int16_t find_set(const char* name) const;

    int16_t count = 0;
};

extern DynamicGrassRes dynamic_grass_res;
