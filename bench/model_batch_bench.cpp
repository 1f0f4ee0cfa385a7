// Collecting and flushing 1,000 instances of one model per frame on the null device: a static model
// drawn with its instance matrices, and a model skinned on the vertex shader drawn with each instance's
// bone frames.
#include "platform/d3d/d3d9.h"
#include "platform/fs.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/plane.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int instance_count = 1000;

// The smallest instance a batch will take: it owns its mesh copy, has no morphs and is never
// translucent, so the timing covers the batching and little else.
class Instance : public ModelInstance {
public:
    Instance(ModelHandle& handle, float x, float y) {
        // Each instance copies the shared model's mesh and so has frames of its own; frame 0
        // carries its place, with the translation in the matrix's fourth row.
        mesh.reset(plane::copy(*handle.model->mesh, true));
        TransformFrame& f = mesh->get_frame(0);
        f.local.m[3][0] = x;
        f.local.m[3][1] = y;
        // The local matrix was written directly, so the frame has to be told that it changed.
        f.set_dirty();
        mesh->changed = 0;
    }
    plane* instance_mesh() override { return mesh.get(); }
    bool translucent() const override { return false; }
    bool has_morphs() const override { return false; }
    uint32_t instance_kind() const override { return 7; }
    void set_last_drawn(plane*) override {}
    // No animation is played: the bones keep their places, but marking every frame dirty makes
    // their matrices count as changed each time the instance is posed.
    void pose(plane& level_mesh, const int32_t*, int32_t) override {
        for (int32_t b = 0; b < level_mesh.frame_count; ++b) level_mesh.get_frame(b).set_dirty();
    }
    std::unique_ptr<plane> mesh;
};

// A two-material grid of 8 × 8 vertices in strips of triangles, of the vertex kind given: kind 8 vertices
// lean half on each of two bones.
plane* grid_mesh(VertexKind kind) {
    auto* mesh = new plane(kind, 0);
    const int side = 8, per_material = side * side, cells = (side - 1) * (side - 1);
    // Each material has 64 vertices and 49 cells of two triangles, so the mesh holds 128 vertices
    // and 196 triangles. Only the skinned kind needs a second frame, for its second bone.
    mesh->create(2 * per_material, 2 * 2 * cells, 2, kind == VERTEX_SKIN ? 2 : 1);
    uint32_t stride = 0;
    auto* base = static_cast<uint8_t*>(mesh->get_vertices(&stride));
    for (int v = 0; v < 2 * per_material; ++v) {
        // The stride depends on the vertex kind, so vertices are stepped over in bytes. Vertex 75,
        // for example, gets x = 3, y = 1 and z = 1: the second material's grid lies one unit from
        // the first.
        float* f = reinterpret_cast<float*>(base + size_t(v) * stride);
        f[0] = float(v % side);
        f[1] = float((v % per_material) / side);
        f[2] = float(v / per_material);
        if (kind == VERTEX_SKIN) {
            f[3] = f[4] = 0.5f; // weights
            auto* registers = reinterpret_cast<int16_t*>(base + size_t(v) * stride + 48);
            // The indices count registers, not bones: the second bone starts at 3.
            registers[0] = 0;
            registers[1] = 3;
        }
    }
    int t = 0;
    for (int m = 0; m < 2; ++m)
        for (int y = 0; y + 1 < side; ++y)
            for (int x = 0; x + 1 < side; ++x) {
                // Corner (x + dx, y + dy) of material m's grid: m = 1, x = 3, y = 2 with at(1, 1)
                // gives 64 + 24 + 4 = 92.
                auto at = [&](int dx, int dy) { return uint16_t(m * per_material + (y + dy) * side + x + dx); };
                mesh->set_triangle(t++, uint16_t(m), at(0, 0), at(1, 0), at(1, 1));
                mesh->set_triangle(t++, uint16_t(m), at(0, 0), at(1, 1), at(0, 1));
            }
    for (Material& m : mesh->materials) m.pass = 1;
    mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    return mesh;
}

class Park {
public:
    Park() {
        char pattern[] = "/tmp/tw_model_bench_XXXXXX";
        if (!mkdtemp(pattern)) return;
        root = pattern;
        platform::fs_set_root(root.c_str());
        const uint8_t video[17] = {0x20, 0x03, 0, 0, 0x58, 0x02, 0, 0, 32, 0, 0, 0, 60, 0, 0, 0, 1};
        // The temporary stream closes at the end of this statement, so the record is complete on
        // disk before the device starts.
        std::ofstream(root + "/VIDEO.DAT", std::ios::binary).write(reinterpret_cast<const char*>(video), 17);
        d3d::set_backend(d3d::Backend::null);
        ready = device_object.init() != 0;
        texture_manager.init();
    }
    ~Park() {
        // Reverse order of the start: the textures go while the device still exists.
        texture_manager.deinit();
        device_object.deinit();
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    std::string root;
    bool ready = false;
};

// Builds one model and 1,000 instances untimed, then times whole frames of collecting and
// flushing. The handle, instances and list are gone before the park shuts the device down.
void collect_and_flush(benchmark::State& state, bool skinned) {
    Park park;
    if (!park.ready) {
        state.SkipWithError("no null device");
        return;
    }
    {
        ModelHandle handle;
        handle.create_from_mesh(grid_mesh(skinned ? VERTEX_SKIN : VERTEX_STANDARD), nullptr);
        if (skinned) handle.model->kind = 1; // an animated model skinned on the vertex shader
        std::vector<std::unique_ptr<Instance>> instances;
        // Rows of 40, ten units apart: instance 41 stands at (10, 10).
        for (int i = 0; i < instance_count; ++i)
            instances.push_back(std::make_unique<Instance>(handle, float(i % 40) * 10.0f, float(i / 40) * 10.0f));
        ModelBatchList list;
        int64_t taken = 0;
        for (auto _ : state) {
            device_object.device->BeginScene();
            // Everything is collected before anything is drawn. The flush loop ends only because
            // flushing takes the batch off the head of the list.
            for (auto& instance : instances) taken += handle.add_instance(instance.get(), nullptr, 1, &list);
            while (list.first) list.first->flush(nullptr, 1, -1);
            device_object.device->EndScene();
        }
        // A refused instance would cost less yet still count as an item, so a single refusal voids
        // the result.
        if (taken != int64_t(state.iterations()) * instance_count) state.SkipWithError("instances were refused");
        state.SetItemsProcessed(state.iterations() * instance_count);
    }
}

void BM_StaticInstances(benchmark::State& state) { collect_and_flush(state, false); }
void BM_SkinnedInstances(benchmark::State& state) { collect_and_flush(state, true); }

BENCHMARK(BM_StaticInstances)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinnedInstances)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
