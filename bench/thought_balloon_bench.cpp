// The lists page's thought-balloon count on the living demo park with a crowd of 2,000 visitors: one count
// step (one need per side asked of every unit's advice) beside a plain pass that reads one need field of
// every unit. The counter ratio is the count step's time over the plain pass's (aim: within 3), printed
// again on the process's CPU clock with the two alternating.
#include "bench/cpu_time.h"
#include "bench/crowded_park_run.h"
#include "bench/folder_bench_main.h"
#include "people/visitors/visitor.h"
#include "ui/centre/centre_panels.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// One plain pass: every unit's hunger read once.
float plain_pass() {
    float sum = 0.0f;
    for (int32_t id = unit_array.count(); id >= 1; --id)
        if (Unit* u = unit_array.get(id))
            if (UVisitor* v = as_UVisitor(u)) sum += v->hungry_level;
    return sum;
}

void thought_balloon_count(benchmark::State& state) {
    CrowdedParkRun park("tidewild-balloon-bench", 2000, 3, 20);
    if (!park.error.empty()) {
        state.SkipWithError(park.error.c_str());
        return;
    }
    ReportListPanel& page = report_list_panel;
    page.list_kind = ReportListPanel::balloon_kind;
    page.count_needs(); // the need codes, once
    using clock = std::chrono::steady_clock;
    double count_us = 0.0, plain_us = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        page.count_needs();
        const auto t1 = clock::now();
        state.PauseTiming();
        benchmark::DoNotOptimize(plain_pass());
        const auto t2 = clock::now();
        count_us += std::chrono::duration<double, std::micro>(t1 - t0).count();
        plain_us += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++runs;
        state.ResumeTiming();
    }
    state.counters["units"] = double(unit_array.live_count());
    state.counters["count_us"] = runs ? count_us / runs : 0.0;
    state.counters["plain_us"] = runs ? plain_us / runs : 0.0;
    state.counters["ratio"] = plain_us > 0.0 ? count_us / plain_us : 0.0;
    // The ratio again on the process's CPU clock, the count and the plain pass alternating in one loop (each
    // timed apart) so that both see the same load: three counts (one turn of the rotation), then three passes.
    float sink = 0.0f;
    double count_cpu = 0.0, plain_cpu = 0.0;
    constexpr int rounds = 400, per_round = 3;
    for (int k = 0; k < rounds; ++k) {
        count_cpu += mean_cpu_us(per_round, [&] { page.count_needs(); });
        plain_cpu += mean_cpu_us(per_round, [&] { sink += plain_pass(); });
    }
    count_cpu /= rounds;
    plain_cpu /= rounds;
    double load[1] = {0.0};
    if (getloadavg(load, 1) < 1) load[0] = -1.0;
    std::printf("thought balloons: %.1f us CPU a tick over %d units, plain pass %.1f us, ratio %.2f (target 3), "
                "load %.1f%s\n",
                count_cpu, int(unit_array.live_count()), plain_cpu, plain_cpu > 0 ? count_cpu / plain_cpu : 0.0,
                load[0], sink < 0 ? "" : "");
}
BENCHMARK(thought_balloon_count)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return run_benchmarks_with_folders(argc, argv); }
