#pragma once
// The application window on SDL2: creation, full-screen display modes, the message pump with Windows'
// message numbers and the wait for the next tick. The game draws a frame of a fixed size (the display
// preset); where the display cannot switch to that size the window covers the desktop and the frame is
// scaled into it, and window coordinates are mapped back into the frame.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A window (the SDL window itself, so message boxes can be owned by it); null = none.
using WindowHandle = void*;

// Message numbers the window delivers.
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_INPUTLANGCHANGEREQUEST = 0x0050;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t SC_MONITORPOWER = 0xF170;

// The window procedure: every message of the window goes through it.
using WindowProc = intptr_t (*)(void* context, WindowHandle window, uint32_t message, uintptr_t wparam,
                                intptr_t lparam);

// Default processing (DefWindowProcA): WM_CLOSE destroys the window; everything else returns 0.
intptr_t default_window_proc(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Creates a hidden-until-shown window whose client area is width × height and sends it WM_CREATE.
// With `with_gl` the window can carry a GL context (where the video system has GL); without it no GL
// driver is loaded for it. Null when the video system cannot make a window.
WindowHandle window_create(const char* title, int width, int height, WindowProc proc, void* context,
                           bool with_gl = true);
// True for a window that can carry a GL context.
bool window_has_gl(WindowHandle window);
// Sends WM_DESTROY and destroys the window (nothing for null or an already destroyed window).
void window_destroy(WindowHandle window);
bool window_exists(WindowHandle window);
// How many of our windows exist.
int window_count();

// The frame the game draws: shows the window as a top-most pop-up of the frame's size, full screen at
// that display mode when the display has it (refresh 0 = any), else full screen at the desktop size with
// the frame scaled to fit. TW_WINDOWED=1 keeps an ordinary window of the frame's size.
void window_show_frame(WindowHandle window, int width, int height, int refresh);
int window_frame_width(WindowHandle window);
int window_frame_height(WindowHandle window);

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// The largest rectangle of the frame's aspect inside a drawable area, centred.
FrameRect fit_frame(int drawable_width, int drawable_height, int frame_width, int frame_height);
// Where the frame appears inside the window's drawable area.
FrameRect window_frame_rect(WindowHandle window);
// Drawable size in pixels.
void window_drawable_size(WindowHandle window, int& width, int& height);
// A window position (in window coordinates) into frame coordinates, clamped to the frame.
void window_to_frame(WindowHandle window, int wx, int wy, int& fx, int& fy);

// The system mouse pointer in the window's frame coordinates (GetCursorPos / SetCursorPos). Reading
// gives false, and leaves x and y alone, when the window does not exist, the pointer is outside it or
// the video system cannot tell where the pointer is.
bool window_cursor_position(WindowHandle window, int& x, int& y);
void window_set_cursor_position(WindowHandle window, int x, int y);
// The pointer is over the window (or held by it in relative mode).
bool window_has_mouse_focus(WindowHandle window);

// The message pump: dispatches every pending message to its window's procedure. Returns false once the
// quit message has been posted (PostQuitMessage) and taken.
bool pump_messages();
void post_quit_message(int code);
bool quit_message_posted();
// SendMessage: runs the window's procedure now (0 for a window that is not ours).
intptr_t window_send_message(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// PostMessage: queues the message for the next pump_messages. No SDL event stands for the monitor's
// power saving, so WM_SYSCOMMAND (SC_MONITORPOWER) only arrives this way.
void window_post_message(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// ShowWindow(SW_MINIMIZE).
void window_minimize(WindowHandle window);
bool window_is_minimized(WindowHandle window);
// Waits until a message arrives or timeout_ms pass (MsgWaitForMultipleObjects); true when one arrived.
bool wait_for_message(uint32_t timeout_ms);

// Every SDL event also goes to this hook before translation (for the input layer); the event is an
// SDL_Event passed as a pointer.
using EventHook = void (*)(const void* sdl_event, void* context);
void set_event_hook(EventHook hook, void* context);

// Displays (starting the video system when needed); 0 when there is none.
struct DisplayMode {
    int width = 0, height = 0, refresh = 0;
};
int display_count();
std::string display_name(int display);
std::vector<DisplayMode> display_modes(int display);
bool display_desktop_mode(int display, DisplayMode& out);

} // namespace platform
