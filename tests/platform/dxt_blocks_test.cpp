#include "platform/dxt_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct DxtSize {
    const char* name;
    platform::DxtKind kind;
    uint32_t width, height;
};

// Colours a 5-6-5 end point keeps exactly, with alphas DXT3's four bits keep. Each 4 x 4 block alternates two
// of them row by row, which two end points give exactly; a third colour from past the edge would not.
const uint8_t block_colours[][4] = {{255, 0, 0, 255},   {0, 255, 0, 136}, {0, 0, 255, 68},
                                    {255, 255, 255, 0}, {0, 0, 0, 255},   {255, 0, 255, 204}};

const uint8_t* colour_of(uint32_t x, uint32_t y, uint32_t width) {
    uint32_t across = (width + 3) / 4;
    return block_colours[((y / 4) * across + x / 4 + (y % 2) * 3) % 6];
}

class DxtBlockCodec : public ::testing::TestWithParam<DxtSize> {};

// Every pixel comes back where it was, including those of blocks cut by the picture's edge: a pixel past
// the edge taken into a block, or a block written to the wrong place, changes the colours that come back.
TEST_P(DxtBlockCodec, TwoColourBlocksComeBackInPlace) {
    const DxtSize& c = GetParam();
    std::vector<uint8_t> rgba(size_t(c.width) * c.height * 4);
    for (uint32_t y = 0; y < c.height; ++y)
        for (uint32_t x = 0; x < c.width; ++x) {
            const uint8_t* colour = colour_of(x, y, c.width);
            for (int k = 0; k < 4; ++k) rgba[(size_t(y) * c.width + x) * 4 + k] = colour[k];
            // DXT1 would make a pixel under half alpha a clear one.
            if (c.kind == platform::DxtKind::dxt1) rgba[(size_t(y) * c.width + x) * 4 + 3] = 255;
        }
    std::vector<uint8_t> blocks = platform::dxt_compress(c.kind, rgba.data(), c.width, c.height);
    ASSERT_EQ(blocks.size(), size_t((c.width + 3) / 4) * ((c.height + 3) / 4) * platform::dxt_block_bytes(c.kind));
    std::vector<uint8_t> back(rgba.size(), 0x5A);
    platform::dxt_decompress(c.kind, blocks.data(), c.width, c.height, back.data());
    for (uint32_t y = 0; y < c.height; ++y)
        for (uint32_t x = 0; x < c.width; ++x)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(back[(size_t(y) * c.width + x) * 4 + k], rgba[(size_t(y) * c.width + x) * 4 + k])
                    << "pixel " << x << "," << y << " channel " << k;
}

INSTANTIATE_TEST_SUITE_P(Sizes, DxtBlockCodec,
                         ::testing::Values(DxtSize{"dxt1_1x1", platform::DxtKind::dxt1, 1, 1},
                                           DxtSize{"dxt1_2x2", platform::DxtKind::dxt1, 2, 2},
                                           DxtSize{"dxt1_8x8", platform::DxtKind::dxt1, 8, 8},
                                           DxtSize{"dxt1_9x6", platform::DxtKind::dxt1, 9, 6},
                                           DxtSize{"dxt5_6x10", platform::DxtKind::dxt5, 6, 10},
                                           DxtSize{"dxt3_5x3", platform::DxtKind::dxt3, 5, 3}),
                         [](const ::testing::TestParamInfo<DxtSize>& info) { return std::string(info.param.name); });

} // namespace
