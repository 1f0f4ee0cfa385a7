// Recalculation figures of a large park: passability and ground levels over rolling ground, and the
// outside area flooding an open map and a map split by fence rows that leave a gap at alternate ends.
#include "data/park/item_res.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace {

void rolling_ground(Zoo& zoo) {
    for (int x = 0; x <= zoo.width; ++x)
        for (int z = 0; z <= zoo.depth; ++z)
            zoo.corner(x, z)->height = 40.0f * std::sin(x * 0.11f) * std::cos(z * 0.07f);
}

void unit_passability(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    zoo_slope_limits = ZooSlopeLimits{16.0f, 24.0f};
    Zoo zoo;
    zoo.init(nullptr, 1, side, side);
    rolling_ground(zoo);
    for (auto _ : state) {
        zoo.recal_is_unit_passable({0, 0, side - 1, side - 1});
        benchmark::DoNotOptimize(zoo.cells);
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(unit_passability)->Arg(256)->Unit(benchmark::kMillisecond);

class BenchFirm : public ZooFirm {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int, float) override {}
    ZooAccounts* group() override { return nullptr; }
};

BenchFirm bench_firm;

// Every firm id is the bench's firm.
struct BenchEconomy : EconomySide {
    ZooFirm* firm(uint16_t) override { return &bench_firm; }
};
BenchEconomy bench_economy;

// Rows of cells nobody walks over every 8 cells, each with a one-cell gap at alternate ends: the area
// winds through the whole map.
void outside_area(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const bool maze = state.range(1) != 0;
    item_res.types.reset(60);
    item_res.types.get(56)->flags = item_type_ground;
    item_res.items.reset(1);
    ItemInfo& gate = *item_res.items.get(1);
    std::strcpy(gate.name, "ZOO_ENTRANCE");
    gate.item_class = item_class_arch;
    gate.item_type = 56;
    gate.width = 4;
    gate.height = 2;
    gate.flags = item_walk_on;
    install_economy_side(&bench_economy);
    zoo_slope_limits = ZooSlopeLimits{16.0f, 24.0f};
    {
        Zoo zoo;
        zoo.init(nullptr, 1, side, side);
        zoo.recal_is_unit_passable({0, 0, side - 1, side - 1});
        zoo.add_item(1, 0, side / 2, side - 2, false, false);
        if (maze)
            for (int z = 8, row = 0; z < side - 4; z += 8, ++row)
                for (int x = 0; x < side; ++x)
                    if (x != (row % 2 ? 0 : side - 1)) zoo.cell(x, z)->set_human_passable(false);
        for (auto _ : state) {
            zoo.recal_is_outside_area();
            benchmark::DoNotOptimize(zoo.cells);
        }
        state.SetItemsProcessed(state.iterations() * side * side);
    }
    install_economy_side(nullptr);
    item_array.clear();
    item_res.deinit();
}
BENCHMARK(outside_area)->Args({256, 0})->Args({256, 1})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
