// Park map figures: creating a large park, and one pass of passability tests over every cell.
#include "data/living/model_species_res.h"
#include "world/park/zoo.h"

#include <benchmark/benchmark.h>

namespace {

void create_park(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Zoo zoo;
        benchmark::DoNotOptimize(zoo.init(nullptr, 1, side, side));
        benchmark::DoNotOptimize(zoo.cells);
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(create_park)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// A park of water and land in stripes, walked cell by cell for a land animal, a marine animal and an
// amphibious one, and for visitors.
void passability_pass(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Zoo zoo;
    zoo.init(nullptr, 1, side, side);
    for (int z = 0; z < side; z += 8) {
        zoo.set_water_kind({0, z, side - 1, z + 2}, water_pool, 0, 0);
        zoo.set_water_level({0, z, side - 1, z + 2}, zoo_default_water_level);
    }
    model_species_res.init_records(3);
    const uint8_t kinds[3][3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        SpeciesModelInfo& m = *model_species_res.get(i + 1);
        m.subspecies = static_cast<int16_t>(i + 1);
        m.gender = 'M';
        m.variant = 'A';
        m.first_flag = kinds[i][0];
        m.marine = kinds[i][1];
        m.amphibious = kinds[i][2];
        m.sizes[2] = 1;
    }
    for (auto _ : state) {
        int64_t passable = 0;
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) {
                const ZooCell& c = *zoo.cell(x, z);
                passable += c.human_passable();
                for (uint16_t s = 1; s <= 3; ++s) passable += zoo.is_cell_passable_for_model(c, s, 'A');
            }
        benchmark::DoNotOptimize(passable);
    }
    model_species_res.deinit();
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(passability_pass)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
