// Planar mirrors on a recording device: which meshes reflect nothing, and what a reflecting mesh does
// around the scene it draws again (stencil mark, reflected camera and view, the mirror's clip plane).
#include "render3d/geometry.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "tests/render3d/recording_device.h"
#include "tests/render3d/states/device_object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

struct StandardVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t diffuse;
    float u, v;
};

class MirrorTest : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_EQ(device_object.init(), 1u);
        real = device_object.device;
        device_object.device = &recorder;
    }
    void TearDown() override {
        if (real) device_object.device = real;
        DeviceObjectFixture::TearDown();
    }
    test::RecordingDevice recorder;
    d3d::IDirect3DDevice9* real = nullptr;
};

// A wall quad in the plane x = 5 as two unindexed triangles of material 1 (the mirror); material 0 holds a
// first triangle elsewhere.
void build_wall(plane& p) {
    p.create(9, 3, 2, 1);
    auto* v = static_cast<StandardVertex*>(p.get_vertices());
    const Vec3 points[9] = {{0, 0, 0}, {1, 0, 0},   {0, 1, 0}, {5, -1, -1}, {5, 1, -1},
                            {5, 1, 1}, {5, -1, -1}, {5, 1, 1}, {5, -1, 1}};
    for (int i = 0; i < 9; ++i) v[i] = {points[i], {-1, 0, 0}, 0xFFFFFFFF, 0, 0};
    p.set_triangle(0, 0, 0, 1, 2);
    p.set_triangle(1, 1, 3, 4, 5);
    p.set_triangle(2, 1, 6, 7, 8);
    p.materials[1].blend_mode = 14;
    p.materials[1].reflection = 0.5f;
    p.group_by_material(false);
}

struct RefusalCase {
    const char* name;
    void (*spoil)(plane&);
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class MirrorRefusal : public MirrorTest, public ::testing::WithParamInterface<RefusalCase> {};

// Counts the scene renders a mirror asks for.
struct CountingScene : Scene {
    void render(View3D&) override { ++renders; }
    int renders = 0;
};

TEST_P(MirrorRefusal, ReflectsNothing) {
    plane wall(VERTEX_STANDARD, 1);
    build_wall(wall);
    GetParam().spoil(wall);
    Plane unused;
    EXPECT_FALSE(wall.mirror_plane(unused));
    CountingScene scene;
    View3D view;
    view.init();
    view.set_scene(&scene);
    recorder.forget();
    wall.render_mirror(view);
    EXPECT_EQ(scene.renders, 0);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILENABLE), -1); // no stencil pass begun
    EXPECT_TRUE(recorder.draws.empty());
    view.deinit();
}

const RefusalCase refusals[] = {
    {"ReflectiveWithoutBlendFourteen", [](plane& p) { p.materials[1].blend_mode = 0; }},
    {"MirrorMaterialWithoutRecords",
     [](plane& p) {
         p.set_triangle(1, 0, 3, 4, 5);
         p.set_triangle(2, 0, 6, 7, 8);
         p.group_by_material(false);
     }},
    {"RecordPastTheVertices",
     [](plane& p) {
         p.vertex_count = 7; // the last record's triangle would be vertices 6 to 8
     }},
    {"PointsOnALine",
     [](plane& p) {
         auto* v = static_cast<StandardVertex*>(p.get_vertices());
         v[7].position = {5, 0, 0};
         v[8].position = {5, 1, 1};
         v[6].position = {5, -1, -1};
     }},
    {"NoPlainPositions", [](plane& p) { p.vertex_kind = VERTEX_POINT; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, MirrorRefusal, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// What the scene sees while it renders its reflection.
struct ReflectionProbe : Scene {
    void render(View3D& view) override {
        ++renders;
        eye = matrix_get_translation(view.camera_world_matrix());
        forward = {view.camera_world_matrix().m[2][0], view.camera_world_matrix().m[2][1],
                   view.camera_world_matrix().m[2][2]};
        up = {view.camera_world_matrix().m[1][0], view.camera_world_matrix().m[1][1],
              view.camera_world_matrix().m[1][2]};
        planes = view.clip_plane_count();
        if (planes) clip = view.clip_plane(0);
        std::memcpy(&device_view, &recorder->transforms[d3d::D3DTS_VIEW], sizeof device_view);
        stencil_func = recorder->rs(d3d::D3DRS_STENCILFUNC);
        colour_write = recorder->rs(d3d::D3DRS_COLORWRITEENABLE);
    }
    test::RecordingDevice* recorder = nullptr;
    int renders = 0;
    Vec3 eye{}, forward{}, up{};
    int32_t planes = 0;
    Plane clip{};
    Matrix44 device_view{};
    int64_t stencil_func = 0, colour_write = 0;
};

TEST_F(MirrorTest, TheSceneIsDrawnAgainFromTheReflectedCameraInFrontOfTheMirror) {
    plane wall(VERTEX_STANDARD, 1);
    build_wall(wall);
    Plane mirror;
    ASSERT_TRUE(wall.mirror_plane(mirror));
    EXPECT_NEAR(std::fabs(mirror.a), 1.0f, 1e-6f);
    EXPECT_NEAR(mirror.d / mirror.a, -5.0f, 1e-5f);

    ReflectionProbe scene;
    scene.recorder = &recorder;
    View3D view;
    view.init();
    view.set_scene(&scene);
    Camera camera;
    camera.centre = {2, 1, 0.5f};
    camera.yaw = 0.3f;
    camera.pitch = 0.2f;
    camera.roll = 0.1f;
    camera.distance = 1.0f;
    view.set_camera(camera);
    view.update_matrices();
    const Matrix44 world = view.camera_world_matrix();
    const Vec3 eye = matrix_get_translation(world);

    wall.render_mirror(view);
    ASSERT_EQ(scene.renders, 1);
    // The reflected eye, view direction and up: x mirrored about 5.
    EXPECT_NEAR(scene.eye.x, 10.0f - eye.x, 1e-4f);
    EXPECT_NEAR(scene.eye.y, eye.y, 1e-4f);
    EXPECT_NEAR(scene.eye.z, eye.z, 1e-4f);
    EXPECT_NEAR(scene.forward.x, -world.m[2][0], 1e-4f);
    EXPECT_NEAR(scene.forward.y, world.m[2][1], 1e-4f);
    EXPECT_NEAR(scene.forward.z, world.m[2][2], 1e-4f);
    EXPECT_NEAR(scene.up.x, -world.m[1][0], 1e-4f);
    EXPECT_NEAR(scene.up.y, world.m[1][1], 1e-4f);
    EXPECT_NEAR(scene.up.z, world.m[1][2], 1e-4f);
    // Only what lies on the viewer's side of the mirror is kept.
    ASSERT_EQ(scene.planes, 1);
    EXPECT_GT(plane_value(scene.clip, eye), 0.0f);
    EXPECT_NEAR(plane_value(scene.clip, {5, 3, 7}), 0.0f, 1e-5f);
    // Drawn where the mark is, with the view reflected: a point and its mirror image meet in the view.
    EXPECT_EQ(scene.stencil_func, d3d::D3DCMP_EQUAL);
    EXPECT_EQ(scene.colour_write, 0xF);
    Vec3 p = {3, 0.5f, -2}, image = {7, 0.5f, -2};
    point_transform(p, scene.device_view);
    point_transform(image, view.device_view_matrix());
    EXPECT_NEAR(p.x, image.x, 1e-4f);
    EXPECT_NEAR(p.y, image.y, 1e-4f);
    EXPECT_NEAR(p.z, image.z, 1e-4f);
    // Afterwards the view's own transform is back and the stencil off.
    Matrix44 restored;
    std::memcpy(&restored, &recorder.transforms[d3d::D3DTS_VIEW], sizeof restored);
    EXPECT_EQ(std::memcmp(&restored, &view.device_view_matrix(), sizeof restored), 0);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILENABLE), 0);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILREF), 1);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILPASS), d3d::D3DSTENCILOP_KEEP);
    EXPECT_FALSE(recorder.draws.empty()); // the mirror's own mark
    view.deinit();
}

} // namespace
