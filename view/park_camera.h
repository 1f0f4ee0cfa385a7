#pragma once
// The park camera's tuning from GAMEPLAY.RES: the mouse and key speeds ("MOUSEVAR") and the limits of the
// limited camera ("MOUSELIM"), each section read once, when first needed. The camera steps themselves are
// ZooView's (park_camera.cpp).
#include <cstdint>

struct CameraMouseTuning {
    bool read = false;
    int32_t move_time = 0; // ms of a player-made glide
    float decel = 0.0f;    // the glide's deceleration share
    // Scroll speed = distance ^ dp × mf × (held ms) ^ ap + mt, for the two-button drag and for edge and keys.
    float drag_factor = 0.0f, edge_factor = 0.0f;
    float drag_term = 0.0f, edge_term = 0.0f;
    float drag_accel = 0.0f, edge_accel = 0.0f;
    float drag_distance = 0.0f, edge_distance = 0.0f;
    float wheel_zoom = 0.0f;
    float drag_zoom = 0.0f;
    float yaw_factor = 0.0f;
    float pitch_factor = 0.0f;
};

struct CameraLimitTuning {
    bool read = false;
    float scroll_offset = 0.0f; // how far the target may leave the park
    float min_pitch = 0.0f, max_pitch = 0.0f;
    float min_distance = 0.0f, max_distance = 0.0f;
    bool bound_eye = false; // the eye, not only the target, stays inside
    float fov_tangent = 1.0f;
};

extern CameraMouseTuning camera_mouse_tuning;
extern CameraLimitTuning camera_limit_tuning;

// The tuning, read on the first call of each.
const CameraMouseTuning& mouse_tuning();
const CameraLimitTuning& limit_tuning();
