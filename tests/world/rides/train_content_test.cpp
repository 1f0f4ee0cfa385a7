// The demo game's touring train: its constants and the engine and cart models its vehicles look up.
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/media/model_res.h"
#include "tests/support/platform/test_env.h"
#include "world/rides/train_system.h"

#include <gtest/gtest.h>

namespace {

TEST(TrainContent, ConstantsGiveASensibleTrain) {
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    train_constants_init(); // a missing key would end the program
    const TrainConstants& c = train_constants;
    EXPECT_LE(c.min_train, c.default_train);
    EXPECT_LE(c.default_train, c.max_train);
    EXPECT_GE(c.min_train, 1);
    EXPECT_GT(c.speed, 0.0f);
    EXPECT_GT(c.accel, 0.0f);
    EXPECT_GT(c.car_spacing, 0.0f);
    EXPECT_LE(c.min_admission, c.default_admission);
    EXPECT_LE(c.default_admission, c.max_admission);
    // The shortest loop (the platform and two of the shortest pieces) is longer than the braking distance,
    // so a train never starts its lap already braking.
    EXPECT_GT(2.0f * c.min_valid_turn + 2.0f * c.station_offset[0], c.speed * c.speed * 0.5f / c.accel);
    EXPECT_GT(c.track_subdivision, 0u);
    game_play_res.release();
    train_constants = TrainConstants();
}

TEST(TrainContent, EngineAndCartModelsAreStaticModels) {
    test::GameDataRoot root;
    animation_res.init();
    model_res.init();
    char name[TrainVehicle::model_name_size];
    for (auto [kind, reversed] :
         {std::pair{TrainVehicle::kind_engine, false}, std::pair{TrainVehicle::kind_cart, false},
          std::pair{TrainVehicle::kind_cart, true}}) {
        ASSERT_TRUE(TrainVehicle::make_model_name("RAIL_STATION", kind, reversed, 0, name));
        EXPECT_NE(model_res.find_model(name, 0), 0) << name;
    }
    model_res.deinit();
    animation_res.deinit();
}

} // namespace
