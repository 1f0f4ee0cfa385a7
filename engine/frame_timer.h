#pragma once
// The main loop's fixed-rate tick: how long the loop may wait for messages, and the start of each tick.
// Times are the system's wrapping millisecond counter (Misc::time_ms).
#include <cstdint>

class FrameTimer {
public:
    // interval = 1000 / rate ms. The second rate and the flag are accepted for the caller's sake only.
    void init(uint32_t rate, uint32_t second_rate, uint32_t flag, uint32_t now);
    // Milliseconds left until the next tick is due; 0 when due or late. Survives the counter's wrap.
    uint32_t time_to_next(uint32_t now) const;
    void frame_start(uint32_t now) { last_start = now; }
    void frame_end() {}
    // Whether the pass that started ticks and draws: the game ticks and draws at the one rate, so every
    // pass does both.
    bool tick_due() const { return true; }
    bool draw_due() const { return true; }

    uint32_t interval = 33;
    uint32_t last_start = 0;
};

extern FrameTimer frame_timer;
