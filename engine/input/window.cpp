/*
 * Keeps a window's handle and flags in step with the messages it receives. Creation and activation
 * arrive as messages, so handle_message, not init, fills in window_handle and active. Shutdown can
 * pass through deinit twice: a call from outside goes to close, and the destruction message then
 * re-enters deinit with destroying set.
 */
#include "engine/input/window.h"

#include "platform/native_window.h"

Window::DefaultProc Window::default_proc = Window::platform_default_proc;

intptr_t Window::platform_default_proc(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return platform::default_window_proc(window, message, wparam, lparam);
}

Window::~Window() { Window::deinit(); }

int Window::init(void* instance) {
    instance_handle = instance;
    destroying = 0;
    if (!create_window()) return 0;
    initialised = 1;
    return 1;
}

void Window::deinit() {
    if (!destroying) {
        close();
        return;
    }
    initialised = 0;
}

int Window::create_window() { return 0; }

void Window::close() {
    if (window_handle) platform::window_destroy(window_handle);
    initialised = 0;
    // If handle_message received the destruction message during window_destroy, it has already
    // cleared window_handle and there is nothing to wait for.
    if (!window_handle) return;
    // The destruction message went elsewhere: wait for the quit message.
    while (platform::pump_messages()) platform::wait_for_message(100);
}

void Window::pause() { paused = 1; }

void Window::resume() { paused = 0; }

intptr_t Window::handle_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case platform::WM_CREATE: window_handle = window; break;
    case platform::WM_DESTROY:
        window_handle = nullptr;
        // Makes deinit take its short path; otherwise it would start a second close from inside
        // the destruction.
        destroying = 1;
        deinit();
        destroying = 0;
        platform::post_quit_message(0);
        break;
    case platform::WM_PAINT: redraw = 1; break;
    case platform::WM_ACTIVATEAPP:
        active = uint8_t(wparam & 0xFF);
        if (active) {
            resume();
            redraw = 1;
        } else {
            pause();
        }
        break;
    case platform::WM_INPUTLANGCHANGEREQUEST: return 0;
    default: break;
    }
    return default_proc(window, message, wparam, lparam);
}
