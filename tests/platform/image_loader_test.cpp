// Textures from image files: every format and layout the loaders read, texels against tables worked out
// by hand from each format's rules (JPG against libjpeg's own decoding), mip chains, cube faces, volume
// slices, and the files they refuse.
#include "platform/d3d/d3dx9_image.h"
#include "platform/d3d/format_info.h"
#include "platform/d3d/image/dxt.h"
#include "platform/d3d/null_adapter.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/platform/image_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace d3d;
using test::Bytes;
using test::put16;
using test::put32;

using Texels = std::vector<uint32_t>; // A8R8G8B8, row 0 first

// Gives each test its own 4 × 4 device on the null backend, where textures can be made, locked and
// read back without a graphics driver. The parameterised fixtures below build on it.
class ImageLoaderTest : public ::testing::Test {
protected:
    // The knobs belong to no single device, so they are reset before the device is made, in case
    // something else has set them.
    void SetUp() override {
        reset_null_device_knobs();
        dev = std::make_unique<test::TestDevice>(Backend::null, 4, 4);
        ASSERT_TRUE(*dev);
    }
    void TearDown() override {
        // The device goes first, so that it is destroyed under the settings the test ran with;
        // then the knobs are put back for whatever runs next.
        dev.reset();
        reset_null_device_knobs();
    }

    // Loads a 2D texture in the format the file asks for. By default the full mip chain is made;
    // levels = 1 gives the top level alone. D3DX_DEFAULT sizes round up to powers of two, which
    // the valid pictures in these tests already are, so their sizes stay as they are.
    HRESULT load(const std::string& file, IDirect3DTexture9** out, uint32_t levels = D3DX_DEFAULT,
                 D3DXIMAGE_INFO* info = nullptr) {
        return D3DXCreateTextureFromFileInMemoryEx(dev->get(), file.data(), uint32_t(file.size()), D3DX_DEFAULT,
                                                   D3DX_DEFAULT, levels, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED,
                                                   D3DX_DEFAULT, D3DX_DEFAULT, 0, info, nullptr, out);
    }

    // Held by pointer because it can be built only in SetUp, after the knobs are reset.
    std::unique_ptr<test::TestDevice> dev;
};

// Raw bytes of one level of a texture, rows packed.
Bytes level_bytes(IDirect3DTexture9* t, uint32_t level) {
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(level, &d);
    D3DLOCKED_RECT locked{};
    if (FAILED(t->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) return {};
    // For DXT formats a row here is a row of 4 × 4 blocks: a 4 × 4 DXT1 level is one row of 8
    // bytes. Both numbers follow from the format and size, not from the lock.
    uint32_t row = format_pitch(d.Format, d.Width), rows = format_rows(d.Format, d.Height);
    Bytes out;
    for (uint32_t y = 0; y < rows; ++y) {
        // The locked pitch may be larger than the packed row, so the source advances by Pitch
        // while just row bytes are copied. Comparing with a file's payload would fail if padding
        // came along.
        const uint8_t* p = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
        out.insert(out.end(), p, p + row);
    }
    t->UnlockRect(level);
    return out;
}

// One level as A8R8G8B8 words (DXT blocks decoded by libsquish).
Texels level_texels(IDirect3DTexture9* t, uint32_t level) {
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(level, &d);
    Bytes bytes = level_bytes(t, level);
    Texels out(size_t(d.Width) * d.Height);
    // Compressed texels have no bytes of their own to unpack, so the level is decoded as a whole.
    if (is_dxt(d.Format)) {
        decode_dxt(d.Format, bytes.data(), d.Width, d.Height, out.data());
        return out;
    }
    uint32_t bpp = format_info(d.Format).bytes_per_pixel;
    // Plain indexing by i * bpp works across rows because level_bytes has already dropped the
    // padding between them.
    for (size_t i = 0; i < out.size(); ++i) out[i] = unpack_colour(d.Format, &bytes[i * bpp]);
    return out;
}

::testing::AssertionResult texels_near(const Texels& got, const Texels& want, int tolerance) {
    // Sizes are compared first, since the loop below indexes both lists by the length of one.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " texels, expected " << want.size();
    // Stops at the first texel that is too far off. The index runs row by row: in a picture 4
    // wide, texel 5 is x 1, y 1. With tolerance 0 the loop accepts no distance at all.
    for (size_t i = 0; i < got.size(); ++i) {
        if (test::colour_distance(got[i], want[i], true) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "texel %zu is %08X, expected %08X", i, got[i], want[i]);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- DDS texel formats: kept as the file's, and the 1 × 1 level boxed from the four texels ----

struct DdsFormatCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    test::DdsHeader header;
    Bytes payload; // 2 × 2 texels
    // Expected both in the image info and in the texture itself, as these formats are kept without
    // conversion.
    D3DFORMAT format;
    Texels texels; // what they mean
    Bytes level1;  // the box-filtered level in the same format
};

// ImageLoaderTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class DdsFormats : public ImageLoaderTest, public ::testing::WithParamInterface<DdsFormatCase> {};

TEST_P(DdsFormats, TexelsMeanWhatTheirFormatSaysAndTheMipIsTheirMean) {
    const DdsFormatCase& c = GetParam();
    IDirect3DTexture9* t = nullptr;
    D3DXIMAGE_INFO info{};
    // The default level count gives a 2 × 2 file two levels, 2 × 2 and 1 × 1. The file holds the
    // first; the loader has to make the second.
    ASSERT_EQ(load(test::dds_file(c.header, c.payload), &t, D3DX_DEFAULT, &info), D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
    EXPECT_EQ(info.Format, c.format);
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, c.format);
    ASSERT_EQ(t->GetLevelCount(), 2u);
    EXPECT_TRUE(texels_near(level_texels(t, 0), c.texels, 0));
    // Compared as raw bytes, so that rounding back into the narrow format is checked too. Decoding
    // first could hide a wrong value in bits the format ignores, such as the X of X8R8G8B8.
    EXPECT_EQ(level_bytes(t, 1), c.level1);
    t->Release();
}

// Used both for file payloads and for expected levels; the two can be compared directly since
// level_bytes returns packed rows.
Bytes u16s(std::initializer_list<uint16_t> values) {
    Bytes out;
    for (uint16_t v : values) put16(out, v);
    return out;
}
Bytes u32s(std::initializer_list<uint32_t> values) {
    Bytes out;
    for (uint32_t v : values) put32(out, v);
    return out;
}

// Each colour channel is 255 in two of the four texels, so its mean is 510 / 4 = 127.5, rounded up
// to 128. X8R8G8B8 has 0 in the file's spare byte, yet must read as opaque and get 0xFF in the
// made level. For A8 and L8 the sum is 0 + 64 + 128 + 255 = 447, and 447 / 4 = 111.75 rounds to
// 112, which is 0x70. A8 reads as black with alpha, L8 as opaque grey.
INSTANTIATE_TEST_SUITE_P(Layouts, DdsFormats,
                         ::testing::Values(
                             // Alpha 0x80, 0xFF, 0x00, 0xFF: the mean of 638 / 4 rounds to 0xA0; 510 / 4 to 0x80.
                             DdsFormatCase{"A8R8G8B8",
                                           test::dds_8888(2, 2),
                                           u32s({0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFFFFFFFF}),
                                           D3DFMT_A8R8G8B8,
                                           {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFFFFFFFF},
                                           u32s({0xA0808080})},
                             DdsFormatCase{"X8R8G8B8",
                                           test::dds_masks(2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x40),
                                           u32s({0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF}),
                                           D3DFMT_X8R8G8B8,
                                           {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF},
                                           u32s({0xFF808080})},
                             // 5-6-5: 128 keeps 16 of 31, 32 of 63 and 16 of 31: 1000 0100 0001 0000.
                             DdsFormatCase{"R5G6B5",
                                           test::dds_masks(2, 2, 16, 0xF800, 0x7E0, 0x1F, 0, 0x40),
                                           u16s({0xF800, 0x07E0, 0x001F, 0xFFFF}),
                                           D3DFMT_R5G6B5,
                                           {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF},
                                           u16s({0x8410})},
                             // Alpha bits 0, 1, 1, 1: mean 191 keeps the bit.
                             DdsFormatCase{"A1R5G5B5",
                                           test::dds_masks(2, 2, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 0x41),
                                           u16s({0x7C00, 0x83E0, 0x801F, 0xFFFF}),
                                           D3DFMT_A1R5G5B5,
                                           {0x00FF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF},
                                           u16s({0xC210})},
                             // Alpha nibbles 0, F, F, 8 (8 means 136): mean 162 keeps 10.
                             DdsFormatCase{"A4R4G4B4",
                                           test::dds_masks(2, 2, 16, 0xF00, 0xF0, 0xF, 0xF000, 0x41),
                                           u16s({0x0F00, 0xF0F0, 0xF00F, 0x8FFF}),
                                           D3DFMT_A4R4G4B4,
                                           {0x00FF0000, 0xFF00FF00, 0xFF0000FF, 0x88FFFFFF},
                                           u16s({0xA888})},
                             DdsFormatCase{"A8",
                                           test::dds_masks(2, 2, 8, 0, 0, 0, 0xFF, 0x2),
                                           Bytes{0x00, 0x40, 0x80, 0xFF},
                                           D3DFMT_A8,
                                           {0x00000000, 0x40000000, 0x80000000, 0xFF000000},
                                           Bytes{0x70}},
                             DdsFormatCase{"L8",
                                           test::dds_masks(2, 2, 8, 0xFF, 0, 0, 0, 0x20000),
                                           Bytes{0x00, 0x40, 0x80, 0xFF},
                                           D3DFMT_L8,
                                           {0xFF000000, 0xFF404040, 0xFF808080, 0xFFFFFFFF},
                                           Bytes{0x70}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- DXT blocks ----

// A DXT1-style colour block: two 5-6-5 end points and 2-bit indices per texel, row by row.
Bytes colour_block(uint16_t c0, uint16_t c1, const int (&index)[16]) {
    Bytes out;
    // The order of the end points matters beyond their values: in DXT1, a first one greater than
    // the second selects four colours, otherwise three and a clear one.
    put16(out, c0);
    put16(out, c1);
    // The leftmost texel takes the lowest two bits. Indices 0, 1, 2, 3 give 0 + 4 + 32 + 192 =
    // 0xE4, and 3, 2, 1, 0 give 0x1B.
    for (int row = 0; row < 4; ++row)
        out.push_back(
            uint8_t(index[row * 4] | index[row * 4 + 1] << 2 | index[row * 4 + 2] << 4 | index[row * 4 + 3] << 6));
    return out;
}

// A DXT5 alpha block: two end points and 3-bit indices packed into 48 bits.
Bytes alpha_block(uint8_t a0, uint8_t a1, const int (&index)[16]) {
    Bytes out{a0, a1};
    // Three-bit indices cross byte borders (texel 2 takes bits 6 to 8), so they are gathered in
    // one wide integer first.
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= uint64_t(index[i]) << (3 * i);
    // Sixteen indices of 3 bits fill 48 bits, written as six bytes, lowest first.
    for (int i = 0; i < 6; ++i) out.push_back(uint8_t(bits >> (8 * i)));
    return out;
}

// The first two rows use all four indices, once rising and once falling, so reversed bits or
// swapped rows show up. The last two are solid and give the end points alone. The expected texel
// lists below follow this order.
constexpr int colour_index[16] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};

// One block covering a 4 × 4 picture, with the 16 words it must decode to, top row first. The
// block is 8 bytes for DXT1 and 16 for DXT3 and DXT5.
struct DxtCase {
    const char* name;
    const char* fourcc;
    Bytes block;
    Texels texels;
};

// Red and blue end points: the thirds between them are (2 × 255 + 0) / 3 = 170 and 255 / 3 = 85.
const uint32_t R = 0xFFFF0000, B = 0xFF0000FF, RRB = 0xFFAA0055, RBB = 0xFF5500AA;
// With the first end point not above the second: the midpoint 127 and transparent black.
const uint32_t MID = 0xFF7F007F, NONE = 0x00000000;

DxtCase dxt5_case() {
    // Alpha 255 and 0 with the six values between at (7 - i) × 255 / 7: 218, 182, 145, 109, 72, 36.
    const int alpha_index[16] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 1, 1, 1, 1};
    // The first end point is above the second, which selects six values between them; the other
    // way round the format has four, plus fixed 0 and 255. Indices 0 and 1 are the end points, 2
    // to 7 the values between, falling.
    Bytes block = alpha_block(255, 0, alpha_index);
    Bytes colour = colour_block(0xF800, 0x001F, colour_index);
    // The alpha half comes before the colour half, as in DXT3.
    block.insert(block.end(), colour.begin(), colour.end());
    // Puts an alpha in place of the opaque one the colour constants carry.
    auto a = [](uint32_t alpha, uint32_t c) { return (alpha << 24) | (c & 0xFFFFFF); };
    return {"DXT5",
            "DXT5",
            block,
            {a(255, R), a(0, B), a(218, RRB), a(182, RBB), a(145, RBB), a(109, RRB), a(72, B), a(36, R), a(255, R),
             a(255, R), a(255, R), a(255, R), a(0, B), a(0, B), a(0, B), a(0, B)}};
}

DxtCase dxt3_case() {
    // Explicit alpha: 4 bits a texel, texel 0 in the low nibble; nibble n means n × 17.
    Bytes block;
    // Two texels share a byte: for i = 2 it is 2 | 3 << 4 = 0x32. Texel i therefore gets nibble i,
    // so all 16 alpha levels occur once.
    for (int i = 0; i < 16; i += 2) block.push_back(uint8_t(i | (i + 1) << 4));
    Bytes colour = colour_block(0xF800, 0x001F, colour_index);
    block.insert(block.end(), colour.begin(), colour.end());
    // The colours that colour_index picks with red as the first end point and blue as the second.
    const uint32_t rgb[16] = {R, B, RRB, RBB, RBB, RRB, B, R, R, R, R, R, B, B, B, B};
    DxtCase c{"DXT3", "DXT3", block, {}};
    // Texel 10 is red with alpha 10 × 17 = 170, so 0xAAFF0000.
    for (uint32_t i = 0; i < 16; ++i) c.texels.push_back((i * 17) << 24 | (rgb[i] & 0xFFFFFF));
    return c;
}

// The two DXT1 cases share their indices and swap the end points. 0xF800 above 0x001F gives four
// colours; the reverse gives three, with index 3 clear. The GL drawing test takes entry 0, so the
// first case should stay an opaque DXT1 block.
const DxtCase dxt_cases[] = {
    {"DXT1_four_colours",
     "DXT1",
     colour_block(0xF800, 0x001F, colour_index),
     {R, B, RRB, RBB, RBB, RRB, B, R, R, R, R, R, B, B, B, B}},
    {"DXT1_three_colours_and_clear",
     "DXT1",
     colour_block(0x001F, 0xF800, colour_index),
     {B, R, MID, NONE, NONE, MID, R, B, B, B, B, B, R, R, R, R}},
    dxt3_case(),
    dxt5_case(),
};

class DxtBlocks : public ImageLoaderTest, public ::testing::WithParamInterface<DxtCase> {};

TEST_P(DxtBlocks, KeepTheirBlocksAndDecodeByTheFormatsRules) {
    const DxtCase& c = GetParam();
    IDirect3DTexture9* t = nullptr;
    // One level is asked for, so the check is about the file's own block and no mip has to be
    // made.
    ASSERT_EQ(load(test::dds_file(test::dds_fourcc(4, 4, c.fourcc), c.block), &t, 1), D3D_OK);
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(0, &d);
    // The D3DFORMAT of a DXT texture is its four-character code, so a throwaway header serves to
    // turn the string into that number.
    EXPECT_EQ(d.Format, test::dds_fourcc(1, 1, c.fourcc).fourcc);
    // The blocks must pass through byte for byte; decoding and compressing again could change
    // them.
    EXPECT_EQ(level_bytes(t, 0), c.block);
    // A tolerance of 1 leaves room for decoders that round the thirds and the midpoint
    // differently, such as 127 or 128 for half of 255.
    EXPECT_TRUE(texels_near(level_texels(t, 0), c.texels, 1));
    t->Release();
}

INSTANTIATE_TEST_SUITE_P(Blocks, DxtBlocks, ::testing::ValuesIn(dxt_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageLoaderTest, PremultipliedDxtBecomes8888WhereTheDeviceTakesNone) {
    // DXT4 is DXT5's layout with colours already multiplied by alpha; the device has no DXT2 or DXT4.
    const DxtCase c = dxt5_case();
    IDirect3DTexture9* t = nullptr;
    // The block is the DXT5 one; only the code in the header differs.
    ASSERT_EQ(load(test::dds_file(test::dds_fourcc(4, 4, "DXT4"), c.block), &t, 1), D3D_OK);
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, D3DFMT_A8R8G8B8);
    // The expected texels are those of DXT5 unchanged: the stored colours are kept as they are and
    // not divided by alpha.
    EXPECT_TRUE(texels_near(level_texels(t, 0), c.texels, 1));
    t->Release();
}

// The same blocks drawn by the GL backend: handed to the driver as S3TC, and decoded before upload as
// for a driver without it.
class DxtOnGl : public ::testing::TestWithParam<bool> {
protected:
    // The switch is global, so the case that turns it off must not leave it off for later tests.
    void TearDown() override { set_s3tc_upload_allowed(true); }
};

TEST_P(DxtOnGl, DrawsTheBlockTexels) {
    // Set before the device and the texture exist, so that it holds for the whole upload.
    set_s3tc_upload_allowed(GetParam());
    test::TestDevice dev(Backend::gl, 4, 4);
    // A machine without a usable OpenGL skips the test instead of failing it.
    if (!dev) GTEST_SKIP() << "no OpenGL 3.3 here";
    const DxtCase& c = dxt_cases[0];
    std::string file = test::dds_file(test::dds_fourcc(4, 4, c.fourcc), c.block);
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev.get(), file.data(), uint32_t(file.size()), 0, 0, 1, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                  nullptr, nullptr, &t),
              D3D_OK);
    // The members follow the order the FVF code below prescribes: position with rhw, diffuse
    // colour, then one pair of texture coordinates. Pixel centres lie on whole numbers in Direct3D
    // 9, so a quad from -0.5 to 3.5 covers exactly four pixels, and pixel 0 samples u = 0.5 / 4 =
    // 0.125, the centre of texel 0.
    struct Vertex {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    } quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                 {3.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                 {-0.5f, 3.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                 {3.5f, 3.5f, 0, 1, 0xFFFFFFFF, 1, 1}}; // texel centres
    dev->SetTexture(0, t);
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // With culling off, the winding of the strip does not matter.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_LIGHTING, 0);
    dev->BeginScene();
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    dev->EndScene();
    // The device holds a reference to a bound texture, so it is unbound before the test gives up
    // its own.
    dev->SetTexture(0, nullptr);
    t->Release();
    test::Image image;
    ASSERT_TRUE(test::read_back(dev.get(), image));
    // The target is as large as the block, so each pixel is compared with the texel at the same
    // place.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) EXPECT_TRUE(test::pixel_near(image, x, y, c.texels[y * 4 + x], 2));
}

// A volume file drawn by the GL backend as a 3D texture: the third coordinate picks the slice.
TEST(VolumeOnGl, TheThirdCoordinatePicksTheSlice) {
    // Two rows of pixels, one for each slice.
    test::TestDevice dev(Backend::gl, 4, 2);
    if (!dev) GTEST_SKIP() << "no OpenGL 3.3 here";
    // Slices of a single texel leave u and v without influence, so just the third coordinate
    // decides the colour.
    test::DdsHeader h = test::dds_8888(1, 1);
    h.depth = 2;
    h.caps2 = test::dds_volume;
    Bytes payload;
    put32(payload, 0xFFFF0000); // slice 0 red
    put32(payload, 0xFF0000FF); // slice 1 blue
    std::string file = test::dds_file(h, payload);
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemory(dev.get(), file.data(), uint32_t(file.size()), &volume), D3D_OK);
    // As in the block test, but with three texture coordinates, 32 bytes a vertex.
    struct Vertex {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v, w;
    };
    // Top row samples depth 0.25 (the first slice), bottom row 0.75 (the second).
    Vertex top[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0.5f, 0.5f, 0.25f},
                     {3.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0.5f, 0.5f, 0.25f},
                     {-0.5f, 0.5f, 0, 1, 0xFFFFFFFF, 0.5f, 0.5f, 0.25f},
                     {3.5f, 0.5f, 0, 1, 0xFFFFFFFF, 0.5f, 0.5f, 0.25f}};
    Vertex bottom[4];
    // Moves the quad down by one pixel, from y -0.5..0.5 to 0.5..1.5, so that it covers row 1
    // alone, and sets the depth to the centre of the second slice.
    for (int i = 0; i < 4; ++i) bottom[i] = top[i], bottom[i].y += 1.0f, bottom[i].w = 0.75f;
    dev->SetTexture(0, volume);
    // D3DFVF_TEX1 alone means two coordinates; the size flag declares the third, without which w
    // would not be read.
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_LIGHTING, 0);
    dev->BeginScene();
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, top, sizeof(Vertex));
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, bottom, sizeof(Vertex));
    dev->EndScene();
    dev->SetTexture(0, nullptr);
    volume->Release();
    test::Image image;
    ASSERT_TRUE(test::read_back(dev.get(), image));
    // One pixel from each row is enough, as each quad has the same coordinates at all its corners.
    EXPECT_TRUE(test::pixel_near(image, 1, 0, 0xFFFF0000, 2));
    EXPECT_TRUE(test::pixel_near(image, 1, 1, 0xFF0000FF, 2));
}

// Both settings must give the same picture; they differ in who decodes the blocks, the driver or
// this side.
INSTANTIATE_TEST_SUITE_P(Uploads, DxtOnGl, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "s3tc" : "decoded"; });

// ---- DDS levels, faces and slices ----

TEST_F(ImageLoaderTest, DdsMipsAreTakenFromTheFileAndTheRestBoxFiltered) {
    // 4 × 2 with two levels in the file (4 × 2 and 2 × 1); the 1 × 1 level is made from the 2 × 1 one.
    test::DdsHeader h = test::dds_8888(4, 2);
    // Fewer than the three levels of a full 4 × 2 chain, so the loader has to continue where the
    // file stops.
    h.mips = 2;
    // Eight texels for 4 × 2, then two for 2 × 1. Level 0 is black on purpose: had the smaller
    // levels been filtered from it, they would be black too.
    Bytes payload = u32s({0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                          0xFF000000,               // level 0: black (not what level 1 says)
                          0xFF200000, 0xFF000040}); // level 1 as the file has it
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(load(test::dds_file(h, payload), &t), D3D_OK);
    ASSERT_EQ(t->GetLevelCount(), 3u);
    EXPECT_EQ(level_texels(t, 1), (Texels{0xFF200000, 0xFF000040}));
    // Level 1 is one texel high, so two texels are averaged, not four: red 0x20 / 2 = 0x10 and
    // blue 0x40 / 2 = 0x20.
    EXPECT_EQ(level_texels(t, 2), (Texels{0xFF100020}));
    t->Release();

    // Only the file's levels when asked for them.
    ASSERT_EQ(load(test::dds_file(h, payload), &t, D3DX_FROM_FILE), D3D_OK);
    // D3DX_FROM_FILE stops at the header's count and adds no 1 × 1 level.
    EXPECT_EQ(t->GetLevelCount(), 2u);
    t->Release();
}

// Every level of the texture made of the file, as A8R8G8B8 words.
std::vector<Texels> all_levels(IDirect3DTexture9* t) {
    // The lists differ in length when the level counts do, so comparing two results covers the
    // count as well.
    std::vector<Texels> out;
    for (uint32_t l = 0; l < t->GetLevelCount(); ++l) out.push_back(level_texels(t, l));
    return out;
}

// Kept levels are handed out only for the same bytes made into the same format and level count: each
// making gives what it gives with nothing kept, the first time and again.
TEST_F(ImageLoaderTest, KeptLevelsAreWhatMakingThemAnewGives) {
    Bytes payload = u32s({0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFFFFFFFF});
    const std::string first = test::dds_file(test::dds_8888(2, 2), payload);
    // The first file is already built from the old payload, so this changes the second one alone.
    // With equal sizes, telling the two apart takes their contents.
    payload[0] ^= 0xFF; // the same size, another first texel
    const std::string second = test::dds_file(test::dds_8888(2, 2), payload);
    // Everything that may vary between two requests in this test. The file is pointed to because
    // several entries share it.
    struct Making {
        const std::string* file;
        uint32_t levels;
        D3DFORMAT format;
    };
    // Each later entry differs from the first in a single point: the level count, the format or
    // the bytes. Handing out levels kept for another entry would therefore give a wrong result.
    const Making makings[] = {{&first, D3DX_DEFAULT, D3DFMT_FROM_FILE},
                              {&first, 1, D3DFMT_FROM_FILE},
                              {&first, D3DX_DEFAULT, D3DFMT_A4R4G4B4},
                              {&second, D3DX_DEFAULT, D3DFMT_FROM_FILE}};
    // Makes the texture, copies its levels out and releases it, so that no texture lives on
    // between makings. A failed making is reported and gives an empty list.
    auto made = [&](const Making& m) {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                      dev->get(), m.file->data(), uint32_t(m.file->size()), D3DX_DEFAULT, D3DX_DEFAULT, m.levels, 0,
                      m.format, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &t),
                  D3D_OK);
        std::vector<Texels> levels = t ? all_levels(t) : std::vector<Texels>{};
        if (t) t->Release();
        return levels;
    };
    // A limit of 0 keeps nothing, so these results are the reference for the passes below.
    keep_image_levels(0);
    std::vector<std::vector<Texels>> anew;
    for (const Making& m : makings) anew.push_back(made(m));
    EXPECT_EQ(anew[0].size(), 2u);
    EXPECT_EQ(anew[1].size(), 1u);
    // The references must differ from each other; if they were equal, a mix-up between these
    // entries would go unnoticed.
    EXPECT_NE(anew[2], anew[0]);
    EXPECT_NE(anew[3], anew[0]);
    keep_image_levels(test::kept_image_bytes);
    // The first pass meets each request for the first time since keeping was turned on, and the
    // second repeats them all, when levels may come from what was kept.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < std::size(makings); ++i) EXPECT_EQ(made(makings[i]), anew[i]) << "making " << i;
}

TEST_F(ImageLoaderTest, CubeFacesComeInTheFilesOrder) {
    test::DdsHeader h = test::dds_8888(1, 1);
    h.caps2 = test::dds_cube_all_faces;
    // Six different reds, so that any two faces swapped would show.
    const uint32_t colours[6] = {0xFF110000, 0xFF220000, 0xFF330000, 0xFF440000, 0xFF550000, 0xFF660000};
    Bytes payload;
    for (uint32_t c : colours) put32(payload, c);
    std::string file = test::dds_file(h, payload);
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(dev->get(), file.data(), uint32_t(file.size()), &cube), D3D_OK);
    // Direct3D numbers the faces +X, -X, +Y, -Y, +Z, -Z, and the file's images must land in that
    // order. A face is one texel, so its first word is all of it.
    for (uint32_t face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(face, 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(*static_cast<uint32_t*>(locked.pBits), colours[face]) << "face " << face;
        cube->UnlockRect(face, 0);
    }
    cube->Release();
}

TEST_F(ImageLoaderTest, VolumeSlicesKeepTheirDepthAndMipsHalveIt) {
    test::DdsHeader h = test::dds_8888(2, 1);
    h.depth = 2;
    h.caps2 = test::dds_volume;
    // Four different values in even steps, so a slice or column out of place shows in level 0 and
    // the mean is a whole number.
    Bytes payload = u32s({0xFF000010, 0xFF000030, 0xFF000050, 0xFF000070}); // slice 0, then slice 1
    std::string file = test::dds_file(h, payload);
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemory(dev->get(), file.data(), uint32_t(file.size()), &volume), D3D_OK);
    ASSERT_EQ(volume->GetLevelCount(), 2u);
    D3DVOLUME_DESC d{};
    volume->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Depth, 2u);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
    // SlicePitch counts bytes, so it is added before the pointer is turned into one to words.
    auto* slice1 = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(box.pBits) + box.SlicePitch);
    EXPECT_EQ(slice1[0], 0xFF000050u);
    EXPECT_EQ(slice1[1], 0xFF000070u);
    volume->UnlockBox(0);
    volume->GetLevelDesc(1, &d);
    // Width and depth halve from 2 to 1, while the height is 1 already and stays there.
    EXPECT_EQ(d.Depth, 1u);
    ASSERT_EQ(volume->LockBox(1, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Blue: 0x10 + 0x30 + 0x50 + 0x70 = 0x100, and a quarter of that is 0x40. Averaging within one
    // slice would give 0x20 or 0x60.
    EXPECT_EQ(*static_cast<uint32_t*>(box.pBits), 0xFF000040u); // the mean of all four
    volume->UnlockBox(1);
    volume->Release();
}

// ---- TGA and BMP: texels by row order ----

struct PictureCase {
    const char* name;
    std::string file;
    // May differ from file_format: 24-bit and palette files are reported as R8G8B8 and P8 in the
    // image info, but become X8R8G8B8 textures.
    D3DFORMAT format; // of the texture
    D3DFORMAT file_format;
    Texels texels; // 2 wide, 2 high, top row first
};

class Pictures : public ImageLoaderTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, TexelsComeOutTopRowFirst) {
    const PictureCase& c = GetParam();
    IDirect3DTexture9* t = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(load(c.file, &t, 1, &info), D3D_OK);
    EXPECT_EQ(info.Format, c.file_format);
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, c.format);
    // Compared without tolerance, since these conversions copy 8-bit channels and have nothing to
    // round.
    EXPECT_EQ(level_texels(t, 0), c.texels);
    t->Release();
}

// Texel bytes in file order (blue, green, red[, alpha]).
const Bytes red3{0, 0, 255}, green3{0, 255, 0}, blue3{255, 0, 0}, white3{255, 255, 255};
// Joins texels and padding in the order given, which is the order they have in the file.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Four different colours, so a picture flipped upside down or mirrored cannot pass.
const Texels top_red_green{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}; // red green / blue white

Texels cat32(const Texels& a, const Texels& b) {
    Texels out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Makes the same packets into a top-down or bottom-up file, depending on the descriptor, and works
// out the expected picture to match.
PictureCase tga_rle_32(const char* name, uint8_t descriptor) {
    // One run packet of two half-clear red texels, then a raw packet of two texels.
    Bytes rle{0x81, 0, 0, 255, 0x80, 0x01, 255, 0, 0, 255, 255, 255, 255, 0x40};
    // Bit 0x20 means that the first row in the file is the top one. Without it the first packet is
    // the bottom row, so the expected rows are swapped.
    bool top = descriptor & 0x20;
    Texels first{0x80FF0000, 0x80FF0000}, second{0xFF0000FF, 0x40FFFFFF};
    Texels texels = top ? cat32(first, second) : cat32(second, first);
    // The low bits of the descriptor give the number of alpha bits, 8 for these texels.
    return {name, test::tga_file(10, 2, 2, 32, descriptor | 8, rle), D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, texels};
}

// BMP rows are padded to 4 bytes: 2 texels of 3 bytes take 8.
const Bytes pad2{0, 0};

// Bottom-up files list blue and white before red and green, top-down ones the reverse, and both
// must give the same picture. In a BMP a negative height means top-down. The run 0x83 holds four
// texels and so goes on over the end of a two-texel row; its bytes 0x10, 0x20, 0x30 are blue,
// green, red, giving 0xFF302010. The 32-bit cases use uneven alpha values to show that alpha is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Pictures,
    ::testing::Values(
        PictureCase{"tga24_bottom_up", test::tga_file(2, 2, 2, 24, 0, cat({blue3, white3, red3, green3})),
                    D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, top_red_green},
        PictureCase{"tga24_top_down", test::tga_file(2, 2, 2, 24, 0x20, cat({red3, green3, blue3, white3}), 3),
                    D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, top_red_green},
        PictureCase{"tga32_plain",
                    test::tga_file(2, 2, 2, 32, 0x28,
                                   cat({{0, 0, 255, 0}, {0, 255, 0, 255}, {255, 0, 0, 0x7F}, {255, 255, 255, 255}})),
                    D3DFMT_A8R8G8B8,
                    D3DFMT_A8R8G8B8,
                    {0x00FF0000, 0xFF00FF00, 0x7F0000FF, 0xFFFFFFFF}},
        tga_rle_32("tga32_rle_bottom_up", 0), tga_rle_32("tga32_rle_top_down", 0x20),
        PictureCase{"tga24_rle_one_run",
                    test::tga_file(10, 2, 2, 24, 0, Bytes{0x83, 0x10, 0x20, 0x30}),
                    D3DFMT_X8R8G8B8,
                    D3DFMT_R8G8B8,
                    {0xFF302010, 0xFF302010, 0xFF302010, 0xFF302010}},
        // 8 bits: palette 0 red, 1 green, 2 blue, 3 white (blue, green, red, 0 each); rows of 2 indices
        // padded to 4.
        PictureCase{"bmp8_bottom_up",
                    test::bmp_file(2, 2, 8, Bytes{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0},
                                   Bytes{2, 3, 0, 0, 0, 1, 0, 0}, 0, 4),
                    D3DFMT_X8R8G8B8, D3DFMT_P8, top_red_green},
        PictureCase{"bmp24_bottom_up", test::bmp_file(2, 2, 24, {}, cat({blue3, white3, pad2, red3, green3, pad2})),
                    D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, top_red_green},
        PictureCase{"bmp24_top_down", test::bmp_file(2, -2, 24, {}, cat({red3, green3, pad2, blue3, white3, pad2})),
                    D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, top_red_green},
        PictureCase{
            "bmp32_bottom_up",
            test::bmp_file(2, 2, 32, {}, Bytes{255, 0, 0, 0xFC, 255, 255, 255, 0xFF, 0, 0, 255, 0x10, 0, 255, 0, 0xFE}),
            D3DFMT_A8R8G8B8,
            D3DFMT_A8R8G8B8,
            {0x10FF0000, 0xFE00FF00, 0xFC0000FF, 0xFFFFFFFF}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- JPG against libjpeg ----

// A 16 × 16 picture of soft gradients written by libjpeg (no chroma subsampling, quality 95).
std::string jpeg_file(const Texels& argb, uint32_t w, uint32_t h) {
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself and grows it as needed; out and size are valid
    // once compression has finished.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    // Must come after jpeg_set_defaults, which would set the usual subsampling again. With colour
    // at full resolution, the comparison does not depend on how a decoder enlarges it.
    for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(w * 3);
    // libjpeg advances next_scanline as rows are written, so it serves as both loop counter and
    // source row.
    while (c.next_scanline < h) {
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t p = argb[c.next_scanline * w + x];
            // JCS_RGB wants red first; alpha is dropped, as JPG has none.
            row[x * 3] = uint8_t(p >> 16), row[x * 3 + 1] = uint8_t(p >> 8), row[x * 3 + 2] = uint8_t(p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Copied before the buffer is freed. The buffer came from malloc inside libjpeg, so free is
    // its counterpart.
    std::string file(reinterpret_cast<char*>(out), size);
    std::free(out);
    return file;
}

// The reference decoding: opaque words, top row first, in the same form as level_texels gives. The
// size comes back through w and h.
Texels libjpeg_texels(const std::string& file, uint32_t& w, uint32_t& h) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr error{};
    d.err = jpeg_std_error(&error);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    jpeg_read_header(&d, TRUE);
    // Has to stand between reading the header, which picks a default colour space, and starting to
    // decompress, which fixes it.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    // The output size is settled only once decompression has started.
    w = d.output_width;
    h = d.output_height;
    Texels out;
    std::vector<unsigned char> row(w * 3);
    while (d.output_scanline < h) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&d, rows, 1);
        for (uint32_t x = 0; x < w; ++x)
            out.push_back(0xFF000000u | uint32_t(row[x * 3]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// A 16 × 16 picture of soft gradients.
std::string gradient_jpeg() {
    // The channels stay in range, so none spills into its neighbour: red runs from 40 to 220,
    // green from 200 down to 80, blue from 60 to 180.
    Texels picture;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            picture.push_back(0xFF000000u | (40 + x * 12) << 16 | (200 - y * 8) << 8 | (60 + x * 4 + y * 4));
    return jpeg_file(picture, 16, 16);
}

TEST_F(ImageLoaderTest, JpgTexelsMatchLibjpegsWithinRounding) {
    std::string file = gradient_jpeg();
    uint32_t w = 0, h = 0;
    Texels reference = libjpeg_texels(file, w, h);
    // Guards against comparing with a reference of the wrong shape; texels_near itself sees just
    // the number of texels.
    ASSERT_EQ(w, 16u);
    IDirect3DTexture9* t = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(load(file, &t, 1, &info), D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, D3DFMT_X8R8G8B8);
    // JPG decoders may round the inverse transform and the colour conversion differently, hence a
    // small tolerance rather than equality.
    EXPECT_TRUE(texels_near(level_texels(t, 0), reference, 3));
    t->Release();
}

// ---- Refused files ----

struct CorruptCase {
    const char* name;
    std::string file;
    // Picks the loading function in the test, so that each file goes to the one for its kind.
    int kind; // 1 2D, 2 cube, 5 volume
};

// Changes a copy of the header, which lets a table entry spoil a single field in place. The plain
// function pointer takes lambdas without captures.
test::DdsHeader with(test::DdsHeader h, void (*change)(test::DdsHeader&)) {
    change(h);
    return h;
}

// Payloads of a chosen length; their contents play no part in the size checks.
Bytes zeros(size_t n) { return Bytes(n, 0); }

class CorruptFiles : public ImageLoaderTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFiles, AreRefusedAsInvalidData) {
    const CorruptCase& c = GetParam();
    // Starts as success, so the final check can pass only on a code the loader returned.
    HRESULT hr = D3D_OK;
    if (c.kind == 1) {
        IDirect3DTexture9* t = nullptr;
        hr = load(c.file, &t);
        // A refused file must not leave a texture behind in the output pointer.
        EXPECT_EQ(t, nullptr);
    } else if (c.kind == 2) {
        IDirect3DCubeTexture9* t = nullptr;
        hr = D3DXCreateCubeTextureFromFileInMemory(dev->get(), c.file.data(), uint32_t(c.file.size()), &t);
        EXPECT_EQ(t, nullptr);
    } else {
        IDirect3DVolumeTexture9* t = nullptr;
        hr = D3DXCreateVolumeTextureFromFileInMemory(dev->get(), c.file.data(), uint32_t(c.file.size()), &t);
        EXPECT_EQ(t, nullptr);
    }
    EXPECT_EQ(hr, D3DXERR_INVALIDDATA);
}

// Takes the face bits apart from the size, so a case can spoil either one.
test::DdsHeader cube_header(uint32_t w, uint32_t h, uint32_t caps2) {
    test::DdsHeader d = test::dds_8888(w, h);
    d.caps2 = caps2;
    return d;
}
// Slices of 2 × 2 texels, 16 bytes each, so a depth of 2 needs 32 bytes.
test::DdsHeader volume_header(uint32_t depth) {
    test::DdsHeader d = test::dds_8888(2, 2);
    d.depth = depth;
    d.caps2 = test::dds_volume;
    return d;
}

// Most short files miss by little: 15 of 16 bytes for 2 × 2 texels, 80 of 84 for three mips (64 +
// 16 + 4), 20 of 24 for six faces. Others have data enough, so the header alone must cause the
// refusal: four mips where 4 × 4 has three, or 48 bytes for faces of 2 × 1. At 100000 × 100000 the
// size is 40,000,000,000 bytes, past 32 bits. Run 0x84 holds five texels for a picture of four.
// The last JPG gets its junk before the final two bytes, its end marker.
INSTANTIATE_TEST_SUITE_P(
    Checks, CorruptFiles,
    ::testing::Values(
        CorruptCase{"dds_payload_one_byte_short", test::dds_file(test::dds_8888(2, 2), zeros(15)), 1},
        CorruptCase{"dds_mips_short",
                    test::dds_file(with(test::dds_8888(4, 4), [](test::DdsHeader& h) { h.mips = 3; }), zeros(64 + 16)),
                    1},
        CorruptCase{"dds_more_mips_than_a_chain",
                    test::dds_file(with(test::dds_8888(4, 4), [](test::DdsHeader& h) { h.mips = 4; }), zeros(4096)), 1},
        CorruptCase{
            "dds_header_size",
            test::dds_file(with(test::dds_8888(1, 1), [](test::DdsHeader& h) { h.header_size = 100; }), zeros(4)), 1},
        CorruptCase{"dds_zero_width", test::dds_file(test::dds_8888(0, 4), zeros(64)), 1},
        CorruptCase{"dds_huge_size", test::dds_file(test::dds_8888(100000, 100000), zeros(64)), 1},
        CorruptCase{"dds_unknown_masks", test::dds_file(test::dds_masks(1, 1, 16, 0xF, 0xF0, 0xF00, 0, 0x40), zeros(2)),
                    1},
        CorruptCase{"dds_unknown_fourcc", test::dds_file(test::dds_fourcc(4, 4, "ATI2"), zeros(16)), 1},
        CorruptCase{"dds_pitch_not_the_row",
                    test::dds_file(with(test::dds_8888(2, 2),
                                        [](test::DdsHeader& h) {
                                            // A row of two texels is 8 bytes. The payload of 24
                                            // bytes would fit two rows of 12, so the file is
                                            // refused for the pitch and not for its length.
                                            h.flags |= 0x8;
                                            h.pitch = 12;
                                        }),
                                   zeros(24)),
                    1},
        CorruptCase{"dds_dxt_blocks_short", test::dds_file(test::dds_fourcc(8, 4, "DXT1"), zeros(15)), 1},
        CorruptCase{"cube_with_five_faces", test::dds_file(cube_header(1, 1, 0xBE00), zeros(24)), 2},
        CorruptCase{"cube_not_square", test::dds_file(cube_header(2, 1, test::dds_cube_all_faces), zeros(48)), 2},
        CorruptCase{"cube_faces_short", test::dds_file(cube_header(1, 1, test::dds_cube_all_faces), zeros(20)), 2},
        CorruptCase{"volume_slices_short", test::dds_file(volume_header(2), zeros(16 + 4)), 5},
        CorruptCase{"tga_plain_short", test::tga_file(2, 2, 2, 24, 0, zeros(11)), 1},
        CorruptCase{"tga_run_past_the_last_texel", test::tga_file(10, 2, 2, 24, 0, Bytes{0x84, 1, 2, 3}), 1},
        CorruptCase{"tga_raw_packet_past_the_last_texel",
                    test::tga_file(10, 1, 1, 24, 0, Bytes{0x01, 1, 2, 3, 4, 5, 6}), 1},
        CorruptCase{"tga_rle_stream_ends_early",
                    test::tga_file(10, 4, 4, 24, 0, Bytes{0x83, 1, 2, 3, 0x83, 1, 2, 3, 0x83, 1, 2, 3, 0x02, 1, 2}), 1},
        CorruptCase{"tga_zero_height", test::tga_file(2, 2, 0, 24, 0, zeros(12)), 1},
        CorruptCase{"tga_16_bits", test::tga_file(2, 1, 1, 16, 0, zeros(2)), 1},
        CorruptCase{"bmp_rows_short", test::bmp_file(2, 2, 24, {}, zeros(15)), 1},
        CorruptCase{"bmp_palette_over_256", test::bmp_file(1, 1, 8, zeros(1028), zeros(4), 0, 257), 1},
        CorruptCase{"bmp_run_length", test::bmp_file(1, 1, 8, zeros(1024), zeros(4), 1), 1},
        CorruptCase{"bmp_zero_width", test::bmp_file(0, 1, 24, {}, zeros(4)), 1},
        CorruptCase{"jpg_cut_after_its_marker", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), 1},
        CorruptCase{"jpg_cut_inside_its_scan", gradient_jpeg().substr(0, gradient_jpeg().size() - 60), 1},
        CorruptCase{"jpg_junk_before_its_end_marker",
                    gradient_jpeg().insert(gradient_jpeg().size() - 2, std::string(32, '\x12')), 1},
        CorruptCase{"empty", std::string(), 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
