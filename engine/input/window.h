#pragma once
// The base of the application's one top-level window: its handles, its state flags and its life cycle
// (creation, destruction, painting, activation) in one message handler. A derived class makes the window
// and routes every message of it to handle_message; the main loop reads the flags.
#include <cstdint>

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Stores the instance and makes the window; 0 when that fails, else sets the initialised flag and 1.
    int init(void* instance);

    // Outside the destruction message: close. Inside it: only clears the initialised flag.
    virtual void deinit();
    // WM_CREATE keeps the handle; WM_DESTROY clears it and runs deinit; WM_PAINT raises redraw;
    // WM_ACTIVATEAPP pauses or resumes; a keyboard-layout switch is refused; the rest is default processing.
    virtual intptr_t handle_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
    // Non-zero when the window exists; the base makes none.
    virtual int create_window();
    // Destroys the window; when its destruction message did not reach this object, pumps messages until
    // the quit message.
    virtual void close();
    virtual void pause();
    virtual void resume();

    // Default processing (DefWindowProcA); tests may replace it to watch what reaches it.
    using DefaultProc = intptr_t (*)(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
    static DefaultProc default_proc;
    static intptr_t platform_default_proc(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

    void* instance_handle = nullptr;
    void* window_handle = nullptr;
    uint8_t active = 0; // the application has the activation
    uint8_t paused = 0;
    uint8_t initialised = 0;
    uint8_t closing = 0;    // set by derived classes when they shut down; the main loop leaves
    uint8_t redraw = 0;     // run the next pass at once
    uint8_t destroying = 0; // while the destruction message runs deinit
};
