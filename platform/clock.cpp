/*
 * Answers time queries from the steady clock and the C library, or from a replacement source when
 * one is set.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {
const auto start_time = std::chrono::steady_clock::now();
const ClockSource* clock_source = nullptr;
} // namespace

void set_clock_source(const ClockSource* source) { clock_source = source; }

const ClockSource* current_clock_source() { return clock_source; }

uint32_t clock_ms() {
    // Each function of the source is optional; a null one falls back to the system's clock.
    if (clock_source && clock_source->ms) return clock_source->ms();
    auto d = std::chrono::steady_clock::now() - start_time;
    // The cast wraps after about 49.7 days.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

uint64_t perf_counter() { return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()); }

uint64_t perf_frequency() {
    using period = std::chrono::steady_clock::period;
    // Nanosecond ticks, a period of 1/1000000000, give 1000000000.
    return static_cast<uint64_t>(period::den / period::num);
}

int64_t clock_unix_seconds() {
    if (clock_source && clock_source->unix_seconds) return clock_source->unix_seconds();
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace platform
