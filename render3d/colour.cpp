/*
 * Converts the four stored colour bytes to and from packed integers and floats by fixed shifts and
 * byte positions. Only the order of red and blue differs between the forms: for r, g, b, a = 1, 2,
 * 3, 4, to_argb gives 0x04010203 and to_raw 0x04030201.
 */
#include "render3d/colour.h"

namespace {
constexpr float inv_255 = 0.003921569f;
}

const uint8_t colour_default_light[4] = {240, 240, 240, 255};
const uint8_t colour_black[4] = {0, 0, 0, 255};

void Colour::set_argb(uint32_t value) {
    a = static_cast<uint8_t>(value >> 24);
    r = static_cast<uint8_t>(value >> 16);
    g = static_cast<uint8_t>(value >> 8);
    b = static_cast<uint8_t>(value);
}

void Colour::set_bgra(const uint8_t bytes[4]) {
    b = bytes[0];
    g = bytes[1];
    r = bytes[2];
    a = bytes[3];
}

void Colour::set_bgr(const uint8_t bytes[3]) {
    b = bytes[0];
    g = bytes[1];
    r = bytes[2];
    a = 255;
}

void Colour::to_argb(uint32_t& out) const {
    // Widening to unsigned first keeps an alpha of 128 or more from being shifted into the sign
    // bit of an int.
    out = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

void Colour::to_raw(uint32_t& out) const {
    out = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | r;
}

void Colour::to_float_scaled(float out[4], float scale) const {
    // The scale is for brightness only, so alpha is left out of it; a scale above 1 can give
    // values above 1, as nothing is clamped.
    float k = scale * inv_255;
    out[0] = r * k;
    out[1] = g * k;
    out[2] = b * k;
    out[3] = a * inv_255;
}

void Colour::argb_to_float(float out[4]) const {
    // Stored byte 0 is blue of the packed value, byte 2 its red.
    out[0] = b * inv_255;
    out[1] = g * inv_255;
    out[2] = r * inv_255;
    out[3] = a * inv_255;
}
