#pragma once
// Points a light along a direction: the yaw and pitch whose view direction it is.
#include "render3d/geometry.h"
#include "render3d/scene/light.h"

#include <cmath>

namespace test {

inline void aim_light(Light& light, Vec3 d) {
    vector_normalize(d);
    light.yaw = std::atan2(d.y, d.x);
    light.pitch = std::asin(-d.z);
}

} // namespace test
