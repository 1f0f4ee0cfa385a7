#pragma once
// The engine's 4-byte colour (red, green, blue, alpha) and its conversions to the packed 0xAARRGGBB form
// and to four floats.
#include <cstdint>

struct Colour {
    // From 0xAARRGGBB.
    void set_argb(uint32_t value);
    // From a packed ARGB value as it lies in memory: blue, green, red, alpha.
    void set_bgra(const uint8_t bytes[4]);
    // From blue, green, red; alpha 255.
    void set_bgr(const uint8_t bytes[3]);
    void to_argb(uint32_t& out) const;
    // The four bytes as they are stored (red in the low byte).
    void to_raw(uint32_t& out) const;
    // Red, green and blue × scale / 255, alpha / 255.
    void to_float_scaled(float out[4], float scale) const;
    // Reads the stored bytes as a packed ARGB value in memory and writes red, green, blue, alpha / 255.
    void argb_to_float(float out[4]) const;

    uint8_t r, g, b, a;
};

static_assert(sizeof(Colour) == 4);

// Packed-ARGB memory order (blue, green, red, alpha), read with Colour::set_bgra.
extern const uint8_t colour_default_light[4]; // (240, 240, 240, 255): new lights and materials
extern const uint8_t colour_black[4];         // (0, 0, 0, 255)
