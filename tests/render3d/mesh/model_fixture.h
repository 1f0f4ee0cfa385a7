/*
 * Turns small square meshes into model files on disk and lets the model loader read them back. A
 * test builds a mesh file, saves it with the fixture's write, registers it in the catalogue and
 * asks for its handle; the handle loads at that first request, so files and shadow entries must be
 * in place by then. The fixture installs its catalogue globally once device and textures are up,
 * and clears the catalogue's handles before taking those down. Instances copy the mesh of a loaded
 * handle and record what the batching code tells them.
 */
#pragma once
// Model files written into a scratch game folder, a model catalogue the tests fill, and instances that
// offer their own mesh copies to a model handle.
#include "render3d/mesh/model_catalogue.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tools/mesh_writer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

// A square of side 2 × size around (x, y) at height z, in one material per colour given.
inline tools::MeshFile square_file(uint32_t version, int materials = 1, float size = 1.0f, float x = 0.0f,
                                   float y = 0.0f, float z = 0.0f) {
    tools::MeshFile f;
    f.version = version;
    for (int m = 0; m < materials; ++m) {
        tools::MeshMaterial mat;
        mat.diffuse = mat.ambient = {1.0f, m == 0 ? 1.0f : 0.0f, 0.0f, 1.0f};
        mat.emissive = {0.5f, 0.5f, 0.5f, 1.0f};
        // The materials split the square into side-by-side columns. With x 0, size 1 and two
        // materials, the first spans x from -1 to 0 and the second from 0 to 1.
        float left = x - size + 2.0f * size * float(m) / float(materials);
        float right = x - size + 2.0f * size * float(m + 1) / float(materials);
        for (int i = 0; i < 4; ++i) {
            tools::MeshVertex v;
            v.position = {i % 2 ? right : left, i / 2 ? y - size : y + size, z};
            v.normal = {0.0f, 0.0f, -1.0f};
            mat.geometry.vertices.push_back(v);
        }
        // The strip's second triangle is flipped by the strip rule, so both forms give the same
        // two triangles with the same winding.
        if (version == 500) mat.geometry.strip = {0, 1, 2, 3};
        else mat.geometry.triangles = {{{0, 1, 2}}, {{2, 1, 3}}};
        mat.two_sided = 1;
        f.materials.push_back(mat);
    }
    return f;
}

class TestCatalogue : public ModelCatalogue {
public:
    ~TestCatalogue() override { clear(); }
    // Returns the new entry's index, counted from 1, because 0 means "not found" or "no shadow". A
    // shadow argument may name an entry that is added later, as long as it exists before the model
    // is loaded.
    int32_t add(const char* folder, const char* name, bool animated, int32_t simple = 0, int32_t detail = 0) {
        ModelEntry e;
        e.folder = folder;
        e.name = name;
        e.animated = animated;
        e.simple_shadow = simple;
        e.detail_shadow = detail;
        entries.push_back(e);
        return int32_t(entries.size());
    }
    int32_t find_model(const char* name, int kind) const override {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name && entries[i].animated == (kind == 1)) return int32_t(i + 1);
        return 0;
    }
    bool entry(int32_t index, ModelEntry& out) const override {
        if (index < 1 || size_t(index) > entries.size()) return false;
        out = entries[size_t(index - 1)];
        return true;
    }
    ModelHandle* get_model(int32_t index) override {
        ModelEntry e;
        if (!entry(index, e)) return nullptr;
        // The handle enters the map before it loads, so a nested request for the same index gets
        // this handle instead of starting a second load. Map references survive the insertions
        // that nested loads of other models make.
        std::unique_ptr<ModelHandle>& h = handles[index];
        if (!h) {
            h = std::make_unique<ModelHandle>();
            h->load(e.folder.c_str(), e.name.c_str(), 1, e.animated ? 1 : 0, nullptr);
        }
        return h.get();
    }
    void clear() {
        handles.clear();
        entries.clear();
    }
    std::vector<ModelEntry> entries;
    std::map<int32_t, std::unique_ptr<ModelHandle>> handles;
};

// One instance of a model: its own copy of the model's mesh under its own placement.
class TestInstance : public ModelInstance {
public:
    TestInstance(ModelHandle& handle, float x, float y) {
        mesh.reset(plane::copy(*handle.model->mesh, true));
        mesh->get_frame(0).local = Matrix44::identity();
        mesh->get_frame(0).local.m[3][0] = x;
        mesh->get_frame(0).local.m[3][1] = y;
        mesh->get_frame(0).set_dirty();
        // A batch refuses an instance whose mesh is marked as changed, so the mark is cleared
        // after the placement is set.
        mesh->changed = 0;
    }
    plane* instance_mesh() override { return mesh.get(); }
    bool translucent() const override { return translucency != 0; }
    bool has_morphs() const override { return morphs != 0; }
    uint32_t instance_kind() const override { return kind; }
    void set_last_drawn(plane* level_mesh) override { last_drawn = level_mesh; }
    void pose(plane&, const int32_t* map, int32_t) override {
        ++poses;
        pose_map = map;
    }

    std::unique_ptr<plane> mesh;
    uint32_t translucency = 0;
    int morphs = 0;
    uint32_t kind = 7;
    plane* last_drawn = nullptr;
    int poses = 0;
    const int32_t* pose_map = nullptr;
};

class ModelFixture : public DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", video_record(800, 600, 60));
        start_device();
        texture_manager.init();
        install_model_catalogue(&catalogue);
    }
    void TearDown() override {
        install_model_catalogue(nullptr);
        catalogue.clear();
        texture_manager.deinit();
        DeviceObjectFixture::TearDown();
    }
    virtual void start_device() { ASSERT_EQ(device_object.init(), 1u); }

public:
    void write(const std::string& path, const tools::MeshFile& f) {
        std::string bytes, error;
        ASSERT_TRUE(tools::build_mesh_file(f, bytes, error)) << error;
        std::string host = path;
        for (char& c : host)
            if (c == '\\') c = '/';
        dir.write(host, bytes);
    }

    TestCatalogue catalogue;
};

} // namespace test
