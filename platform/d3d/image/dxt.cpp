/*
 * Converts between DXT block images and A8R8G8B8 words through a temporary RGBA byte image, the
 * layout the block codec works on. Both directions first map the D3D format to a block kind and
 * fail on a format that has none. The S3TC flag is separate, process-wide state that neither
 * conversion consults.
 */
#include "platform/d3d/image/dxt.h"
#include "platform/d3d/format_info.h"
#include "platform/dxt_blocks.h"

namespace d3d {

namespace {

bool s3tc_allowed = true;

// The block kind of a DXT format; false for other formats.
bool dxt_kind(D3DFORMAT format, platform::DxtKind& kind) {
    switch (format) {
    case D3DFMT_DXT1: kind = platform::DxtKind::dxt1; return true;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: kind = platform::DxtKind::dxt3; return true;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: kind = platform::DxtKind::dxt5; return true;
    default: return false;
    }
}

} // namespace

bool is_dxt(D3DFORMAT format) {
    platform::DxtKind kind;
    return dxt_kind(format, kind);
}

bool decode_dxt(D3DFORMAT format, const uint8_t* blocks, uint32_t width, uint32_t height, uint32_t* out) {
    platform::DxtKind kind;
    if (!dxt_kind(format, kind) || !blocks || !out || width == 0 || height == 0) return false;
    // Widening to size_t before multiplying keeps the product from wrapping at 32 bits.
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    platform::dxt_decompress(kind, blocks, width, height, rgba.data());
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        const uint8_t* p = &rgba[i * 4];
        // Bytes R=11, G=22, B=33, A=44 (hex) become the word 0x44112233.
        out[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return true;
}

bool encode_dxt(D3DFORMAT format, const uint32_t* texels, uint32_t width, uint32_t height,
                std::vector<uint8_t>& blocks) {
    platform::DxtKind kind;
    if (!dxt_kind(format, kind) || !texels || width == 0 || height == 0) return false;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        uint32_t c = texels[i];
        rgba[i * 4 + 0] = uint8_t(c >> 16);
        rgba[i * 4 + 1] = uint8_t(c >> 8);
        rgba[i * 4 + 2] = uint8_t(c);
        rgba[i * 4 + 3] = uint8_t(c >> 24);
    }
    // The caller's vector is replaced here and not before, so a rejected call leaves its contents
    // as they were.
    blocks = platform::dxt_compress(kind, rgba.data(), width, height);
    return true;
}

void set_s3tc_upload_allowed(bool allowed) { s3tc_allowed = allowed; }
bool s3tc_upload_allowed() { return s3tc_allowed; }

} // namespace d3d
