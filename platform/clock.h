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

} // namespace platform
