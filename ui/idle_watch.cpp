/*
 * Measures idle time by unsigned subtraction, which stays right when the millisecond clock wraps,
 * and checks for fresh input before testing the limit.
 */
#include "ui/idle_watch.h"

#include "engine/input/input.h"

void IdleWatch::restart(uint32_t now) {
    mouse_x = int16_t(input.mouse_x);
    mouse_y = int16_t(input.mouse_y);
    last_input_ms = now;
    waiting = 1;
}

bool IdleWatch::expired(uint32_t now, uint32_t limit_ms) {
    if (!waiting) return false;
    if (input.mouse_x != mouse_x || input.mouse_y != mouse_y || input.key_value != 0) restart(now);
    return uint32_t(now - last_input_ms) > limit_ms;
}
