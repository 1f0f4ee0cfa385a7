// Texture figures: the demo textures loaded cold from the game folder on the null device, and load hits
// among 1,000 held names.
#include "platform/d3d/d3d9.h"
#include "platform/fs.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A null device in the device object for the length of a benchmark, the game folder as the root.
class NullDevice {
public:
    // The null backend has to be chosen before the interface is created, and the interface before
    // the device.
    NullDevice() {
        d3d::set_backend(d3d::Backend::null);
        d3d9 = d3d::Direct3DCreate9(31);
        d3d::D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        p.BackBufferFormat = d3d::D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = d3d::D3DSWAPEFFECT_DISCARD;
        p.Windowed = 1;
        if (d3d9)
            d3d9->CreateDevice(0, d3d::D3DDEVTYPE_HAL, nullptr, d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                               &device_object.device);
        // The root is copied before it is replaced so that the destructor can put it back.
        old_root = platform::fs_root();
        const char* game = std::getenv("TW_GAME_DIR");
        platform::fs_set_root(game ? game : "game");
    }
    // Releases the device before the interface that made it, and clears the global pointer, which
    // outlives this object.
    ~NullDevice() {
        platform::fs_set_root(old_root);
        if (device_object.device) device_object.device->Release();
        device_object.device = nullptr;
        if (d3d9) d3d9->Release();
    }

private:
    d3d::IDirect3D9* d3d9 = nullptr;
    std::string old_root;
};

const char* const demo_textures[] = {"Timber", "Paving",   "Awning",  "Counter",  "Roof",    "Bark",
                                     "Leaves", "Glass",    "Grass",   "Dirt",     "Sand",    "Rock",
                                     "Seabed", "TerrainA", "MaskAll", "DirtRoad", "RoadAll", "RESTMAP"};

void cold_load(benchmark::State& state) {
    NullDevice device;
    for (auto _ : state) {
        // The manager is set up and torn down inside the timed loop, so no texture survives into
        // the next iteration and every load is cold. Both calls are part of the measured time.
        texture_manager.init();
        for (const char* name : demo_textures) {
            Texture* t = texture_manager.load(name, Texture::kind_2d);
            if (!t) {
                state.SkipWithError("a demo texture is missing: build the game folder (TW_GAME_DIR)");
                // The early return has to undo init() itself, since the deinit() at the end of the
                // loop body is skipped.
                texture_manager.deinit();
                return;
            }
            texture_manager.release(t);
        }
        texture_manager.deinit();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(std::size(demo_textures)));
}
BENCHMARK(cold_load)->Unit(benchmark::kMillisecond);

void held_hits(benchmark::State& state) {
    texture_manager.init();
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        // 7919 shares no factor with 1000, so the loop makes each of the 1,000 names once, in
        // scattered order: 0, 919, 838, 757.
        std::snprintf(name, sizeof name, "Tex%04d", (i * 7919) % 1000);
        names.push_back(name);
        // The texture is not released here, so the timed load finds it by name; deinit() at the
        // end clears up.
        texture_manager.new_texture2d()->set_name(name);
    }
    size_t next = 0;
    for (auto _ : state) {
        Texture* t = texture_manager.load(names[next].c_str(), Texture::kind_2d);
        benchmark::DoNotOptimize(t);
        texture_manager.release(t);
        // 389 shares no factor with 1000 either, so the walk 0, 389, 778, 167 reaches every name
        // before it repeats and neighbouring lookups use distant entries.
        next = (next + 389) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
    texture_manager.deinit();
}
BENCHMARK(held_hits);

} // namespace

BENCHMARK_MAIN();
