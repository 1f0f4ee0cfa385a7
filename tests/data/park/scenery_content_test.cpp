// The demo park's sky, weather, water recipe, decor and grass in the built game folder.
#include "data/media/texture_effect_loader.h"
#include "data/park/decor_res.h"
#include "data/park/dynamic_grass_res.h"
#include "data/park/environment_sys_res.h"
#include "render3d/textures/texture_effect.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

namespace {

class DemoScenery : public ::testing::Test {
protected:
    // Runs after each test, although a test fills only one or two of these catalogues, so each
    // deinit here is also called on catalogues that the test never loaded.
    void TearDown() override {
        environment_sys_res.deinit();
        texture_effect_loader.deinit();
        decor_res.deinit();
        dynamic_grass_res.deinit();
    }
    // Being a fixture member, the root is built before the test body and destroyed after TearDown,
    // so it outlives the catalogues' deinit calls.
    test::GameDataRoot root;
};

TEST_F(DemoScenery, DayPlanRainAndSnow) {
    ASSERT_TRUE(environment_sys_res.init());
    // Stages are looked up by name and 0 is the answer for a name not found, so this loop proves
    // that all six exist before the weather plan refers to them.
    for (const char* name : {"DAWN", "DAY", "DUSK", "NIGHT", "RAIN", "SNOW"})
        EXPECT_NE(environment_sys_res.find_light_stage(name), 0) << name;
    const WeatherInfo* w = environment_sys_res.weather(environment_sys_res.find_weather("ZOOS1L1W"));
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->sky_mesh, "SKYDOME");
    EXPECT_EQ(w->dlight_follow_cam, 1);
    ASSERT_FALSE(w->changes.empty());
    // Each change must name a real stage, and start times must rise strictly: two changes at the
    // same time fail. The first change has no predecessor, so only its stage is checked.
    for (size_t i = 0; i < w->changes.size(); ++i) {
        EXPECT_NE(w->changes[i].stage, 0) << i;
        if (i) {
            EXPECT_LT(w->changes[i - 1].start_time, w->changes[i].start_time);
        }
    }
    EXPECT_EQ(w->rain.light_stage, environment_sys_res.find_light_stage("RAIN"));
    EXPECT_EQ(w->snow.light_stage, environment_sys_res.find_light_stage("SNOW"));
    EXPECT_STREQ(w->rain.pe, "RAIN");
    const LightStage* day = environment_sys_res.light_stage(environment_sys_res.find_light_stage("DAY"));
    EXPECT_EQ(day->setting_count, 2);
    // A stage without scattering constants keeps an all-zero block: the sky and its fog go black while it is
    // current. Every stage of the plan, rain and snow among them, carries its own sky light.
    for (const char* name : {"DAWN", "DAY", "DUSK", "NIGHT", "RAIN", "SNOW"}) {
        const LightStage* s = environment_sys_res.light_stage(environment_sys_res.find_light_stage(name));
        ASSERT_NE(s, nullptr) << name;
        EXPECT_NE(s->scattering.rayleigh_multiplier, 0.0f) << name;
        // The channels are summed because a sky light may lack one colour; a sum of zero means
        // that the sun gives no light.
        EXPECT_GT(s->scattering.sun_colour[0] + s->scattering.sun_colour[1] + s->scattering.sun_colour[2], 0.0f)
            << name;
    }
}

TEST_F(DemoScenery, NormalWaterRecipe) {
    texture_effect_loader.init();
    // The loader fills texture_effect_res, a separate object, so the recipe is looked up there and
    // not in the loader.
    const TextureEffect* e = texture_effect_res.get(texture_effect_res.find("NormalWater"));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->variant_count, 1);
    EXPECT_EQ(e->variants[0].stage_count, 2);
    EXPECT_STREQ(e->variants[0].stages[0].texture_name, "lake");
}

TEST_F(DemoScenery, DecorTypesAndGrassSets) {
    decor_res.init();
    const DecorInfo* road = decor_res.get(decor_res.find_decor("ROAD1"));
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->kind, decor_road);
    EXPECT_EQ(decor_res.get(decor_res.find_decor("SHOREWAVE"))->kind, decor_water_wave);
    EXPECT_EQ(decor_res.get(decor_res.find_decor("OUTWALL"))->kind, decor_outside_wall);
    EXPECT_NE(decor_res.find_decor("ROCK1"), 0);
    dynamic_grass_res.init();
    // find_set gives an index and get turns it into a record, so a missing set shows up as the
    // null checked below.
    const GrassSet* meadow = dynamic_grass_res.get(dynamic_grass_res.find_set("MEADOW"));
    ASSERT_NE(meadow, nullptr);
    EXPECT_EQ(meadow->models.size(), 2u);
}

} // namespace
