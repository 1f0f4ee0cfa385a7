/*
 * Converts a one-byte heading to and from angles and builds vectors from it. Both angle setters
 * end in wrap_heading, and sin and cos share one quarter-wave table, on which rotate and the
 * vector methods rest. Pitch goes through the standard library functions instead.
 */
#include "engine/direction.h"

#include "engine/math3d.h"

#include <cmath>
#include <numbers>

namespace {

uint8_t wrap_heading(double v) {
    // Converting a NaN or infinity to an integer is undefined, so those become heading 0.
    if (!std::isfinite(v)) return 0;
    double m = std::fmod(v, 256.0); // exact; keeps huge angles within the integer range
    // The mask wraps negative steps: -64 becomes 192.
    return static_cast<uint8_t>(static_cast<int32_t>(m) & 255);
}

} // namespace

const float* Direction::sine_table() {
    struct Table {
        float v[65];
        Table() {
            for (int i = 0; i < 64; ++i) v[i] = static_cast<float>(std::sin(i * (2.0 * std::numbers::pi / 256.0)));
            // The extra entry lets the mirrored index 64 - x reach the peak when x is 0.
            v[64] = 1.0f;
        }
    };
    static const Table table;
    return table.v;
}

void Direction::set_radian(float a) { heading = wrap_heading(std::round(static_cast<double>(a) * 40.74366543152521)); }

float Direction::get_radian() const { return static_cast<float>(heading * 0.02454369260617026); }

void Direction::set_degree(float d) {
    // There are 256/360 steps per degree: 100 degrees gives 71.1, cut to 71.
    float steps = d * 0.7111111f;
    heading = wrap_heading(std::trunc(static_cast<double>(steps)));
}

float Direction::get_degree() const { return heading * 1.40625f; }

float Direction::sin() const {
    const float* t = sine_table();
    int x = heading & 63;
    // The top two bits pick the quadrant and the low six the place in it: heading 80 reads t[48].
    switch (heading & 0xC0) {
    case 0: return t[x];
    case 64: return t[64 - x];
    case 128: return -t[x];
    default: return -t[64 - x];
    }
}

float Direction::cos() const {
    const float* t = sine_table();
    int x = heading & 63;
    switch (heading & 0xC0) {
    case 0: return t[64 - x];
    case 64: return -t[x];
    case 128: return -t[64 - x];
    default: return t[x];
    }
}

Vec3& Direction::get_vector(Vec3& out) const {
    float cp = std::cos(pitch);
    out = {cos() * cp, sin() * cp, -std::sin(pitch)};
    return out;
}

Vec3& Direction::rotate(Vec3& out, float x, float y, float z) const {
    float s = sin(), c = cos();
    out = {x * c - y * s, x * s + y * c, z};
    return out;
}

Vec3& Direction::get_flat_vector(Vec3& out) const { return rotate(out, 1.0f, 0.0f, 0.0f); }

Vec3& Direction::get_frame(Vec3& front, Vec3& front_copy, Vec3& side, Vec3& up) const {
    rotate(side, 0.0f, 1.0f, 0.0f);
    Vec3 f;
    get_vector(f);
    cross_product(up, f, side);
    front_copy = f;
    front = f;
    return front;
}

void Direction::set_from_vector(float x, float y) { set_radian(static_cast<float>(std::atan2(y, x))); }

Direction& Direction::difference(Direction& out, const Direction& other) const {
    // The byte cast wraps the result: 10 - 250 = -240 becomes 16.
    out = Direction(static_cast<uint8_t>(heading - other.heading));
    return out;
}

Direction& Direction::angle_between(Direction& out, const Direction& other) const {
    int d = heading - other.heading;
    if (d < 0) d = -d;
    // Takes the shorter way round: 10 and 250 differ by 240, which becomes 16.
    if (d > 128) d = 256 - d;
    out = Direction(static_cast<uint8_t>(d));
    return out;
}
