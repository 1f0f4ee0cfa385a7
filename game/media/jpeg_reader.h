#pragma once
// Decodes one of the game's own JPEG pictures (photos, thumbnails, video thumbnails) into plain pixels
// for the album's textures: rows from the top, each width × components bytes (3: red, green, blue).
// A file that is missing, damaged or truncated, or whose sides are out of bounds, loads as nothing.
//
/// A JpegReader owns its pixel buffer and its decoder; callers read width, height and pixels after load.
#include "platform/jpeg_decoder.h"

#include <cstdint>
#include <vector>

class JpegReader {
public:
    static constexpr uint32_t max_side = 4096;

    JpegReader() = default;
    ~JpegReader() { free(); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // True when the picture is in the buffer; otherwise no buffer is left.
    bool load(const char* path);
    // Reads the file through the game file system and decodes it into the slot.
    bool read_file(const char* path, uint8_t** slot);
    // Decodes the bytes read into a new buffer in the slot (the slot's old buffer freed first).
    bool decode(uint8_t** slot);
    // Frees the pixels; the reader may load again.
    void free();

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t components = 0;
    uint8_t* pixels = nullptr;

private:
    platform::JpegDecoder decoder;
    std::vector<uint8_t> source;
};
