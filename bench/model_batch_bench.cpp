// Collecting and flushing 1,000 instances of one model per frame on the null device: a static model
// drawn with its instance matrices, and a model skinned on the vertex shader drawn with each instance's
// bone frames.
#include "platform/d3d/d3d9.h"
#include "platform/fs.h"
#include "render3d/device_object.h"
#include "render3d/model_handle.h"
#include "render3d/plane.h"
#include "render3d/texture_manager.h"
#include "tools/mesh_writer.h"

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

class Instance : public ModelInstance {
public:
    Instance(ModelHandle& handle, float x, float y) {
        mesh.reset(plane::copy(*handle.model->mesh, true));
        TransformFrame& f = mesh->get_frame(0);
        f.local.m[3][0] = x;
        f.local.m[3][1] = y;
        f.set_dirty();
        mesh->changed = 0;
    }
    plane* instance_mesh() override { return mesh.get(); }
    bool translucent() const override { return false; }
    bool has_morphs() const override { return false; }
    uint32_t instance_kind() const override { return 7; }
    void set_last_drawn(plane*) override {}
    void pose(plane& level_mesh, const int32_t*, int32_t) override {
        for (int32_t b = 0; b < level_mesh.frame_count; ++b) level_mesh.get_frame(b).set_dirty();
    }
    std::unique_ptr<plane> mesh;
};

// A two-material box of quads, skinned on two bones when asked.
tools::MeshFile model_file(bool skinned) {
    tools::MeshFile f;
    f.version = 500;
    f.skinned = skinned;
    f.bone_count = skinned ? 2 : 0;
    f.radius = 2.0f;
    for (int m = 0; m < 2; ++m) {
        tools::MeshMaterial mat;
        mat.diffuse = mat.ambient = {1.0f, 0.5f * float(m), 0.2f, 1.0f};
        for (int i = 0; i < 64; ++i) {
            tools::MeshVertex v;
            v.position = {float(i % 8), float(i / 8), float(m)};
            if (skinned) {
                tools::MeshInfluence a, b;
                a.bone = 0;
                a.weight = 0.5f;
                a.offset = v.position;
                b = a;
                b.bone = 1;
                v.influences = {a, b};
            }
            mat.geometry.vertices.push_back(v);
        }
        for (uint16_t i = 0; i < 56; ++i) mat.geometry.strip.push_back(i);
        f.materials.push_back(mat);
    }
    return f;
}

class Park {
public:
    Park() {
        char pattern[] = "/tmp/tw_model_bench_XXXXXX";
        if (!mkdtemp(pattern)) return;
        root = pattern;
        platform::fs_set_root(root.c_str());
        const uint8_t video[17] = {0x20, 0x03, 0, 0, 0x58, 0x02, 0, 0, 32, 0, 0, 0, 60, 0, 0, 0, 1};
        std::ofstream(root + "/VIDEO.DAT", std::ios::binary).write(reinterpret_cast<const char*>(video), 17);
        std::string error;
        std::filesystem::create_directories(root + "/MODEL");
        tools::write_mesh_file(root + "/MODEL/POST.SMO", model_file(false), error);
        tools::write_mesh_file(root + "/MODEL/DEER.AM1", model_file(true), error);
        d3d::set_backend(d3d::Backend::null);
        ready = device_object.init() != 0;
        texture_manager.init();
    }
    ~Park() {
        texture_manager.deinit();
        device_object.deinit();
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    std::string root;
    bool ready = false;
};

void collect_and_flush(benchmark::State& state, const char* name, int animated) {
    Park park;
    if (!park.ready) {
        state.SkipWithError("no null device");
        return;
    }
    {
        ModelHandle handle;
        handle.load("MODEL\\", name, 1, animated, nullptr);
        std::vector<std::unique_ptr<Instance>> instances;
        for (int i = 0; i < instance_count; ++i)
            instances.push_back(std::make_unique<Instance>(handle, float(i % 40) * 10.0f, float(i / 40) * 10.0f));
        ModelBatchList list;
        int64_t taken = 0;
        for (auto _ : state) {
            device_object.device->BeginScene();
            for (auto& instance : instances) taken += handle.add_instance(instance.get(), nullptr, 1, &list);
            while (list.first) list.first->flush(nullptr, 1, -1);
            device_object.device->EndScene();
        }
        if (taken != int64_t(state.iterations()) * instance_count) state.SkipWithError("instances were refused");
        state.SetItemsProcessed(state.iterations() * instance_count);
    }
}

void BM_StaticInstances(benchmark::State& state) { collect_and_flush(state, "POST", 0); }
void BM_SkinnedInstances(benchmark::State& state) { collect_and_flush(state, "DEER", 1); }

BENCHMARK(BM_StaticInstances)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinnedInstances)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
