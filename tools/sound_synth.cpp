/*
 * Turns text descriptions into mono float samples and packs those as a WAV image or an encoded
 * music file. synth_sound and synth_music both read their source through each_line, which hands
 * one line at a time to a lambda, and they start mixing only after the whole source has been
 * accepted. render then adds each tone or note to one shared sample buffer, and clip brings the
 * sum back to -1..1. wav_image and write_music_file scale the samples straight to integers, so
 * they rely on that range.
 */
#include "tools/sound_synth.h"

#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "platform/media/media_encoder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace tools {

namespace {

constexpr double pi = 3.14159265358979323846;

// Times are in seconds and pitches in Hz. A `to` of -1 means no glide, and a length of 0 lets
// synth_sound run the tone to the end of the sound.
struct Tone {
    std::string wave = "sine";
    double at = 0, length = 0;
    double pitch = 440, to = -1;
    double level = 0.5, attack = 0.005, release = 0.05;
    double vibrato_rate = 0, vibrato_depth = 0;
    double filter = 1;
    double repeat = 0;
};

// The whole text must be a number: the parser has to have moved and stopped at the terminating
// zero, so an empty value or "5x" is refused.
bool number(const std::string& text, double& out) {
    const char* end = nullptr;
    out = parse_double(text.c_str(), &end);
    return end && *end == 0 && end != text.c_str();
}

// Splits "key=value" words after the first word of a line.
bool key_values(std::istringstream& words, std::map<std::string, std::string>& out, std::string& error) {
    std::string w;
    while (words >> w) {
        size_t eq = w.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "expected key=value, got \"" + w + "\"";
            return false;
        }
        // A key given twice on a line keeps its last value.
        out[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return true;
}

bool tone_from(const std::map<std::string, std::string>& kv, Tone& t, std::string& error) {
    for (const auto& [k, v] : kv) {
        double d = 0;
        if (k == "wave") {
            if (v != "sine" && v != "square" && v != "saw" && v != "triangle" && v != "noise") {
                error = "unknown wave \"" + v + "\"";
                return false;
            }
            t.wave = v;
            continue;
        }
        if (k == "notes") continue;
        if (k == "vibrato") {
            size_t colon = v.find(':');
            if (colon == std::string::npos || !number(v.substr(0, colon), t.vibrato_rate) ||
                !number(v.substr(colon + 1), t.vibrato_depth)) {
                error = "vibrato is rate:depth";
                return false;
            }
            continue;
        }
        // Keys that are absent keep Tone's defaults. Refusing negatives here means that a negative
        // `to` can only stand for "not given".
        if (!number(v, d) || d < 0) {
            error = "\"" + k + "\" needs a number of 0 or more";
            return false;
        }
        if (k == "at") t.at = d;
        else if (k == "length") t.length = d;
        else if (k == "pitch") t.pitch = d;
        else if (k == "to") t.to = d;
        else if (k == "level") t.level = d;
        else if (k == "attack") t.attack = d;
        else if (k == "release") t.release = d;
        else if (k == "filter") t.filter = d;
        else if (k == "repeat") t.repeat = d;
        else {
            error = "unknown key \"" + k + "\"";
            return false;
        }
    }
    return true;
}

// Adds one tone into the mix.
void render(const Tone& t, uint32_t rate, std::vector<float>& mix, uint32_t& noise) {
    size_t first = size_t(t.at * rate);
    size_t n = size_t(t.length * rate);
    double target = t.to < 0 ? t.pitch : t.to;
    double phase = 0, smooth = 0;
    // A filter of 0 would hold smooth at 0 and silence the tone, so it is raised to 0.001.
    double filter = t.filter <= 0 ? 0.001 : (t.filter > 1 ? 1 : t.filter);
    for (size_t i = 0; i < n && first + i < mix.size(); ++i) {
        double s = double(i) / rate;
        // The pitch changes by the same ratio each sample, so equal times cover equal musical
        // intervals: a glide from 440 to 880 Hz passes about 622 Hz halfway. A tone of one sample
        // avoids dividing by n - 1 = 0. Both pitches must be above 0.
        double f = n > 1 ? t.pitch * std::pow(target / t.pitch, double(i) / double(n - 1)) : t.pitch;
        if (t.vibrato_depth > 0) f += t.vibrato_depth * std::sin(2 * pi * t.vibrato_rate * s);
        // Phase is summed from the current frequency rather than computed from the time, so glides
        // and vibrato bend the wave without jumps. Only the fraction of a turn is kept.
        phase += f / rate;
        phase -= std::floor(phase);
        double w = 0;
        if (t.wave == "sine") w = std::sin(2 * pi * phase);
        else if (t.wave == "square") w = phase < 0.5 ? 1 : -1;
        else if (t.wave == "saw") w = 2 * phase - 1;
        else if (t.wave == "triangle") w = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        else {
            // The state belongs to the caller and carries on from tone to tone, so successive
            // noise tones differ. The upper 24 bits are scaled to run from -1 to just under 1.
            noise = noise * 1664525u + 1013904223u;
            w = double(noise >> 8) / double(1u << 23) - 1.0;
        }
        // A one-pole low-pass: each sample covers the fraction `filter` of the remaining distance
        // to w. At 0.3 a step from 0 to 1 goes 0.3, 0.51, 0.657.
        smooth += filter * (w - smooth);
        double left = t.length - s;
        double env = t.level;
        if (t.attack > 0 && s < t.attack) env *= s / t.attack;
        // The release falls as a square, so halfway through it a quarter of the level is left. In
        // a short tone where attack and release overlap, both factors apply.
        if (t.release > 0 && left < t.release) env *= (left / t.release) * (left / t.release);
        mix[first + i] += float(smooth * env);
    }
}

void clip(std::vector<float>& samples) {
    for (float& s : samples) s = s > 1 ? 1 : (s < -1 ? -1 : s);
}

// Common "rate" and "bits" lines; true when the line was one of them.
bool header_line(const std::string& key, std::istringstream& words, SynthAudio& out, bool& ok, std::string& error) {
    // The return value tells whether the key was handled, and ok whether its value was good;
    // callers pass ok on as the result for the line.
    if (key != "rate" && key != "bits") return false;
    std::string v;
    double d = 0;
    words >> v;
    ok = number(v, d);
    if (key == "rate") {
        ok = ok && d >= 8000 && d <= 48000;
        out.rate = uint32_t(d);
    } else {
        ok = ok && (d == 8 || d == 16);
        out.bits = uint16_t(d);
    }
    if (!ok) error = key == "rate" ? "rate is 8000 to 48000" : "bits is 8 or 16";
    return true;
}

// Calls fn with the first word of each non-blank line and a stream standing just after it. The
// first false from fn ends the reading; fn must have set error, which gets the line number put in
// front here.
template <typename LineFn>
bool each_line(const std::string& source, std::string& error, LineFn fn) {
    std::istringstream lines(source);
    std::string line;
    int number_of_line = 0;
    while (std::getline(lines, line)) {
        ++number_of_line;
        size_t semi = line.find(';');
        if (semi != std::string::npos) line.resize(semi);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        if (!fn(key, words)) {
            error = "line " + std::to_string(number_of_line) + ": " + error;
            return false;
        }
    }
    return true;
}

// Semitones from A4 of a note name such as "C#5"; false for anything else.
bool note_pitch(const std::string& name, double& hz) {
    static const int steps[7] = {-9, -7, -5, -4, -2, 0, 2}; // C D E F G A B from A
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    // Rotates the letters so that C is 0 and B is 6. For "C#5" that gives -9, then 1 for the sharp
    // and 12 for one octave above 4: 4 semitones, about 554.4 Hz.
    int semitone = steps[(name[0] - 'A' + 5) % 7];
    size_t i = 1;
    if (name[i] == '#') ++semitone, ++i;
    else if (name[i] == 'b') --semitone, ++i;
    // Exactly one octave digit must remain, which refuses "C#" and "C10".
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
    semitone += (name[i] - '4') * 12;
    hz = 440.0 * std::pow(2.0, semitone / 12.0);
    return true;
}

} // namespace

bool synth_sound(const std::string& source, SynthAudio& out, std::string& error) {
    out = SynthAudio{};
    double length = 0;
    std::vector<Tone> tones;
    bool ok = each_line(source, error, [&](const std::string& key, std::istringstream& words) {
        bool fine = true;
        if (header_line(key, words, out, fine, error)) return fine;
        if (key == "length") {
            std::string v;
            words >> v;
            if (!number(v, length) || length <= 0 || length > 60) {
                error = "length is 0 to 60 seconds";
                return false;
            }
            return true;
        }
        if (key == "tone") {
            std::map<std::string, std::string> kv;
            Tone t;
            if (!key_values(words, kv, error) || !tone_from(kv, t, error)) return false;
            // render divides by the pitch and raises the ratio of the two to a power, so neither
            // may be 0.
            if (t.pitch <= 0 || (t.to == 0)) {
                error = "pitch must be above 0";
                return false;
            }
            tones.push_back(t);
            return true;
        }
        error = "unknown line \"" + key + "\"";
        return false;
    });
    if (!ok) return false;
    if (length <= 0 || tones.empty()) {
        error = "a sound needs a length and at least one tone";
        return false;
    }
    // Allocated only after all lines are read, so "rate" and "length" may stand anywhere: 0.5
    // seconds at 22050 makes 11025 samples.
    out.samples.assign(size_t(length * out.rate), 0.0f);
    uint32_t noise = 12345;
    for (Tone t : tones) {
        // A tone starting at or past the end gets no positive length here, but the loop below then
        // never runs.
        if (t.length <= 0) t.length = length - t.at;
        double step = t.repeat;
        // With length 1, at=0.1 and repeat=0.25 the tone starts at 0.1, 0.35, 0.6 and 0.85. Copies
        // that overlap add up.
        for (double at = t.at; at < length; at += step) {
            Tone one = t;
            one.at = at;
            render(one, out.rate, out.samples, noise);
            // Without a repeat the start time would never advance, so the tone is rendered once.
            if (step <= 0) break;
        }
    }
    clip(out.samples);
    return true;
}

bool synth_music(const std::string& source, SynthAudio& out, std::string& error) {
    out = SynthAudio{};
    double beat = 0.25;
    struct Note {
        double at, length, hz;
    };
    std::vector<std::pair<Tone, std::vector<Note>>> voices;
    bool ok = each_line(source, error, [&](const std::string& key, std::istringstream& words) {
        bool fine = true;
        if (header_line(key, words, out, fine, error)) return fine;
        if (key == "beat") {
            std::string v;
            words >> v;
            if (!number(v, beat) || beat <= 0 || beat > 4) {
                error = "beat is 0 to 4 seconds";
                return false;
            }
            return true;
        }
        if (key == "voice") {
            std::string rest;
            std::getline(words, rest);
            // Everything after "notes=" is read as notes, so the voice's settings must come before
            // it.
            size_t notes_at = rest.find("notes=");
            if (notes_at == std::string::npos) {
                error = "a voice needs notes=";
                return false;
            }
            std::istringstream settings(rest.substr(0, notes_at));
            std::map<std::string, std::string> kv;
            Tone t;
            if (!key_values(settings, kv, error) || !tone_from(kv, t, error)) return false;
            std::istringstream notes(rest.substr(notes_at + 6));
            std::vector<Note> list;
            double at = 0;
            std::string n;
            while (notes >> n) {
                size_t colon = n.find(':');
                double beats = 0, hz = 0;
                if (colon == std::string::npos || !number(n.substr(colon + 1), beats) || beats <= 0) {
                    error = "a note is NAME:beats, got \"" + n + "\"";
                    return false;
                }
                std::string name = n.substr(0, colon);
                if (name != "R") {
                    if (!note_pitch(name, hz)) {
                        error = "unknown note \"" + name + "\"";
                        return false;
                    }
                    list.push_back({at, beats * beat, hz});
                }
                // Rests only move the time on. At 0.25 seconds a beat, "E5:2 G5:1 R:1 C6:4" starts
                // its notes at 0, 0.5 and 1. The times are fixed here, so a "beat" line affects
                // only the voices after it.
                at += beats * beat;
            }
            voices.push_back({t, list});
            return true;
        }
        error = "unknown line \"" + key + "\"";
        return false;
    });
    if (!ok) return false;
    // The track ends with its latest note, so a rest at the end of a voice adds nothing.
    double length = 0;
    for (const auto& v : voices)
        for (const Note& n : v.second) length = std::max(length, n.at + n.length);
    if (length <= 0 || length > 600) {
        error = "a track needs notes, at most 600 seconds of them";
        return false;
    }
    out.samples.assign(size_t(length * out.rate), 0.0f);
    uint32_t noise = 12345;
    for (const auto& v : voices) {
        for (const Note& n : v.second) {
            Tone t = v.first;
            t.at = n.at;
            t.length = n.length;
            // Equal pitches keep the note steady, whatever `to` the voice's settings gave.
            t.pitch = t.to = n.hz;
            render(t, out.rate, out.samples, noise);
        }
    }
    clip(out.samples);
    return true;
}

std::string wav_image(const SynthAudio& audio) {
    uint32_t bytes_per_sample = audio.bits / 8u;
    uint32_t data_size = uint32_t(audio.samples.size()) * bytes_per_sample;
    ByteWriter w;
    w.bytes("RIFF", 4);
    // The RIFF size counts "WAVE" (4), the format chunk (24), the data chunk's header (8), the
    // samples and the pad byte; the data chunk's own size leaves the pad out.
    w.u32(36 + data_size + (data_size & 1));
    w.bytes("WAVE", 4);
    w.bytes("fmt ", 4);
    w.u32(16);
    w.u16(1); // PCM
    w.u16(1); // mono
    w.u32(audio.rate);
    w.u32(audio.rate * bytes_per_sample);
    w.u16(uint16_t(bytes_per_sample));
    w.u16(audio.bits);
    w.bytes("data", 4);
    w.u32(data_size);
    for (float s : audio.samples) {
        // WAV stores 8-bit samples unsigned around 128, so -1, 0 and 1 become 1, 128 and 255;
        // 16-bit samples are signed.
        if (audio.bits == 8) w.u8(uint8_t(std::lround(s * 127.0f) + 128));
        else w.i16(int16_t(std::lround(s * 32767.0f)));
    }
    // RIFF chunks are padded to an even length.
    if (data_size & 1) w.u8(0);
    const std::vector<uint8_t>& b = w.buffer();
    return std::string(b.begin(), b.end());
}

bool write_music_file(const std::string& host_path, const SynthAudio& audio, std::string& error) {
    std::vector<int16_t> pcm(audio.samples.size());
    // Always converts to 16 bits; audio.bits plays no part here.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(std::lround(audio.samples[i] * 32767.0f));
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(host_path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The temporary file lies beside the target, and the rename comes only after a successful
    // encode, so a failed encode leaves an existing track as it was.
    std::string temporary = host_path + ".tmp";
    if (!platform::encode_wma_file(temporary, pcm.data(), pcm.size(), 1, int(audio.rate), 32000, error)) {
        std::remove(temporary.c_str());
        return false;
    }
    std::filesystem::rename(temporary, host_path, ec);
    if (ec) {
        error = "cannot replace " + host_path;
        return false;
    }
    return true;
}

} // namespace tools
