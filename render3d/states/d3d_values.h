#pragma once
// Device values to and from the engine's: float states as their bits, and matrices.
#include <cstdint>
#include <cstring>

#include "engine/math3d.h"
#include "platform/d3d/d3d9_types.h"

inline uint32_t float_bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

inline float bits_float(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

inline Matrix44 to_m44(const d3d::D3DMATRIX& d) {
    Matrix44 m;
    std::memcpy(m.m, d.m, sizeof m.m);
    return m;
}

inline d3d::D3DMATRIX to_d3d(const Matrix44& m) {
    d3d::D3DMATRIX d;
    std::memcpy(d.m, m.m, sizeof d.m);
    return d;
}
