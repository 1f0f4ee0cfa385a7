#pragma once
// One media file played without a thread: its owner pumps update() regularly, which decodes just ahead
// of the play position, queues the PCM audio on the owner's source as short self-freeing buffers and
// copies one video picture per call into a 16-bit texture.
#include <cstdint>

struct AudioSource;
class VideoTexture;
namespace platform {
class MediaReader;
}

class MediaStream {
public:
    MediaStream() = default;
    ~MediaStream();
    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;

    // Opens a game path; the source slot (null: no sound) is read whenever the stream needs the source.
    // is_open tells whether it worked. The name goes through the safe join.
    void open(const char* file_name, AudioSource** source_slot);
    // 0 nothing to play, 1 playing (audio last), 2 playing with video, 3 finished, 4 finished after video.
    int update(uint32_t play_position);
    void seek(uint32_t ms);
    void close();
    // 0 end or closed, 1 video, 2 audio, −1 another stream.
    int read_sample(uint32_t* time, bool copy_video);
    int read_sample_into(uint32_t* time, bool copy_video, VideoTexture* texture);

    bool is_open() const { return open_flag != 0; }
    bool has_video() const { return open_flag && video_stream != 0; }
    bool has_audio() const { return open_flag && audio_stream != 0; }
    bool has_video_texture() const { return open_flag && texture != nullptr; }
    bool has_audio_source() const { return open_flag && source_slot && *source_slot; }

    uint32_t open_flag = 0;
    VideoTexture* texture = nullptr;
    AudioSource** source_slot = nullptr;
    uint16_t video_stream = 0, audio_stream = 0;
    uint32_t video_width = 0, video_height = 0;
    uint16_t audio_channels = 0, audio_bits = 0;
    uint32_t audio_rate = 0;
    uint32_t start_time = 0;
    platform::MediaReader* reader = nullptr;
    uint32_t video_position = 0, audio_position = 0;

private:
    void release_all();
    void prime_source();
};
