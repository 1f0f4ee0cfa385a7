// Video recordings checked with FFmpeg's own tools (ffprobe for the container and stream, ffmpeg to
// decode pictures): the profile from the game folder, each input pixel format and the writer's life cycle.
#include "engine/app_globals.h"
#include "engine/video_writer.h"
#include "platform/byte_stream.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Standard output of a command line built only from fixed words and our own temporary paths.
std::string run(const std::string& command) {
    // A tool that cannot be started gives an empty string, not an error, so the failure appears in
    // the caller's comparison. The output is appended by length because raw pictures may contain
    // zero bytes.
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// The single quotes keep the shell from splitting or expanding the path. The path itself must not
// contain one.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// key=value lines of ffprobe for the first video stream and the container.
std::map<std::string, std::string> probe(const std::string& path) {
    // With -count_frames ffprobe decodes the stream and reports how many frames it really read in
    // nb_read_frames, so the number does not rest on what the header claims.
    std::istringstream lines(run("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                 "stream=codec_name,width,height,r_frame_rate,nb_read_frames:format=format_name "
                                 "-of default=noprint_wrappers=1 " +
                                 quoted(path)));
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(lines, line);) {
        size_t eq = line.find('=');
        // A key that ffprobe did not print is absent from the map, and the tests' operator[] then
        // yields an empty string, which fails the comparison.
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

constexpr int out_width = 320;
constexpr int out_height = 240;

// The first picture as R, G, B bytes, top row first.
std::string first_picture(const std::string& path) {
    // One picture is 320 * 240 * 3 = 230,400 bytes, with no header and no padding between the
    // rows.
    return run("ffmpeg -v error -i " + quoted(path) + " -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
}

struct Rgb {
    int r, g, b;
};

// A frame whose first rows (the bottom of the picture) are `low_left` on the left and `low_right` on
// the right, and whose other rows are `high`.
constexpr Rgb low_left{200, 40, 90};
constexpr Rgb low_right{240, 220, 40};
constexpr Rgb high{30, 160, 220};

// Pixels packed by hand, as the 2D formats lay them out in memory.
void put_pixel(ByteWriter& w, int32_t code, Rgb c) {
    switch (code) {
    // Five bits for each channel: low_left {200, 40, 90} becomes 25, 5 and 11, which packs to
    // 0x64AB.
    case 2: w.u16(uint16_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3)); break;
    // Green keeps six bits here, so it loses two low bits where the other channels lose three.
    case 3: w.u16(uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3)); break;
    case 5:
        // Written byte by byte with blue first, since three bytes do not fill an integer type.
        w.u8(uint8_t(c.b));
        w.u8(uint8_t(c.g));
        w.u8(uint8_t(c.r));
        break;
    case 7: w.u32(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b)); break;
    // The alpha is neither zero nor full, yet the expected colours are the same as for the other
    // formats. Blending by alpha would therefore show up as a wrong colour.
    case 11: w.u32(0x40000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b)); break;
    }
}

// The rows follow each other without padding. The sizes used in these tests give rows that are a
// multiple of four bytes in their formats, for example 200 * 3 = 600 and 160 * 3 = 480. A code
// unknown to put_pixel leaves the frame empty.
std::vector<uint8_t> test_frame(int32_t code, int width, int height) {
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put_pixel(w, code, y < height / 2 ? (x < width / 2 ? low_left : low_right) : high);
    return bytes;
}

// Checks the picture in the middle of each region, away from the edges the codec blurs.
void expect_test_picture(const std::string& picture, int tolerance) {
    // Stops before the indexing below can run past a short or empty picture, which is what a
    // failed ffmpeg call returns.
    ASSERT_EQ(picture.size(), size_t(out_width * out_height * 3));
    struct Probe {
        const char* where;
        int x, y;
        Rgb want;
    };
    for (const Probe& p : {Probe{"bottom left", out_width / 4, out_height * 3 / 4, low_left},
                           Probe{"bottom right", out_width * 3 / 4, out_height * 3 / 4, low_right},
                           Probe{"top", out_width / 2, out_height / 4, high}}) {
        // The picture has its top row first, so the bottom regions have the large y. For "bottom
        // left", x = 80 and y = 180 give (180 * 320 + 80) * 3 = 173,040.
        const size_t at = (size_t(p.y) * out_width + size_t(p.x)) * 3;
        // The cast matters where char is signed: a channel of 200 would otherwise be read as -56.
        const int got[3] = {uint8_t(picture[at]), uint8_t(picture[at + 1]), uint8_t(picture[at + 2])};
        const int want[3] = {p.want.r, p.want.g, p.want.b};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << p.where << " channel " << k;
    }
}

class VideoWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(test::game_data_dir() + "/320x240.prx", dir.path() + "/320x240.prx");
        saved_media_flag = app_windows_media;
        app_windows_media = 1;
    }
    // The writer is a global that outlives the test. Its deinit runs here because the temporary
    // folder, a member, is only destroyed after TearDown, so a recording left open by a failed
    // assertion still has its folder.
    void TearDown() override {
        video_writer.deinit();
        app_windows_media = saved_media_flag;
    }
    std::string host(const char* name) const { return dir.path() + "/" + name; }
    bool exists(const char* name) const { return std::filesystem::exists(host(name)); }

    test::TempGameDir dir;
    test::ScriptedDialogs boxes;
    uint8_t saved_media_flag = 0;
};

TEST_F(VideoWriterTest, AClipAtThirtyFramesASecondProbesAsWmv2InAsf) {
    video_writer.open("CLIP.WMV", 7, 800, 600);
    ASSERT_NE(video_writer.sample_buffer, nullptr);
    const std::vector<uint8_t> frame = test_frame(7, 800, 600);
    const int frames = 20;
    // Times are in milliseconds, rounded down from 33.3 per frame: 0, 33, 66, 100 and so on up to
    // 633.
    for (int n = 0; n < frames; ++n) video_writer.write_frame(frame.data(), uint32_t(n * 100 / 3));
    video_writer.close();

    auto p = probe(host("CLIP.WMV"));
    EXPECT_EQ(p["format_name"], "asf");
    EXPECT_EQ(p["codec_name"], "wmv2");
    // The size differs from the 800 by 600 passed to open: the input size describes the frames,
    // not the video.
    EXPECT_EQ(p["width"], "320");
    EXPECT_EQ(p["height"], "240");
    EXPECT_EQ(p["r_frame_rate"], "30/1");
    EXPECT_EQ(p["nb_read_frames"], std::to_string(frames));
    EXPECT_EQ(boxes.shown_count(), 0u);
}

struct InputCase {
    const char* name;
    int32_t code;
    int tolerance; // 16-bit inputs lose the low bits of each channel
};

class VideoWriterInput : public VideoWriterTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(VideoWriterInput, TheFirstRowIsTheBottomOfThePicture) {
    const InputCase& c = GetParam();
    // Another size than the profile's: the frames are scaled.
    const int width = 200, height = 150;
    video_writer.open("INPUT.WMV", c.code, width, height);
    ASSERT_NE(video_writer.sample_buffer, nullptr);
    // The frame starts with its low rows, and the check looks for them at the bottom of the
    // decoded picture. A writer that did not turn the rows over would fail for each format.
    const std::vector<uint8_t> frame = test_frame(c.code, width, height);
    for (int n = 0; n < 3; ++n) video_writer.write_frame(frame.data(), uint32_t(n * 100 / 3));
    video_writer.close();
    expect_test_picture(first_picture(host("INPUT.WMV")), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Codes, VideoWriterInput,
                         ::testing::Values(InputCase{"x1r5g5b5", 2, 24}, InputCase{"r5g6b5", 3, 24},
                                           InputCase{"r8g8b8", 5, 16}, InputCase{"x8r8g8b8", 7, 16},
                                           InputCase{"a8r8g8b8", 11, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoWriterTest, ANullFrameWritesWhatTheCapturePutIntoTheSampleBuffer) {
    video_writer.open("DIRECT.WMV", 5, 160, 120);
    ASSERT_NE(video_writer.sample_buffer, nullptr);
    const std::vector<uint8_t> frame = test_frame(5, 160, 120);
    // The buffer exists only after a successful open and has to hold a whole frame, here 160 * 120
    // * 3 = 57,600 bytes.
    std::copy(frame.begin(), frame.end(), video_writer.sample_buffer);
    video_writer.write_frame(nullptr, 0);
    // Passing the writer's own buffer is allowed too, so source and target may be the same memory.
    // Only the frame count covers this call, as the picture checked below is the first one.
    video_writer.write_frame(video_writer.sample_buffer, 33);
    video_writer.close();
    EXPECT_EQ(probe(host("DIRECT.WMV"))["nb_read_frames"], "2");
    expect_test_picture(first_picture(host("DIRECT.WMV")), 16);
}

TEST_F(VideoWriterTest, FramesOutsideAnOpenFileAreIgnoredAndASecondOpenFinishesTheFirst) {
    const std::vector<uint8_t> frame = test_frame(7, 64, 48);
    video_writer.write_frame(frame.data(), 0); // before any open
    video_writer.open("FIRST.WMV", 7, 64, 48);
    for (int n = 0; n < 3; ++n) video_writer.write_frame(frame.data(), uint32_t(n * 100 / 3));
    // Opened with no close in between. The first file must still be complete, which its three
    // frames show further down.
    video_writer.open("SECOND.WMV", 7, 64, 48);
    video_writer.write_frame(frame.data(), 0);
    video_writer.close();
    video_writer.write_frame(frame.data(), 100); // after close
    video_writer.close();                        // twice
    EXPECT_EQ(video_writer.writer, nullptr);
    EXPECT_EQ(probe(host("FIRST.WMV"))["nb_read_frames"], "3");
    // One frame only: neither the write before the first open nor the one after close may end up
    // in a file.
    EXPECT_EQ(probe(host("SECOND.WMV"))["nb_read_frames"], "1");
}

TEST_F(VideoWriterTest, AnOpenThatCannotStartWritesNoFile) {
    struct Case {
        const char* name;
        int32_t code;
        bool profile;
        uint8_t media;
    };
    for (const Case& c : {Case{"unknown pixel format", 8, true, 1}, Case{"missing profile", 7, false, 1},
                          Case{"media flag clear", 7, true, 0}}) {
        if (!c.profile) std::filesystem::remove(host("320x240.prx"));
        app_windows_media = c.media;
        video_writer.open("NONE.WMV", c.code, 64, 48);
        // The frame is built with code 7 in every case, so there are real pixels even for the
        // unknown format. The temporary vector lives until the call returns, which keeps the
        // pointer valid.
        video_writer.write_frame(test_frame(7, 64, 48).data(), 0);
        video_writer.close();
        EXPECT_EQ(video_writer.writer, nullptr) << c.name;
        EXPECT_EQ(video_writer.sample_buffer, nullptr) << c.name;
        EXPECT_FALSE(exists("NONE.WMV")) << c.name;
    }
    EXPECT_EQ(boxes.shown_count(), 0u);
}

TEST_F(VideoWriterTest, TheProfileIsReadFromTheGameFolderNotTheWorkingDirectory) {
    // The working directory holds no profile; the game folder does.
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    const std::filesystem::path elsewhere = std::filesystem::temp_directory_path();
    std::filesystem::current_path(elsewhere);
    video_writer.open("FOLDER.WMV", 7, 64, 48);
    // Noted before close, because the sample buffer is the sign of a successful open and is not
    // expected to outlast the recording.
    const bool opened = video_writer.sample_buffer != nullptr;
    video_writer.close();
    // The working directory belongs to the whole process, so it is put back before the checks and
    // later tests do not inherit it.
    std::filesystem::current_path(old_cwd);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(exists("FOLDER.WMV"));
}

} // namespace
