#pragma once
// The mouse pointer as the device's hardware cursor: a table of shapes (RESOURCE\CURSOR.RES) whose 8-bit
// images (RESOURCE\I_CURSOR.RES) are coloured with the standard palette and drawn into a 32 × 32 surface
// that is handed to the device with the shape's hot spot.
//
/// The cursor owns its surface, shape table, palette and image file; the device belongs to device_object.
#include "engine/files/block_file.h"
#include "engine/input/input.h"
#include "render3d/textures/surface.h"

#include <cstdint>

class MouseCursor final : public InputCursor {
public:
    static constexpr int32_t surface_size = 32;

    struct Shape {
        int16_t hot_x = 0;
        int16_t hot_y = 0;
        const uint8_t* image = nullptr; // u16 width, u16 height, indices; null when the file has none
    };

    MouseCursor() = default;
    ~MouseCursor();
    MouseCursor(const MouseCursor&) = delete;
    MouseCursor& operator=(const MouseCursor&) = delete;

    // Reads the three files (missing ones are fatal), makes the surface and sets the system cursor's
    // display count by whether the device draws a colour cursor.
    void init(int32_t back_buffer_count);
    // Hides the device's cursor, undoes the system cursor's count changes and frees everything read.
    void release();
    // release, then every field as constructed.
    void deinit();
    // Shape n (1 to shape_count; other numbers are ignored), its hot spot kept where it was on screen.
    void set_shape(int32_t n);
    // The hot spot to (x, y).
    void move(int32_t x, int32_t y) override;
    bool is_hidden() const override { return hidden != 0; }
    void set_hidden(bool value) override { hidden = value ? 1 : 0; }

    uint8_t initialised = 0;
    uint8_t hidden = 0;
    uint16_t shape = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t hot_x = 0, hot_y = 0;
    int32_t width = 0, height = 0; // of the current image, clipped to the surface
    uint8_t busy = 0;
    const uint8_t* image = nullptr;
    Surface surface;
    uint16_t shape_count = 0;
    Shape* shapes = nullptr;
    BlockFile image_file;
    PaletteSet* palette = nullptr;
    int32_t show_balance = 0;
};

extern MouseCursor mouse_cursor;
