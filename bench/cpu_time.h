// The process's CPU time per run of a step, so that a loaded machine does not skew the ratios the benchmarks
// print.
#pragma once

#include <ctime>
#include <functional>

inline double mean_cpu_us(int runs, const std::function<void()>& f) {
    timespec a{}, b{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
    for (int i = 0; i < runs; ++i) f();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
    return (double(b.tv_sec - a.tv_sec) * 1e6 + double(b.tv_nsec - a.tv_nsec) / 1e3) / runs;
}
