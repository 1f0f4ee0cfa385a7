/*
 * Plays a media file by pulling samples on demand. Opening picks the first video stream and, when
 * there is a source to play on, the first audio stream; each update then reads samples until the
 * positions read have passed the play clock. Pictures go into the texture, sound into buffers
 * queued on the source. The source counts as present only while the open flag is set and the slot
 * is known, so it has to be stopped and drained before either is cleared.
 */
#include "engine/sound/media_stream.h"

#include "engine/app_globals.h"
#include "engine/files/safe_path.h"
#include "engine/misc.h"
#include "engine/sound/audio_system.h"
#include "engine/video_texture.h"
#include "platform/media/media_reader.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Doubles from 1 until v is reached: 640 gives 1024, 512 stays 512, 0 gives 1. Stopping at
// 0x80000000 keeps the shift from running to 0 and looping forever.
uint32_t round_up_power_of_two(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

} // namespace

MediaStream::~MediaStream() { close(); }

void MediaStream::open(const char* file_name, AudioSource** slot) {
    close();
    video_position = audio_position = 0;
    if (!app_windows_media) return;
    std::string path;
    if (!safe_game_path(path, file_name)) return;
    reader = new platform::MediaReader();
    bool ok = reader->open(path.c_str());
    video_stream = audio_stream = 0;
    video_width = video_height = 0;
    audio_channels = audio_bits = 0;
    audio_rate = 0;
    for (uint16_t n = 1; ok && n <= reader->stream_count(); ++n) {
        platform::MediaKind kind = reader->stream_kind(n);
        if (kind == platform::MediaKind::video && !video_stream) {
            video_stream = n;
            ok = reader->video_size(n, &video_width, &video_height);
            if (!ok) break;
            uint32_t w = video_width, h = video_height;
            VideoTextures& factory = video_textures();
            if (factory.needs_power_of_two()) {
                w = round_up_power_of_two(w);
                h = round_up_power_of_two(h);
            }
            if (factory.needs_square()) w = h = (w > h ? w : h);
            texture = factory.create(w, h);
        } else if (kind == platform::MediaKind::audio && !audio_stream && slot && *slot) {
            platform::MediaAudioFormat f;
            audio_stream = n;
            // Only PCM plays; a format without channels, rate or bits could not be timed.
            ok = reader->audio_format(n, &f) && f.format_tag == 1 && f.channels && f.rate && f.bits;
            if (!ok) break;
            audio_channels = f.channels;
            audio_rate = f.rate;
            audio_bits = f.bits;
            source_slot = slot;
            (*slot)->set_looping(false);
        }
    }
    if (ok) ok = reader->set_range(0);
    if (!ok) {
        release_all();
        return;
    }
    open_flag = 1;
    // has_audio_source checks open_flag, so priming has to wait until the flag is set.
    if (has_audio_source()) prime_source();
}

void MediaStream::prime_source() {
    AudioBuffer* b = audio_system.new_buffer();
    if (!b) return;
    uint8_t silence[768];
    std::memset(silence, audio_bits == 8 ? 0x80 : 0, sizeof silence);
    b->set_pcm(silence, sizeof silence, audio_channels, audio_rate, audio_bits);
    b->set_release_when_unqueued(true);
    AudioSource* s = *source_slot;
    s->queue(b);
    s->play();
    // The 768 bytes hold 384 / channels * 16 / bits frames: 16-bit stereo at 22050 Hz gives 192
    // frames, 8 ms, plus 5 ms of margin. By then the silence has normally played, so the unqueue
    // below frees its buffer.
    uint32_t wait = ((384u / audio_channels) * 16u / audio_bits) * 1000u / audio_rate + 5u;
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    s->unqueue(int16_t(s->buffers_processed()));
}

void MediaStream::release_all() {
    source_slot = nullptr;
    if (texture) video_textures().release(texture);
    texture = nullptr;
    delete reader;
    reader = nullptr;
    video_stream = audio_stream = 0;
}

void MediaStream::close() {
    if (!open_flag) {
        release_all();
        return;
    }
    start_time = 0;
    if (has_audio_source()) {
        AudioSource* s = *source_slot;
        // Stopping first makes the buffers being played count as processed, so that the unqueue
        // can free them.
        s->stop();
        s->unqueue(int16_t(s->buffers_processed()));
    }
    release_all();
    open_flag = 0;
}

void MediaStream::seek(uint32_t ms) {
    // The reader counts 10000 units to the millisecond; beyond 429496 ms the product no longer
    // fits 32 bits.
    if (reader) reader->set_range(uint64_t(ms) * 10000u);
    // With start_time 0 the next update sets its clock from the caller's position, and the zeroed
    // positions make it read afresh.
    start_time = 0;
    video_position = audio_position = 0;
}

int MediaStream::read_sample(uint32_t* time, bool copy_video) { return read_sample_into(time, copy_video, texture); }

int MediaStream::read_sample_into(uint32_t* time, bool copy_video, VideoTexture* target) {
    if (!open_flag || !reader) return 0;
    platform::MediaSample s;
    if (!reader->next_sample(&s)) return 0;
    *time = uint32_t(s.time / 10000u);
    if (s.stream == video_stream) {
        if (copy_video && target && s.size >= video_width * video_height * 2u) {
            uint32_t pitch = 0;
            uint8_t* bits = target->lock(&pitch);
            if (bits) {
                uint32_t rows = video_height < target->height() ? video_height : target->height();
                uint32_t row_bytes = (video_width < target->width() ? video_width : target->width()) * 2u;
                // The picture comes bottom-up: its first row is the texture's last.
                for (uint32_t r = 0; r < rows; ++r)
                    std::memcpy(bits + size_t(rows - 1 - r) * pitch, s.data + size_t(r) * video_width * 2u, row_bytes);
                target->unlock();
            }
        }
        return 1;
    }
    if (s.stream == audio_stream) {
        if (has_audio_source()) {
            AudioBuffer* b = audio_system.new_buffer();
            if (b) {
                // The stream keeps no pointer to this buffer; the flag makes the source's unqueue
                // free it.
                b->set_release_when_unqueued(true);
                b->set_pcm(s.data, s.size, audio_channels, audio_rate, audio_bits);
                (*source_slot)->queue(b);
            }
        }
        return 2;
    }
    return -1;
}

int MediaStream::update(uint32_t t) {
    if (!open_flag || !reader || (!texture && !has_audio_source())) return 0;
    uint32_t now = Misc::time_ms();
    // With audio, the caller's position counts only on the first call after opening or seeking;
    // from then on t is wall time. Started at 5000 with t = 0, a call at 5040 gets t = 40.
    if (audio_stream && start_time) t = now - start_time;
    if (!start_time) start_time = now - t;
    // How far audio is read beyond t: 200 ms without video; with video 300 ms at position 0, then
    // none.
    uint32_t lead = video_stream ? (t == 0 ? 300u : 0u) : 200u;
    if (has_audio_source() && (*source_slot)->get_state() == 4) {
        // Ran dry: what it holds has played. Rewound, the buffers queued next wait for play.
        AudioSource* s = *source_slot;
        s->unqueue(int16_t(s->buffers_processed()));
        s->rewind();
    }
    int videos = 0;
    int last = -2; // nothing read in this call
    for (;;) {
        // Position 0 means nothing read yet, so a stream is not done before a sample with a
        // nonzero time arrives.
        bool video_done = !video_stream || (video_position && video_position >= t);
        bool audio_done = !audio_stream || (audio_position && audio_position >= t + lead);
        if (video_done && audio_done) break;
        uint32_t time = 0;
        // Only the first picture of a call is copied; later ones just move video_position on
        // towards t.
        last = read_sample(&time, videos == 0);
        if (last == 0) break;
        if (last == 1) {
            ++videos;
            video_position = time;
            if (audio_stream && t == 0 && audio_position > 299) break;
        } else if (last == 2) {
            audio_position = time;
            if (!video_stream && audio_position >= t + 200) break;
        }
    }
    if (has_audio_source()) {
        AudioSource* s = *source_slot;
        s->unqueue(int16_t(s->buffers_processed()));
        // Without a texture, playback waits until 200 ms of audio have been read.
        if (s->get_state() != 2 && last != 0 && (texture || audio_position >= 200)) s->play();
    }
    if (last == 0) return texture && video_position ? 4 : 3;
    if (last == 1) return 2;
    if (last == 2 || last == -1) return 1;
    return texture && video_position ? 2 : 1;
}
