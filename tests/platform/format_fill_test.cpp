// Filling a rectangle of pixels row by row: the masked bytes of every pixel inside take the value, every
// other byte (unmasked bytes, the pitch's padding, the pixels around) keeps what it held.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/format_info.h"

using namespace d3d;

namespace {

// Bit n of mask stands for byte n of a pixel. The rectangle is counted in pixels and has to lie
// within the 13 by 7 surface the test builds.
struct FillCase {
    const char* name;
    uint32_t bytes_per_pixel;
    uint32_t mask;
    uint32_t left, top, width, rows;
};

class FillPixels : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillPixels, WritesOnlyTheMaskedBytesInsideTheRectangle) {
    const FillCase& c = GetParam();
    constexpr uint32_t surface_width = 13, surface_height = 7;
    // With 4-byte pixels this gives 13 * 4 + 3 = 55, so a fill that stepped by the pixels' width
    // alone would drift 3 bytes further off on each row.
    const size_t pitch = size_t(surface_width) * c.bytes_per_pixel + 3; // padding after each row
    std::vector<uint8_t> before(pitch * surface_height);
    // The factor 7 is odd, so the values repeat only after 256 bytes and neighbouring bytes
    // differ.
    for (size_t i = 0; i < before.size(); ++i) before[i] = uint8_t(i * 7 + 1);
    std::vector<uint8_t> bytes = before;
    const uint8_t pixel[4] = {0xA1, 0xB2, 0xC3, 0xD4};
    // The fill gets the address of the rectangle's first pixel, not of the surface. For OnePixel
    // that is 6 * 55 + 12 * 4 = 378, the last pixel before the final 3 bytes of padding.
    fill_pixels(bytes.data() + c.top * pitch + c.left * c.bytes_per_pixel, pitch, c.width, c.rows, pixel,
                c.bytes_per_pixel, c.mask);
    for (uint32_t y = 0; y < surface_height; ++y)
        for (size_t offset = 0; offset < pitch; ++offset) {
            size_t at = y * pitch + offset;
            uint32_t x = uint32_t(offset / c.bytes_per_pixel), byte = uint32_t(offset % c.bytes_per_pixel);
            // Padding also divides into an x, 13 or more, so the first condition rules it out as a
            // pixel outright.
            bool inside = offset < size_t(surface_width) * c.bytes_per_pixel && x >= c.left && x < c.left + c.width &&
                          y >= c.top && y < c.top + c.rows;
            // In DepthKeepsTheStencilByte, mask 0xE leaves out bit 0. At x 2, y 1 byte 0 lies at
            // 55 + 8 = 63 and must keep 63 * 7 + 1 = 442, which is 0xBA in a byte, while bytes 1
            // to 3 become B2, C3 and D4.
            uint8_t want = inside && (c.mask & (1u << byte)) ? pixel[byte] : before[at];
            ASSERT_EQ(bytes[at], want) << "x " << x << " y " << y << " byte " << byte;
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, FillPixels,
                         ::testing::Values(FillCase{"WholeFourBytePixels", 4, 0xF, 0, 0, 13, 7},
                                           FillCase{"FourBytePixelsInsideARectangle", 4, 0xF, 3, 2, 7, 4},
                                           FillCase{"DepthKeepsTheStencilByte", 4, 0xE, 2, 1, 9, 5},
                                           FillCase{"StencilAloneKeepsTheDepth", 4, 0x1, 1, 1, 5, 3},
                                           FillCase{"TwoBytePixels", 2, 0x3, 4, 0, 9, 7},
                                           FillCase{"ThreeBytePixels", 3, 0x7, 1, 3, 11, 2},
                                           FillCase{"OnePixel", 4, 0xF, 12, 6, 1, 1},
                                           FillCase{"OneByteOfThree", 3, 0x2, 0, 0, 13, 7},
                                           FillCase{"NoByteMasked", 4, 0x0, 0, 0, 13, 7}),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

} // namespace
