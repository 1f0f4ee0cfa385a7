/*
 * Describes how Direct3D formats lie in memory and moves single colours in and out of them.
 * format_info is the table of sizes; format_pitch and format_rows derive row sizes from it, and
 * unpack_colour takes its byte count from it. pack_colour keeps its own sizes and makes pixel
 * bytes of the kind fill_pixels repeats over an area. The functions share no state, and formats
 * they do not handle come back as zero sizes, false or colour 0.
 */
#include "platform/d3d/format_info.h"

#include <algorithm>
#include <cstring>

namespace d3d {

FormatInfo format_info(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_R32F:
    case D3DFMT_G16R16F: return {4, false, false, 0};
    case D3DFMT_R8G8B8: return {3, false, false, 0};
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8L8:
    case D3DFMT_A8P8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_L16:
    case D3DFMT_R16F: return {2, false, false, 0};
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4: return {1, false, false, 0};
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
    case D3DFMT_Q16W16V16U16: return {8, false, false, 0};
    case D3DFMT_A32B32G32R32F: return {16, false, false, 0};
    // For block formats the first value is the size of a 4×4 block, so block_compressed must be
    // tested before taking it as a pixel size.
    case D3DFMT_DXT1: return {8, true, false, 0};
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return {16, true, false, 0};
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D16: return {2, false, true, 0};
    // A non-zero last value makes the GL backend attach the stencil part of the depth buffer as
    // well.
    case D3DFMT_D15S1: return {2, false, true, 1};
    case D3DFMT_D32:
    case D3DFMT_D24X8:
    case D3DFMT_D32F_LOCKABLE: return {4, false, true, 0};
    case D3DFMT_D24S8:
    case D3DFMT_D24FS8: return {4, false, true, 8};
    case D3DFMT_D24X4S4: return {4, false, true, 4};
    default: return {};
    }
}

uint32_t format_pitch(D3DFORMAT format, uint32_t width) {
    FormatInfo info = format_info(format);
    // A partly covered block still takes a whole one: a DXT1 row 10 pixels wide has (10 + 3) / 4 =
    // 3 blocks, so 24 bytes.
    if (info.block_compressed) return (width + 3) / 4 * info.bytes_per_pixel;
    return width * info.bytes_per_pixel;
}

uint32_t format_rows(D3DFORMAT format, uint32_t height) {
    return format_info(format).block_compressed ? (height + 3) / 4 : height;
}

namespace {

// Keeps the top bits and drops the rest, so 255 in 5 bits is 31. bits must not exceed 8, or the
// shift count would wrap.
uint32_t scale(uint32_t value8, uint32_t bits) { return value8 >> (8 - bits); }
uint32_t expand(uint32_t value, uint32_t bits) {
    uint32_t max = (1u << bits) - 1;
    // Adding half the maximum rounds to nearest, and the largest value lands exactly on 255: for 5
    // bits, 16 gives (4080 + 15) / 31 = 132 and 31 gives 255. Zero bits would divide by zero,
    // hence the test.
    return max ? (value * 255 + max / 2) / max : 0;
}

} // namespace

bool pack_colour(D3DFORMAT format, D3DCOLOR colour, uint8_t* pixel) {
    uint32_t a = colour >> 24, r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    uint32_t v = 0;
    uint32_t size = 0;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: v = colour, size = 4; break;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: v = a << 24 | b << 16 | g << 8 | r, size = 4; break;
    case D3DFMT_A2R10G10B10:
        // Ten-bit channels are stretched, not shifted, so 255 reaches 1023. Alpha keeps its top
        // two bits, so 0x80 becomes 2.
        v = (a >> 6) << 30 | (r * 1023 / 255) << 20 | (g * 1023 / 255) << 10 | (b * 1023 / 255), size = 4;
        break;
    case D3DFMT_R8G8B8: v = colour & 0xFFFFFF, size = 3; break;
    case D3DFMT_R5G6B5: v = scale(r, 5) << 11 | scale(g, 6) << 5 | scale(b, 5), size = 2; break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: v = (a >> 7) << 15 | scale(r, 5) << 10 | scale(g, 5) << 5 | scale(b, 5), size = 2; break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: v = scale(a, 4) << 12 | scale(r, 4) << 8 | scale(g, 4) << 4 | scale(b, 4), size = 2; break;
    // The weights add up to 256, so the shift by 8 brings white back to exactly 255 and the result
    // always fits a byte.
    case D3DFMT_L8: v = (r * 77 + g * 150 + b * 29) >> 8, size = 1; break;
    case D3DFMT_A8: v = a, size = 1; break;
    case D3DFMT_A8L8: v = a << 8 | ((r * 77 + g * 150 + b * 29) >> 8), size = 2; break;
    default: return false;
    }
    // Lowest byte first, whatever the host's byte order: pure red in R5G6B5 is 0xF800 and is
    // stored as 00 F8.
    for (uint32_t i = 0; i < size; ++i) pixel[i] = uint8_t(v >> (8 * i));
    return true;
}

void fill_pixels(uint8_t* first_row, size_t pitch, uint32_t width, uint32_t rows, const uint8_t* pixel,
                 uint32_t bytes_per_pixel, uint32_t byte_mask) {
    if (!first_row || width == 0 || rows == 0 || bytes_per_pixel == 0 || bytes_per_pixel > 4) return;
    uint32_t all = (1u << bytes_per_pixel) - 1;
    // Bits beyond the pixel size are dropped before the comparison that picks the fast path: for
    // 2-byte pixels a mask of 0xF becomes 3, a full write.
    byte_mask &= all;
    if (byte_mask == 0) return;
    size_t row_bytes = size_t(width) * bytes_per_pixel;
    if (byte_mask == all) {
        // One row by doubling what is written, then whole rows.
        std::memcpy(first_row, pixel, bytes_per_pixel);
        // Source and destination never overlap, because n is at most done. Five 3-byte pixels grow
        // as 3, 6, 12 and 15 bytes.
        for (size_t done = bytes_per_pixel; done < row_bytes;) {
            size_t n = std::min(done, row_bytes - done);
            std::memcpy(first_row + done, first_row, n);
            done += n;
        }
        for (uint32_t y = 1; y < rows; ++y) std::memcpy(first_row + y * pitch, first_row, row_bytes);
        return;
    }
    if (bytes_per_pixel == 4) {
        // keep has ones in the bytes to preserve and value holds the new bytes, so a pixel takes
        // one read and one write. A byte_mask of 8 gives a keep of 0x00FFFFFF.
        uint32_t keep = 0, value = 0;
        for (uint32_t i = 0; i < 4; ++i) {
            uint32_t byte = 0xFFu << (8 * i);
            if (byte_mask & (1u << i)) value |= uint32_t(pixel[i]) << (8 * i);
            else keep |= byte;
        }
        for (uint32_t y = 0; y < rows; ++y) {
            uint8_t* row = first_row + y * pitch;
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t v;
                std::memcpy(&v, row + size_t(x) * 4, 4);
                v = (v & keep) | value;
                std::memcpy(row + size_t(x) * 4, &v, 4);
            }
        }
        return;
    }
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t* p = first_row + y * pitch;
        for (uint32_t x = 0; x < width; ++x, p += bytes_per_pixel)
            for (uint32_t i = 0; i < bytes_per_pixel; ++i)
                if (byte_mask & (1u << i)) p[i] = pixel[i];
    }
}

D3DCOLOR unpack_colour(D3DFORMAT format, const uint8_t* p) {
    uint32_t v = 0;
    uint32_t size = format_info(format).bytes_per_pixel;
    // Refuses wide pixels and blocks before the loop, which can gather at most 4 bytes into v.
    if (size > 4 || format_info(format).block_compressed) return 0;
    for (uint32_t i = 0; i < size; ++i) v |= uint32_t(p[i]) << (8 * i);
    switch (format) {
    case D3DFMT_A8R8G8B8: return v;
    case D3DFMT_X8R8G8B8: return v | 0xFF000000u;
    // Swaps the red and blue bytes; alpha and green already sit where A8R8G8B8 has them.
    case D3DFMT_A8B8G8R8: return (v & 0xFF00FF00u) | (v & 0xFF) << 16 | ((v >> 16) & 0xFF);
    case D3DFMT_X8B8G8R8: return 0xFF000000u | (v & 0xFF00u) | (v & 0xFF) << 16 | ((v >> 16) & 0xFF);
    case D3DFMT_A2R10G10B10:
        // Ten-bit channels lose their two low bits, so 1023 gives 255. The 2-bit alpha is spread
        // by expand, so 1 gives 85.
        return D3DCOLOR_ARGB(expand(v >> 30, 2), (v >> 22) & 0xFF, (v >> 12) & 0xFF, (v >> 2) & 0xFF);
    case D3DFMT_R8G8B8: return 0xFF000000u | v;
    case D3DFMT_R5G6B5: return D3DCOLOR_ARGB(255, expand(v >> 11, 5), expand((v >> 5) & 63, 6), expand(v & 31, 5));
    case D3DFMT_A1R5G5B5:
        return D3DCOLOR_ARGB((v >> 15) ? 255 : 0, expand((v >> 10) & 31, 5), expand((v >> 5) & 31, 5),
                             expand(v & 31, 5));
    case D3DFMT_X1R5G5B5:
        return D3DCOLOR_ARGB(255, expand((v >> 10) & 31, 5), expand((v >> 5) & 31, 5), expand(v & 31, 5));
    case D3DFMT_A4R4G4B4:
        return D3DCOLOR_ARGB(expand(v >> 12, 4), expand((v >> 8) & 15, 4), expand((v >> 4) & 15, 4), expand(v & 15, 4));
    case D3DFMT_X4R4G4B4:
        return D3DCOLOR_ARGB(255, expand((v >> 8) & 15, 4), expand((v >> 4) & 15, 4), expand(v & 15, 4));
    case D3DFMT_L8: return D3DCOLOR_ARGB(255, v, v, v);
    case D3DFMT_A8: return D3DCOLOR_ARGB(v, 0, 0, 0);
    case D3DFMT_A8L8: return D3DCOLOR_ARGB(v >> 8, v & 0xFF, v & 0xFF, v & 0xFF);
    default: return 0;
    }
}

} // namespace d3d
