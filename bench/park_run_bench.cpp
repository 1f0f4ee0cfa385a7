// The simulation's figure: tw_park_run's game days per second, the demo park from the game folder
// (TW_GAME_DIR) run at speed 4 in passes of 33 ms of virtual time, and the same with a save and load half-way.
// Each iteration starts the game anew and ends with the save and load the digest is taken of.
#include "bench/folder_bench_main.h"
#include "game/shell/park_run.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void park_run_days(benchmark::State& state) {
    const char* dir = std::getenv("TW_GAME_DIR");
    ParkRunOptions options;
    options.game_dir = dir ? dir : "";
    options.days = 0;
    // A first run outside the timing finds whether the folder has the demo park.
    if (!dir || !run_park(options).ok) {
        state.SkipWithError("TW_GAME_DIR names no game folder with the demo park");
        return;
    }
    options.days = static_cast<int>(state.range(0));
    options.speed = 4;
    options.reload_at = state.range(1) ? options.days / 2 : -1;
    for (auto _ : state) {
        const ParkRunResult result = run_park(options);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(result.digest);
    }
    state.counters["game_days_per_s"] =
        benchmark::Counter(static_cast<double>(options.days), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(park_run_days)->Args({4, 0})->Args({4, 1})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return run_benchmarks_with_folders(argc, argv); }
