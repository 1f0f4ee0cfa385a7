#pragma once
// The 3D application window: the window of preset 1's size, the device behind it and the engine's
// global objects wired to it (display format and palette, screen and depth surfaces, texture manager,
// main scene and view, 2D overlay, input, mouse cursor), the end of every frame, the device's surfaces
// kept across a reset, pause and resume with the activation, and screen captures. The application
// object derives from it; there is one.
#include "engine/input/window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Window3D : public Window {
public:
    static constexpr uint32_t work_buffer_size = 65536;

    Window3D();
    ~Window3D() override;

    // The one 3D window (null when none exists).
    static Window3D* instance();

    // Clears the status bytes, runs pre_init, makes the window (client size of preset 1) and runs init;
    // false when either fails.
    bool create(void* instance, const char* title);
    // Brings the 3D side up behind the window; false (no device, back buffer or depth surface) ends the
    // start-up. deinit then releases only what was set up.
    bool init();
    // Once per frame after rendering, while the device is ready: the cursor, the 2D overlay (drawn when
    // its view can render, else only emptied) and the present.
    void end_frame();
    // Saves the front buffer as the first free TWD000 to TWD999 (.JPG when "output_jpg.sys" exists in
    // the working folder, else .BMP) and says so in a box. Failures are silent; true when a file was
    // written.
    bool capture_screen();
    // Outside the destruction message: destroys the window, whose WM_DESTROY comes back here and tears
    // the 3D side down.
    void deinit() override;
    // The monitor-power command minimises first; the keyboard-layout request is refused; the rest is
    // Window's.
    intptr_t handle_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) override;
    // The SDL window of preset 1's size.
    int create_window() override;
    // Pause releases the input devices; resume resets a lost device, re-acquires the input and selects
    // the cursor's shape again.
    void pause() override;
    void resume() override;
    virtual void pre_init() {}
    // Only for a lost device that can be reset: the surfaces let go, the reset, the new back buffer and
    // depth surface attached. After a failed reset they stay detached.
    virtual void reset_device_objects();

    uint8_t* work_buffer() { return work.get(); }

    uint8_t tick_rate_flag = 0; // 500 ticks a second and the flip swap effect while set
    uint8_t status = 0;         // the second status byte, cleared with the flag

    // Tests watch the bring-up and the teardown: each global's step is appended here when set.
    std::vector<std::string>* step_log = nullptr;

private:
    // What init got through, so a teardown releases only that.
    enum Stage : uint32_t {
        stage_device = 1,
        stage_format = 2,
        stage_surfaces = 4,
        stage_textures = 8,
        stage_scene = 16,
        stage_view = 32,
        stage_overlay = 64,
        stage_input = 128,
        stage_cursor = 256,
    };
    void tear_down();
    void step(const char* name);

    const char* title = "";
    uint32_t stages = 0;
    std::unique_ptr<uint8_t[]> work;
};
