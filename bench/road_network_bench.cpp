// Roads on a 256 × 256 park: a grid of roads every 24 cells each way added to the network tile by tile,
// as after loading a save, and road-finder plans between random road cells.
#include "engine/error_reporter.h"
#include "world/park/zoo.h"
#include "world/routes/road_finder.h"
#include "world/routes/road_network.h"

#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

namespace {

// The grid's tiles in the map's cells (no network yet).
void lay_grid(Zoo& zoo) {
    // A tile covers 4 × 4 cells, and 24 is a multiple of 4, so the roads fall on whole tiles.
    // Lines at 0, 24 up to 240 make 11 each way, 2 * 11 * 64 - 121 = 1287 tiles, with crossings
    // counted once.
    for (int x = 0; x < 256; x += 4)
        for (int z = 0; z < 256; z += 4) {
            if (x % 24 != 0 && z % 24 != 0) continue;
            uint16_t id = zoo.road_tiles.create(zoo.zoo_id, static_cast<int16_t>(x), static_cast<int16_t>(z), 1);
            for (int dx = 0; dx < 4; ++dx)
                for (int dz = 0; dz < 4; ++dz) zoo.cell(x + dx, z + dz)->set_road_tile_id(id);
        }
}

// The tiles are laid once before the loop, so only the rebuild is timed.
void road_network_build(benchmark::State& state) {
    Zoo zoo;
    zoo.init(nullptr, 1, 256, 256);
    lay_grid(zoo);
    for (auto _ : state) {
        zoo.road_network.rebuild();
        benchmark::DoNotOptimize(zoo.road_network.slot_count());
    }
    int nodes = 0;
    // Slots are numbered from 1 and may be empty, so the nodes are counted one by one.
    for (int32_t k = 1; k <= zoo.road_network.slot_count(); ++k) nodes += zoo.road_network.node(k) != nullptr;
    state.counters["tiles"] = zoo.road_tiles.slot_count();
    state.counters["nodes"] = nodes;
}
BENCHMARK(road_network_build)->Unit(benchmark::kMillisecond);

void road_finder_plans(benchmark::State& state) {
    Zoo zoo;
    zoo.init(nullptr, 1, 256, 256);
    lay_grid(zoo);
    // The cells below are chosen by node_at, which needs the network built first.
    zoo.road_network.rebuild();
    std::vector<std::pair<int, int>> cells;
    for (int x = 0; x < 256; ++x)
        for (int z = 0; z < 256; ++z)
            if (zoo.road_network.node_at(x, z)) cells.emplace_back(x, z);
    // The fixed seed repeats the same sequence of start and end cells in each run.
    std::mt19937 rng(36);
    // The buffer and its capacity live outside the loop so that one plan can reuse what an earlier
    // one got. It is freed once, after the last.
    RouteEntry* route = nullptr;
    int16_t capacity = 0;
    int64_t plans = 0;
    for (auto _ : state) {
        auto [fx, fz] = cells[rng() % cells.size()];
        auto [tx, tz] = cells[rng() % cells.size()];
        int32_t count = 0, length = 0;
        if (road_finder.find_path(zoo, fx, fz, tx, tz, 0)) road_finder.retrieve(&count, &length, &route, &capacity);
        benchmark::DoNotOptimize(count);
        ++plans;
    }
    state.counters["plans_per_s"] = benchmark::Counter(static_cast<double>(plans), benchmark::Counter::kIsRate);
    engine_free(route);
    road_finder.deinit();
}
BENCHMARK(road_finder_plans);

} // namespace

BENCHMARK_MAIN();
