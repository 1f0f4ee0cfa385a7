/*
 * Plays real encoded files through MediaStream and checks its status codes, its clock and its
 * picture uploads. A test writes a file into a temporary game folder, opens it with the address of
 * a source pointer and then calls update repeatedly, as decoding and queueing move on only through
 * such calls. Times are measured on the real clock, so the checks allow some slack. The last test
 * opens music with the audio layer off.
 */
#include "engine/app_globals.h"
#include "engine/sound/media_stream.h"

#include "audio_fixture.h"
#include "engine/misc.h"
#include "engine/sound/audio_system.h"
#include "media_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using test::AudioMode;
using test::AudioScope;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class MediaStreamTest : public ::testing::Test {
protected:
    AudioScope audio{AudioMode::null_output};
    test::TempGameDir dir;
    // Belongs to audio_system and is freed when the scope shuts it down. Streams are locals of the
    // test bodies, so they are destroyed before the source they play through.
    AudioSource* source = nullptr;
    void SetUp() override {
        ASSERT_TRUE(audio_system.is_on());
        app_windows_media = 1;
        source = audio_system.new_source();
    }
};

TEST_F(MediaStreamTest, AudioOnlyPlaysThroughTheSourceAndEndsWith3) {
    test::write_music(dir, "SONG.WMA", 1.0);
    MediaStream stream;
    stream.open("SONG.WMA", &source);
    ASSERT_TRUE(stream.is_open());
    EXPECT_TRUE(stream.has_audio_source());
    EXPECT_FALSE(stream.has_video());
    EXPECT_EQ(stream.audio_channels, 1);
    EXPECT_EQ(stream.audio_rate, 22050u);
    EXPECT_EQ(stream.audio_bits, 16);
    EXPECT_EQ(source->looping, 0);

    std::vector<int> seen;
    // The clock starts before the first update. A track of 1000 ms decoded about 200 ms ahead ends
    // near 800 ms, and the check below accepts 700 or later.
    uint32_t began = Misc::time_ms();
    int status = 0;
    // The limit of five seconds keeps a stream that does not end from hanging the test.
    while (Misc::time_ms() - began < 5000) {
        status = stream.update(0);
        // Notes a status only when it changes, so a long run of 1 counts once and the whole
        // playback reads as 1, 3.
        if (seen.empty() || seen.back() != status) seen.push_back(status);
        if (status == 3) break;
        // As long as the first status lasts, the source must have sound queued after an update.
        if (seen.size() == 1) {
            EXPECT_GT(source->buffers_queued(), 0);
        }
        pause_ms(20);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    // Decoding stayed about 200 ms ahead: the end came no earlier than the track's length less the lead.
    EXPECT_GE(Misc::time_ms() - began, 700u);
    EXPECT_EQ(source->get_state(), 2); // the decoded tail still plays
    stream.close();
    EXPECT_FALSE(stream.is_open());
}

TEST_F(MediaStreamTest, WithoutASourceSlotMusicPlaysNothing) {
    test::write_music(dir, "SONG.WMA", 0.5);
    MediaStream stream;
    // Here there is no slot at all, while the last test passes a slot that holds null. In both
    // cases the stream opens but has no audio.
    stream.open("SONG.WMA", nullptr);
    ASSERT_TRUE(stream.is_open());
    EXPECT_FALSE(stream.has_audio());
    EXPECT_EQ(stream.update(0), 0);
    EXPECT_EQ(stream.audio_position, 0u);
}

TEST_F(MediaStreamTest, SeekingToZeroRestartsAndTheNextUpdateFixesANewStart) {
    test::write_music(dir, "SONG.WMA", 0.5);
    MediaStream stream;
    stream.open("SONG.WMA", &source);
    ASSERT_TRUE(stream.is_open());
    int status = 0;
    uint32_t began = Misc::time_ms();
    while ((status = stream.update(0)) != 3 && Misc::time_ms() - began < 5000) pause_ms(20);
    ASSERT_EQ(status, 3);
    // Seeking clears the start time, and the next update sets it anew from the clock.
    stream.seek(0);
    EXPECT_EQ(stream.start_time, 0u);
    EXPECT_EQ(stream.audio_position, 0u);
    // The argument is how far into the track playback should already be: with 40 the start is put
    // 40 ms before now.
    EXPECT_EQ(stream.update(40), 1);
    EXPECT_NEAR(double(Misc::time_ms() - stream.start_time), 40.0, 30.0);
    EXPECT_GE(stream.audio_position, 200u); // decoding began again at the start
    EXPECT_LE(stream.audio_position, 400u);
}

TEST_F(MediaStreamTest, SeekingIntoTheTrackReadsFromThere) {
    test::write_music(dir, "SONG.WMA", 1.5);
    MediaStream stream;
    stream.open("SONG.WMA", &source);
    ASSERT_TRUE(stream.is_open());
    stream.seek(1000);
    uint32_t time = 0;
    // Reads directly, without an update, so the time is that of the first sample after the seek.
    // The window of 100 ms either way allows for a seek that does not land exactly.
    ASSERT_EQ(stream.read_sample(&time, false), 2);
    EXPECT_GE(time, 900u);
    EXPECT_LE(time, 1100u);
}

TEST_F(MediaStreamTest, NamesFromDataStayInsideTheGameFolder) {
    MediaStream stream;
    // A parent folder, an absolute path, a drive letter, a file that was not written and an empty
    // name. The same stream is used throughout, so a failed open must leave it closed and fit for
    // another.
    for (const char* name : {"..\\SONG.WMA", "/tmp/SONG.WMA", "C:\\SONG.WMA", "MUSIC\\NONE.WMA", ""}) {
        stream.open(name, &source);
        EXPECT_FALSE(stream.is_open()) << name;
    }
}

TEST_F(MediaStreamTest, VideoKeepsToTheAudioClockWithOneUploadACall) {
    test::write_video(dir, "CLIP.WMV", 2);
    test::CountingTextures textures;
    // Set before open, which creates the texture: the height of 48 becomes 64, while the width of
    // 64 already fits.
    textures.power_of_two = true;
    MediaStream stream;
    stream.open("CLIP.WMV", &source);
    ASSERT_TRUE(stream.is_open());
    ASSERT_TRUE(stream.has_video_texture());
    EXPECT_EQ(stream.video_width, 64u);
    EXPECT_EQ(stream.video_height, 48u);
    EXPECT_EQ(textures.last->width(), 64u);
    EXPECT_EQ(textures.last->height(), 64u); // rounded up to a power of two

    int status = stream.update(0);
    EXPECT_TRUE(status == 1 || status == 2) << status;
    EXPECT_EQ(textures.last->uploads, 1);
    EXPECT_GT(stream.audio_position, 299u); // 300 ms of sound ahead at the start
    for (int call = 2; call <= 8; ++call) {
        // A picture lasts 100 ms, so after 120 ms two may be due in one call. The stream must
        // still upload no more than once.
        pause_ms(120);
        int before = textures.last->uploads;
        status = stream.update(0);
        // Time since the stream's start, taken just after the update. The picture may lag it by 5
        // ms at most and lead it by up to 400 ms.
        uint32_t t = Misc::time_ms() - stream.start_time;
        EXPECT_TRUE(status == 1 || status == 2) << status;
        EXPECT_LE(textures.last->uploads - before, 1) << "call " << call; // however many pictures were decoded
        EXPECT_GE(stream.video_position + 5, t) << "call " << call;       // the picture keeps up with the sound
        EXPECT_LE(stream.video_position, t + 400) << "call " << call;
    }
    EXPECT_GE(textures.last->uploads, 6); // the picture moved on
    // The picture stands upright in the texture: the red band on top, blue below.
    auto pixel = [&](int x, int y) {
        const auto& b = textures.last->bits;
        // Two bytes a pixel, low byte first, with red in the top five bits and blue in the lowest
        // five. In rows of 128 bytes, pixel (30, 3) begins at 3 * 128 + 60 = 444.
        size_t at = size_t(y) * textures.last->width() * 2 + size_t(x) * 2;
        return uint16_t(b[at] | (b[at + 1] << 8));
    };
    auto red = [](uint16_t p) { return p >> 11; };
    auto blue = [](uint16_t p) { return p & 31; };
    // Row 3 lies in the red band of 12 rows, and row 40 in the blue below it, still within the
    // picture's 48 rows. The limits are loose because the video codec is lossy.
    EXPECT_GT(red(pixel(30, 3)), 20);
    EXPECT_LT(blue(pixel(30, 3)), 10);
    EXPECT_GT(blue(pixel(30, 40)), 20);
    EXPECT_LT(red(pixel(30, 40)), 10);
    stream.close();
    EXPECT_EQ(textures.released, 1);
}

TEST(MediaStreamOff, WithoutAudioMusicOpensWithoutSound) {
    AudioScope audio(AudioMode::off);
    test::TempGameDir dir;
    app_windows_media = 1;
    test::write_music(dir, "SONG.WMA", 0.3);
    AudioSource* none = nullptr;
    MediaStream stream;
    stream.open("SONG.WMA", &none);
    EXPECT_TRUE(stream.is_open());
    EXPECT_FALSE(stream.has_audio());
    EXPECT_EQ(stream.update(0), 0);
}

} // namespace
