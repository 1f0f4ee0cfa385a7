// The whole tick of the demo park from the game folder (TW_GAME_DIR) with 1,000 visitors in groups of three
// strolling its paths, at speed 4: the game clock's step and the park's step, every visitor's task, walk and
// stop test included; and the same walks with the stop test switched off, the baseline. The groups are taken
// off the park's count of groups, so that none of them is sent home as a surplus while the figures are taken.
#include "app/folder_installs.h"
#include "bench/game_folder_copy.h"
#include "bench/path_crowd.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/park_run.h"
#include "people/visitors/visitor.h"
#include "platform/d3d/d3d9.h"
#include "platform/d3d/null_adapter.h"
#include "platform/fs.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "units/zoo_units.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int crowd_visitors = 1000;
constexpr int crowd_group = 3;
constexpr int crowd_warm_passes = 60; // every group under way

// The game's start-up over a copy of the game folder (start-up writes into it), the demo park placed, and the
// crowd added on its paths.
struct CrowdedPark {
    std::filesystem::path copy;
    Zoo* zoo = nullptr;
    std::vector<UVisitor*> crowd;
    std::string error;

    CrowdedPark() {
        copy = copy_bench_game_folder("tidewild-crowd-bench", error);
        if (copy.empty()) return;
        platform::fs_set_root(copy.string());
        d3d::set_backend(d3d::Backend::null);
        device_object.init();
        texture_manager.init();
        resource_set_list.init();
        install_folders();
        game.init();
        park_run_virtual_clock(true);
        game_clock.real_seconds = nullptr;
        misc.set_seed(1357);
        game.start_demo_park();
        zoo = zoo_list.count() == 1 ? zoo_list.zoo(1) : nullptr;
        if (!zoo) {
            error = "no demo park";
            return;
        }
        crowd = add_path_crowd(*zoo, crowd_visitors, crowd_group, error);
        if (!error.empty()) return;
        for (int k = 0; k < crowd_warm_passes; ++k) park_run_step(4);
    }
    ~CrowdedPark() {
        park_run_virtual_clock(false);
        game.clear_world();
        game.deinit();
        game.end();
        uninstall_folders();
        resource_set_list.deinit();
        texture_manager.deinit();
        device_object.deinit();
        std::error_code ec;
        if (!copy.empty()) std::filesystem::remove_all(copy, ec);
    }
};

// One pass of the main loop at speed 4; without the stop test, every visitor's is taken off before it.
void crowd_pass(CrowdedPark& park, bool stop_test) {
    if (!stop_test)
        for (UVisitor* v : park.crowd) v->pending_cell_callback = v->cell_callback = 0;
    park_run_step(4);
}

void crowd_tick(benchmark::State& state, bool stop_test) {
    misc.set_seed(1357);
    CrowdedPark park;
    if (!park.error.empty()) {
        state.SkipWithError(park.error.c_str());
        return;
    }
    for (auto _ : state) crowd_pass(park, stop_test);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(park.crowd.size()));
    state.counters["visitors"] = static_cast<double>(park.zoo->list(list_visitors).count);
}

void crowd_tick_with_stop_test(benchmark::State& state) { crowd_tick(state, true); }
void crowd_tick_baseline(benchmark::State& state) { crowd_tick(state, false); }
BENCHMARK(crowd_tick_with_stop_test)->Unit(benchmark::kMillisecond);
BENCHMARK(crowd_tick_baseline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
