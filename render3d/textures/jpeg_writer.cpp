/*
 * Encodes a surface as a JPEG by decoding each pixel to RGB, passing each channel through the
 * gamma ramp and feeding the encoder one row at a time, top row first. The output goes to a
 * temporary file that is closed before it is renamed over the target, and any failure, a failed
 * rename included, ends with the temporary being removed.
 */
#include "render3d/textures/jpeg_writer.h"

#include "engine/error_reporter.h"
#include "platform/d3d/d3d9.h"
#include "platform/fs.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/pixel_2d.h"
#include "render3d/textures/surface.h"

#include <cstddef>
#include <string>
#include <vector>

JpegWriter jpeg_writer;

namespace {

// The library's own text is shown as it is, never read as a format.
void show_library_message(const char* text) { error_reporter.message("%s", text); }

d3d::D3DGAMMARAMP current_gamma_ramp() {
    d3d::D3DGAMMARAMP ramp{};
    if (device_object.device) {
        device_object.device->GetGammaRamp(0, &ramp);
    } else {
        // Without a device an identity ramp stands in: 128 * 257 is 32896, and its high byte is
        // 128 again.
        for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(i * 257);
    }
    return ramp;
}

} // namespace

JpegWriter::JpegWriter() { encoder.on_message = show_library_message; }

int32_t JpegWriter::write_surface(const char* file_name, Surface* surface) {
    if (!file_name || !surface) return 0;
    // Written beside the target and renamed over it once complete, so a failure keeps the older picture.
    const std::string temp = std::string(file_name) + ".tmp";
    const int handle = platform::fs_create(temp.c_str());
    if (handle == -1) return 0;

    surface->lock();
    // pixel_to_rgb decodes in the process-wide 2D format, not the surface's own, so the two must
    // agree before the loop. This follows the lock because locking can refresh pixel_format.
    if (surface->pixel_format != gx2d::get_pixel_format()) gx2d::set_pixel_format(surface->pixel_format);
    const int32_t width = surface->width;
    const int32_t height = surface->height;
    bool ok = surface->locked && surface->bits && width > 0 && height > 0 && surface->bytes_per_pixel >= 2 &&
              encoder.start(handle, uint32_t(width), uint32_t(height), quality);
    if (ok) {
        const d3d::D3DGAMMARAMP ramp = current_gamma_ramp();
        std::vector<uint8_t> row(size_t(width) * 3);
        for (int32_t y = 0; y < height && ok; ++y) {
            // Rows are found by pitch, which can exceed width times bytes_per_pixel.
            const uint8_t* source = surface->bits + ptrdiff_t(surface->pitch) * y;
            for (int32_t x = 0; x < width; ++x, source += surface->bytes_per_pixel) {
                uint8_t rgb[3];
                Surface::pixel_to_rgb(surface->read_pixel(source), rgb);
                row[size_t(x) * 3] = uint8_t(ramp.red[rgb[0]] >> 8);
                row[size_t(x) * 3 + 1] = uint8_t(ramp.green[rgb[1]] >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(ramp.blue[rgb[2]] >> 8);
            }
            ok = encoder.write_row(row.data());
        }
        if (ok) ok = encoder.finish();
    }
    encoder.abort();
    platform::fs_close(handle);
    if (ok) ok = platform::fs_replace(temp.c_str(), file_name);
    if (!ok) platform::fs_remove(temp.c_str());
    surface->unlock();
    return ok ? 1 : 0;
}
