// Strolling figures on a 128 × 128 park with a road every 16 cells both ways and 60 map stands beside the
// roads, the hot areas analysed over every road tile: the stop test of a sightseeing walk on entering a new
// block (calls a second), the same block walk without it (the baseline), and one visitor's tick of the
// road scan.
#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "engine/misc.h"
#include "people/visitors/visitor.h"
#include "people/visitors/visitor_answers.h"
#include "units/tasks/task_catalogue.h"
#include "world/items/item_array.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo.h"
#include "world/visitor_side.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int stroll_side = 128;
constexpr int stroll_stands = 60;
constexpr int stroll_map_type = 116;

struct StrollPark {
    Zoo* zoo = nullptr;
    VisitorAnswers answers;
    InteractPoint point{};
    UVisitor visitor;
    std::vector<std::pair<int16_t, int16_t>> road_cells; // a walk along every road, cell by cell

    StrollPark() {
        item_res.deinit();
        item_res.types.reset(320);
        for (int t = 1; t <= 320; ++t) item_res.types.get(t)->flags = item_type_ground;
        item_res.items.reset(stroll_map_type);
        ItemInfo& map = *item_res.items.get(stroll_map_type);
        std::strcpy(map.name, "ZOO_MAP");
        map.index = stroll_map_type;
        map.item_type = stroll_map_type;
        map.width = map.height = 1;
        map.experience = 3.0f;
        std::strcpy(point.name, "USE_A");
        point.x = 0;
        point.z = -2; // on the road two cells north of the stand
        point.size = 1;
        map.groups[0].points = &point;
        map.groups[0].count = 1;
        map.group_count = 1;
        hot_area_constants = HotAreaConstants{true, 5.0f, 10.0f};
        build_task_catalogue();
        install_visitor_side(&answers);
        visitor_stroll_tuning = VisitorStrollTuning();
        visitor_stroll_tuning.loaded = true;
        visitor_stroll_tuning.item_base = 5;
        visitor_stroll_tuning.scan_bound = 10;

        zoo = zoo_list.add(nullptr, 1, stroll_side, stroll_side);
        for (int bz = 0; bz < stroll_side; bz += 4)
            for (int bx = 0; bx < stroll_side; bx += 4)
                if (bx % 16 == 0 || bz % 16 == 0)
                    zoo->road_tiles.create(zoo->zoo_id, static_cast<int16_t>(bx), static_cast<int16_t>(bz), 1);
        for (int k = 0; k < stroll_stands; ++k) {
            const int sx = (k % 8) * 16 + 2 + (k / 8 % 2) * 8, sz = (k / 8) * 16 + 1 + 2;
            zoo->add_item(stroll_map_type, 0, sx, sz % stroll_side, false, false);
        }
        HotAreaAnalyzer& grid = *zoo->hot_areas;
        for (int32_t t = 1; t <= zoo->road_tiles.slot_count(); ++t)
            if (const RoadTile* tile = zoo->road_tiles.tile(static_cast<uint32_t>(t))) grid.analyse(*zoo, *tile);
        grid.rank();
        for (int z = 1; z < stroll_side; z += 16)
            for (int x = 0; x < stroll_side; ++x)
                road_cells.push_back({static_cast<int16_t>(x), static_cast<int16_t>(z)});
        visitor.place(zoo->zoo_id, 1, 1, 1, 0);
        visitor.age_group = 'A';
    }
    ~StrollPark() {
        zoo_list.clear();
        item_array.clear();
        for (ItemInfo* info = item_res.items.get(stroll_map_type); info; info = nullptr) info->group_count = 0;
        item_res.deinit();
        install_visitor_side(nullptr);
        clear_task_catalogue();
        hot_area_constants = HotAreaConstants();
        visitor_stroll_tuning = VisitorStrollTuning();
    }
};

// Walks the roads cell by cell with the stop test asked at every step.
void stroll_choose_attraction(benchmark::State& state) {
    StrollPark park;
    UVisitor& v = park.visitor;
    size_t k = 0;
    int64_t picks = 0;
    for (auto _ : state) {
        const auto [x, z] = park.road_cells[k];
        k = (k + 1) % park.road_cells.size();
        picks += v.choose_attraction(x, z) == 2;
        v.prev_cell_x = x;
        v.prev_cell_z = z;
    }
    state.counters["calls"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["picks"] = static_cast<double>(picks);
}
BENCHMARK(stroll_choose_attraction);

// The same walk without the stop test.
void stroll_walk_baseline(benchmark::State& state) {
    StrollPark park;
    UVisitor& v = park.visitor;
    size_t k = 0;
    for (auto _ : state) {
        const auto [x, z] = park.road_cells[k];
        k = (k + 1) % park.road_cells.size();
        v.prev_cell_x = x;
        v.prev_cell_z = z;
        benchmark::DoNotOptimize(v.prev_cell_x);
    }
}
BENCHMARK(stroll_walk_baseline);

// One tick of a visitor's road scan (40 to 71 tiles into the buckets).
void stroll_scan_tick(benchmark::State& state) {
    StrollPark park;
    UVisitor& v = park.visitor;
    v.road_tile_scan = 1;
    for (auto _ : state) {
        if (v.road_tile_scan > park.zoo->road_tiles.slot_count()) {
            v.end_main();
            v.road_tile_scan = 1;
        }
        v.main_scan();
    }
    state.counters["road_tiles"] = park.zoo->road_tiles.slot_count();
}
BENCHMARK(stroll_scan_tick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
