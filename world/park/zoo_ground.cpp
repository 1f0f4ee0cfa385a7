// Ground height and slope under any world point.
#include "render3d/geometry.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>

Plane ZooGrid::terrain_plane(float x, float z) const {
    Plane plane{0.0f, 0.0f, 1.0f, 0.0f};
    if (!corners || width < 1 || depth < 1) return plane;
    // A point on or past an edge takes the nearest cell, so the corners read stay on the map.
    int cx = std::clamp(static_cast<int>(x * 0.03125f), 0, width - 1);
    int cz = std::clamp(static_cast<int>(z * 0.03125f), 0, depth - 1);
    float x0 = static_cast<float>(cx * zoo_cell_size), z0 = static_cast<float>(cz * zoo_cell_size);
    float x1 = x0 + zoo_cell_size, z1 = z0 + zoo_cell_size;
    Vec3 p00{x0, z0, corner(cx, cz)->height};
    Vec3 p01{x0, z1, corner(cx, cz + 1)->height};
    Vec3 p10{x1, z0, corner(cx + 1, cz)->height};
    Vec3 p11{x1, z1, corner(cx + 1, cz + 1)->height};
    if ((cx + cz) % 2 != 0) {
        // Split from (x0, z1) to (x1, z0).
        if (x + z <= x0 + z0 + zoo_cell_size) return plane_from_points(plane, p00, p10, p01);
        return plane_from_points(plane, p11, p01, p10);
    }
    // Split from (x0, z0) to (x1, z1).
    if (x - x0 <= z - z0) return plane_from_points(plane, p00, p11, p01);
    return plane_from_points(plane, p10, p11, p00);
}

float ZooGrid::ground_height(float x, float z) const {
    Plane p = terrain_plane(x, z);
    return -(p.a * x + p.b * z + p.d) / p.c;
}

void ZooGrid::slope_angles(const Plane& plane, float heading, float& pitch, float& roll) {
    if (plane.c == 0.0f) {
        pitch = 1.5707964f;
        roll = 0.0f;
    } else if (plane.a == 0.0f && plane.b == 0.0f) {
        pitch = 0.0f;
        roll = 0.0f;
    } else {
        float s = std::sin(heading), c = std::cos(heading);
        pitch = std::atan2(s * plane.b + c * plane.a, plane.c);
        roll = std::atan2(s * plane.a - c * plane.b, plane.c);
    }
}

float ZooGrid::ground_height_and_slope(float x, float z, float heading, float& pitch, float& roll) const {
    Plane p = terrain_plane(x, z);
    slope_angles(p, heading, pitch, roll);
    return -(p.a * x + p.b * z + p.d) / p.c;
}
