// Zoo map loading: the demo park from the game folder (TW_GAME_DIR), and a written 256 x 256 map read from
// its file and, as the baseline, from memory, so that the difference is the file layer's share.
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/biome_res.h"
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/resource_set_list.h"
#include "game/economy/firm.h"
#include "game/zoomap/zoo_file_array.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/park/zoo_grid.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/train_system.h"
#include "world/zoo_list.h"
#include <vector>

#include "bench/park_catalogues.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

void drop_zoos() {
    zoo_list.clear();
    firm_array.clear();
    item_array.clear();
}

// The demo catalogue and the map list, loaded once for every run of the benchmark (models stay unread:
// the catalogue comes before the model list, as in the tests, and there is no device).
ZooFileRecord* demo_map(const char* dir) {
    static ZooFileRecord* harbour = [dir] {
        load_park_catalogues(dir);
        return zoo_file_array.find("HARBOUR");
    }();
    return harbour;
}

void load_demo_map(benchmark::State& state) {
    const char* dir = std::getenv("TW_GAME_DIR");
    ZooFileRecord* harbour = dir ? demo_map(dir) : nullptr;
    if (!harbour) {
        state.SkipWithError("TW_GAME_DIR names no game folder with the demo park");
        return;
    }
    platform::fs_set_root(dir);
    for (auto _ : state) {
        benchmark::DoNotOptimize(add_map_zoo(harbour, 1, harbour->width, harbour->depth, true));
        state.PauseTiming();
        drop_zoos();
        state.ResumeTiming();
    }
}
BENCHMARK(load_demo_map)->Unit(benchmark::kMillisecond);

// A version-26 map of 256 x 256 cells: hills on two terrains, a lake strip and a grid of paths every 32
// cells; no items, decor or rides.
std::vector<uint8_t> large_map() {
    constexpr int side = 256;
    ByteWriter out;
    out.i16(1), out.u16(26), out.u16(side), out.u16(side), out.u16(1);
    out.u16(2); // corners
    out.fixed_string("Grass", 33);
    out.fixed_string("Dirt", 33);
    for (int x = 0; x <= side; ++x)
        for (int z = 0; z <= side; ++z) {
            out.u8(static_cast<uint8_t>(1 + (x / 16 + z / 16) % 2));
            out.f32(static_cast<float>((x * 7 + z * 3) % 64));
            out.u8(x > 0 && z > 0 && x < side && z < side ? 1 : 0);
        }
    for (int v : {0, 0, 3, 3, 100}) out.u16(static_cast<uint16_t>(v)); // entry rectangle, visitors
    out.u8(0);                                                         // no area
    out.u16(1);                                                        // roads
    out.fixed_string("RoadAll", 25);
    auto lake = [](int x, int z) { return x > 100 && x < 140 && z > 40 && z < 200; };
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) out.u16(x % 32 < 4 || z % 32 < 4 ? 1 : 0);
    // Run-length layers, one run per column part of equal values.
    auto layer = [&](auto value, bool wide) {
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side;) {
                const uint16_t v = value(x, z);
                int n = 1;
                while (z + n < side && n < 255 && value(x, z + n) == v) ++n;
                if (wide) out.u16(v);
                else out.u8(static_cast<uint8_t>(v));
                out.u8(static_cast<uint8_t>(n));
                z += n;
            }
    };
    layer([](int, int) { return uint16_t{0}; }, false);                                           // letters
    layer([](int, int) { return uint16_t{0}; }, false);                                           // outside
    layer([&](int x, int z) { return uint16_t{lake(x, z) ? uint16_t{1} : uint16_t{0}}; }, false); // water kind
    layer([&](int x, int z) { return uint16_t{lake(x, z) ? uint16_t{944} : uint16_t{1409}}; }, true);
    out.fixed_string("Grass", 33);
    out.u8(0), out.u8(0);               // no tank, no item
    out.u16(0), out.u16(0), out.u16(0); // no unit
    out.u32(0), out.u32(0), out.u32(0); // no decor, track or route
    return out.take();
}

void load_large_map(benchmark::State& state, bool from_file) {
    const std::vector<uint8_t> bytes = large_map();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tw_zoo_map_bench";
    std::filesystem::create_directories(dir / "ZOO");
    std::ofstream(dir / "ZOO" / "LARGE.ZOO", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    platform::fs_set_root(dir.string());
    ZooFileRecord record;
    record.set_path("ZOO\\LARGE.ZOO");
    for (auto _ : state) {
        Zoo* zoo = zoo_list.add(record.path, 1, 256, 256);
        benchmark::DoNotOptimize(from_file ? record.load(*zoo, true)
                                           : record.load_bytes(*zoo, true, bytes.data(), bytes.size()));
        state.PauseTiming();
        drop_zoos();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::filesystem::remove_all(dir);
}
void load_large_map_from_file(benchmark::State& state) { load_large_map(state, true); }
void load_large_map_from_memory(benchmark::State& state) { load_large_map(state, false); }
BENCHMARK(load_large_map_from_file)->Unit(benchmark::kMillisecond);
BENCHMARK(load_large_map_from_memory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
