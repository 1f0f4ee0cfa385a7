#pragma once
// This frame's input as the input's update leaves it, written straight into the global input: mouse presses,
// releases, holds and wheel turns, key presses and releases, and a game controller's control.
#include "engine/input/input.h"

#include <cstdint>

namespace test {

inline void press_mouse(int32_t button, int32_t x, int32_t y, int32_t clicks = 1) {
    input.mouse_x = x, input.mouse_y = y;
    input.mouse_event = 1;
    input.event_kind = button;
    input.key_value = 0;
    input.buttons[button] = {x, y, 0, 0, clicks, 1000, 0};
    input.held[button] = 1;
}
inline void release_mouse(int32_t button, int32_t x, int32_t y) {
    input.mouse_x = x, input.mouse_y = y;
    input.mouse_event = 1;
    input.event_kind = button + 5;
    input.key_value = 0;
    input.buttons[button].release_x = x, input.buttons[button].release_y = y;
    input.buttons[button].release_time = input.buttons[button].press_time + 50; // a quick click
    input.held[button] = 0;
}
// No event this frame; the mouse at (x, y) with the button still held (or let go without an event).
inline void hold_mouse(int32_t button, int32_t x, int32_t y, bool held = true) {
    input.mouse_x = x, input.mouse_y = y;
    input.mouse_event = 0;
    input.event_kind = 0;
    input.key_value = 0;
    input.held[button] = held ? 1 : 0;
}
inline void press_left(int32_t x, int32_t y, int32_t clicks = 1) { press_mouse(BUTTON_LEFT, x, y, clicks); }
inline void release_left(int32_t x, int32_t y) { release_mouse(BUTTON_LEFT, x, y); }
inline void hold_left_at(int32_t x, int32_t y) { hold_mouse(BUTTON_LEFT, x, y); }

inline void wheel_at(int32_t x, int32_t y, int32_t delta, int32_t previous) {
    input.mouse_x = x, input.mouse_y = y;
    input.mouse_event = 0;
    input.event_kind = 0;
    input.last_dwheel = delta;
    input.prev_dwheel = previous;
}

// A key value going down this frame and staying held.
inline void press_key(uint16_t value) {
    input.mouse_event = 0;
    input.event_kind = INPUT_KEY_PRESSED;
    input.key_value = value;
    input.key_press_count = 1;
    input.held_key_code = value, input.held_key_value = value;
}
// A frame without a new key: the key still held (0: none).
inline void hold_key(uint16_t value) {
    input.event_kind = 0;
    input.key_value = 0;
    input.held_key_code = value, input.held_key_value = value;
}

// Control `control` of the first controller mapped to its button 1, held down or not.
inline void set_pad_control(int32_t control, bool down) {
    input.controllers[0].control_map[control] = -1;
    input.controller_states[0].controller = &input.controllers[0];
    input.controller_states[0].buttons[0] = down ? 1 : 0;
}

} // namespace test
