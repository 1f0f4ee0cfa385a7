#include "render3d/colour.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Colour, PackedArgbRoundTrip) {
    Colour c;
    c.set_argb(0x80FF4000u);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 64);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 128);
    uint32_t v = 0;
    c.to_argb(v);
    EXPECT_EQ(v, 0x80FF4000u);
    // Stored order is red, green, blue, alpha.
    c.to_raw(v);
    EXPECT_EQ(v, 0x800040FFu);
    unsigned char bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[3], 128);
}

TEST(Colour, BytesInMemoryOrder) {
    // A packed ARGB value as it lies in memory reads back as the same packed value.
    const uint32_t packed = 0x11223344u;
    uint8_t memory[4];
    std::memcpy(memory, &packed, 4);
    Colour c;
    c.set_bgra(memory);
    uint32_t v = 0;
    c.to_argb(v);
    EXPECT_EQ(v, packed);

    const uint8_t bgr[3] = {1, 2, 3};
    c.set_bgr(bgr);
    EXPECT_EQ(c.r, 3);
    EXPECT_EQ(c.g, 2);
    EXPECT_EQ(c.b, 1);
    EXPECT_EQ(c.a, 255);

    c.set_bgra(colour_default_light);
    c.to_argb(v);
    EXPECT_EQ(v, 0xFFF0F0F0u);
    c.set_bgra(colour_black);
    c.to_argb(v);
    EXPECT_EQ(v, 0xFF000000u);
}

TEST(Colour, Floats) {
    Colour white{255, 255, 255, 255};
    float f[4];
    white.to_float_scaled(f, 0.5f);
    EXPECT_FLOAT_EQ(f[0], 0.5f);
    EXPECT_FLOAT_EQ(f[1], 0.5f);
    EXPECT_FLOAT_EQ(f[2], 0.5f);
    EXPECT_FLOAT_EQ(f[3], 1.0f);

    Colour c{51, 102, 0, 255};
    c.to_float_scaled(f, 1.0f);
    EXPECT_FLOAT_EQ(f[0], 0.2f);
    EXPECT_FLOAT_EQ(f[1], 0.4f);
    EXPECT_FLOAT_EQ(f[2], 0.0f);

    // Kept in packed form: the first stored byte is the packed value's blue.
    Colour packed{51, 102, 204, 0};
    packed.argb_to_float(f);
    EXPECT_FLOAT_EQ(f[0], 0.8f);
    EXPECT_FLOAT_EQ(f[1], 0.4f);
    EXPECT_FLOAT_EQ(f[2], 0.2f);
    EXPECT_FLOAT_EQ(f[3], 0.0f);
}

} // namespace
