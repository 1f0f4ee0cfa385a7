#pragma once
// DXT blocks to and from RGBA bytes (four bytes a pixel: red, green, blue, alpha), one 4 x 4 block at a time
// (libsquish). Blocks are rows of blocks, tightly packed; pixels past the picture's edge are left out.
#include <cstdint>
#include <vector>

namespace platform {

enum class DxtKind { dxt1, dxt3, dxt5 };

// Bytes of one block: 8 for DXT1, 16 for the others.
uint32_t dxt_block_bytes(DxtKind kind);
// The blocks of a width x height picture, compressed with the cluster fit.
std::vector<uint8_t> dxt_compress(DxtKind kind, const uint8_t* rgba, uint32_t width, uint32_t height);
// A width x height picture decoded from its blocks into rgba (width * height * 4 bytes).
void dxt_decompress(DxtKind kind, const uint8_t* blocks, uint32_t width, uint32_t height, uint8_t* rgba);

} // namespace platform
