#pragma once
// The display record of VIDEO.DAT (17 bytes, little-endian): the mode the display dialog chose, read when
// the device is created.
#include <cstdint>

class VideoSettings {
public:
    static constexpr uint32_t file_size = 17;
    static constexpr const char* default_name = "VIDEO.DAT";

    // 1 when the file (null: "VIDEO.DAT") exists, is exactly 17 bytes long and was read; otherwise 0 and
    // the record stays as it was.
    int load(const char* name = nullptr);
    // Writes the 17 bytes (through a temporary file that replaces the old one); 1 on success, 0 when the
    // file cannot be written.
    int save(const char* name = nullptr) const;

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bits_per_pixel = 0;
    uint32_t refresh_rate = 0;
    uint8_t vertex_shaders = 0; // 0: the device keeps its vertex-shader path off
};
