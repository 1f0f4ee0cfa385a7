#pragma once
// The photos' and the video thumbnails' way from a picture on a surface to a JPEG file of another size.
#include <cstdint>

class Surface;

// Writes the region (0, 0)–(w, h) of the surface scaled whole to width × height, each output pixel the
// mean of the pixels it covers, with the JPEG writer. The surface is locked for the time of the call.
// True when the file was written.
bool write_scaled_picture(Surface& source, int32_t w, int32_t h, int32_t width, int32_t height, const char* path);
