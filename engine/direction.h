#pragma once
// A heading in 256 steps per turn (one byte, so turning wraps by itself) with a pitch and a second angle in
// radians. Sine and cosine of a heading come from a shared quarter-wave table.
#include <cstdint>

struct Vec3;

class Direction {
public:
    Direction() = default;
    explicit Direction(uint8_t h) : heading(h) {}

    void set_heading(uint8_t step) { heading = step; }
    uint8_t get_heading() const { return heading; }
    // Rounded half away from zero; negative angles wrap.
    void set_radian(float a);
    float get_radian() const;
    // Truncated toward zero; negative angles wrap.
    void set_degree(float d);
    float get_degree() const;
    void set_octant(int o) { heading = static_cast<uint8_t>(o * 32); }
    // Nearest of eight directions; a heading halfway between two goes to the lower one.
    int get_octant() const { return ((heading + 15) & 255) / 32; }
    // Nearest axis direction as octant 0, 2, 4 or 6.
    int get_axis_octant() const { return (((heading + 31) & 255) / 32) & ~1; }
    bool is_axis() const { return (heading & 63) == 0; }

    float sin() const;
    float cos() const;
    // (cos h × cos p, sin h × cos p, −sin p).
    Vec3& get_vector(Vec3& out) const;
    // (x, y, z) turned by the heading about the vertical axis.
    Vec3& rotate(Vec3& out, float x, float y, float z) const;
    Vec3& get_flat_vector(Vec3& out) const;
    // front = get_vector, side = rotate(0, 1, 0), up = front × side; returns front.
    Vec3& get_frame(Vec3& front, Vec3& front_copy, Vec3& side, Vec3& up) const;
    void set_from_vector(float x, float y);

    // Heading (this − other), angles zero.
    Direction& difference(Direction& out, const Direction& other) const;
    // The unsigned turn between the two headings (0..128), angles zero.
    Direction& angle_between(Direction& out, const Direction& other) const;

    Direction& operator+=(const Direction& o) {
        heading = static_cast<uint8_t>(heading + o.heading);
        return *this;
    }
    Direction& operator-=(const Direction& o) {
        heading = static_cast<uint8_t>(heading - o.heading);
        return *this;
    }
    bool operator==(const Direction& o) const { return heading == o.heading; }
    bool operator!=(const Direction& o) const { return heading != o.heading; }
    bool operator<=(const Direction& o) const { return heading <= o.heading; }
    void copy(const Direction& o) { *this = o; }

    // The shared table: entry i = sin(i × 2π/256) for i = 0..63, entry 64 = 1.0.
    static const float* sine_table();

    float pitch = 0.0f;        // radians; positive tilts the forward vector downwards
    float second_angle = 0.0f; // radians; passed along by users that tilt an object
    uint8_t heading = 0;       // 0 is +x, 64 is +y
};
