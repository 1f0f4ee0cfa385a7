/*
 * Checks the audio layer's pools of buffers and sources, its listener and the way sources hand
 * buffers back. The first tests run both with audio forced off and on OpenAL Soft's null output,
 * and expect null pointers and unchanged values when it is off. One test runs in a process of its
 * own to see what is printed when no device opens. The rest share a fixture that starts the global
 * audio_system before a test and shuts it down after, so each begins with empty pools.
 */
#include "engine/sound/audio_system.h"

#include "audio_fixture.h"
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using test::AudioMode;
using test::AudioScope;

class AudioSystemModes : public ::testing::TestWithParam<AudioMode> {};

TEST_P(AudioSystemModes, OffGivesNullFromThePoolsAndNothingActs) {
    AudioScope audio(GetParam());
    bool on = GetParam() == AudioMode::null_output;
    ASSERT_EQ(audio_system.is_on(), on);
    EXPECT_EQ(audio_system.listener != nullptr, on);
    AudioBuffer* b = audio_system.new_buffer();
    AudioSource* s = audio_system.new_source();
    EXPECT_EQ(b != nullptr, on);
    EXPECT_EQ(s != nullptr, on);
    audio_system.set_distance_model(1);
    audio_system.set_doppler_factor(2.0f);
    // When off, the setters must leave the stored values at 0.
    EXPECT_EQ(audio_system.distance_model, on ? 1 : 0);
    EXPECT_EQ(audio_system.doppler_factor, on ? 2.0f : 0.0f);
    // When off, b is null, so a lookup of name 1 must give null too. When on, the buffer must be
    // found under its own name.
    EXPECT_EQ(audio_system.find_buffer(b ? b->name : 1), b);
    // With audio off both pointers are null, so the deletes must accept null and leave the counts
    // at 0.
    audio_system.delete_source(s);
    audio_system.delete_buffer(b);
    EXPECT_EQ(audio_system.buffer_count, 0);
    EXPECT_EQ(audio_system.source_count, 0);
}

TEST_P(AudioSystemModes, ShutdownFreesEverythingAndLeavesTheLayerOff) {
    {
        AudioScope audio(GetParam());
        // Forty buffers are more than one block of 32, so shutdown has a grown array to free.
        for (int i = 0; i < 40; ++i) audio_system.new_buffer();
        AudioSource* s = audio_system.new_source();
        // The source still holds a buffer at shutdown, so the layer has to cope with one in use.
        // The check on s also guards buffers[0], as the array is null when audio is off.
        if (s) s->queue(audio_system.buffers[0]);
        audio_system.shutdown();
        audio_system.shutdown(); // a second shutdown does nothing
    }
    EXPECT_FALSE(audio_system.is_on());
    EXPECT_EQ(audio_system.buffers, nullptr);
    EXPECT_EQ(audio_system.buffer_capacity, 0);
    EXPECT_EQ(audio_system.sources, nullptr);
    EXPECT_EQ(audio_system.listener, nullptr);
    EXPECT_EQ(audio_system.new_buffer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioSystemModes, ::testing::Values(AudioMode::off, AudioMode::null_output),
                         [](const auto& info) { return test::audio_mode_name(info.param); });

// Without a sound device the drivers' probing stays off the terminal, and one line says that sound is off.
TEST(AudioSystemWithoutDevice, SaysInOneLineThatSoundIsOff) {
    // The threadsafe style starts the test program afresh for the child, which gives OpenAL Soft a
    // process in which it has not yet read its variables.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No AudioScope here, as it would select the null driver. The child leaves with 0 if audio
    // stayed off, and the pattern is anchored at both ends, so further output on stderr fails the
    // test.
    EXPECT_EXIT(
        {
            // OpenAL Soft reads these once per process, so only a fresh one (the death test's) sees them: its
            // wave output without a file never opens, and at log level 3 it reports every step of the probe.
            ::setenv("ALSOFT_DRIVERS", "wave", 1);
            ::setenv("ALSOFT_LOGLEVEL", "3", 1);
            audio_system.init();
            bool on = audio_system.is_on();
            audio_system.shutdown();
            std::_Exit(on ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "^Tidewild: no sound device could be opened; the game runs without sound\\.\n$");
}

class AudioSystemOn : public ::testing::Test {
protected:
    // A member, so audio is up before SetUp runs and goes down after the test body and its locals
    // are gone.
    AudioScope audio{AudioMode::null_output};
    void SetUp() override { ASSERT_TRUE(audio_system.is_on()) << "OpenAL Soft's null output did not open"; }
};

TEST_F(AudioSystemOn, PoolsStaySortedByNameWhateverTheOrderOfCreation) {
    std::vector<AudioBuffer*> made;
    for (int i = 0; i < 10; ++i) made.push_back(audio_system.new_buffer());
    // Free some in the middle, then make more: names are reused out of order.
    audio_system.delete_buffer(made[2]);
    audio_system.delete_buffer(made[6]);
    audio_system.delete_buffer(made[0]);
    for (int i = 0; i < 5; ++i) audio_system.new_buffer();
    // 10 made, 3 freed and 5 more made leave 12.
    ASSERT_EQ(audio_system.buffer_count, 12);
    for (int i = 1; i < audio_system.buffer_count; ++i)
        EXPECT_LT(audio_system.buffers[i - 1]->name, audio_system.buffers[i]->name);
    for (int i = 0; i < audio_system.buffer_count; ++i)
        EXPECT_EQ(audio_system.find_buffer(audio_system.buffers[i]->name), audio_system.buffers[i]);
    // A name that was not handed out must give null, not a neighbour in the sorted array.
    EXPECT_EQ(audio_system.find_buffer(0x7FFFFFF0u), nullptr);
}

TEST_F(AudioSystemOn, PoolsGrowAndShrinkBy32AndAnEmptyPoolFreesItsArray) {
    std::vector<AudioBuffer*> made;
    // Capacity moves in blocks of 32: 32 buffers fill the first, the 33rd brings 64 and the 65th
    // brings 96.
    for (int i = 0; i < 32; ++i) made.push_back(audio_system.new_buffer());
    EXPECT_EQ(audio_system.buffer_capacity, 32);
    made.push_back(audio_system.new_buffer());
    EXPECT_EQ(audio_system.buffer_capacity, 64);
    for (int i = 0; i < 32; ++i) made.push_back(audio_system.new_buffer());
    EXPECT_EQ(audio_system.buffer_capacity, 96); // 65 held
    // Going from 65 to 64 held leaves 96 - 64 = 32 slots empty, a whole block, so the array
    // shrinks to 64 at once.
    audio_system.delete_buffer(made.back());
    made.pop_back(); // 64 held: 32 empty slots
    EXPECT_EQ(audio_system.buffer_capacity, 64);
    while (made.size() > 1) {
        audio_system.delete_buffer(made.back());
        made.pop_back();
    }
    EXPECT_EQ(audio_system.buffer_capacity, 32);
    // With the last buffer gone the array itself is freed and its pointer reset to null, rather
    // than a block of 32 being kept.
    audio_system.delete_buffer(made.back());
    EXPECT_EQ(audio_system.buffer_capacity, 0);
    EXPECT_EQ(audio_system.buffers, nullptr);
}

TEST_F(AudioSystemOn, NewSourcesCarryTheDefaults) {
    AudioSource* s = audio_system.new_source();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pitch, 1.0f);
    EXPECT_EQ(s->max_distance, 10000000.0f);
    EXPECT_EQ(s->reference_distance, 1000.0f);
    // Read back from OpenAL by name, not from the object's fields, so it shows that the default
    // reached the driver.
    EXPECT_NEAR(platform::al_source_get_float(s->name, platform::AlParam::cone_outer_angle), 360.0f, 0.01f);
    EXPECT_EQ(s->looping, 0);
    EXPECT_EQ(s->get_state(), 1);
}

// Buffers of 16-bit mono silence, each flagged to be released when handed back.
std::vector<AudioBuffer*> flagged_silence(int n) {
    static const int16_t silence[64] = {};
    std::vector<AudioBuffer*> out;
    for (int i = 0; i < n; ++i) {
        AudioBuffer* b = audio_system.new_buffer();
        b->set_pcm(silence, sizeof silence, 1, 22050, 16);
        // With the flag set, a buffer is deleted when the last queue gives it back, so pointers
        // from this function must not be used after such a flush.
        b->set_release_when_unqueued(true);
        out.push_back(b);
    }
    return out;
}

TEST_F(AudioSystemOn, ThreeHundredBuffersAreUnqueuedIn128And128And44) {
    AudioSource* s = audio_system.new_source();
    for (AudioBuffer* b : flagged_silence(300)) s->queue(b);
    std::vector<int32_t> calls;
    // The trace writes the size of each unqueue call into this vector. It is switched off again
    // below, before the vector goes out of scope.
    platform::al_trace_unqueues(&calls);
    s->stop_and_flush();
    platform::al_trace_unqueues(nullptr);
    // Names go back in batches of at most 128: 300 = 128 + 128 + 44.
    EXPECT_EQ(calls, (std::vector<int32_t>{128, 128, 44}));
    EXPECT_EQ(s->buffers_queued(), 0);
    EXPECT_EQ(audio_system.buffer_count, 0); // every flagged buffer released
}

// In OpenAL, stopping a source that is still in its initial state has no effect, and its buffers
// do not count as processed, so a plain stop and unqueue would get nothing back. The flush has to
// empty such a queue too.
TEST_F(AudioSystemOn, ASourceThatNeverPlayedIsFlushedAllTheSame) {
    AudioSource* s = audio_system.new_source();
    for (AudioBuffer* b : flagged_silence(3)) s->queue(b);
    ASSERT_EQ(s->get_state(), 1);
    s->stop_and_flush();
    EXPECT_EQ(s->buffers_queued(), 0);
    EXPECT_EQ(audio_system.buffer_count, 0);
}

TEST_F(AudioSystemOn, ABufferOnTwoQueuesIsReleasedOnlyAfterBothGaveItBack) {
    AudioSource* a = audio_system.new_source();
    AudioSource* b = audio_system.new_source();
    AudioBuffer* kept = flagged_silence(1)[0];
    // Kept apart, since the buffer object is gone after the second flush and its name can no
    // longer be read from it.
    uint32_t name = kept->name;
    a->queue(kept);
    b->queue(kept);
    // One count for each queue that holds the buffer. The flagged buffer may go only when this
    // reaches 0; the first flush takes it from 2 to 1.
    EXPECT_EQ(kept->queue_count, 2);
    a->stop_and_flush();
    ASSERT_EQ(audio_system.find_buffer(name), kept);
    EXPECT_EQ(kept->queue_count, 1);
    b->stop_and_flush();
    EXPECT_EQ(audio_system.find_buffer(name), nullptr);

    AudioBuffer* unflagged = audio_system.new_buffer();
    a->queue(unflagged);
    a->stop_and_flush();
    EXPECT_EQ(audio_system.find_buffer(unflagged->name), unflagged); // cached buffers stay
    EXPECT_EQ(unflagged->queue_count, 0);
}

TEST_F(AudioSystemOn, PcmFormatFollowsChannelsAndBitsAndOtherPairsKeepThePrevious) {
    AudioBuffer* b = audio_system.new_buffer();
    static const uint8_t data[16] = {};
    b->set_pcm(data, 16, 2, 44100, 16);
    EXPECT_EQ(b->format, platform::al_format_stereo16);
    b->set_pcm(data, 16, 1, 22050, 8);
    EXPECT_EQ(b->format, platform::al_format_mono8);
    // Three channels have no format here, so the format stays at mono8 from the call before, while
    // size and frequency do take the new values. The order of these calls therefore matters.
    b->set_pcm(data, 8, 3, 8000, 8);
    EXPECT_EQ(b->format, platform::al_format_mono8);
    EXPECT_EQ(b->size, 8u);
    EXPECT_EQ(b->frequency, 8000u);
}

TEST_F(AudioSystemOn, TheListenerStandsAtTheCamerasEye) {
    ListenerCamera c;
    c.centre[0] = 100;
    c.centre[1] = 200;
    c.centre[2] = 0;
    c.yaw = 1.5707964f;   // looking along +y
    c.pitch = 0.5235988f; // 30 degrees down
    c.distance = 1000;
    // The eye lies 1000 behind the centre along the view. At 30 degrees down that is 1000 * cos 30
    // = 866 back along y and 1000 * sin 30 = 500 up, so it stands at about (100, -666, 500).
    audio_system.listener->set_from_camera(c);
    float at[3];
    platform::al_listener_get_position(at);
    EXPECT_NEAR(at[0], 100.0f, 0.01f);
    EXPECT_NEAR(at[1], 200.0f - 1000.0f * std::cos(0.5235988f), 0.05f);
    EXPECT_NEAR(at[2], 500.0f, 0.05f);
    // OpenAL gives the forward vector first and the up vector after it, so index 2 is forward z,
    // -sin 30 = -0.5, and index 5 is up z, cos 30 = 0.866.
    float orientation[6];
    platform::al_listener_get_orientation(orientation);
    EXPECT_NEAR(orientation[2], -0.5f, 1e-5f); // looking down
    EXPECT_NEAR(orientation[5], std::cos(0.5235988f), 1e-5f);
}

} // namespace
