/*
 * Pans an orbit camera and converts it to and from the eye form. The eye stands behind the centre
 * against the heading and rises with the pitch: at yaw 0, pitch 0 and distance 10 it is at
 * centre.x - 10.
 */
#include "render3d/camera.h"

#include <cmath>
#include <numbers>

void Camera::move(float a, float b) {
    // At yaw 0 this gives cos -1 and sin 0, so positive b moves the centre along -x, towards the
    // eye, and positive a along -y.
    float t = std::numbers::pi_v<float> - yaw;
    float c = std::cos(t), s = std::sin(t);
    centre.x += c * b + s * a;
    centre.y += c * a - s * b;
}

CameraEye Camera::from_orbit(const Camera& o) {
    float d = o.distance != 0.0f ? o.distance : 1.0f;
    float cp = std::cos(o.pitch);
    CameraEye e;
    e.mode = o.mode;
    e.eye = {o.centre.x - d * std::cos(o.yaw) * cp, o.centre.y - d * std::sin(o.yaw) * cp,
             o.centre.z + d * std::sin(o.pitch)};
    e.look_at = o.centre;
    e.roll = o.roll;
    e.fov_tangent = o.fov_tangent;
    e.ortho_scale = o.ortho_scale;
    return e;
}

Camera Camera::to_orbit(const CameraEye& e) {
    Camera o;
    o.mode = e.mode;
    o.centre = e.look_at;
    // dz runs from the target up to the eye, opposite to dx and dy, so an eye above the centre
    // gives a positive pitch.
    float dx = e.look_at.x - e.eye.x, dy = e.look_at.y - e.eye.y, dz = e.eye.z - e.look_at.z;
    o.yaw = std::atan2(dy, dx);
    o.pitch = std::atan2(dz, std::sqrt(dx * dx + dy * dy));
    o.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    o.roll = e.roll;
    o.fov_tangent = e.fov_tangent;
    o.ortho_scale = e.ortho_scale;
    return o;
}
