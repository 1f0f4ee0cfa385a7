#pragma once
// A rectangle of cells that grows to cover every rectangle included into it (inclusive bounds).
#include <cstdint>

struct AreaRect {
    // The first rectangle is taken as given (even when x1 > x2); later ones widen each bound on its own.
    void include(int new_x1, int new_z1, int new_x2, int new_z2);

    uint8_t valid = 0; // 0: empty
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
};
