#pragma once
// Baseline JPEG compression of RGB rows (libjpeg) into a file opened through platform/fs. A library error
// (a failed write included) aborts the image: the call that met it returns false and the encoder is ready
// for the next image. Warnings and traces are not shown; a message the library prints goes to on_message.
//
/// A JpegEncoder owns its compression record and error manager; the file handle stays the caller's.
#include <cstdint>

struct jpeg_compress_struct;

namespace platform {

class JpegEncoder {
public:
    using MessageHook = void (*)(const char* text);

    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // Starts an image of width × height pixels, 3 components, quality 0..100 with baseline tables,
    // written to the fs handle.
    bool start(int handle, uint32_t width, uint32_t height, int quality);
    // One row from the top: width × 3 bytes of R, G, B.
    bool write_row(const uint8_t* rgb);
    // Flushes the rest of the image to the file and ends it.
    bool finish();
    // Drops the image under way (nothing more is written).
    void abort();

    // The library's compression record (its error manager is ours).
    jpeg_compress_struct* record();

    MessageHook on_message = nullptr;

private:
    struct State;
    State* state;
};

} // namespace platform
