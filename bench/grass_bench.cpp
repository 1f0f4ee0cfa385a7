// Dynamic grass figures: a 96 x 96 meadow under a camera flying along it one cell per step, so every pass
// rescans, keeps most tufts, drops the ones behind and plants the ones ahead (twelve blades a block);
// and the same camera standing still, where a pass only blows the wind and sways.
#include "data/media/model_res.h"
#include "data/park/dynamic_grass_res.h"
#include "data/park/terrain_res.h"
#include "engine/misc.h"
#include "render3d/camera.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "tests/support/render3d/plain_meshes.h"
#include "tests/support/world/mesh_models.h"
#include "world/nature/dynamic_grass.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Times dynamic_grass.process over a meadow whose blades are plain boxes. The grass finds its park
// and camera through the installed ParkDrawingSide, which hands out these two pointers; Meadow
// sets them before installing it. Each benchmark builds a Meadow, places the camera, runs two
// untimed passes so that the first planting is not measured, then times one pass per iteration and
// reports the tufts left at the end.
Zoo* meadow_zoo = nullptr;
View3D* meadow_view = nullptr;

// The park view showing the meadow through its main view.
struct MeadowView : ParkDrawingSide {
    Zoo* shown_zoo() override { return meadow_zoo; }
    View3D* main_view() override { return meadow_view; }
};
MeadowView meadow_park_view;

struct Meadow {
    static constexpr int side = 96;

    Meadow() {
        plane* blade = test::box({-1, -1, 0}, {1, 1, 8}, 0x50A040, 1);
        const float sphere[4] = {0, 0, 4, 5};
        test::install_mesh_model("Blade", 0, blade, sphere);
        test::install_meadow_grass(12);

        zoo = zoo_list.add(nullptr, 1, side, side);
        // Corners outnumber cells by one each way, so the loops include side itself: 97 by 97
        // corners for 96 by 96 cells.
        for (int x = 0; x <= side; ++x)
            for (int y = 0; y <= side; ++y) zoo->corner(x, y)->flags = 1;
        zoo->scene = &scene;
        view.init();
        view.set_viewport(nullptr, nullptr, 0, 0, 799, 599);
        view.set_clip_planes(1.0f, 6000.0f, 6000.0f);
        view.set_scene(&scene);
        meadow_zoo = zoo;
        meadow_view = &view;
        // The view, scene and zoo are ready and the seed is set before the grass starts.
        install_park_drawing_side(&meadow_park_view);
        misc.set_seed(3);
        dynamic_grass.init();
    }
    ~Meadow() {
        // The grass shuts down first, while the zoo, view and scene it works with still exist. The
        // zoo then lets go of the scene, a member of this struct, before it is cleared.
        dynamic_grass.deinit();
        install_park_drawing_side(nullptr);
        zoo->scene = nullptr;
        zoo_list.clear();
        view.deinit();
        scene.deinit();
        terrain_res.terrains.clear();
        dynamic_grass_res.deinit();
        model_res.deinit();
    }
    Meadow(const Meadow&) = delete;
    Meadow& operator=(const Meadow&) = delete;

    void place_camera(int step) {
        Camera c;
        // A cell is 32 units. The camera centre runs from cell 8 (x = 256) at step 0 to cell 63 (x
        // = 2016) at step 55, then jumps back at step 56. Its y stays at 1536, half of the 3072
        // units across.
        c.centre = {static_cast<float>(step % (side - 40) + 8) * 32.0f, side * 16.0f, 120.0f};
        c.pitch = 0.35f;
        view.set_camera(c);
    }
    int tufts() const {
        int n = 0;
        // Slots are numbered from 1 and may be empty, so only those that return a tuft are
        // counted.
        for (int32_t k = 1; k <= dynamic_grass.tufts.slot_count(); ++k)
            n += dynamic_grass.tufts.get(uint32_t(k)) != nullptr;
        return n;
    }

    Scene scene;
    View3D view;
    Zoo* zoo = nullptr;
};

void grass_flying_camera(benchmark::State& state) {
    Meadow meadow;
    int step = 0;
    meadow.place_camera(step);
    dynamic_grass.process(16);
    dynamic_grass.process(16);
    for (auto _ : state) {
        meadow.place_camera(++step);
        dynamic_grass.process(16);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["tufts"] = meadow.tufts();
}
BENCHMARK(grass_flying_camera)->Unit(benchmark::kMicrosecond);

void grass_still_camera(benchmark::State& state) {
    Meadow meadow;
    meadow.place_camera(0);
    dynamic_grass.process(16);
    dynamic_grass.process(16);
    for (auto _ : state) dynamic_grass.process(16);
    state.SetItemsProcessed(state.iterations());
    state.counters["tufts"] = meadow.tufts();
}
BENCHMARK(grass_still_camera)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
