// The demo game's touring boats: the BOAT constants and the two boat models.
#include "data/game_play_res.h"
#include "engine/misc.h"
#include "tests/support/platform/test_env.h"
#include "world/rides/boat_fleet.h"

#include <gtest/gtest.h>

namespace {

TEST(BoatContent, BoatConstantsLoadWithSeatsForEveryBoat) {
    test::GameDataRoot root;
    // The resource is opened before boat_settings_init, and root stands before both so the game's
    // files can be found.
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    boat_settings_init();
    const BoatSettings& s = boat_settings;
    EXPECT_GT(s.def_admission, 0.0f);
    EXPECT_LE(s.min_admission, s.def_admission);
    EXPECT_GE(s.max_admission, s.def_admission);
    EXPECT_GE(s.max_boats, 1.0f);
    // The seat counts are floats and are truncated on use. Matching the data sizes means every
    // configured seat has an offset and a rotation.
    EXPECT_EQ(static_cast<int>(s.small_seats), BoatSettings::small_seat_data);
    EXPECT_EQ(static_cast<int>(s.big_seats), BoatSettings::big_seat_data);
    EXPECT_GT(s.speed, 0.0f);
    EXPECT_GT(s.separation, 0.0f);
    EXPECT_LT(s.min_h_step, s.max_h_step);
    EXPECT_LT(s.min_h_inc, s.max_h_inc);
    EXPECT_GT(s.visitor_wait, 0.0f);
    // Seats sit above the deck, apart from each other.
    EXPECT_GT(s.small_offset[0][2], 0.0f);
    // Index 1 is the sideways offset. Small seats 0 and 1 differ in it, while big seats 0 and 2
    // differ in offset 0.
    EXPECT_NE(s.small_offset[0][1], s.small_offset[1][1]);
    EXPECT_NE(s.big_offset[0][0], s.big_offset[2][0]);
    // Both are globals, so they are emptied here for the next test.
    game_play_res.release();
    boat_settings_deinit();
}

TEST(BoatContent, SmallAndBigBoatModelsAreThere) {
    test::GameDataRoot root;
    EXPECT_TRUE(Misc::file_exists("MODEL\\VEHICLE\\BOAT01_SMALL.SMO"));
    EXPECT_TRUE(Misc::file_exists("MODEL\\VEHICLE\\BOAT01_BIG.SMO"));
}

} // namespace
