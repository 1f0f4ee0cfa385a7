/*
 * Drives the sound manager against a null audio output and checks which channels hold sound, and
 * with what gain, position and distance values. A small table and its banks are written to a
 * temporary game folder, while fakes supply the state of actors and the camera. A test changes a
 * fake or the game clock, calls the manager, and then reads the channels' sources or the audio
 * library's listener. The manager, the clock and the random seed are globals, so the fixture sets
 * them up before each of its tests and puts them back afterwards.
 */
#include "engine/sound/sound_man.h"

#include "audio_fixture.h"
#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/misc.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/music_player.h"
#include "engine/sound/sound_services.h"
#include "platform/audio.h"
#include "sound_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>

namespace {

using test::AudioMode;
using test::AudioScope;
using test::silent_wav;

// The three ZEBRA names share one sample, so whichever number a random call picks has sound. HOOF
// has two variants and a window from 100 to 300 ms, which the footstep tests step in and out of.
// S_GONE belongs to ITEM, a bank that banks() does not supply.
const char rows[] = "INTERFAC|I_CLICK|CLICK%1d|1|1|1000|90000|1|N||||0|0\n"
                    "ENVIR|E_RAIN1|RAIN%1d|1|1.2|1000|90000|2|Y||||0|0\n"
                    "ANIMAL|ZEBRA1|ZEBRA_CALL1|1|1|800|30000|1|N||||0|0\n"
                    "ANIMAL|ZEBRA2|ZEBRA_CALL1|1|1|800|30000|1|N||||0|0\n"
                    "ANIMAL|ZEBRA3|ZEBRA_CALL1|1|1|800|30000|1|N||||0|0\n"
                    "ANIMAL||HOOF%1d|2|1|500|15000|1|N|AZebra|WALK||100|300\n"
                    "ANIMAL||TEMP|1|1|500|15000|1|N|AZebra|SLEEPING||0|0\n"
                    "ITEM|S_GONE|GONE%1d|1|1|500|15000|1|N||||0|0\n";

// A second of sound keeps playing for the length of a test.
std::vector<std::pair<std::string, std::vector<tools::PackEntryData>>> banks() {
    return {{"INTERFAC.RES", {{"CLICK1", silent_wav(22050)}}},
            {"ENVIR.RES", {{"RAIN1", silent_wav(22050)}}},
            {"ANIMAL.RES",
             {{"HOOF1", silent_wav(22050)}, {"HOOF2", silent_wav(22050)}, {"ZEBRA_CALL1", silent_wav(22050)}}}};
}

// Actors are addresses the fake describes.
class FakeActors : public ActorSounds {
public:
    // count comes first because at throws for an address that was not registered.
    bool is_unit_actor(const Actor* a) const override {
        return states.count(a) && states.at(a).owner == ActorSoundState::Owner::unit;
    }
    // The centre is the same for every actor, and the tests look for these numbers on the sources.
    // An unregistered actor gets false, though out is filled all the same.
    bool bounding_centre(const Actor* a, float out[3]) const override {
        out[0] = 10, out[1] = 20, out[2] = 30;
        return states.count(a) != 0;
    }
    void describe(const Actor* a, ActorSoundState& out) const override {
        out = states.count(a) ? states.at(a) : ActorSoundState{};
    }
    std::map<const Actor*, ActorSoundState> states;
};

class FakeView : public ListenerView {
public:
    bool current_camera(ListenerCamera& out) const override {
        out = camera;
        return has_view;
    }
    bool has_view = true;
    ListenerCamera camera;
};

// A walking zebra whose walk is `length` ms long, `into` ms into it.
ActorSoundState walking_zebra(uint32_t into, int32_t length = 1000) {
    // The phase is the time since the start, modulo the length: with into = 2150 and length = 1000
    // it is 150, in the third round of the walk.
    ActorSoundState s;
    s.owner = ActorSoundState::Owner::unit;
    s.has_animation = true;
    s.action_length = length;
    s.action_start = 5000;
    s.clock_ms = 5000 + into;
    // Group numbers count from 1 in SoundTestNames, and AZebra is the twelfth name there. A name
    // put in before it would shift this number.
    s.group = 12; // AZebra
    s.action = action_walk;
    s.is_animal = true;
    std::strcpy(s.species_name, "ZEBRA");
    s.adult = 1;
    s.gender = 'F';
    return s;
}

// The members' order matters: the table writes into dir and resolves its names through names, so
// both must exist first. They are destroyed in reverse, after TearDown has run.
class SoundManTest : public ::testing::Test {
protected:
    AudioScope audio{AudioMode::null_output};
    test::TempGameDir dir;
    test::SoundNamesScope names;
    test::SoundTableScope table{dir, rows, banks()};
    FakeActors actors;
    FakeView view;
    // Only the addresses of these ints are used, as keys into the fake's map; they are not read as
    // actors here.
    int zebra_a = 0, zebra_b = 0;
    const Actor* zebra = reinterpret_cast<const Actor*>(&zebra_a);
    const Actor* other = reinterpret_cast<const Actor*>(&zebra_b);

    // sound_man.init comes last, when the fakes, clock and seed are in place. The fixed seed makes
    // the random choices of variant, call and waiting time repeat from run to run.
    void SetUp() override {
        ASSERT_TRUE(audio_system.is_on());
        install_actor_sounds(&actors);
        install_listener_view(&view);
        app_initialised = 1;
        app_game_time_ms = 100000;
        misc.set_seed(7);
        sound_man.init();
        // Fewer channels would mean that some sources could not be made, and the tests below index
        // channels directly.
        ASSERT_EQ(sound_man.channel_count, SoundMan::channel_max);
    }
    void TearDown() override {
        // The manager goes first, while the audio system and the fakes it may use still exist.
        sound_man.deinit();
        install_actor_sounds(nullptr);
        install_listener_view(nullptr);
        app_initialised = 0;
        app_game_time_ms = 0;
        misc.set_seed(0);
    }
    // Busy means that a buffer is queued, not that it is sounding: a source that has played to its
    // end stays busy until its queue is flushed.
    static bool busy(const AudioSource* s) { return s && s->buffers_queued() > 0; }
    // Counts the shared channels alone; loops on dedicated sources and the voice are left out.
    int busy_channels() const {
        int n = 0;
        for (int i = 0; i < sound_man.channel_count; ++i) n += busy(sound_man.channels[i].source);
        return n;
    }
};

struct StopAllCase {
    const char* name;
    int kind;
    bool loop_stops, one_shot_stops, unit_sound_stops;
};

class SoundManStopAll : public SoundManTest, public ::testing::WithParamInterface<StopAllCase> {};

// Starts one sound of each sort, an environment loop, a one-shot and a walking animal's step, and
// then sees which of them survive stop_all.
TEST_P(SoundManStopAll, StopsTheKindsOfSoundItNames) {
    const StopAllCase& c = GetParam();
    ASSERT_EQ(sound_man.play_on_channel(1, "E_RAIN1"), 1);
    int click = sound_man.play("I_CLICK", nullptr);
    ASSERT_GT(click, 0);
    actors.states[zebra] = walking_zebra(150);
    sound_man.update_unit_sound(zebra);
    // The click and the hoof. The rain plays on a dedicated source and is not counted.
    ASSERT_EQ(busy_channels(), 2);

    sound_man.stop_all(c.kind);
    EXPECT_EQ(!busy(sound_man.dedicated[0]), c.loop_stops);
    // play returns a channel number counted from 1, with 0 for nothing played, hence the minus
    // one.
    EXPECT_EQ(!busy(sound_man.channels[click - 1].source), c.one_shot_stops);
    bool unit_playing = false;
    for (int i = 0; i < sound_man.channel_count; ++i)
        unit_playing |= sound_man.channels[i].owner == zebra && busy(sound_man.channels[i].source);
    EXPECT_EQ(!unit_playing, c.unit_sound_stops);
}

// Kind 2 is the one value here that spares unit sounds. Loops stop for 0 and 1, one-shots for 0
// and 2, and a value without a meaning of its own, such as 9, acts like 3.
INSTANTIATE_TEST_SUITE_P(Kinds, SoundManStopAll,
                         ::testing::Values(StopAllCase{"Everything", 0, true, true, true},
                                           StopAllCase{"LoopsAndUnits", 1, true, false, true},
                                           StopAllCase{"OneShots", 2, false, true, false},
                                           StopAllCase{"PauseUnitsOnly", 3, false, false, true},
                                           StopAllCase{"OtherKind", 9, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManTest, AFootstepPlaysOnlyWhileTheWalkIsInsideItsWindow) {
    actors.states[zebra] = walking_zebra(50); // before the window
    sound_man.update_unit_sound(zebra);
    EXPECT_EQ(busy_channels(), 0);

    actors.states[zebra] = walking_zebra(2150); // phase 150: inside
    sound_man.update_unit_sound(zebra);
    ASSERT_EQ(busy_channels(), 1);
    const SoundChannel& c = sound_man.channels[0];
    EXPECT_EQ(c.owner, zebra);
    EXPECT_FLOAT_EQ(c.source->gain, 70 * 0.006f); // a walking animal's step
    EXPECT_FLOAT_EQ(c.source->reference_distance, 500.0f);
    // The row says 1, so a unit's sound does not take its rolloff from the table, while the
    // reference distance of 500 above does come from there.
    EXPECT_FLOAT_EQ(c.source->rolloff, 10.0f);
    EXPECT_EQ(c.source->relative, 0);
    EXPECT_FLOAT_EQ(c.source->z, 30.0f); // at the actor

    actors.states[zebra] = walking_zebra(3350); // phase 350: past the window
    sound_man.update_unit_sound(zebra);
    // Leaving the window stops the step at once, although its sample lasts a second, and clears
    // the owner so that the channel is free again.
    EXPECT_EQ(busy_channels(), 0);
    EXPECT_EQ(sound_man.channels[0].owner, nullptr);
}

TEST_F(SoundManTest, AnActionWithoutLengthHasPhaseZero) {
    actors.states[zebra] = walking_zebra(150, 0);
    sound_man.update_unit_sound(zebra); // phase 0: before the window, and no division
    EXPECT_EQ(busy_channels(), 0);
}

// A record whose sample is missing would still queue an empty buffer, as S_GONE does, so an empty
// channel shows that the TEMP record is passed over altogether.
TEST_F(SoundManTest, ThePlaceholderPatternNeverPlays) {
    ActorSoundState s = walking_zebra(0);
    s.action = action_sleeping;
    actors.states[zebra] = s;
    sound_man.update_unit_sound(zebra);
    EXPECT_EQ(busy_channels(), 0);
}

TEST_F(SoundManTest, TheFirstIdleCheckOnlySchedulesTheNextCall) {
    ActorSoundState idle = walking_zebra(0);
    idle.action = action_idle;
    actors.states[zebra] = idle;
    sound_man.update_unit_sound(zebra);
    EXPECT_EQ(busy_channels(), 0);
    uint32_t due = sound_man.next_animal_call;
    ASSERT_NE(due, 0u);
    uint32_t wait = due - app_game_time_ms;
    // The wait is one to five steps of 6 seconds: from 100,000 the call falls due between 106,000
    // and 130,000.
    EXPECT_TRUE(wait % 6000 == 0 && wait >= 6000 && wait <= 30000) << wait;

    app_game_time_ms = due - 1; // not yet
    sound_man.update_unit_sound(zebra);
    EXPECT_EQ(busy_channels(), 0);

    // The due time itself counts as reached; one millisecond earlier there was silence.
    app_game_time_ms = due;
    sound_man.update_unit_sound(zebra);
    EXPECT_EQ(busy_channels(), 1);
    EXPECT_EQ(sound_man.channels[0].owner, nullptr); // a one-shot call at the animal
    EXPECT_FLOAT_EQ(sound_man.channels[0].source->x, 10.0f);
    EXPECT_GT(sound_man.next_animal_call, due);
}

// Adults of subspecies 22 get _M or _F after the species code, while the young get S whatever
// their subspecies or gender. The last character is a random digit, so the prefix and the digit
// are checked apart.
TEST_F(SoundManTest, CallNamesFollowAgeGenderAndTheStripedSubspecies) {
    struct Row {
        int16_t subspecies;
        char gender;
        uint8_t adult;
        const char* prefix;
    } rows_[] = {{1, 'M', 1, "ZEBRA"},
                 {1, 'F', 0, "ZEBRAS"},
                 {22, 'M', 1, "ZEBRA_M"},
                 {22, 'F', 1, "ZEBRA_F"},
                 {22, 'M', 0, "ZEBRAS"}};
    for (const Row& r : rows_) {
        char name[48];
        SoundMan::animal_call_name(name, "ZEBRA", r.subspecies, r.gender, r.adult);
        std::string n = name;
        ASSERT_EQ(n.size(), std::strlen(r.prefix) + 1) << n;
        EXPECT_EQ(n.substr(0, n.size() - 1), r.prefix);
        EXPECT_TRUE(n.back() >= '1' && n.back() <= '3') << n;
    }
}

// With the centre at the origin, the sine of 30 degrees is 0.5, so a distance of 6000 puts the eye
// 3000 up. Holding it to 2400 shortens the distance to 2400 / 0.5 = 4800 along the same line of
// sight.
TEST_F(SoundManTest, TheListenerIsHeldTo2400AboveTheGround) {
    const float pitch = 0.5235988f; // 30 degrees
    view.camera.pitch = pitch;
    view.camera.distance = 6000; // the eye 3000 up
    sound_man.update_listener();
    float p[3];
    platform::al_listener_get_position(p);
    EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 4800.0f, 0.5f);
    EXPECT_NEAR(p[2], 2400.0f, 0.5f);

    // Looking level from high up: the distance stays.
    view.camera.pitch = 0;
    // At pitch 0 a shorter distance would not lower the eye, and the sine to divide by is 0. The
    // height of 5000 comes from the centre and is kept.
    view.camera.centre[2] = 5000;
    view.camera.distance = 700;
    sound_man.update_listener();
    platform::al_listener_get_position(p);
    EXPECT_NEAR(p[0], -700.0f, 0.01f);
    EXPECT_NEAR(p[2], 5000.0f, 0.01f);
}

TEST_F(SoundManTest, AOneShotWithoutAPositionIsHeardAtTheListener) {
    view.camera.centre[0] = 9000;
    view.camera.distance = 300;
    sound_man.update_listener();
    int c = sound_man.play("i_click", nullptr);
    ASSERT_EQ(c, 1);
    AudioSource* s = sound_man.channels[0].source;
    // Relative with a position of zero means at the listener, wherever the camera stands; 9000
    // would show up here if world coordinates were used.
    EXPECT_EQ(s->relative, 1);
    EXPECT_EQ(s->x, 0.0f);
    EXPECT_EQ(s->z, 0.0f);
    EXPECT_FLOAT_EQ(s->gain, 70 * 1.0f * 0.01f);
    const float at[3] = {1, 2, 3};
    int d = sound_man.play("I_CLICK", at);
    // The first click still holds channel 1, so the second gets the next one.
    ASSERT_EQ(d, 2);
    EXPECT_EQ(sound_man.channels[1].source->relative, 0);
    EXPECT_EQ(sound_man.play("NOSUCH", nullptr), 0);
}

TEST_F(SoundManTest, EnvironmentLoopsPlayRelativeWithTheirRecordsValues) {
    ASSERT_EQ(sound_man.play_on_channel(1, "E_RAIN1"), 1);
    AudioSource* s = sound_man.dedicated[0];
    EXPECT_EQ(s->looping, 1);
    EXPECT_EQ(s->relative, 1);
    // 70 x 1.2 x 0.005 = 0.42, where 1.2 is the row's gain; a one-shot uses 0.01 as its last
    // factor.
    EXPECT_FLOAT_EQ(s->gain, 70 * 1.2f * 0.005f);
    EXPECT_FLOAT_EQ(s->rolloff, 2.0f);
    EXPECT_EQ(sound_man.play_on_channel(4, "E_RAIN1"), 0);
    EXPECT_EQ(sound_man.play_on_channel(2, "NOSUCH"), 0);
    sound_man.stop_channel(1);
    EXPECT_FALSE(busy(s));
}

TEST_F(SoundManTest, FinishedOneShotsAreFreedAtTheNextTick) {
    sound_man.play("I_CLICK", nullptr);
    AudioSource* s = sound_man.channels[0].source;
    // Stopping leaves the buffer queued, which is the state of a source that has run out. The
    // flush is left to update_listener, so that call has to keep coming for channels to be freed.
    s->stop(); // as if it had played to its end
    ASSERT_TRUE(busy(s));
    sound_man.update_listener();
    EXPECT_FALSE(busy(s));
}

TEST_F(SoundManTest, ASoundFromAMissingBankPlaysSilenceAndFreesItsChannel) {
    int c = sound_man.play("S_GONE", nullptr); // there is no SOUND\ITEM.RES
    ASSERT_EQ(c, 1);
    EXPECT_EQ(sound_man.channels[0].source->buffers_queued(), 1);
    // The empty buffer ends by itself, but in the audio library's own time, so the loop polls for
    // up to 50 x 10 ms.
    for (int tick = 0; tick < 50 && busy_channels(); ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sound_man.update_listener();
    }
    EXPECT_EQ(busy_channels(), 0);
}

TEST_F(SoundManTest, VoicesComeFromTheirBankAndTheNameStaysInTheGameFolder) {
    dir.write("VOICE/TUTOR.RES", test::pack_image({{"STEP1", silent_wav(22050)}}, tools::PackKind::long_names));
    sound_man.play_voice("VOICE\\TUTOR.RES", "STEP1", true);
    ASSERT_NE(sound_man.voice_buffer, nullptr);
    // 22,050 samples of two bytes.
    EXPECT_EQ(sound_man.voice_buffer->size, 44100u);
    EXPECT_EQ(sound_man.voice_source->gain, 1.0f);
    sound_man.play_voice("..\\TUTOR.RES", "STEP1", true);
    ASSERT_NE(sound_man.voice_buffer, nullptr);
    // A path that climbs out with ".." still yields a buffer, only an empty one, so callers see
    // the same as for a missing sound.
    EXPECT_EQ(sound_man.voice_buffer->size, 0u); // refused: silent
    sound_man.stop_voice();
    EXPECT_EQ(sound_man.voice_buffer, nullptr);
}

// With no audio there are no channels or sources, and each call has to return quietly. No fakes
// are installed either, so update_listener also runs without a camera here.
TEST(SoundManOff, WithoutAudioNothingPlaysAndNothingBreaks) {
    AudioScope audio(AudioMode::off);
    test::TempGameDir dir;
    test::SoundNamesScope names;
    test::SoundTableScope table(dir, rows, banks());
    sound_man.init();
    EXPECT_EQ(sound_man.channel_count, 0);
    EXPECT_EQ(sound_man.music_source, nullptr);
    EXPECT_EQ(sound_man.play("I_CLICK", nullptr), 0);
    EXPECT_EQ(sound_man.play_on_channel(1, "E_RAIN1"), 0);
    sound_man.play_voice("VOICE\\TUTOR.RES", "STEP1", true);
    sound_man.update_listener();
    sound_man.stop_all(0);
    EXPECT_FALSE(sound_man.is_active());
    sound_man.deinit();
}

} // namespace
