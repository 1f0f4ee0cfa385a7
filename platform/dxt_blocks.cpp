/*
 * Converts pictures to and from DXT by handing libsquish one 4 x 4 block at a time. Both
 * directions round the size up to whole blocks and walk them left to right, top to bottom, so
 * compressed output can be decoded with the same kind and size. No state is kept between calls.
 */
#include "platform/dxt_blocks.h"

#include <squish.h>

#include <cstring>

namespace platform {

// Squish's whole-picture calls do the same work through OpenMP, whose idle threads spin for far longer
// than a small picture takes; the blocks go one at a time here.

namespace {

int dxt_squish_flags(DxtKind kind) {
    switch (kind) {
    case DxtKind::dxt1: return squish::kDxt1;
    case DxtKind::dxt3: return squish::kDxt3;
    case DxtKind::dxt5: return squish::kDxt5;
    }
    return squish::kDxt1;
}

} // namespace

uint32_t dxt_block_bytes(DxtKind kind) { return kind == DxtKind::dxt1 ? 8 : 16; }

std::vector<uint8_t> dxt_compress(DxtKind kind, const uint8_t* rgba, uint32_t width, uint32_t height) {
    int flags = dxt_squish_flags(kind) | squish::kColourClusterFit;
    // Rounding up keeps partial edge blocks: a 5 x 5 picture gives (5 + 3) / 4 = 2 blocks each
    // way, 32 bytes in DXT1. A zero width or height gives an empty result.
    uint32_t block_bytes = dxt_block_bytes(kind), across = (width + 3) / 4, down = (height + 3) / 4;
    std::vector<uint8_t> blocks(size_t(across) * down * block_bytes);
    uint8_t* out = blocks.data();
    for (uint32_t by = 0; by < down; ++by)
        for (uint32_t bx = 0; bx < across; ++bx, out += block_bytes) {
            uint8_t block[16 * 4] = {};
            // Bit py * 4 + px marks a pixel inside the picture, so the padding doesn't influence
            // the fit. In the 5 x 5 case the top right block holds only column 4, giving mask
            // 0x1111.
            int mask = 0;
            for (uint32_t py = 0; py < 4; ++py)
                for (uint32_t px = 0; px < 4; ++px) {
                    uint32_t x = bx * 4 + px, y = by * 4 + py;
                    if (x >= width || y >= height) continue;
                    std::memcpy(block + (py * 4 + px) * 4, rgba + (size_t(y) * width + x) * 4, 4);
                    mask |= 1 << (py * 4 + px);
                }
            squish::CompressMasked(block, mask, out, flags);
        }
    return blocks;
}

void dxt_decompress(DxtKind kind, const uint8_t* blocks, uint32_t width, uint32_t height, uint8_t* rgba) {
    int flags = dxt_squish_flags(kind);
    uint32_t block_bytes = dxt_block_bytes(kind), across = (width + 3) / 4, down = (height + 3) / 4;
    const uint8_t* in = blocks;
    for (uint32_t by = 0; by < down; ++by)
        for (uint32_t bx = 0; bx < across; ++bx, in += block_bytes) {
            uint8_t block[16 * 4];
            // Writes all 16 pixels, so block needs no initial value; the loop below drops those
            // past the edge.
            squish::Decompress(block, in, flags);
            for (uint32_t py = 0; py < 4; ++py)
                for (uint32_t px = 0; px < 4; ++px) {
                    uint32_t x = bx * 4 + px, y = by * 4 + py;
                    if (x < width && y < height)
                        std::memcpy(rgba + (size_t(y) * width + x) * 4, block + (py * 4 + px) * 4, 4);
                }
        }
}

} // namespace platform
