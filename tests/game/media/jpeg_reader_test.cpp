// The album's JPEG reader: our own pictures decode to the pixels written (within JPEG's loss), and a
// missing, damaged, truncated or oversized file loads as nothing instead of ending the program.
#include "game/media/jpeg_reader.h"
#include "platform/fs.h"
#include "platform/jpeg_encoder.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A picture whose colours change across and down, as a photo's do.
std::vector<uint8_t> test_picture(uint32_t w, uint32_t h) {
    // Widening to size_t before multiplying keeps the byte count out of 32-bit arithmetic.
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            // Both sides must be at least 2, since the ramps divide by w - 1 and h - 1. With w =
            // 80, column 0 gives 0, column 40 gives 40 * 255 / 79 = 129 and column 79 gives 255.
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = uint8_t(x < w / 2 ? 40 : 200);
        }
    return rgb;
}

bool write_jpeg(const char* path, const std::vector<uint8_t>& rgb, uint32_t w, uint32_t h) {
    platform::JpegEncoder encoder;
    const int handle = platform::fs_create(path);
    // ok carries the first failure forward: once it is false, no further row is written and finish
    // is not called.
    bool ok = handle != -1 && encoder.start(handle, w, h, 80);
    for (uint32_t y = 0; ok && y < h; ++y) ok = encoder.write_row(&rgb[size_t(y) * w * 3]);
    ok = ok && encoder.finish();
    platform::fs_close(handle);
    return ok;
}

class JpegReading : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so each test can rely on a complete
    // 80x60 file and its bytes.
    void SetUp() override {
        picture = test_picture(80, 60);
        ASSERT_TRUE(write_jpeg("XHOTO000.JPG", picture, 80, 60));
        bytes = dir.read("XHOTO000.JPG");
    }

    test::TempGameDir dir;
    std::vector<uint8_t> picture;
    std::string bytes;
};

TEST_F(JpegReading, AThumbnailDecodesToTheWrittenPixels) {
    JpegReader reader;
    ASSERT_TRUE(reader.load("XHOTO000.JPG"));
    EXPECT_EQ(reader.width, 80u);
    EXPECT_EQ(reader.height, 60u);
    EXPECT_EQ(reader.components, 3u);
    ASSERT_NE(reader.pixels, nullptr);
    int worst = 0;
    long total = 0;
    for (size_t i = 0; i < picture.size(); ++i) {
        const int d = std::abs(int(reader.pixels[i]) - int(picture[i]));
        worst = std::max(worst, d);
        total += d;
    }
    EXPECT_LE(worst, 48); // quality 80 with chroma halved, at the sharp blue edge
    // Over 80 * 60 * 3 = 14400 bytes this allows a summed error of 43200, so a few bad pixels at
    // the blue edge pass but a general colour shift does not.
    EXPECT_LE(double(total) / double(picture.size()), 3.0);
    // The first 240 bytes are the top row: red rises across it, green is 0.
    EXPECT_NEAR(reader.pixels[0], 0, 8);
    // The last pixel of the top row is number 79, so its red byte is at 79 * 3 = 237.
    EXPECT_NEAR(reader.pixels[237], 255, 8);
    EXPECT_NEAR(reader.pixels[1], 0, 8);
    EXPECT_NEAR(reader.pixels[240 * 59 + 1], 255, 8); // the last row is green
}

TEST_F(JpegReading, ASecondPictureReplacesTheFirst) {
    const std::vector<uint8_t> small = test_picture(16, 8);
    ASSERT_TRUE(write_jpeg("SMALL.JPG", small, 16, 8));
    JpegReader reader;
    ASSERT_TRUE(reader.load("XHOTO000.JPG"));
    ASSERT_TRUE(reader.load("SMALL.JPG"));
    EXPECT_EQ(reader.width, 16u);
    EXPECT_EQ(reader.height, 8u);
    EXPECT_NE(reader.pixels, nullptr);
    // A failed load must also drop the picture loaded before it, or the caller would go on showing
    // the old one.
    EXPECT_FALSE(reader.load("MISSING.JPG"));
    EXPECT_EQ(reader.pixels, nullptr);
    EXPECT_EQ(reader.width, 0u);
}

// Offset of the first byte after a marker (0xFF, code).
size_t after_marker(const std::string& b, uint8_t code) {
    // Writing the bound as i + 1 < size keeps an empty string from wrapping size() - 1 around.
    // This is a plain byte search for the first match: in FF D8 FF C0, code C0 is found at 2 and
    // the result is 4.
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (uint8_t(b[i]) == 0xFF && uint8_t(b[i + 1]) == code) return i + 2;
    return std::string::npos;
}

struct BrokenCase {
    const char* name;
    std::string (*damage)(const std::string& good);
};

// The names become test names, so they may hold only letters, digits and underscores. In
// header_only, the 12 bytes kept after FF DA are the rest of a three-component scan header: length
// 2, count 1, two per component, and 3 closing bytes. The cut therefore falls just where the
// compressed data begins.
const BrokenCase broken_cases[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"not_a_jpeg", [](const std::string&) { return std::string("PK\x03\x04 this is no picture at all"); }},
    {"header_only", [](const std::string& b) { return b.substr(0, after_marker(b, 0xDA) + 12); }},
    {"cut_in_half", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
    {"end_marker_missing", [](const std::string& b) { return b.substr(0, b.size() - 2); }},
    {"zero_width",
     [](const std::string& b) {
         std::string d = b;
         const size_t sof = after_marker(b, 0xC0); // length (2), precision (1), height (2), width (2)
         d[sof + 5] = d[sof + 6] = 0;
         return d;
     }},
    {"sides_too_large",
     [](const std::string& b) {
         std::string d = b;
         const size_t sof = after_marker(b, 0xC0);
         // Bytes 3 to 6 are height and width, so both sides become 65535.
         for (size_t i = 3; i < 7; ++i) d[sof + i] = char(0xFF);
         return d;
     }},
    {"scan_overwritten_by_markers",
     [](const std::string& b) {
         std::string d = b;
         const size_t sos = after_marker(b, 0xDA) + 12;
         // The headers stay intact, so the damage is met only while decoding the scan. At most 200
         // bytes are replaced, which makes 100 restart markers in a row.
         for (size_t i = sos; i + 2 < d.size() && i < sos + 200; i += 2) {
             d[i] = char(0xFF);
             d[i + 1] = char(0xD3);
         }
         return d;
     }},
};

class BrokenJpeg : public JpegReading, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenJpeg, LoadsAsNothing) {
    dir.write("BROKEN.JPG", GetParam().damage(bytes));
    JpegReader reader;
    // Loading a good picture first means the checks below show that the failed load cleared it,
    // not that the reader was still empty.
    ASSERT_TRUE(reader.load("XHOTO000.JPG"));
    EXPECT_FALSE(reader.load("BROKEN.JPG"));
    EXPECT_EQ(reader.pixels, nullptr);
    EXPECT_EQ(reader.width, 0u);
    // The reader is ready for the next picture.
    EXPECT_TRUE(reader.load("XHOTO000.JPG"));
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenJpeg, ::testing::ValuesIn(broken_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
