#pragma once
// The media writer under the video writer: one output file, one video input that takes uncompressed
// bottom-up frames in one of four RGB layouts, encoded as the profile says (WMV2 in an ASF file). Frames
// are scaled to the profile's picture size; sample times in 100-nanosecond units become the stream's
// presentation times.
//
/// A MediaWriter owns its encoder, its output file and its sample buffer.
#include "platform/media/video_writer_profile.h"

#include <cstdint>
#include <vector>

namespace platform {

// Input layouts, as little-endian pixels: 16-bit X1R5G5B5 and R5G6B5, 24-bit B, G, R bytes, 32-bit
// B, G, R, X bytes.
enum class VideoSubtype { rgb555, rgb565, rgb24, rgb32 };

// False when this build cannot encode the profile's codec into its container.
bool media_writer_available();

class MediaWriter {
public:
    MediaWriter();
    ~MediaWriter();
    MediaWriter(const MediaWriter&) = delete;
    MediaWriter& operator=(const MediaWriter&) = delete;

    bool set_profile(const MediaProfile& profile);
    // A host path; the file is created by begin_writing.
    bool set_output_filename(const char* host_path);

    uint32_t input_count() const { return 1; }
    bool input_is_video(uint32_t input) const { return input == 0; }
    // The layouts an input accepts, in the order they are offered.
    std::vector<VideoSubtype> input_formats(uint32_t input) const;
    // The frames an input will get: layout and size in pixels.
    bool set_input_props(uint32_t input, VideoSubtype subtype, uint32_t width, uint32_t height);

    // Creates the file and writes its header.
    bool begin_writing();
    // The frame buffer handed back to write_sample (bytes per pixel × width × height); null on failure.
    uint8_t* allocate_sample(uint32_t size);
    // Encodes the sample buffer as the frame at that time (100 ns units). Times must increase; a frame
    // that falls into the slot of the one before is refused.
    bool write_sample(uint32_t input, uint64_t time_100ns);
    // Drains the encoder, finishes the file and closes it.
    bool end_writing();

private:
    struct State;
    State* state;
};

} // namespace platform
