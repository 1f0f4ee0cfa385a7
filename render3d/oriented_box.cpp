/*
 * Derives corners, a ground rectangle and an intersection test from a centre, three axes and three
 * half lengths. The setters store their input as given, and overlaps() counts on the axes being
 * unit length and mutually perpendicular. ground_extent() goes through corners(); overlaps() works
 * without them.
 */
#include "render3d/oriented_box.h"

#include <cmath>

void OrientedBox::set_axes(const Vec3 new_axes[3]) {
    for (int i = 0; i < 3; ++i) axes[i] = new_axes[i];
}

void OrientedBox::set_extents(float e0, float e1, float e2) {
    half_extents[0] = e0;
    half_extents[1] = e1;
    half_extents[2] = e2;
}

void OrientedBox::corners(Vec3 out[8]) const {
    Vec3 e[3];
    for (int i = 0; i < 3; ++i)
        e[i] = {axes[i].x * half_extents[i], axes[i].y * half_extents[i], axes[i].z * half_extents[i]};
    static const int sign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                   {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int k = 0; k < 8; ++k) {
        Vec3 c = centre;
        for (int i = 0; i < 3; ++i) {
            float s = static_cast<float>(sign[k][i]);
            c.x += s * e[i].x;
            c.y += s * e[i].y;
            c.z += s * e[i].z;
        }
        out[k] = c;
    }
}

void OrientedBox::ground_extent(float& min_x, float& min_y, float& max_x, float& max_y) const {
    Vec3 c[8];
    corners(c);
    // Corner 0 seeds all four results, so the loop can start at 1.
    min_x = max_x = c[0].x;
    min_y = max_y = c[0].y;
    for (int k = 1; k < 8; ++k) {
        min_x = std::fmin(min_x, c[k].x);
        max_x = std::fmax(max_x, c[k].x);
        min_y = std::fmin(min_y, c[k].y);
        max_y = std::fmax(max_y, c[k].y);
    }
}

bool OrientedBox::overlaps(const OrientedBox& other) const {
    const float* a = half_extents;
    const float* b = other.half_extents;
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = dot_product(axes[i], other.axes[j]);
            ar[i][j] = std::fabs(r[i][j]);
        }
    Vec3 d{other.centre.x - centre.x, other.centre.y - centre.y, other.centre.z - centre.z};
    float t[3] = {dot_product(d, axes[0]), dot_product(d, axes[1]), dot_product(d, axes[2])};

    // This box's axes.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > a[i] + b[0] * ar[i][0] + b[1] * ar[i][1] + b[2] * ar[i][2]) return false;
    // The other box's axes.
    for (int j = 0; j < 3; ++j) {
        // The centre offset along the other box's axis j, rebuilt from t and r; this holds because
        // this box's axes form an orthonormal basis.
        float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > b[j] + a[0] * ar[0][j] + a[1] * ar[1][j] + a[2] * ar[2][j]) return false;
    }
    // axis_i × other_axis_j.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Offset along the cross product of axes i and j; for i = j = 0 it is |t[2] * r[1][0]
            // - t[1] * r[2][0]|. a[i] and b[j] are missing from the radius because that direction
            // is perpendicular to both edges.
            float proj = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            float radius = a[i1] * ar[i2][j] + a[i2] * ar[i1][j] + b[j1] * ar[i][j2] + b[j2] * ar[i][j1];
            if (proj > radius) return false;
        }
    }
    return true;
}
