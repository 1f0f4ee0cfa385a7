// The demo sounds and music in the built game folder: every synthesised WAV loads through the WAV loader
// with the rate, format and length its description gives, every named sound of the "SOUND" table finds
// its sample, and the menu music is Windows Media Audio 2 of the length its score gives.
#include "audio_fixture.h"
#include "engine/audio_system.h"
#include "engine/resource_set_list.h"
#include "engine/sound_res.h"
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

// The TW_SOURCE_DIR environment variable names the source tree. Without it the parent of the
// working directory is taken, which suits a run from a build folder directly inside the source
// tree.
fs::path source_dir() {
    const char* d = std::getenv("TW_SOURCE_DIR");
    return d ? fs::path(d) : fs::path("..");
}

// A failed read is recorded as a non-fatal failure and the test goes on with whatever bytes came
// back, so the callers check the parsing of those bytes on their own.
std::string read(const fs::path& p) {
    std::string bytes, error;
    EXPECT_TRUE(tools::read_host_file(p.string(), bytes, error)) << error;
    return bytes;
}

// Members are built in this order and destroyed in reverse, so the audio scope is set up before
// the game folder and outlives it. Both exist before a test body runs.
class SoundContent : public ::testing::Test {
protected:
    AudioScope audio{AudioMode::null_output};
    test::GameDataRoot root;
};

TEST_F(SoundContent, EverySynthesisedSoundLoadsWithItsRateFormatAndLength) {
    ASSERT_TRUE(audio_system.is_on());
    int checked = 0;
    for (const auto& bank : fs::directory_iterator(source_dir() / "content" / "SOUND")) {
        std::string bank_name = bank.path().filename().string(); // ANIMAL.RES.lpack
        // Dropping the six characters of ".lpack" turns "ANIMAL.RES.lpack" into the game path
        // "SOUND\ANIMAL.RES".
        std::string game_file = "SOUND\\" + bank_name.substr(0, bank_name.size() - 6);
        for (const auto& f : fs::directory_iterator(bank.path())) {
            std::string file = f.path().filename().string();
            // The length test must come first: size() is unsigned, so size() - 8 on a shorter name
            // would wrap round and substr would throw. A name that is only the suffix fails too,
            // as it leaves no entry name.
            ASSERT_TRUE(file.size() > 8 && file.substr(file.size() - 8) == ".wav.txt") << file;
            std::string entry = file.substr(0, file.size() - 8);
            tools::SynthAudio want;
            std::string error;
            // The description is synthesised again here, so the packed sample is measured against
            // its source text and not against numbers written into the test.
            ASSERT_TRUE(tools::synth_sound(read(f.path()), want, error)) << file << ": " << error;

            AudioBuffer* b = audio_system.new_buffer();
            b->load_from_pack(game_file.c_str(), entry.c_str(), true);
            int32_t bits = 0, channels = 0, size = 0, rate = 0;
            platform::al_buffer_info(b->name, &bits, &channels, &size, &rate);
            EXPECT_EQ(uint32_t(rate), want.rate) << entry;
            EXPECT_EQ(bits, want.bits) << entry;
            EXPECT_EQ(channels, 1) << entry;
            // The size is in bytes: one sample takes 2 bytes at 16 bits and 1 at 8 bits, with no
            // channel factor because the sounds are mono.
            EXPECT_EQ(uint32_t(size), want.samples.size() * (want.bits / 8u)) << entry;
            EXPECT_EQ(b->format, want.bits == 16 ? platform::al_format_mono16 : platform::al_format_mono8) << entry;
            audio_system.delete_buffer(b);
            ++checked;
        }
    }
    // A lower bound, so that empty bank folders cannot let the test pass without comparing
    // anything.
    EXPECT_GE(checked, 15);
}

TEST_F(SoundContent, EveryNamedSoundOfTheTableFindsItsSample) {
    test::SoundNamesScope names;
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    sound_res.init();
    for (const char* name : {"I_CLICK", "I_CANCEL", "I_BUILD", "I_CASH", "S_FOOD", "S_DRINK", "E_RAIN1", "ZEBRA1",
                             "ZEBRA2", "ZEBRA3", "ZEBRAS1", "ZEBRAS2", "ZEBRAS3"}) {
        SoundInfo* r = sound_res.record(sound_res.find_by_name(name));
        ASSERT_NE(r, nullptr) << name;
        // Variants are numbered from 1 up to and including the variant count.
        for (int v = 1; v <= r->variants; ++v) {
            AudioBuffer* b = r->get_sample(v, true);
            ASSERT_NE(b, nullptr);
            EXPECT_GT(b->size, 0u) << name << " variant " << v;
        }
    }
    EXPECT_EQ(sound_res.record(sound_res.find_by_name("E_RAIN1"))->looping, 1);
    // The zebra's footsteps, by key, with a window early in the stride.
    SoundInfo* steps = sound_res.record(sound_res.find_by_key(12, action_walk, 0));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->variants, 2);
    // The strict comparison demands a window that is not empty.
    EXPECT_LT(steps->window_start, steps->window_end);
    for (int v = 1; v <= 2; ++v) EXPECT_GT(steps->get_sample(v, false)->size, 0u);
    sound_res.deinit();
    resource_set_list.deinit();
}

TEST(MusicContent, TheMenuTrackIsWmav2OfItsScoresLength) {
    tools::SynthAudio score;
    std::string error;
    ASSERT_TRUE(tools::synth_music(read(source_dir() / "content" / "MUSIC" / "MAINMENU.WMA.music.txt"), score, error))
        << error;
    // The cast comes before the division to keep the fraction of a second, which the comparison
    // with a tolerance of 0.2 below depends on.
    double seconds = double(score.samples.size()) / score.rate;
    EXPECT_GT(seconds, 8.0);

    test::TempGameDir scratch;
    std::string report = scratch.path() + "/probe.txt";
    // The nw=1 option leaves out the section wrappers, so the report holds plain key=value lines,
    // and -o puts them in a file that can be read back after the program ends.
    ASSERT_TRUE(test::run_program({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name:format=format_name,duration",
                                   "-of", "default=nw=1", "-o", report,
                                   (fs::path(test::game_data_dir()) / "MUSIC" / "MAINMENU.WMA").string()}));
    std::map<std::string, std::string> found;
    std::istringstream lines(read(report));
    for (std::string line; std::getline(lines, line);) {
        size_t eq = line.find('=');
        if (eq != std::string::npos) found[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // A key that the report lacks reads as an empty text from the map, so it fails the comparison
    // here, and as a duration it counts as 0.
    EXPECT_EQ(found["codec_name"], "wmav2");
    EXPECT_EQ(found["format_name"], "asf");
    EXPECT_NEAR(std::atof(found["duration"].c_str()), seconds, 0.2);
}

} // namespace
