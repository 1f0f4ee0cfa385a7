/*
 * Brings the device, surfaces, textures, scene, view, overlay, input and cursor up behind one
 * window and takes them down again largely in reverse. create() runs pre_init(), makes the window
 * and then calls init(), which notes its progress as bits in stages; tear_down() reads those bits,
 * so a start-up that stopped halfway can be undone. Between the two, end_frame() finishes a
 * rendered frame. resume() deals with a lost device, and end_frame() tests for surfaces left
 * detached by it before it draws or presents.
 */
#include "render3d/window3d.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/error_reporter.h"
#include "engine/input/input.h"
#include "platform/d3d/d3d9.h"
#include "platform/fs.h"
#include "platform/native_window.h"
#include "render3d/mouse_cursor.h"
#include "render3d/overlay_2d.h"
#include "render3d/park_scene_side.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/main_view.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/jpeg_writer.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"

#include <algorithm>
#include <cstdio>

namespace {

Window3D* the_window = nullptr;

// The context is the pointer create_window() passed as a Window3D*, so the cast returns to the
// very type it came from; virtual dispatch then reaches a derived handle_message().
intptr_t window_proc(void* context, void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return static_cast<Window3D*>(context)->handle_message(window, message, wparam, lparam);
}

constexpr int32_t format_a8r8g8b8 = 11;

} // namespace

// The trailing parentheses zero the work buffer. The newest window becomes the one instance()
// returns, and the destructor clears that pointer just when it still names the dying object.
Window3D::Window3D() : work(new uint8_t[work_buffer_size]()) { the_window = this; }

Window3D::~Window3D() {
    deinit();
    if (the_window == this) the_window = nullptr;
}

Window3D* Window3D::instance() { return the_window; }

void Window3D::step(const char* name) {
    if (step_log) step_log->push_back(name);
}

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
    // Set before the device is initialised, so that after a failed init() tear_down() still calls
    // device_object.deinit().
    stages |= stage_device;
    step("device");
    if (!device_object.init()) return false;

    display_format.init(device_object.device);
    display_format.load_palette("RESOURCE\\PAL_STD.RES");
    stages |= stage_format;
    step("display_format");

    screen_surface.attach(device_object.back_buffer);
    depth_surface.attach(device_object.depth_surface);
    stages |= stage_surfaces;
    step("surfaces");
    if (!screen_surface.surface || !depth_surface.surface) return false;

    texture_manager.init();
    stages |= stage_textures;
    step("texture_manager");

    main_scene.clear();
    stages |= stage_scene;
    step("main_scene");

    main_view.init();
    main_view.set_viewport(&screen_surface, &depth_surface, current_display.view_left, current_display.view_top,
                           current_display.view_right, current_display.view_bottom);
    main_view.set_scene(&main_scene);
    stages |= stage_view;
    step("main_view");

    overlay_2d.init();
    stages |= stage_overlay;
    step("overlay_2d");

    input.init(instance_handle, window_handle, nullptr);
    input.cursor = &mouse_cursor;
    stages |= stage_input;
    step("input");

    // Input comes up before this because the cursor takes its starting position from input.mouse_x
    // and input.mouse_y.
    mouse_cursor.init(int32_t(device_object.present_parameters.BackBufferCount));
    mouse_cursor.set_shape(1);
    mouse_cursor.move(input.mouse_x, input.mouse_y);
    stages |= stage_cursor;
    step("mouse_cursor");
    return true;
}

void Window3D::end_frame() {
    if (!device_object.initialised) return;
    // The floor of 0 keeps the range valid for a surface of size 0, as std::clamp must not get an
    // upper limit below the lower one. With a width of 800, right is 799, so a mouse_x of 900 puts
    // the cursor at 799.
    int32_t right = std::max(screen_surface.width - 1, 0), bottom = std::max(screen_surface.height - 1, 0);
    if (mouse_cursor.initialised)
        mouse_cursor.move(std::clamp(input.mouse_x, 0, right), std::clamp(input.mouse_y, 0, bottom));
    // After a failed reset the surfaces are detached: nothing may draw through them or be presented.
    bool surfaces = screen_surface.surface && depth_surface.surface;
    if (surfaces && overlay_2d.can_render()) overlay_2d.render();
    else overlay_2d.reset_batch();
    if (surfaces) device_object.present();
}

bool Window3D::capture_screen() {
    if (!device_object.initialised || !device_object.device || device_object.check_lost() != 0) return false;

    platform::FindEntry entry;
    bool jpeg = platform::fs_stat("output_jpg.sys", entry) && !entry.is_dir;
    char name[16] = {};
    int number = 0;
    // The first unused number wins, so gaps are filled: with TWD000 and TWD002 present, the new
    // file is TWD001. Reaching 1000 means that every number is taken, and nothing is written.
    for (; number < 1000; ++number) {
        std::snprintf(name, sizeof name, "TWD%03d.%s", number, jpeg ? "JPG" : "BMP");
        if (!platform::fs_stat(name, entry)) break;
    }
    if (number == 1000) return false;

    Surface shot;
    shot.create_offscreen(screen_surface.width, screen_surface.height, 0, format_a8r8g8b8);
    if (!shot.surface) return false;
    if (d3d::FAILED(device_object.device->GetFrontBufferData(0, shot.surface))) return false;
    // Both writers build the picture in a temporary file and leave nothing behind when it fails.
    bool written = jpeg ? jpeg_writer.write_surface(name, &shot) != 0 : shot.save_bmp(name);
    if (written) {
        std::string text = std::string("The current screen has been captured to file ") + name + ".";
        show_info_box(text.c_str(), main_window_handle);
    }
    shot.deinit();
    return written;
}

void Window3D::tear_down() {
    // Clearing stages first makes a repeated call skip the stage blocks. deinit() relies on this:
    // tear_down() can run from the destruction message inside close() and again right after it.
    uint32_t done = stages;
    stages = 0;
    if (done & stage_cursor) {
        mouse_cursor.deinit();
        step("-mouse_cursor");
    }
    if (done & stage_input) {
        input.deinit();
        step("-input");
    }
    if (done & stage_overlay) {
        overlay_2d.deinit();
        step("-overlay_2d");
    }
    if (done & stage_view) {
        deinit_main_view();
        step("-main_view");
    }
    if (done & stage_scene) {
        main_scene.deinit();
        step("-main_scene");
    }
    // Fading models and actors have no bit of their own, so they go whenever the device stage was
    // entered, ahead of the texture manager and the device.
    if (done & stage_device) {
        park_scene_side().clear_fading_models();
        step("-fade_out_list");
        actor_list.destroy_all();
        step("-actors");
    }
    if (done & stage_textures) {
        texture_manager.deinit();
        step("-texture_manager");
    }
    // This block asks the format itself instead of a stage bit. The surfaces were attached from
    // device_object, so they let go before it is shut down below.
    if (display_format.is_initialised()) {
        // Surface::deinit unlocks a locked screen completely before it lets go.
        depth_surface.deinit();
        screen_surface.deinit();
        display_format.release();
        step("-surfaces");
    }
    if (done & stage_device) {
        device_object.deinit();
        step("-device");
    }
}

void Window3D::deinit() {
    if (!destroying) {
        close();
        // Nothing came back through WM_DESTROY (no window was made): the 3D side goes now.
        tear_down();
        return;
    }
    // With destroying set the window is already going, so close() is not called again; the 3D side
    // is released before the base class finishes.
    if (initialised) tear_down();
    Window::deinit();
}

intptr_t Window3D::handle_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    // The cases that break still hand the message on to Window, WM_DESTROY included; returning 0
    // keeps the layout request from it.
    switch (message) {
    case platform::WM_DESTROY:
        closing = 1;
        main_window_handle = nullptr;
        break;
    case platform::WM_SYSCOMMAND:
        if (wparam == platform::SC_MONITORPOWER) platform::window_minimize(window);
        break;
    case platform::WM_INPUTLANGCHANGEREQUEST: return 0;
    default: break;
    }
    return Window::handle_message(window, message, wparam, lparam);
}

void Window3D::pause() {
    Window::pause();
    input.release_devices();
}

void Window3D::resume() {
    Window::resume();
    // The device is put right before the cursor's shape is selected again; a shape of 0 is left
    // alone.
    reset_device_objects();
    input.acquire_devices();
    if (mouse_cursor.shape != 0) mouse_cursor.set_shape(mouse_cursor.shape);
}

void Window3D::reset_device_objects() {
    if (device_object.check_lost() <= 0) return;
    // Direct3D 9 expects the application to let go of the back buffer and depth surface before a
    // reset, so a lock is ended first and both references are dropped ahead of
    // device_object.reset().
    screen_surface.unlock_now();
    screen_surface.release();
    depth_surface.release();
    device_object.reset();
    if (device_object.back_buffer) screen_surface.reattach(device_object.back_buffer);
    if (device_object.depth_surface) depth_surface.reattach(device_object.depth_surface);
}
