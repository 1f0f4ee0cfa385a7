#pragma once
// Saves a 2D surface as a baseline JPEG (quality 80, RGB) as the player sees it: every channel goes
// through the display's current gamma ramp. Photos, thumbnails and screen captures use it.
//
/// jpeg_writer owns its encoder; it keeps nothing between two pictures.
#include "platform/jpeg_encoder.h"

#include <cstdint>

class Surface;

class JpegWriter {
public:
    static constexpr int quality = 80;

    JpegWriter();

    // 1 when the picture was written; 0 (and the file as it was before) when the file cannot be created
    // or written or the surface cannot be read. The picture replaces the file only once it is complete.
    int32_t write_surface(const char* file_name, Surface* surface);

    platform::JpegEncoder encoder;
};

extern JpegWriter jpeg_writer;
