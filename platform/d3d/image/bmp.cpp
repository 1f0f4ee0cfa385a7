// BMP files: 8-bit with a palette, 24- and 32-bit, rows from the bottom (positive height) or the top.
// The header is checked here against the file; stb_image decodes the texels.
#include "platform/byte_stream.h"
#include "platform/d3d/image/decoded_image.h"

namespace d3d {

bool decode_bmp(const uint8_t* data, size_t size, DecodedImage& out) {
    ByteReader r(data, size);
    if (r.u8() != 'B' || r.u8() != 'M') return false;
    r.u32(); // file size as written: not trusted
    r.u32(); // reserved
    uint32_t offset = r.u32();
    uint32_t info_size = r.u32();
    int32_t width = r.i32(), height = r.i32();
    uint16_t planes = r.u16(), bits = r.u16();
    uint32_t compression = r.u32();
    r.u32(); // image size
    r.u32(); // resolution
    r.u32();
    uint32_t colours_used = r.u32();
    if (!r.ok() || (info_size != 40 && info_size != 108 && info_size != 124) || planes != 1) return false;
    if (bits != 8 && bits != 24 && bits != 32) return false;
    // Plain texels only (32-bit files may name their masks, which must be the usual ones).
    if (compression != 0 && !(compression == 3 && bits == 32)) return false;
    if (compression == 3) {
        r.seek(14 + 40);
        if (r.u32() != 0xFF0000 || r.u32() != 0xFF00 || r.u32() != 0xFF || !r.ok()) return false;
    }
    uint64_t rows = height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height);
    if (width <= 0 || rows == 0 || uint64_t(width) > max_image_extent || rows > max_image_extent) return false;
    if (bits == 8) {
        uint32_t entries = colours_used ? colours_used : 256;
        if (entries > 256 || uint64_t(14) + info_size + entries * 4ull > offset) return false;
    }
    uint64_t stride = (uint64_t(width) * bits / 8 + 3) & ~uint64_t(3);
    if (offset < 14 + info_size || offset > size || stride * rows > size - offset) return false;

    out = DecodedImage{};
    out.format = bits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    out.width = uint32_t(width);
    out.height = uint32_t(rows);
    out.images.resize(1);
    if (!decode_jpg_png_texels(data, size, out.width, out.height, out.images[0])) return false;
    D3DFORMAT file_format = bits == 8 ? D3DFMT_P8 : bits == 24 ? D3DFMT_R8G8B8 : D3DFMT_A8R8G8B8;
    out.info = {out.width, out.height, 1, 1, file_format, D3DRTYPE_TEXTURE, D3DXIFF_BMP};
    return true;
}

} // namespace d3d
