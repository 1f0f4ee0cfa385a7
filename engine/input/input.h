#pragma once
// Keyboard, mouse and up to four game controllers, read as buffered device records and turned into a
// state anyone may read (mouse position and wheel, buttons, keys, lock and modifier keys) and a queue of
// events of which one per pass of the main loop is this frame's event. Panels and views ask whether this
// frame's event hit their shape and may consume it.
//
/// The input owns its DirectInput interface and devices. The cursor it moves belongs to its owner.
#include "engine/text/match_key.h"

#include <cstdint>

namespace dinput {
class IDirectInput8;
class IDirectInputDevice8;
} // namespace dinput

// The mouse cursor as the input drives it; installed by the cursor's owner (none: nothing is moved).
class InputCursor {
public:
    virtual bool is_hidden() const = 0;
    virtual void set_hidden(bool hidden) = 0;
    virtual void move(int32_t x, int32_t y) = 0;

protected:
    ~InputCursor() = default;
};

// Point-in-shape tests (screen pixels, y down; bounds inclusive).
bool point_in_rect(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The circle of centre ((x1 + x2) / 2, (y1 + y2) / 2) and radius (x2 - x1) / 2.
bool point_in_circle(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Clockwise on screen; points on an edge are inside.
bool point_in_triangle(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
// A trapezoid: top-left, top-right, bottom-right, bottom-left; its top edge lies within its bottom edge.
bool point_in_quad(int32_t x, int32_t y, const int32_t corners[8]);

struct InputShape {
    enum Kind : uint8_t { rect, circle, triangle, quad };
    Kind kind = rect;
    int32_t p[8] = {};

    static InputShape make_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    static InputShape make_circle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    static InputShape make_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    static InputShape make_quad(const int32_t corners[8]);
    bool contains(int32_t x, int32_t y) const;
};

// Event kinds.
constexpr int32_t INPUT_LEFT_PRESSED = 1;
constexpr int32_t INPUT_RIGHT_PRESSED = 2;
constexpr int32_t INPUT_MIDDLE_PRESSED = 3;
constexpr int32_t INPUT_KEY_PRESSED = 4;
constexpr int32_t INPUT_CONTROL_ACTIVATED = 5;
constexpr int32_t INPUT_LEFT_RELEASED = 6;
constexpr int32_t INPUT_RIGHT_RELEASED = 7;
constexpr int32_t INPUT_MIDDLE_RELEASED = 8;
constexpr int32_t INPUT_KEY_RELEASED = 9;

// Button selectors of the queries.
constexpr int32_t BUTTON_LEFT = 1;
constexpr int32_t BUTTON_RIGHT = 2;
constexpr int32_t BUTTON_MIDDLE = 3; // "any" in the double-click tests
constexpr int32_t BUTTON_ANY = 4;

struct InputController {
    dinput::IDirectInputDevice8* device = nullptr;
    uint8_t axis_count = 0;
    uint8_t button_count = 0;
    uint32_t axis_offset[10] = {};
    uint32_t button_offset[10] = {};
    int32_t axis_min[10] = {};
    int32_t axis_max[10] = {};
    // 1-based axis numbers of the roles, 0 = none; the first hat is kept twice.
    uint8_t x_axis = 0, y_axis = 0, rz_axis = 0, z_axis = 0, hat_axis = 0, hat_axis_2 = 0;
    // Control i: an axis number (positive), a button b as -(b + 1), or 0.
    int8_t control_map[14] = {};
};

struct ControllerState {
    InputController* controller = nullptr;
    int32_t axes[10] = {};
    uint8_t buttons[10] = {};
};

struct MouseButtonRecord {
    int32_t press_x = 0, press_y = 0;
    int32_t release_x = 0, release_y = 0;
    int32_t click_count = 0;
    uint32_t press_time = 0;
    uint32_t release_time = 0;
};

struct InputEvent {
    int32_t kind = 0;
    uint32_t time = 0;
    uint16_t modifiers = 0;
    int32_t x = 0, y = 0;
    int32_t key_code = 0;
    uint8_t controller = 0;
    uint8_t control = 0;
    ControllerState state;
};

class Input {
public:
    static constexpr int queue_size = 20;
    static constexpr uint32_t mouse_buffer_records = 200;
    static constexpr uint32_t key_buffer_records = 16;

    // Opens the devices on the window (the interface given, or a new one) and reads the lock keys, the
    // controllers and the mouse range. Every failure is fatal.
    void init(void* instance, void* window, dinput::IDirectInput8* existing);
    // Releases every device and the interface; back to the start state.
    void deinit();
    void release_devices();
    void acquire_devices();
    // Reads all buffered device data; 1 when a button or key event was queued.
    int32_t update();
    // Makes the next queued event this frame's event.
    void next_event();
    // update until nothing comes, then an empty queue.
    void flush();
    void reset_mouse_range();
    void set_mouse_position(int32_t x, int32_t y, int32_t wheel);
    void hide_cursor();
    void show_cursor();
    void clear_mouse_event();
    void reset_keyboard_state();

    // ---- This frame's event ----
    int32_t mouse_pressed_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t selector) const;
    int32_t mouse_double_clicked_in(const InputShape& shape, int32_t selector) const;
    int32_t mouse_down_in(const InputShape& shape, int32_t selector) const;
    int32_t mouse_down(int32_t selector) const;
    int32_t mouse_released_in(const InputShape& shape, int32_t selector) const;
    int32_t mouse_released(int32_t selector) const;
    int32_t mouse_clicked_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t selector) const;
    int32_t mouse_clicked(int32_t selector) const;
    bool key_pressed(uint16_t value) const;
    bool key_double_pressed(uint16_t value) const;

    // ---- The current state ----
    bool mouse_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool mouse_in_circle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool mouse_in_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) const;
    bool mouse_in_quad(const int32_t corners[8]) const;
    int32_t mouse_held(int32_t selector) const;
    int32_t mouse_held_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t selector, uint32_t min_time) const;
    int32_t key_repeat_count() const;
    // Whether the control of that index is down on any controller (a button held, an axis past its centre).
    bool pad_button_down(int32_t control) const;
    static uint16_t match_key(uint32_t key_code, uint16_t modifiers, uint16_t wanted, uint16_t flags) {
        return ::match_key(key_code, modifiers, wanted, flags);
    }

    uint8_t initialised = 0;
    uint8_t devices_released = 0;
    uint8_t lock_resync = 0;
    dinput::IDirectInput8* direct_input = nullptr;
    dinput::IDirectInputDevice8* mouse_device = nullptr;
    dinput::IDirectInputDevice8* keyboard_device = nullptr;
    int32_t wheel_granularity = 120;
    float mouse_speed = 1.0f;
    int32_t mouse_x = 0, mouse_y = 0, wheel = 0;
    // The window has the mouse: the mouse device was read at the last update and the pointer is over the
    // window (scripted devices count as over it). Edge scrolling waits for it.
    uint8_t mouse_focus = 1;
    int32_t left_button = 0, right_button = 0, middle_button = 0;
    int32_t last_dx = 0, last_dy = 0, last_dwheel = 0;
    int32_t prev_dx = 0, prev_dy = 0, prev_dwheel = 0;
    uint8_t keys[256] = {};
    uint16_t modifiers = 0;
    uint16_t arrows = 0;
    ControllerState controller_states[4];
    InputController controllers[4];
    int32_t range_left = 0, range_top = 0, range_right = 0, range_bottom = 0, wheel_min = 0, wheel_max = 0;
    int32_t acceleration_threshold = 8;
    uint32_t repeat_delay = 250;
    uint32_t repeat_interval = 50;

    // This frame's event.
    uint16_t event_modifiers = 0;
    uint8_t mouse_event = 0;
    uint8_t controller_event = 0;
    int32_t event_kind = 0;
    MouseButtonRecord buttons[4];
    int32_t key_code = 0;
    uint16_t key_value = 0;
    uint16_t key_press_count = 0;
    uint32_t event_time = 0;
    uint8_t event_controller = 0;
    uint8_t event_control = 0;
    ControllerState event_state;

    uint8_t held[4] = {};
    uint32_t held_time[4] = {};
    int32_t held_key_code = 0;
    uint16_t held_key_value = 0;
    uint32_t held_key_time = 0;
    // The last key press, for the press count.
    uint16_t last_key_value = 0;
    uint32_t last_key_time = 0;

    InputEvent queue[queue_size];
    int32_t write_index = 0;
    int32_t read_index = 0;

    // Where the system pointer was left before a system box (restored when the next box opens).
    int32_t saved_cursor_x = 0, saved_cursor_y = 0;
    // The cursor image the mouse moves; installed by its owner.
    InputCursor* cursor = nullptr;

private:
    void add_controller(uint32_t guid);
    void poll_controllers();
    int32_t scale_delta(int32_t raw) const;
    void push(int32_t kind, uint32_t time, int32_t key, uint8_t controller, uint8_t control,
              const ControllerState& state);
    bool handle_key(uint32_t code, uint32_t data, uint32_t time);
    bool button_event(int button, bool down, uint32_t time);
    bool control_active(const ControllerState& state, int control) const;
    int32_t press_query(const InputShape* shape, int32_t selector, bool double_click, bool count_result,
                        int32_t min_count) const;

    void* window = nullptr;
    uint8_t controller_mouse_moved = 0;
    // Record buffers reused every pass.
    struct Record {
        uint32_t offset, data, time, sequence, app;
    };
    Record mouse_records[mouse_buffer_records];
    Record key_records[key_buffer_records];
};

extern Input input;
