// Models drawn on Mesa's GL: a mesh skinned on the vertex shader follows both bones of each vertex, and a
// batch of 16 instances draws the same pixels as the 16 instances drawn one by one.
#include "platform/d3d/d3dx9.h"
#include "render3d/mesh/skin_data.h"
#include "tests/render3d/mesh/model_fixture.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace d3d;

namespace {

constexpr uint32_t width = 800, height = 600;
constexpr uint32_t background = 0xFF203040;

// The pixel of world x, y under the projection below ([-2, 2] on both axes).
uint32_t px(float x) { return uint32_t((x + 2.0f) / 4.0f * float(width)); }
uint32_t py(float y) { return uint32_t((2.0f - y) / 4.0f * float(height)); }

class ModelGl : public test::ModelFixture {
protected:
    void start_device() override {
        // The vertex shader fragments of the built game.
        for (const char* file : {"RESOURCE/VS2_0.RES", "RESOURCE/VS1_1.RES"}) {
            std::ifstream in(test::game_data_dir() + "/" + file, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            dir.write(file, bytes.str());
        }
        d3d::set_backend(Backend::gl);
        gl = device_object.init() != 0;
        if (!gl) return;
        IDirect3DDevice9* d = device_object.device;
        D3DMATRIX identity = matrix_identity();
        d->SetTransform(D3DTS_VIEW, &identity);
        D3DMATRIX projection = identity;
        projection._11 = projection._22 = 0.5f;
        projection._33 = 0.1f;
        d->SetTransform(D3DTS_PROJECTION, &projection);
        d->SetRenderState(D3DRS_AMBIENT, 0xFF808080);
    }

    template <typename Draw>
    void render(test::Image& image, Draw draw) {
        IDirect3DDevice9* d = device_object.device;
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
        d->BeginScene();
        draw();
        d->EndScene();
        ASSERT_TRUE(test::read_back(d, image));
    }

    bool gl = false;
};

TEST_F(ModelGl, AHardwareSkinnedMeshFollowsBothBonesOfEachVertex) {
    if (!gl) GTEST_SKIP() << "no OpenGL 3.3 here";
    // A square over x and y from -1 to 1, every vertex half on bone 0 (in place) and half on bone 1, which
    // stands 2 units to the right: each influence holds the vertex in its own bone's space.
    tools::MeshFile f = test::square_file(500, 1, 1.0f, 0.0f, 0.0f, 5.0f);
    f.skinned = true;
    f.bone_count = 2;
    f.radius = 4.0f;
    for (tools::MeshVertex& v : f.materials[0].geometry.vertices) {
        tools::MeshInfluence a, b;
        a.bone = 0;
        a.weight = 0.5f;
        a.offset = v.position;
        a.normal = {0.0f, 0.0f, -1.0f};
        b = a;
        b.bone = 1;
        b.offset = {v.position.x - 2.0f, v.position.y, v.position.z};
        v.influences = {a, b};
    }
    write("MODEL\\ARM.AM1", f);
    Model3D model;
    model.load("MODEL\\ARM.AM1", 1, true);
    ASSERT_EQ(model.mesh->vertex_kind, VERTEX_SKIN);
    ASSERT_EQ(model.mesh->frame_count, 2);
    TransformFrame& bone1 = model.mesh->get_frame(1);
    bone1.local.m[3][0] = 2.0f;
    bone1.set_dirty();
    test::Image image;
    render(image, [&] {
        model.mesh->draw(nullptr, 1);
        model.mesh->draw(nullptr, 2);
    });
    for (float x : {-0.9f, -0.5f, 0.0f, 0.5f, 0.9f}) EXPECT_NE(image.at(px(x), py(0.0f)), background) << x;
    for (float x : {-1.5f, 1.2f, 1.8f}) EXPECT_EQ(image.at(px(x), py(0.0f)), background) << x;
    EXPECT_EQ(image.at(px(0.0f), py(1.5f)), background);
}

TEST_F(ModelGl, SixteenBatchedInstancesDrawAsSixteenSingleOnes) {
    if (!gl) GTEST_SKIP() << "no OpenGL 3.3 here";
    write("MODEL\\POST.SMO", test::square_file(500, 2, 0.3f, 0.0f, 0.0f, 5.0f));
    ModelHandle handle;
    handle.load("MODEL\\", "POST", 1, 0, nullptr);
    std::vector<std::unique_ptr<test::TestInstance>> posts;
    for (int i = 0; i < 16; ++i)
        posts.push_back(std::make_unique<test::TestInstance>(handle, -1.5f + float(i % 4), -1.5f + float(i / 4)));

    test::Image single, batched;
    render(single, [&] {
        for (auto& p : posts) p->mesh->draw(nullptr, 1);
    });
    ModelBatchList list;
    render(batched, [&] {
        for (auto& p : posts) EXPECT_EQ(handle.add_instance(p.get(), nullptr, 1, &list), 1);
        handle.flush(nullptr, 1, -1);
    });
    ASSERT_EQ(single.width, batched.width);
    int covered = 0, differing = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            if (single.at(x, y) != background) ++covered;
            if (single.at(x, y) != batched.at(x, y)) ++differing;
        }
    EXPECT_GT(covered, 16 * 1000); // each post covers about 120 × 90 pixels
    EXPECT_EQ(differing, 0) << covered;
    // Both materials show: the left and the right half of the first post.
    EXPECT_NE(batched.at(px(-1.6f), py(-1.5f)), background);
    EXPECT_NE(batched.at(px(-1.4f), py(-1.5f)), background);
}

} // namespace
