#pragma once
// A small synthesizer for the game's sounds and music, from readable descriptions.
//
// A sound (".wav.txt") is one or more tones mixed into a mono WAV:
//   rate 22050            samples a second
//   bits 16               8 or 16
//   length 0.5            seconds
//   tone wave=sine at=0 length=0.4 pitch=1046 to=1046 level=0.5 attack=0.005 release=0.35
//        [vibrato=6:20] [filter=0.3] [repeat=0.25]
// wave is sine, square, saw, triangle or noise; pitch glides to `to` over the tone; the volume rises over
// `attack`, holds `level` and falls to nothing over the last `release` seconds; vibrato is rate:depth in
// Hz; filter (0..1) smooths the wave (1 leaves it); repeat plays the tone again every so many seconds to
// the end of the sound. ';' starts a comment.
//
// A music track (".music.txt") is voices played together, note by note:
//   rate 22050
//   beat 0.25             seconds a beat
//   voice wave=triangle level=0.3 attack=0.01 release=0.15 notes=E5:2 G5:1 R:1 C6:4
// A note is a name (C, C#, D, ... B and an octave 0-8) or R for a rest, then ':' and its length in beats.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SynthAudio {
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::vector<float> samples; // mono, -1..1
};

bool synth_sound(const std::string& source, SynthAudio& out, std::string& error);
bool synth_music(const std::string& source, SynthAudio& out, std::string& error);
// A RIFF WAV image (PCM, mono) of the samples at their rate and bits.
std::string wav_image(const SynthAudio& audio);
// Encodes a track as Windows Media Audio 2 in ASF, through a temporary file renamed over the target.
bool write_music_file(const std::string& host_path, const SynthAudio& audio, std::string& error);

} // namespace tools
