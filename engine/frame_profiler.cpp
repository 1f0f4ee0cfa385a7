/*
 * Keeps the latest durations by overwriting the oldest slot of the ring; stop empties it, which
 * turns feed into a no-op, while count and longest stay readable.
 */
#include "engine/frame_profiler.h"

#include <cstddef>

FrameProfiler frame_profiler;

void FrameProfiler::start(int entries) {
    ring.assign(entries > 0 ? size_t(entries) : 1, 0);
    next = 0;
    count = longest = 0;
}

void FrameProfiler::feed(uint64_t duration) {
    if (ring.empty()) return;
    ring[next] = duration;
    next = uint32_t((next + 1) % ring.size());
    ++count;
    if (duration > longest) longest = duration;
}

void FrameProfiler::stop() {
    ring.clear();
    ring.shrink_to_fit();
    next = 0;
}
