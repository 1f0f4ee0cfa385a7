/*
 * Copies a device's cursor fields into a plain struct, sparing callers the Device class.
 */
#include "platform/d3d/device_cursor.h"

#include "platform/d3d/device.h"

namespace d3d {

bool device_cursor(IDirect3DDevice9* device, DeviceCursor& out) {
    auto* d = dynamic_cast<Device*>(device);
    // A null device also ends here, and out stays untouched.
    if (!d) return false;
    out.width = d->cursor_width;
    out.height = d->cursor_height;
    out.pixels = d->cursor_pixels;
    out.hot_x = d->cursor_hot_x;
    out.hot_y = d->cursor_hot_y;
    out.x = d->cursor_x;
    out.y = d->cursor_y;
    out.shown = d->cursor_shown;
    return true;
}

} // namespace d3d
