/*
 * Keeps a table of pointer shapes and shows one of them through the device's cursor calls. init
 * loads palette, table and images; set_shape then paints the chosen image into the surface and
 * hands it over with its hot spot, and move carries it along. The rectangle left, top, right,
 * bottom follows the image, while the coordinates given to move name the hot spot. Until set_shape
 * has picked a shape, move does nothing.
 */
#include "render3d/mouse_cursor.h"

#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/files/resource_table.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "platform/d3d/d3d9.h"
#include "platform/dialog.h"
#include "render3d/states/device_object.h"

#include <algorithm>
#include <cstring>

using namespace d3d;

MouseCursor mouse_cursor;

namespace {

constexpr int32_t format_a8r8g8b8 = 11;

// The image at a block, or null when its pixels do not fit the block.
const uint8_t* checked_image(const BlockFile& file, uint32_t offset) {
    uint32_t size = 0;
    const uint8_t* block = file.load(offset, &size);
    if (!block || size < 4) return nullptr;
    ByteReader r(block, size);
    uint32_t w = r.u16(), h = r.u16();
    // A 32 × 32 image needs 1024 bytes after its 4-byte header, so 1028 is the smallest block that
    // passes.
    return uint64_t(w) * h <= size - 4 ? block : nullptr;
}

} // namespace

MouseCursor::~MouseCursor() { release(); }

void MouseCursor::init(int32_t) {
    if (initialised) release();
    image_file.open("RESOURCE\\I_CURSOR.RES");

    uint8_t rgb[768] = {};
    File palette_file;
    palette_file.open("RESOURCE\\PAL_STD.RES");
    palette_file.seek(8);
    palette_file.read(rgb, sizeof rgb);
    palette_file.close();
    palette = new PaletteSet(rgb, nullptr, nullptr, nullptr);
    palette->build_argb(true);

    ResourceTable table("RESOURCE\\CURSOR.RES");
    uint32_t count = std::min<uint32_t>(table.record_count(), 0xFFFF);
    // A record shorter than the four fields gives an empty shape.
    shapes = new Shape[count ? count : 1];
    shape_count = uint16_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        const char* record = table.record(int64_t(i) + 1);
        if (!record || table.record_size() < 1 + 18) continue;
        shapes[i].hot_x = int16_t(misc.field_int(record + 8, 3));
        shapes[i].hot_y = int16_t(misc.field_int(record + 11, 3));
        ByteReader r(record + 14, 4);
        // The pointer leads into a block of image_file, which is why that file stays open until
        // release while the table is closed below.
        shapes[i].image = checked_image(image_file, r.u32());
    }
    table.close();

    surface.create_offscreen(surface_size, surface_size, 0, format_a8r8g8b8);
    if (surface.surface) {
        surface.lock();
        surface.fill_rect(0, 0, surface_size - 1, surface_size - 1, 0);
        surface.unlock();
    }

    D3DCAPS9 caps{};
    bool colour = device_object.device && SUCCEEDED(device_object.device->GetDeviceCaps(&caps)) &&
                  (caps.CursorCaps & D3DCURSORCAPS_COLOR);
    if (colour) {
        // The pointer shows while the count is 0 or more. From -2, two calls reach 0 and
        // show_balance becomes 2; from 0, one call is enough and it becomes 1.
        ++show_balance;
        if (platform::show_system_cursor(true) < 0) {
            ++show_balance;
            platform::show_system_cursor(true);
        }
    } else {
        --show_balance;
        if (platform::show_system_cursor(false) >= 0) {
            --show_balance;
            platform::show_system_cursor(false);
        }
    }
    initialised = 1;
}

void MouseCursor::release() {
    if (!initialised) return;
    if (device_object.device) device_object.device->ShowCursor(0);
    // The sign of show_balance tells which way init moved the count, so at most one of these loops
    // runs; a balance of 2 hides twice.
    for (; show_balance < 0; ++show_balance) platform::show_system_cursor(true);
    for (; show_balance > 0; --show_balance) platform::show_system_cursor(false);
    surface.deinit();
    delete[] shapes;
    shapes = nullptr;
    shape_count = 0;
    delete palette;
    palette = nullptr;
    image_file.close();
    image = nullptr;
    shape = 0;
    initialised = 0;
}

void MouseCursor::deinit() {
    // Position, hot spot and hidden flag outlive release, so a new init goes on with them until
    // they are cleared here.
    release();
    hidden = 0;
    left = top = right = bottom = 0;
    hot_x = hot_y = 0;
    width = height = 0;
    busy = 0;
}

void MouseCursor::set_shape(int32_t n) {
    if (!initialised || n < 1 || n > shape_count) return;
    const Shape& s = shapes[n - 1];
    int32_t old_hot_x = hot_x, old_hot_y = hot_y;
    image = s.image;
    hot_x = s.hot_x;
    hot_y = s.hot_y;
    width = height = 0;
    // The image as shown: clipped to the surface.
    uint8_t clipped[4 + surface_size * surface_size];
    if (image) {
        ByteReader r(image, 4);
        int32_t image_width = r.u16(), image_height = r.u16();
        width = std::min(image_width, surface_size);
        height = std::min(image_height, surface_size);
        ByteWriter w(clipped, sizeof clipped);
        w.u16(uint16_t(width));
        w.u16(uint16_t(height));
        // Rows are read at the image's full width but packed at the clipped one: for a width of
        // 48, row 2 starts at 4 + 2 × 48 = 100 and gives 32 bytes.
        for (int32_t y = 0; y < height; ++y) w.bytes(image + 4 + size_t(y) * size_t(image_width), size_t(width));
    }
    // With left at 100 and hot_x going from 0 to 5, left becomes 95 and the hot spot stays at 100.
    left += old_hot_x - hot_x;
    top += old_hot_y - hot_y;
    right = left + width - 1;
    bottom = top + height - 1;
    shape = uint16_t(n);

    if (surface.surface) {
        surface.lock();
        // Clearing first keeps a larger former shape from showing around a smaller new one.
        surface.fill_rect(0, 0, surface_size - 1, surface_size - 1, 0);
        if (image) surface.draw_paletted_image(0, 0, clipped, palette->rgb, 0, nullptr, palette->palette32);
        surface.unlock();
    }
    IDirect3DDevice9* device = device_object.device;
    if (!device) return;
    device->SetCursorProperties(uint32_t(hot_x), uint32_t(hot_y), surface.surface);
    if (!hidden) {
        device->SetCursorPosition(left + hot_x, top + hot_y, D3DCURSOR_IMMEDIATE_UPDATE);
        device->ShowCursor(1);
    }
}

void MouseCursor::move(int32_t x, int32_t y) {
    // busy turns away a call that comes while another is still talking to the device.
    if (busy || shape == 0) return;
    busy = 1;
    left = x - hot_x;
    top = y - hot_y;
    right = left + width - 1;
    bottom = top + height - 1;
    if (IDirect3DDevice9* device = device_object.device) {
        if (!hidden) {
            device->SetCursorPosition(left + hot_x, top + hot_y, D3DCURSOR_IMMEDIATE_UPDATE);
            device->ShowCursor(1);
        } else {
            // set_hidden stores just a flag, so hiding reaches the device here, at the next move.
            device->ShowCursor(0);
        }
    }
    busy = 0;
}
