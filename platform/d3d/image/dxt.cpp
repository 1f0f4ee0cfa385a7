#include "platform/d3d/image/dxt.h"
#include "platform/d3d/format_info.h"

#include <squish.h>

namespace d3d {

namespace {

bool s3tc_allowed = true;

int squish_flags(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_DXT1: return squish::kDxt1;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: return squish::kDxt3;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return squish::kDxt5;
    default: return 0;
    }
}

} // namespace

bool is_dxt(D3DFORMAT format) { return squish_flags(format) != 0; }

bool decode_dxt(D3DFORMAT format, const uint8_t* blocks, uint32_t width, uint32_t height, uint32_t* out) {
    int flags = squish_flags(format);
    if (!flags || !blocks || !out || width == 0 || height == 0) return false;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    squish::DecompressImage(rgba.data(), int(width), int(height), blocks, flags);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        const uint8_t* p = &rgba[i * 4];
        out[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return true;
}

bool encode_dxt(D3DFORMAT format, const uint32_t* texels, uint32_t width, uint32_t height,
                std::vector<uint8_t>& blocks) {
    int flags = squish_flags(format);
    if (!flags || !texels || width == 0 || height == 0) return false;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        uint32_t c = texels[i];
        rgba[i * 4 + 0] = uint8_t(c >> 16);
        rgba[i * 4 + 1] = uint8_t(c >> 8);
        rgba[i * 4 + 2] = uint8_t(c);
        rgba[i * 4 + 3] = uint8_t(c >> 24);
    }
    blocks.assign(size_t(format_pitch(format, width)) * format_rows(format, height), 0);
    squish::CompressImage(rgba.data(), int(width), int(height), blocks.data(), flags | squish::kColourClusterFit);
    return true;
}

void set_s3tc_upload_allowed(bool allowed) { s3tc_allowed = allowed; }
bool s3tc_upload_allowed() { return s3tc_allowed; }

} // namespace d3d
