/*
 * Runs windows on SDL behind a message interface: SDL events, posted messages and direct sends
 * reach a window's procedure through send. The windows list decides which handles are alive, and
 * data_of checks a handle against it. pump_messages delivers posted messages, then SDL events
 * through dispatch, then reports a pending quit. A second group of functions maps between window
 * points, drawable pixels and the frame, the picture area that fit_frame centres in the drawable.
 * Another lists displays and their modes.
 */
#include "platform/native_window.h"

#include "platform/driver_allocations.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr const char* data_key = "tidewild";

struct WindowData {
    WindowProc proc = nullptr;
    void* context = nullptr;
    // The size the caller asked for, which the real window may not have in desktop fullscreen.
    int frame_width = 0;
    int frame_height = 0;
    bool destroying = false;
    bool minimized = false; // asked to minimise (or minimised by the system) and not restored since
};

bool quit_posted = false;
struct PostedMessage {
    void* window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};
std::vector<PostedMessage> posted;
std::vector<SDL_Window*> windows; // ours, oldest first
EventHook event_hook = nullptr;
void* event_hook_context = nullptr;

bool video_ready() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Without a display, go straight to the offscreen driver: probing the others would only print their
    // complaints.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!(asked && *asked) && !(x && *x) && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    DriverAllocations driver;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

SDL_Window* sdl(WindowHandle w) { return static_cast<SDL_Window*>(w); }

// Looks the pointer up in the list without reading through it, so a handle that was already
// destroyed gives null.
WindowData* data_of(WindowHandle w) {
    // Only our own windows: any other pointer is not a window.
    if (!w || std::find(windows.begin(), windows.end(), sdl(w)) == windows.end()) return nullptr;
    return static_cast<WindowData*>(SDL_GetWindowData(sdl(w), data_key));
}

intptr_t send(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    WindowData* d = data_of(w);
    if (!d) return 0;
    // The window's data is not used after this call, because the procedure may destroy the window.
    if (d->proc) return d->proc(d->context, w, message, wparam, lparam);
    return default_window_proc(w, message, wparam, lparam);
}

bool windowed_wanted() {
    const char* v = std::getenv("TW_WINDOWED");
    return v && *v && std::strcmp(v, "0") != 0;
}

void dispatch(const SDL_Event& e) {
    // The hook sees each event first, including those not about a window.
    if (event_hook) event_hook(&e, event_hook_context);
    if (e.type != SDL_WINDOWEVENT) {
        if (e.type == SDL_QUIT) {
            // The system asks every window to close.
            std::vector<SDL_Window*> open = windows;
            // Works on a copy, because a window may be destroyed by its WM_CLOSE and drop out of
            // windows. The lookup skips those already gone.
            for (SDL_Window* w : open)
                if (data_of(w)) send(w, WM_CLOSE, 0, 0);
        }
        return;
    }
    SDL_Window* w = SDL_GetWindowFromID(e.window.windowID);
    if (!w || !data_of(w)) return;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: send(w, WM_ACTIVATEAPP, 1, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: send(w, WM_ACTIVATEAPP, 0, 0); break;
    case SDL_WINDOWEVENT_EXPOSED: send(w, WM_PAINT, 0, 0); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Width in the low 16 bits and height in the high ones: 800 × 600 gives 600 × 65536 + 800
        // = 39,322,400.
        send(w, WM_SIZE, 0, intptr_t(uint32_t(e.window.data1) | uint32_t(e.window.data2) << 16));
        break;
    case SDL_WINDOWEVENT_MINIMIZED: data_of(w)->minimized = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: data_of(w)->minimized = false; break;
    case SDL_WINDOWEVENT_CLOSE: send(w, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

} // namespace

intptr_t default_window_proc(WindowHandle window, uint32_t message, uintptr_t, intptr_t) {
    // A window whose procedure handles WM_CLOSE without calling this stays open, unless it calls
    // window_destroy itself.
    if (message == WM_CLOSE) window_destroy(window);
    return 0;
}

WindowHandle window_create(const char* title, int width, int height, WindowProc proc, void* context, bool with_gl) {
    if (!video_ready() || width <= 0 || height <= 0) return nullptr;
    // Hidden until window_show_frame, so it does not appear at its first size.
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | (with_gl ? uint32_t(SDL_WINDOW_OPENGL) : 0u);
    DriverAllocations driver; // the first GL window loads the driver
    SDL_Window* w =
        SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    // A video driver without GL still gives a window (the device then runs on the null backend).
    if (!w && with_gl)
        w = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             flags & ~uint32_t(SDL_WINDOW_OPENGL));
    if (!w) return nullptr;
    auto* d = new WindowData;
    d->proc = proc;
    d->context = context;
    d->frame_width = width;
    d->frame_height = height;
    // The data and the list entry must be in place before WM_CREATE, since send finds the window
    // through them.
    SDL_SetWindowData(w, data_key, d);
    windows.push_back(w);
    send(w, WM_CREATE, 0, 0);
    return w;
}

bool window_exists(WindowHandle window) { return data_of(window) != nullptr; }

bool window_has_gl(WindowHandle window) {
    return data_of(window) && (SDL_GetWindowFlags(sdl(window)) & SDL_WINDOW_OPENGL) != 0;
}

int window_count() { return int(windows.size()); }

void window_destroy(WindowHandle window) {
    WindowData* d = data_of(window);
    if (!d || d->destroying) return;
    d->destroying = true;
    // Sent while the window is still registered, so its procedure can use the handle. If it calls
    // window_destroy again, the destroying flag stops the second run.
    send(window, WM_DESTROY, 0, 0);
    SDL_SetWindowData(sdl(window), data_key, nullptr);
    windows.erase(std::remove(windows.begin(), windows.end(), sdl(window)), windows.end());
    // Left in the queue, these could reach a new window that got the same address.
    posted.erase(
        std::remove_if(posted.begin(), posted.end(), [&](const PostedMessage& m) { return m.window == window; }),
        posted.end());
    delete d;
    SDL_DestroyWindow(sdl(window));
}

void window_show_frame(WindowHandle window, int width, int height, int refresh) {
    WindowData* d = data_of(window);
    if (!d || width <= 0 || height <= 0) return;
    d->frame_width = width;
    d->frame_height = height;
    SDL_Window* w = sdl(window);
    // Leaves fullscreen first, so that the size and position apply to the plain window.
    SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowSize(w, width, height);
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(w);
    if (windowed_wanted()) return;
    SDL_SetWindowAlwaysOnTop(w, SDL_TRUE);
    int display = std::max(0, SDL_GetWindowDisplayIndex(w));
    SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, width, height, refresh, nullptr};
    SDL_DisplayMode got;
    // SDL may offer a larger mode as the closest, so the size has to match; the refresh rate need
    // not. If 800 × 600 is missing, the window goes fullscreen in the desktop mode and fit_frame
    // works out the picture's area.
    bool exact = SDL_GetClosestDisplayMode(display, &want, &got) && got.w == width && got.h == height;
    if (exact && SDL_SetWindowDisplayMode(w, &got) == 0 && SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN) == 0)
        return;
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int window_frame_width(WindowHandle window) {
    WindowData* d = data_of(window);
    return d ? d->frame_width : 0;
}

int window_frame_height(WindowHandle window) {
    WindowData* d = data_of(window);
    return d ? d->frame_height : 0;
}

void window_drawable_size(WindowHandle window, int& width, int& height) {
    width = height = 0;
    if (!data_of(window)) return;
    if (SDL_GetWindowFlags(sdl(window)) & SDL_WINDOW_OPENGL) SDL_GL_GetDrawableSize(sdl(window), &width, &height);
    if (width <= 0 || height <= 0) SDL_GetWindowSize(sdl(window), &width, &height);
}

FrameRect fit_frame(int dw, int dh, int fw, int fh) {
    FrameRect r;
    if (dw <= 0 || dh <= 0 || fw <= 0 || fh <= 0) return r;
    // Compares the two shapes by cross-multiplying in 64 bits. For an 800 × 600 frame in 1920 ×
    // 1080, 1,152,000 exceeds 864,000, so the height is the limit: 1080 high, 1440 wide, and x is
    // 240.
    if (int64_t(dw) * fh <= int64_t(dh) * fw) {
        r.width = dw;
        r.height = int(int64_t(dw) * fh / fw);
    } else {
        r.height = dh;
        r.width = int(int64_t(dh) * fw / fh);
    }
    r.x = (dw - r.width) / 2;
    r.y = (dh - r.height) / 2;
    return r;
}

FrameRect window_frame_rect(WindowHandle window) {
    WindowData* d = data_of(window);
    if (!d) return {};
    int dw, dh;
    window_drawable_size(window, dw, dh);
    return fit_frame(dw, dh, d->frame_width, d->frame_height);
}

void window_to_frame(WindowHandle window, int wx, int wy, int& fx, int& fy) {
    fx = wx;
    fy = wy;
    WindowData* d = data_of(window);
    if (!d) return;
    int ww, wh, dw, dh;
    SDL_GetWindowSize(sdl(window), &ww, &wh);
    window_drawable_size(window, dw, dh);
    FrameRect r = window_frame_rect(window);
    // An example: 960 × 540 points over 1920 × 1080 pixels, with an 800 × 600 frame. wx 480 is
    // pixel 960, or 720 inside the rectangle, and gives fx 400. wx 0 falls in the left bar at -240
    // and is clamped to 0.
    if (ww <= 0 || wh <= 0 || r.width <= 0 || r.height <= 0) return;
    // Window points to drawable pixels (high-DPI), then into the frame.
    int64_t px = int64_t(wx) * dw / ww - r.x;
    int64_t py = int64_t(wy) * dh / wh - r.y;
    fx = int(std::clamp<int64_t>(px * d->frame_width / r.width, 0, d->frame_width - 1));
    fy = int(std::clamp<int64_t>(py * d->frame_height / r.height, 0, d->frame_height - 1));
}

bool window_cursor_position(WindowHandle window, int& x, int& y) {
    if (!data_of(window)) return false;
    int wx = 0, wy = 0;
    if (SDL_GetMouseFocus() == sdl(window)) {
        SDL_GetMouseState(&wx, &wy);
    } else {
        // SDL knows the pointer only once it has entered the window; X can say where it is now.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0) return false;
        int gx = 0, gy = 0, left = 0, top = 0, ww = 0, wh = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(sdl(window), &left, &top);
        SDL_GetWindowSize(sdl(window), &ww, &wh);
        wx = gx - left;
        wy = gy - top;
        // Outside the window there is no position to report, and x and y keep their values.
        if (wx < 0 || wy < 0 || wx >= ww || wy >= wh) return false;
    }
    window_to_frame(window, wx, wy, x, y);
    return true;
}

bool window_has_mouse_focus(WindowHandle window) {
    return data_of(window) && (SDL_GetWindowFlags(sdl(window)) & SDL_WINDOW_MOUSE_FOCUS) != 0;
}

void window_set_cursor_position(WindowHandle window, int x, int y) {
    WindowData* d = data_of(window);
    if (!d) return;
    int ww, wh, dw, dh;
    SDL_GetWindowSize(sdl(window), &ww, &wh);
    window_drawable_size(window, dw, dh);
    FrameRect r = window_frame_rect(window);
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0 || d->frame_width <= 0 || d->frame_height <= 0) return;
    // Frame pixels to drawable pixels, then to window points.
    int64_t px = r.x + int64_t(x) * r.width / d->frame_width;
    // The reverse of window_to_frame: with the same sizes, x 400 becomes pixel 960 and then point
    // 480. Multiplying before dividing keeps the precision.
    int64_t py = r.y + int64_t(y) * r.height / d->frame_height;
    SDL_WarpMouseInWindow(sdl(window), int(px * ww / dw), int(py * wh / dh));
}

bool pump_messages() {
    // Posted messages first, each to the window it was posted to (gone windows drop theirs).
    std::vector<PostedMessage> queued;
    // Takes the queue away first. A procedure may post while this loop runs, and its message then
    // waits for the next pump.
    queued.swap(posted);
    for (const PostedMessage& m : queued) send(m.window, m.message, m.wparam, m.lparam);
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) dispatch(e);
    }
    if (quit_posted) {
        // Cleared here, so one quit is reported once, after the messages and events above were
        // handled.
        quit_posted = false;
        return false;
    }
    return true;
}

void post_quit_message(int) { quit_posted = true; }

intptr_t window_send_message(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return send(window, message, wparam, lparam);
}

void window_post_message(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (data_of(window)) posted.push_back({window, message, wparam, lparam});
}

void window_minimize(WindowHandle window) {
    WindowData* d = data_of(window);
    if (!d) return;
    // Set at once, without waiting for SDL's event. dispatch clears it when the window is restored
    // or maximised.
    d->minimized = true;
    SDL_MinimizeWindow(sdl(window));
}

bool window_is_minimized(WindowHandle window) {
    WindowData* d = data_of(window);
    return d && (d->minimized || (SDL_GetWindowFlags(sdl(window)) & SDL_WINDOW_MINIMIZED) != 0);
}

bool quit_message_posted() { return quit_posted; }

bool wait_for_message(uint32_t timeout_ms) {
    if (quit_posted || !posted.empty()) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Delay(timeout_ms);
        return false;
    }
    // A null event leaves what arrived in SDL's queue for pump_messages to handle.
    return SDL_WaitEventTimeout(nullptr, int(timeout_ms)) == 1;
}

void set_event_hook(EventHook hook, void* context) {
    // There is one hook; a new one replaces it and null turns it off.
    event_hook = hook;
    event_hook_context = context;
}

int display_count() {
    if (!video_ready()) return 0;
    return std::max(0, SDL_GetNumVideoDisplays());
}

std::string display_name(int display) {
    const char* name = video_ready() ? SDL_GetDisplayName(display) : nullptr;
    // Numbered from one, so display 0 without a name is "display 1".
    return name ? name : "display " + std::to_string(display + 1);
}

std::vector<DisplayMode> display_modes(int display) {
    std::vector<DisplayMode> modes;
    if (!video_ready()) return modes;
    int n = SDL_GetNumDisplayModes(display);
    // A negative count, SDL's error value, skips the loop. Pixel formats are left out, so equal
    // entries can occur.
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) == 0) modes.push_back({m.w, m.h, m.refresh_rate});
    }
    return modes;
}

bool display_desktop_mode(int display, DisplayMode& out) {
    SDL_DisplayMode m;
    if (!video_ready() || SDL_GetDesktopDisplayMode(display, &m) != 0) return false;
    out = {m.w, m.h, m.refresh_rate};
    return true;
}

} // namespace platform
