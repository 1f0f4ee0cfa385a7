/*
 * Wraps Direct3D surfaces with cached size, format and lock state, and draws into or saves their
 * pixels through the gx2d routines. Public locks nest: each lock or suspend_lock pushes the
 * current state as one bit, and the matching unlock or resume_lock pops it to decide whether the
 * device lock must change. Pixel conversion depends on gx2d's process-wide format, so drawing and
 * saving first set it to the surface's. DisplayFormat supplies the default format, and the cursor
 * functions suspend and resume the screen surface's lock.
 */
#include "render3d/textures/surface.h"

#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "platform/d3d/d3d9.h"
#include "platform/fs.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/pixel_2d.h"

#include <cstring>
#include <string>
#include <vector>

using namespace d3d;

DisplayFormat display_format;
Surface screen_surface;
Surface depth_surface;

// ---- Display format ----

int32_t DisplayFormat::init(IDirect3DDevice9* new_device) {
    // The new reference is taken before the old one is dropped, so passing the device already held
    // cannot destroy it in between.
    if (new_device) new_device->AddRef();
    if (device) device->Release();
    device = new_device;
    state = 3;
    palette_loaded = 0;
    D3DDISPLAYMODE mode{};
    int32_t code = device && SUCCEEDED(device->GetDisplayMode(0, &mode)) ? from_d3d_format(mode.Format) : -1;
    if (code == -1) {
        error_reporter.message("%s", "Cannot determine the pixel format of this display mode.");
        // An unknown mode is reported but not fatal: the 2D side carries on in format 3, and init
        // still returns 1.
        code = 3;
    }
    pixel_format = code;
    gx2d::set_pixel_format(code);
    return 1;
}

int32_t DisplayFormat::load_palette(const char* path) {
    File file;
    file.open(path);
    uint8_t bytes[768] = {};
    // The colours start 8 bytes in, as 256 triplets of 3 bytes, 768 in all. The buffer is zeroed
    // beforehand, so entries a short read does not reach stay black.
    file.seek(8);
    file.read(bytes, sizeof bytes);
    file.close();
    for (int i = 0; i < 256; ++i) {
        palette[i][0] = bytes[i * 3];
        palette[i][1] = bytes[i * 3 + 1];
        palette[i][2] = bytes[i * 3 + 2];
        palette[i][3] = 0;
    }
    palette_loaded = 1;
    return 1;
}

void DisplayFormat::release() {
    palette_loaded = 0;
    if (device) device->Release();
    device = nullptr;
    state = 0;
    std::memset(palette, 0, sizeof palette);
    // -1 marks the display format as unknown, which Surface::fill_rect checks before restoring it.
    pixel_format = -1;
    gx2d::reset_pixel_format();
}

// ---- Surface: life cycle ----

Surface::~Surface() { deinit(); }

// Only resets the bookkeeping; a device lock still open must be ended first, as deinit does.
void Surface::clear_lock_state() {
    locked = 0;
    bits = lock_bits = nullptr;
    pitch = lock_pitch = 0;
    lock_depth = 0;
    lock_stack = 0;
}

void Surface::create_offscreen(int32_t new_width, int32_t new_height, int32_t, int32_t format) {
    deinit();
    // -1 asks for the display's format. On a missing device, an empty size or a failed creation
    // the surface stays empty, because deinit has already run.
    if (format == -1) format = display_format.pixel_format;
    IDirect3DDevice9* device = device_object.device;
    if (!device || new_width <= 0 || new_height <= 0) return;
    if (FAILED(device->CreateOffscreenPlainSurface(uint32_t(new_width), uint32_t(new_height), to_d3d_format(format),
                                                   D3DPOOL_SYSTEMMEM, &surface, nullptr))) {
        surface = nullptr;
        return;
    }
    created = 1;
    describe();
    screen = 0;
}

void Surface::attach(IDirect3DSurface9* device_surface) {
    // Referenced before deinit, which may drop the last other reference to this same surface.
    if (device_surface) device_surface->AddRef();
    deinit();
    surface = device_surface;
    created = 0;
    describe();
    screen = 0;
}

void Surface::reattach(IDirect3DSurface9* device_surface) {
    int32_t was_locked = locked;
    // The old surface must be unlocked while it is still held. The lock depth and stack are kept,
    // so a swap made inside a lock leaves outer unlock calls balanced, with the new surface locked
    // in its place.
    if (locked) unlock_now();
    if (device_surface) device_surface->AddRef();
    release();
    surface = device_surface;
    // lock_now describes the surface itself, so only the unlocked path needs the separate call.
    if (was_locked) lock_now();
    else describe();
}

void Surface::describe() {
    if (!surface) return;
    D3DSURFACE_DESC desc{};
    if (FAILED(surface->GetDesc(&desc))) return;
    pixel_format = from_d3d_format(desc.Format);
    width = int32_t(desc.Width);
    height = int32_t(desc.Height);
    bytes_per_pixel = int32_t(format_bytes_per_pixel(desc.Format));
}

void Surface::release() {
    if (surface) surface->Release();
    surface = nullptr;
}

void Surface::deinit() {
    // Unlocking needs the surface pointer, so it precedes release; the lock fields are cleared
    // last.
    unlock_now();
    release();
    clear_lock_state();
    created = 0;
    width = height = 0;
    pixel_format = -1;
    bytes_per_pixel = 0;
    screen = 0;
}

// ---- Locks ----

void Surface::lock_now() {
    // Calling this while already locked does nothing, which lets nested lock calls share one
    // device lock.
    if (locked || !surface) return;
    D3DLOCKED_RECT rect{};
    HRESULT hr = surface->LockRect(&rect, nullptr, D3DLOCK_NOSYSLOCK);
    if (FAILED(hr)) error_reporter.fatal("Cannot lock surface %x", unsigned(hr));
    bits = lock_bits = static_cast<uint8_t*>(rect.pBits);
    pitch = lock_pitch = rect.Pitch;
    locked = 1;
    describe();
}

void Surface::unlock_now() {
    // bits and pitch keep their last values after an unlock, so `locked` is what tells whether
    // they may be used.
    if (!locked) return;
    if (surface) surface->UnlockRect();
    locked = 0;
}

bool Surface::push_lock_bit() {
    if (lock_depth >= max_lock_depth) return false;
    // Records the state before the change at bit lock_depth, writing 0 explicitly as well as 1.
    // With a full stack nothing is pushed, and the callers leave the lock alone.
    if (locked) lock_stack = uint16_t(lock_stack | 1u << lock_depth);
    else lock_stack = uint16_t(lock_stack & ~(1u << lock_depth));
    ++lock_depth;
    return true;
}

int Surface::pop_lock_bit() {
    // -1 for an empty stack matches neither the 0 unlock tests for nor the 1 resume_lock tests
    // for, so an unmatched call has no effect.
    if (lock_depth == 0) return -1;
    --lock_depth;
    int bit = (lock_stack >> lock_depth) & 1;
    lock_stack = uint16_t(lock_stack & ~(1u << lock_depth));
    return bit;
}

void Surface::lock() {
    // From unlocked, two nested calls push 0 then 1. The first unlock pops 1 and keeps the lock;
    // the second pops 0 and ends it.
    if (push_lock_bit()) lock_now();
}

void Surface::unlock() {
    if (pop_lock_bit() == 0) unlock_now();
}

void Surface::suspend_lock() {
    // The mirror of lock: a locked surface pushes 1 and is unlocked, and resume_lock pops that 1
    // and locks again. One that was unlocked pushes 0 and stays so.
    if (push_lock_bit()) unlock_now();
}

void Surface::resume_lock() {
    if (pop_lock_bit() == 1) lock_now();
}

// ---- Pixels ----

uint32_t Surface::read_pixel(const uint8_t* address) const {
    // Three bytes fill the low part of v, giving the same layout as colour_to_pixel's 24-bit
    // result. Unsupported sizes read as 0.
    uint32_t v = 0;
    switch (bytes_per_pixel) {
    case 2: {
        uint16_t h;
        std::memcpy(&h, address, 2);
        return h;
    }
    case 3: std::memcpy(&v, address, 3); return v & 0xFFFFFF;
    case 4: std::memcpy(&v, address, 4); return v;
    default: return 0;
    }
}

void Surface::pixel_to_rgb(uint32_t value, uint8_t out[3]) {
    // Decodes in gx2d's current format, so the caller must have set it to match the value.
    uint32_t c = gx2d::pixel_to_colour(value);
    out[0] = uint8_t(c);
    out[1] = uint8_t(c >> 8);
    out[2] = uint8_t(c >> 16);
}

uint32_t Surface::rgb_to_pixel(const uint8_t rgb[3]) {
    return gx2d::colour_to_pixel(uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16);
}

void Surface::fill_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    if (!locked || !bits) return;
    int32_t previous = gx2d::get_pixel_format();
    gx2d::set_pixel_format(pixel_format);
    // `colour` is passed on as a ready pixel value in the surface's format; no conversion happens
    // here.
    gx2d::fill_rect(bits, pitch, x0, y0, x1, y1, colour);
    // The display's format is put back, not the caller's; the previous one returns only while the
    // display format is unknown.
    gx2d::set_pixel_format(display_format.pixel_format != -1 ? display_format.pixel_format : previous);
}

void Surface::draw_paletted_image(int32_t x, int32_t y, const uint8_t* image, const uint8_t* rgb_palette, int32_t,
                                  const uint16_t* palette16, const uint32_t* palette32) {
    if (!locked || !bits || !image) return;
    // Must precede the table building below, since rgb_to_pixel packs for the current format. A
    // table passed in is used as it is and must already suit the surface.
    gx2d::set_pixel_format(pixel_format);
    if (bytes_per_pixel == 2) {
        uint16_t built[256];
        if (!palette16) {
            if (!rgb_palette) return;
            for (int i = 0; i < 256; ++i) built[i] = uint16_t(rgb_to_pixel(rgb_palette + i * 3));
            palette16 = built;
        }
        gx2d::blit_image_16(bits, pitch, x, y, image, palette16);
        return;
    }
    uint32_t built[256];
    if (!palette32) {
        if (!rgb_palette) return;
        for (int i = 0; i < 256; ++i) built[i] = rgb_to_pixel(rgb_palette + i * 3);
        palette32 = built;
    }
    if (bytes_per_pixel == 3) gx2d::blit_image_24(bits, pitch, x, y, image, palette32);
    else if (bytes_per_pixel == 4) gx2d::blit_image_32(bits, pitch, x, y, image, palette32);
}

// ---- BMP ----

bool Surface::save_bmp(const char* path) {
    if (!surface) return false;
    lock();
    gx2d::set_pixel_format(pixel_format);

    // Captures fail quietly: no fatal file box, and no partial file left behind. The image goes to a
    // temporary file that replaces the target only once it is complete.
    std::string temp = std::string(path) + ".tmp";
    int handle = bits ? platform::fs_create(temp.c_str()) : -1;
    if (handle == -1) {
        unlock();
        return false;
    }
    // BMP rows are padded to 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const uint32_t row_size = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t image_size = row_size * uint32_t(height);
    std::vector<uint8_t> header;
    header.reserve(54);
    ByteWriter w(header);
    w.u8('B');
    w.u8('M');
    // The file header's 14 bytes and the info header's 40 put the pixels at offset 54.
    w.u32(54 + image_size);
    w.u16(0);
    w.u16(0);
    w.u32(54);
    w.u32(40);
    w.i32(width);
    w.i32(height);
    w.u16(1);
    w.u16(24);
    w.u32(0);
    w.u32(image_size);
    w.i32(0);
    w.i32(0);
    w.u32(0);
    w.u32(0);
    bool ok = platform::fs_write(handle, header.data(), uint32_t(header.size()));

    D3DGAMMARAMP ramp{};
    IDirect3DDevice9* device = nullptr;
    if (SUCCEEDED(surface->GetDevice(&device)) && device) {
        device->GetGammaRamp(0, &ramp);
        // GetDevice returned a counted reference, which has to be given back.
        device->Release();
    } else {
        for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(i << 8 | i);
    }

    // Zeroed once; the loop writes only width * 3 bytes, so the padding stays zero in each row.
    std::vector<uint8_t> row(row_size, 0);
    // A positive height in the header means rows run bottom to top, so the last one goes first.
    for (int32_t y = height - 1; y >= 0 && ok; --y) {
        const uint8_t* src = bits + ptrdiff_t(pitch) * y;
        for (int32_t x = 0; x < width; ++x, src += bytes_per_pixel) {
            uint8_t rgb[3];
            pixel_to_rgb(read_pixel(src), rgb);
            // BMP stores blue, green, red, the reverse of rgb's order.
            row[size_t(x) * 3] = uint8_t(gamma_lookup(ramp, 2, rgb[2]));
            row[size_t(x) * 3 + 1] = uint8_t(gamma_lookup(ramp, 1, rgb[1]));
            row[size_t(x) * 3 + 2] = uint8_t(gamma_lookup(ramp, 0, rgb[0]));
        }
        ok = platform::fs_write(handle, row.data(), row_size);
    }
    platform::fs_close(handle);
    if (ok) ok = platform::fs_replace(temp.c_str(), path);
    if (!ok) platform::fs_remove(temp.c_str());
    unlock();
    return ok;
}

// ---- Palettes and gamma ----

namespace {

template <typename T>
T* copy_table(const T* source, size_t count) {
    if (!source) return nullptr;
    T* table = new T[count];
    std::memcpy(table, source, count * sizeof(T));
    return table;
}

} // namespace

PaletteSet::PaletteSet(const uint8_t* rgb_source, const uint8_t* table_source, const uint16_t* source16,
                       const uint32_t* source32) {
    // Without RGB colours the other sources are ignored too. With them, each table is copied
    // separately and a null source stays null.
    if (!rgb_source) return;
    rgb = copy_table(rgb_source, 768);
    table = copy_table(table_source, 256);
    palette16 = copy_table(source16, 256);
    palette32 = copy_table(source32, 256);
}

PaletteSet::~PaletteSet() {
    delete[] rgb;
    delete[] table;
    delete[] palette16;
    delete[] palette32;
}

void PaletteSet::build_argb(bool transparent_last) {
    if (!rgb) return;
    if (!palette32) palette32 = new uint32_t[256];
    for (int i = 0; i < 256; ++i)
        palette32[i] = 0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    // Clears only the alpha of entry 255 and keeps its colour.
    if (transparent_last) palette32[255] &= 0x00FFFFFFu;
}

int32_t gamma_lookup(const D3DGAMMARAMP& ramp, int32_t channel, uint8_t value) {
    // Ramp entries are 16 bits wide, so the high byte is the 8-bit result; an unknown channel
    // gives -1.
    switch (channel) {
    case 0: return ramp.red[value] >> 8;
    case 1: return ramp.green[value] >> 8;
    case 2: return ramp.blue[value] >> 8;
    default: return -1;
    }
}

// ---- System cursor ----

void show_system_cursor() {
    // Pairs with hide_system_cursor: the bit pushed here is popped there, so the screen surface
    // returns to its earlier lock state.
    device_before_box();
    if (screen_surface.surface) screen_surface.suspend_lock();
}

void hide_system_cursor() {
    device_after_box();
    if (screen_surface.surface) screen_surface.resume_lock();
}
