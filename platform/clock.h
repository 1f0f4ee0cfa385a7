#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since the process started, wrapping at 2^32 like the system timer.
uint32_t clock_ms();
// High-resolution counter and its ticks per second.
uint64_t perf_counter();
uint64_t perf_frequency();
// Seconds since 1970 (the C library's time()).
int64_t clock_unix_seconds();

// A clock set in place of the system's (tests and headless runs drive it): clock_ms and clock_unix_seconds
// read its two functions. Null restores the system's clock. The source is borrowed.
struct ClockSource {
    uint32_t (*ms)() = nullptr;
    int64_t (*unix_seconds)() = nullptr;
};
void set_clock_source(const ClockSource* source);
// The clock set in place of the system's; null while the system's runs.
const ClockSource* current_clock_source();

} // namespace platform
