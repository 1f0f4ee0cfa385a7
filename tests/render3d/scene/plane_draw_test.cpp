// How a mesh is cut into draw calls: groups by material, the calls of a dynamic mesh with lines and
// points, the bone-matrix batches of skinned meshes, and the water offsets toward the sun.
#include "render3d/geometry.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/shader.h"
#include "render3d/textures/animated_water.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/recording_device.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(PlaneDraw, GroupsFollowTheEndsAndAStrayMaterialIsARunOfItsOwn) {
    plane p(VERTEX_STANDARD, 1);
    p.create(4, 4, 2, 1);
    p.set_triangle(0, 0, 0, 1, 2);
    p.set_triangle(1, 0, 1, 2, 3);
    p.set_triangle(2, 1, 0, 2, 3);
    p.set_triangle(3, 9, 0, 1, 3);
    p.group_by_material(false);
    plane::GroupRange g = p.group_at(0);
    EXPECT_EQ(g.end, 2);
    EXPECT_EQ(g.low, 0);
    EXPECT_EQ(g.high, 3);
    g = p.group_at(2);
    EXPECT_EQ(g.end, 3);
    g = p.group_at(3);
    EXPECT_EQ(g.material, 9);
    EXPECT_EQ(g.end, 4); // one record, not an index into the group arrays
    EXPECT_EQ(g.high, 3);
}

TEST(PlaneDraw, PointsRunByConsecutiveVerticesAndLinesGoAlone) {
    plane p(VERTEX_POINT, 1);
    p.create(10, 7, 1, 1);
    p.set_point(0, 0, 5);
    p.set_point(1, 0, 6);
    p.set_point(2, 0, 7);
    p.set_point(3, 0, 9);
    p.set_line(4, 0, 1, 2);
    p.set_triangle(5, 0, 0, 1, 2);
    p.set_triangle(6, 0, 2, 3, 4);
    std::vector<plane::DrawCall> calls = p.dynamic_calls(0, 7);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].primitive, 1);
    EXPECT_FALSE(calls[0].indexed);
    EXPECT_EQ(calls[0].first, 5);
    EXPECT_EQ(calls[0].count, 3);
    EXPECT_EQ(calls[1].first, 9);
    EXPECT_EQ(calls[1].count, 1);
    EXPECT_EQ(calls[2].primitive, 2);
    EXPECT_EQ(calls[2].first, 12);
    EXPECT_EQ(calls[2].count, 1);
    EXPECT_EQ(calls[3].primitive, 4);
    EXPECT_EQ(calls[3].first, 15);
    EXPECT_EQ(calls[3].count, 2);
}

TEST(PlaneDraw, FiftyBonesGoInTwoBatches) {
    std::vector<plane::BoneBatch> b = plane::bone_batches(50);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].frames, 40);
    EXPECT_EQ(b[0].register_offset, 0);
    EXPECT_EQ(b[0].registers, 120);
    EXPECT_EQ(b[1].first_frame, 40);
    EXPECT_EQ(b[1].register_offset, 120);
    EXPECT_EQ(b[1].registers, 30);
    EXPECT_TRUE(plane::bone_batches(0).empty());
}

class WaterOffsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        texture_manager.init();
        texture_manager.keep_cache = 0;
        // A flat quad facing up (+z), the second u, v set along x and y.
        mesh.create(4, 2, 1, 1);
        auto* v = static_cast<FourLayerVertex*>(mesh.get_vertices());
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            v[i] = {};
            v[i].position = {corners[i][0], corners[i][1], 0};
            v[i].normal = {0, 0, 1};
            v[i].uv[0][0] = 0.5f;
            v[i].uv[0][1] = 0.5f;
            v[i].uv[1][0] = corners[i][0];
            v[i].uv[1][1] = corners[i][1];
        }
        mesh.set_triangle(0, 0, 0, 1, 2);
        mesh.set_triangle(1, 0, 0, 2, 3);
        mesh.set_water_mode(1);
    }
    void TearDown() override {
        mesh.free_all();
        texture_manager.deinit();
    }
    FourLayerVertex* vertices() { return static_cast<FourLayerVertex*>(mesh.get_vertices()); }
    plane mesh{VERTEX_UV4, 0};
};

TEST_F(WaterOffsetTest, WithoutTextureOrSunTheSecondSetStays) {
    Light sun;
    sun.set_kind(Light::point);
    EXPECT_FALSE(mesh.update_water_offsets(&sun)); // no texture on material 0
    EXPECT_EQ(vertices()[1].uv[1][0], 1.0f);
    Texture2D* t = texture_manager.new_texture2d();
    t->width = t->height = 64;
    mesh.materials[0].set_texture(0, t);
    texture_manager.release(t);
    Light ambient;
    ambient.set_kind(Light::ambient);
    EXPECT_FALSE(mesh.update_water_offsets(&ambient));
    EXPECT_FALSE(mesh.update_water_offsets(nullptr));
    EXPECT_EQ(vertices()[1].uv[1][0], 1.0f);
}

// Switching water mode 1 on aims the set at once.
TEST_F(WaterOffsetTest, WaterModeOneAimsAtTheSunAtOnce) {
    Texture2D* t = texture_manager.new_texture2d();
    t->width = t->height = 64;
    mesh.materials[0].set_texture(0, t);
    texture_manager.release(t);
    Light sun;
    sun.set_kind(Light::point);
    sun.position[0] = 1000;
    scene_sun.init(&sun);
    mesh.set_water_mode(0);
    EXPECT_EQ(vertices()[0].uv[1][0], 0.0f);
    mesh.set_water_mode(1);
    scene_sun.deinit();
    EXPECT_NEAR(vertices()[0].uv[1][0], 0.5f + 1.0f / 64, 1e-4f);
}

TEST_F(WaterOffsetTest, APointSunShiftsTowardItByATexel) {
    Texture2D* t = texture_manager.new_texture2d();
    t->width = 64;
    t->height = 32;
    mesh.materials[0].set_texture(0, t);
    texture_manager.release(t);
    Light sun;
    sun.set_kind(Light::point);
    sun.position[0] = 1000; // far along +x: the direction is +u
    ASSERT_TRUE(mesh.update_water_offsets(&sun));
    EXPECT_NEAR(vertices()[0].uv[1][0], 0.5f + 1.0f / 64, 1e-4f);
    EXPECT_NEAR(vertices()[0].uv[1][1], 0.5f, 1e-4f);
    sun.position[0] = 0;
    sun.position[1] = 1000; // along +y: the binormal (normal × tangent) is +y, v moves down
    ASSERT_TRUE(mesh.update_water_offsets(&sun));
    EXPECT_NEAR(vertices()[0].uv[1][1], 0.5f - 1.0f / 32, 1e-4f);
}

} // namespace

namespace {

class PlaneDeviceDrawTest : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_EQ(device_object.init(), 1u);
        device_object.device->BeginScene();
    }
    void TearDown() override {
        if (device_object.device) device_object.device->EndScene();
        DeviceObjectFixture::TearDown();
    }
    uint32_t draws() { return d3d::null_device_knobs().draws; }
};

TEST_F(PlaneDeviceDrawTest, AnOpaqueMeshDrawsInPassOneOnly) {
    plane p(VERTEX_STANDARD, 0);
    p.create(3, 1, 1, 1);
    p.set_triangle(0, 0, 0, 1, 2);
    p.set_changed(plane::changed_materials);
    uint32_t before = draws();
    p.draw(nullptr, 2); // learns there is no pass 2 and binds nothing
    EXPECT_EQ(draws(), before);
    p.draw(nullptr, 1);
    EXPECT_EQ(draws(), before + 1);
    p.draw(nullptr, 2);
    EXPECT_EQ(draws(), before + 1);
    EXPECT_EQ(p.pass2_cache, 1);
}

TEST_F(PlaneDeviceDrawTest, DynamicPointsDrawInRunsAndMissingGroupsDrawNothing) {
    plane p(VERTEX_POINT, 1);
    p.create(10, 4, 2, 1);
    p.set_point(0, 0, 5);
    p.set_point(1, 0, 6);
    p.set_point(2, 0, 7);
    p.set_point(3, 0, 9);
    uint32_t before = draws();
    p.draw(nullptr, 1);
    EXPECT_EQ(draws(), before + 2);
    p.draw_group(nullptr, 1, 1, nullptr); // material 1 has no records
    p.draw_group(nullptr, 1, 7, nullptr); // no such group
    EXPECT_EQ(draws(), before + 2);
    Material blended;
    blended.pass = 2;
    p.draw_group(nullptr, 1, 0, &blended); // the override's pass decides
    EXPECT_EQ(draws(), before + 2);
    p.draw_group(nullptr, 1, 0, nullptr);
    EXPECT_EQ(draws(), before + 4);
}

} // namespace

namespace {

TEST_F(PlaneDeviceDrawTest, APreparedGroupDrawsOnlyItsRecordsAndABlendMeshUsesItsSecondFrame) {
    plane p(VERTEX_BLEND, 0);
    p.create(4, 3, 2, 2);
    p.set_triangle(0, 0, 0, 1, 2);
    p.set_triangle(1, 1, 1, 2, 3);
    p.set_triangle(2, 1, 0, 2, 3);
    p.group_by_material(false);
    matrix_translation(p.get_frame(1).local, {0, 7, 0});
    p.get_frame(1).set_dirty();
    // The caller (a model handle) binds the geometry.
    ASSERT_EQ(p.build_buffers(), 1);
    device_object.device->SetStreamSource(0, p.vertex_buffer, 0, 40);
    device_object.device->SetIndices(p.index_buffer);
    device_object.set_vertex_kind(VERTEX_BLEND);
    uint32_t before = draws();
    p.draw_group_prepared(nullptr, 1, 1, 0);
    EXPECT_EQ(draws(), before + 1);
    p.draw_group_prepared(nullptr, 2, 1, 0); // not this group's pass
    p.draw_group_prepared(nullptr, 1, 5, 0); // no such group
    EXPECT_EQ(draws(), before + 1);
    d3d::D3DMATRIX second{};
    device_object.device->GetTransform(d3d::D3DTS_WORLD1, &second);
    EXPECT_EQ(second._42, 7.0f);
    uint32_t blend = 99;
    device_object.device->GetRenderState(d3d::D3DRS_VERTEXBLEND, &blend);
    EXPECT_EQ(blend, d3d::D3DVBF_DISABLE); // switched off after the draw
}

struct ClockSurface : AnimatedWater {
    int32_t frame_now() override { return due; }
    int32_t due = 1;
};

class LakeFrameTest : public PlaneDeviceDrawTest {
protected:
    void SetUp() override {
        PlaneDeviceDrawTest::SetUp();
        texture_manager.init();
        test::Bytes texels(4 * 4 * 3, 0x60);
        for (int n = 1; n <= 3; ++n)
            dir.write("TEXTURE/WATER/lake" + std::to_string(n) + ".TGA", test::tga_file(2, 4, 4, 24, 0, texels));
    }
    void TearDown() override {
        mesh.free_all();
        texture_manager.deinit();
        PlaneDeviceDrawTest::TearDown();
    }
    const char* stage0_name() {
        Texture* t = mesh.materials[0].textures[0];
        return t ? t->name : "";
    }
    plane mesh{VERTEX_STANDARD, 0};
};

TEST_F(LakeFrameTest, TheLakeFrameFollowsTheSurfaceClock) {
    ClockSurface surface;
    mesh.create(3, 1, 1, 1);
    mesh.set_triangle(0, 0, 0, 1, 2);
    mesh.set_owner(plane::owner_water, &surface);
    mesh.draw(nullptr, 1);
    EXPECT_STREQ(stage0_name(), "lake1");
    EXPECT_EQ(surface.frame(), 1);
    Texture* first = mesh.materials[0].textures[0];
    mesh.draw(nullptr, 1);
    EXPECT_EQ(mesh.materials[0].textures[0], first); // the same frame is not loaded again
    surface.due = 3;
    mesh.draw(nullptr, 1);
    EXPECT_STREQ(stage0_name(), "lake3");
    EXPECT_EQ(device_object.stage_textures[0], mesh.materials[0].textures[0]->device_texture);
    // A material with a texture effect keeps its own textures.
    mesh.materials[0].texture_mode = 0x01000001u;
    surface.due = 2;
    mesh.draw(nullptr, 1);
    EXPECT_STREQ(stage0_name(), "lake3");
}

} // namespace

namespace {

// A water mesh aims its second u, v set at the scene's sun as it draws its opaque pass.
TEST_F(PlaneDeviceDrawTest, WaterModeOneFollowsTheSceneSunWhileDrawing) {
    texture_manager.init();
    texture_manager.keep_cache = 0;
    {
        plane water(VERTEX_UV4, 1);
        water.create(4, 2, 1, 1);
        auto* v = static_cast<FourLayerVertex*>(water.get_vertices());
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            v[i] = {};
            v[i].position = {corners[i][0], corners[i][1], 0};
            v[i].normal = {0, 0, 1};
            v[i].uv[0][0] = v[i].uv[0][1] = 0.5f;
            v[i].uv[1][0] = corners[i][0];
            v[i].uv[1][1] = corners[i][1];
        }
        water.set_triangle(0, 0, 0, 1, 2);
        water.set_triangle(1, 0, 0, 2, 3);
        water.set_water_mode(1);
        Texture2D* t = texture_manager.new_texture2d();
        t->width = t->height = 64;
        water.materials[0].set_texture(0, t);
        texture_manager.release(t);
        auto second_u = [&] { return static_cast<FourLayerVertex*>(water.get_vertices())[0].uv[1][0]; };

        water.draw(nullptr, 1); // no sun: the set stays
        EXPECT_EQ(second_u(), 0.0f);

        Light sun;
        sun.set_kind(Light::point);
        sun.position[0] = 1000;
        scene_sun.init(&sun);
        water.draw(nullptr, 2); // the blended pass leaves it alone
        EXPECT_EQ(second_u(), 0.0f);
        water.draw(nullptr, 1);
        EXPECT_NEAR(second_u(), 0.5f + 1.0f / 64, 1e-4f);
        scene_sun.deinit();
        water.free_all();
    }
    texture_manager.deinit();
}

} // namespace

namespace {

// With the scene's stencil marks on, a marked mesh writes the top stencil bit and an unmarked one 0;
// with them off the reference is left alone.
TEST_F(PlaneDeviceDrawTest, MarkedMeshesSetTheStencilReferenceWhenTheSceneAsks) {
    ASSERT_GE(device_object.stencil_bits, 4u);
    const uint32_t top_bit = 1u << (device_object.stencil_bits - 1);
    plane p(VERTEX_STANDARD, 1);
    p.create(3, 1, 1, 1);
    p.set_triangle(0, 0, 0, 1, 2);
    Scene scene;
    View3D view;
    view.set_scene(&scene);
    auto reference = [] {
        uint32_t value = 0;
        device_object.device->GetRenderState(d3d::D3DRS_STENCILREF, &value);
        return value;
    };
    const struct {
        const char* name;
        bool marks_on;
        int32_t mark;
        uint32_t expected;
    } rows[] = {{"marked", true, 1, top_bit}, {"unmarked", true, 0, 0}, {"marks off", false, 1, 7}};
    for (const auto& row : rows) {
        scene.enable_stencil_marks(row.marks_on);
        p.set_stencil_mark(row.mark);
        device_object.device->SetRenderState(d3d::D3DRS_STENCILREF, 7);
        p.draw(&view, 1);
        EXPECT_EQ(reference(), row.expected) << row.name;
        device_object.device->SetRenderState(d3d::D3DRS_STENCILREF, 7);
        p.draw_group(&view, 1, 0, nullptr);
        EXPECT_EQ(reference(), row.expected) << row.name << " (one group)";
    }
}

} // namespace

namespace {

// Draws go to a recording device while the device object's buffers stay those of the null device.
class RecordedDrawTest : public PlaneDeviceDrawTest {
protected:
    void record() {
        real = device_object.device;
        device_object.device = &recorder;
    }
    void stop() {
        if (real) device_object.device = real;
        real = nullptr;
    }
    void TearDown() override {
        stop();
        mesh_strip_switch.deinit();
        PlaneDeviceDrawTest::TearDown();
    }
    test::RecordingDevice recorder;
    d3d::IDirect3DDevice9* real = nullptr;
};

// Two materials with strips of two and of one triangle: strip indices {0 1 2 3} and {4 5 6}.
void fill_strip_mesh(plane& p) {
    p.create(7, 3, 2, 1);
    p.set_triangle(0, 0, 0, 1, 2);
    p.set_triangle(1, 0, 1, 2, 3);
    p.set_triangle(2, 1, 4, 5, 6);
    p.group_by_material(false);
    int32_t at = p.reserve_strip(0, 2);
    for (uint16_t i = 0; i < 4; ++i) p.strip_indices[size_t(at + i)] = i;
    at = p.reserve_strip(1, 1);
    for (uint16_t i = 0; i < 3; ++i) p.strip_indices[size_t(at + i)] = uint16_t(4 + i);
}

TEST_F(RecordedDrawTest, WithTheSwitchOnStripsDrawOnePerMaterialFromTheStripIndices) {
    plane p(VERTEX_STANDARD, 0);
    fill_strip_mesh(p);
    p.draw(nullptr, 1); // switch off: the records build the buffers
    EXPECT_EQ(p.strips_on, 0);
    uint32_t index_buffers = d3d::null_device_knobs().index_buffers_created;

    mesh_strip_switch.init(true);
    p.draw(nullptr, 1); // follows the switch: a new index buffer of the strip indices
    EXPECT_EQ(p.strips_on, 1);
    EXPECT_EQ(d3d::null_device_knobs().index_buffers_created, index_buffers + 1);
    ASSERT_NE(p.index_buffer, nullptr);
    void* data = nullptr;
    ASSERT_EQ(p.index_buffer->Lock(0, 14, &data, 0), d3d::D3D_OK);
    const uint16_t expected[7] = {0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(std::memcmp(data, expected, sizeof expected), 0);
    p.index_buffer->Unlock();

    record();
    p.draw(nullptr, 1);
    stop();
    ASSERT_EQ(recorder.draws.size(), 2u);
    EXPECT_EQ(recorder.draws[0].type, d3d::D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(recorder.draws[0].first, 0u);
    EXPECT_EQ(recorder.draws[0].count, 2u);
    EXPECT_EQ(recorder.draws[0].min_vertex, 0u);
    EXPECT_EQ(recorder.draws[0].vertices, 4u);
    EXPECT_EQ(recorder.draws[1].type, d3d::D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(recorder.draws[1].first, 4u); // after the first strip's 2 + 2 indices
    EXPECT_EQ(recorder.draws[1].count, 1u);
    EXPECT_EQ(recorder.draws[1].min_vertex, 4u);

    // Off again: back to the records' triangle lists.
    mesh_strip_switch.deinit();
    recorder.draws.clear();
    p.draw(nullptr, 1);
    EXPECT_EQ(p.strips_on, 0);
    record();
    p.draw(nullptr, 1);
    stop();
    ASSERT_EQ(recorder.draws.size(), 2u);
    EXPECT_EQ(recorder.draws[0].type, d3d::D3DPT_TRIANGLELIST);
    EXPECT_EQ(recorder.draws[1].first, 6u);
}

TEST_F(RecordedDrawTest, ADynamicMeshDrawsItsStripsFromTheDynamicIndices) {
    plane p(VERTEX_STANDARD, 1);
    fill_strip_mesh(p);
    mesh_strip_switch.init(true);
    record();
    p.draw(nullptr, 1);
    stop();
    ASSERT_EQ(recorder.draws.size(), 2u);
    EXPECT_EQ(recorder.draws[0].type, d3d::D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(recorder.draws[0].count, 2u);
    EXPECT_EQ(recorder.draws[1].type, d3d::D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(recorder.draws[1].first - recorder.draws[0].first, 4u);
    EXPECT_EQ(recorder.draws[1].count, 1u);
}

// A mesh without strips, or a material whose strip is empty, draws no strip.
TEST_F(RecordedDrawTest, AnEmptyStripDrawsNothing) {
    plane p(VERTEX_STANDARD, 0);
    p.create(7, 3, 2, 1);
    p.set_triangle(0, 0, 0, 1, 2);
    p.set_triangle(1, 1, 4, 5, 6);
    p.set_triangle(2, 1, 4, 5, 6);
    p.group_by_material(false);
    int32_t at = p.reserve_strip(1, 1);
    for (uint16_t i = 0; i < 3; ++i) p.strip_indices[size_t(at + i)] = uint16_t(4 + i);
    mesh_strip_switch.init(true);
    p.draw(nullptr, 1);
    record();
    p.draw(nullptr, 1);
    stop();
    ASSERT_EQ(recorder.draws.size(), 1u);
    EXPECT_EQ(recorder.draws[0].first, 0u); // material 0's strip is empty and takes no indices
    EXPECT_EQ(recorder.draws[0].count, 1u);
}

// The view's user clip planes reach the device at the first draw after they are applied, in world space
// for the fixed-function path, once; removing them switches the device planes off.
TEST_F(RecordedDrawTest, UserClipPlanesReachTheDeviceOnTheDraw) {
    plane p(VERTEX_STANDARD, 1);
    p.create(3, 1, 1, 1);
    p.set_triangle(0, 0, 0, 1, 2);
    View3D view;
    view.add_clip_plane({0, 0, 1, -2});
    record();
    view.apply_user_clip_planes();
    p.draw(&view, 1);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_CLIPPLANEENABLE), 1);
    EXPECT_EQ(recorder.clip_planes[0][2], 1.0f);
    EXPECT_EQ(recorder.clip_planes[0][3], -2.0f);
    uint32_t sets = recorder.clip_plane_sets;
    p.draw(&view, 1);
    p.draw_group(&view, 1, 0, nullptr);
    EXPECT_EQ(recorder.clip_plane_sets, sets);
    view.remove_user_clip_planes();
    EXPECT_EQ(recorder.rs(d3d::D3DRS_CLIPPLANEENABLE), 0);
    p.draw(&view, 1);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_CLIPPLANEENABLE), 0);
    EXPECT_EQ(recorder.clip_plane_sets, sets);
    stop();
}

// For vertex shaders the planes are taken into clip space by the device's view and projection: a point
// gets the same plane value from either set.
TEST_F(RecordedDrawTest, ShaderClipPlanesAreInClipSpace) {
    d3d::D3DMATRIX view_m{}, projection{};
    view_m._11 = view_m._22 = view_m._33 = view_m._44 = 1.0f;
    view_m._41 = 3.0f;
    projection._11 = 2.0f;
    projection._22 = 0.5f;
    projection._33 = 0.1f;
    projection._34 = 1.0f;
    projection._43 = -0.1f;
    device_object.device->SetTransform(d3d::D3DTS_VIEW, &view_m);
    device_object.device->SetTransform(d3d::D3DTS_PROJECTION, &projection);
    View3D view;
    view.add_clip_plane({0.6f, 0.0f, 0.8f, -1.0f});
    view.apply_user_clip_planes();
    const Plane& clip = view.device_planes[1][0];
    const float world[4] = {1.5f, -2.0f, 4.0f, 1.0f};
    // clip = world × view × projection
    float eye[4] = {world[0] + 3.0f, world[1], world[2], 1.0f};
    float c[4] = {eye[0] * 2.0f, eye[1] * 0.5f, eye[2] * 0.1f - 0.1f, eye[2]};
    float in_world = 0.6f * world[0] + 0.8f * world[2] - 1.0f;
    float in_clip = clip.a * c[0] + clip.b * c[1] + clip.c * c[2] + clip.d * c[3];
    EXPECT_NEAR(in_clip, in_world, 1e-4f);
    EXPECT_EQ(view.device_plane_mask, 1u);
}

// The view's fog kind joins the mesh's feature flags: with device fog on the draw switches the device's
// fog on, and a view without fog switches it off again.
TEST_F(RecordedDrawTest, TheViewsFogKindReachesTheDraw) {
    plane p(VERTEX_STANDARD, 1);
    p.create(3, 1, 1, 1);
    p.set_triangle(0, 0, 0, 1, 2);
    View3D view;
    view.init();
    view.set_fog_range(10.0f, 20.0f);
    view.set_fog_mode(2);
    view.set_fog_enabled(1);
    record();
    p.draw(&view, 1);
    EXPECT_EQ(device_object.feature_flags() & 0x00E, 2u);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_FOGENABLE), 1);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_FOGSTART), int64_t(std::bit_cast<uint32_t>(10.0f)));
    view.set_fog_enabled(0);
    p.draw(&view, 1);
    EXPECT_EQ(device_object.feature_flags() & 0x00E, 0u);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_FOGENABLE), 0);
    stop();
    view.deinit();
}

// Texture mode 21 scales the scattering's extinction by the view's far plane; other modes leave it whole.
TEST_F(RecordedDrawTest, TextureModeTwentyOneScalesTheScatteringByTheFarPlane) {
    ASSERT_NE(device_object.shader, nullptr);
    plane p(VERTEX_STANDARD, 1);
    p.create(3, 1, 1, 1);
    p.set_triangle(0, 0, 0, 1, 2);
    View3D view;
    view.init();
    view.update_matrices();
    p.materials[0].texture_mode = 21;
    p.draw(&view, 1);
    EXPECT_FLOAT_EQ(device_object.shader->scattering_scale, view.far_plane * 0.0005f);
    p.materials[0].texture_mode = 1;
    p.draw(&view, 1);
    EXPECT_EQ(device_object.shader->scattering_scale, 1.0f);
    view.deinit();
}

// A skinned mesh of 50 frames sends its bone matrices in two batches: 40 frames from register offset 0 and
// 10 from offset 120, three registers a frame holding the first three rows of the transposed world matrix.
TEST_F(PlaneDeviceDrawTest, FiftyBonesUploadAtOffsetsZeroAndOneHundredTwenty) {
    ASSERT_NE(device_object.shader, nullptr);
    for (const char* name : {"VS2_0.RES", "VS1_1.RES"}) {
        std::ifstream in(test::game_data_dir() + "/RESOURCE/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        dir.write(std::string("RESOURCE/") + name,
                  std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    plane p(VERTEX_SKIN, 1);
    p.create(3, 1, 1, 50);
    p.set_triangle(0, 0, 0, 1, 2);
    for (int32_t i = 0; i < 50; ++i) {
        matrix_translation(p.get_frame(i).local, {float(i + 1), 0, 0});
        p.get_frame(i).set_dirty();
    }
    // Known values in the registers the batches must overwrite.
    const float stale[4] = {-1, -1, -1, -1};
    for (uint32_t r = 0; r < 256; ++r) device_object.device->SetVertexShaderConstantF(r, stale, 1);
    p.draw(nullptr, 1);
    ShaderVariant* variant = device_object.shader->selected;
    ASSERT_NE(variant, nullptr);
    int32_t first = variant->slots[sc_hardware_bone_matrix].first_register;
    ASSERT_GE(first, 0);
    auto x_offset_of = [&](int32_t frame) { // row 0's fourth value: the frame's x translation
        float row[4] = {};
        device_object.device->GetVertexShaderConstantF(uint32_t(first + 3 * frame), row, 1);
        return row[3];
    };
    EXPECT_EQ(x_offset_of(0), 1.0f);
    EXPECT_EQ(x_offset_of(39), 40.0f); // the last of the first batch
    EXPECT_EQ(x_offset_of(40), 41.0f); // register offset 120
    EXPECT_EQ(x_offset_of(49), 50.0f);
    float after[4] = {};
    device_object.device->GetVertexShaderConstantF(uint32_t(first + 150), after, 1);
    EXPECT_EQ(after[0], -1.0f); // nothing beyond the 50 frames
}

} // namespace
