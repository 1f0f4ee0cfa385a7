// The null backend: no GL context; clears and copies act on the bytes in memory, draws are ignored.
#include "platform/d3d/device.h"
#include "platform/d3d/format_info.h"

#include <algorithm>
#include <cstring>

namespace d3d {

namespace {

// The part of a rectangle inside the viewport (and the scissor rectangle while enabled).
bool clip(const Device& d, RECT& r) {
    const D3DVIEWPORT9& v = d.state.viewport;
    // The rectangle is narrowed in place, so the caller's copy holds the clipped area afterwards.
    // Right and bottom are exclusive edges, and a result without area returns false.
    r.left = std::max<int32_t>(r.left, int32_t(v.X));
    r.top = std::max<int32_t>(r.top, int32_t(v.Y));
    r.right = std::min<int32_t>(r.right, int32_t(v.X + v.Width));
    r.bottom = std::min<int32_t>(r.bottom, int32_t(v.Y + v.Height));
    if (d.state.render_states[D3DRS_SCISSORTESTENABLE]) {
        r.left = std::max(r.left, d.state.scissor.left);
        r.top = std::max(r.top, d.state.scissor.top);
        r.right = std::min(r.right, d.state.scissor.right);
        r.bottom = std::min(r.bottom, d.state.scissor.bottom);
    }
    return r.left < r.right && r.top < r.bottom;
}

void fill(Surface& s, RECT r, const uint8_t* pixel, uint32_t mask_bytes) {
    // The clip before this knows the viewport but not the size of this surface. Colour and depth
    // surfaces can differ in size, so each fill is cut to its own surface.
    r.right = std::min<int32_t>(r.right, int32_t(s.desc.Width));
    r.bottom = std::min<int32_t>(r.bottom, int32_t(s.desc.Height));
    if (r.left >= r.right || r.top >= r.bottom) return;
    fill_pixels(s.pixel(uint32_t(r.left), uint32_t(r.top)), s.pitch(), uint32_t(r.right - r.left),
                uint32_t(r.bottom - r.top), pixel, format_info(s.desc.Format).bytes_per_pixel, mask_bytes);
}

class NullBackend final : public DeviceBackend {
public:
    bool start(Device& d) override {
        // The pointer is kept without a reference, and clear and present use it unchecked, so
        // start must run before them.
        device = &d;
        return true;
    }
    void stop() override {}

    void clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
               uint32_t stencil) override {
        std::vector<RECT> areas;
        // No rectangles means the whole target, which is still cut by the viewport and scissor
        // below.
        if (count == 0)
            areas.push_back({0, 0, int32_t(device->state.target_width), int32_t(device->state.target_height)});
        for (uint32_t i = 0; i < count; ++i) areas.push_back({rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2});
        // The loop takes a copy because clip changes the rectangle.
        for (RECT r : areas) {
            if (!clip(*device, r)) continue;
            Surface* target = device->render_targets[0];
            uint8_t pixel[4] = {};
            if ((flags & D3DCLEAR_TARGET) && target && pack_colour(target->desc.Format, colour, pixel))
                fill(*target, r, pixel, 0xF);
            Surface* depth = device->depth_stencil;
            if (!depth || !(flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) continue;
            FormatInfo info = format_info(depth->desc.Format);
            uint8_t value[4] = {};
            uint32_t mask = 0;
            if (info.bytes_per_pixel == 4) {
                // 24-bit depth in the high bytes, stencil in the low byte.
                uint32_t d24 = uint32_t(z * 16777215.0f + 0.5f);
                uint32_t packed = d24 << 8 | (stencil & 0xFF);
                std::memcpy(value, &packed, 4);
                // Each mask bit selects one byte of the pixel. With a stencil format a depth-only
                // clear uses 0xE, which leaves byte 0, the stencil, untouched; without stencil
                // bits all four bytes are written.
                if (flags & D3DCLEAR_ZBUFFER) mask |= info.stencil_bits ? 0xE : 0xF;
                if ((flags & D3DCLEAR_STENCIL) && info.stencil_bits) mask |= 0x1;
            } else if (info.bytes_per_pixel == 2) {
                // Adding 0.5 rounds to nearest: z = 0.5 gives 32767.5 + 0.5 = 32768, or 0x8000.
                uint16_t d16 = uint16_t(z * 65535.0f + 0.5f);
                std::memcpy(value, &d16, 2);
                if (flags & D3DCLEAR_ZBUFFER) mask |= 0x3;
            }
            fill(*depth, r, value, mask);
        }
    }

    void draw(const DrawCall&) override {}

    void present() override {
        Surface* back = device->back_buffer;
        Surface* front = device->front_buffer;
        // The bytes are copied, not swapped, so the back buffer keeps its picture after a present.
        if (back && front) front->bytes = back->bytes;
    }

private:
    Device* device = nullptr;
};

} // namespace

std::unique_ptr<DeviceBackend> make_null_backend() { return std::make_unique<NullBackend>(); }

} // namespace d3d
