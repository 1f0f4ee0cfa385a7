/*
 * Turns a JPEG file into a pixel buffer in three stages: the whole file is read into source, its
 * header is checked against the size limits, then the rows are decoded. Each stage runs only when
 * the one before succeeded, and source is emptied whatever the outcome.
 */
#include "game/media/jpeg_reader.h"

#include "platform/fs.h"

#include <new>

namespace {

// Our largest picture is a video thumbnail of the screen; a file past this is no picture of ours.
constexpr int64_t max_file_size = 32 * 1024 * 1024;

} // namespace

bool JpegReader::load(const char* path) {
    if (read_file(path, &pixels)) return true;
    // A file that cannot be read never reaches decode, so the previous picture would still be in
    // pixels; it is dropped here.
    free();
    return false;
}

bool JpegReader::read_file(const char* path, uint8_t** slot) {
    const int handle = path ? platform::fs_open_read(path) : -1;
    if (handle == -1) return false;
    const int64_t size = platform::fs_size(handle);
    bool ok = size > 0 && size <= max_file_size;
    if (ok) {
        source.resize(size_t(size));
        uint32_t got = 0;
        ok = platform::fs_read(handle, source.data(), uint32_t(size), &got) && got == uint32_t(size);
    }
    platform::fs_close(handle);
    ok = ok && decode(slot);
    source.clear();
    source.shrink_to_fit();
    return ok;
}

bool JpegReader::decode(uint8_t** slot) {
    delete[] * slot;
    *slot = nullptr;
    width = height = components = 0;
    if (!decoder.start(source.data(), source.size())) return false;
    const uint32_t w = decoder.width(), h = decoder.height(), c = decoder.components();
    // The bounds come before the allocation: at most 4096 × 4096 × 3 = 50,331,648 bytes are asked
    // for.
    if (w == 0 || h == 0 || w > max_side || h > max_side || (c != 1 && c != 3)) {
        decoder.abort();
        return false;
    }
    uint8_t* buffer = new (std::nothrow) uint8_t[size_t(w) * h * c];
    if (!buffer || !decoder.read_rows(buffer)) {
        delete[] buffer;
        decoder.abort();
        return false;
    }
    *slot = buffer;
    // Set only after the rows are in, so a failed decode leaves all three at 0.
    width = w;
    height = h;
    components = c;
    return true;
}

void JpegReader::free() {
    decoder.abort();
    delete[] pixels;
    pixels = nullptr;
    width = height = components = 0;
}
