// Whole frames on a recording device: stencil marks and shadows only with enough stencil bits, the
// shadow detail's distances, the order of translucent actors, the sun only with a sky, the scene lights
// around unlit sectors and mirrors that reflect nothing.
#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/park_scene_side.h"
#include "render3d/particles/billboard.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/render_order.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/surface.h"
#include "tests/render3d/recording_device.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/engine/installed.h"
#include "tests/support/render3d/light_aim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- The translucency order ----

struct OrderRow {
    const char* name;
    uint32_t kind_a;
    float depth_a;
    bool balsam_a;
    uint32_t kind_b;
    float depth_b;
    bool balsam_b;
    int expected;
};

void PrintTo(const OrderRow& r, std::ostream* out) { *out << r.name; }

class TranslucencyOrder : public ::testing::TestWithParam<OrderRow> {};

struct MaybeBalsam : ActorOwnerRecord {
    explicit MaybeBalsam(bool b) : balsam(b) {}
    bool is_balsam() const override { return balsam; }
    bool balsam;
};

TEST_P(TranslucencyOrder, ComparesBothWaysAlike) {
    const OrderRow& r = GetParam();
    MaybeBalsam owner_a(r.balsam_a), owner_b(r.balsam_b);
    Actor a, b;
    a.kind = r.kind_a;
    a.depth = r.depth_a;
    a.owner = a.owner_record = &owner_a;
    b.kind = r.kind_b;
    b.depth = r.depth_b;
    b.owner = b.owner_record = &owner_b;
    EXPECT_EQ(translucency_compare(&a, &b), r.expected);
    EXPECT_EQ(translucency_compare(&b, &a), -r.expected); // never a contradiction
}

const OrderRow order_rows[] = {
    {"BalsamBeforeADeeperItem", 3, 1.0f, true, 3, 50.0f, false, -1},
    {"TwoBalsamsByDepth", 3, 1.0f, true, 3, 50.0f, true, 1},
    {"TwoItemsByDepth", 3, 9.0f, false, 3, 2.0f, false, -1},
    {"EqualDepthsAreEqual", 9, 4.0f, false, 9, 4.0f, false, 0},
    {"BalsamBeforeATallActor", 3, 1.0f, true, 23, 50.0f, false, -1},
    {"TallActorBeforeAPlainItem", 23, 1.0f, false, 3, 50.0f, false, -1},
};
INSTANTIATE_TEST_SUITE_P(Table, TranslucencyOrder, ::testing::ValuesIn(order_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TranslucencyOrderUnits, TwoTranslucentUnitsFallThroughAndComeFirst) {
    Actor a, b, item;
    a.kind = b.kind = 7;
    a.translucency = b.translucency = 1;
    a.depth = 1.0f;
    b.depth = 9.0f;
    item.kind = 3;
    item.depth = 100.0f;
    EXPECT_EQ(translucency_compare(&a, &b), 0);
    EXPECT_EQ(translucency_compare(&a, &item), -1);
    EXPECT_EQ(translucency_compare(&item, &a), 1);
}

// ---- Frames ----

class SceneRenderTest : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_EQ(device_object.init(), 1u);
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        view.init();
        view.set_viewport(&screen_surface, &depth_surface, 0, 0, 799, 599);
        view.set_clip_planes(1.0f, 10000.0f, 10000.0f);
        view.set_scene(&scene);
        view.set_camera(Camera()); // at the origin looking along +x
        real = device_object.device;
        device_object.device = &recorder;
        mesh.create(4, 2, 1, 1);
        mesh.set_triangle(0, 0, 0, 1, 2);
        mesh.set_triangle(1, 0, 0, 2, 3);
        handle.first_mesh = &mesh;
        handle.bounding_radius = 2.0f;
    }
    void TearDown() override {
        actor_list.destroy_all();
        scene.deinit();
        device_object.device = real;
        view.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        handle.first_mesh = nullptr;
        config_shadow_detail = 2;
        DeviceObjectFixture::TearDown();
    }
    Sector* sector_at(float x) {
        Sector* s = scene.add_sector();
        s->init({{x, -10, -10}, {x + 20, 10, 10}}, 0);
        s->set_enabled(1);
        return s;
    }
    // An actor in a sector whose mesh carries a two-triangle shadow mesh.
    Actor* shadow_caster(Sector* s, float x) {
        ActorCreateInfo info;
        info.model = &handle;
        info.sector = s;
        info.kind = 9;
        Actor* a = actor_list.create_actor(info);
        a->set_position(x, 0, 0);
        a->casts_shadow = 1;
        a->visible = 1;
        auto* shadow = new plane(VERTEX_STANDARD, 1);
        shadow->create(3, 1, 1, 1);
        shadow->set_triangle(0, 0, 0, 1, 2);
        a->mesh->set_shadow_mesh(shadow);
        return a;
    }
    // Stencil marks on, a shadow-casting sun and one caster 110 units ahead.
    void sun_over_a_caster() {
        scene.enable_stencil_marks(true);
        Light* sun = scene.add_light();
        sun->set_kind(Light::directional);
        sun->enabled = 1;
        sun->casts_shadow = 1;
        shadow_caster(sector_at(100), 110);
    }
    uint32_t stencil_pass_writes() { return recorder.writes(test::RecordingDevice::render, 0, d3d::D3DRS_STENCILPASS); }

    test::RecordingDevice recorder;
    d3d::IDirect3DDevice9* real = nullptr;
    Surface screen_surface, depth_surface;
    Scene scene;
    View3D view;
    plane mesh{VERTEX_STANDARD, 1};
    ModelHandle handle;
};

TEST_F(SceneRenderTest, UnderFourStencilBitsNoMarksAndNoShadows) {
    sun_over_a_caster();
    device_object.stencil_bits = 2;
    scene.render(view);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILENABLE), -1);
    EXPECT_EQ(stencil_pass_writes(), 0u);
    const size_t plain_draws = recorder.draws.size(); // the actor itself

    device_object.stencil_bits = 8;
    recorder.draws.clear();
    scene.render(view);
    // The prebuilt shadow mesh up and down, then the darkening quad.
    EXPECT_EQ(recorder.draws.size(), plain_draws + 3);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILREF), 128u);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILENABLE), 0); // enabled for marks and shadows, off after
    EXPECT_GT(stencil_pass_writes(), 0u);
}

TEST_F(SceneRenderTest, TheFogBlockIsBackOnTheDeviceAfterTheShadows) {
    sun_over_a_caster();
    device_object.stencil_bits = 8;
    view.set_fog_range(150.0f, 900.0f);
    recorder.values.erase({test::RecordingDevice::render, 0, d3d::D3DRS_FOGSTART});
    scene.render(view);
    float start = 0.0f;
    const auto bits = uint32_t(recorder.rs(d3d::D3DRS_FOGSTART));
    std::memcpy(&start, &bits, sizeof start);
    EXPECT_EQ(start, 150.0f);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_FOGENABLE), 0); // the draws switch it on as they need it
}

struct DetailRow {
    const char* name;
    uint8_t detail;
    float distance;
    bool drawn;
};
void PrintTo(const DetailRow& r, std::ostream* out) { *out << r.name; }

class ShadowDetail : public SceneRenderTest, public ::testing::WithParamInterface<DetailRow> {};

// Without a posed attached mesh no stencil volume can be built, so what is drawn is the prebuilt mesh.
TEST_P(ShadowDetail, PrebuiltMeshOnlyWithinItsDistance) {
    const DetailRow& r = GetParam();
    config_shadow_detail = r.detail;
    Sector* s = sector_at(r.distance - 10);
    shadow_caster(s, r.distance);
    Light light;
    light.set_kind(Light::directional);
    int32_t inside = -1;
    EXPECT_EQ(s->draw_shadow_volumes(view, light, inside), r.drawn);
    EXPECT_EQ(inside, 0);
    if (r.drawn) {
        // Counted up with one cull mode and down with the other.
        EXPECT_EQ(stencil_pass_writes(), 2u);
        EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILPASS), d3d::D3DSTENCILOP_DECRSAT);
        EXPECT_EQ(recorder.draws.size(), 2u);
    } else {
        EXPECT_TRUE(recorder.draws.empty());
    }
}

const DetailRow detail_rows[] = {
    {"DetailTwoAtFifteenHundred", 2, 1500.0f, true},
    {"DetailTwoAtFiveThousand", 2, 5000.0f, false},
    {"DetailZeroNear", 0, 200.0f, true},
};
INSTANTIATE_TEST_SUITE_P(Table, ShadowDetail, ::testing::ValuesIn(detail_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// The closed eight-corner cube of side 2 around the origin.
plane* closed_cube() {
    struct V {
        Vec3 p, n;
        uint32_t diffuse;
        float u, v;
    };
    static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    auto* p = new plane(VERTEX_STANDARD, 1);
    p->create(8, 12, 1, 0);
    auto* v = static_cast<V*>(p->get_vertices());
    for (int i = 0; i < 8; ++i)
        v[i] = {{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f}, {}, 0xFFFFFFFF, 0, 0};
    for (int f = 0; f < 6; ++f) {
        p->set_triangle(f * 2, 0, uint16_t(faces[f][0]), uint16_t(faces[f][1]), uint16_t(faces[f][2]));
        p->set_triangle(f * 2 + 1, 0, uint16_t(faces[f][0]), uint16_t(faces[f][2]), uint16_t(faces[f][3]));
    }
    return p;
}

TEST_F(SceneRenderTest, AnAnimatedActorsStencilVolumeFollowsItsPose) {
    // One bone that walks 5 units along x over a second.
    AnimTemplate walk;
    walk.actions.resize(1);
    std::strcpy(walk.actions[0].name, "WALK");
    walk.actions[0].mode = 0;
    walk.actions[0].start = 0.0f;
    walk.actions[0].end = 1000.0f;
    walk.action_order = {0};
    walk.action_count = walk.track_count = 1;
    walk.tracks.resize(1);
    walk.tracks[0].keys = {{0.0f, {0, 0, 0, 1}, {0, 0, 0}}, {1000.0f, {0, 0, 0, 1}, {5, 0, 0}}};
    walk.state = AnimTemplate::loaded;

    plane* cube = closed_cube();
    cube->use_frames(mesh.frames, mesh.frame_count);
    mesh.set_attached_mesh(cube);
    Sector* s = sector_at(100);
    ActorCreateInfo info;
    info.model = &handle;
    info.sector = s;
    info.kind = 9;
    Actor* a = actor_list.create_actor(info);
    a->set_position(110, 0, 0);
    a->visible = 1;
    Light light;
    light.set_kind(Light::directional);
    light.pitch = 1.0f;
    int32_t inside = 0;

    app_game_time_ms = 0;
    a->set_action(&walk, "WALK", 0, 0, 0, 0.0f);
    EXPECT_FALSE(s->draw_shadow_volumes(view, light, inside)); // no pose evaluated yet
    app_game_time_ms = 1000;
    a->draw(view, 1);
    recorder.draws.clear();
    EXPECT_TRUE(s->draw_shadow_volumes(view, light, inside));
    EXPECT_EQ(recorder.draws.size(), 2u); // counted up and down, no prebuilt mesh
    EXPECT_FLOAT_EQ(recorder.transforms[d3d::D3DTS_WORLD]._41, 115.0f);
    mesh.set_attached_mesh(nullptr);
}

TEST_F(SceneRenderTest, AnAmbientLightCastsNoVolume) {
    Sector* s = sector_at(100);
    shadow_caster(s, 110);
    Light light; // ambient
    int32_t inside = 0;
    EXPECT_FALSE(s->draw_shadow_volumes(view, light, inside));
}

TEST_F(SceneRenderTest, AnUnlitSectorSwitchesTheSceneLightsOffAndTheNextOnAgain) {
    Light* light = scene.add_light();
    light->set_kind(Light::directional);
    light->enabled = 1;
    sector_at(20);             // near
    sector_at(200)->unlit = 1; // far: drawn first
    scene.render(view);
    // On at the start, off for the far sector and on for the near one in both passes, off at the end.
    const std::vector<bool> expected = {true, false, true, false, true, false};
    EXPECT_EQ(recorder.light_switches, expected);
    EXPECT_EQ(scene.lights_switched_off, 1);
}

// A park with a sun for every scene, counting how often it is asked.
struct SunnyPark : ParkSceneSide {
    Billboard* sun_billboard(const Scene&) override {
        ++asked;
        return &sun;
    }
    Billboard sun;
    int asked = 0;
};

TEST_F(SceneRenderTest, NoSkyNoSun) {
    SunnyPark park;
    test::Installed<ParkSceneSide> scope(park);
    scene.render(view);
    EXPECT_EQ(park.asked, 0);
}

// The sun stands behind the camera, but its quad is shown 1000 units toward the camera: in front of it.
TEST_F(SceneRenderTest, TheSunIsTurnedToTheCameraAndTestedWhereItIsShown) {
    auto* sky = new plane(VERTEX_STANDARD, 1);
    sky->create(3, 1, 1, 1);
    sky->set_triangle(0, 0, 0, 1, 2);
    scene.set_sky(sky);
    SunnyPark park;
    park.sun.create({-500, 0, 0}, 10, 10, "", 0, 255, 255, 255, 255, 1000.0f, 0, 0, 0, 6, 0x20000, 2, 0, 0);
    ASSERT_NE(park.sun.mesh(), nullptr);
    test::Installed<ParkSceneSide> scope(park);
    scene.render(view);
    const size_t with_sun = recorder.draws.size();
    Vec3 shown;
    park.sun.effective_position(shown, view);
    EXPECT_FLOAT_EQ(shown.x, 500.0f);
    const Vec3 placed = matrix_get_translation(park.sun.mesh()->get_frame(0).local);
    EXPECT_FLOAT_EQ(placed.x, shown.x); // turned toward this view's camera

    park.sun.toward_camera = 0.0f; // shown where it stands: behind the camera
    recorder.draws.clear();
    scene.render(view);
    EXPECT_EQ(recorder.draws.size() + 1, with_sun);
}

TEST_F(SceneRenderTest, TheDrawCounterStartsAtNoughtBeforeTheOrderedOpaquePass) {
    auto* floor = new plane(VERTEX_STANDARD, 1);
    floor->create(3, 1, 1, 1);
    floor->set_triangle(0, 0, 0, 1, 2);
    sector_at(100)->set_mesh(floor);
    RenderOrder order;
    order.init();
    view.order = &order;
    recorder.watched = &view.draw_count;
    view.draw_count = 7; // left from another frame
    scene.render(view);
    view.order = nullptr;
    order.deinit();
    ASSERT_FALSE(recorder.watched_at_draws.empty()); // the floor, drawn by the order
    EXPECT_EQ(recorder.watched_at_draws.front(), 0);
}

TEST_F(SceneRenderTest, AReflectiveMaterialWithoutBlendFourteenReflectsNothing) {
    struct CountingScene : Scene {
        void render(View3D&) override { ++renders; }
        int renders = 0;
    } counting;
    Sector* s = counting.add_sector();
    s->init({{0, -10, -10}, {20, 10, 10}}, 0);
    s->set_enabled(1);
    auto* wall = new plane(VERTEX_STANDARD, 1);
    wall->create(3, 1, 1, 1);
    wall->set_triangle(0, 0, 0, 1, 2);
    wall->materials[0].reflection = 0.5f; // reflective, but blend mode 0
    s->set_mesh(wall);
    view.set_scene(&counting);
    device_object.stencil_bits = 8;
    counting.render_mirrors(view);
    EXPECT_EQ(counting.renders, 0);
    view.set_scene(&scene);
    counting.deinit();
}

TEST_F(SceneRenderTest, AMirrorIsLeftOutOfItsOwnReflectionWhichTakesNoStencilMarks) {
    struct Watching : Scene {
        void render(View3D& v) override {
            ++renders;
            seen = reflecting;
            marks = stencil_marks();
            Scene::render(v);
        }
        const plane* seen = nullptr;
        bool marks = true;
        int renders = 0;
    } watching;
    watching.enable_stencil_marks(true);
    Sector* s = watching.add_sector();
    s->init({{0, -10, -10}, {20, 10, 10}}, 0);
    s->set_enabled(1);
    // A mirror quad across the view at x = 10, facing the camera.
    auto* glass = new plane(VERTEX_STANDARD, 1);
    glass->create(3, 1, 1, 1);
    struct V {
        Vec3 p, n;
        uint32_t diffuse;
        float u, v;
    };
    auto* v = static_cast<V*>(glass->get_vertices());
    v[0] = {{10, -5, -5}, {-1, 0, 0}, 0xFFFFFFFF, 0, 0};
    v[1] = {{10, 5, -5}, {-1, 0, 0}, 0xFFFFFFFF, 0, 0};
    v[2] = {{10, 0, 5}, {-1, 0, 0}, 0xFFFFFFFF, 0, 0};
    glass->set_triangle(0, 0, 0, 1, 2);
    glass->materials[0].blend_mode = 14;
    glass->materials[0].reflection = 1.0f;
    glass->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    s->set_mesh(glass);
    view.set_scene(&watching);
    device_object.stencil_bits = 8;
    recorder.draws.clear();
    watching.render_mirrors(view);
    EXPECT_EQ(watching.renders, 1);
    EXPECT_EQ(watching.seen, glass);
    EXPECT_FALSE(watching.marks);
    // Afterwards the scene is as it was; the reflection drew nothing of the mirror (only its mark).
    EXPECT_EQ(watching.reflecting, nullptr);
    EXPECT_TRUE(watching.stencil_marks());
    EXPECT_EQ(recorder.draws.size(), 1u);
    view.set_scene(&scene);
    watching.deinit();
}

} // namespace

namespace {

struct DarkenRow {
    const char* name;
    Colour colour;
    size_t draws; // the volume up and down, plus the darkening quad when there is light
};
void PrintTo(const DarkenRow& r, std::ostream* out) { *out << r.name; }

class SectorLightShadow : public SceneRenderTest, public ::testing::WithParamInterface<DarkenRow> {};

TEST_P(SectorLightShadow, DarkensOnlyWithLight) {
    const DarkenRow& r = GetParam();
    Sector* s = sector_at(100);
    shadow_caster(s, 110);
    Light* own = s->add_light();
    own->set_kind(Light::directional);
    own->enabled = 1;
    own->casts_shadow = 1;
    own->colour = r.colour;
    s->render_light_shadows(view, nullptr, 0, 8);
    EXPECT_EQ(recorder.draws.size(), r.draws);
    EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILENABLE), 0);
    if (r.draws == 3) {
        EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILREF), 128);
    }
}

const DarkenRow darken_rows[] = {
    {"BlackLightDrawsNoQuad", {0, 0, 0, 255}, 2},
    {"RedLightDarkens", {255, 0, 0, 255}, 3},
};
INSTANTIATE_TEST_SUITE_P(Table, SectorLightShadow, ::testing::ValuesIn(darken_rows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct InsideRow {
    const char* name;
    float yaw, pitch; // the light's angles (its direction is their view direction)
    int32_t inside;
};
void PrintTo(const InsideRow& r, std::ostream* out) { *out << r.name; }

class CameraInVolume : public SceneRenderTest, public ::testing::WithParamInterface<InsideRow> {};

// A closed cube 50 units ahead of the camera as the actor's static attached mesh: a stencil volume.
TEST_P(CameraInVolume, CountsTheVolumesTheCameraIsIn) {
    const InsideRow& r = GetParam();
    Sector* s = sector_at(40);
    Actor* a = shadow_caster(s, 50);
    // An attached mesh moves with the actor mesh's frames, as the copies of a model's do.
    plane* cube = closed_cube();
    cube->use_frames(a->mesh->frames, a->mesh->frame_count);
    a->mesh->set_attached_mesh(cube);
    Light light;
    light.set_kind(Light::directional);
    light.yaw = r.yaw;
    light.pitch = r.pitch;
    int32_t inside = -1;
    EXPECT_TRUE(s->draw_shadow_volumes(view, light, inside));
    EXPECT_EQ(inside, r.inside);
    // The volume counted up and down.
    EXPECT_EQ(recorder.draws.size(), 2u);
    ASSERT_FALSE(recorder.draws.empty());
    EXPECT_TRUE(recorder.draws[0].indexed);
}

// Angles whose direction points along -x (the cube shades the camera) or straight down.
InsideRow aimed(const char* name, Vec3 d, int32_t inside) {
    Light light;
    test::aim_light(light, d);
    return {name, light.yaw, light.pitch, inside};
}

INSTANTIATE_TEST_SUITE_P(Table, CameraInVolume,
                         ::testing::Values(aimed("LightBeyondTheCube", {-1, 0, 0}, 1),
                                           aimed("LightFromAbove", {0, 0, -1}, 0)),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct StencilBitsRow {
    const char* name;
    uint32_t bits;
    bool shadows;
};
void PrintTo(const StencilBitsRow& r, std::ostream* out) { *out << r.name; }

class StencilBits : public SceneRenderTest, public ::testing::WithParamInterface<StencilBitsRow> {};

// Stencil shadows need four bits of stencil: with three the frame has none.
TEST_P(StencilBits, ShadowsFromFourBits) {
    const StencilBitsRow& r = GetParam();
    sun_over_a_caster();
    device_object.stencil_bits = r.bits;
    scene.render(view);
    EXPECT_EQ(stencil_pass_writes() > 0, r.shadows);
    if (r.shadows) {
        EXPECT_EQ(recorder.rs(d3d::D3DRS_STENCILREF), int64_t(1) << (r.bits - 1));
    }
}

const StencilBitsRow stencil_bits_rows[] = {{"ThreeBits", 3, false}, {"FourBits", 4, true}};
INSTANTIATE_TEST_SUITE_P(Table, StencilBits, ::testing::ValuesIn(stencil_bits_rows),
                         [](const auto& info) { return std::string(info.param.name); });

struct VolumeDistanceRow {
    const char* name;
    float distance;
    bool volume; // else the prebuilt one-triangle shadow mesh
};
void PrintTo(const VolumeDistanceRow& r, std::ostream* out) { *out << r.name; }

class StencilVolumeDistance : public SceneRenderTest, public ::testing::WithParamInterface<VolumeDistanceRow> {};

// At shadow detail 2 an actor within 1000 units casts its stencil volume, one further away its
// prebuilt shadow mesh.
TEST_P(StencilVolumeDistance, VolumeOnlyWithinAThousandUnits) {
    const VolumeDistanceRow& r = GetParam();
    config_shadow_detail = 2;
    Sector* s = sector_at(r.distance - 10);
    Actor* a = shadow_caster(s, r.distance);
    plane* cube = closed_cube();
    cube->use_frames(a->mesh->frames, a->mesh->frame_count);
    a->mesh->set_attached_mesh(cube);
    Light light;
    light.set_kind(Light::directional);
    int32_t inside = -1;
    EXPECT_TRUE(s->draw_shadow_volumes(view, light, inside));
    ASSERT_EQ(recorder.draws.size(), 2u); // up and down
    EXPECT_EQ(recorder.draws[0].count > 1, r.volume);
}

const VolumeDistanceRow volume_distance_rows[] = {{"NineHundredNinetyFive", 995.0f, true},
                                                  {"OneThousandAndFive", 1005.0f, false}};
INSTANTIATE_TEST_SUITE_P(Table, StencilVolumeDistance, ::testing::ValuesIn(volume_distance_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// The darkening of a sector light's shadow weakens with the ambient light around: half the scene's
// ambient (200) and all of the sector's (50) against half the scene's other light (100) and the
// sector's (255) give 255 × 255 / 305 × (1 − 150 / 455), rounded: 143.
TEST_F(SceneRenderTest, SectorShadowDarkeningWeakensWithTheAmbientLight) {
    Sector* s = sector_at(100);
    shadow_caster(s, 110);
    Light scene_ambient, scene_sun;
    scene_ambient.colour = {200, 0, 0, 255};
    scene_sun.set_kind(Light::directional);
    scene_sun.colour = {0, 100, 0, 255};
    Light* const scene_lights[] = {&scene_ambient, &scene_sun};
    Light* own_ambient = s->add_light();
    own_ambient->enabled = 1;
    own_ambient->casts_shadow = 1;
    own_ambient->colour = {0, 0, 50, 255};
    Light* own = s->add_light();
    own->set_kind(Light::directional);
    own->enabled = 1;
    own->casts_shadow = 1;
    own->colour = {255, 0, 0, 255};
    s->render_light_shadows(view, scene_lights, 2, 8);
    ASSERT_EQ(recorder.draws.size(), 3u); // the volume up and down, then the darkening quad
    const uint32_t stride = 28, first = recorder.draws[2].first;
    void* data = nullptr;
    d3d::IDirect3DVertexBuffer9* quad = device_object.vertex_buffers[VERTEX_SCREEN];
    ASSERT_EQ(quad->Lock(first * stride, 6 * stride, &data, 0), d3d::D3D_OK);
    uint32_t diffuse = 0;
    std::memcpy(&diffuse, static_cast<uint8_t*>(data) + 16, sizeof diffuse);
    quad->Unlock();
    EXPECT_EQ(diffuse >> 24, 143u);
}

// A plain actor of its own model with `triangles` triangles, all drawn in the translucent pass.
struct TranslucentActor {
    TranslucentActor(Sector* s, float x, int triangles) : mesh(VERTEX_STANDARD, 1) {
        mesh.create(triangles + 2, triangles, 1, 1);
        for (int t = 0; t < triangles; ++t) mesh.set_triangle(t, 0, 0, uint16_t(t + 1), uint16_t(t + 2));
        mesh.materials[0].pass = 2;
        handle.first_mesh = &mesh;
        handle.bounding_radius = 2.0f;
        ActorCreateInfo info;
        info.model = &handle;
        info.sector = s;
        info.kind = 9;
        actor = actor_list.create_actor(info);
        actor->set_position(x, 0, 0);
    }
    ~TranslucentActor() { handle.first_mesh = nullptr; }
    plane mesh;
    ModelHandle handle;
    Actor* actor = nullptr;
};

// Translucent actors are drawn from the farthest to the nearest, whatever order they joined the sector.
TEST_F(SceneRenderTest, TranslucentActorsAreDrawnFarToNear) {
    Sector* s = sector_at(10);
    TranslucentActor near(s, 20.0f, 1), far(s, 80.0f, 3), middle(s, 50.0f, 2);
    for (TranslucentActor* t : {&near, &far, &middle}) ASSERT_TRUE(t->actor->is_visible(view, 1));
    recorder.draws.clear();
    s->render(view, 2);
    std::vector<uint32_t> order;
    for (const auto& d : recorder.draws) order.push_back(d.count);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 2, 1}));
    actor_list.destroy_all();
}

} // namespace
