#pragma once
// A synchronous reader of media files (music and recorded videos) built on FFmpeg: it hands out the
// decoded samples of every stream in time order, video as bottom-up RGB565 pictures and audio as
// interleaved PCM, and can restart at a time. One sample is valid until the next call.
#include <cstdint>
#include <memory>

namespace platform {

enum class MediaKind : uint8_t { other = 0, video = 1, audio = 2 };

struct MediaAudioFormat {
    uint16_t format_tag = 0; // 1: PCM
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
};

struct MediaSample {
    uint16_t stream = 0; // stream number, 1-based
    uint64_t time = 0;   // presentation time in 100 ns steps
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

class MediaReader {
public:
    MediaReader();
    ~MediaReader();
    MediaReader(const MediaReader&) = delete;
    MediaReader& operator=(const MediaReader&) = delete;

    // Opens a game path; false when the file is missing or no stream decodes.
    bool open(const char* game_path);
    void close();
    bool is_open() const;

    // Streams are numbered 1..stream_count().
    uint16_t stream_count() const;
    MediaKind stream_kind(uint16_t number) const;
    // Picture size of a video stream; false for any other stream.
    bool video_size(uint16_t number, uint32_t* width, uint32_t* height) const;
    // PCM output of an audio stream (16 bits, one or two channels); false for any other stream.
    bool audio_format(uint16_t number, MediaAudioFormat* format) const;

    // Reads from time start (100 ns steps) to the end.
    bool set_range(uint64_t start);
    // The next decoded sample of any stream; false at the end or on a read error.
    bool next_sample(MediaSample* sample);

private:
    struct State;
    std::unique_ptr<State> state;
};

// The runtime of the media reader is part of the game: always there.
constexpr bool media_runtime_available = true;

} // namespace platform
