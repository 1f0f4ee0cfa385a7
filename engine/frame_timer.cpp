/*
 * Measures elapsed time by unsigned subtraction from last_start; a rate of 0 makes each tick due
 * at once.
 */
#include "engine/frame_timer.h"

FrameTimer frame_timer;

void FrameTimer::init(uint32_t rate, uint32_t, uint32_t, uint32_t now) {
    interval = rate ? 1000 / rate : 0;
    last_start = now;
}

uint32_t FrameTimer::time_to_next(uint32_t now) const {
    uint32_t elapsed = now - last_start;
    return elapsed >= interval ? 0 : interval - elapsed;
}
