#pragma once
// CPU access to device surfaces: a wrapper that knows a surface's size, 2D pixel format and bytes per
// pixel and keeps a nested lock state; the display's pixel format with the standard palette; the BMP
// writer of screen captures; and the system cursor around system boxes.
//
/// A Surface owns one reference to its interface. display_format owns one reference to the device.
#include <cstdint>

namespace d3d {
class IDirect3DDevice9;
class IDirect3DSurface9;
struct D3DGAMMARAMP;
} // namespace d3d

class DisplayFormat {
public:
    // Keeps the device, reads its display mode's format and makes it the 2D routines' format. Always 1.
    int32_t init(d3d::IDirect3DDevice9* device);
    // The 256 R, G, B entries at offset 8 of a palette file (the engine's fatal file errors). Always 1.
    int32_t load_palette(const char* path);
    bool is_initialised() const { return state > 2; }
    // Back to the start state: no device, no palette, format unknown.
    void release();

    uint8_t state = 0;
    uint8_t palette_loaded = 0;
    uint8_t spare = 0;
    d3d::IDirect3DDevice9* device = nullptr;
    uint8_t palette[256][4] = {};
    int32_t pixel_format = -1;
};

extern DisplayFormat display_format;

class Surface {
public:
    static constexpr int max_lock_depth = 16;

    Surface() = default;
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // An off-screen system-memory surface (format -1: the display's). Leaves the interface null on failure.
    void create_offscreen(int32_t width, int32_t height, int32_t unused, int32_t format);
    void attach(d3d::IDirect3DSurface9* device_surface);
    // After a device reset: the new interface, locked again when the old one was.
    void reattach(d3d::IDirect3DSurface9* device_surface);
    void describe();
    void release();
    // Unlocks completely and releases: the state of a new wrapper.
    void deinit();

    void lock_now();
    void unlock_now();
    // Nested locks (16 levels; a deeper push is refused, a pop at depth 0 ignored).
    void lock();
    void unlock();
    void suspend_lock();
    void resume_lock();

    uint32_t read_pixel(const uint8_t* address) const;
    // In the 2D routines' current format.
    static void pixel_to_rgb(uint32_t value, uint8_t out[3]);
    static uint32_t rgb_to_pixel(const uint8_t rgb[3]);
    // Inclusive rectangle of a pixel value, on the locked surface.
    void fill_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    // An 8-bit image (u16 width, u16 height, indices) at (x, y) through a palette converted to this
    // surface's format (built from the 256 R, G, B entries when not given); index 255 is transparent.
    void draw_paletted_image(int32_t x, int32_t y, const uint8_t* image, const uint8_t* rgb_palette, int32_t unused,
                             const uint16_t* palette16, const uint32_t* palette32);
    // A 24-bit bottom-up BMP of the surface through the device's gamma ramp. False (and no file) when the
    // file cannot be written.
    bool save_bmp(const char* path);

    d3d::IDirect3DSurface9* surface = nullptr;
    int32_t created = 0;
    int32_t locked = 0;
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    uint8_t* lock_bits = nullptr;
    int32_t lock_pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixel_format = -1;
    int32_t bytes_per_pixel = 0;
    uint8_t screen = 0;
    uint8_t lock_depth = 0;
    uint16_t lock_stack = 0;

private:
    void clear_lock_state();
    bool push_lock_bit();
    int pop_lock_bit(); // -1 at depth 0
};

// The device's back buffer and depth surface (attached by the 3D window).
extern Surface screen_surface;
extern Surface depth_surface;

class PaletteSet {
public:
    PaletteSet(const uint8_t* rgb, const uint8_t* table, const uint16_t* palette16, const uint32_t* palette32);
    ~PaletteSet();
    PaletteSet(const PaletteSet&) = delete;
    PaletteSet& operator=(const PaletteSet&) = delete;

    // 0xFF000000 | R << 16 | G << 8 | B per entry; entry 255 without alpha when asked.
    void build_argb(bool transparent_last);

    uint8_t* rgb = nullptr;        // 768 bytes
    uint8_t* table = nullptr;      // 256 bytes
    uint16_t* palette16 = nullptr; // 256 entries
    uint32_t* palette32 = nullptr; // 256 entries
};

// The high byte of the ramp's entry for a value in channel 0 (red), 1 (green) or 2 (blue); -1 otherwise.
int32_t gamma_lookup(const d3d::D3DGAMMARAMP& ramp, int32_t channel, uint8_t value);

// Around system boxes (installed as the box scope's hooks): the device gives way to the box and the
// screen surface's lock is suspended, then both come back.
void show_system_cursor();
void hide_system_cursor();
