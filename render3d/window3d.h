#pragma once
// The 3D application window: the window of preset 1's size, the device behind it, the present at the end
// of every frame and the tick-rate flag. The application object derives from it; there is one.
// The texture manager lives from init to the window's end. (The surfaces, scene, views, overlay, input
// and cursor join its start-up with their own subsystems.)
#include <cstdint>

class Window3D {
public:
    Window3D();
    virtual ~Window3D();
    Window3D(const Window3D&) = delete;
    Window3D& operator=(const Window3D&) = delete;

    // The one 3D window (null when none exists).
    static Window3D* instance();

    // Clears the status bytes, makes the window (client size of preset 1) and runs init; false when
    // either fails.
    bool create(void* instance, const char* title);
    // Preset 1 as the layout, then the device and the texture manager; false ends the start-up.
    bool init();
    // Shows the frame while the device object is initialised.
    void end_frame();
    // Destroys the window; its WM_DESTROY releases the device object first.
    void deinit();
    // Routes one window message: activation and paint raise their flags, WM_DESTROY releases the device
    // object, sets the closing flag and posts the quit message.
    virtual intptr_t handle_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

    void* instance_handle = nullptr;
    void* window_handle = nullptr;
    uint8_t tick_rate_flag = 0; // 500 ticks a second and the flip swap effect while set
    uint8_t status = 0;         // the second status byte, cleared with the flag
    uint8_t active = 0;
    uint8_t closing = 0;
    uint8_t redraw = 0;
};
