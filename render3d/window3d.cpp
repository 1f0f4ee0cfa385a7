#include "render3d/window3d.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input.h"
#include "platform/d3d/d3d9.h"
#include "platform/window.h"
#include "render3d/actor.h"
#include "render3d/device_object.h"
#include "render3d/texture_manager.h"
#include "render3d/mouse_cursor.h"

namespace {

Window3D* the_window = nullptr;

intptr_t window_proc(void* context, void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return static_cast<Window3D*>(context)->handle_message(window, message, wparam, lparam);
}

} // namespace

Window3D::Window3D() { the_window = this; }

Window3D::~Window3D() {
    deinit();
    if (the_window == this) the_window = nullptr;
}

Window3D* Window3D::instance() { return the_window; }

bool Window3D::create(void* instance, const char* new_title) {
    tick_rate_flag = 0;
    status = 0;
    title = new_title ? new_title : "";
    pre_init();
    if (!Window::init(instance)) return false;
    main_window_handle = window_handle;
    return init();
}

int Window3D::create_window() {
    const DisplayPreset* preset = display_preset(1);
    // Only a GL device needs GL behind the window; the null device loads none.
    bool gl = d3d::current_backend() == d3d::Backend::gl;
    void* w = platform::window_create(title, preset->width, preset->height, window_proc, this, gl);
    return w != nullptr;
}

bool Window3D::init() {
    use_display_preset(1);
    device_object.attach_window({instance_handle, window_handle, tick_rate_flag != 0});
    three_d_up = true;
    if (!device_object.init()) return false;
    if (!device_object.back_buffer || !device_object.depth_surface) return false;
    texture_manager.init();
    input.init(instance_handle, window_handle, nullptr);
    input.cursor = &mouse_cursor;
    mouse_cursor.init(int32_t(device_object.present_parameters.BackBufferCount));
    mouse_cursor.set_shape(1);
    mouse_cursor.move(input.mouse_x, input.mouse_y);
    return true;
}

void Window3D::end_frame() {
    if (device_object.initialised) device_object.present();
}

void Window3D::tear_down() {
    if (!three_d_up) return;
    three_d_up = false;
    mouse_cursor.release();
    input.deinit();
    actor_list.destroy_all();
    texture_manager.deinit();
    device_object.deinit();
}

void Window3D::deinit() {
    if (!destroying) {
        close();
        // Nothing came back through WM_DESTROY (no window was made): the 3D side goes now.
        tear_down();
        return;
    }
    tear_down();
    Window::deinit();
}

intptr_t Window3D::handle_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case platform::WM_DESTROY:
        closing = 1;
        main_window_handle = nullptr;
        break;
    case platform::WM_INPUTLANGCHANGEREQUEST:
        return 0;
    default:
        break;
    }
    return Window::handle_message(window, message, wparam, lparam);
}

void Window3D::pause() {
    Window::pause();
    input.release_devices();
}

void Window3D::resume() {
    Window::resume();
    reset_device_objects();
    input.acquire_devices();
    if (mouse_cursor.shape != 0) mouse_cursor.set_shape(mouse_cursor.shape);
}

void Window3D::reset_device_objects() {
    if (device_object.check_lost() > 0) device_object.reset();
}
