/*
 * Stores the display record as four 32-bit fields and one byte, which load and save must visit in
 * the same order.
 */
#include "engine/video_settings.h"

#include "platform/byte_stream.h"
#include "platform/fs.h"

int VideoSettings::load(const char* name) {
    if (!name) name = default_name;
    int h = platform::fs_open_read(name);
    if (h < 0) return 0;
    uint8_t bytes[file_size];
    uint32_t got = 0;
    // The size test comes first because reading 17 bytes would also succeed on a longer file.
    // Fields are assigned only after the handle is closed and the read has proved whole.
    bool ok = platform::fs_size(h) == file_size && platform::fs_read(h, bytes, file_size, &got) && got == file_size;
    platform::fs_close(h);
    if (!ok) return 0;
    ByteReader r(bytes, file_size);
    width = r.u32();
    height = r.u32();
    bits_per_pixel = r.u32();
    refresh_rate = r.u32();
    vertex_shaders = r.u8();
    return 1;
}

int VideoSettings::save(const char* name) const {
    if (!name) name = default_name;
    uint8_t bytes[file_size];
    ByteWriter w(bytes, file_size);
    w.u32(width);
    w.u32(height);
    w.u32(bits_per_pixel);
    w.u32(refresh_rate);
    w.u8(vertex_shaders);
    return platform::fs_write_replacing(name, bytes, file_size) ? 1 : 0;
}
