// The park view on the demo park (TW_GAME_DIR, copied to a scratch folder with an 800 × 600 display
// record): the start-up build of every block, after a 9 × 9-cell height edit the light refresh of the
// touched block against a full rebuild of the same block, one frame from the default camera, and a held
// round terrain brush. The null device by default; TW_BENCH_BACKEND=gl draws on OpenGL (Mesa's software GL
// where there is no other).
#include "app/folder_installs.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/biome_res.h"
#include "data/media/model_res.h"
#include "data/media/texture_effect_loader.h"
#include "data/park/decor_res.h"
#include "data/park/environment_sys_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/video_settings.h"
#include "game/zoomap/zoo_file_array.h"
#include "platform/d3d/null_adapter.h"
#include "platform/fs.h"
#include "render3d/scene/view3d.h"
#include "render3d/window3d.h"
#include "view/drawing/zoo_drawing.h"
#include "view/zoo_view.h"
#include "world/items/item_constants.h"
#include "world/nature/environment_system.h"
#include "world/park/terrain/terrain_editor.h"
#include "world/park/terrain/zoo_terrain.h"
#include "world/park/zoo.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/train_system.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::filesystem::path scratch_dir;
Window3D* window = nullptr;

// The demo park with its scenes, made once for every benchmark of the run.
ZooDrawing* demo_park() {
    static ZooDrawing* drawing = []() -> ZooDrawing* {
        const char* dir = std::getenv("TW_GAME_DIR");
        if (!dir) return nullptr;
        std::error_code failed;
        scratch_dir = std::filesystem::temp_directory_path() / ("tw_park_frame_bench_" + std::to_string(getpid()));
        std::filesystem::copy(dir, scratch_dir, std::filesystem::copy_options::recursive, failed);
        if (failed) return nullptr;
        platform::fs_set_root(scratch_dir.string());
        VideoSettings video;
        video.width = 800;
        video.height = 600;
        video.bits_per_pixel = 32;
        video.refresh_rate = 60;
        video.vertex_shaders = 1;
        if (!video.save()) return nullptr;
        const char* backend = std::getenv("TW_BENCH_BACKEND");
        d3d::set_backend(backend && std::string(backend) == "gl" ? d3d::Backend::gl : d3d::Backend::null);
        window = new Window3D;
        if (!window->create(nullptr, "park frame bench")) return nullptr;
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        item_constants_init();
        zoo_settings_init();
        train_constants_init();
        boat_settings_init();
        // The models before the items, as the game loads them: each item finds its model by name.
        animation_res.init();
        model_res.init();
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        item_res.init();
        biome_res.init();
        terrain_res.init();
        road_res.init();
        resource_set_list.close_set();
        texture_effect_loader.init(); // the water's "NormalWater" recipe
        decor_res.init();
        environment_constants_init();
        environment_sys_res.init();
        zoo_file_array.init();
        ZooFileRecord* harbour = zoo_file_array.find("HARBOUR");
        if (!harbour) return nullptr;
        install_folders();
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

// One frame from the default camera: the drawing with its pre-render, the pre-render step and the present.
void park_frame(benchmark::State& state) {
    ZooDrawing* d = demo_park();
    if (!d) {
        state.SkipWithError("TW_GAME_DIR names no game folder with the demo park");
        return;
    }
    d->invalidate_all(7);
    while (d->draw_terrain(0)) {}
    if (!zoo_view.view) zoo_view.init();
    zoo_view.set_zoo(1);
    if (!zoo_view.view->can_render()) {
        state.SkipWithError("the park view has nothing to draw into");
        return;
    }
    for (auto _ : state) {
        zoo_view.render();
        zoo_view.pre_render_step();
        window->end_frame();
    }
}
BENCHMARK(park_frame)->Unit(benchmark::kMillisecond);

// A 12-cell round raise held over the middle of the demo park, one frame an iteration and the ground put
// back every 60 frames (untimed); the brush, the recalculation of what it touched and the redraw of its
// blocks timed apart.
enum class StrokePart { brush, recalculation, redraw };

void terrain_stroke(benchmark::State& state, StrokePart part) {
    ZooDrawing* d = demo_park();
    if (!d) {
        state.SkipWithError("TW_GAME_DIR names no game folder with the demo park");
        return;
    }
    Zoo& zoo = *d->zoo;
    d->invalidate_all(7);
    while (d->draw_terrain(0)) {}
    const std::vector<ZooCorner> ground(zoo.corners, zoo.corners + (zoo.width + 1) * (zoo.depth + 1));
    GroundTools raise;
    raise.raise = true;
    // The admitted place nearest the middle of the park.
    int gx = -1, gz = -1;
    for (int r = 0; r < zoo.width / 2 && gx < 0; ++r)
        for (int dx = -r; dx <= r && gx < 0; ++dx)
            for (int dz = -r; dz <= r && gx < 0; ++dz) {
                const int x = zoo.width / 2 + dx, z = zoo.depth / 2 + dz;
                if (TerrainEditor(zoo).can_adjust_height_circle(32.0f * x + 16.0f, 32.0f * z + 16.0f, 12 * 16.0f, 2.0f,
                                                                raise, nullptr))
                    gx = x, gz = z;
            }
    if (gx < 0) {
        state.SkipWithError("no place of the demo park admits the brush");
        return;
    }
    const float cx = 32.0f * gx + 16.0f, cz = 32.0f * gz + 16.0f;
    const int reach = 6 + 2 + 4;
    const CellRect area{gx - reach, gz - reach, gx + reach, gz + reach};
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (frame++ % 60 == 0) std::copy(ground.begin(), ground.end(), zoo.corners);
        if (part != StrokePart::brush)
            TerrainEditor(zoo).adjust_height_circle(cx, cz, 12 * 16.0f, 10.0f, 2 * 32.0f, true, raise);
        state.ResumeTiming();
        switch (part) {
        case StrokePart::brush:
            TerrainEditor(zoo).adjust_height_circle(cx, cz, 12 * 16.0f, 10.0f, 2 * 32.0f, true, raise);
            break;
        case StrokePart::recalculation: zoo.recal_everything_after_adjust_z(area, true, false); break;
        case StrokePart::redraw:
            d->invalidate_area(area.x1, area.z1, area.x2, area.z2, 1, 0);
            while (d->draw_terrain(0)) {}
            break;
        }
    }
    std::copy(ground.begin(), ground.end(), zoo.corners);
}
BENCHMARK_CAPTURE(terrain_stroke, brush, StrokePart::brush)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(terrain_stroke, recalculation, StrokePart::recalculation)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(terrain_stroke, redraw, StrokePart::redraw)->Unit(benchmark::kMicrosecond);

} // namespace

// The park goes before the view's drawing is uninstalled, which goes before the program's statics.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    zoo_view.deinit();
    zoo_list.clear();
    uninstall_folders();
    environment_sys_res.deinit();
    model_res.deinit(); // its models hold textures of the window's device
    if (window) window->deinit();
    delete window;
    std::error_code ignored;
    if (!scratch_dir.empty()) std::filesystem::remove_all(scratch_dir, ignored);
    benchmark::Shutdown();
    return 0;
}
