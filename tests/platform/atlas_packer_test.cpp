// The atlas packer of tools/: pictures in 256-texel cells with their edges repeated into the border, the
// sprite table it writes, and the descriptions it refuses.
#include "tools/atlas_packer.h"
#include "tools/dbf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A picture whose texel (x, y) holds x in red and y in green, opaque.
tools::Picture ramp(uint32_t size) {
    tools::Picture p{size, size, std::vector<uint32_t>(size_t(size) * size)};
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) p.at(x, y) = 0xFF000000u | x << 16 | y << 8;
    return p;
}

tools::Picture plain(uint32_t size, uint32_t argb) {
    return {size, size, std::vector<uint32_t>(size_t(size) * size, argb)};
}

TEST(AtlasPacker, CellsFillThePageRowByRowWithTheirEdgesInTheBorder) {
    tools::Picture page;
    std::vector<tools::AtlasSprite> sprites;
    std::string error;
    ASSERT_TRUE(tools::pack_atlas({plain(64, 0xFF112233u), ramp(248), plain(128, 0x80AABBCCu)}, {"A", "B", "C"}, 512,
                                  false, page, sprites, error))
        << error;
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(page.width, 512u);
    EXPECT_EQ(page.height, 512u);
    EXPECT_EQ(sprites[1].left, 256u);
    EXPECT_EQ(sprites[1].top, 0u);
    EXPECT_EQ(sprites[2].left, 0u);
    EXPECT_EQ(sprites[2].top, 256u);
    // A plain picture fills its whole cell, border included; the unused cell stays clear.
    EXPECT_EQ(page.at(0, 0), 0xFF112233u);
    EXPECT_EQ(page.at(255, 255), 0xFF112233u);
    EXPECT_EQ(page.at(300, 300), 0u);
    EXPECT_EQ(page.at(2, 258), 0x80AABBCCu);
    // A picture of 248 texels lands unscaled in the middle; the border repeats its edge texels.
    EXPECT_EQ(page.at(256 + 4, 4), 0xFF000000u);
    EXPECT_EQ(page.at(256 + 4 + 10, 4 + 20), 0xFF000000u | 10u << 16 | 20u << 8);
    EXPECT_EQ(page.at(256 + 0, 0), page.at(256 + 4, 4));         // the corner of the border
    EXPECT_EQ(page.at(256 + 1, 4 + 7), page.at(256 + 4, 4 + 7)); // the left border
    EXPECT_EQ(page.at(511, 4 + 7), page.at(256 + 251, 4 + 7));   // the right border
    EXPECT_EQ(page.at(256 + 9, 255), page.at(256 + 9, 251));     // the bottom border
}

TEST(AtlasPacker, ScalingWrapsOnlyWhenAsked) {
    // A picture dark on its last column: with wrap the first column of the middle takes some of it.
    tools::Picture p = plain(64, 0xFFFFFFFFu);
    for (uint32_t y = 0; y < 64; ++y) p.at(63, y) = 0xFF000000u;
    tools::Picture clamped, wrapped;
    std::vector<tools::AtlasSprite> sprites;
    std::string error;
    ASSERT_TRUE(tools::pack_atlas({p}, {"P"}, 256, false, clamped, sprites, error)) << error;
    ASSERT_TRUE(tools::pack_atlas({p}, {"P"}, 256, true, wrapped, sprites, error)) << error;
    EXPECT_EQ(clamped.at(4, 100), 0xFFFFFFFFu);
    EXPECT_LT(wrapped.at(4, 100) & 0xFF, 0xFFu);
}

TEST(AtlasPacker, TooManyPicturesForThePageAreRefused) {
    tools::Picture page;
    std::vector<tools::AtlasSprite> sprites;
    std::string error;
    std::vector<tools::Picture> five(5, plain(8, 0xFF000000u));
    EXPECT_FALSE(tools::pack_atlas(five, {"A", "B", "C", "D", "E"}, 512, false, page, sprites, error));
    EXPECT_NE(error.find("5 pictures"), std::string::npos) << error;
}

TEST(AtlasPacker, TheSpriteTableIsATableSourceOfTheSpriteLayout) {
    std::string source = tools::sprite_table_source("MaskAll", {{"MASK1", 0, 0}, {"MASK2", 256, 256}});
    std::string image, error;
    ASSERT_TRUE(tools::dbf_from_source(source, image, error)) << error;
    // 9 fields of 65 bytes a row, two rows.
    EXPECT_NE(source.find("MASK2 | MaskAll | 256 | 256 | 511 | 511 | 0 | 256 | 256\n"), std::string::npos) << source;
    EXPECT_EQ(static_cast<uint8_t>(image[4]), 2u);
}

struct DescriptionCase {
    const char* name;
    const char* text;
    const char* error; // empty: accepted
};

class AtlasDescriptions : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(AtlasDescriptions, ReadOrNameTheLine) {
    const DescriptionCase& c = GetParam();
    tools::AtlasDescription d;
    std::string error;
    bool ok = tools::parse_atlas(c.text, d, error);
    if (!c.error[0]) {
        EXPECT_TRUE(ok) << error;
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AtlasDescriptions,
    ::testing::Values(
        DescriptionCase{"Complete", "; masks\ntable MASKALL\nsize 512\nformat dxt5\nmips 4\nsprite MASK1 M.tex\n", ""},
        DescriptionCase{"NoTable", "size 512\n", "no table line"},
        DescriptionCase{"NoSize", "table T\n", "no size line"},
        DescriptionCase{"SizeNotOfWholeCells", "table T\nsize 500\n", "line 2"},
        DescriptionCase{"LongSpriteName", "table T\nsize 256\nsprite NINECHARS a.tex\n", "line 3"},
        DescriptionCase{"UnknownFormat", "table T\nformat dxt3\n", "line 2"},
        DescriptionCase{"ExtraWords", "table T x\n", "line 1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
