/*
 * Fills the global zoo_settings from the game play resource file, compares them with the expected
 * constants and then measures a zoo built under them.
 */
#include "data/game_play_res.h"
#include "tests/support/platform/test_env.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

namespace {

TEST(ZooSettings, ReadFromTheDemoGamePlayConstants) {
    test::GameDataRoot root;
    ZooSettings saved = zoo_settings;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    zoo_settings_init();
    EXPECT_EQ(zoo_settings.border_size, 8);
    EXPECT_EQ(zoo_settings.min_tank_width, 3);
    EXPECT_EQ(zoo_settings.min_tank_depth, 3);
    EXPECT_EQ(zoo_settings.road_tx_size, 128);
    EXPECT_FLOAT_EQ(zoo_settings.out_tp_size, 512.0f);
    EXPECT_FLOAT_EQ(zoo_settings.out_t_size, 4096.0f);
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 64, 48));
    // The border comes off each side length once: 64 - 8 = 56 and 48 - 8 = 40.
    EXPECT_EQ(zoo.inner_area(), 56 * 40);
    game_play_res.release();
    // The settings are global, so the saved copy goes back for later tests.
    zoo_settings = saved;
}

} // namespace
