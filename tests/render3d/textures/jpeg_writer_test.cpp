// JPEG pictures of surfaces, decoded by an independent decoder (stb_image): quality, the gamma ramp,
// 16-bit formats, wide rows, failures that keep an older picture, and the library's message text.
#include "platform/fs.h"
#include "render3d/textures/jpeg_writer.h"
#include "render3d/textures/pixel_2d.h"
#include "render3d/textures/surface.h"
#include "tests/render3d/states/device_object_fixture.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
#include <sys/resource.h>

using namespace d3d;

namespace {

// Writes surfaces as JPEG files through the shared jpeg_writer and checks the files by decoding
// them again. The fixture makes a device and gives it an identity gamma ramp; a test may then
// replace the ramp, fill a surface, write it and compare the decoded pixels with the colours the
// surface held. The 2D pixel format is shared by the whole process, so helpers set it before
// packing or unpacking and leave a different one behind for the writer to cope with. Failure tests
// check the return value, the older file, leftover files and the surface's lock state.
struct Rgb8 {
    uint8_t r, g, b;
};

class JpegWriterTest : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        gx2d::reset_pixel_format();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_TRUE(device_object.init());
        // An identity ramp: i * 257 repeats the byte in both halves, so 200 gives 51400 (0xC8C8),
        // whose high byte is 200 again. It needs the device made just above.
        set_ramp([](int i) { return i * 257; }, [](int i) { return i * 257; }, [](int i) { return i * 257; });
    }
    void TearDown() override {
        gx2d::reset_pixel_format();
        DeviceObjectFixture::TearDown();
    }

    // Each function maps an entry 0 to 255 to a 16-bit ramp value; results above 65535 would wrap
    // in the cast.
    template <typename R, typename G, typename B>
    void set_ramp(R red, G green, B blue) {
        D3DGAMMARAMP ramp;
        for (int i = 0; i < 256; ++i) {
            ramp.red[i] = uint16_t(red(i));
            ramp.green[i] = uint16_t(green(i));
            ramp.blue[i] = uint16_t(blue(i));
        }
        device_object.device->SetGammaRamp(0, 0, &ramp);
    }

    // Fills the surface from a colour function; returns the colours it holds, unpacked by its format.
    template <typename F>
    std::vector<Rgb8> fill(Surface& s, F colour) {
        std::vector<Rgb8> held;
        s.lock();
        // rgb_to_pixel and pixel_to_rgb are static and follow the process-wide format, not the
        // surface, so it has to match before the loop.
        gx2d::set_pixel_format(s.pixel_format);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const Rgb8 c = colour(x, y);
                const uint8_t rgb[3] = {c.r, c.g, c.b};
                const uint32_t pixel = Surface::rgb_to_pixel(rgb);
                // Copies just the pixel's low bytes, so a 3-byte pixel does not spill into its
                // neighbour. Rows step by the pitch, which may be larger than the width in bytes.
                std::memcpy(s.bits + y * s.pitch + x * s.bytes_per_pixel, &pixel, size_t(s.bytes_per_pixel));
                uint8_t back[3];
                Surface::pixel_to_rgb(pixel, back);
                // Keeps the colour after packing. A 16-bit surface drops low bits, and comparing
                // with the requested colour would blame the JPEG for that loss. The order, row by
                // row, matches the decoder's.
                held.push_back({back[0], back[1], back[2]});
            }
        s.unlock();
        // Another current format than the surface's: the writer must switch to the surface's own.
        gx2d::set_pixel_format(s.bytes_per_pixel == 4 ? 3 : 7);
        return held;
    }

    struct Decoded {
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
    };
    // Asks for three channels, while n reports how many the file really has, so a grey JPEG is
    // noticed. EXPECT is used because ASSERT cannot leave a function that returns a value; a
    // failed decode returns no pixels.
    Decoded decode(const std::string& name) {
        Decoded d;
        const std::string file = dir.read(name);
        int n = 0;
        unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file.data()),
                                                      int(file.size()), &d.width, &d.height, &n, 3);
        EXPECT_NE(pixels, nullptr) << stbi_failure_reason();
        if (!pixels) return d;
        EXPECT_EQ(n, 3);
        d.rgb.assign(pixels, pixels + size_t(d.width) * size_t(d.height) * 3);
        stbi_image_free(pixels);
        return d;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.path() + "/" + name); }
};

// Stays clear of both ends of the range, so nothing clips: red 40 to 215, green 30 to 225, blue 28
// to 228.
Rgb8 smooth(int x, int y) {
    return {uint8_t(40 + (x * 3) % 176), uint8_t(30 + (y * 5) % 196), uint8_t(128 + 100 * std::sin((x + y) / 9.0))};
}

// Peak signal-to-noise ratio in decibels over all channels. 30 dB means a mean squared error of
// about 65, or roughly 8 steps per channel. Equal pictures return 99 in place of a division by
// zero. The decoded data must be at least as long as the held pixels, so callers check the size
// first.
double psnr(const std::vector<Rgb8>& held, const std::vector<uint8_t>& got) {
    double sum = 0;
    for (size_t i = 0; i < held.size(); ++i) {
        const int want[3] = {held[i].r, held[i].g, held[i].b};
        for (int k = 0; k < 3; ++k) {
            const double d = double(got[i * 3 + size_t(k)]) - want[k];
            sum += d * d;
        }
    }
    const double mse = sum / double(held.size() * 3);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The first quantisation table's first value (the luminance DC step): 16 × 40% at quality 80.
int first_quantiser(const std::string& file) {
    // After the two marker bytes come two length bytes and one byte for precision and table
    // number, so the first value sits at offset 5. Returns -1 if the marker is absent or the file
    // ends too soon.
    const size_t at = file.find("\xff\xdb");
    return at == std::string::npos || at + 5 >= file.size() ? -1 : uint8_t(file[at + 5]);
}

struct SmoothCase {
    const char* name;
    int32_t code;
    int32_t width;
    int32_t height;
};

class JpegSmooth : public JpegWriterTest, public ::testing::WithParamInterface<SmoothCase> {};

TEST_P(JpegSmooth, ComesBackAboveThirtyDecibelsWithAnIdentityRamp) {
    const SmoothCase& c = GetParam();
    Surface s;
    s.create_offscreen(c.width, c.height, 0, c.code);
    ASSERT_NE(s.surface, nullptr);
    const std::vector<Rgb8> held = fill(s, smooth);

    ASSERT_EQ(jpeg_writer.write_surface("PHOTO.JPG", &s), 1);
    // The writer takes its own lock, and must leave the surface as unlocked as it found it.
    EXPECT_EQ(s.lock_depth, 0);
    EXPECT_EQ(s.locked, 0);
    EXPECT_FALSE(exists("PHOTO.JPG.tmp"));

    const std::string file = dir.read("PHOTO.JPG");
    // Searching the whole file works because an FF byte in the scan data is followed by a zero or
    // a restart marker, so compressed pixels cannot imitate these frame markers.
    EXPECT_NE(file.find("\xff\xc0"), std::string::npos) << "baseline frame";
    EXPECT_EQ(file.find("\xff\xc2"), std::string::npos) << "no progressive frame";
    // 16 scaled by 40% is 6.4, which the library rounds to 6.
    EXPECT_EQ(first_quantiser(file), 6);
    const Decoded d = decode("PHOTO.JPG");
    ASSERT_EQ(d.width, c.width);
    ASSERT_EQ(d.height, c.height);
    EXPECT_GT(psnr(held, d.rgb), 30.0);
    EXPECT_EQ(boxes.shown_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, JpegSmooth,
                         ::testing::Values(SmoothCase{"r5g6b5_2_bytes", 3, 96, 64},
                                           SmoothCase{"r8g8b8_3_bytes", 5, 96, 64},
                                           SmoothCase{"x8r8g8b8_4_bytes", 7, 96, 64},
                                           SmoothCase{"rows_wider_than_4096", 7, 5000, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JpegWriterTest, ADarkeningRampDarkensEachChannelAsItsEntriesSay) {
    // Worked through for the fill colour: red 200 × 128 = 25600, high byte 100; green 180 × 64 =
    // 11520, high byte 45; blue 65535 - 60 × 257 = 50115, high byte 195.
    set_ramp([](int i) { return i * 128; }, [](int i) { return i * 64; }, [](int i) { return 65535 - i * 257; });
    Surface s;
    s.create_offscreen(32, 32, 0, 7);
    fill(s, [](int, int) { return Rgb8{200, 180, 60}; });
    ASSERT_EQ(jpeg_writer.write_surface("DARK.JPG", &s), 1);
    const Decoded d = decode("DARK.JPG");
    ASSERT_EQ(d.rgb.size(), 32u * 32u * 3u);
    // Row 16, column 16. The picture is one flat colour, so compression shifts it very little and
    // a tolerance of 3 is enough.
    const size_t centre = (16 * 32 + 16) * 3;
    EXPECT_NEAR(d.rgb[centre], 100, 3);     // red at half
    EXPECT_NEAR(d.rgb[centre + 1], 45, 3);  // green at a quarter
    EXPECT_NEAR(d.rgb[centre + 2], 195, 3); // blue inverted
}

TEST_F(JpegWriterTest, SixteenBitChannelsWidenAsTheirFormatUnpacksThem) {
    struct Case {
        const char* name;
        int32_t code;
        uint16_t pixel;
    };
    // 0x8410 holds 16, 32 and 16 in its 5, 6 and 5 bits: the top bit of each field alone.
    for (const Case& c : {Case{"x1r5g5b5 red and blue full", 2, 0x7C1F}, Case{"r5g6b5 green full", 3, 0x07E0},
                          Case{"r5g6b5 mid grey", 3, 0x8410}}) {
        Surface s;
        s.create_offscreen(16, 16, 0, c.code);
        ASSERT_NE(s.surface, nullptr) << c.name;
        s.lock();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) std::memcpy(s.bits + y * s.pitch + x * 2, &c.pixel, 2);
        s.unlock();
        // The expected colour is unpacked under the case's own format; then the current format
        // moves to 7, so the writer gets the right result only by switching to the surface's.
        gx2d::set_pixel_format(c.code);
        uint8_t want[3];
        Surface::pixel_to_rgb(c.pixel, want);
        gx2d::set_pixel_format(7);

        ASSERT_EQ(jpeg_writer.write_surface("WIDE.JPG", &s), 1) << c.name;
        const Decoded d = decode("WIDE.JPG");
        ASSERT_EQ(d.rgb.size(), 16u * 16u * 3u) << c.name;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(d.rgb[(8 * 16 + 8) * 3 + k], want[k], 2) << c.name << " channel " << k;
    }
}

TEST_F(JpegWriterTest, AMissingFolderReturnsZero) {
    Surface s;
    s.create_offscreen(16, 16, 0, 7);
    // The failure is reported by the return value alone: no message box, no folder made and no
    // lock left behind.
    EXPECT_EQ(jpeg_writer.write_surface("NOFOLDER\\PHOTO.JPG", &s), 0);
    EXPECT_FALSE(exists("NOFOLDER"));
    EXPECT_EQ(s.lock_depth, 0);
    EXPECT_EQ(boxes.shown_count(), 0u);
}

// A write that fails part-way: the older picture stays, no partial file is left, the game goes on.
TEST_F(JpegWriterTest, AFailingWriteKeepsTheOlderPicture) {
    Surface s;
    s.create_offscreen(256, 256, 0, 7);
    // A busy pattern compresses badly, so the file needs more than one write and outgrows the
    // 6000-byte limit below. A flat picture might reach neither failure.
    fill(s, [](int x, int y) { return Rgb8{uint8_t(x * 37 ^ y * 11), uint8_t(x * y), uint8_t(y * 91 + x)}; });
    dir.write("PHOTO.JPG", "older");

    platform::fs_fail_next_writes(1, 1); // the file layer refuses the second write
    EXPECT_EQ(jpeg_writer.write_surface("PHOTO.JPG", &s), 0);
    platform::fs_fail_next_writes(0);
    EXPECT_EQ(dir.read("PHOTO.JPG"), "older");
    EXPECT_FALSE(exists("PHOTO.JPG.tmp"));

    // A full device: the file size limit stops the writes with an error.
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error instead.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Lowers the soft limit alone; the hard limit stays, so the old value can be put back.
    small.rlim_cur = 6000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit and the signal handler belong to the
    // whole process and must be restored before any check can fail.
    const int32_t written = jpeg_writer.write_surface("PHOTO.JPG", &s);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(dir.read("PHOTO.JPG"), "older");
    EXPECT_FALSE(exists("PHOTO.JPG.tmp"));
    EXPECT_EQ(s.lock_depth, 0);
    EXPECT_EQ(s.locked, 0);
    EXPECT_EQ(boxes.shown_count(), 0u);

    // The writer is ready for the next picture.
    EXPECT_EQ(jpeg_writer.write_surface("PHOTO.JPG", &s), 1);
    EXPECT_EQ(decode("PHOTO.JPG").width, 256);
}

TEST_F(JpegWriterTest, TheLibrarysMessageIsShownAsTextNeverAsAFormat) {
    jpeg_compress_struct* record = jpeg_writer.encoder.record();
    record->err->msg_code = JTRC_TFILE_OPEN;
    // The message for this code contains one %s, which the library fills with this text. Using the
    // result as a format again would make %s and %n read arguments that do not exist.
    std::strcpy(record->err->msg_parm.s, "%s%n%x 100%");
    record->err->output_message(reinterpret_cast<j_common_ptr>(record));
    ASSERT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.text(0), "Opened temporary file %s%n%x 100%");
}

} // namespace
