// The whole pass of the living demo park as tw_park_run starts it (the game's start-up with every folder's
// install, the demo park with its animals and staff, speed 4) with a crowd of 300, 1,000 and 3,000 visitors
// in groups of three strolling its paths. The counter per_visitor is the pass's CPU time over the visitors
// in the park, so that its growth with the crowd reads off one run. The game folder (TW_GAME_DIR) is copied
// first: start-up writes into it.
#include "bench/crowded_park_run.h"
#include "bench/folder_bench_main.h"
#include "game/shell/park_run.h"
#include "people/visitors/visitor.h"
#include "units/zoo_units.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int crowd_group = 3;
constexpr int crowd_warm_passes = 60; // every group under way

void park_crowd_pass(benchmark::State& state) {
    CrowdedParkRun crowd("tidewild-park-crowd-bench", static_cast<int>(state.range(0)), crowd_group, crowd_warm_passes);
    if (!crowd.error.empty()) {
        state.SkipWithError(crowd.error.c_str());
        return;
    }
    for (auto _ : state) park_run_step(4);
    const auto visitors = static_cast<double>(crowd.zoo->list(list_visitors).count);
    state.counters["visitors"] = visitors;
    state.counters["units"] = static_cast<double>(crowd.zoo->list(list_units).count);
    // CPU seconds per visitor and pass.
    state.counters["per_visitor"] = benchmark::Counter(static_cast<double>(state.iterations()) * visitors,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(park_crowd_pass)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return run_benchmarks_with_folders(argc, argv); }
