/*
 * Resamples a picture with a box filter: the frame stays locked while each output pixel is
 * averaged into an offscreen surface of the same pixel format, and after both unlocks that surface
 * goes to the JPEG writer.
 */
#include "game/media/picture_scaling.h"

#include "render3d/textures/jpeg_writer.h"
#include "render3d/textures/pixel_2d.h"
#include "render3d/textures/surface.h"

#include <algorithm>
#include <cstddef>

bool write_scaled_picture(Surface& frame, int32_t w, int32_t h, int32_t width, int32_t height, const char* path) {
    frame.lock();
    w = std::min(w, frame.width);
    h = std::min(h, frame.height);
    const bool readable = frame.locked && frame.bits && frame.bytes_per_pixel >= 2 && w > 0 && h > 0;
    Surface out;
    if (readable) out.create_offscreen(width, height, 0, frame.pixel_format);
    // An unreadable frame and a failed creation both end here, since either leaves out.surface
    // null.
    if (!out.surface) {
        frame.unlock();
        return false;
    }
    out.lock();
    bool ok = out.locked && out.bits;
    gx2d::set_pixel_format(frame.pixel_format);
    for (int32_t y = 0; ok && y < height; ++y) {
        // Output row y covers source rows y0 up to but not including y1. With h 480 and height 91,
        // row 0 takes rows 0 to 4 and row 1 rows 5 to 9. The max gives at least one row when
        // enlarging.
        const int32_t y0 = int32_t(int64_t(y) * h / height);
        const int32_t y1 = std::max(y0 + 1, int32_t(int64_t(y + 1) * h / height));
        for (int32_t x = 0; x < width; ++x) {
            const int32_t x0 = int32_t(int64_t(x) * w / width);
            const int32_t x1 = std::max(x0 + 1, int32_t(int64_t(x + 1) * w / width));
            uint32_t sum[3] = {};
            for (int32_t sy = y0; sy < y1; ++sy) {
                const uint8_t* p = frame.bits + ptrdiff_t(frame.pitch) * sy + ptrdiff_t(x0) * frame.bytes_per_pixel;
                for (int32_t sx = x0; sx < x1; ++sx, p += frame.bytes_per_pixel) {
                    uint8_t rgb[3];
                    Surface::pixel_to_rgb(frame.read_pixel(p), rgb);
                    for (int c = 0; c < 3; ++c) sum[c] += rgb[c];
                }
            }
            const uint32_t n = uint32_t((y1 - y0) * (x1 - x0));
            // Adding half of n rounds to the nearest value: a sum of 7 over 4 pixels gives 9 / 4 =
            // 2.
            const uint8_t mean[3] = {uint8_t((sum[0] + n / 2) / n), uint8_t((sum[1] + n / 2) / n),
                                     uint8_t((sum[2] + n / 2) / n)};
            gx2d::fill_rect(out.bits, out.pitch, x, y, x, y, Surface::rgb_to_pixel(mean));
        }
    }
    out.unlock();
    frame.unlock();
    return ok && jpeg_writer.write_surface(path, &out) != 0;
}
