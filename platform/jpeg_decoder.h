#pragma once
// Baseline and progressive JPEG decompression (libjpeg) of a picture held in memory. Any library error,
// and any warning (a damaged or truncated stream among them), aborts the picture: the call that met it
// returns false and the decoder is ready for the next picture. The library's text of the last failure is
// kept.
//
/// A JpegDecoder owns its decompression record and error manager; the bytes stay the caller's and must
/// live until the picture is finished or aborted.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Reads the header and starts decompression with the library's default output (no scaling, RGB for
    // colour pictures). The output sides and bytes per pixel are then known.
    bool start(const uint8_t* bytes, size_t size);
    uint32_t width() const { return out_width; }
    uint32_t height() const { return out_height; }
    uint32_t components() const { return out_components; }
    // Every row from the top, each width × components bytes, rows one after the other; then the picture
    // is finished.
    bool read_rows(uint8_t* pixels);
    // Drops the picture under way.
    void abort();

    std::string last_error;

private:
    struct State;
    State* state;
    uint32_t out_width = 0, out_height = 0, out_components = 0;
};

} // namespace platform
