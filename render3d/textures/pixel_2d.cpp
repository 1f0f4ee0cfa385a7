/*
 * Converts colours and writes pixels for the 2D side, with one process-wide format code deciding
 * how pixel values are packed and how wide fill_rect takes a pixel to be. The blits do not consult
 * that code: their pixel size is fixed by the function called, and their table entries must
 * already be packed for the target. Nothing here clips, so a rectangle or image has to fit the
 * memory behind the pointer.
 */
#include "render3d/textures/pixel_2d.h"

#include "platform/byte_stream.h"

#include <cstring>

namespace gx2d {

namespace {

int32_t current_format = start_pixel_format;

// Code 7, code 11 and unlisted codes, -1 included, all count as 4 bytes.
int32_t bytes_for(int32_t code) {
    switch (code) {
    case 2:
    case 3: return 2;
    case 5: return 3;
    default: return 4;
    }
}

// Copying bytes rather than storing through a cast pointer keeps this valid at odd addresses.
void store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Image header and rows.
bool image_size(const uint8_t* image, uint32_t& width, uint32_t& height) {
    // The reader is limited to the 4 header bytes, so only the size is checked; the indices behind
    // it must really number width times height.
    ByteReader r(image, 4);
    width = r.u16();
    height = r.u16();
    return r.ok();
}

} // namespace

void set_pixel_format(int32_t code) { current_format = code; }
int32_t get_pixel_format() { return current_format; }
int32_t bytes_per_pixel() { return bytes_for(current_format); }
void reset_pixel_format() { current_format = start_pixel_format; }

// Packs by dropping low bits. Pure red, 0x000000FF, becomes 0x7C00 in format 2 and 0xF800 in
// format 3. Alpha survives only in the 4-byte case.
uint32_t colour_to_pixel(uint32_t colour) {
    uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF, a = colour >> 24;
    switch (current_format) {
    case 2: return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case 3: return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    case 5: return r << 16 | g << 8 | b;
    default: return a << 24 | r << 16 | g << 8 | b;
    }
}

// The dropped low bits come back as zeros, so a round trip can darken: white in format 3 returns
// as 248, 252, 248. Alpha is 0 for formats 2, 3 and 5.
uint32_t pixel_to_colour(uint32_t pixel) {
    uint32_t r, g, b, a = 0;
    switch (current_format) {
    case 2:
        r = ((pixel >> 10) & 31) << 3;
        g = ((pixel >> 5) & 31) << 3;
        b = (pixel & 31) << 3;
        break;
    case 3:
        r = ((pixel >> 11) & 31) << 3;
        g = ((pixel >> 5) & 63) << 2;
        b = (pixel & 31) << 3;
        break;
    case 5:
        r = (pixel >> 16) & 0xFF;
        g = (pixel >> 8) & 0xFF;
        b = pixel & 0xFF;
        break;
    default:
        r = (pixel >> 16) & 0xFF;
        g = (pixel >> 8) & 0xFF;
        b = pixel & 0xFF;
        a = pixel >> 24;
        break;
    }
    return a << 24 | b << 16 | g << 8 | r;
}

void fill_rect(uint8_t* bits, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t pixel) {
    int32_t bpp = bytes_per_pixel();
    // Both corners are inside, so x1 = 2 and x2 = 5 give 4 pixels. Reversed corners give a size of
    // zero or less and draw nothing.
    int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (w <= 0 || h <= 0) return;
    uint8_t* row = bits + ptrdiff_t(pitch) * y1 + ptrdiff_t(x1) * bpp;
    if (bpp == 2) {
        // The value doubled into 32 bits, two pixels a store, and one 16-bit store for an odd width.
        uint16_t one = uint16_t(pixel);
        uint32_t two = uint32_t(one) | uint32_t(one) << 16;
        for (int32_t y = 0; y < h; ++y, row += pitch) {
            uint8_t* p = row;
            // A width of 5 takes two double stores, then one 16-bit store for the last pixel.
            for (int32_t i = 0; i < w / 2; ++i, p += 4) store32(p, two);
            if (w & 1) store16(p, one);
        }
    } else if (bpp == 3) {
        // Four pixels make a 12-byte pattern; the rest of a row is the pattern's first bytes.
        uint8_t pattern[12];
        for (int i = 0; i < 12; i += 3) {
            pattern[i] = uint8_t(pixel);
            pattern[i + 1] = uint8_t(pixel >> 8);
            pattern[i + 2] = uint8_t(pixel >> 16);
        }
        for (int32_t y = 0; y < h; ++y, row += pitch) {
            uint8_t* p = row;
            for (int32_t i = 0; i < w / 4; ++i, p += 12) std::memcpy(p, pattern, 12);
            // The pattern starts on a pixel boundary, so its head is valid for the tail: a width
            // of 6 copies 12 bytes, then 2 * 3 = 6 more.
            std::memcpy(p, pattern, size_t(w % 4) * 3);
        }
    } else {
        for (int32_t y = 0; y < h; ++y, row += pitch) {
            uint8_t* p = row;
            for (int32_t i = 0; i < w; ++i, p += 4) store32(p, pixel);
        }
    }
}

namespace {

// Bpp picks the store at compile time, keeping that choice out of the pixel loop.
template <int Bpp, typename Entry>
void blit(uint8_t* bits, int32_t pitch, int32_t x, int32_t y, const uint8_t* image, const Entry* table) {
    uint32_t width = 0, height = 0;
    if (!image_size(image, width, height)) return;
    const uint8_t* src = image + 4;
    uint8_t* row = bits + ptrdiff_t(pitch) * y + ptrdiff_t(x) * Bpp;
    for (uint32_t j = 0; j < height; ++j, row += pitch) {
        uint8_t* p = row;
        for (uint32_t i = 0; i < width; ++i, ++src, p += Bpp) {
            // The loop header still advances source and target, so the pixel underneath stays as
            // it was. Entry 255 of the table is therefore never read.
            if (*src == 255) continue;
            uint32_t v = table[*src];
            if constexpr (Bpp == 2) store16(p, uint16_t(v));
            else if constexpr (Bpp == 3) {
                p[0] = uint8_t(v);
                p[1] = uint8_t(v >> 8);
                p[2] = uint8_t(v >> 16);
            } else store32(p, v);
        }
    }
}

} // namespace

void blit_image_16(uint8_t* bits, int32_t pitch, int32_t x, int32_t y, const uint8_t* image, const uint16_t* table) {
    blit<2>(bits, pitch, x, y, image, table);
}

void blit_image_24(uint8_t* bits, int32_t pitch, int32_t x, int32_t y, const uint8_t* image, const uint32_t* table) {
    blit<3>(bits, pitch, x, y, image, table);
}

void blit_image_32(uint8_t* bits, int32_t pitch, int32_t x, int32_t y, const uint8_t* image, const uint32_t* table) {
    blit<4>(bits, pitch, x, y, image, table);
}

} // namespace gx2d
