/*
 * Runs one recording at a time through a platform media writer: open sets it up from the profile,
 * output name and frame format, write_frame fills the sample buffer and submits it, and close ends
 * the file. The sample buffer belongs to the writer, so both pointers are cleared together.
 * open_flag rises only once open has fully succeeded and only deinit lowers it, so the other
 * methods must test writer as well.
 */
#include "engine/video_writer.h"

#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "platform/fs.h"
#include "platform/media/video_writer_backend.h"

#include <cstring>
#include <string>
#include <vector>

VideoWriter video_writer;

namespace {

// Profiles are a few hundred bytes; anything much larger is not one.
constexpr int64_t max_profile_size = 1 << 20;

// The whole file and two zero bytes after it (the text's terminator). False when it cannot be read.
bool read_profile(std::vector<uint8_t>& bytes) {
    int handle = platform::fs_open_read(video_profile_name);
    if (handle == -1) return false;
    int64_t size = platform::fs_size(handle);
    // The bound also keeps the 32-bit casts of the size below from losing anything.
    bool ok = size >= 0 && size <= max_profile_size;
    if (ok) {
        // The two zeros stay in the vector, so the size later given to load_profile_by_data
        // includes them.
        bytes.assign(size_t(size) + 2, 0);
        uint32_t got = 0;
        ok = platform::fs_read(handle, bytes.data(), uint32_t(size), &got) && got == uint32_t(size);
    }
    platform::fs_close(handle);
    return ok;
}

// An unlisted format returns false and leaves both outputs untouched.
bool input_subtype(int32_t pixel_format, platform::VideoSubtype& subtype, uint32_t& bytes_per_pixel) {
    switch (pixel_format) {
    case 2:
        subtype = platform::VideoSubtype::rgb555;
        bytes_per_pixel = 2;
        return true;
    case 3:
        subtype = platform::VideoSubtype::rgb565;
        bytes_per_pixel = 2;
        return true;
    case 5:
        subtype = platform::VideoSubtype::rgb24;
        bytes_per_pixel = 3;
        return true;
    case 7:
    case 11:
        subtype = platform::VideoSubtype::rgb32;
        bytes_per_pixel = 4;
        return true;
    default: return false;
    }
}

} // namespace

VideoWriter::~VideoWriter() { close(); }

void VideoWriter::open(const char* file_name, int32_t pixel_format, int32_t new_width, int32_t new_height) {
    // Closing comes before the checks, so a running recording ends even when the new one is
    // refused.
    close();
    if (!app_windows_media) return;
    if (!platform::media_writer_available()) {
        error_reporter.message("%s", "Windows Media Format 9 Series Runtime not installed");
        return;
    }
    writer = new platform::MediaWriter;
    // open_flag may still be 1 from an earlier recording; the null writer is what stops
    // write_frame and close after a failure.
    auto fail = [this] {
        delete writer;
        writer = nullptr;
        sample_buffer = nullptr;
        video_input = -1;
    };

    std::vector<uint8_t> profile_bytes;
    platform::MediaProfile profile;
    std::string reason;
    if (!read_profile(profile_bytes) ||
        !platform::load_profile_by_data(profile_bytes.data(), profile_bytes.size(), profile, reason) ||
        !writer->set_profile(profile))
        return fail();
    if (!file_name || !writer->set_output_filename(platform::fs_host_path(file_name).c_str())) return fail();

    platform::VideoSubtype subtype;
    uint32_t bpp = 0;
    if (!input_subtype(pixel_format, subtype, bpp) || new_width <= 0 || new_height <= 0) return fail();
    bytes_per_pixel = bpp;
    width = uint32_t(new_width);
    height = uint32_t(new_height);
    video_input = -1;

    // A video input that does not offer the subtype fails the whole open. With several video
    // inputs the last one receives the frames; with none, video_input stays -1 and write_frame
    // submits nothing.
    for (uint32_t i = 0; i < writer->input_count(); ++i) {
        if (!writer->input_is_video(i)) continue;
        video_input = int32_t(i);
        bool offered = false;
        for (platform::VideoSubtype s : writer->input_formats(i)) offered |= s == subtype;
        if (!offered || !writer->set_input_props(i, subtype, width, height)) return fail();
    }

    // A 320 by 240 frame in format 3 takes 2 * 320 * 240 = 153600 bytes.
    const uint32_t sample_size = bytes_per_pixel * width * height;
    if (!writer->begin_writing()) return fail();
    sample_buffer = writer->allocate_sample(sample_size);
    if (!sample_buffer) {
        // Writing has already begun here, so it is ended before fail deletes the writer.
        writer->end_writing();
        return fail();
    }
    open_flag = 1;
}

void VideoWriter::write_frame(const void* pixels, uint32_t time_ms) {
    if (!open_flag || !writer) return;
    if (pixels && pixels != sample_buffer) std::memcpy(sample_buffer, pixels, size_t(bytes_per_pixel) * width * height);
    // Milliseconds become units of 100 nanoseconds: 40 ms gives 400000. The time is widened first
    // because a 32-bit product would overflow after about 429 seconds.
    if (video_input != -1) writer->write_sample(uint32_t(video_input), uint64_t(time_ms) * 10000);
}

void VideoWriter::close() {
    if (!open_flag || !writer) return;
    writer->end_writing();
    sample_buffer = nullptr;
    delete writer;
    writer = nullptr;
}

void VideoWriter::deinit() {
    close();
    // close returns early while open_flag is 0, so the delete is repeated here; after a completed
    // close it acts on null.
    delete writer;
    writer = nullptr;
    open_flag = 0;
    bytes_per_pixel = width = height = 0;
    sample_buffer = nullptr;
    video_input = -1;
}
