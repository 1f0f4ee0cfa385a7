// PNG files (and the texels of checked BMP files) through stb_image; JPG files through libjpeg, which
// refuses a damaged stream where stb_image's decoder may stop the program on one of its assertions.
#include "platform/d3d/image/decoded_image.h"
#include "platform/jpeg_decoder.h"

#include <stb_image.h>

#include <memory>

namespace d3d {

// Decodes into A8R8G8B8 bytes; false unless the file decodes to exactly width × height.
bool decode_jpg_png_texels(const uint8_t* data, size_t size, uint32_t width, uint32_t height,
                           std::vector<uint8_t>& argb) {
    if (size > 0x7FFFFFFF) return false;
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_memory(data, int(size), &w, &h, &channels, 4),
                                                   stbi_image_free);
    if (!rgba || uint32_t(w) != width || uint32_t(h) != height) return false;
    argb.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        const stbi_uc* p = rgba.get() + i * 4;
        argb[i * 4 + 0] = p[2];
        argb[i * 4 + 1] = p[1];
        argb[i * 4 + 2] = p[0];
        argb[i * 4 + 3] = p[3];
    }
    return true;
}

namespace {

// Grey or colour pictures only, in X8R8G8B8 bytes.
bool decode_jpg(const uint8_t* data, size_t size, DecodedImage& out) {
    platform::JpegDecoder decoder;
    if (!decoder.start(data, size)) return false;
    const uint32_t w = decoder.width(), h = decoder.height(), n = decoder.components();
    if (w == 0 || h == 0 || w > max_image_extent || h > max_image_extent || (n != 1 && n != 3)) return false;
    std::vector<uint8_t> rows(size_t(w) * h * n);
    if (!decoder.read_rows(rows.data())) return false;
    out = DecodedImage{};
    out.format = D3DFMT_X8R8G8B8;
    out.width = w;
    out.height = h;
    out.images.assign(1, std::vector<uint8_t>(size_t(w) * h * 4));
    std::vector<uint8_t>& argb = out.images[0];
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const uint8_t* p = rows.data() + i * n;
        argb[i * 4 + 0] = p[n == 3 ? 2 : 0];
        argb[i * 4 + 1] = p[n == 3 ? 1 : 0];
        argb[i * 4 + 2] = p[0];
        argb[i * 4 + 3] = 0xFF;
    }
    out.info = {w, h, 1, 1, D3DFMT_R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_JPG};
    return true;
}

} // namespace

bool decode_jpg_png(const uint8_t* data, size_t size, DecodedImage& out) {
    if (size < 8 || size > 0x7FFFFFFF) return false;
    bool png = data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
    bool jpg = data[0] == 0xFF && data[1] == 0xD8;
    if (jpg) return decode_jpg(data, size, out);
    int w = 0, h = 0, channels = 0;
    // The declared size is checked before anything is decoded.
    if (!png || !stbi_info_from_memory(data, int(size), &w, &h, &channels)) return false;
    if (w <= 0 || h <= 0 || uint32_t(w) > max_image_extent || uint32_t(h) > max_image_extent) return false;
    out = DecodedImage{};
    bool alpha = channels == 2 || channels == 4;
    out.format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    out.width = uint32_t(w);
    out.height = uint32_t(h);
    out.images.resize(1);
    if (!decode_jpg_png_texels(data, size, out.width, out.height, out.images[0])) return false;
    out.info = {out.width, out.height, 1, 1, alpha ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG};
    return true;
}

} // namespace d3d
