#pragma once
// The idle wait of a window that closes itself: the mouse position last seen and the frame-clock time of
// the last input. A mouse move or a key typed in a frame restarts the wait.
#include <cstdint>

struct IdleWatch {
    // The wait starts now, from the mouse where it is.
    void restart(uint32_t now);
    void stop() { waiting = 0; }
    // This frame's look at the input; true when a wait is running and more than limit_ms passed since its
    // last input.
    bool expired(uint32_t now, uint32_t limit_ms);

    int16_t mouse_x = 0, mouse_y = 0;
    uint32_t last_input_ms = 0;
    uint8_t waiting = 0;
};
