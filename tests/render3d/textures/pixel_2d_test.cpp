// The 2D pixel routines on raw surface memory: conversions per format, rectangle fills at 2, 3 and 4 bytes
// per pixel, and palette images with their transparent index.
#include "render3d/textures/pixel_2d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises the gx2d routines on plain byte vectors, with no device or surface. Conversions and
// fills depend on the current pixel format, so those tests set it first; the image copies are
// picked by pixel size and take ready-made pixel tables. Buffers start filled with 0xEE and have
// room around the drawn area, so a write outside it shows up.
struct Conversion {
    const char* name;
    int32_t code;
    uint32_t colour; // red in the low byte
    uint32_t pixel;
    uint32_t back; // pixel_to_colour(pixel)
};

class Pixel2dConversions : public ::testing::TestWithParam<Conversion> {};

TEST_P(Pixel2dConversions, FollowTheFormat) {
    const Conversion& c = GetParam();
    gx2d::set_pixel_format(c.code);
    EXPECT_EQ(gx2d::get_pixel_format(), c.code);
    EXPECT_EQ(gx2d::colour_to_pixel(c.colour), c.pixel);
    EXPECT_EQ(gx2d::pixel_to_colour(c.pixel), c.back);
}

// The mixed row traced: red 0x40, green 0x84 and blue 0x0C lose three bits each and become 8, 16
// and 1, so the pixel is 0x2000 + 0x200 + 1 = 0x2201. Going back shifts them up again without
// refilling the low bits: 0x40, 0x80 and 0x08.
INSTANTIATE_TEST_SUITE_P(
    Codes, Pixel2dConversions,
    ::testing::Values(Conversion{"x1r5g5b5_red", 2, 0x000000FF, 0x7C00, 0x000000F8},
                      Conversion{"x1r5g5b5_mixed", 2, 0xFF0C8440, 0x2201, 0x00088040}, // alpha dropped, top bit 0
                      Conversion{"r5g6b5_red", 3, 0x000000FF, 0xF800, 0x000000F8},
                      Conversion{"r5g6b5_white", 3, 0x00FFFFFF, 0xFFFF, 0x00F8FCF8},
                      Conversion{"r8g8b8", 5, 0x00102030, 0x302010, 0x00102030},
                      Conversion{"x8r8g8b8_red_alpha_0", 7, 0x000000FF, 0x00FF0000, 0x000000FF},
                      Conversion{"a8r8g8b8", 11, 0x80102030, 0x80302010, 0x80102030},
                      Conversion{"unknown_code_is_32_bit", 40, 0x80102030, 0x80302010, 0x80102030}),
    [](const auto& info) { return std::string(info.param.name); });

struct Fill {
    const char* name;
    int32_t code;
    int32_t bytes;
    int32_t width;
};

class Pixel2dFills : public ::testing::TestWithParam<Fill> {};

// A 3-row surface with a spare pixel on each side: only the rectangle's bytes change.
TEST_P(Pixel2dFills, WriteExactlyTheRectangle) {
    const Fill& f = GetParam();
    gx2d::set_pixel_format(f.code);
    ASSERT_EQ(gx2d::bytes_per_pixel(), f.bytes);
    // Two spare pixels on each side plus three odd bytes, 13 bytes for two-byte pixels of width 1,
    // so rows must be stepped by the pitch and not by a pixel count.
    const int32_t pitch = (f.width + 4) * f.bytes + 3; // not a multiple of the pixel size
    std::vector<uint8_t> bits(size_t(pitch) * 4, 0xEE);
    const uint32_t value = 0x44332211;
    // Right and bottom are inclusive: width 5 covers columns 2 to 6, and rows 1 and 2 are filled
    // while rows 0 and 3 stay as guards.
    gx2d::fill_rect(bits.data(), pitch, 2, 1, 2 + f.width - 1, 2, value);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t b = 0; b < pitch; ++b) {
            bool inside = y >= 1 && y <= 2 && b >= 2 * f.bytes && b < (2 + f.width) * f.bytes;
            // Pixels are stored low byte first: 11 22 for two bytes, 11 22 33 for three, where the
            // top byte 44 is dropped.
            uint8_t expected = inside ? uint8_t(value >> (8 * ((b - 2 * f.bytes) % f.bytes))) : 0xEE;
            ASSERT_EQ(bits[size_t(y) * size_t(pitch) + size_t(b)], expected) << "row " << y << " byte " << b;
        }
}

INSTANTIATE_TEST_SUITE_P(Widths, Pixel2dFills,
                         ::testing::Values(Fill{"two_bytes_width_1", 3, 2, 1}, Fill{"two_bytes_width_5", 2, 2, 5},
                                           Fill{"three_bytes_width_1", 5, 3, 1}, Fill{"three_bytes_width_5", 5, 3, 5},
                                           Fill{"four_bytes_width_1", 7, 4, 1}, Fill{"four_bytes_width_5", 11, 4, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

class Pixel2dImages : public ::testing::TestWithParam<int32_t> {};

// A 3 × 2 image at (1, 1): index 255 keeps the surface, 254 and the others take their table entry.
TEST_P(Pixel2dImages, SkipOnlyIndex255) {
    const int32_t bpp = GetParam();
    // Width and height as 16-bit little-endian words, then one index per pixel: 0, 255, 254 and 1,
    // 254, 255. A skipped pixel in the middle of a row shows that skipping still moves on.
    const uint8_t image[] = {3, 0, 2, 0, 0, 255, 254, 1, 254, 255};
    std::vector<uint16_t> table16(256);
    std::vector<uint32_t> table32(256);
    // Every index has its own value, 255 included, so a wrongly drawn transparent pixel would be
    // seen.
    for (int i = 0; i < 256; ++i) {
        table16[size_t(i)] = uint16_t(0x1000 + i);
        table32[size_t(i)] = 0xAA000000u | uint32_t(i) << 8 | 0x55;
    }
    // One spare column on each side of the 3-pixel image; the four rows leave one above and one
    // below.
    const int32_t pitch = 5 * bpp;
    std::vector<uint8_t> bits(size_t(pitch) * 4, 0xEE);
    if (bpp == 2) gx2d::blit_image_16(bits.data(), pitch, 1, 1, image, table16.data());
    else if (bpp == 3) gx2d::blit_image_24(bits.data(), pitch, 1, 1, image, table32.data());
    else gx2d::blit_image_32(bits.data(), pitch, 1, 1, image, table32.data());

    auto pixel = [&](int32_t x, int32_t y) {
        uint32_t v = 0;
        for (int32_t b = 0; b < bpp; ++b) v |= uint32_t(bits[size_t(y * pitch + x * bpp + b)]) << (8 * b);
        return v;
    };
    auto entry = [&](int i) {
        if (bpp == 2) return uint32_t(table16[size_t(i)]);
        // Three-byte pixels cannot hold the table's top byte, 0xAA, so it is masked off.
        return bpp == 3 ? table32[size_t(i)] & 0xFFFFFF : table32[size_t(i)];
    };
    const uint32_t untouched = bpp == 2 ? 0xEEEE : bpp == 3 ? 0xEEEEEE : 0xEEEEEEEE;
    EXPECT_EQ(pixel(1, 1), entry(0));
    EXPECT_EQ(pixel(2, 1), untouched);
    EXPECT_EQ(pixel(3, 1), entry(254));
    EXPECT_EQ(pixel(1, 2), entry(1));
    EXPECT_EQ(pixel(2, 2), entry(254));
    EXPECT_EQ(pixel(3, 2), untouched);
    // The last four checks look at one neighbour on each side of the image: left, right, above and
    // below.
    EXPECT_EQ(pixel(0, 1), untouched);
    EXPECT_EQ(pixel(4, 2), untouched);
    EXPECT_EQ(pixel(1, 0), untouched);
    EXPECT_EQ(pixel(1, 3), untouched);
}

INSTANTIATE_TEST_SUITE_P(BytesPerPixel, Pixel2dImages, ::testing::Values(2, 3, 4));

} // namespace
