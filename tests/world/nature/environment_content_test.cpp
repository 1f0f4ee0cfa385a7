// The demo game's weather content: its constants, rain and snow scripts, the rain's anchor model, the
// cloud atlas and the sky dome its weather names.
#include "data/game_play_res.h"
#include "data/media/particle_emitter_res.h"
#include "data/park/environment_sys_res.h"
#include "engine/misc.h"
#include "render3d/particles/particle_emitter.h"
#include "tests/support/platform/test_env.h"
#include "world/nature/environment_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that the game's real data files load and refer to things that exist, where other weather
// tests use invented scripts. Each test opens the game data root first, then loads the resource
// tables it needs and releases them at the end, because those tables are global.
TEST(EnvironmentContent, ConstantsOfLightAndClouds) {
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    // The constants are filled after the gameplay resource is opened, so this order matters.
    environment_constants_init();
    EXPECT_FLOAT_EQ(environment_constants.d_bright, 1.0f);
    EXPECT_GT(environment_constants.cl_mnd, 0.0f);
    EXPECT_GT(environment_constants.cl_mxd, environment_constants.cl_mnd);
    game_play_res.release();
    // Puts the defaults back, as later tests share this global.
    environment_constants = EnvironmentConstants();
}

TEST(EnvironmentContent, TheWeatherFindsItsScriptsModelTexturesAndSky) {
    test::GameDataRoot root;
    ASSERT_TRUE(environment_sys_res.init());
    const WeatherInfo* w = environment_sys_res.weather(environment_sys_res.find_weather("ZOOS1L1W"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Misc::file_exists(("MODEL\\SKY\\" + std::string(w->sky_mesh) + ".SMO").c_str()));

    particle_emitter_res.init();
    for (const char* pe : {w->rain.pe, w->snow.pe}) {
        // An index of 0 means the name was not found, so it is checked before entry() is used.
        int32_t at = particle_emitter_res.find(pe, true);
        ASSERT_NE(at, 0) << pe;
        ASSERT_NE(particle_emitter_res.entry(at)->emitter, nullptr) << pe;
        EXPECT_EQ(particle_emitter_res.entry(at)->emitter->sequence_count(), 1) << pe; // it compiled
    }
    particle_emitter_res.deinit();

    EXPECT_TRUE(Misc::file_exists("MODEL\\EFFECT\\NULL.SMO")); // listed with the models
    EXPECT_TRUE(Misc::file_exists("TEXTURE\\SKY\\cloud2.DDS"));
    environment_sys_res.deinit();
}

} // namespace
