// TGA files: 24- or 32-bit true colour, plain or run-length encoded, rows from the bottom or the top.
#include "platform/byte_stream.h"
#include "platform/d3d/image/decoded_image.h"

namespace d3d {

bool decode_tga(const uint8_t* data, size_t size, DecodedImage& out) {
    ByteReader r(data, size);
    uint8_t id_length = r.u8(), map_type = r.u8(), type = r.u8();
    r.u16(); // first colour-map entry
    uint16_t map_length = r.u16();
    uint8_t map_bits = r.u8();
    r.u16(); // x origin
    r.u16(); // y origin
    uint32_t width = r.u16(), height = r.u16();
    uint8_t bits = r.u8(), descriptor = r.u8();
    if (!r.ok() || (type != 2 && type != 10) || map_type > 1 || (bits != 24 && bits != 32) || width == 0 ||
        height == 0 || width > max_image_extent || height > max_image_extent || (descriptor & 0x10))
        return false;
    // The colour map a true-colour file may carry is skipped.
    if (!r.skip(id_length) || (map_type == 1 && !r.skip((size_t(map_length) * map_bits + 7) / 8))) return false;

    const uint32_t bytes = bits / 8;
    const size_t count = size_t(width) * height;
    if (type == 2 && r.remaining() < count * bytes) return false;
    if (type == 10 && r.remaining() < (count + 127) / 128 * (1 + bytes)) return false; // fewest bytes possible

    out = DecodedImage{};
    out.format = bits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    out.width = width;
    out.height = height;
    out.images.resize(1);
    std::vector<uint8_t>& image = out.images[0];
    image.resize(count * 4);

    const bool top_down = (descriptor & 0x20) != 0;
    auto store = [&](size_t i, const uint8_t* texel) {
        size_t row = i / width, column = i % width;
        size_t y = top_down ? row : height - 1 - row;
        uint8_t* p = &image[(y * width + column) * 4];
        p[0] = texel[0], p[1] = texel[1], p[2] = texel[2]; // blue, green, red
        p[3] = bytes == 4 ? texel[3] : 0xFF;
    };
    uint8_t texel[4] = {};
    size_t i = 0;
    while (i < count) {
        if (type == 2) {
            r.bytes(texel, bytes);
            store(i++, texel);
            continue;
        }
        uint8_t head = r.u8();
        size_t run = (head & 0x7F) + 1u;
        if (!r.ok() || run > count - i) return false; // a packet may not run past the last texel
        if (head & 0x80) {
            if (!r.bytes(texel, bytes)) return false;
            for (size_t k = 0; k < run; ++k) store(i++, texel);
        } else {
            if (!r.need(run * bytes)) return false;
            for (size_t k = 0; k < run; ++k) {
                r.bytes(texel, bytes);
                store(i++, texel);
            }
        }
    }
    out.info = {width, height, 1, 1, bits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_TGA};
    return r.ok();
}

} // namespace d3d
