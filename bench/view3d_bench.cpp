// Frustum culling of 100,000 boxes and spheres by one view, and the update of a 1,000-frame transform
// hierarchy after its root moved.
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/transform_frame.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int box_count = 100000;
constexpr int frame_count = 1000;

uint32_t next(uint32_t& seed) {
    seed = seed * 22695477u + 1u;
    return (seed >> 16) & 0x7FFF;
}

// Item-sized boxes over a large park, around the camera.
const std::vector<Box>& park_boxes() {
    static const std::vector<Box> boxes = [] {
        std::vector<Box> out;
        out.reserve(box_count);
        uint32_t seed = 777;
        for (int i = 0; i < box_count; ++i) {
            float x = float(next(seed) % 8192) - 4096.0f, y = float(next(seed) % 8192) - 4096.0f;
            float z = float(next(seed) % 256) - 128.0f;
            float size = 8.0f + float(next(seed) % 56);
            out.push_back({{x, y, z}, {x + size, y + size, z + size}});
        }
        return out;
    }();
    return boxes;
}

struct ParkView {
    ParkView() {
        view.init();
        view.set_viewport(nullptr, nullptr, 0, 0, 799, 599);
        view.set_scene(&scene);
        Camera c;
        c.centre = {0, 0, 0};
        c.yaw = 0.6f;
        c.pitch = 0.5f;
        c.distance = 600.0f;
        view.set_camera(c);
        view.view_matrix();
    }
    ~ParkView() { view.deinit(); }
    Scene scene;
    View3D view;
};

void BM_ClassifyBoxes(benchmark::State& state) {
    ParkView park;
    const std::vector<Box>& boxes = park_boxes();
    for (auto _ : state) {
        int32_t visible = 0;
        for (const Box& b : boxes) visible += park.view.classify_box(b);
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * box_count);
}
BENCHMARK(BM_ClassifyBoxes);

void BM_ClassifySpheres(benchmark::State& state) {
    ParkView park;
    std::vector<Sphere> spheres;
    for (const Box& b : park_boxes()) spheres.push_back({b.centre(), (b.max.x - b.min.x) * 0.87f});
    for (auto _ : state) {
        int32_t visible = 0;
        for (const Sphere& s : spheres) visible += park.view.classify_sphere(s, 0.0f);
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * box_count);
}
BENCHMARK(BM_ClassifySpheres);

// A root with four levels of children under it (an animal's bones and attachments, many times over),
// every frame asked for its world matrix after the root moved.
void BM_HierarchyAfterRootMoved(benchmark::State& state) {
    std::vector<std::unique_ptr<TransformFrame>> frames;
    frames.reserve(frame_count);
    frames.push_back(std::make_unique<TransformFrame>());
    uint32_t seed = 99;
    for (int i = 1; i < frame_count; ++i) {
        auto f = std::make_unique<TransformFrame>();
        f->set_parent(frames[size_t((i - 1) / 6)].get());
        matrix_rotation_z(f->local, float(next(seed) % 628) * 0.01f);
        matrix_set_translation(f->local, {1.0f, 0.5f, 0.25f});
        f->set_dirty();
        frames.push_back(std::move(f));
    }
    float x = 0.0f;
    for (auto _ : state) {
        x += 1.0f;
        matrix_set_translation(frames[0]->local, {x, 0, 0});
        frames[0]->set_dirty();
        for (auto& f : frames) benchmark::DoNotOptimize(f->world_matrix().m[3][0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * frame_count);
    // Children first, so no frame outlives its parent.
    for (size_t i = frames.size(); i-- > 1;) frames[i].reset();
}
BENCHMARK(BM_HierarchyAfterRootMoved);

} // namespace

BENCHMARK_MAIN();
