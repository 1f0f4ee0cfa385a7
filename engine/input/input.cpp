/*
 * Turns buffered DirectInput records into a queue of events and answers questions about them.
 * update drains mouse and keyboard, brings the live state (pointer, modifiers, key table) up to
 * date and pushes events that carry a snapshot of it; game controllers are polled in the same
 * call. next_event then takes events off the queue and maintains the click, hold and key-repeat
 * records. The press, release, click and key queries read those records, so they speak of the last
 * event taken, while mouse_in and pad_button_down read the live state, which may be further on.
 * init must come first, and release_devices pauses reading until acquire_devices.
 */
#include "engine/input/input.h"

#include "engine/display_preset.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "platform/dinput/dinput.h"
#include "platform/dinput/dinput_script.h"
#include "platform/native_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace dinput;

Input input;

namespace {

// These limits are exclusive: a second press 299 ms later and 4 pixels away continues the click
// streak, while 300 ms or 5 pixels on either axis starts a new one. Likewise a click may last at
// most 200 ms.
constexpr uint32_t double_click_ms = 300;
constexpr int32_t double_click_distance = 5;
constexpr uint32_t click_ms = 201;

// DirectInput key codes with a meaning of their own here.
constexpr uint32_t key_left_shift = 42, key_right_shift = 54, key_left_control = 29, key_right_control = 157,
                   key_left_alt = 56, key_right_alt = 184, key_caps_lock = 58, key_num_lock = 69, key_scroll_lock = 70,
                   key_insert = 210, key_up = 200, key_left = 203, key_right = 205, key_down = 208;

// Unlike the bits of modifier_bit, which follow the key up and down, these flip on each press and
// stay until the next.
constexpr uint16_t mod_num_lock = 0x0040, mod_caps_lock = 0x0080, mod_scroll_lock = 0x0100, mod_insert = 0x0200;

// Returns 0 for a key that is not a modifier; handle_key relies on that to fall through to its
// other cases.
uint16_t modifier_bit(uint32_t code) {
    switch (code) {
    case key_left_shift: return 0x0001;
    case key_right_shift: return 0x0002;
    case key_left_control: return 0x0004;
    case key_right_control: return 0x0008;
    case key_left_alt: return 0x0010;
    case key_right_alt: return 0x0020;
    default: return 0;
    }
}

uint16_t arrow_bit(uint32_t code) {
    switch (code) {
    case key_left: return 0x1;
    case key_right: return 0x2;
    case key_up: return 0x4;
    case key_down: return 0x8;
    default: return 0;
    }
}

// The buttons a selector names: press and release tests take 4 as any, double-click tests 3.
int selector_buttons(int32_t selector, bool double_click, int out[3]) {
    // Selector 3 is the middle button in press tests but any button in double-click tests. An
    // unknown selector yields 0 buttons, so the callers' loops don't run and they return 0.
    if (double_click) {
        if (selector == 1 || selector == 2) {
            out[0] = selector;
            return 1;
        }
        if (selector != 3) return 0;
    } else {
        if (selector >= 1 && selector <= 3) {
            out[0] = selector;
            return 1;
        }
        if (selector != 4) return 0;
    }
    out[0] = 1;
    out[1] = 2;
    out[2] = 3;
    return 3;
}

// Runs once for each axis, button and hat of the device being added, with the controller slot as
// context. Axis and button numbers are stored from 1 up, since control_map uses the sign to tell
// the two apart and 0 for an unassigned control.
int on_controller_object(const DIDEVICEOBJECTINSTANCE* object, void* context) {
    InputController& c = *static_cast<InputController*>(context);
    uint32_t instance = didft_get_instance(object->dwType);
    if (object->dwType & DIDFT_AXIS) {
        // Axes and hats share the same ten places. A surplus one is skipped, but the enumeration
        // goes on so that later buttons are still recorded.
        if (c.axis_count >= 10) return DIENUM_CONTINUE;
        int a = c.axis_count++;
        // Each axis is a 4-byte value in the joystick state, so instance 2 is read at byte 8.
        c.axis_offset[a] = 4 * instance;
        DIPROPRANGE range;
        range.diph.dwSize = sizeof range;
        range.diph.dwObj = object->dwType;
        range.diph.dwHow = DIPH_BYID;
        if (succeeded(c.device->GetProperty(DIPROP_RANGE, &range.diph))) {
            c.axis_min[a] = range.lMin;
            c.axis_max[a] = range.lMax;
        } else {
            // With no range to be had, -1 to 1 puts the midpoint at 0, so that any positive
            // reading counts as active.
            c.axis_min[a] = -1;
            c.axis_max[a] = 1;
        }
        uint8_t number = uint8_t(a + 1);
        if (object->guidType == GUID_XAxis) c.x_axis = number;
        else if (object->guidType == GUID_YAxis) c.y_axis = number;
        else if (object->guidType == GUID_ZAxis) c.z_axis = number;
        else if (object->guidType == GUID_RzAxis) c.rz_axis = number;
    } else if (object->dwType & DIDFT_BUTTON) {
        if (c.button_count >= 10) return DIENUM_CONTINUE;
        int b = c.button_count++;
        c.button_offset[b] = DIJOFS_BUTTON0 + instance;
        // The first six buttons keep their order and the last four are rearranged. The seventh (b
        // = 6) goes to control 8, which gets -7; control_active turns that back into buttons[6].
        static const int control_of_button[10] = {0, 1, 2, 3, 4, 5, 8, 9, 7, 6};
        c.control_map[control_of_button[b]] = int8_t(-(b + 1));
    } else if (object->dwType & DIDFT_POV) {
        if (c.axis_count >= 10) return DIENUM_CONTINUE;
        int a = c.axis_count++;
        c.axis_offset[a] = DIJOFS_POV0 + 4 * instance;
        // With these limits the midpoint test in control_active needs a reading above 1073759823,
        // which a hat angle of 0 to 35999 never reaches.
        c.axis_min[a] = 0x7FFFFFFF;
        c.axis_max[a] = 36000;
        if (instance == 0) c.hat_axis = c.hat_axis_2 = uint8_t(a + 1);
    }
    return DIENUM_CONTINUE;
}

} // namespace

// ---- Shapes ----

bool point_in_rect(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Both edges belong to the rectangle: 0 to 9 covers ten pixels. Corners given in reverse order
    // contain nothing.
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// The circle is given by its bounding box, and the radius comes from the width alone; the height
// only places the centre. The box 0,0 to 10,10 has centre 5,5 and radius 5, so 8,9 lies just on
// the edge (9 + 16 = 25) and counts as inside.
bool point_in_circle(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int64_t cx = (int64_t(x1) + x2) / 2, cy = (int64_t(y1) + y2) / 2, r = (int64_t(x2) - x1) / 2;
    int64_t dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

// The point must lie on the same side of all three edges, or on one of them. That holds only for
// corners given clockwise on screen (y grows downward), such as 0,0 then 10,0 then 0,10; in the
// opposite order the triangle contains nothing.
bool point_in_triangle(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    auto edge = [x, y](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
        return (by - ay) * (ax - x) - (bx - ax) * (ay - y);
    };
    return edge(x1, y1, x2, y2) >= 0 && edge(x2, y2, x3, y3) >= 0 && edge(x3, y3, x1, y1) >= 0;
}

// Splits the shape into an upright rectangle and a triangle on either side. The corners run top
// left, top right, bottom right, bottom left, with level top and bottom sides and the bottom
// reaching further out at both ends. For 10,0 20,0 30,10 0,10 the rectangle spans x 10 to 20 and
// the triangles fill the rest.
bool point_in_quad(int32_t x, int32_t y, const int32_t c[8]) {
    int32_t x0 = c[0], y0 = c[1], x1 = c[2], y1 = c[3], x2 = c[4], y2 = c[5], x3 = c[6], y3 = c[7];
    return point_in_triangle(x, y, x0, y0, x0, y3, x3, y3) || point_in_rect(x, y, x0, y0, x1, y2) ||
           point_in_triangle(x, y, x1, y1, x2, y2, x1, y2);
}

InputShape InputShape::make_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    InputShape s;
    s.kind = rect;
    s.p[0] = x1, s.p[1] = y1, s.p[2] = x2, s.p[3] = y2;
    return s;
}

InputShape InputShape::make_circle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    InputShape s = make_rect(x1, y1, x2, y2);
    s.kind = circle;
    return s;
}

InputShape InputShape::make_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    InputShape s = make_rect(x1, y1, x2, y2);
    s.kind = triangle;
    s.p[4] = x3, s.p[5] = y3;
    return s;
}

InputShape InputShape::make_quad(const int32_t corners[8]) {
    InputShape s;
    s.kind = quad;
    for (int i = 0; i < 8; ++i) s.p[i] = corners[i];
    return s;
}

bool InputShape::contains(int32_t x, int32_t y) const {
    switch (kind) {
    case rect: return point_in_rect(x, y, p[0], p[1], p[2], p[3]);
    case circle: return point_in_circle(x, y, p[0], p[1], p[2], p[3]);
    case triangle: return point_in_triangle(x, y, p[0], p[1], p[2], p[3], p[4], p[5]);
    case quad: return point_in_quad(x, y, p);
    }
    return false;
}

// ---- Set-up ----

void Input::init(void* instance, void* new_window, IDirectInput8* existing) {
    // A second init starts afresh. Testing direct_input as well catches a set-up that began but
    // never reached the end.
    if (initialised || direct_input) deinit();
    window = new_window;
    // The game's mouse starts where the pointer is, or at the frame's centre when that is unknown.
    int cx = (current_display.mouse_left + current_display.mouse_right + 1) / 2;
    // The +1 rounds the middle of an inclusive range up: 0 to 479 gives 240.
    int cy = (current_display.mouse_top + current_display.mouse_bottom + 1) / 2;
    platform::window_cursor_position(new_window, cx, cy);
    mouse_x = cx;
    mouse_y = cy;
    saved_cursor_x = mouse_x;
    saved_cursor_y = mouse_y;
    wheel = (current_display.wheel_min + current_display.wheel_max) / 2;

    if (existing) {
        // deinit releases the interface whether it was created here or handed in, so a shared one
        // needs a reference of its own.
        existing->AddRef();
        direct_input = existing;
    } else if (!succeeded(DirectInput8Create(instance, DIRECTINPUT_VERSION, &direct_input, nullptr))) {
        direct_input = nullptr;
        // The pointer is used right below, so this relies on fatal not returning; the same goes
        // for the two devices.
        error_reporter.fatal("%s", "Failed creating DirectInput");
    }

    if (!succeeded(direct_input->CreateDevice(GUID_SysMouse, &mouse_device, nullptr))) {
        mouse_device = nullptr;
        error_reporter.fatal("%s", "Failed creating mouse interface from DirectInput");
    }
    DIPROPDWORD axis_mode;
    axis_mode.diph.dwSize = sizeof axis_mode;
    // Relative mode makes each record a movement, which update adds to the pointer position.
    axis_mode.dwData = DIPROPAXISMODE_REL;
    DIPROPDWORD mouse_buffer;
    mouse_buffer.diph.dwSize = sizeof mouse_buffer;
    // DirectInput keeps no buffered records unless a buffer size is set, and it accepts the size
    // only while the device is not acquired. Format and properties therefore come before Acquire.
    mouse_buffer.dwData = mouse_buffer_records;
    if (!succeeded(mouse_device->SetDataFormat(c_dfDIMouse)) ||
        !succeeded(mouse_device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND)) ||
        !succeeded(mouse_device->SetProperty(DIPROP_AXISMODE, &axis_mode.diph)) ||
        !succeeded(mouse_device->SetProperty(DIPROP_BUFFERSIZE, &mouse_buffer.diph)))
        error_reporter.fatal("%s", "Failed initializing mouse interface");
    // The result can be ignored because update acquires the device again on each call.
    mouse_device->Acquire();

    if (!succeeded(direct_input->CreateDevice(GUID_SysKeyboard, &keyboard_device, nullptr))) {
        keyboard_device = nullptr;
        error_reporter.fatal("%s", "Failed creating keyboard interface from DirectInput");
    }
    DIPROPDWORD key_buffer;
    key_buffer.diph.dwSize = sizeof key_buffer;
    key_buffer.dwData = key_buffer_records;
    if (!succeeded(keyboard_device->SetDataFormat(c_dfDIKeyboard)) ||
        !succeeded(keyboard_device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)) ||
        !succeeded(keyboard_device->SetProperty(DIPROP_BUFFERSIZE, &key_buffer.diph)))
        error_reporter.fatal("%s", "Failed initializing keyboard interface");
    keyboard_device->Acquire();

    reset_keyboard_state();

    // The slots must be empty before the enumeration, since add_controller looks for the first one
    // without a device.
    for (InputController& c : controllers) c = InputController{};
    // DirectInput takes a plain function pointer, so the lambda captures nothing and gets this
    // object through the context. It ends the enumeration once all slots are taken.
    direct_input->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](const DIDEVICEINSTANCE* device, void* context) {
            Input& in = *static_cast<Input*>(context);
            InputController* slot = nullptr;
            for (InputController& c : in.controllers)
                if (!c.device) {
                    slot = &c;
                    break;
                }
            if (!slot) return DIENUM_STOP;
            in.add_controller(device->guidInstance);
            return DIENUM_CONTINUE;
        },
        this, DIEDFL_ATTACHEDONLY);
    // Done after the enumeration has settled the slots. Each state points to its controller
    // because control_active needs the controller's map and axis ranges.
    for (int i = 0; i < 4; ++i) {
        controller_states[i] = ControllerState{};
        controller_states[i].controller = &controllers[i];
    }

    // Also clamps the starting pointer position and wheel set above into the display's range.
    reset_mouse_range();
    write_index = read_index = 0;

    // Asks how far one notch of the wheel moves the axis. A failed query or an answer of 0 falls
    // back to 120, the usual Windows notch.
    DIPROPDWORD granularity;
    granularity.diph.dwSize = sizeof granularity;
    granularity.diph.dwObj = DIMOFS_Z;
    granularity.diph.dwHow = DIPH_BYOFFSET;
    if (succeeded(mouse_device->GetProperty(DIPROP_GRANULARITY, &granularity.diph)) && granularity.dwData != 0)
        wheel_granularity = int32_t(granularity.dwData);
    else wheel_granularity = 120;

    devices_released = 0;
    // Set last, as update does nothing until it is set.
    initialised = 1;
}

// Takes the first free slot and fills it only when the whole set-up succeeds, so a device that
// fails leaves the slot for the next one.
void Input::add_controller(uint32_t guid) {
    InputController* slot = nullptr;
    for (InputController& c : controllers)
        if (!c.device) {
            slot = &c;
            break;
        }
    if (!slot) return;
    IDirectInputDevice8* device = nullptr;
    if (!succeeded(direct_input->CreateDevice(guid, &device, nullptr)) || !device) return;
    DIDEVCAPS caps;
    caps.dwSize = sizeof caps;
    if (succeeded(device->SetDataFormat(c_dfDIJoystick)) &&
        succeeded(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND)) &&
        succeeded(device->GetCapabilities(&caps))) {
        *slot = InputController{};
        // The slot takes its own reference, which balances the Release below that runs in either
        // case: a rejected device is freed, an accepted one is left with a single reference.
        device->AddRef();
        slot->device = device;
        device->EnumObjects(on_controller_object, slot, DIDFT_ALL);
    }
    device->Release();
}

// Devices are unacquired and released before the DirectInput object that made them, and the object
// is reset last because that wipes the pointers needed for the releases.
void Input::deinit() {
    initialised = 0;
    for (InputController& c : controllers) {
        if (!c.device) continue;
        c.device->Unacquire();
        c.device->Release();
        c.device = nullptr;
    }
    if (keyboard_device) {
        keyboard_device->Unacquire();
        keyboard_device->Release();
    }
    if (mouse_device) {
        mouse_device->Unacquire();
        mouse_device->Release();
    }
    if (direct_input) direct_input->Release();
    // Everything back as constructed (the cursor link included: its owner installs it again).
    *this = Input();
}

// Gives the devices up without destroying them, and repeated calls do nothing. The flag is set
// even before init, which clears it again.
void Input::release_devices() {
    if (devices_released) return;
    devices_released = 1;
    if (!initialised) return;
    for (InputController& c : controllers)
        if (c.device) c.device->Unacquire();
    if (mouse_device) mouse_device->Unacquire();
    if (keyboard_device) keyboard_device->Unacquire();
}

void Input::acquire_devices() {
    if (!devices_released) return;
    devices_released = 0;
    if (!initialised) return;
    if (mouse_device) mouse_device->Acquire();
    if (keyboard_device) keyboard_device->Acquire();
    for (InputController& c : controllers)
        if (c.device) c.device->Acquire();
    // The lock keys may have been switched while the devices were away, so the next update reads
    // them anew.
    lock_resync = 1;
}

// The low bit of GetKeyState is a lock key's on/off state. Insert isn't asked for and starts as
// on. Keys and arrows are cleared because a key let go while the keyboard was not acquired sends
// no release record, and would otherwise seem held.
void Input::reset_keyboard_state() {
    modifiers = 0;
    if (GetKeyState(VK_NUMLOCK) & 1) modifiers |= mod_num_lock;
    if (GetKeyState(VK_CAPITAL) & 1) modifiers |= mod_caps_lock;
    if (GetKeyState(VK_SCROLL) & 1) modifiers |= mod_scroll_lock;
    modifiers |= mod_insert;
    arrows = 0;
    for (uint8_t& k : keys) k = 0;
}

// Takes the display's full range back and pulls the pointer and wheel into it. button_event calls
// this when the left button comes up, so a range set in the meantime lasts no longer than that.
void Input::reset_mouse_range() {
    range_left = current_display.mouse_left;
    range_top = current_display.mouse_top;
    range_right = current_display.mouse_right;
    range_bottom = current_display.mouse_bottom;
    wheel_min = current_display.wheel_min;
    wheel_max = current_display.wheel_max;
    mouse_x = Misc::clamp(mouse_x, range_left, range_right);
    mouse_y = Misc::clamp(mouse_y, range_top, range_bottom);
    wheel = Misc::clamp(wheel, wheel_min, wheel_max);
}

// The cursor is told only when the clamped position differs from the old one; a change of the
// wheel alone doesn't move it.
void Input::set_mouse_position(int32_t x, int32_t y, int32_t new_wheel) {
    x = Misc::clamp(x, range_left, range_right);
    y = Misc::clamp(y, range_top, range_bottom);
    bool moved = x != mouse_x || y != mouse_y;
    mouse_x = x;
    mouse_y = y;
    wheel = Misc::clamp(new_wheel, wheel_min, wheel_max);
    if (moved && cursor) cursor->move(mouse_x, mouse_y);
}

// Hiding doesn't nest: a repeated call returns early, and one show_cursor undoes any number of
// them.
void Input::hide_cursor() {
    if (!cursor || cursor->is_hidden()) return;
    cursor->set_hidden(true);
    cursor->move(mouse_x, mouse_y);
}

void Input::show_cursor() {
    if (!cursor || !cursor->is_hidden()) return;
    cursor->set_hidden(false);
    cursor->move(mouse_x, mouse_y);
}

// With the counts at 0 the next press starts a new streak, and a button that is down now will
// neither count as a click on release nor satisfy mouse_held_in. The held flags stay, so
// mouse_held still reports it.
void Input::clear_mouse_event() {
    mouse_event = 0;
    for (MouseButtonRecord& b : buttons) b.click_count = 0;
}

// ---- Reading the devices ----

int32_t Input::scale_delta(int32_t raw) const {
    // Truncated toward zero, kept inside 32 bits whatever the speed.
    double scaled = std::clamp(double(raw) * double(mouse_speed), -1073741824.0, 1073741823.0);
    // A NaN speed passes through the clamp, and converting it to an integer would be undefined.
    int32_t d = std::isnan(scaled) ? 0 : int32_t(scaled);
    // Fast movements count double. With speed 1.5 and a threshold of 10, a raw 7 becomes 10 and
    // then 20, while a raw 6 stays at 9. The clamp to a quarter of the 32-bit span leaves room for
    // this doubling.
    if (std::abs(d) >= acceleration_threshold) d *= 2;
    return d;
}

void Input::push(int32_t kind, uint32_t time, int32_t key, uint8_t controller, uint8_t control,
                 const ControllerState& state) {
    // One place of the ring stays unused so that equal indices can only mean empty. When it is
    // full the new event is dropped and the waiting ones are kept.
    int32_t next = (write_index + 1) % queue_size;
    if (next == read_index) return; // full: 19 wait already
    InputEvent& e = queue[write_index];
    e.kind = kind;
    e.time = time;
    // Modifiers and position are copied now, because both may have changed by the time next_event
    // takes the event.
    e.modifiers = modifiers;
    e.x = mouse_x;
    e.y = mouse_y;
    e.key_code = key;
    e.controller = controller;
    e.control = control;
    e.state = state;
    write_index = next;
}

// Reports true even when push drops the event for want of room.
bool Input::button_event(int button, bool down, uint32_t time) {
    int32_t* word = button == 1 ? &left_button : button == 2 ? &right_button : &middle_button;
    *word = down ? (button == 3 ? 4 : button) : 0;
    // Event kinds 1 to 3 are presses and 6 to 8 releases, so letting go of the right button gives
    // 7. next_event and the queries use the same offset of 5.
    push(down ? button : button + 5, time, 0, 0, 0, controller_states[0]);
    // Comes after the push, so the release event keeps the position the pointer had before the
    // range was reset.
    if (!down && button == 1) reset_mouse_range();
    return true;
}

// Modifier and lock keys only change state and queue nothing; other keys queue an event, Insert on
// its press alone. The top bit of the data byte means down. The result tells update whether
// something was queued.
bool Input::handle_key(uint32_t code, uint32_t data, uint32_t time) {
    bool down = (data & 0x80) != 0;
    bool queued = false;
    if (uint16_t bit = modifier_bit(code)) {
        modifiers = down ? uint16_t(modifiers | bit) : uint16_t(modifiers & ~bit);
    } else if (code == key_caps_lock || code == key_num_lock || code == key_scroll_lock) {
        uint16_t bit2 = code == key_caps_lock ? mod_caps_lock : code == key_num_lock ? mod_num_lock : mod_scroll_lock;
        if (down) modifiers ^= bit2;
    } else if (code == key_insert) {
        if (down) {
            // Flipped before the push so that the event carries the new Insert state.
            modifiers ^= mod_insert;
            push(INPUT_KEY_PRESSED, time, int32_t(code), 0, 0, controller_states[0]);
            queued = true;
        }
    } else {
        push(down ? INPUT_KEY_PRESSED : INPUT_KEY_RELEASED, time, int32_t(code), 0, 0, controller_states[0]);
        queued = true;
        if (uint16_t a = arrow_bit(code)) arrows = down ? uint16_t(arrows | a) : uint16_t(arrows & ~a);
    }
    if (code < 255) keys[code] = uint8_t(data & 0x80);
    return queued;
}

// Acquiring on each call wins the devices back after a loss of focus; S_FALSE only means they were
// held already. The result covers keys and mouse buttons, so a controller event can be waiting
// even when it is 0.
int32_t Input::update() {
    if (!initialised || devices_released) return 0;
    HRESULT mouse_ok = mouse_device->Acquire();
    HRESULT keys_ok = keyboard_device->Acquire();
    bool read_mouse = mouse_ok == DI_OK || mouse_ok == S_FALSE;
    bool read_keys = keys_ok == DI_OK || keys_ok == S_FALSE;
    mouse_focus = read_mouse && (dinput::scripting() || platform::window_has_mouse_focus(window));
    // Must precede the reading below, so that the records change the fresh state and are not wiped
    // by the reset.
    if (lock_resync) {
        reset_keyboard_state();
        lock_resync = 0;
    }

    bool queued = false, moved = false;
    // The arrays of Record are handed to DirectInput as its own record type, so the sizes must
    // agree.
    static_assert(sizeof(Record) == object_data_size);
    // A second pass picks up what did not fit into the first. The fixed limit keeps a steady
    // stream of records from holding up the caller; anything left waits for the next call.
    for (int pass = 0; pass < 2; ++pass) {
        uint32_t mouse_count = 0, key_count = 0;
        if (read_mouse) {
            mouse_count = mouse_buffer_records;
            HRESULT hr = mouse_device->GetDeviceData(
                object_data_size, reinterpret_cast<DIDEVICEOBJECTDATA*>(mouse_records), &mouse_count, 0);
            // After an overflow the records returned are still good, though some were lost. With
            // any other failure the count can't be relied on.
            if (hr != DI_OK && hr != DI_BUFFEROVERFLOW) mouse_count = 0;
        }
        if (read_keys) {
            key_count = key_buffer_records;
            HRESULT hr = keyboard_device->GetDeviceData(
                object_data_size, reinterpret_cast<DIDEVICEOBJECTDATA*>(key_records), &key_count, 0);
            if (hr != DI_OK && hr != DI_BUFFEROVERFLOW) key_count = 0;
        }
        if (mouse_count == 0 && key_count == 0) break;

        uint32_t k = 0;
        // Merges the two buffers by DirectInput's sequence number, which the devices share. A
        // Shift pressed before a click is thus in the modifiers when the click is queued. The
        // signed difference survives the number's wrap: 2 minus 0xFFFFFFFE gives 4, so 2 is the
        // later one.
        for (uint32_t m = 0; m < mouse_count; ++m) {
            const Record& r = mouse_records[m];
            // Key records older than this mouse record go first.
            while (k < key_count && int32_t(r.sequence - key_records[k].sequence) > 0) {
                queued |= handle_key(key_records[k].offset, key_records[k].data, key_records[k].time);
                ++k;
            }
            int32_t delta = int32_t(r.data);
            switch (r.offset) {
            case DIMOFS_X:
                last_dx = scale_delta(delta);
                mouse_x = Misc::clamp(int32_t(int64_t(mouse_x) + last_dx), range_left, range_right);
                moved = true;
                break;
            case DIMOFS_Y:
                last_dy = scale_delta(delta);
                mouse_y = Misc::clamp(int32_t(int64_t(mouse_y) + last_dy), range_top, range_bottom);
                moved = true;
                break;
            case DIMOFS_Z:
                // The wheel movement is used raw, without mouse speed or acceleration.
                last_dwheel = delta;
                wheel = int32_t(std::clamp<int64_t>(int64_t(wheel) + delta, wheel_min, wheel_max));
                moved = true;
                break;
            case DIMOFS_BUTTON0:
            case DIMOFS_BUTTON1:
            case DIMOFS_BUTTON2:
                queued |= button_event(int(r.offset - DIMOFS_BUTTON0) + 1, (r.data & 0x80) != 0, r.time);
                break;
            default: break;
            }
        }
        // What remains is newer than the last mouse record, or there were no mouse records at all.
        for (; k < key_count; ++k)
            queued |= handle_key(key_records[k].offset, key_records[k].data, key_records[k].time);
    }

    poll_controllers();
    // The cursor moves once, to the final position; button events queued on the way keep the
    // position of their own moment.
    if (moved && cursor) cursor->move(mouse_x, mouse_y);
    return queued ? 1 : 0;
}

// A positive map entry names an axis, active when strictly past the middle of its range; a
// negative one names a button. For a range of 0 to 65535 a reading of 32768 is active and 32767 is
// not. The control number isn't checked here and must be 0 to 13.
bool Input::control_active(const ControllerState& state, int control) const {
    const InputController* c = state.controller;
    if (!c) return false;
    int8_t m = c->control_map[control];
    if (m > 0) {
        int a = m - 1;
        // Wide arithmetic: a hat's range (0x7FFFFFFF to 36000) does not fit 32 bits summed.
        return int64_t(state.axes[a]) * 2 > int64_t(c->axis_min[a]) + c->axis_max[a];
    }
    if (m < 0) return state.buttons[-m - 1] == 1;
    return false;
}

void Input::poll_controllers() {
    uint8_t data[joystick_state_size];
    for (int n = 0; n < 4; ++n) {
        InputController& c = controllers[n];
        if (!c.device) continue;
        // Polling fails when the device has been lost. If it can't be acquired again the
        // controller is skipped and keeps its last state.
        if (!succeeded(c.device->Poll())) {
            HRESULT hr = c.device->Acquire();
            if (hr != DI_OK && hr != S_FALSE) continue;
        }
        if (!succeeded(c.device->GetDeviceState(joystick_state_size, data))) continue;
        ControllerState& state = controller_states[n];
        // The old state is needed to find controls that have just become active; one that stays
        // active queues nothing more.
        ControllerState saved = state;
        for (int a = 0; a < c.axis_count; ++a) {
            ByteReader r(data, sizeof data);
            r.seek(c.axis_offset[a]);
            state.axes[a] = int32_t(r.u32());
        }
        for (int b = 0; b < c.button_count; ++b)
            state.buttons[b] = c.button_offset[b] < sizeof data && (data[c.button_offset[b]] & 0x80) ? 1 : 0;
        // Runs after all axes and buttons are read, so that each event carries the complete new
        // state.
        for (int control = 0; control < 14; ++control)
            if (control_active(state, control) && !control_active(saved, control))
                push(INPUT_CONTROL_ACTIVATED, Misc::time_ms(), 0, uint8_t(n), uint8_t(control), state);
    }
}

// One update takes a limited number of records, so it is repeated until it queues nothing, and
// only then is the queue emptied. Pointer, modifiers and key table still reflect what was thrown
// away.
void Input::flush() {
    while (update()) {}
    write_index = read_index = 0;
}

// Takes events until one of kind 1 to 8 has been applied. Other kinds take effect and the loop
// moves on. With the queue empty, the key and event flags are cleared but event_kind keeps its old
// value, which is why the mouse queries test mouse_event first.
void Input::next_event() {
    while (read_index != write_index) {
        const InputEvent& e = queue[read_index];
        event_modifiers = e.modifiers;
        event_kind = e.kind;
        event_time = e.time;
        switch (e.kind) {
        case INPUT_LEFT_PRESSED:
        case INPUT_RIGHT_PRESSED:
        case INPUT_MIDDLE_PRESSED: {
            int b = e.kind;
            MouseButtonRecord& r = buttons[b];
            // Pressing one button breaks the streak of the others: left, right, left is three
            // single clicks.
            for (int other = 1; other <= 3; ++other)
                if (other != b) buttons[other].click_count = 0;
            // Compared with the previous press, not the first of the streak, so quick presses go
            // on counting 3, 4 and so on.
            bool again = e.time - r.press_time < double_click_ms && std::abs(e.x - r.press_x) < double_click_distance &&
                         std::abs(e.y - r.press_y) < double_click_distance;
            r.click_count = again ? r.click_count + 1 : 1;
            r.press_time = e.time;
            r.press_x = e.x;
            r.press_y = e.y;
            key_code = 0;
            key_value = 0;
            mouse_event = 1;
            controller_event = 0;
            // This follows the events as they are taken, so a button counts as held until its
            // release has been taken too.
            held[b] = 1;
            held_time[b] = e.time;
            break;
        }
        case INPUT_KEY_PRESSED: {
            // Uses the modifiers stored with the event, not the live ones, which may have changed
            // since.
            uint16_t value = ::match_key(uint32_t(e.key_code), e.modifiers, 0, 0xE200);
            // Pressing the same key again within 300 ms raises the count. The second press then
            // satisfies key_double_pressed and no longer key_pressed, and a third satisfies
            // neither.
            key_press_count = value == last_key_value && e.time - last_key_time < double_click_ms
                                  ? uint16_t(key_press_count + 1)
                                  : uint16_t(1);
            last_key_value = value;
            last_key_time = e.time;
            key_code = e.key_code;
            key_value = value;
            mouse_event = 0;
            controller_event = 0;
            held_key_code = e.key_code;
            held_key_value = value;
            held_key_time = e.time;
            break;
        }
        case INPUT_CONTROL_ACTIVATED:
            mouse_event = 0;
            key_code = 0;
            key_value = 0;
            controller_event = 1;
            break;
        case INPUT_LEFT_RELEASED:
        case INPUT_RIGHT_RELEASED:
        case INPUT_MIDDLE_RELEASED: {
            int b = e.kind - 5;
            buttons[b].release_time = e.time;
            buttons[b].release_x = e.x;
            buttons[b].release_y = e.y;
            key_code = 0;
            key_value = 0;
            mouse_event = 1;
            controller_event = 0;
            held[b] = 0;
            break;
        }
        case INPUT_KEY_RELEASED:
            controller_event = 0;
            // The release of any key ends the hold, whichever key was pressed last.
            held_key_code = 0;
            held_key_value = 0;
            break;
        default: break;
        }
        // Copied before read_index moves on, since that hands the slot back to push.
        event_controller = e.controller;
        event_control = e.control;
        event_state = e.state;
        int32_t kind = e.kind;
        read_index = (read_index + 1) % queue_size;
        if (kind >= 1 && kind <= 8) return;
    }
    key_code = 0;
    key_value = 0;
    mouse_event = 0;
    controller_event = 0;
}

// ---- Queries ----

int32_t Input::press_query(const InputShape* shape, int32_t selector, bool double_click, bool count_result,
                           int32_t min_count) const {
    // Finds the pressed button among the selected ones and returns its number or its click count.
    // A double click needs a count of exactly 2, so the third press of a quick series is not
    // another one. Otherwise min_count is enough, and mouse_down returns 3 for that third press.
    if (!mouse_event) return 0;
    int list[3];
    int n = selector_buttons(selector, double_click, list);
    for (int i = 0; i < n; ++i) {
        int b = list[i];
        const MouseButtonRecord& r = buttons[b];
        if (event_kind != b) continue;
        if (double_click ? r.click_count != 2 : r.click_count < min_count) continue;
        if (shape && !shape->contains(r.press_x, r.press_y)) continue;
        return count_result ? r.click_count : b;
    }
    return 0;
}

// Accepts only the first press of a streak; the second press of a double click gives 0.
int32_t Input::mouse_pressed_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t selector) const {
    if (!mouse_event) return 0;
    int list[3];
    int n = selector_buttons(selector, false, list);
    for (int i = 0; i < n; ++i) {
        int b = list[i];
        const MouseButtonRecord& r = buttons[b];
        if (event_kind == b && r.click_count == 1 && point_in_rect(r.press_x, r.press_y, x1, y1, x2, y2)) return b;
    }
    return 0;
}

int32_t Input::mouse_double_clicked_in(const InputShape& shape, int32_t selector) const {
    return press_query(&shape, selector, true, false, 2);
}

int32_t Input::mouse_down_in(const InputShape& shape, int32_t selector) const {
    return press_query(&shape, selector, false, true, 1);
}

int32_t Input::mouse_down(int32_t selector) const { return press_query(nullptr, selector, false, true, 1); }

// Only the place of release matters; the button may have gone down elsewhere.
int32_t Input::mouse_released_in(const InputShape& shape, int32_t selector) const {
    if (!mouse_event) return 0;
    int list[3];
    int n = selector_buttons(selector, false, list);
    for (int i = 0; i < n; ++i) {
        int b = list[i];
        if (event_kind == b + 5 && shape.contains(buttons[b].release_x, buttons[b].release_y)) return b;
    }
    return 0;
}

int32_t Input::mouse_released(int32_t selector) const {
    if (!mouse_event) return 0;
    int list[3];
    int n = selector_buttons(selector, false, list);
    for (int i = 0; i < n; ++i)
        if (event_kind == list[i] + 5) return list[i];
    return 0;
}

// A click is the quick release of a streak's first press. The rectangle is tested against the
// release position only.
int32_t Input::mouse_clicked_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t selector) const {
    if (!mouse_event) return 0;
    int list[3];
    int n = selector_buttons(selector, false, list);
    for (int i = 0; i < n; ++i) {
        int b = list[i];
        const MouseButtonRecord& r = buttons[b];
        if (event_kind == b + 5 && point_in_rect(r.release_x, r.release_y, x1, y1, x2, y2) && r.click_count == 1 &&
            r.release_time - r.press_time < click_ms)
            return b;
    }
    return 0;
}

int32_t Input::mouse_clicked(int32_t selector) const {
    if (!mouse_event) return 0;
    int list[3];
    int n = selector_buttons(selector, false, list);
    for (int i = 0; i < n; ++i) {
        int b = list[i];
        const MouseButtonRecord& r = buttons[b];
        if (event_kind == b + 5 && r.click_count == 1 && r.release_time - r.press_time < click_ms) return b;
    }
    return 0;
}

bool Input::key_pressed(uint16_t value) const { return key_value == value && key_press_count == 1; }

bool Input::key_double_pressed(uint16_t value) const { return key_value == value && key_press_count == 2; }

// Tests the live pointer, which may be ahead of the position in the event last taken; the three
// shape tests below do the same.
bool Input::mouse_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    return point_in_rect(mouse_x, mouse_y, x1, y1, x2, y2);
}

bool Input::mouse_in_circle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    return point_in_circle(mouse_x, mouse_y, x1, y1, x2, y2);
}

bool Input::mouse_in_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) const {
    return point_in_triangle(mouse_x, mouse_y, x1, y1, x2, y2, x3, y3);
}

bool Input::mouse_in_quad(const int32_t corners[8]) const { return point_in_quad(mouse_x, mouse_y, corners); }

// With several buttons held, the lowest number wins: left and right together give 1 for selector
// 4.
int32_t Input::mouse_held(int32_t selector) const {
    int list[3];
    int n = selector_buttons(selector, false, list);
    for (int i = 0; i < n; ++i)
        if (held[list[i]]) return list[i];
    return 0;
}

// Both the place of the press and the pointer's present place must be inside. A press of another
// button resets the click count and so ends the match, even while this button stays down.
int32_t Input::mouse_held_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t selector,
                             uint32_t min_time) const {
    int list[3];
    int n = selector_buttons(selector, false, list);
    uint32_t now = Misc::time_ms();
    for (int i = 0; i < n; ++i) {
        int b = list[i];
        const MouseButtonRecord& r = buttons[b];
        if (held[b] && r.click_count >= 1 && point_in_rect(r.press_x, r.press_y, x1, y1, x2, y2) &&
            mouse_in(x1, y1, x2, y2) && now - held_time[b] >= min_time)
            return b;
    }
    return 0;
}

bool Input::pad_button_down(int32_t control) const {
    // control_active indexes the control map unchecked, so the range is tested here.
    if (control < 0 || control >= 14) return false;
    for (const ControllerState& state : controller_states)
        if (control_active(state, control)) return true;
    return false;
}

// Gives 0 with no key held, 1 until the delay is over, then one more per interval. With a delay of
// 500 and an interval of 50, 499 ms gives 1, 500 gives 2 and 550 gives 3. The interval must not be
// 0.
int32_t Input::key_repeat_count() const {
    if (!held_key_code) return 0;
    uint32_t t = Misc::time_ms() - held_key_time;
    if (t < repeat_delay) return 1;
    return int32_t((t - repeat_delay) / repeat_interval + 2);
}
