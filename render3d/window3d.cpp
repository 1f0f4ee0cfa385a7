#include "render3d/window3d.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "platform/d3d/d3d9.h"
#include "platform/window.h"
#include "render3d/device_object.h"
#include "render3d/texture_manager.h"

namespace {

Window3D* the_window = nullptr;

intptr_t window_proc(void* context, void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return static_cast<Window3D*>(context)->handle_message(window, message, wparam, lparam);
}

} // namespace

Window3D::Window3D() { the_window = this; }

Window3D::~Window3D() {
    if (the_window == this) the_window = nullptr;
}

Window3D* Window3D::instance() { return the_window; }

bool Window3D::create(void* instance, const char* title) {
    tick_rate_flag = 0;
    status = 0;
    instance_handle = instance;
    const DisplayPreset* preset = display_preset(1);
    // Only a GL device needs GL behind the window; the null device loads none.
    bool gl = d3d::current_backend() == d3d::Backend::gl;
    window_handle = platform::window_create(title, preset->width, preset->height, window_proc, this, gl);
    if (!window_handle) return false;
    main_window_handle = window_handle;
    return init();
}

bool Window3D::init() {
    use_display_preset(1);
    device_object.attach_window({instance_handle, window_handle, tick_rate_flag != 0});
    if (!device_object.init()) return false;
    if (!device_object.back_buffer || !device_object.depth_surface) return false;
    texture_manager.init();
    return true;
}

void Window3D::end_frame() {
    if (device_object.initialised) device_object.present();
}

void Window3D::deinit() {
    // Destroying the window tears the 3D side down from its WM_DESTROY, while the window still exists.
    if (window_handle) {
        platform::window_destroy(window_handle);
    } else {
        texture_manager.deinit();
        device_object.deinit();
    }
}

intptr_t Window3D::handle_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case platform::WM_ACTIVATEAPP:
        active = uint8_t(wparam & 0xFF);
        if (active) redraw = 1;
        break;
    case platform::WM_PAINT:
        redraw = 1;
        break;
    case platform::WM_DESTROY:
        texture_manager.deinit();
        device_object.deinit();
        closing = 1;
        window_handle = nullptr;
        main_window_handle = nullptr;
        platform::post_quit_message(0);
        break;
    case platform::WM_INPUTLANGCHANGEREQUEST:
        return 0;
    default:
        break;
    }
    return platform::default_window_proc(window, message, wparam, lparam);
}
