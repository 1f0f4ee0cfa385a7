/*
 * Converts pictures between A8R8G8B8 words in memory and the bytes of image files, all of it
 * through strings rather than the file system. PNG data comes in through read_png; image_file_for
 * picks a writer by extension, and each writer fills a byte buffer front to back, header first.
 * DDS output takes its smaller levels from half_size and, when compressed, passes each level
 * through rgba_bytes to the block compressor. Failures come back as false with a message in error.
 */
#include "tools/image_writer.h"

#include "platform/byte_stream.h"
#include "platform/dxt_blocks.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <memory>
#include <strings.h>

namespace tools {

// Stops at the first texel whose top byte is below 255; a picture with no texels counts as opaque.
// image_file_for chooses between 24 and 32 bits by this answer.
bool Picture::has_alpha() const {
    return std::any_of(argb.begin(), argb.end(), [](uint32_t c) { return (c >> 24) != 0xFF; });
}

bool read_png(const std::string& bytes, Picture& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks stb_image for four bytes a texel whatever the file holds, so the loop
    // below can step by 4 without looking at channels. The deleter hands the buffer back to
    // stb_image on each way out, the failed one included.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &channels, 4),
        stbi_image_free);
    if (!rgba) {
        error = std::string("not a readable PNG: ") + stbi_failure_reason();
        return false;
    }
    out.width = uint32_t(w);
    out.height = uint32_t(h);
    out.argb.resize(size_t(w) * h);
    for (size_t i = 0; i < out.argb.size(); ++i) {
        const stbi_uc* p = rgba.get() + i * 4;
        out.argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return true;
}

namespace {

// Undoes the packing in read_png: a word 0x80FF4020 becomes the bytes FF 40 20 80, the R, G, B, A
// order that both the PNG writer and the block compressor are given.
std::vector<uint8_t> rgba_bytes(const Picture& p) {
    std::vector<uint8_t> rgba(p.argb.size() * 4);
    for (size_t i = 0; i < p.argb.size(); ++i) {
        uint32_t c = p.argb[i];
        rgba[i * 4] = uint8_t(c >> 16), rgba[i * 4 + 1] = uint8_t(c >> 8), rgba[i * 4 + 2] = uint8_t(c);
        rgba[i * 4 + 3] = uint8_t(c >> 24);
    }
    return rgba;
}

// Write callback for stb_image_write; context is the string being built. It appends, so the result
// is the same whether the data arrives in one call or several.
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

// Counts the levels from the full size down to 1 × 1 by halving the longer side and rounding down,
// in step with half_size: 256 × 64 gives 9, and 5 × 3 gives 3 (5, 2, 1).
uint32_t full_chain(uint32_t w, uint32_t h) {
    uint32_t n = 1;
    for (uint32_t s = std::max(w, h); s > 1; s >>= 1) ++n;
    return n;
}

} // namespace

std::string png_file(const Picture& picture) {
    std::string out;
    std::vector<uint8_t> rgba = rgba_bytes(picture);
    stbi_write_png_to_func(append, &out, int(picture.width), int(picture.height), 4, rgba.data(),
                           int(picture.width * 4));
    return out;
}

// Needs a picture at least 1 × 1, since width - 1 would wrap at 0; dds_file turns empty pictures
// away first.
Picture half_size(const Picture& p) {
    Picture out;
    out.width = std::max(1u, p.width / 2);
    out.height = std::max(1u, p.height / 2);
    out.argb.resize(size_t(out.width) * out.height);
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x) {
            uint32_t sum[4] = {};
            for (uint32_t k = 0; k < 4; ++k) {
                // Bit 0 of k picks the column and bit 1 the row of the 2 × 2 block. The clamps
                // take effect when a side is 1: a 4 × 1 picture reads its single row twice, so the
                // mean still has four samples.
                uint32_t c = p.at(std::min(x * 2 + (k & 1), p.width - 1), std::min(y * 2 + (k >> 1), p.height - 1));
                for (int i = 0; i < 4; ++i) sum[i] += (c >> (8 * i)) & 0xFF;
            }
            uint32_t c = 0;
            // Adding 2 before dividing rounds to nearest: samples 1, 2, 2, 2 sum to 7 and give 9 /
            // 4 = 2, where plain division would give 1.
            for (int i = 0; i < 4; ++i) c |= ((sum[i] + 2) / 4) << (8 * i);
            out.at(x, y) = c;
        }
    return out;
}

bool dds_file(const std::vector<Picture>& faces, DdsFormat format, uint32_t levels, std::string& out,
              std::string& error) {
    if (faces.size() != 1 && faces.size() != 6) {
        error = "a DDS file holds one face or six";
        return false;
    }
    const Picture& first = faces[0];
    if (first.width == 0 || first.height == 0) {
        error = "an empty picture";
        return false;
    }
    for (const Picture& f : faces)
        if (f.width != first.width || f.height != first.height || (faces.size() == 6 && f.width != f.height)) {
            error = "cube faces must be squares of one size";
            return false;
        }
    uint32_t full = full_chain(first.width, first.height);
    // Asking for more levels than the size allows is cut back to the full chain, as further ones
    // would only repeat the 1 × 1 level.
    uint32_t count = levels == 0 ? full : std::min(levels, full);
    bool dxt = format != DdsFormat::argb8888;

    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    w.bytes("DDS ", 4);
    w.u32(124);
    // The last two terms must agree with the fields written below: one says whether the size field
    // holds the whole compressed top level or one uncompressed row, the other that the level count
    // is meant.
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | (dxt ? 0x80000u : 0x8u) | (count > 1 ? 0x20000u : 0u);
    w.u32(flags);
    w.u32(first.height);
    w.u32(first.width);
    uint32_t block = format == DdsFormat::dxt1 ? 8 : 16;
    // Blocks cover 4 × 4 texels, so sides are rounded up: a 5 × 3 DXT1 picture takes 2 × 1 blocks
    // of 8 bytes, 16 in all.
    w.u32(dxt ? ((first.width + 3) / 4) * ((first.height + 3) / 4) * block : first.width * 4);
    w.u32(0);     // depth
    w.u32(count); // mip levels
    w.zeros(11 * 4);
    w.u32(32);
    if (dxt) {
        w.u32(0x4);
        w.bytes(format == DdsFormat::dxt1 ? "DXT1" : "DXT5", 4);
        w.zeros(5 * 4);
    } else {
        w.u32(0x41);
        w.u32(0);
        w.u32(32);
        w.u32(0xFF0000);
        w.u32(0xFF00);
        w.u32(0xFF);
        w.u32(0xFF000000u);
    }
    w.u32(0x1000 | (count > 1 ? 0x400008u : 0u) | (faces.size() == 6 ? 0x8u : 0u));
    w.u32(faces.size() == 6 ? 0xFE00u : 0u);
    w.zeros(3 * 4);
    // The data runs face by face, each with its whole chain before the next face starts. The copy
    // in level is replaced by its own half on each turn, so the caller's picture stays as it was.
    for (const Picture& face : faces) {
        Picture level = face;
        for (uint32_t l = 0; l < count; ++l) {
            if (l > 0) level = half_size(level);
            if (dxt) {
                std::vector<uint8_t> rgba = rgba_bytes(level);
                std::vector<uint8_t> blocks = platform::dxt_compress(
                    format == DdsFormat::dxt1 ? platform::DxtKind::dxt1 : platform::DxtKind::dxt5, rgba.data(),
                    level.width, level.height);
                w.bytes(blocks.data(), blocks.size());
            } else {
                for (uint32_t c : level.argb) w.u32(c);
            }
        }
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

std::string tga_file(const Picture& p, uint32_t bits) {
    // The buffer is sized exactly for an 18-byte header and the texels, so a field added or
    // widened below must change this sum too. bits is expected to be 24 or 32, and each side must
    // fit 16 bits.
    std::vector<uint8_t> bytes(18 + size_t(p.width) * p.height * (bits / 8));
    ByteWriter w(bytes.data(), bytes.size());
    w.u8(0);
    w.u8(0);
    w.u8(2); // true colour, uncompressed
    w.zeros(5);
    w.u16(0);
    w.u16(0);
    w.u16(uint16_t(p.width));
    w.u16(uint16_t(p.height));
    w.u8(uint8_t(bits));
    w.u8(bits == 32 ? 8 : 0); // alpha bits; rows from the bottom
    // Testing before the decrement lets the unsigned counter visit row 0 and then stop; y >= 0
    // would hold forever.
    for (uint32_t y = p.height; y-- > 0;)
        for (uint32_t x = 0; x < p.width; ++x) {
            uint32_t c = p.at(x, y);
            w.u8(uint8_t(c)), w.u8(uint8_t(c >> 8)), w.u8(uint8_t(c >> 16));
            if (bits == 32) w.u8(uint8_t(c >> 24));
        }
    return std::string(bytes.begin(), bytes.end());
}

std::string bmp_file(const Picture& p, uint32_t bits) {
    // Rows are padded to a multiple of 4 bytes: 5 texels at 24 bits make 15 bytes, and (15 + 3) &
    // ~3 gives 16, so the loop below ends each row with one zero byte.
    uint32_t stride = (p.width * bits / 8 + 3) & ~3u;
    std::vector<uint8_t> bytes(14 + 40 + size_t(stride) * p.height);
    ByteWriter w(bytes.data(), bytes.size());
    w.u8('B');
    w.u8('M');
    w.u32(14 + 40 + stride * p.height);
    w.u32(0);
    w.u32(14 + 40);
    w.u32(40);
    w.i32(int32_t(p.width));
    w.i32(int32_t(p.height)); // rows from the bottom
    w.u16(1);
    w.u16(uint16_t(bits));
    w.u32(0);
    w.u32(stride * p.height);
    w.u32(2835);
    w.u32(2835);
    w.u32(0);
    w.u32(0);
    for (uint32_t y = p.height; y-- > 0;) {
        uint32_t row = 0;
        for (uint32_t x = 0; x < p.width; ++x) {
            uint32_t c = p.at(x, y);
            w.u8(uint8_t(c)), w.u8(uint8_t(c >> 8)), w.u8(uint8_t(c >> 16));
            row += 3;
            if (bits == 32) w.u8(uint8_t(c >> 24)), ++row;
        }
        w.zeros(stride - row);
    }
    return std::string(bytes.begin(), bytes.end());
}

bool image_file_for(const std::string& path, const std::vector<Picture>& faces, DdsFormat format, uint32_t levels,
                    std::string& out, std::string& error) {
    size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (::strcasecmp(ext.c_str(), "DDS") == 0) return dds_file(faces, format, levels, out, error);
    // This test must come before faces[0] is read, as it also turns away an empty list. dds_file
    // makes its own check of the count.
    if (faces.size() != 1) {
        error = "only a DDS file holds cube faces";
        return false;
    }
    uint32_t bits = faces[0].has_alpha() ? 32 : 24;
    if (::strcasecmp(ext.c_str(), "TGA") == 0) out = tga_file(faces[0], bits);
    else if (::strcasecmp(ext.c_str(), "BMP") == 0) out = bmp_file(faces[0], bits);
    else {
        error = "no image writer for " + path;
        return false;
    }
    return true;
}

} // namespace tools
