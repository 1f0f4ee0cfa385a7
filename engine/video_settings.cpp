#include "engine/video_settings.h"

#include "platform/fs.h"

#include <string>

namespace {

uint32_t u32_at(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

} // namespace

int VideoSettings::load(const char* name) {
    if (!name) name = default_name;
    int h = platform::fs_open_read(name);
    if (h < 0) return 0;
    uint8_t bytes[file_size];
    uint32_t got = 0;
    bool ok = platform::fs_size(h) == file_size && platform::fs_read(h, bytes, file_size, &got) && got == file_size;
    platform::fs_close(h);
    if (!ok) return 0;
    width = u32_at(bytes);
    height = u32_at(bytes + 4);
    bits_per_pixel = u32_at(bytes + 8);
    refresh_rate = u32_at(bytes + 12);
    vertex_shaders = bytes[16];
    return 1;
}

int VideoSettings::save(const char* name) const {
    if (!name) name = default_name;
    uint8_t bytes[file_size];
    put_u32(bytes, width);
    put_u32(bytes + 4, height);
    put_u32(bytes + 8, bits_per_pixel);
    put_u32(bytes + 12, refresh_rate);
    bytes[16] = vertex_shaders;
    std::string temporary = std::string(name) + ".tmp";
    int h = platform::fs_create(temporary.c_str());
    if (h < 0) return 0;
    bool ok = platform::fs_write(h, bytes, file_size);
    platform::fs_close(h);
    if (ok) ok = platform::fs_replace(temporary.c_str(), name);
    if (!ok) platform::fs_remove(temporary.c_str());
    return ok ? 1 : 0;
}
