// The demo game's traffic and marker content: the BUS constants and every vehicle, crown and repair model.
#include "data/game_play_res.h"
#include "engine/misc.h"
#include "tests/support/platform/test_env.h"
#include "world/rides/car_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads the real constants and asks that they be above zero; the exact values stay free to be
// tuned.
TEST(TrafficContent, BusConstantsLoad) {
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    // Reads from the gameplay resource, so that has to be loaded first.
    bus_settings_init();
    EXPECT_GT(bus_settings.l_count, 0);
    EXPECT_GT(bus_settings.l_width, 0.0f);
    EXPECT_GT(bus_settings.node0_x, 0.0f);
    for (float t : bus_settings.travel) EXPECT_GT(t, 0.0f);
    EXPECT_GT(bus_settings.busgenin, 0.0f);
    EXPECT_GT(bus_settings.stopwait, 0.0f);
    game_play_res.release();
    // The settings are global, so they go back to their defaults for the tests that follow.
    bus_settings = BusSettings();
}

TEST(TrafficContent, VehicleCrownAndRepairModelsAreThere) {
    test::GameDataRoot root;
    EXPECT_TRUE(Misc::file_exists("MODEL\\VEHICLE\\Bus.SMO"));
    // The 25 names follow the pattern the car models are looked up by, so one missing file would
    // mean a car without its model.
    for (int body = 1; body <= 5; ++body)
        for (char paint = 'a'; paint <= 'e'; ++paint) {
            std::string name = "MODEL\\VEHICLE\\Car-00" + std::to_string(body) + paint + ".SMO";
            EXPECT_TRUE(Misc::file_exists(name.c_str())) << name;
        }
    for (const char* name : {"crown", "crown2x2", "crown3x3", "crown4x4", "crown5x5", "repair"})
        EXPECT_TRUE(Misc::file_exists(("MODEL\\ITEM\\" + std::string(name) + ".SMO").c_str())) << name;
}

} // namespace
