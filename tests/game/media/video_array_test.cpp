// The video list: names of new recordings, newest first by file time, refusals when a prefix is full or a
// file is in the way, and a short recorded clip's thumbnails and playback.
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/video_writer.h"
#include "game/app/game_app.h"
#include "game/media/jpeg_reader.h"
#include "game/media/video_array.h"
#include "render3d/textures/pixel_2d.h"
#include "render3d/textures/surface.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class VideoList : public ::testing::Test {
protected:
    // video_array is global and outlives the fixture, so entries left here would still be in it
    // when the next test starts.
    void TearDown() override { video_array.clear(); }
    void put(const std::string& name, int minutes_ago = 0) {
        dir.write("VIDEO/" + name, "video");
        fs::last_write_time(dir.path() + "/VIDEO/" + name,
                            fs::file_time_type::clock::now() - std::chrono::minutes(minutes_ago));
    }
    // Walks the list by its numbers, which start at 1 and run up to and including count(). On the
    // way it checks that each entry's id equals its place in the list.
    std::vector<std::string> listed() const {
        std::vector<std::string> paths;
        for (int32_t i = 1; i <= video_array.count(); ++i) {
            EXPECT_EQ(video_array.entry(i)->id, i);
            paths.push_back(video_array.entry(i)->path);
        }
        return paths;
    }
    // Folds the two results of next_free_name into one string for a single comparison: the path it
    // wrote over the prefix, or "full: " and whatever it left in the buffer when it refused.
    static std::string next(const char* prefix) {
        // The buffer must have room for a whole path, since the call replaces the short prefix in
        // place.
        char buffer[VideoEntry::path_size];
        std::snprintf(buffer, sizeof buffer, "%s", prefix);
        return video_array.next_free_name(buffer) ? buffer : std::string("full: ") + buffer;
    }

    test::TempGameDir dir;
};

// The name becomes the end of the generated test's name, so it must be unique and hold only
// letters, digits and underscores. The pointers in files are not owned and must stay valid until
// the test runs.
struct NameCase {
    const char* name;
    std::vector<const char*> files;
    const char* next;
};

class NextVideoName : public VideoList, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NextVideoName, TakesTheLowestNumberNoListedVideoUses) {
    // The files must be there before init(), which fills the list from the folder; next_free_name
    // then goes by that list.
    for (const char* f : GetParam().files) put(f);
    video_array.init();
    EXPECT_EQ(next("TWD"), GetParam().next);
}

// TWD00.WMV to TWD99.WMV.
std::vector<const char*> every_number() {
    // The strings are static because NameCase keeps bare pointers to them, and these are read long
    // after this function has returned.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int n = 0; n < 100; ++n) {
            char b[16];
            std::snprintf(b, sizeof b, "TWD%02d.WMV", n);
            v.push_back(b);
        }
        return v;
    }();
    std::vector<const char*> out;
    for (const std::string& s : names) out.push_back(s.c_str());
    return out;
}

// In the gap case 00 and 02 are used, so 01 comes next. With all hundred numbers used the call
// refuses and the last name tried, TWD99.WMV, stays in the buffer.
INSTANTIATE_TEST_SUITE_P(
    Names, NextVideoName,
    ::testing::Values(NameCase{"none_yet", {}, "VIDEO\\TWD00.WMV"},
                      NameCase{"gap", {"TWD00.WMV", "TWD02.WMV"}, "VIDEO\\TWD01.WMV"},
                      NameCase{"lower_case_blocks", {"twd00.wmv"}, "VIDEO\\TWD01.WMV"},
                      NameCase{"other_prefix_does_not_block", {"ABC00.WMV", "TWD01.WMV"}, "VIDEO\\TWD00.WMV"},
                      NameCase{"thumbnails_are_no_videos", {"TWD00.JPG", "TWD00s.JPG"}, "VIDEO\\TWD00.WMV"},
                      NameCase{"all_taken", every_number(), "full: VIDEO\\TWD99.WMV"}),
    [](const auto& info) { return std::string(info.param.name); });

// File times of 30, 10 and 20 minutes ago must give the order 01, 02, 00, which differs from the
// name order, so sorting by name would fail here.
TEST_F(VideoList, TheNewestFileComesFirstAndANewRecordingLast) {
    put("TWD00.WMV", 30);
    put("TWD01.WMV", 10);
    put("TWD02.WMV", 20);
    fs::create_directories(dir.path() + "/VIDEO/TWD03.WMV"); // a folder is no video
    video_array.init();
    EXPECT_EQ(listed(), (std::vector<std::string>{"VIDEO\\TWD01.WMV", "VIDEO\\TWD02.WMV", "VIDEO\\TWD00.WMV"}));
    // An added entry goes to the end whatever its age: after three listed files it gets id 4, and
    // the list is not sorted again.
    VideoEntry* added = video_array.add("VIDEO\\TWD03.WMV");
    EXPECT_EQ(added->id, 4);
    EXPECT_EQ(listed().back(), "VIDEO\\TWD03.WMV");
    // The lookup ignores letter case. TWD02 is the second newest file, hence entry 2.
    EXPECT_EQ(video_array.find("video\\twd02.wmv"), video_array.entry(2));
    EXPECT_EQ(video_array.find("VIDEO\\TWD09.WMV"), nullptr);
}

TEST_F(VideoList, AMissingFolderIsMade) {
    video_array.init();
    EXPECT_TRUE(fs::is_directory(dir.path() + "/VIDEO"));
    EXPECT_EQ(video_array.count(), 0);
}

// The large picture takes the video's name with the extension changed; the small one also gets an
// "s" before the dot.
TEST_F(VideoList, ThumbnailsAreNamedAfterTheVideo) {
    VideoEntry e;
    std::snprintf(e.path, sizeof e.path, "VIDEO\\TWD07.WMV");
    char name[VideoEntry::path_size];
    EXPECT_STREQ(e.thumbnail_name(name, true), "VIDEO\\TWD07.JPG");
    EXPECT_STREQ(e.thumbnail_name(name, false), "VIDEO\\TWD07s.JPG");
}

TEST_F(VideoList, ARecordingNeverStartsOverAFile) {
    put("TWD00.WMV");
    VideoEntry e;
    std::snprintf(e.path, sizeof e.path, "VIDEO\\TWD00.WMV");
    EXPECT_EQ(e.start_recording(), 0);
    // A refused recording must leave the global writer closed and the existing file's bytes as
    // they were.
    EXPECT_EQ(video_writer.open_flag, 0u);
    EXPECT_EQ(dir.read("VIDEO/TWD00.WMV"), "video");
    EXPECT_EQ(e.make_thumbnails(), 0); // no video in it
}

// A clip recorded as the main loop records one: the screen's frames (left half red, right half blue).
class RecordedClip : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        fs::copy_file(test::game_data_dir() + "/320x240.prx", dir.path() + "/320x240.prx");
        // The flag is global, so its old value is kept here and put back in TearDown.
        saved_media_flag = app_windows_media;
        app_windows_media = 1;
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        use_display_preset(0);
        ASSERT_TRUE(device_object.init());
        display_format.init(device_object.device);
    }
    void TearDown() override {
        // The writer, the capture surface and the display format are released before the base
        // class's TearDown, which has to come last because its SetUp ran first.
        video_array.clear();
        video_writer.deinit();
        capture_surface.deinit();
        display_format.release();
        gx2d::reset_pixel_format();
        app_windows_media = saved_media_flag;
        DeviceObjectFixture::TearDown();
    }
    // Records one still picture as a clip of that many frames. The assertions leave only this
    // helper when they fail, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void record(VideoEntry& e, int frames) {
        ASSERT_EQ(e.start_recording(), 1);
        ASSERT_NE(capture_surface.surface, nullptr);
        ASSERT_NE(video_writer.sample_buffer, nullptr);
        const uint32_t row = video_writer.width * video_writer.bytes_per_pixel;
        // The pixel format has to be set before the colours are packed, as rgb_to_pixel is given
        // only the three colour bytes and no format.
        gx2d::set_pixel_format(display_format.pixel_format);
        const uint8_t red[3] = {220, 30, 30}, blue[3] = {30, 40, 220};
        const uint32_t left = Surface::rgb_to_pixel(red), right = Surface::rgb_to_pixel(blue);
        // The sample buffer is filled once, with rows packed end to end, and each write_frame call
        // below sends the same picture.
        for (uint32_t y = 0; y < video_writer.height; ++y)
            for (uint32_t x = 0; x < video_writer.width; ++x)
                std::memcpy(video_writer.sample_buffer + y * row + x * video_writer.bytes_per_pixel,
                            x < video_writer.width / 2 ? &left : &right, video_writer.bytes_per_pixel);
        // Multiplying before dividing keeps the rounding from adding up: the frame times are 0,
        // 33, 66, 100, 133 and so on.
        for (int n = 0; n < frames; ++n) video_writer.write_frame(nullptr, uint32_t(n * 100 / 3));
        video_writer.close();
        capture_surface.deinit();
    }
    static void expect_halves(const char* path, uint32_t width, uint32_t height) {
        JpegReader picture;
        ASSERT_TRUE(picture.load(path)) << path;
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
        // Samples the middle row at a quarter and three quarters of the width, well away from the
        // colour border. In a 160 by 120 picture the left sample would start at byte (60 * 160 +
        // 40) * 3 = 28920. The wide tolerance below allows for two lossy steps, the video's and
        // the JPEG's.
        const uint8_t* l = picture.pixels + (size_t(height / 2) * width + width / 4) * 3;
        const uint8_t* r = picture.pixels + (size_t(height / 2) * width + width * 3 / 4) * 3;
        EXPECT_NEAR(l[0], 220, 40) << path;
        EXPECT_NEAR(l[2], 30, 40) << path;
        EXPECT_NEAR(r[0], 30, 40) << path;
        EXPECT_NEAR(r[2], 220, 40) << path;
    }

    uint8_t saved_media_flag = 0;
};

TEST_F(RecordedClip, ThumbnailsComeFromTheFirstPicture) {
    video_array.init();
    char path[VideoEntry::path_size] = "TWD";
    ASSERT_TRUE(video_array.next_free_name(path));
    VideoEntry* e = video_array.add(path);
    ASSERT_NO_FATAL_FAILURE(record(*e, 10));
    EXPECT_EQ(video_frame_number, 0u);
    ASSERT_EQ(e->make_thumbnails(), 1);
    expect_halves("VIDEO\\TWD00.JPG", VideoEntry::large_width, VideoEntry::large_height);
    expect_halves("VIDEO\\TWD00s.JPG", VideoEntry::small_width, VideoEntry::small_height);
}

TEST_F(RecordedClip, PlaybackOpensAndClosesTheAlbumStream) {
    VideoEntry e;
    std::snprintf(e.path, sizeof e.path, "VIDEO\\TWD00.WMV");
    // This entry is not taken from the list and init() is not called, so the folder has to be made
    // by hand.
    fs::create_directories(dir.path() + "/VIDEO");
    ASSERT_NO_FATAL_FAILURE(record(e, 5));
    // A value other than zero, so that the zero expected below shows that play() reset the clock.
    album_play_clock = 77;
    e.play();
    EXPECT_TRUE(album_video_stream.is_open());
    EXPECT_TRUE(album_video_stream.has_video());
    EXPECT_EQ(album_play_clock, 0u);
    // Releasing the thumbnail is also what closes the stream that play() opened.
    e.release_thumbnail();
    EXPECT_FALSE(album_video_stream.is_open());
}

} // namespace
