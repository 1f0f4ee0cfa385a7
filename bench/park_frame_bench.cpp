// The park view's terrain on the null device: the start-up build of every block of the demo park
// (TW_GAME_DIR), and after a 9 × 9-cell height edit the light refresh of the touched block against a full
// rebuild of the same block.
#include "data/animation_res.h"
#include "data/biome_res.h"
#include "data/decor_res.h"
#include "data/game_play_res.h"
#include "data/item_res.h"
#include "data/model_res.h"
#include "data/road_res.h"
#include "data/terrain_res.h"
#include "engine/resource_set_list.h"
#include "game/zoomap/zoo_file_array.h"
#include "platform/d3d/null_adapter.h"
#include "platform/fs.h"
#include "render3d/device_object.h"
#include "render3d/texture_manager.h"
#include "view/view_install.h"
#include "view/zoo_drawing.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/train_system.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The demo park with its scenes, made once for every benchmark of the run.
ZooDrawing* demo_park() {
    static ZooDrawing* drawing = []() -> ZooDrawing* {
        const char* dir = std::getenv("TW_GAME_DIR");
        if (!dir) return nullptr;
        platform::fs_set_root(dir);
        d3d::set_backend(d3d::Backend::null);
        device_object.init();
        texture_manager.init();
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        item_constants_init();
        zoo_settings_init();
        train_constants_init();
        boat_settings_init();
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        item_res.init();
        biome_res.init();
        terrain_res.init();
        road_res.init();
        resource_set_list.close_set();
        decor_res.init();
        animation_res.init();
        model_res.init();
        zoo_file_array.init();
        ZooFileRecord* harbour = zoo_file_array.find("HARBOUR");
        if (!harbour) return nullptr;
        install_view();
        Zoo* zoo = add_map_zoo(harbour, 1, harbour->width, harbour->depth, true);
        return zoo ? zoo_drawings.find(zoo) : nullptr;
    }();
    return drawing;
}

void start_up_build(benchmark::State& state) {
    ZooDrawing* d = demo_park();
    if (!d) {
        state.SkipWithError("TW_GAME_DIR names no game folder with the demo park");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        d->invalidate_all(7);
        state.ResumeTiming();
        while (d->draw_terrain(0)) {}
    }
    state.counters["blocks"] = static_cast<double>(d->blocks.size());
}
BENCHMARK(start_up_build)->Unit(benchmark::kMillisecond);

// A 9 × 9-cell hill raised inside the first block, then that block rebuilt: light (heights only) or full.
void height_edit(benchmark::State& state, bool light) {
    ZooDrawing* d = demo_park();
    if (!d) {
        state.SkipWithError("TW_GAME_DIR names no game folder with the demo park");
        return;
    }
    d->invalidate_all(7);
    while (d->draw_terrain(-1)) {}
    TerrainBlock& block = d->blocks[0];
    float rise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rise = rise == 0 ? 8.0f : 0.0f;
        for (int x = 10; x <= 19; ++x)
            for (int z = 10; z <= 19; ++z) d->zoo->corner(x, z)->height = rise;
        block.dirty = light ? TERRAIN_DIRTY_HEIGHTS : 7;
        state.ResumeTiming();
        block.build(0);
    }
}
BENCHMARK_CAPTURE(height_edit, light_refresh, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(height_edit, full_rebuild, false)->Unit(benchmark::kMicrosecond);

} // namespace

// The park goes before the view's drawing is uninstalled, which goes before the program's statics.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    zoo_list.clear();
    uninstall_view();
    texture_manager.deinit();
    device_object.deinit();
    benchmark::Shutdown();
    return 0;
}
