#pragma once
// A box with its own three unit axes: the collision volume of units and some park objects.
#include "engine/math3d.h"

struct OrientedBox {
    void set_axes(const Vec3 new_axes[3]);
    void set_extents(float e0, float e1, float e2);
    // With A, B, C the axes scaled by the half extents: 0 = −A−B−C, 1 = +A−B−C, 2 = +A+B−C, 3 = −A+B−C,
    // then the same four with +C.
    void corners(Vec3 out[8]) const;
    // The smallest and largest x and y over the eight corners.
    void ground_extent(float& min_x, float& min_y, float& max_x, float& max_y) const;
    // Separating-axis test; touching boxes overlap.
    bool overlaps(const OrientedBox& other) const;

    Vec3 centre;
    Vec3 axes[3];
    float half_extents[3];
};
