#pragma once
// The 3D application window: the window of preset 1's size, the device behind it, the input and the
// mouse cursor wired to it, the present at the end of every frame and the tick-rate flag. The
// application object derives from it; there is one.
// The texture manager lives from init to the window's end. (The surfaces, scene, views and overlay join
// its start-up with their own subsystems.)
#include "engine/window.h"

#include <cstdint>

class Window3D : public Window {
public:
    Window3D();
    ~Window3D() override;

    // The one 3D window (null when none exists).
    static Window3D* instance();

    // Clears the status bytes, runs pre_init, makes the window (client size of preset 1) and runs init;
    // false when either fails.
    bool create(void* instance, const char* title);
    // Preset 1 as the layout, then the device, the texture manager, the input and the cursor (shape 1 at the mouse); false
    // ends the start-up.
    bool init();
    // Shows the frame while the device object is initialised.
    void end_frame();
    // Outside the destruction message: destroys the window, whose WM_DESTROY comes back here and tears
    // the 3D side down (cursor, input, device object).
    void deinit() override;
    // WM_DESTROY sets the closing flag first; the monitor-power command minimises; the rest is Window's.
    intptr_t handle_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) override;
    // The SDL window of preset 1's size.
    int create_window() override;
    // Pause releases the input devices; resume resets a lost device, re-acquires the input and selects
    // the cursor's shape again.
    void pause() override;
    void resume() override;
    virtual void pre_init() {}
    virtual void reset_device_objects();

    uint8_t tick_rate_flag = 0; // 500 ticks a second and the flip swap effect while set
    uint8_t status = 0;         // the second status byte, cleared with the flag

private:
    void tear_down();

    const char* title = "";
    bool three_d_up = false;
};
