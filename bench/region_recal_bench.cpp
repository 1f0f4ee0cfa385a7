// Region recalculation after one edit: the tanks over the edited rectangle, then every cage, on a
// 256 × 256 park of 100 fenced enclosures (20 of them with a pool) and roads between them.
#include "data/game_play_res.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// The visitor sight constants the cages and tanks read, as the demo's GAMEPLAY.RES gives them.
void add_visitor_constants() {
    auto* s = new GamePlaySection;
    std::snprintf(s->name, sizeof s->name, "UVISITOR");
    const char* keys[][2] = {{"LOROADH", "32.0"},
                             {"SEANMDIS", "6"},
                             {"UPROADH", "48.0"},
                             {"VLOROADH", "64.0"},
                             {"VUPROADH", "96.0"}}; // sorted
    for (const auto& k : keys) {
        auto* e = new GamePlayEntry;
        std::snprintf(e->key, sizeof e->key, "%s", k[0]);
        std::snprintf(e->value, sizeof e->value, "%s", k[1]);
        s->entries.push_back(e);
    }
    s->entry_count = static_cast<uint16_t>(s->entries.size());
    game_play_res.sections.push_back(s);
    game_play_res.section_count = 1;
}

Zoo* build_park() {
    Zoo* zoo = zoo_list.add(nullptr, 1, 256, 256);
    int pools = 0;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const int x0 = 8 + 24 * i, z0 = 8 + 24 * j;
            for (int x = x0; x < x0 + 20; ++x)
                for (int z = z0; z < z0 + 20; ++z)
                    if (x == x0 || x == x0 + 19 || z == z0 || z == z0 + 19)
                        zoo->cell(x, z)->set_flag(cell_cage_barrier, true);
            if ((i + j) % 5 == 0 && pools < 20) {
                ++pools;
                const int px = x0 + 6, pz = z0 + 6;
                zoo->set_water_kind({px, pz, px + 5, pz + 5}, water_pool, 0, 0);
                zoo->set_water_level({px, pz, px + 5, pz + 5}, zoo_default_water_level);
                for (int x = px; x <= px + 6; ++x)
                    for (int z = pz; z <= pz + 6; ++z) zoo->corner(x, z)->height = -50.0f;
            }
        }
    // Road tiles along the gaps between the enclosure columns.
    for (int i = 0; i < 10; ++i)
        for (int z = 0; z + 3 < 256; z += 4) {
            const int x = 28 + 24 * i;
            if (x + 3 >= 256) continue;
            uint16_t id = zoo->road_tiles.create(zoo->zoo_id, static_cast<int16_t>(x), static_cast<int16_t>(z), 1);
            for (int dx = 0; dx < 4; ++dx)
                for (int dz = 0; dz < 4; ++dz) zoo->cell(x + dx, z + dz)->set_road_tile_id(id);
        }
    zoo->recal_all_tanks({0, 0, 255, 255}, nullptr);
    zoo->recal_all_cages();
    return zoo;
}

void region_recal_after_edit(benchmark::State& state) {
    add_visitor_constants();
    Zoo* zoo = build_park();
    // The edit: a brush stroke over the first pool and the ground around it.
    const int x1 = 8 + 6 - 2, z1 = 8 + 6 - 2, x2 = x1 + 10, z2 = z1 + 10;
    for (auto _ : state) {
        zoo->recal_all_tanks({x1, z1, x2, z2}, nullptr);
        zoo->recal_all_cages();
        benchmark::DoNotOptimize(zoo->cells);
    }
    int cages = 0;
    for (int32_t id = 1; id <= zoo->cages.slot_count(); ++id) cages += zoo->cages.get(id) != nullptr;
    state.counters["cages"] = cages;
    state.counters["tanks"] = zoo->tanks.slot_count();
    zoo_list.clear();
    game_play_res.release();
}
BENCHMARK(region_recal_after_edit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
