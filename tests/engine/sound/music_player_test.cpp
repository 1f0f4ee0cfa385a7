/*
 * Checks the music player together with the sound manager, whose music source it plays through.
 * The tests run with audio off and on the null output, and much of what they expect follows from
 * on(). A track's progress depends on is_playing, which also pumps the stream, so the last suite
 * checks which calls decode further. The player, the manager and the settings are globals, so the
 * fixture sets them up and restores them around each test.
 */
#include "engine/sound/music_player.h"

#include "audio_fixture.h"
#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/media_stream.h"
#include "engine/sound/sound_man.h"
#include "media_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using test::AudioMode;
using test::AudioScope;

class MusicPlayerTest : public ::testing::TestWithParam<AudioMode> {
protected:
    AudioScope audio{GetParam()};
    test::TempGameDir dir;
    bool on() const { return GetParam() == AudioMode::null_output; }

    void SetUp() override {
        test::write_music(dir, "MUSIC/MAINMENU.WMA", 1.0);
        // Different from the 50 that the first test expects, so that test can tell this setting
        // from the volume the sound manager hands over. For that, sound_man.init has to come after
        // music_player.init.
        config_stream_volume = 40;
        app_windows_media = 1;
        music_player.init();
        sound_man.init();
    }
    // Takes things down in the reverse order of SetUp and resets the globals, which would
    // otherwise carry over into the next test.
    void TearDown() override {
        sound_man.deinit();
        music_player.deinit();
        config_stream_volume = 50;
        app_windows_media = 0;
        app_game_time_ms = 0;
    }
};

TEST_P(MusicPlayerTest, PlaysTheTrackRelativeToTheListenerAtItsVolume) {
    EXPECT_EQ(music_player.volume, 50); // the sound manager handed over the music volume
    EXPECT_EQ(music_player.play("MUSIC\\MAINMENU.WMA"), on());
    // The name is compared without regard to case.
    EXPECT_EQ(music_player.is_playing("music\\mainmenu.wma"), on());
    if (!on()) return;
    EXPECT_EQ(sound_man.music_source->relative, 1);
    // The gain is the volume divided by 200: 50 gives 0.25, 100 gives 0.5 and, in the next test,
    // 80 gives 0.4.
    EXPECT_FLOAT_EQ(sound_man.music_source->gain, 0.25f);
    music_player.set_volume(100);
    EXPECT_FLOAT_EQ(sound_man.music_source->gain, 0.5f);
}

TEST_P(MusicPlayerTest, AVolumeSetWhileNothingPlaysWaitsForTheNextTrack) {
    music_player.stop();
    // The source keeps its gain while nothing plays; the new volume is stored and reaches the
    // source with the next play.
    float before = on() ? sound_man.music_source->gain : 0.0f;
    music_player.set_volume(80);
    EXPECT_EQ(music_player.volume, 80);
    if (!on()) return;
    EXPECT_EQ(sound_man.music_source->gain, before);
    music_player.play("MUSIC\\MAINMENU.WMA");
    EXPECT_FLOAT_EQ(sound_man.music_source->gain, 0.4f);
}

TEST_P(MusicPlayerTest, WithoutTheMediaRuntimeTheTrackCountsAsPlaying) {
    app_windows_media = 0;
    // Play reports failure, yet the name stays set, and with audio on that is enough for
    // is_playing to say yes.
    EXPECT_FALSE(music_player.play("MUSIC\\MAINMENU.WMA"));
    // Set but never opened: the music selection does not move on to the next file.
    EXPECT_EQ(music_player.is_playing(nullptr), on());
}

TEST_P(MusicPlayerTest, StopEmptiesTheNameAndAnUninitialisedPlayerRefuses) {
    music_player.play("MUSIC\\MAINMENU.WMA");
    EXPECT_EQ(music_player.stop(), 1);
    EXPECT_STREQ(music_player.file_name, "");
    EXPECT_FALSE(music_player.is_playing(nullptr));
    // TearDown calls deinit once more, so a second call has to be harmless.
    music_player.deinit();
    EXPECT_EQ(music_player.stop(), -1);
    EXPECT_FALSE(music_player.play("MUSIC\\MAINMENU.WMA"));
}

INSTANTIATE_TEST_SUITE_P(Audio, MusicPlayerTest, ::testing::Values(AudioMode::off, AudioMode::null_output),
                         [](const auto& info) { return test::audio_mode_name(info.param); });

// A suite of its own, so that it can be run on the null output alone; with audio off there would
// be no stream to look into.
class MusicPlayerStreaming : public MusicPlayerTest {};

TEST_P(MusicPlayerStreaming, AnotherNameDoesNotPumpTheStreamAndNullDoes) {
    ASSERT_TRUE(music_player.play("MUSIC\\MAINMENU.WMA"));
    // Lets playback use up the lead of about 200 ms, so that the next pump has something to decode
    // and the position must move.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    uint32_t decoded = music_player.stream->audio_position;
    EXPECT_FALSE(music_player.is_playing("MUSIC\\OTHER.WMA"));
    EXPECT_EQ(music_player.stream->audio_position, decoded);
    EXPECT_TRUE(music_player.is_playing(nullptr));
    EXPECT_GT(music_player.stream->audio_position, decoded);
}

INSTANTIATE_TEST_SUITE_P(Audio, MusicPlayerStreaming, ::testing::Values(AudioMode::null_output),
                         [](const auto& info) { return test::audio_mode_name(info.param); });

} // namespace
