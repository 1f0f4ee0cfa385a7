// Hot-area figures on a 256 × 256 park with a full road grid (a road every 16 cells both ways), 300
// stands beside the roads and 300 animals in enclosures seen from them: one tick of the analyser, and one
// whole wrap over the road tiles ending in the ranking of the blocks.
#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "world/animal_profile_side.h"
#include "world/animal_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/hot_area_analyzer.h"
#include "world/park/zoo.h"
#include "world/visitor_side.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int side = 256;
constexpr int facilities = 300;
constexpr int animals = 300;

struct FakeAnimal {
    uint16_t subspecies;
    float rating;
};
std::vector<FakeAnimal> fake_animals;

const FakeAnimal& of(const UAnimal& a) { return *reinterpret_cast<const FakeAnimal*>(&a); }

// The animals of the enclosures, and visitors who would use every stand they see.
struct BenchUnits : AnimalSide, AnimalProfileSide, VisitorSide {
    UAnimal* animal(uint16_t id) override {
        return id >= 1 && id <= fake_animals.size() ? reinterpret_cast<UAnimal*>(&fake_animals[id - 1]) : nullptr;
    }
    uint16_t animal_subspecies(const UAnimal& a) override { return of(a).subspecies; }
    float animal_rating(const UAnimal& a) override { return of(a).rating; }
    uint32_t item_task(const Item&) override { return 1; }
    // What a visitor sees from a block: the items within 8 cells of it.
    void collect_nearby_items(Zoo& zoo, int x, int z, DynArray& list, int) override {
        DynArray found;
        found.init(sizeof(Item*), 16, 0);
        zoo.collect_items_in_rect(found, {x - 8, z - 8, x + 11, z + 11}, 1);
        for (int32_t k = 1; k <= found.count; ++k) {
            Item* it;
            std::memcpy(&it, found.get(k), sizeof it);
            uint32_t id = it->id;
            list.add(&id);
        }
        found.free();
    }
};

struct Park {
    Zoo* zoo = nullptr;
    BenchUnits units;

    Park() {
        item_res.deinit();
        item_res.types.reset(320);
        for (int t = 1; t <= 320; ++t) item_res.types.get(t)->flags = item_type_ground;
        item_res.items.reset(1);
        ItemInfo& stand = *item_res.items.get(1);
        std::strcpy(stand.name, "FOOD_STAND");
        stand.item_type = 1;
        stand.width = stand.height = 2;
        stand.experience = 3.0f;
        hot_area_constants = HotAreaConstants{true, 5.0f, 10.0f};
        install_animal_side(&units);
        install_animal_profile_side(&units);
        install_visitor_side(&units);

        zoo = zoo_list.add(nullptr, 1, side, side);
        std::vector<uint16_t> tile_at(static_cast<size_t>(side / 4) * (side / 4));
        for (int bz = 0; bz < side; bz += 4)
            for (int bx = 0; bx < side; bx += 4)
                if (bx % 16 == 0 || bz % 16 == 0)
                    tile_at[static_cast<size_t>(bz / 4) * (side / 4) + bx / 4] =
                        zoo->road_tiles.create(zoo->zoo_id, static_cast<int16_t>(bx), static_cast<int16_t>(bz), 1);
        // Stands in the squares between the roads, two cells off a road.
        for (int k = 0; k < facilities; ++k) {
            int sx = (k % 16) * 16 + 6, sz = (k / 16) * 16 + 6 + (k % 2) * 4;
            zoo->add_item(1, 0, sx, sz, false, false);
        }
        // Enclosures in the other squares, each seen from the four road tiles at its corners.
        fake_animals.clear();
        for (int k = 0; k < animals; ++k)
            fake_animals.push_back({static_cast<uint16_t>(1 + k % 5), static_cast<float>(10 + k % 40)});
        uint16_t next = 1;
        for (int q = 0; next <= animals; ++q) {
            int qx = (q % 16) * 16, qz = (15 - q / 16) * 16;
            Cage* cage = zoo->cages.create(zoo->zoo_id);
            for (int dx : {0, 16})
                for (int dz : {0, 16}) {
                    int tx = std::min(qx + dx, side - 4), tz = std::min(qz + dz, side - 4);
                    uint16_t tile = tile_at[static_cast<size_t>(tz / 4) * (side / 4) + tx / 4];
                    if (tile) cage->roads_v.add(&tile);
                }
            for (int n = 0; n < 3 && next <= animals; ++n, ++next) cage->animals.add(&next);
        }
    }
    ~Park() {
        zoo_list.clear();
        item_array.clear();
        item_res.deinit();
        install_animal_side(nullptr);
        install_animal_profile_side(nullptr);
        install_visitor_side(nullptr);
        hot_area_constants = HotAreaConstants();
        fake_animals.clear();
    }
};

void hot_area_tick(benchmark::State& state) {
    Park park;
    HotAreaAnalyzer& grid = *park.zoo->hot_areas;
    for (auto _ : state) {
        grid.process();
        benchmark::DoNotOptimize(grid.cursor);
    }
    state.counters["road_tiles"] = park.zoo->road_tiles.slot_count();
}
BENCHMARK(hot_area_tick)->Unit(benchmark::kMicrosecond);

void hot_area_wrap(benchmark::State& state) {
    Park park;
    HotAreaAnalyzer& grid = *park.zoo->hot_areas;
    int64_t passes = 0;
    for (auto _ : state) {
        // From just before the wrap to the next: every tile analysed once and the blocks ranked.
        grid.cursor = static_cast<int16_t>(park.zoo->road_tiles.slot_count());
        do {
            grid.process();
            ++passes;
        } while (grid.cursor < park.zoo->road_tiles.slot_count() - 6);
        benchmark::DoNotOptimize(grid.level_count);
    }
    state.counters["passes_per_wrap"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
    state.counters["levels"] = grid.level_count;
}
BENCHMARK(hot_area_wrap)->Unit(benchmark::kMillisecond);

void hot_area_rank(benchmark::State& state) {
    Park park;
    HotAreaAnalyzer& grid = *park.zoo->hot_areas;
    grid.cursor = static_cast<int16_t>(park.zoo->road_tiles.slot_count());
    do grid.process();
    while (grid.cursor < park.zoo->road_tiles.slot_count() - 6);
    for (auto _ : state) {
        grid.rank();
        benchmark::DoNotOptimize(grid.levels[0].count);
    }
}
BENCHMARK(hot_area_rank)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
