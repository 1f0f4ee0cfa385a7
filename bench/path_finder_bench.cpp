// Route planning on a 256 × 256 park with fenced enclosures, paved paths and water tanks: searches per
// second and nodes expanded per second, for short trips (within 16 cells) and long ones (across the park),
// with 1 × 1 and 2 × 2 footprints.
#include "engine/error_reporter.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Builds one fixed park, draws 64 start and target pairs that fit the footprint, and then times
// the path finder on those pairs in turn. The park and the pairs come from fixed patterns and
// seeds, so each run searches the same routes. The finder is a global that is set up before the
// loop and shut down after it, and it is asked for the route and the node count right after each
// search, before the next one replaces them.
constexpr int side = 256;

void build_park(Zoo& zoo) {
    zoo.init(nullptr, 1, side, side);
    // Fenced enclosures on a grid of 32-cell plots, each with a two-cell gate.
    for (int bz = 0; bz < side; bz += 32)
        for (int bx = 0; bx < side; bx += 32) {
            int x1 = bx + 4, z1 = bz + 4, x2 = bx + 26, z2 = bz + 26;
            // Plot columns and rows are added, so tanks run in diagonals: plot (2, 0) gives 2 and
            // is a tank, plot (1, 0) gives 1 and is fenced.
            if ((bx / 32 + bz / 32) % 3 == 2) {
                // A walled tank: not walkable for people.
                for (int z = z1; z <= z2; ++z)
                    for (int x = x1; x <= x2; ++x) {
                        ZooCell* c = zoo.cell(x, z);
                        c->set_human_passable(false);
                        c->set_water_kind(water_pool);
                        c->set_tank_id(1);
                    }
                continue;
            }
            zoo.set_cell_kind({x1, z1, x2, z1}, cell_blocked);
            zoo.set_cell_kind({x1, z2, x2, z2}, cell_blocked);
            zoo.set_cell_kind({x1, z1, x1, z2}, cell_blocked);
            zoo.set_cell_kind({x2, z1, x2, z2}, cell_blocked);
            // Has to follow the walls, as it overwrites two cells of one. In the first plot these
            // are x 15 and 16 at z 26, just wide enough for the 2 × 2 footprint.
            zoo.set_cell_kind({(x1 + x2) / 2, z2, (x1 + x2) / 2 + 1, z2}, cell_free); // the gate
            // A few rocks inside.
            zoo.set_cell_kind({x1 + 5, z1 + 6, x1 + 7, z1 + 8}, cell_blocked);
        }
    // Paths between the plots.
    for (int k = 0; k < side; k += 32) {
        // Three cells wide from the plot's edge, while fences and tanks start at the fourth cell
        // on, so the paths cut through none of them.
        zoo.set_cell_kind({0, k, side - 1, k + 2}, cell_walkable);
        zoo.set_cell_kind({k, 0, k + 2, side - 1}, cell_walkable);
    }
}

// Tests the whole footprint from its lowest corner. The passable flag is checked besides the kind,
// because tanks are closed by that flag alone. A cell outside the park counts as not free.
bool free_for(const Zoo& zoo, int x, int z, int size) {
    for (int cz = z; cz < z + size; ++cz)
        for (int cx = x; cx < x + size; ++cx) {
            const ZooCell* c = zoo.cell(cx, cz);
            if (!c || (c->kind() != cell_free && c->kind() != cell_walkable) || !c->human_passable()) return false;
        }
    return true;
}

// Both ends are checked to be free, but not that a route joins them, so a search may fail.
std::vector<std::pair<int, int>> random_pairs(const Zoo& zoo, int size, bool is_long, int count) {
    std::vector<std::pair<int, int>> out; // start and target as z * side + x
    // Each case has its own seed, from 2026 for size 1 short to 2029 for size 2 long.
    uint32_t seed = 2024u + static_cast<uint32_t>(size * 2 + is_long);
    auto next = [&seed](int n) {
        // Unsigned arithmetic, so the overflow wraps as intended. The low bits of such a generator
        // repeat quickly, hence the shift before the remainder.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    while (static_cast<int>(out.size()) < count) {
        int fx = next(side - size), fz = next(side - size);
        if (!free_for(zoo, fx, fz, size)) continue;
        int tx, tz;
        if (is_long) {
            tx = next(side - size);
            tz = next(side - size);
        } else {
            // Offsets run from -16 to 16. A negative result is mirrored back into the park, 5 - 10
            // becoming 5, which never takes it further than 16 from the start.
            tx = std::abs(fx + next(33) - 16);
            tz = std::abs(fz + next(33) - 16);
        }
        if (tx >= side - size || tz >= side - size || !free_for(zoo, tx, tz, size)) continue;
        out.emplace_back(fz * side + fx, tz * side + tx);
    }
    return out;
}

// range(0): footprint side; range(1): 0 short trips, 1 long ones.
void find_routes(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool is_long = state.range(1) != 0;
    Zoo zoo;
    build_park(zoo);
    path_finder.init();
    path_finder.set_filter(static_cast<uint16_t>(size), static_cast<uint16_t>(size), 0x10000, 0, 0, nullptr);
    std::vector<std::pair<int, int>> pairs = random_pairs(zoo, size, is_long, 64);
    // The same buffer and capacity are handed to each retrieval and freed once after the loop.
    RouteEntry* route = nullptr;
    int16_t capacity = 0;
    int64_t queries = 0, nodes = 0, found = 0;
    size_t k = 0;
    for (auto _ : state) {
        auto [from, to] = pairs[k++ % pairs.size()];
        found += path_finder.find_path(zoo, from % side, from / side, to % side, to / side, 0, 0, 0, 0, 0, 0,
                                       is_long ? 80000 : 8000, 0, nullptr, nullptr);
        int32_t count, length;
        benchmark::DoNotOptimize(path_finder.retrieve(&count, &length, &route, &capacity));
        nodes += path_finder.expansions();
        ++queries;
    }
    engine_free(route);
    path_finder.deinit();
    state.SetItemsProcessed(queries);
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["found%"] = queries ? 100.0 * static_cast<double>(found) / static_cast<double>(queries) : 0.0;
}
BENCHMARK(find_routes)
    ->ArgNames({"size", "long"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
