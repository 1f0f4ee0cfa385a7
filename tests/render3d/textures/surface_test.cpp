// Surfaces on the null device: nested locks, pixels in each size, fills, paletted images, the display
// format and BMP captures read back by an independent decoder.
#include "render3d/textures/pixel_2d.h"
#include "render3d/textures/surface.h"
#include "tests/render3d/states/device_object_fixture.h"

#include "platform/fs.h"
#include "tools/palette_writer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace d3d;

namespace {

// The 2D routines' format is process-wide: each test starts and ends on the start format.
class SurfaceTest : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        gx2d::reset_pixel_format();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_TRUE(device_object.init());
    }
    void TearDown() override {
        // The screen surface and the display format are shared objects that tests attach to this
        // fixture's device, so they let go of it before the base class tears down.
        screen_surface.deinit();
        display_format.release();
        gx2d::reset_pixel_format();
        DeviceObjectFixture::TearDown();
    }
};

// ---- Locks ----

enum Op { lock, unlock, suspend, resume };

// The steps and the expected flags are read with the same index, so both lists need the same
// length.
struct LockCase {
    const char* name;
    std::vector<Op> ops;
    std::vector<int> locked_after; // the locked flag after each step
    int depth_after;
};

class SurfaceLocks : public SurfaceTest, public ::testing::WithParamInterface<LockCase> {};

// A lock or suspension saves the current flag on a stack and sets its own; unlock and resume take
// the saved flag back. For lock, suspend, lock, unlock, resume, unlock the flag goes 1, 0, 1, 0,
// 1, 0.
TEST_P(SurfaceLocks, NestAsAStackOfLockedFlags) {
    Surface s;
    s.create_offscreen(8, 8, 0, 7);
    ASSERT_NE(s.surface, nullptr);
    const LockCase& c = GetParam();
    for (size_t i = 0; i < c.ops.size(); ++i) {
        switch (c.ops[i]) {
        case lock: s.lock(); break;
        case unlock: s.unlock(); break;
        case suspend: s.suspend_lock(); break;
        case resume: s.resume_lock(); break;
        }
        EXPECT_EQ(s.locked, c.locked_after[i]) << "after step " << i;
    }
    EXPECT_EQ(s.lock_depth, c.depth_after);
    // The pixel pointer has to be valid whenever the flag says locked.
    if (s.locked) {
        EXPECT_NE(s.bits, nullptr);
    }
}

// Extra unlocks and resumes must not push the depth below zero, or the next lock would save its
// flag in the wrong place. The last case ends with its lock still held, hence depth 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SurfaceLocks,
    ::testing::Values(
        LockCase{"two_nested", {lock, lock, unlock, unlock}, {1, 1, 1, 0}, 0},
        LockCase{"lock_inside_a_suspension", {lock, suspend, lock, unlock, resume, unlock}, {1, 0, 1, 0, 1, 0}, 0},
        LockCase{"suspension_of_an_unlocked_surface", {suspend, resume}, {0, 0}, 0},
        LockCase{"unlock_at_depth_zero_is_ignored", {unlock, lock, unlock, unlock}, {0, 1, 0, 0}, 0},
        LockCase{"resume_at_depth_zero_is_ignored", {resume, lock}, {0, 1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, ASeventeenthNestedLockIsRefused) {
    Surface s;
    s.create_offscreen(4, 4, 0, 7);
    s.suspend_lock(); // level 1 remembers "unlocked"
    // Fifteen locks on top of the suspension fill all 16 levels.
    for (int i = 1; i < Surface::max_lock_depth; ++i) s.lock();
    EXPECT_EQ(s.lock_depth, 16);
    s.suspend_lock(); // the 17th: refused, so it neither unlocks nor takes a level
    EXPECT_EQ(s.lock_depth, 16);
    EXPECT_EQ(s.locked, 1);
    // Levels 16 down to 3 were taken while locked, level 2 while unlocked, level 1 by the suspension.
    for (int i = 0; i < 14; ++i) s.unlock();
    EXPECT_EQ(s.locked, 1);
    s.unlock();
    EXPECT_EQ(s.locked, 0);
    EXPECT_EQ(s.lock_depth, 1);
    s.resume_lock();
    EXPECT_EQ(s.locked, 0);
    EXPECT_EQ(s.lock_depth, 0);
    // Unlocking directly must also be harmless on a surface that is already unlocked.
    s.unlock_now();
    EXPECT_EQ(s.locked, 0);
}

TEST_F(SurfaceTest, ReattachKeepsTheLockOnTheNewSurface) {
    Surface s;
    s.attach(device_object.back_buffer);
    // An attached surface is one the object did not make itself, which this flag records.
    EXPECT_EQ(s.created, 0);
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.pixel_format, 11); // A8R8G8B8
    s.lock();
    IDirect3DSurface9* other = nullptr;
    ASSERT_EQ(
        device_object.device->CreateOffscreenPlainSurface(16, 8, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &other, nullptr),
        D3D_OK);
    // The new surface differs in size and format, so the description must be read again while the
    // lock moves across.
    s.reattach(other);
    // Gives up the test's own reference. The unlock further down still works on this surface, so
    // reattach has to hold one itself.
    other->Release();
    EXPECT_EQ(s.surface, other);
    EXPECT_EQ(s.locked, 1);
    EXPECT_EQ(s.width, 16);
    EXPECT_EQ(s.pixel_format, 3);
    EXPECT_EQ(s.bytes_per_pixel, 2);
    s.unlock();
    EXPECT_EQ(s.locked, 0);
}

// ---- Pixels ----

struct FormatCase {
    const char* name;
    int32_t code;
    int32_t bytes;
    uint32_t red; // pure red in the format
};

class SurfacePixels : public SurfaceTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SurfacePixels, ReadFillAndPalettedCopy) {
    const FormatCase& c = GetParam();
    Surface s;
    s.create_offscreen(8, 6, 0, c.code);
    ASSERT_NE(s.surface, nullptr);
    EXPECT_EQ(s.bytes_per_pixel, c.bytes);
    s.lock();
    // Sets the visible bytes of each row and leaves any padding up to the pitch alone.
    for (int y = 0; y < 6; ++y) std::memset(s.bits + y * s.pitch, 0xAB, size_t(8 * c.bytes));

    // read_pixel takes exactly the pixel's bytes.
    uint32_t expected_all = c.bytes == 2 ? 0xABABu : c.bytes == 3 ? 0xABABABu : 0xABABABABu;
    // For 2- and 3-byte pixels the upper bytes of the result must be zero, not bytes of the next
    // pixel.
    EXPECT_EQ(s.read_pixel(s.bits), expected_all);

    gx2d::set_pixel_format(c.code);
    const uint8_t red_rgb[3] = {255, 0, 0};
    EXPECT_EQ(Surface::rgb_to_pixel(red_rgb), c.red);
    uint8_t back[3];
    Surface::pixel_to_rgb(c.red, back);
    // A full five-bit channel may unpack to 248, an eight-bit one gives 255.
    EXPECT_TRUE(back[0] == 248 || back[0] == 255);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[2], 0);

    // Selects a format that differs from the surface's in all but one case, so the fill has to
    // work by the surface's own format and then put this one back.
    gx2d::set_pixel_format(7);
    // The corners are inclusive: columns 1 to 3 and rows 1 to 2, six pixels.
    s.fill_rect(1, 1, 3, 2, c.red);
    EXPECT_EQ(gx2d::get_pixel_format(), 7); // back to the display's (none yet: the previous one)
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 2;
            EXPECT_EQ(s.read_pixel(s.bits + y * s.pitch + x * c.bytes), inside ? c.red : expected_all) << x << "," << y;
        }

    // A 3 × 2 image: index 255 leaves the surface alone, 254 and 1 draw through the RGB palette.
    std::vector<uint8_t> image = {3, 0, 2, 0, 1, 255, 254, 255, 1, 255};
    // 256 RGB triples, so the colour of index n starts at byte n * 3.
    std::vector<uint8_t> palette(768, 0);
    palette[1 * 3] = 255;       // 1: red
    palette[254 * 3 + 2] = 255; // 254: blue
    palette[255 * 3 + 1] = 255; // 255: green, never drawn
    // With both converted palettes null, the colours have to be converted from the RGB palette for
    // this surface's format.
    s.draw_paletted_image(4, 3, image.data(), palette.data(), 0, nullptr, nullptr);
    // Unlike the fill, the image copy leaves the surface's format current, which lets the next
    // lines pack blue without setting it.
    EXPECT_EQ(gx2d::get_pixel_format(), c.code);
    const uint8_t blue_rgb[3] = {0, 0, 255};
    uint32_t blue = Surface::rgb_to_pixel(blue_rgb);
    auto at = [&](int x, int y) { return s.read_pixel(s.bits + y * s.pitch + x * c.bytes); };
    // The image's top left pixel lands on (4, 3). Its rows are 1, 255, 254 and 255, 1, 255, so
    // red, a gap and blue lie above a gap, red and a gap.
    EXPECT_EQ(at(4, 3), c.red);
    EXPECT_EQ(at(5, 3), expected_all);
    EXPECT_EQ(at(6, 3), blue);
    EXPECT_EQ(at(4, 4), expected_all);
    EXPECT_EQ(at(5, 4), c.red);
    EXPECT_EQ(at(6, 4), expected_all);
    EXPECT_EQ(at(7, 3), expected_all); // right of the image
    s.unlock();
}

INSTANTIATE_TEST_SUITE_P(Formats, SurfacePixels,
                         ::testing::Values(FormatCase{"x1r5g5b5", 2, 2, 0x7C00}, FormatCase{"r5g6b5", 3, 2, 0xF800},
                                           FormatCase{"r8g8b8", 5, 3, 0xFF0000},
                                           FormatCase{"x8r8g8b8", 7, 4, 0x00FF0000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, PalettedCopyUsesGivenConvertedPalettes) {
    Surface s;
    s.create_offscreen(4, 1, 0, 3);
    s.lock();
    // Four pixels of two bytes each: the whole row.
    std::memset(s.bits, 0, 8);
    const uint8_t image[] = {2, 0, 1, 0, 7, 255};
    uint16_t table[256] = {};
    table[7] = 0x1234;
    table[255] = 0xFFFF;
    // No RGB palette is given; the 16-bit table is used as it stands. Index 7 at column 1 takes
    // 0x1234, while index 255 at column 2 is skipped although its entry holds 0xFFFF.
    s.draw_paletted_image(1, 0, image, nullptr, 0, table, nullptr);
    EXPECT_EQ(s.read_pixel(s.bits + 2), 0x1234u);
    EXPECT_EQ(s.read_pixel(s.bits + 4), 0u);
    s.unlock();
}

// ---- Display format, palettes, gamma ----

TEST_F(SurfaceTest, DisplayFormatTakesTheModesFormatAndThePalette) {
    // The format comes from the display mode, X8R8G8B8 here, not from the back buffer, which has
    // alpha and code 11. The 2D routines are switched to it as well.
    display_format.init(device_object.device);
    EXPECT_TRUE(display_format.is_initialised());
    EXPECT_EQ(display_format.pixel_format, 7);
    EXPECT_EQ(gx2d::get_pixel_format(), 7);

    // Eight header bytes, which the loader skips, then 256 RGB triples. Entry 10 is therefore 10,
    // 245 and 5, with a zero fourth byte added in memory.
    std::string bytes(8, 'x');
    for (int i = 0; i < 256; ++i) bytes += {char(i), char(255 - i), char(i / 2)};
    dir.write("RESOURCE/PAL_STD.RES", bytes);
    EXPECT_EQ(display_format.load_palette("RESOURCE\\PAL_STD.RES"), 1);
    EXPECT_EQ(display_format.palette_loaded, 1);
    EXPECT_EQ(display_format.palette[10][0], 10);
    EXPECT_EQ(display_format.palette[10][1], 245);
    EXPECT_EQ(display_format.palette[10][2], 5);
    EXPECT_EQ(display_format.palette[10][3], 0);

    display_format.release();
    EXPECT_FALSE(display_format.is_initialised());
    EXPECT_EQ(display_format.device, nullptr);
    // -1 marks that no format is known.
    EXPECT_EQ(display_format.pixel_format, -1);
}

TEST_F(SurfaceTest, TheGamesStandardPaletteLoads) {
    // Moves file access to the game's folder, in place of the fixture's temporary one.
    test::GameDataRoot root;
    EXPECT_EQ(display_format.load_palette("RESOURCE\\PAL_STD.RES"), 1);
    EXPECT_EQ(display_format.palette_loaded, 1);
    // Six levels per channel in steps of 51 make 216 colours, so entry 215 is white and entry 1
    // has blue 51. Entry 255, the index that image copies skip, is magenta.
    const uint8_t cube_last[3] = {255, 255, 255}, key[3] = {255, 0, 255};
    EXPECT_EQ(std::memcmp(display_format.palette[215], cube_last, 3), 0);
    EXPECT_EQ(std::memcmp(display_format.palette[255], key, 3), 0);
    EXPECT_EQ(display_format.palette[1][2], 51);
}

struct PaletteSourceCase {
    const char* name;
    std::string source;
    std::string error; // empty: accepted
};

class PaletteSource : public ::testing::TestWithParam<PaletteSourceCase> {};

// Builds n equal source lines, so a case can place its fault at a known line number.
std::string entries(int n, const std::string& line = "1 2 3") {
    std::string s;
    for (int i = 0; i < n; ++i) s += line + "\n";
    return s;
}

TEST_P(PaletteSource, BuildsTheFileOrNamesTheFault) {
    std::string image, error;
    bool ok = tools::palette_from_source(GetParam().source, image, error);
    EXPECT_EQ(ok, GetParam().error.empty()) << error;
    EXPECT_EQ(error, GetParam().error);
    if (ok) {
        // 8 header bytes plus 256 × 3 colour bytes.
        ASSERT_EQ(image.size(), 776u);
        EXPECT_EQ(image.substr(0, 8), std::string(8, '\0'));
        EXPECT_EQ(image.substr(8, 3), "\x01\x02\x03");
        // The last entry starts at 8 + 255 × 3 = 773. The length is given because a zero byte in
        // the middle would end a plain C string.
        EXPECT_EQ(image.substr(773, 3), std::string("\xFA\0\xFF", 3));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteSource,
    ::testing::Values(PaletteSourceCase{"complete", "; a comment\n\n" + entries(255) + " 250 0  255 \r\n", ""},
                      PaletteSourceCase{"too_few", entries(255), "256 entries expected, found 255"},
                      PaletteSourceCase{"too_many", entries(257), "line 257: more than 256 entries"},
                      PaletteSourceCase{"value_too_big", entries(3) + "1 256 3\n",
                                        "line 4: expected three values 0 to 255"},
                      PaletteSourceCase{"missing_value", "1 2\n", "line 1: expected three values 0 to 255"},
                      PaletteSourceCase{"trailing_text", "1 2 3 x\n", "line 1: expected three values 0 to 255"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, AnUnknownDisplayFormatIsReportedAndTakenAsR5G6B5) {
    // Without a device there is no mode to ask, so init shows one message and goes on with code 3
    // for itself and the 2D routines.
    display_format.init(nullptr);
    ASSERT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.text(0), "Cannot determine the pixel format of this display mode.");
    EXPECT_EQ(display_format.pixel_format, 3);
    EXPECT_EQ(gx2d::get_pixel_format(), 3);
}

TEST(GammaLookup, TakesTheHighByteOfTheChannel) {
    D3DGAMMARAMP ramp{};
    ramp.red[10] = 0x1234;
    ramp.green[10] = 0x5678;
    ramp.blue[10] = 0x9ABC;
    EXPECT_EQ(gamma_lookup(ramp, 0, 10), 0x12);
    EXPECT_EQ(gamma_lookup(ramp, 1, 10), 0x56);
    EXPECT_EQ(gamma_lookup(ramp, 2, 10), 0x9A);
    // Channels are 0, 1 and 2 for red, green and blue; another number gives -1, which no real ramp
    // byte can equal.
    EXPECT_EQ(gamma_lookup(ramp, 3, 10), -1);
}

TEST(PaletteSetTest, CopiesTablesAndBuildsOpaqueArgb) {
    uint8_t rgb[768];
    // The values wrap every 256 bytes: entry 1 is 3, 4, 5 and entry 255, at bytes 765 to 767, is
    // 253, 254, 255.
    for (int i = 0; i < 768; ++i) rgb[i] = uint8_t(i);
    PaletteSet set(rgb, nullptr, nullptr, nullptr);
    ASSERT_NE(set.rgb, nullptr);
    EXPECT_EQ(set.table, nullptr);
    rgb[3] = 99; // the set keeps its own copy
    // With true, entry 255 gets alpha 0 and becomes 0x00FDFEFF, while entry 1 is opaque. With
    // false, entry 255 is opaque too.
    set.build_argb(true);
    EXPECT_EQ(set.palette32[1], 0xFF030405u);
    EXPECT_EQ(set.palette32[255], uint32_t((765 % 256) << 16 | (766 % 256) << 8 | (767 % 256)));
    set.build_argb(false);
    EXPECT_EQ(set.palette32[255] >> 24, 0xFFu);

    // Without RGB colours there is nothing to convert, so building leaves the 32-bit palette null
    // instead of reading through a null pointer.
    PaletteSet none(nullptr, rgb, nullptr, nullptr);
    EXPECT_EQ(none.table, nullptr);
    none.build_argb(true);
    EXPECT_EQ(none.palette32, nullptr);
}

TEST_F(SurfaceTest, SystemCursorSuspendsAndResumesTheScreenLock) {
    screen_surface.attach(device_object.back_buffer);
    screen_surface.lock();
    // Showing the cursor suspends the screen surface's lock and hiding it resumes it, so the two
    // calls must come in pairs: the depth goes 1, 2, 1 and, after the unlock, 0.
    show_system_cursor();
    EXPECT_EQ(screen_surface.locked, 0);
    hide_system_cursor();
    EXPECT_EQ(screen_surface.locked, 1);
    screen_surface.unlock();
    EXPECT_EQ(screen_surface.lock_depth, 0);
}

// ---- BMP captures ----

struct BmpCase {
    const char* name;
    int32_t width;
    int32_t code;
    uint32_t row_bytes;
    bool darken;
};

class SurfaceBmp : public SurfaceTest, public ::testing::WithParamInterface<BmpCase> {};

// Steps of 7, 53 and 91 give neighbouring pixels, rows and channels different values, so swapped
// channels or flipped rows do not pass.
uint8_t channel_value(int x, int y, int k) { return uint8_t((x * 7 + y * 53 + k * 91) & 0xFF); }

TEST_P(SurfaceBmp, RowsArePaddedAndColoursGoThroughTheRamp) {
    const BmpCase& c = GetParam();
    const int32_t height = 3;
    Surface s;
    s.create_offscreen(c.width, height, 0, c.code);
    ASSERT_NE(s.surface, nullptr);
    s.lock();
    gx2d::set_pixel_format(c.code);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint8_t rgb[3] = {channel_value(x, y, 0), channel_value(x, y, 1), channel_value(x, y, 2)};
            uint32_t pixel = Surface::rgb_to_pixel(rgb);
            std::memcpy(s.bits + y * s.pitch + x * s.bytes_per_pixel, &pixel, size_t(s.bytes_per_pixel));
        }
    s.unlock();

    D3DGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i) {
        // The darkening ramp halves red and blue and quarters green: 200 gives high bytes 100 and
        // 50. The identity ramp returns each byte unchanged.
        uint16_t v = c.darken ? uint16_t(i * 128) : uint16_t(i * 257);
        ramp.red[i] = v;
        ramp.green[i] = uint16_t(c.darken ? i * 64 : v);
        ramp.blue[i] = v;
    }
    device_object.device->SetGammaRamp(0, 0, &ramp);

    // The surface is unlocked at this point; saving takes its own lock and has to give it back, as
    // the next two checks show.
    ASSERT_TRUE(s.save_bmp("TWD000.BMP"));
    EXPECT_EQ(s.lock_depth, 0);
    EXPECT_EQ(s.locked, 0);
    std::string file = dir.read("TWD000.BMP");
    // 54 bytes of headers, then rows of three bytes per pixel padded to a multiple of four: 1366 ×
    // 3 = 4098 becomes 4100, while 800 × 3 = 2400 needs no padding. 16-bit and 32-bit surfaces are
    // saved at three bytes per pixel too.
    ASSERT_EQ(file.size(), 54u + c.row_bytes * height);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/TWD000.BMP.tmp"));

    int w = 0, h = 0, n = 0;
    unsigned char* decoded =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file.data()), int(file.size()), &w, &h, &n, 3);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, height);
    // Set again because the expected colours are packed and unpacked below under the process-wide
    // format, which saving may have changed.
    gx2d::set_pixel_format(c.code);
    // Counts wrong channels. The first five are reported one by one and the total is checked at
    // the end, so a broken picture does not flood the log.
    int bad = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // What the surface holds, through the ramp.
            const uint8_t rgb[3] = {channel_value(x, y, 0), channel_value(x, y, 1), channel_value(x, y, 2)};
            uint8_t held[3];
            // Packing and unpacking gives the colour the surface can hold; in r5g6b5 the low bits
            // are gone before the ramp applies. BMP loses nothing, so the match must be exact.
            Surface::pixel_to_rgb(Surface::rgb_to_pixel(rgb), held);
            const unsigned char* got = decoded + (size_t(y) * size_t(w) + size_t(x)) * 3;
            for (int k = 0; k < 3; ++k)
                if (got[k] != gamma_lookup(ramp, k, held[k]) && bad++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << int(got[k]);
        }
    stbi_image_free(decoded);
    EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, SurfaceBmp,
                         ::testing::Values(BmpCase{"w800_x8r8g8b8_identity", 800, 7, 2400, false},
                                           BmpCase{"w1366_x8r8g8b8_darkened", 1366, 7, 4100, true},
                                           BmpCase{"w1366_r5g6b5_identity", 1366, 3, 4100, false},
                                           BmpCase{"w800_r8g8b8_darkened", 800, 5, 2400, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceTest, AFailingCaptureLeavesNoFileAndNoBox) {
    Surface s;
    s.create_offscreen(16, 4, 0, 7);
    // The folder does not exist: the file cannot be created.
    EXPECT_FALSE(s.save_bmp("NOFOLDER\\TWD001.BMP"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/NOFOLDER"));
    EXPECT_EQ(boxes.shown_count(), 0u);
    EXPECT_EQ(s.lock_depth, 0);
    EXPECT_EQ(s.locked, 0);

    // A write that fails half-way leaves the earlier capture of that name as it was and no partial file.
    dir.write("TWD002.BMP", "older");
    // One write gets through and the next fails, so the error comes after output has begun. The
    // call with 0 below ends this before other files are touched.
    platform::fs_fail_next_writes(1, 1);
    EXPECT_FALSE(s.save_bmp("TWD002.BMP"));
    platform::fs_fail_next_writes(0);
    EXPECT_EQ(dir.read("TWD002.BMP"), "older");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/TWD002.BMP.tmp"));
    EXPECT_EQ(boxes.shown_count(), 0u);
}

// ---- 2D routines ----

TEST(Pixel2d, ConversionsAndFillsFollowTheFormat) {
    struct Row {
        int32_t code;
        uint32_t colour;
        uint32_t pixel;
    };
    const Row rows[] = {{2, 0x000000FF, 0x7C00},
                        {3, 0x000000FF, 0xF800},
                        {7, 0x000000FF, 0x00FF0000},
                        {11, 0x80102030, 0x80302010},
                        {5, 0x00102030, 0x302010}};
    for (const Row& r : rows) {
        // The conversions read the process-wide format, so it is set anew for every row.
        gx2d::set_pixel_format(r.code);
        EXPECT_EQ(gx2d::colour_to_pixel(r.colour), r.pixel) << r.code;
    }
    gx2d::set_pixel_format(3);
    EXPECT_EQ(gx2d::pixel_to_colour(0xFFFF), 0x00F8FCF8u); // red 248, green 252, blue 248

    // 24-bit, five wide: each row gets its 15 bytes and nothing more.
    gx2d::set_pixel_format(5);
    std::vector<uint8_t> bits(3 * 20, 0xEE);
    // Columns 1 to 5 and rows 1 to 2, both ends included: bytes 3 to 17 of a 20-byte row.
    gx2d::fill_rect(bits.data(), 20, 1, 1, 5, 2, 0x112233);
    for (int y = 0; y < 3; ++y)
        for (int b = 0; b < 20; ++b) {
            bool inside = y >= 1 && b >= 3 && b < 18;
            // Low byte first, so each pixel reads 33 22 11 in memory.
            uint8_t expected = inside ? uint8_t(0x112233 >> (8 * ((b - 3) % 3))) : 0xEE;
            EXPECT_EQ(bits[size_t(y) * 20 + size_t(b)], expected) << y << "," << b;
        }
    // This test has no fixture to restore the shared format, so it does so itself.
    gx2d::reset_pixel_format();
}

} // namespace
