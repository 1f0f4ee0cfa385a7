#pragma once
// Media files for the stream tests: music synthesised and encoded as the content build does, and a small
// video with sound made by the ffmpeg program; and a video texture that counts its uploads.
#include "engine/video_texture.h"
#include "tests/support/platform/test_env.h"
#include "tools/sound_synth.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace test {

// Runs a program with its arguments (no shell); true when it exits with 0.
inline bool run_program(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A music track of about `seconds` under the folder, as the game's music is made.
inline void write_music(const TempGameDir& dir, const std::string& relative, double seconds) {
    tools::SynthAudio audio;
    std::string error;
    std::string notes;
    for (double t = 0; t < seconds; t += 0.5) notes += "C5:1 E5:1 ";
    ASSERT_TRUE(
        tools::synth_music("rate 22050\nbeat 0.25\nvoice wave=sine level=0.3 notes=" + notes + "\n", audio, error))
        << error;
    ASSERT_TRUE(tools::write_music_file(dir.path() + "/" + relative, audio, error)) << error;
}

// A 64 × 48 video at 10 pictures a second with a tone, `seconds` long: blue with a red band along the top.
inline void write_video(const TempGameDir& dir, const std::string& relative, int seconds) {
    std::string d = std::to_string(seconds);
    ASSERT_TRUE(run_program({"ffmpeg",
                             "-loglevel",
                             "quiet",
                             "-y",
                             "-f",
                             "lavfi",
                             "-i",
                             "color=c=blue:size=64x48:rate=10:duration=" + d,
                             "-f",
                             "lavfi",
                             "-i",
                             "sine=frequency=440:sample_rate=22050:duration=" + d,
                             "-vf",
                             "drawbox=x=0:y=0:w=64:h=12:color=red:t=fill",
                             "-c:v",
                             "wmv2",
                             "-c:a",
                             "wmav2",
                             "-f",
                             "asf",
                             dir.path() + "/" + relative}))
        << "ffmpeg could not make the test video";
}

class CountingTexture : public VideoTexture {
public:
    CountingTexture(uint32_t w, uint32_t h) : w_(w), h_(h), bits(size_t(w) * h * 2) {}
    uint8_t* lock(uint32_t* pitch) override {
        ++uploads;
        *pitch = w_ * 2;
        return bits.data();
    }
    void unlock() override {}
    uint32_t width() const override { return w_; }
    uint32_t height() const override { return h_; }
    uint32_t w_, h_;
    std::vector<uint8_t> bits;
    int uploads = 0;
};

// Makes counting textures while it lives (power-of-two sides when asked).
class CountingTextures : public VideoTextures {
public:
    CountingTextures() { install_video_textures(this); }
    ~CountingTextures() override {
        install_video_textures(nullptr);
        EXPECT_EQ(made, released) << "a video texture was not given back";
    }
    VideoTexture* create(uint32_t w, uint32_t h) override {
        ++made;
        last = new CountingTexture(w, h);
        return last;
    }
    void release(VideoTexture* t) override {
        ++released;
        delete t;
    }
    bool needs_power_of_two() const override { return power_of_two; }
    bool power_of_two = false;
    int made = 0, released = 0;
    CountingTexture* last = nullptr;
};

} // namespace test
