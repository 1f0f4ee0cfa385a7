// The atlas packer of tools/: pictures in 256-texel cells with their edges repeated into the border, or at
// their own sizes on shelves with padding, the sprite table it writes, and the descriptions it refuses.
#include "tools/atlas_packer.h"
#include "tools/dbf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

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

tools::Picture sized(uint32_t w, uint32_t h, uint32_t seed) {
    tools::Picture p{w, h, std::vector<uint32_t>(size_t(w) * h)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) p.at(x, y) = 0xFF000000u | seed << 16 | x << 8 | y;
    return p;
}

TEST(AtlasShelves, PicturesKeepTheirSizesInsidePaddingThatRepeatsTheirEdges) {
    const uint32_t pad = 2;
    std::vector<tools::Picture> pictures = {sized(20, 10, 1), sized(60, 40, 2), sized(7, 7, 3), sized(100, 24, 4),
                                            sized(33, 40, 5), sized(90, 5, 6),  sized(1, 1, 7)};
    std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g"};
    tools::Picture page;
    std::vector<tools::AtlasSprite> sprites;
    std::string error;
    ASSERT_TRUE(tools::pack_shelves(pictures, names, 128, 128, pad, page, sprites, error)) << error;
    ASSERT_EQ(sprites.size(), pictures.size());
    EXPECT_EQ(page.width, 128u);
    for (size_t k = 0; k < sprites.size(); ++k) {
        const tools::AtlasSprite& s = sprites[k];
        const tools::Picture& p = pictures[k];
        EXPECT_EQ(s.name, names[k]);
        ASSERT_EQ(s.width, p.width) << s.name;
        ASSERT_EQ(s.height, p.height) << s.name;
        ASSERT_GE(s.left, pad);
        ASSERT_GE(s.top, pad);
        ASSERT_LE(s.left + s.width + pad, page.width) << s.name;
        ASSERT_LE(s.top + s.height + pad, page.height) << s.name;
        // The padded slot: the picture inside, its nearest edge texel in the ring round it.
        for (uint32_t y = 0; y < p.height + 2 * pad; ++y)
            for (uint32_t x = 0; x < p.width + 2 * pad; ++x) {
                uint32_t px = std::clamp<int>(int(x) - int(pad), 0, int(p.width) - 1);
                uint32_t py = std::clamp<int>(int(y) - int(pad), 0, int(p.height) - 1);
                ASSERT_EQ(page.at(s.left - pad + x, s.top - pad + y), p.at(px, py)) << s.name << " " << x << "," << y;
            }
        for (size_t j = 0; j < k; ++j) {
            const tools::AtlasSprite& o = sprites[j];
            bool apart = s.left + s.width + pad <= o.left - pad || o.left + o.width + pad <= s.left - pad ||
                         s.top + s.height + pad <= o.top - pad || o.top + o.height + pad <= s.top - pad;
            EXPECT_TRUE(apart) << s.name << " overlaps " << o.name;
        }
    }
    // The table tells each sprite's exact rectangle and its size.
    std::string source = tools::sprite_table_source("Page", sprites);
    const tools::AtlasSprite& d = sprites[3];
    std::string row = "d | Page | " + std::to_string(d.left) + " | " + std::to_string(d.top) + " | " +
                      std::to_string(d.left + 99) + " | " + std::to_string(d.top + 23) + " | 0 | 100 | 24\n";
    EXPECT_NE(source.find(row), std::string::npos) << source;
}

TEST(AtlasShelves, WhatDoesNotFitIsRefusedByName) {
    tools::Picture page;
    std::vector<tools::AtlasSprite> sprites;
    std::string error;
    EXPECT_FALSE(
        tools::pack_shelves({sized(10, 10, 1), sized(63, 8, 2)}, {"small", "wide"}, 64, 64, 1, page, sprites, error));
    EXPECT_NE(error.find("wide (63 x 8) does not fit on the page of 64 x 64"), std::string::npos) << error;
    // Four of 30 x 30 with padding 1 need 32 x 32 each: a page of 64 x 64 holds them, a fifth does not.
    std::vector<tools::Picture> five(5, sized(30, 30, 3));
    EXPECT_TRUE(
        tools::pack_shelves({five.begin(), five.begin() + 4}, {"p", "q", "r", "s"}, 64, 64, 1, page, sprites, error))
        << error;
    EXPECT_FALSE(tools::pack_shelves(five, {"p", "q", "r", "s", "t"}, 64, 64, 1, page, sprites, error));
    EXPECT_NE(error.find("t (30 x 30)"), std::string::npos) << error;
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
        DescriptionCase{"ExtraWords", "table T x\n", "line 1"},
        DescriptionCase{"Shelves", "table T\npacking shelf 2\nsize 512 256\nsprite Close c.art\n", ""},
        DescriptionCase{"ShelfSideNotOfBlocks", "table T\npacking shelf 2\nsize 510 256\n", "multiples of 4"},
        DescriptionCase{"CellsOnAnOblongPage", "table T\nsize 512 256\n", "square"},
        DescriptionCase{"PackingUnknown", "table T\npacking tight 2\n", "line 2"},
        DescriptionCase{"PaddingTooWide", "table T\npacking shelf 40\n", "line 2"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
