// The demo sounds and music in the built game folder: every synthesised WAV loads through the WAV loader
// with the rate, format and length its description gives, every named sound of the "SOUND" table finds
// its sample, and the menu music is Windows Media Audio 2 of the length its score gives.
#include "audio_fixture.h"
#include "engine/files/resource_set_list.h"
#include "engine/sound/audio_system.h"
#include "engine/sound/sound_res.h"
#include "media_fixture.h"
#include "platform/audio.h"
#include "sound_fixture.h"
#include "tools/pack_writer.h"
#include "tools/sound_synth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using test::AudioMode;
using test::AudioScope;

// The source tree: TW_SOURCE_DIR, else found from this file's own path (the build compiles from its folder,
// where the tests also run).
fs::path source_dir() {
    if (const char* d = std::getenv("TW_SOURCE_DIR")) return fs::path(d);
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

// A failed read is reported without ending the test, because an ASSERT cannot stand in a function
// that returns a value. The caller goes on with whatever bytes holds by then.
std::string read(const fs::path& p) {
    std::string bytes, error;
    EXPECT_TRUE(tools::read_host_file(p.string(), bytes, error)) << error;
    return bytes;
}

class SoundContent : public ::testing::Test {
protected:
    AudioScope audio{AudioMode::null_output};
    test::GameDataRoot root;
};

// Two routes to one sound are compared: the description is synthesised anew here, and the entry of
// the same name is loaded from the bank in the game folder. A bank that lags behind its
// descriptions shows up as a different rate, format or length.
TEST_F(SoundContent, EverySynthesisedSoundLoadsWithItsRateFormatAndLength) {
    ASSERT_TRUE(audio_system.is_on());
    int checked = 0;
    for (const auto& bank : fs::directory_iterator(source_dir() / "content" / "SOUND")) {
        std::string bank_name = bank.path().filename().string(); // ANIMAL.RES.lpack
        // Cuts the six characters of ".lpack": ANIMAL.RES.lpack has 16, the first 10 stay, and the
        // bank is SOUND\ANIMAL.RES.
        std::string game_file = "SOUND\\" + bank_name.substr(0, bank_name.size() - 6);
        for (const auto& f : fs::directory_iterator(bank.path())) {
            std::string file = f.path().filename().string();
            // A stray file in a bank folder ends the test. The size must exceed 8 so that the
            // subtraction cannot wrap and the entry name is not empty; CLICK1.wav.txt gives
            // CLICK1.
            ASSERT_TRUE(file.size() > 8 && file.substr(file.size() - 8) == ".wav.txt") << file;
            std::string entry = file.substr(0, file.size() - 8);
            tools::SynthAudio want;
            std::string error;
            ASSERT_TRUE(tools::synth_sound(read(f.path()), want, error)) << file << ": " << error;

            AudioBuffer* b = audio_system.new_buffer();
            b->load_from_pack(game_file.c_str(), entry.c_str(), true);
            int32_t bits = 0, channels = 0, size = 0, rate = 0;
            platform::al_buffer_info(b->name, &bits, &channels, &size, &rate);
            EXPECT_EQ(uint32_t(rate), want.rate) << entry;
            EXPECT_EQ(bits, want.bits) << entry;
            EXPECT_EQ(channels, 1) << entry;
            // The size is in bytes: with one channel, 100 samples take 200 bytes at 16 bits and
            // 100 at 8.
            EXPECT_EQ(uint32_t(size), want.samples.size() * (want.bits / 8u)) << entry;
            EXPECT_EQ(b->format, want.bits == 16 ? platform::al_format_mono16 : platform::al_format_mono8) << entry;
            // The loop's ASSERTs stand before new_buffer, so an early return leaves no buffer
            // behind.
            audio_system.delete_buffer(b);
            ++checked;
        }
    }
    // Without a lower bound, empty folders would pass with nothing compared.
    EXPECT_GE(checked, 15);
}

TEST_F(SoundContent, EveryNamedSoundOfTheTableFindsItsSample) {
    // The names go in before sound_res.init, which turns the table's group and action names into
    // numbers through them. The set is selected before it too, as the table is read from there.
    test::SoundNamesScope names;
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    sound_res.init();
    for (const char* name :
         {"I_CLICK", "I_CANCEL", "I_BUILD", "I_CASH", "I_NW_MSG", "I_TK_PH", "S_FOOD", "S_DRINK", "E_RAIN1", "E_CROW1",
          "ZEBRA1", "ZEBRA2", "ZEBRA3", "ZEBRAS1", "ZEBRAS2", "ZEBRAS3", "I_PWOOD", "I_PMETAL", "I_AD_WL", "I_AD_SW",
          "I_TERRAI", "I_TERLOW", "I_AD_FW", "I_AD_GT", "I_AD_PF", "I_PBUILD", "I_IT_UW", "I_REMOVE", "I_SELL",
          "I_RS_LWL", "I_BUTPUS", "I_BUTPOP",
          // The calls of a double-clicked animal: species code, "S" when young, 1 to 3.
          "DOLPHIN1", "DOLPHIN2", "DOLPHIN3", "DOLPHINS1", "DOLPHINS2", "DOLPHINS3", "HIPPO1", "HIPPO2", "HIPPOS1"}) {
        // find_by_name gives 0 for a name the table lacks; the null check counts on record turning
        // that into null.
        SoundInfo* r = sound_res.record(sound_res.find_by_name(name));
        ASSERT_NE(r, nullptr) << name;
        for (int v = 1; v <= r->variants; ++v) {
            AudioBuffer* b = r->get_sample(v, true);
            ASSERT_NE(b, nullptr);
            // A missing bank or entry gives an empty buffer, not null, so it is the size that
            // reveals a lost sample.
            EXPECT_GT(b->size, 0u) << name << " variant " << v;
        }
    }
    EXPECT_EQ(sound_res.record(sound_res.find_by_name("E_RAIN1"))->looping, 1);
    // The zebra's footsteps, by key (its animation group's), with a window early in the stride.
    SoundInfo* steps = sound_res.record(sound_res.find_by_key(names.names.find_group("AGZebra"), action_walk, 0));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->variants, 2);
    // Steps are heard while the walk's phase lies inside this window, so it must not be empty.
    EXPECT_LT(steps->window_start, steps->window_end);
    for (int v = 1; v <= 2; ++v) EXPECT_GT(steps->get_sample(v, false)->size, 0u);
    sound_res.deinit();
    resource_set_list.deinit();
}

// The expected length comes from synthesising the score again and dividing its sample count by its
// rate. ffprobe then examines the built file, so the test needs that program on the machine.
TEST(MusicContent, TheMenuTrackIsWmav2OfItsScoresLength) {
    tools::SynthAudio score;
    std::string error;
    ASSERT_TRUE(tools::synth_music(read(source_dir() / "content" / "MUSIC" / "MAINMENU.WMA.music.txt"), score, error))
        << error;
    double seconds = double(score.samples.size()) / score.rate;
    EXPECT_GT(seconds, 8.0);

    test::TempGameDir scratch;
    std::string report = scratch.path() + "/probe.txt";
    // nw=1 drops the section marks, which leaves plain lines such as codec_name=wmav2 in the
    // report.
    ASSERT_TRUE(test::run_program({"ffprobe", "-v", "error", "-show_entries",
                                   "stream=codec_name:format=format_name,duration", "-of", "default=nw=1", "-o", report,
                                   (fs::path(test::game_data_dir()) / "MUSIC" / "MAINMENU.WMA").string()}));
    std::map<std::string, std::string> found;
    std::istringstream lines(read(report));
    for (std::string line; std::getline(lines, line);) {
        size_t eq = line.find('=');
        if (eq != std::string::npos) found[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // A key missing from the report reads as an empty string through operator[], so the comparison
    // fails without a crash; a missing duration turns into 0.
    EXPECT_EQ(found["codec_name"], "wmav2");
    EXPECT_EQ(found["format_name"], "asf");
    EXPECT_NEAR(std::atof(found["duration"].c_str()), seconds, 0.2);
}

} // namespace

namespace {

struct BadSound {
    // Becomes part of the gtest name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* source;
    const char* error; // part of the message
};

class SoundDescriptionErrors : public ::testing::TestWithParam<BadSound> {};

TEST_P(SoundDescriptionErrors, AreRefusedNamingTheLine) {
    tools::SynthAudio out;
    std::string error;
    EXPECT_FALSE(tools::synth_sound(GetParam().source, out, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Lines count from 1: in UnknownWave the tone is on the second. In NoTone the single line is good
// by itself, and the error concerns the description as a whole.
INSTANTIATE_TEST_SUITE_P(
    Sounds, SoundDescriptionErrors,
    ::testing::Values(BadSound{"UnknownWave", "length 1\ntone wave=hum pitch=100\n", "line 2: unknown wave"},
                      BadSound{"BadRate", "rate 100\nlength 1\n", "line 1: rate"},
                      BadSound{"BadBits", "bits 12\n", "bits is 8 or 16"},
                      BadSound{"NoTone", "length 1\n", "at least one tone"},
                      BadSound{"NotANumber", "length 1\ntone pitch=high\n", "\"pitch\" needs a number"},
                      BadSound{"UnknownKey", "length 1\ntone colour=3\n", "unknown key"},
                      BadSound{"UnknownLine", "volume 3\n", "unknown line"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundDescription, EightBitSoundsAreUnsignedAroundTheMiddle) {
    tools::SynthAudio a;
    std::string error;
    ASSERT_TRUE(tools::synth_sound(
        "rate 8000\nbits 8\nlength 0.01\ntone wave=square pitch=1000 level=0.5 attack=0 release=0\n", a, error))
        << error;
    std::string wav = tools::wav_image(a);
    // 8000 samples a second for 0.01 s make 80, one byte each, after a header of 44 bytes. An
    // ASSERT, since the next lines index into the image.
    ASSERT_EQ(wav.size(), 44u + 80u);
    EXPECT_EQ(uint8_t(wav[44]), 128 + 64);     // +0.5
    // A 1000 Hz period is 8 samples at this rate, 4 high and 4 low, so sample 5 is low. Without
    // attack or release the level is full from the first sample.
    EXPECT_EQ(uint8_t(wav[44 + 5]), 128 - 64); // the second half of the first period: -0.5
}

TEST(MusicDescription, NotesFollowOneAnotherAndUnknownNotesAreRefused) {
    tools::SynthAudio a;
    std::string error;
    ASSERT_TRUE(tools::synth_music("rate 8000\nbeat 0.5\nvoice level=0.5 notes=A4:1 R:2 C#5:1\n", a, error)) << error;
    // 1 + 2 + 1 beats, with R:2 taking its time like a note: 4 x 0.5 s x 8000 = 16,000 samples.
    EXPECT_EQ(a.samples.size(), 8000u * 2); // four beats of half a second
    EXPECT_FALSE(tools::synth_music("voice notes=H4:1\n", a, error));
    EXPECT_NE(error.find("unknown note"), std::string::npos);
}

} // namespace
