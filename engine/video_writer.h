#pragma once
// The player's video recordings: uncompressed frames (bottom-up, in a 2D pixel format) encoded into a
// Windows Media video file with the settings of the profile "320x240.prx" in the game folder. The video
// capture opens it with the screen's size and format, hands it a frame per main-loop pass and closes it.
//
/// video_writer owns its media writer and the sample buffer inside it.
#include <cstdint>

namespace platform {
class MediaWriter;
}

class VideoWriter {
public:
    VideoWriter() = default;
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Closes any file under way, then opens a new one for frames of width × height pixels in the 2D
    // pixel format (2, 3, 5, 7 or 11). On failure nothing is open and no file is left.
    void open(const char* file_name, int32_t pixel_format, int32_t width, int32_t height);
    // Copies the frame into the sample buffer (unless it is null or the buffer itself) and writes the
    // buffer as the frame at that time. Does nothing while no file is open.
    void write_frame(const void* pixels, uint32_t time_ms);
    // Finishes the file. The open flag is left as it was; a second close does nothing.
    void close();
    // Closes and puts every field back to its start state.
    void deinit();

    uint32_t open_flag = 0;
    uint32_t bytes_per_pixel = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t* sample_buffer = nullptr; // width × height × bytes per pixel; the capture may fill it directly
    int32_t video_input = -1;
    platform::MediaWriter* writer = nullptr;
};

extern VideoWriter video_writer;

// The profile file, in the game folder.
constexpr const char* video_profile_name = "320x240.prx";
