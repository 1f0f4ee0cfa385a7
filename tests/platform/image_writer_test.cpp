// The image writers of tools/ read back through the game's loaders, and texture descriptions draw what
// they say or name the line that is wrong.
#include "platform/d3d/d3dx9_image.h"
#include "platform/d3d/null_adapter.h"
#include "tests/support/platform/image_compare.h"
#include "tools/image_writer.h"
#include "tools/texture_gen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace d3d;

// Texels run row by row from the top, each word 0xAARRGGBB. The list is taken as given, so a
// caller must pass exactly w × h words.
tools::Picture picture(uint32_t w, uint32_t h, std::vector<uint32_t> argb) {
    tools::Picture p;
    p.width = w;
    p.height = h;
    p.argb = std::move(argb);
    return p;
}

// Gives each test its own device on the null backend, so files go through the loader without a
// graphics card. Tests call read_back to compare a written file with the picture it was made from.
class ImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The knobs are reset before the device is made, so it starts from the same settings
        // whichever test ran before.
        reset_null_device_knobs();
        dev = std::make_unique<test::TestDevice>(Backend::null, 4, 4);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so read_back can count on
        // a working device.
        ASSERT_TRUE(*dev);
    }
    void TearDown() override { dev.reset(); }

    // Level `level` of a file read back as A8R8G8B8 words (the texture in that format).
    std::vector<uint32_t> read_back(const std::string& file, uint32_t level, D3DFORMAT* format = nullptr,
                                    uint32_t* levels = nullptr) {
        IDirect3DTexture9* t = nullptr;
        // The zero sizes and D3DX_FROM_FILE leave the dimensions and the mip count to the file,
        // while the fixed A8R8G8B8 format turns even block-compressed files into plain 32-bit
        // words. The check is EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev->get(), file.data(), uint32_t(file.size()), 0, 0,
                                                      D3DX_FROM_FILE, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                      D3DX_DEFAULT, 0, nullptr, nullptr, &t),
                  D3D_OK);
        // The failure is already recorded above. Returning no texels lets the caller go on without
        // touching a null texture.
        if (!t) return {};
        D3DXIMAGE_INFO info{};
        // The texture has been converted, so its own description would say A8R8G8B8 for any file.
        // The format and level count stored in the file have to be asked for separately.
        D3DXGetImageInfoFromFileInMemory(file.data(), uint32_t(file.size()), &info);
        if (format) *format = info.Format;
        if (levels) *levels = info.MipLevels;
        D3DSURFACE_DESC d{};
        t->GetLevelDesc(level, &d);
        D3DLOCKED_RECT locked{};
        t->LockRect(level, &locked, nullptr, D3DLOCK_READONLY);
        std::vector<uint32_t> out;
        // Pitch counts bytes and may exceed width × 4, so the row offset is added to a byte
        // pointer before the cast to 32-bit words.
        for (uint32_t y = 0; y < d.Height; ++y)
            for (uint32_t x = 0; x < d.Width; ++x)
                out.push_back(
                    reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x]);
        t->UnlockRect(level);
        t->Release();
        return out;
    }

    std::unique_ptr<test::TestDevice> dev;
};

// One half-transparent red texel, then green, blue and white. All four differ, so swapped
// channels, flipped rows or lost alpha change the result.
const tools::Picture four = picture(2, 2, {0x80FF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});

// A level count of 0 asks for the whole mip chain: 2×2 and then 1×1, hence two levels. The tests
// that pass 1 get the top level alone.
TEST_F(ImageWriterTest, Dds8888KeepsTexelsAndBoxesItsMips) {
    std::string file, error;
    ASSERT_TRUE(tools::dds_file({four}, tools::DdsFormat::argb8888, 0, file, error)) << error;
    D3DFORMAT format = 0;
    uint32_t levels = 0;
    EXPECT_EQ(read_back(file, 0, &format, &levels), four.argb);
    EXPECT_EQ(format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(levels, 2u);
    // Each colour channel is 255 in two of the four texels, so its mean is 510 / 4 = 127.5, which
    // must round up to 0x80. The mean is plain, not weighted by alpha: weighting would pull red
    // down to about 109.
    EXPECT_EQ(read_back(file, 1), (std::vector<uint32_t>{0xDF808080})); // alpha (128 + 3 × 255) / 4
}

// Each picture is a single 4×4 block of one colour. DXT keeps its end colours in 5:6:5 bits, so
// 3060C0 cannot be stored exactly: the nearest such colour expands to 49, 97, 189 instead of 48,
// 96, 192. White survives 5:6:5 unchanged and DXT5 keeps 8-bit alpha end points, which is why the
// second bound is tighter.
TEST_F(ImageWriterTest, DxtBlocksHoldTheirColoursAndAlpha) {
    tools::Picture flat = picture(4, 4, std::vector<uint32_t>(16, 0xFF3060C0));
    tools::Picture clear = picture(4, 4, std::vector<uint32_t>(16, 0x40FFFFFF));
    std::string dxt1, dxt5, error;
    ASSERT_TRUE(tools::dds_file({flat}, tools::DdsFormat::dxt1, 1, dxt1, error));
    ASSERT_TRUE(tools::dds_file({clear}, tools::DdsFormat::dxt5, 1, dxt5, error));
    D3DFORMAT format = 0;
    for (uint32_t c : read_back(dxt1, 0, &format)) EXPECT_LE(test::colour_distance(c, 0xFF3060C0, true), 8);
    EXPECT_EQ(format, D3DFMT_DXT1);
    for (uint32_t c : read_back(dxt5, 0, &format)) EXPECT_LE(test::colour_distance(c, 0x40FFFFFF, true), 2);
    EXPECT_EQ(format, D3DFMT_DXT5);
}

TEST_F(ImageWriterTest, CubeFilesHoldSixFacesInOrder) {
    std::vector<tools::Picture> faces;
    // Red goes 0, 40, 80 up to 200, so no two faces are alike and any swap shows. The index is the
    // Direct3D face number: +X, -X, +Y, -Y, +Z, -Z.
    for (uint32_t i = 0; i < 6; ++i) faces.push_back(picture(1, 1, {0xFF000000u | (i * 40) << 16}));
    std::string file, error;
    ASSERT_TRUE(tools::dds_file(faces, tools::DdsFormat::argb8888, 0, file, error));
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(dev->get(), file.data(), uint32_t(file.size()), &cube), D3D_OK);
    for (uint32_t face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        cube->LockRect(face, 0, &locked, nullptr, D3DLOCK_READONLY);
        EXPECT_EQ(*static_cast<uint32_t*>(locked.pBits), faces[face].argb[0]);
        cube->UnlockRect(face, 0);
    }
    cube->Release();
    // Two pictures make neither a flat texture nor a cube, so the writer must refuse them.
    EXPECT_FALSE(tools::dds_file({four, four}, tools::DdsFormat::argb8888, 0, file, error));
}

TEST_F(ImageWriterTest, TgaAndBmpReadBackTexelForTexel) {
    // Three 24-bit texels take 9 bytes, which a BMP must pad to 12, so a width of 3 exercises the
    // padding. The texels are all opaque because 24-bit files store no alpha and must read back as
    // 0xFF.
    tools::Picture odd = picture(3, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203});
    EXPECT_EQ(read_back(tools::tga_file(four, 32), 0), four.argb);
    EXPECT_EQ(read_back(tools::tga_file(odd, 24), 0), odd.argb);
    EXPECT_EQ(read_back(tools::bmp_file(odd, 24), 0), odd.argb); // rows padded to 4 bytes
    EXPECT_EQ(read_back(tools::bmp_file(four, 32), 0), four.argb);
    tools::Picture back;
    std::string error;
    // A round trip through read_png alone could hide a mistake that writer and reader share, so
    // the same picture is also read through the D3DX loader below.
    ASSERT_TRUE(tools::read_png(tools::png_file(four), back, error)) << error;
    EXPECT_EQ(back.argb, four.argb);
    D3DFORMAT format = 0;
    EXPECT_EQ(read_back(tools::png_file(four), 0, &format), four.argb); // PNG through the game's loader
    EXPECT_EQ(format, D3DFMT_A8R8G8B8);
}

// Each character of a row is one texel, so the rows alone give the 2×2 size. With no colour words,
// # draws 0xFF303030 and . draws white. The line starting with a semicolon is ignored.
TEST(TextureDescription, CellsDrawTheirRowsAndSetTheFormat) {
    tools::TextureDescription t;
    std::string error;
    ASSERT_TRUE(tools::generate_texture("; map\npattern cells\nrow #.\nrow .#\nformat 8888\nmips 1\n", t, error))
        << error;
    EXPECT_EQ(t.picture.width, 2u);
    EXPECT_EQ(t.picture.argb, (std::vector<uint32_t>{0xFF303030, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF303030}));
    EXPECT_EQ(t.format, tools::DdsFormat::argb8888);
    EXPECT_EQ(t.levels, 1u);
}

TEST(TextureDescription, PatternsTileAndRepeatExactly) {
    const std::string text = "size 64 64\npattern paving\ncount 4\nseed 3\n";
    tools::TextureDescription a, b;
    std::string error;
    ASSERT_TRUE(tools::generate_texture(text, a, error)) << error;
    ASSERT_TRUE(tools::generate_texture(text, b, error));
    // The same text must give the same texels, seed included, so a picture can be generated again
    // at any time without changing.
    EXPECT_EQ(a.picture.argb, b.picture.argb);
    EXPECT_EQ(a.format, tools::DdsFormat::dxt1); // no alpha
    // Opposite edges continue each other: across the seam a smooth pattern changes no more than between
    // neighbouring columns inside.
    tools::TextureDescription glass;
    ASSERT_TRUE(tools::generate_texture("size 64 64\npattern glass\nseed 2\n", glass, error));
    // Sums the texel differences between two columns over all 64 rows, so one odd row weighs
    // little against the rest.
    auto column_gap = [&](uint32_t x0, uint32_t x1) {
        int total = 0;
        for (uint32_t y = 0; y < 64; ++y)
            total += test::colour_distance(glass.picture.at(x0, y), glass.picture.at(x1, y), true);
        return total;
    };
    int inside = 0;
    // The largest gap among the 63 neighbouring pairs, 0 and 1 up to 62 and 63, sets the scale for
    // the seam. The pair 63 and 0 may exceed it by 64, an average of one unit per row.
    for (uint32_t x = 0; x + 1 < 64; ++x) inside = std::max(inside, column_gap(x, x + 1));
    EXPECT_LE(column_gap(63, 0), inside + 64);
    tools::TextureDescription leaves;
    ASSERT_TRUE(tools::generate_texture("size 32 32\npattern leaves\n", leaves, error));
    // No format word is given here, so the transparent texels themselves must make the generator
    // choose DXT5.
    EXPECT_TRUE(leaves.picture.has_alpha());
    EXPECT_EQ(leaves.format, tools::DdsFormat::dxt5);
}

// The name becomes the test's suffix, so it must be unique and hold only characters GoogleTest
// accepts. The cell counts must divide the picture size in the text evenly, since the test finds
// the cells by integer division.
struct EffectSprite {
    const char* name;
    const char* text;
    uint32_t cells_x, cells_y; // sprites across and down
};

class EffectSprites : public ::testing::TestWithParam<EffectSprite> {};

// Effect sprites fade to clear at their edges and are solid at their centres (the flare sheet per cell).
TEST_P(EffectSprites, FadeToClearAtTheEdges) {
    tools::TextureDescription t;
    std::string error;
    ASSERT_TRUE(tools::generate_texture(GetParam().text, t, error)) << error;
    const tools::Picture& p = t.picture;
    EXPECT_EQ(t.format, tools::DdsFormat::dxt5);
    uint32_t cells_x = GetParam().cells_x, cells_y = GetParam().cells_y;
    // The puff sheet of 128×32 with 4×1 sprites gives cells of 32×32, and the flare sheet of
    // 128×128 with 2×2 gives 64×64.
    uint32_t cw = p.width / cells_x, ch = p.height / cells_y;
    for (uint32_t cy = 0; cy < cells_y; ++cy)
        for (uint32_t cx = 0; cx < cells_x; ++cx) {
            uint32_t x0 = cx * cw, y0 = cy * ch;
            // Checks the top left, top right and bottom left texel of the cell. Alpha must be
            // below 8 of 255 there, so neighbouring sprites on a sheet do not bleed into each
            // other.
            for (auto [x, y] : {std::pair{x0, y0}, std::pair{x0 + cw - 1, y0}, std::pair{x0, y0 + ch - 1}})
                EXPECT_LT(p.at(x, y) >> 24, 8u) << "corner of cell " << cx << "," << cy;
            // The highest alpha anywhere in the cell, not at its middle, so a shape with an open
            // centre can pass as well. It also keeps an entirely clear cell from passing on its
            // corners alone.
            uint32_t peak = 0;
            for (uint32_t y = y0; y < y0 + ch; ++y)
                for (uint32_t x = x0; x < x0 + cw; ++x) peak = std::max(peak, p.at(x, y) >> 24);
            EXPECT_GT(peak, 128u) << "cell " << cx << "," << cy;
        }
}

INSTANTIATE_TEST_SUITE_P(Patterns, EffectSprites,
                         ::testing::Values(EffectSprite{"puff", "size 128 32\npattern puff\ncount 4\n", 4, 1},
                                           EffectSprite{"halo", "size 64 64\npattern halo\n", 1, 1},
                                           EffectSprite{"drop", "size 32 32\npattern drop\n", 1, 1},
                                           EffectSprite{"ring", "size 64 64\npattern ring\n", 1, 1},
                                           EffectSprite{"flare", "size 128 128\npattern flare\n", 2, 2},
                                           EffectSprite{"butterfly", "size 64 64\npattern butterfly\n", 1, 1},
                                           EffectSprite{"feathers", "size 64 64\npattern feathers\n", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The street lamp's glow is drawn alpha-blended by day and by night: a soft halo whose light falls off from a
// small core, not a disc that covers what stands behind it.
TEST(TextureDescription, TheLampGlowIsASoftHaloNotADisc) {
    // Reads the description from the source tree, so an edit to that content file has to keep
    // every bound below.
    std::ifstream in(test::source_path("content/TEXTURE/EFFECTS/StLp01Le.DDS.tex"));
    ASSERT_TRUE(in) << "the glow's description";
    std::stringstream text;
    text << in.rdbuf();
    tools::TextureDescription t;
    std::string error;
    ASSERT_TRUE(tools::generate_texture(text.str(), t, error)) << error;
    const tools::Picture& p = t.picture;
    ASSERT_GE(p.width, 16u);
    const uint32_t cx = p.width / 2, cy = p.height / 2;
    size_t strong = 0;
    for (uint32_t a : p.argb) strong += (a >> 24) >= 200 ? 1 : 0;
    // At most 3 % of the texels may have alpha 200 or more, compared in whole numbers. In a 64×64
    // picture of 4096 texels, 122 pass (12200 ≤ 12288) and 123 fail.
    EXPECT_LE(strong * 100, p.argb.size() * 3) << "texels nearly opaque";
    EXPECT_GT(p.at(cx, cy) >> 24, 128u) << "the core";
    // A quarter of the width from the centre is half way to the right edge.
    EXPECT_LT(p.at(cx + p.width / 4, cy) >> 24, 96u) << "half way out";
    // Going right from the centre, alpha may stay level or fall but never rise, so a second bright
    // ring on this row would fail.
    for (uint32_t x = cx; x + 1 < p.width; ++x) EXPECT_LE(p.at(x + 1, cy) >> 24, p.at(x, cy) >> 24) << "column " << x;
}

// A cut-out's clear texels carry the colour of the drawn ones beside them, not black: filtering and the mip
// levels then blend its edge with its own colour.
TEST(TextureDescription, ClearTexelsOfACutOutTakeTheirNeighboursColour) {
    for (const char* text : {"size 64 64\npattern leaves\n", "size 64 64\npattern butterfly\n"}) {
        tools::TextureDescription t;
        std::string error;
        ASSERT_TRUE(tools::generate_texture(text, t, error)) << error;
        const tools::Picture& p = t.picture;
        int clear = 0;
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x) {
                // Only texels with alpha exactly 0 are looked at; the faintest drawn texel is
                // skipped.
                if (p.at(x, y) >> 24) continue;
                ++clear;
                // The neighbour wraps round at the right edge, as it does when the texture
                // repeats.
                uint32_t right = p.at((x + 1) % p.width, y);
                // Only a fully opaque neighbour is compared, since it surely shows the drawn
                // colour. Clear texels further out just have to be something other than black.
                if (right >> 24 == 0xFF) {
                    EXPECT_LE(test::colour_distance(p.at(x, y), right, false), 96) << text << " at " << x << "," << y;
                }
                EXPECT_NE(p.at(x, y) & 0xFFFFFF, 0u) << text << " at " << x << "," << y;
            }
        // Without enough clear texels the checks above would hardly run, and a fully opaque
        // picture would pass unnoticed.
        EXPECT_GT(clear, 64) << text;
    }
}

// The colour is 0xAARRGGBB. Its alpha matters too: it decides the expected format and must be the
// alpha of every texel.
struct PaintCase {
    const char* pattern;
    uint32_t colour;
};

class Paints : public ::testing::TestWithParam<PaintCase> {};

// A paint named after its pattern and colour draws a picture whose mean is that colour, with some detail.
TEST_P(Paints, KeepTheirMeanNearTheirColourWithQuietDetail) {
    const PaintCase& c = GetParam();
    // The name is the only input generate_paint gets, so this also checks that paint_name writes
    // what generate_paint can parse.
    std::string name = tools::paint_name(c.pattern, c.colour), error;
    tools::TextureDescription t;
    ASSERT_TRUE(tools::generate_paint(name, t, error)) << error;
    EXPECT_EQ(t.picture.width, 64u);
    EXPECT_EQ(t.format, (c.colour >> 24) == 0xFF ? tools::DdsFormat::dxt1 : tools::DdsFormat::dxt5);
    double sum[3] = {};
    int spread = 0;
    for (uint32_t texel : t.picture.argb) {
        // k runs over red, green and blue, with shifts of 16, 8 and 0.
        for (int k = 0; k < 3; ++k) sum[k] += double((texel >> (16 - 8 * k)) & 0xFF);
        // Detail is the largest distance of any texel from the first one. A flat fill would give 0
        // and fail the check below, which holds for the solid paint too.
        spread = std::max(spread, test::colour_distance(texel, t.picture.argb[0], false));
        EXPECT_EQ(texel >> 24, c.colour >> 24);
    }
    // The mean of each channel may lie up to 12 of 255 from the requested value, which leaves room
    // for grain and joints but not for a shift of the whole colour.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(sum[k] / double(t.picture.argb.size()), double((c.colour >> (16 - 8 * k)) & 0xFF), 12.0)
            << name << " channel " << k;
    EXPECT_GT(spread, 2) << name << " has some detail";
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Paints,
    ::testing::Values(PaintCase{"solid", 0xFFB03028}, PaintCase{"metal", 0xFF9AA4AC}, PaintCase{"cloth", 0xFF3A4A70},
                      PaintCase{"canvas", 0xFF2E5A96}, PaintCase{"skin", 0xFFC89070}, PaintCase{"hair", 0xFF5A3418},
                      PaintCase{"plaster", 0xFFEFE2C4}, PaintCase{"siding", 0xFFC8D8E0}, PaintCase{"brick", 0xFFA85A3C},
                      PaintCase{"wood", 0xFFB08050}, PaintCase{"straw", 0xFFE0C870}, PaintCase{"meat", 0xFFA02820},
                      PaintCase{"earth", 0xFF5A3E26}, PaintCase{"rubber", 0xFF303032}, PaintCase{"hide", 0xFFD8DDE0},
                      PaintCase{"solid", 0xA0FFF6C8}),
    [](const auto& info) {
        // GoogleTest needs unique names within a suite. The solid pattern is listed twice, so the
        // translucent one becomes solidWithAlpha.
        return std::string(info.param.pattern) + ((info.param.colour >> 24) == 0xFF ? "" : "WithAlpha");
    });

// An opaque colour is written as six lower-case digits without its alpha; any other alpha goes in
// front and makes eight.
TEST(TextureDescription, PaintNamesCarryPatternAndColour) {
    EXPECT_EQ(tools::paint_name("cloth", 0xFF3A4A70), "cloth_3a4a70");
    EXPECT_EQ(tools::paint_name("solid", 0xA0FFF6C8), "solid_a0fff6c8");
    EXPECT_TRUE(tools::is_paint("brick"));
    EXPECT_FALSE(tools::is_paint("planks")); // a pattern of descriptions, not a paint
    tools::TextureDescription t;
    std::string error;
    // In turn: an unknown pattern, upper-case digits, five digits, no colour at all, and eight
    // characters of which the last two are not hexadecimal. The error must quote the whole name.
    for (const char* bad : {"velvet_3a4a70", "cloth_3A4A70", "cloth_3a4a7", "cloth", "solid_3a4a70zz"}) {
        EXPECT_FALSE(tools::generate_paint(bad, t, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

// A sign board: its frame in colour3, its words in colour2 inside the frame, as large as they fit.
struct HeadCase {
    const char* name;
    // Goes into the description as its count, which selects the cut.
    int style;
    bool crown_hair; // hair on top of the head
    float face_hair; // how far down the hair reaches over the face (v), about
    float back_hair; // and down the back
};

class Heads : public ::testing::TestWithParam<HeadCase> {};

// A head picture as a sphere wraps it: hair over the crown (but for a thinning cut) and lower down the back
// than over the face, skin below.
TEST_P(Heads, HairOverTheCrownAndDownTheBackSkinBelow) {
    const HeadCase& c = GetParam();
    tools::TextureDescription t;
    std::string error;
    ASSERT_TRUE(tools::generate_texture(
        "size 64 64\npattern head\ncolour e0b090\ncolour2 202020\ncount " + std::to_string(c.style) + "\n", t, error))
        << error;
    // Takes u and v from 0 to 1 and maps them to texels 0 to 63, rounding down: (0.5, 0.05) reads
    // column 31, row 3. A texel counts as hair when it is nearer to the hair colour than to the
    // skin colour, so shading does not matter. The face is in the middle of the picture and the
    // back of the head at its side edges.
    auto is_hair = [&](float u, float v) {
        uint32_t texel = t.picture.at(uint32_t(u * 63.0f), uint32_t(v * 63.0f));
        return test::colour_distance(texel, 0xFF202020u) < test::colour_distance(texel, 0xFFE0B090u);
    };
    EXPECT_EQ(is_hair(0.5f, 0.05f), c.crown_hair) << "crown";
    EXPECT_TRUE(is_hair(0.02f, 0.4f)) << "the back of the head";
    EXPECT_FALSE(is_hair(0.5f, 0.5f)) << "the face";
    EXPECT_FALSE(is_hair(0.5f, 0.97f)) << "the chin";
    EXPECT_EQ(is_hair(0.5f, c.face_hair + 0.06f), false);
    // The hairline at the back is bracketed by 0.06 on either side, so it need not be exact. For
    // 0.62, row 35 must still be hair and row 42 must be skin.
    EXPECT_EQ(is_hair(0.02f, c.back_hair - 0.06f), true);
    EXPECT_EQ(is_hair(0.02f, c.back_hair + 0.06f), false);
}

INSTANTIATE_TEST_SUITE_P(Cuts, Heads,
                         ::testing::Values(HeadCase{"Short", 1, true, 0.3f, 0.62f},
                                           HeadCase{"Long", 2, true, 0.27f, 0.87f},
                                           HeadCase{"Thinning", 3, false, 0.3f, 0.62f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CoatCase {
    const char* name;
    const char* text;
    bool rosettes; // a centre of colour3 inside each ring
};

class Coats : public ::testing::TestWithParam<CoatCase> {};

// A spotted coat: most of it the fur colour, a fair share dark spots, spread over the whole picture (every
// quarter has some); a rosette coat also shows the spots' paler centres, a solid one none.
TEST_P(Coats, SpotsCoverAShareOfEveryQuarter) {
    const CoatCase& c = GetParam();
    tools::TextureDescription t;
    std::string error;
    ASSERT_TRUE(tools::generate_texture(c.text, t, error)) << error;
    const tools::Picture& p = t.picture;
    // These repeat the colours in the texts of both cases, so a change there has to be made here
    // too. The solid coat sets no colour3, yet is still measured against this centre colour to
    // show that it has none.
    const uint32_t fur = 0xFFD4A04Au, spot = 0xFF1E1610u, centre = 0xFF9A6020u;
    int counts[3] = {}, quarters[4] = {};
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint32_t texel = p.at(x, y);
            const int d[3] = {test::colour_distance(texel, fur), test::colour_distance(texel, spot),
                              test::colour_distance(texel, centre)};
            // Index 0 is fur, 1 spot and 2 centre. On a tie min_element returns the first, so fur
            // wins over the others.
            const int nearest = int(std::min_element(d, d + 3) - d);
            ++counts[nearest];
            // Numbers the quarters 0 and 1 above, 2 and 3 below. In a 128×128 picture, texel (100,
            // 30) falls in 1 + 0 = 1 and texel (30, 100) in 0 + 2 = 2.
            if (nearest == 1) ++quarters[(x * 2 / p.width) + 2 * (y * 2 / p.height)];
        }
    const double n = double(p.width * p.height);
    EXPECT_GT(counts[0] / n, 0.5);
    EXPECT_GT(counts[1] / n, 0.05);
    EXPECT_LT(counts[1] / n, 0.4);
    // The share is of the whole picture, not of the quarter: 0.5 % of 16384 texels means at least
    // 82 spot texels in each.
    for (int q : quarters) EXPECT_GT(q / n, 0.005);
    if (c.rosettes) {
        EXPECT_GT(counts[2] / n, 0.06);
    } else {
        EXPECT_LT(counts[2] / n, 0.03); // only the soft edges of the spots
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Coats,
    ::testing::Values(
        CoatCase{"Solid", "size 128 128\npattern spots\ncolour d4a04a\ncolour2 1e1610\ncount 12\n", false},
        CoatCase{"Rosettes", "size 128 128\npattern spots\ncolour d4a04a\ncolour2 1e1610\ncolour3 9a6020\ncount 9\n",
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextureDescription, SignsWriteTheirWordsInsideTheFrame) {
    tools::TextureDescription t;
    std::string error;
    ASSERT_TRUE(tools::generate_texture("size 256 64\npattern sign\ncolour 1e5aa8\ncolour2 ffffff\ncolour3 "
                                        "e8c040\ntext HARBOUR PARK\n",
                                        t, error))
        << error;
    const tools::Picture& p = t.picture;
    EXPECT_LE(test::colour_distance(p.at(2, 2), 0xFFE8C040, false), 24);
    // The extent starts inside out, left at 256 and right at 0, so the first ink texel sets both.
    // With no ink the width would be -256 and fail the last check.
    int ink = 0, ink_left = 256, ink_right = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            if (test::colour_distance(p.at(x, y), 0xFFFFFFFF, false) < 40) {
                ++ink;
                ink_left = std::min(ink_left, int(x));
                ink_right = std::max(ink_right, int(x));
                // Ink may lie only in rows 7 to 57 and, by the checks below, columns 7 to 249,
                // which keeps the words off the frame on all four sides.
                EXPECT_GT(y, 6u);
                EXPECT_LT(y, 58u);
            }
    EXPECT_GT(ink, 800) << "the words are large";
    EXPECT_GT(ink_left, 6);
    EXPECT_LT(ink_right, 250);
    EXPECT_GT(ink_right - ink_left, 150) << "and fill most of the board's width";
}

TEST(TextureDescription, WaterFramesMoveAndLoopBackToTheFirst) {
    // Draws frame n of a cycle of 65. Frames count from 1, so frame 66 is frame 1 again and frame
    // 33, 32 steps on, is about half way round.
    auto frame = [](int n) {
        tools::TextureDescription t;
        std::string error;
        EXPECT_TRUE(tools::generate_texture("size 32 32\npattern water\nframes 65\nframe " + std::to_string(n) + "\n",
                                            t, error))
            << error;
        return t.picture.argb;
    };
    std::vector<uint32_t> first = frame(1);
    EXPECT_NE(frame(2), first);
    EXPECT_NE(frame(33), first);
    EXPECT_EQ(frame(66), first); // one whole period on
    // Neighbouring frames differ a little, not like unrelated pictures.
    int step = 0, far = 0;
    std::vector<uint32_t> second = frame(2), half = frame(33);
    for (size_t i = 0; i < first.size(); ++i) {
        step += test::colour_distance(first[i], second[i], false);
        far += test::colour_distance(first[i], half[i], false);
    }
    // One step may change the picture by less than a quarter of what half a cycle does, so the
    // water flows instead of flickering.
    EXPECT_LT(step * 4, far);
}

// The error is the whole message, compared exactly, so rewording one in the generator means
// changing it here too.
struct BadDescription {
    const char* name;
    const char* text;
    const char* error;
};

class BadDescriptions : public ::testing::TestWithParam<BadDescription> {};

TEST_P(BadDescriptions, NameTheirLine) {
    tools::TextureDescription t;
    std::string error;
    EXPECT_FALSE(tools::generate_texture(GetParam().text, t, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadDescriptions,
    ::testing::Values(BadDescription{"size", "pattern grass\nsize 0 4\n", "line 2: size wants two numbers 1..2048"},
                      BadDescription{"colour", "colour 12345\n", "line 1: colours are RRGGBB or AARRGGBB"},
                      BadDescription{"word", "pattern grass\n\nshiny yes\n", "line 3: unknown word shiny"},
                      BadDescription{"pattern", "size 4 4\npattern marble\n", "line 2: unknown pattern marble"},
                      BadDescription{"page", "size 8 8\npattern page\ntiles 2 1 grass\n",
                                     "line 3: a page names one pattern per tile"},
                      BadDescription{"cells", "pattern cells\nrow #.\nrow #\n", "line 3: cell rows differ in length"},
                      BadDescription{"text", "pattern sign\ntext  \n", "line 2: text wants words"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
