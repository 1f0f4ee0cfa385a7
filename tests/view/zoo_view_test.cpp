// The park view: the shown zoo and its scenes in the views, clip planes from the far-clip setting, the fog
// read once and its colour from the light-scattering constants, and the shadow-quality switches.
#include "view/zoo_view.h"

#include "engine/config_options.h"
#include "engine/files/file.h"
#include "game/app/game_app.h"
#include "render3d/geometry.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/particles/billboard.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "tests/support/world/fake_units.h"
#include "tests/view/view_fixture.h"
#include "view/drawing/shadow_setting.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/view_saves.h"
#include "world/nature/dynamic_grass.h"
#include "world/park/edit/zoo_undo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The view under test is one global object, so each test makes it afresh and releases it again.
// What a test leaves in the plain fields would otherwise reach the next one.
class ZooViewTest : public test::ViewFixture {
protected:
    // The base set-up runs first, because init reads settings and camera presets that have to be
    // loaded by then.
    void SetUp() override {
        ViewFixture::SetUp();
        zoo_view.init();
    }
    // The order is the reverse of SetUp: the grass and the view are released while what the base
    // fixture made still stands.
    void TearDown() override {
        dynamic_grass.deinit(); // a tick plants the shown park's grass
        zoo_view.deinit();
        // The shown id and the shadow setting are plain globals, so they are put back by hand.
        zoo_view.zoo_id = 0;
        config_shadow_detail = 0;
        ViewFixture::TearDown();
    }
};

// The null checks use ASSERT because the lines after them read through these pointers; with EXPECT
// a failed init would end in a crash instead of a report.
TEST_F(ZooViewTest, InitTakesThePresetCameraAndMakesThePreviews) {
    ASSERT_NE(zoo_view.view, nullptr);
    ASSERT_NE(zoo_view.def_cam, nullptr);
    EXPECT_FLOAT_EQ(zoo_view.def_cam->centre.x, 100.0f);
    EXPECT_FLOAT_EQ(zoo_view.def_cam->distance, 700.0f);
    EXPECT_FLOAT_EQ(zoo_view.view->current_camera.pitch, 0.6f);
    EXPECT_FLOAT_EQ(zoo_view.first_person_draw_dist, 0.5f);
    EXPECT_EQ(zoo_view.back_view->perspective_far, 65537.0f);
    EXPECT_NE(zoo_view.modes().place_unit_modes().animal_preview, nullptr);
    EXPECT_EQ(zoo_view.modes().place_item_type, 1);
}

// A loaded game's camera is the one both views show: the sky behind the park turns with the park.
TEST_F(ZooViewTest, ALoadedCameraIsTakenByBothViews) {
    add_zoo(16, 16);
    zoo_view.set_zoo(1);
    Camera saved = zoo_view.view->current_camera;
    saved.centre = {300.0f, 200.0f, 0.0f};
    saved.yaw = 1.25f;
    zoo_view.view->set_camera(saved);
    {
        // The inner scope ends the writing File's life before the same file is opened for reading
        // below.
        File f;
        ASSERT_TRUE(f.create("VIEW.BIN", 0, 1));
        ASSERT_EQ(zoo_view_saves.write_record(f), 1);
    }
    // Both views are turned to a different camera and the zoo is taken out before the read. The
    // yaw 1.25, the centre 300 and the shown id 1 found afterwards can then only come from the
    // record.
    Camera other = saved;
    other.yaw = -0.5f;
    other.centre.x = 10.0f;
    zoo_view.view->set_camera(other);
    zoo_view.back_view->set_camera(other);
    zoo_view.set_zoo(0);
    File f;
    ASSERT_TRUE(f.open("VIEW.BIN", 0, 1));
    ASSERT_EQ(zoo_view_saves.read_record(f), 1);
    for (View3D* v : {zoo_view.view, zoo_view.back_view}) {
        EXPECT_FLOAT_EQ(v->current_camera.yaw, 1.25f);
        EXPECT_FLOAT_EQ(v->current_camera.centre.x, 300.0f);
    }
    EXPECT_EQ(zoo_view.zoo_id, 1);
}

// Ids count from 1 to the number of zoos. With two zoos 1 and 2 are found, while 0, -1 and 3 give
// null instead of reaching outside the list.
TEST_F(ZooViewTest, CurrentZooIsNullForIdsNamingNoZoo) {
    add_zoo(16, 16);
    add_zoo(16, 16);
    struct Row {
        int16_t id;
        bool found;
    };
    for (Row r : {Row{0, false}, Row{-1, false}, Row{1, true}, Row{2, true}, Row{3, false}}) {
        zoo_view.zoo_id = r.id;
        EXPECT_EQ(zoo_view.current_zoo() != nullptr, r.found) << r.id;
    }
    // The id stays 2 while the list shrinks to one zoo. The null shows that the zoo is looked up
    // at the call and not kept as a pointer, which would now point at a removed zoo.
    zoo_view.zoo_id = 2;
    zoo_list.remove_last();
    EXPECT_EQ(zoo_view.current_zoo(), nullptr);
}

TEST_F(ZooViewTest, ShowingAZooGivesTheViewsItsScenesAndFog) {
    Zoo& zoo = add_zoo(16, 16);
    zoo_view.set_zoo(1);
    ZooDrawing& d = drawing_of(zoo);
    // One zoo feeds two views: the main view takes the park scene and the back view the sky scene.
    // Fog is switched on for the main view alone.
    EXPECT_EQ(zoo_view.park_scene(), d.scene);
    EXPECT_EQ(zoo_view.back_view->scene, d.back_scene);
    EXPECT_EQ(zoo_view.view->fog_enabled(), 1);
    EXPECT_EQ(zoo_view.view->fog_mode(), 2);
    EXPECT_EQ(zoo_view.back_view->fog_enabled(), 0);
    // The fog ends at the far plane, 8000, and starts 1500 units before it.
    EXPECT_FLOAT_EQ(zoo_view.view->fog_end, 8000.0f);
    EXPECT_FLOAT_EQ(zoo_view.view->fog_start, 6500.0f);
    EXPECT_EQ(side.shown_zoo(), &zoo);
    EXPECT_EQ(side.main_view(), zoo_view.view);

    // The fog keys are read once: a changed resource does not reach the running view.
    load_gameplay("[NEARCLIP] 8.0\r\n[MIFARCLI] 2000.0\r\n[MAFARCLI] 8000.0\r\n[FOGDIST] 9000.0\r\n[FOGENABL] 0\r\n");
    zoo_view.set_zoo(1);
    EXPECT_FLOAT_EQ(zoo_view.view->fog_start, 6500.0f);

    // Only one zoo exists, so 5 names none. Both views must then drop their scenes and not go on
    // showing the last zoo.
    zoo_view.set_zoo(5);
    EXPECT_EQ(zoo_view.park_scene(), nullptr);
    EXPECT_EQ(zoo_view.back_view->scene, nullptr);
}

TEST_F(ZooViewTest, ReleasingTheShownZooTakesItsScenesOutOfTheViews) {
    Zoo& zoo = add_zoo(16, 16);
    zoo_view.set_zoo(1);
    // The zoo is released while it is still shown, with no set_zoo(0) before it. The release
    // itself has to clear both scene pointers, or the render below would follow them into freed
    // scenes.
    zoo.deinit();
    EXPECT_EQ(zoo_view.park_scene(), nullptr);
    EXPECT_EQ(zoo_view.back_view->scene, nullptr);
    zoo_view.render(); // draws nothing, touches nothing released
}

TEST_F(ZooViewTest, FogStartsAtZeroWhenTheFogDistanceIsBeyondTheFarPlane) {
    // New keys take effect only after the view is taken down and made again, so the resource is
    // swapped between deinit and init.
    zoo_view.deinit();
    load_gameplay("[NEARCLIP] 8.0\r\n[MIFARCLI] 2000.0\r\n[MAFARCLI] 8000.0\r\n[FOGDIST] 9000.0\r\n[FOGENABL] 1\r\n");
    zoo_view.init();
    add_zoo(16, 16);
    zoo_view.set_zoo(1);
    // Counting 9000 back from the far plane at 8000 would give -1000; the start is held at 0
    // instead.
    EXPECT_FLOAT_EQ(zoo_view.view->fog_start, 0.0f);
}

// A setting and the far plane it must give. The plane runs linearly from 2000 at 2049 to 8000 at
// 8193: 5121 is 3072 of the 6144 steps, so 2000 + 0.5 × 6000 = 5000. The setting is not clamped:
// 11265 is 9216 steps up, and 2000 + 1.5 × 6000 = 11000.
struct ClipCase {
    const char* name;
    int16_t setting;
    float far;
};

class ClipPlanes : public ZooViewTest, public ::testing::WithParamInterface<ClipCase> {};

// The perspective and the orthographic projection must get the same far plane, so that switching
// between them does not change how far the park is drawn. The near plane does not depend on the
// setting.
TEST_P(ClipPlanes, FarPlaneRunsBetweenTheTwoKeys) {
    view_settings.far_clip = GetParam().setting;
    zoo_view.set_clip_planes();
    EXPECT_FLOAT_EQ(zoo_view.view->near_plane, 8.0f);
    EXPECT_NEAR(zoo_view.view->perspective_far, GetParam().far, 0.01f);
    EXPECT_NEAR(zoo_view.view->ortho_far, GetParam().far, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Settings, ClipPlanes,
                         ::testing::Values(ClipCase{"Nearest", 2049, 2000.0f}, ClipCase{"Middle", 5121, 5000.0f},
                                           ClipCase{"Farthest", 8193, 8000.0f},
                                           ClipCase{"BeyondExtrapolates", 11265, 11000.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FogCase {
    const char* name;
    float phase_g;
    // The channels are cut to whole numbers, not rounded, as 106.21 and 169.35 in the cases below
    // become 106 and 169.
    int red, green; // worked by hand
};

class FogColour : public ZooViewTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogColour, IsTheLightScatteredIntoALevelRay) {
    Zoo& zoo = add_zoo(16, 16);
    zoo_view.set_zoo(1);
    // The sky is handed to the scene and not deleted here. The zoo is shown first, so this is the
    // scene the back view already holds.
    auto* sky = new plane(VERTEX_STANDARD, 0);
    sky->create(0, 0, 1, 0);
    sky->materials[0].texture_mode = 14; // the scattering sky
    drawing_of(zoo).back_scene->set_sky(sky);

    zoo_view.mode = ZooView::mode_scattering; // the view's own constants
    ScatteringParams& p = zoo_view.scattering;
    const float rayleigh[3] = {5e-6f, 1e-5f, 0.0f};
    // Blue keeps zero in all three coefficients, so its total scattering is 0 and a plain division
    // by that total would have no result. This channel checks the separate path for it.
    for (int i = 0; i < 3; ++i) {
        p.rayleigh[i] = rayleigh[i];
        p.mie1[i] = i < 2 ? 2e-5f : 0.0f;
        p.mie2[i] = i < 2 ? 1e-5f : 0.0f;
    }
    p.sun_direction[0] = 0.5f;
    p.sun_colour[0] = 1.0f;
    p.sun_colour[1] = 0.9f;
    p.sun_intensity = 100.0f;
    p.rayleigh_multiplier = 0.2f;
    p.mie_multiplier = 0.01f;
    p.inscattering_multiplier = 0.3f;
    p.phase_g = GetParam().phase_g;
    p.distance_modifier = 1.0f;
    // The colour is worked out at this call from the values set above, so all of them have to be
    // in place before it.
    zoo_view.update_fog();
    Colour c = zoo_view.view->fog_colour;
    EXPECT_EQ(int(c.r), GetParam().red);
    EXPECT_EQ(int(c.g), GetParam().green);
    EXPECT_EQ(c.b, 255); // nothing scatters: the last colour (white) stays
    EXPECT_EQ(c.a, 255);
}

// A negative asymmetry makes the phase's base negative here (-0.8): its magnitude counts, as in the sky.
INSTANTIATE_TEST_SUITE_P(Asymmetries, FogColour,
                         ::testing::Values(FogCase{"Forward", 0.8f, 102, 166},    // 102.35, 166.20
                                           FogCase{"Backward", -0.9f, 106, 169}), // 106.21, 169.35
                         [](const auto& info) { return std::string(info.param.name); });

// Before the frame the park's sunlight turns to fall from the camera's direction, 45° down, and the sun
// billboard stands 1500 units from the camera against the scattering block's sun direction.
TEST_F(ZooViewTest, PreRenderTurnsTheSunlightWithTheCameraAndPlacesTheSun) {
    Zoo& zoo = add_zoo(16, 16);
    zoo_view.set_zoo(1);
    ZooDrawing& d = drawing_of(zoo);
    ASSERT_NE(d.sun, nullptr);
    Light* directional = d.scene->add_light();
    directional->set_kind(Light::directional);
    // The ambient light is the control: pre_render may turn directional lights and must leave this
    // one's angles alone.
    Light* ambient = d.scene->add_light();
    ambient->set_kind(Light::ambient);
    zoo_view.mode = ZooView::mode_scattering; // the view keeps its own scattering block
    // The direction is deliberately not of unit length. (0, 3, -4) has length 5 and becomes (0,
    // 0.6, -0.8); times 1500 and reversed it is (0, -900, 1200), the offset from the eye expected
    // below. Without normalising, the sun would stand five times too far away.
    zoo_view.scattering.sun_direction[0] = 0.0f;
    zoo_view.scattering.sun_direction[1] = 3.0f;
    zoo_view.scattering.sun_direction[2] = -4.0f;
    zoo_view.pre_render();

    EXPECT_FLOAT_EQ(directional->yaw, zoo_view.view->current_camera.yaw);
    EXPECT_FLOAT_EQ(directional->pitch, 0.7853982f);
    EXPECT_FLOAT_EQ(ambient->pitch, 1.5707964f); // other kinds keep their angles
    // The distance is measured from the eye, taken from the camera's world matrix. The camera's
    // centre is the point looked at and lies elsewhere.
    Vec3 eye = matrix_get_translation(zoo_view.view->camera_world_matrix());
    EXPECT_NEAR(d.sun->position.x, eye.x, 1e-2f);
    EXPECT_NEAR(d.sun->position.y, eye.y - 900.0f, 1e-2f);
    EXPECT_NEAR(d.sun->position.z, eye.z + 1200.0f, 1e-2f);
    // The mode is a field of the global view, so it is set back for the tests that follow.
    zoo_view.mode = 0;
}

// The tick runs the shown park and resets the main view's clearing only while the game runs; a paused game
// keeps both as they are.
TEST_F(ZooViewTest, TheTickRunsTheParkOnlyWhileTheGameRuns) {
    // The one visitor in the park's unit list serves as the probe: a park tick leaves one entry in
    // the fake units' log, and no entry means that the park stood still.
    Zoo& zoo = add_zoo(16, 16);
    zoo_view.set_zoo(1);
    test::FakeUnits units;
    test::InstalledUnits scope(units);
    uint16_t id = 3;
    zoo.list(list_units).add(&id);
    units.add(id, UnitKind::visitor);
    // The speed belongs to the global game object and is put back at the end.
    const float speed = game_app.speed;
    struct Row {
        float speed;
        size_t ticks;
        uint8_t clear_depth;
    };
    for (Row r : {Row{0.0f, 0, 1}, Row{1.0f, 1, 0}}) {
        units.log.clear();
        // The depth clearing is set to 1 before each row. A 0 afterwards can then only come from
        // the tick, and a 1 means that the tick left it alone.
        zoo_view.view->set_clear(0, 1, zoo_view.view->clear_colour);
        game_app.speed = r.speed;
        zoo_view.tick();
        EXPECT_EQ(units.log.size(), r.ticks) << "speed " << r.speed;
        EXPECT_EQ(zoo_view.view->clear_depth, r.clear_depth) << "speed " << r.speed;
    }
    game_app.speed = speed;
}

// The tools' geometry of one frame is gone after the views drew it; the mesh stays with the scene.
TEST_F(ZooViewTest, RenderEmptiesTheDynamicMeshAfterTheViewsDrew) {
    add_zoo(16, 16);
    zoo_view.set_zoo(1);
    Scene* scene = zoo_view.park_scene();
    ASSERT_NE(scene, nullptr);
    auto* mesh = new plane(VERTEX_STANDARD, 0);
    // The mesh has to hold something before the frame, or the zeros after it would prove nothing;
    // hence the check on its 4 vertices.
    mesh->create(4, 2, 1, 1);
    scene->set_overlay_mesh(mesh);
    ASSERT_EQ(mesh->vertex_count, 4);
    zoo_view.render();
    // The same mesh object must still hang on the scene: emptying clears its contents and does not
    // delete or replace it, so the tools can fill it again for the next frame.
    EXPECT_EQ(scene->overlay_mesh, mesh);
    EXPECT_EQ(mesh->vertex_count, 0);
    EXPECT_EQ(mesh->triangle_count, 0);
    EXPECT_TRUE(mesh->materials.empty());
}

TEST_F(ZooViewTest, LeaveReturnsToModeZeroWithoutUndo) {
    zoo_view.mode = 9;
    int deleted = 0;
    // Both undo objects count into the same variable when they are deleted. The modes own them, so
    // leave has to delete both and null both pointers; the 2 shows that neither was leaked or
    // deleted twice.
    zoo_view.modes().undo = new test::CountedUndo(deleted);
    zoo_view.modes().terrain_undo = new test::CountedUndo(deleted);
    zoo_view.leave();
    EXPECT_EQ(zoo_view.mode, 0);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().terrain_undo, nullptr);
    EXPECT_EQ(deleted, 2);
}

// The same three objects go through setting 0 and then 4, so the second round checks a change from
// off to on and not just a first value. The setting is read when apply_shadow_setting is called,
// so a change reaches an object only through another call.
TEST_F(ZooViewTest, ShadowQualitySwitchesMarksCastingAndLightTags) {
    Scene scene;
    plane mesh(VERTEX_STANDARD, 0);
    Light light;
    config_shadow_detail = 0;
    apply_shadow_setting(scene);
    apply_shadow_setting(mesh);
    apply_shadow_setting(light);
    EXPECT_FALSE(scene.stencil_marks());
    EXPECT_EQ(mesh.stencil_mark(), 0);
    EXPECT_EQ(light.casts_shadow, 0u);
    config_shadow_detail = 4;
    apply_shadow_setting(scene);
    apply_shadow_setting(mesh);
    apply_shadow_setting(light);
    EXPECT_TRUE(scene.stencil_marks());
    EXPECT_EQ(mesh.stencil_mark(), 1);
    EXPECT_EQ(light.casts_shadow, 1u);
}

} // namespace
