// A zoo's 3D side: its weather and cloud layers made with its scenes, and the 3D engine's park questions
// answered from them.
#include "data/park/environment_sys_res.h"
#include "engine/app_globals.h"
#include "render3d/camera.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "world/nature/cloud_layer.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"
#include "world/park/zoo_scene_side.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

namespace {

// Gives a zoo its park and sky scenes and checks what it builds in them and what the 3D engine can
// then ask. SetUp loads one light stage and one weather that uses it, and create_environment turns
// these into the weather, a light in the park, a sky and two cloud layers. ZooSceneSide and
// park_of_scene go the other way, from a scene back to its zoo and that zoo's weather. The
// catalogue must be loaded before create_environment is called, and the settings the tests change
// are globals that TearDown puts back.
class ZooEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        environment_sys_res.load_light_stages(
            {{"DAY", test::crlf("LightSetting\nType AMBIENT\nRed 90\n~\nScatteringConstants\nRayleigh 0.25\n~\n")}});
        environment_sys_res.load_weathers(
            {{"ZOOS1L1W", test::crlf("LightStageChange\nStageName DAY\nStartTime 0\n~\n")}});
        environment_constants.cl_mnd = 400.0f;
        environment_constants.cl_mxd = 1500.0f;
        zoo = zoo_list.add("PARK", 1, 16, 16);
        ASSERT_NE(zoo, nullptr);
    }
    void TearDown() override {
        zoo_list.clear();
        environment_sys_res.deinit();
        environment_constants = EnvironmentConstants();
        device_object.use_vertex_shaders = 0;
        app_last_frame_ms = 0;
    }

    test::TempGameDir dir;
    // The scenes are fixture members so that they outlive TearDown, which clears the zoos that
    // point at them.
    Scene park;
    Scene sky;
    Scene other;
    Zoo* zoo = nullptr;
};

TEST_F(ZooEnvironment, MakesTheWeatherAndTwoCloudLayersWithItsScenes) {
    // The cloud layers are only built with this switch on; the next test leaves it off.
    device_object.use_vertex_shaders = 1;
    ASSERT_TRUE(zoo->create_environment(&park, &sky, ""));
    ASSERT_NE(zoo->environment, nullptr);
    EXPECT_STREQ(zoo->environment->weather()->name, "ZOOS1L1W");
    EXPECT_EQ(park.light_count(), 1);
    EXPECT_NE(sky.sky, nullptr);
    ASSERT_NE(zoo->cloud_layers[0], nullptr);
    ASSERT_NE(zoo->cloud_layers[1], nullptr);
    EXPECT_EQ(zoo->cloud_layers[0]->clouds.size(), 6u);
    // Layers are numbered from 1, one above their place in the array.
    EXPECT_EQ(zoo->cloud_layers[0]->layer, 1);
    EXPECT_EQ(zoo->cloud_layers[1]->clouds.size(), 10u);
    EXPECT_EQ(zoo->cloud_layers[1]->layer, 2);
    // The inner box ends at the park's edge: 16 cells of 32 units make 512.
    EXPECT_EQ(zoo->cloud_layers[1]->inner.max.x, 512.0f);
    EXPECT_EQ(zoo->cloud_layers[1]->outer.max.x, 1596.0f);

    zoo->deinit();
    EXPECT_EQ(zoo->environment, nullptr);
    EXPECT_EQ(zoo->cloud_layers[1], nullptr);
    // The light was put into a scene the zoo does not own, so deinit has to take it out again.
    EXPECT_EQ(park.light_count(), 0);
}

TEST_F(ZooEnvironment, NoCloudsWithoutTheScatteringSky) {
    ASSERT_TRUE(zoo->create_environment(&park, &sky, "ZOOS1L1W"));
    for (CloudLayer* layer : zoo->cloud_layers) {
        // The layer objects exist even without vertex shaders, so a null check does not tell
        // whether there are clouds; built does.
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->built, 0);
    }
}

TEST_F(ZooEnvironment, TheEngineFindsTheParkOfBothScenesAndAsksItsWeather) {
    device_object.use_vertex_shaders = 1;
    ASSERT_TRUE(zoo->create_environment(&park, &sky, nullptr));
    ZooSceneSide side;
    EXPECT_EQ(park_of_scene(park), zoo);
    EXPECT_EQ(park_of_scene(sky), zoo);
    EXPECT_EQ(park_of_scene(other), nullptr);

    ScatteringParams params;
    ASSERT_TRUE(side.scattering(park, params));
    // This is the Rayleigh value of the DAY stage, which the weather starts at time 0.
    EXPECT_FLOAT_EQ(params.rayleigh_multiplier, 0.25f);
    EXPECT_FALSE(side.scattering(other, params));
    EXPECT_EQ(side.sun_billboard(sky), nullptr);

    // The drawn layer goes round the camera of the view that draws the sky.
    View3D view;
    view.init();
    Camera c;
    c.centre = {100.0f, 200.0f, 50.0f};
    c.distance = 10.0f;
    view.set_camera(c);
    // The view's own scene decides here, not the sky passed in: with a scene that has no sky, the
    // layer's frame stays at 0.
    view.set_scene(&other); // no sky: no clouds
    app_last_frame_ms = 40;
    side.draw_sky_layer(sky, view);
    CloudLayer& layer = *zoo->cloud_layers[1];
    EXPECT_EQ(matrix_get_translation(layer.mesh->get_frame(0).local).x, 0.0f);
    view.set_scene(&sky);
    side.draw_sky_layer(sky, view);
    // The camera sits at a distance of 10 from its centre, so the expected place is read from the
    // view's camera matrix and not from c.centre.
    const Vec3 eye = matrix_get_translation(view.camera_world_matrix());
    EXPECT_FLOAT_EQ(matrix_get_translation(layer.mesh->get_frame(0).local).x, eye.x);
    // Each drawn cloud is a quad of 4 vertices.
    EXPECT_EQ(layer.mesh->get_vertex_count(), 4 * layer.drawn);
    view.deinit();

    zoo->release_environment();
    EXPECT_FALSE(side.scattering(park, params));
    // Releasing also unties the scenes, so the park scene no longer leads to the zoo.
    EXPECT_EQ(park_of_scene(park), nullptr);
}

// The park view showing one zoo.
struct ShowingView : ParkDrawingSide {
    // Returns whatever zoo the test last set, or null before that.
    Zoo* shown_zoo() override { return shown; }
    Zoo* shown = nullptr;
};

TEST_F(ZooEnvironment, AScenesParkIsTheShownParkElseTheLastThatHoldsIt) {
    Zoo* second = zoo_list.add("PARK", 1, 16, 16);
    Zoo* third = zoo_list.add("PARK", 1, 16, 16);
    ASSERT_NE(third, nullptr);
    // Two zoos share one scene and third has none. With no view installed the later of the two in
    // the list, second, is the answer.
    zoo->scene = second->scene = &park;
    EXPECT_EQ(park_of_scene(park), second);
    ShowingView view;
    // Declared after view, so it is destroyed before the view it refers to.
    test::Installed<ParkDrawingSide> view_scope(view);
    view.shown = zoo;
    EXPECT_EQ(park_of_scene(park), zoo);
    view.shown = third; // shows another scene
    // The shown zoo counts only if it holds the scene asked about; third does not, so the search
    // falls back to the last holder.
    EXPECT_EQ(park_of_scene(park), second);
    // The scene pointers were set by hand, without create_environment, so they are taken back by
    // hand before the zoos are cleared.
    zoo->scene = second->scene = nullptr;
}

} // namespace
