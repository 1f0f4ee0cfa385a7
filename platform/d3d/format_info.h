#pragma once
// Memory layout of the formats the layer stores (inside platform/d3d only).
#include "platform/d3d/d3d9_types.h"

#include <cstddef>

namespace d3d {

struct FormatInfo {
    uint32_t bytes_per_pixel = 0; // of one pixel, or of one 4×4 block for block-compressed formats
    bool block_compressed = false;
    bool depth = false;
    uint8_t stencil_bits = 0;
};

// Zero bytes per pixel for a format the layer does not store.
FormatInfo format_info(D3DFORMAT format);
// Bytes of one row of pixels (of blocks for compressed formats) and number of such rows.
uint32_t format_pitch(D3DFORMAT format, uint32_t width);
uint32_t format_rows(D3DFORMAT format, uint32_t height);

// A colour in a pixel of the format (for clears and fills); false when the format cannot hold one.
bool pack_colour(D3DFORMAT format, D3DCOLOR colour, uint8_t* pixel);
// Sets `rows` rows of `width` pixels of `bytes_per_pixel` bytes (rows `pitch` bytes apart) to `pixel`,
// writing only the bytes of each pixel whose bit is set in `byte_mask` (bit i: byte i).
void fill_pixels(uint8_t* first_row, size_t pitch, uint32_t width, uint32_t rows, const uint8_t* pixel,
                 uint32_t bytes_per_pixel, uint32_t byte_mask);
// A pixel of the format as A8R8G8B8 (0 for formats it cannot read).
D3DCOLOR unpack_colour(D3DFORMAT format, const uint8_t* pixel);

} // namespace d3d
