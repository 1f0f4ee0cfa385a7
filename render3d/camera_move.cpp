/*
 * Glides a camera between two orbit positions. begin stores both ends and the start time; each
 * step then turns elapsed time into progress through progress_at and blends start and target into
 * current, or leaves the blending to a callback. A progress of exactly 1 marks the glide as
 * finished, and step then does nothing. The clock and frame time are application globals, so they
 * must be updated before step.
 */
#include "render3d/camera_move.h"

#include "engine/app_globals.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float two_pi = 2.0f * pi;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

float wrap_heading(float h) {
    if (!std::isfinite(h)) return h;
    // One remainder instead of a loop of whole turns: huge headings cost the same as small ones.
    if (h > pi || h < -pi) h = float(std::remainder(double(h), 2.0 * std::numbers::pi));
    if (h > pi) h -= two_pi;
    if (h < -pi) h += two_pi;
    return h;
}

void CameraMove::set_defaults() {
    progress_kind = progress_eased;
    duration = 2500;
    progress_function = nullptr;
    ease_in = 0.0f;
    ease_out = 0.28f;
    interpolation_kind = interpolate_builtin;
    interpolation_function = nullptr;
}

void CameraMove::init() {
    set_defaults();
    progress = 1.0f;
}

void CameraMove::begin(const Camera& from, const Camera& to) {
    set_defaults();
    start = current = from;
    target = to;
    progress = 0.0f;
    start_time = app_real_time_ms;
    // With both headings within one turn, step needs at most one correction of 2π to find the
    // shorter way round.
    start.yaw = wrap_heading(start.yaw);
    current.yaw = wrap_heading(current.yaw);
    target.yaw = wrap_heading(target.yaw);
}

float CameraMove::progress_at(uint32_t elapsed) const {
    const float d = float(duration);
    switch (progress_kind) {
    case progress_linear:
        if (elapsed < duration) return float(elapsed) / d;
        return 1.0f;
    case progress_eased: {
        if (elapsed >= duration) return 1.0f;
        const float e = float(elapsed), a = ease_in, b = ease_out;
        // v is the cruising speed that makes the three phases add up to 1. With the defaults it is
        // 2 / 1.72 / 2500, so cruising ends at 1800 ms with progress 0.837 and the slowing phase
        // starts from that same value. An ease of 0 never reaches its own branch, which would
        // divide by it.
        const float v = 2.0f / (2.0f - a - b) / d;
        if (e < a * d) return e * e * v * 0.5f / a / d;
        if (e <= (1.0f - b) * d) return (e - a * d * 0.5f) * v;
        return 1.0f - (d - e) * (d - e) * v / b / d * 0.5f;
    }
    case progress_callback: return progress_function ? progress_function(elapsed, duration) : 1.0f;
    default: return 1.0f;
    }
}

int32_t CameraMove::step() {
    if (progress == 1.0f) return 0;
    // Moving the start later hides the excess: a 500 ms frame shifts it by 300 and so adds only
    // 200 ms.
    if (app_last_frame_ms > frame_time_limit) start_time += app_last_frame_ms - frame_time_limit;
    uint32_t now = app_real_time_ms;
    // The signed difference survives clock wrap-around and gives 0 when the shifted start lies
    // ahead of now.
    uint32_t elapsed = int32_t(now - start_time) > 0 ? now - start_time : 0;
    progress = progress_at(elapsed);

    if (interpolation_kind == interpolate_builtin) {
        const float t = progress;
        current.centre = {lerp(start.centre.x, target.centre.x, t), lerp(start.centre.y, target.centre.y, t),
                          lerp(start.centre.z, target.centre.z, t)};
        // Turns the shorter way: from 3.0 to -3.0 the difference -6.0 becomes 0.283, and at t =
        // 0.75 the yaw 3.212 wraps to -3.071.
        float d = target.yaw - start.yaw;
        float yaw;
        if (d > pi) {
            d -= two_pi;
            yaw = start.yaw + t * d;
            if (yaw < -pi) yaw += two_pi;
        } else if (d < -pi) {
            d += two_pi;
            yaw = start.yaw + t * d;
            if (yaw >= pi) yaw -= two_pi;
        } else {
            yaw = start.yaw + t * d;
        }
        current.yaw = yaw;
        current.pitch = lerp(start.pitch, target.pitch, t);
        current.roll = lerp(start.roll, target.roll, t);
        current.distance = lerp(start.distance, target.distance, t);
        current.fov_tangent = lerp(start.fov_tangent, target.fov_tangent, t);
        current.ortho_scale = lerp(start.ortho_scale, target.ortho_scale, t);
        // A finished glide lands exactly on its target; rounding must not keep it going forever.
        if (progress >= 1.0f) current = target;
    } else if (interpolation_kind == interpolate_callback && interpolation_function) {
        interpolation_function(current, *this, target, progress);
    }

    // Ends the glide early once current matches the target, and brings a callback's progress above
    // 1 back to exactly 1. Comparing bytes works because Camera is ten 4-byte fields without
    // padding.
    if (std::memcmp(&current, &target, sizeof current) == 0) progress = 1.0f;
    return 1;
}
