#pragma once
// The camera record of a view (ten 32-bit words, copied by value) in its orbit form, and its eye form.
#include "engine/math3d.h"

#include <cstdint>

// Eye form: the eye point and the point looked at.
struct CameraEye {
    int32_t mode;
    Vec3 eye;
    Vec3 look_at;
    float roll;
    float fov_tangent;
    float ortho_scale;
};

struct Camera {
    enum Mode : int32_t { perspective = 0, orthographic = 1 };

    // Perspective, everything at 0, field-of-view tangent 1 (45 degrees), 1 world unit per pixel.
    Camera() = default;

    // Moves the centre in the ground plane by (a, b) turned by the heading.
    void move(float a, float b);

    // The eye stands back from the centre by the distance (1 when it is 0).
    static CameraEye from_orbit(const Camera& orbit);
    static Camera to_orbit(const CameraEye& eye);

    int32_t mode = perspective;
    Vec3 centre = {0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    float distance = 0.0f;
    float fov_tangent = 1.0f;
    float ortho_scale = 1.0f; // world units per pixel
};

static_assert(sizeof(Camera) == 40);
static_assert(sizeof(CameraEye) == 40);
