#pragma once
// The 2D pixel routines over locked surface memory: a process-wide current pixel format (the 2D codes
// 2 X1R5G5B5, 3 R5G6B5, 5 R8G8B8, 7 X8R8G8B8, 11 A8R8G8B8; every other code is drawn as 4 bytes), colour
// and pixel conversions in it, rectangle fills and 8-bit images through a lookup table. Colours are
// Colour-ordered 32-bit values: red in the low byte, then green, blue and alpha.
//
/// The routines write raw memory the caller has locked; pitch and bounds are the caller's.
#include <cstdint>

namespace gx2d {

constexpr int32_t start_pixel_format = 7;

void set_pixel_format(int32_t code);
int32_t get_pixel_format();
int32_t bytes_per_pixel();
// Back to the start format.
void reset_pixel_format();

uint32_t colour_to_pixel(uint32_t colour);
uint32_t pixel_to_colour(uint32_t pixel);

// Fills the inclusive rectangle with a pixel value of the current format.
void fill_rect(uint8_t* bits, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t pixel);

// Images: u16 width, u16 height, then width × height palette indices row after row; 255 is transparent.
void blit_image_16(uint8_t* bits, int32_t pitch, int32_t x, int32_t y, const uint8_t* image, const uint16_t* table);
void blit_image_24(uint8_t* bits, int32_t pitch, int32_t x, int32_t y, const uint8_t* image, const uint32_t* table);
void blit_image_32(uint8_t* bits, int32_t pitch, int32_t x, int32_t y, const uint8_t* image, const uint32_t* table);

} // namespace gx2d
