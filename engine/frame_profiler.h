#pragma once
// Durations of the main loop's passes, kept in a ring for a developer's look; nothing shows them.
#include <cstdint>
#include <vector>

class FrameProfiler {
public:
    // Starts a ring of n entries (empty, nothing fed yet).
    void start(int entries);
    // The duration of the last pass, in performance-counter units.
    void feed(uint64_t duration);
    void stop();

    bool running() const { return !ring.empty(); }
    // Passes fed since start, and the longest of them.
    uint64_t count = 0;
    uint64_t longest = 0;

private:
    std::vector<uint64_t> ring;
    uint32_t next = 0;
};

extern FrameProfiler frame_profiler;
