// Dynamic grass: the fade, the sway weights, the block's terrain, the cells that take grass, the wind and
// the invalidation of blocks.
#include "engine/misc.h"
#include "world/nature/dynamic_grass.h"
#include "world/park/zoo.h"
#include "world/rides/car_system.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Pins the grass rules to exact numbers without a view or a device. Pure rules are called as
// static functions on plain values or on a small zoo, while the tuft and wind tests drive the
// shared dynamic_grass object and so must leave it emptied or deinitialised for the next test. The
// wind tests call init(), set the gust, timer or velocity by hand, and then advance with
// wind_step().
struct FadeRow {
    const char* name;
    float distance;
    int alpha;
};

class GrassFade : public ::testing::TestWithParam<FadeRow> {};

TEST_P(GrassFade, OpaqueNearNoneFromTheGrassDistance) {
    // Full alpha holds up to three quarters of the distance, here 576, then falls linearly: at 672
    // half of the 192 is left, and 127.5 truncates to 127.
    EXPECT_EQ(DynamicGrass::fade_alpha(GetParam().distance, 768.0f), GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(Rows, GrassFade,
                         ::testing::Values(FadeRow{"AtTheCamera", 0.0f, 255}, FadeRow{"ThreeQuarters", 576.0f, 255},
                                           FadeRow{"Halfway", 672.0f, 127}, FadeRow{"AtTheEdge", 768.0f, 0},
                                           FadeRow{"Beyond", 2000.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GrassSway, WeightsByTheHeightOfTheCopy) {
    // The weight is 1 minus the squared relative height times a factor set by the span. A span of
    // 0.5 counts as 1, so the vertex sits at 0.5, squared 0.25, and the factor is 1/40.
    EXPECT_FLOAT_EQ(DynamicGrass::sway_weight(0.5f, 0.0f, 0.5f), 1.0f - 0.25f * 0.025f); // span 1
    EXPECT_FLOAT_EQ(DynamicGrass::sway_weight(10.0f, 0.0f, 20.0f), 1.0f - 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(DynamicGrass::sway_weight(60.0f, 0.0f, 60.0f), 1.0f - 0.5f);
    // The factor is 0.5 at span 60 and down to 0 at span 100, so even the top of so tall a copy
    // stays still.
    EXPECT_FLOAT_EQ(DynamicGrass::sway_weight(100.0f, 0.0f, 100.0f), 1.0f);
    EXPECT_FLOAT_EQ(DynamicGrass::sway_weight(5.0f, 5.0f, 30.0f), 1.0f); // the foot stays put
}

class GrassGround : public ::testing::Test {
protected:
    void SetUp() override {
        zoo = zoo_list.add(nullptr, 1, 12, 12);
        ASSERT_NE(zoo, nullptr);
        // Corners outnumber cells by one each way, hence the inclusive 12.
        for (int x = 0; x <= 12; ++x)
            for (int y = 0; y <= 12; ++y) zoo->corner(x, y)->flags = 1;
    }
    void TearDown() override {
        dynamic_grass.deinit();
        zoo_list.clear();
    }
    void terrain(int x, int y, int t) { zoo->corner(x, y)->flags = static_cast<uint8_t>(t); }
    Zoo* zoo = nullptr;
};

TEST_F(GrassGround, MostCornersWinTiesKeepTheScanOrder) {
    EXPECT_EQ(DynamicGrass::dominant_terrain(*zoo, 3, 3), 1);
    // Four corners each of 2 and 3, one of 1: the terrain met first (from the far corner) wins.
    const int layout[3][3] = {{3, 3, 2}, {3, 1, 2}, {3, 2, 2}}; // [dx][dy]
    for (int dx = 0; dx < 3; ++dx)
        for (int dy = 0; dy < 3; ++dy) terrain(3 + dx, 3 + dy, layout[dx][dy]);
    EXPECT_EQ(DynamicGrass::dominant_terrain(*zoo, 3, 3), 2);
    // Swapping the two end corners keeps the count at four each, so the changed winner can come
    // only from the scan order.
    terrain(5, 5, 3);
    terrain(3, 3, 2);
    EXPECT_EQ(DynamicGrass::dominant_terrain(*zoo, 3, 3), 3);
}

TEST_F(GrassGround, NoGrassOnRoadsWaterMixedGroundOrCarRoutes) {
    EXPECT_TRUE(DynamicGrass::cell_takes_grass(*zoo, 4, 4, 1));
    // The last argument is the block's terrain; a cell whose own corners differ from it is
    // refused.
    EXPECT_FALSE(DynamicGrass::cell_takes_grass(*zoo, 4, 4, 2));
    zoo->cell(4, 4)->set_road_tile_id(3);
    EXPECT_FALSE(DynamicGrass::cell_takes_grass(*zoo, 4, 4, 1));
    zoo->cell(5, 4)->set_water_kind(1);
    EXPECT_FALSE(DynamicGrass::cell_takes_grass(*zoo, 5, 4, 1));
    // Corner (7, 2) is the far corner of cell (6, 1): one odd corner out of four is enough to
    // refuse the cell.
    terrain(7, 2, 4);
    EXPECT_FALSE(DynamicGrass::cell_takes_grass(*zoo, 6, 1, 1));
    // A route heading 0 from column 5 keeps the grass off columns up to 7.
    zoo->car_system = new CarSystem;
    zoo->car_system->stream_count = 1;
    zoo->car_system->entry_x[0] = 5 * 32.0f + 16.0f;
    zoo->car_system->stream_dir[0] = 0;
    EXPECT_FALSE(DynamicGrass::cell_takes_grass(*zoo, 7, 8, 1));
    EXPECT_TRUE(DynamicGrass::cell_takes_grass(*zoo, 8, 8, 1));
}

TEST_F(GrassGround, AnInvalidatedBlockGoes) {
    // Slots are numbered from 1 in the order of adding, so these tufts become 1, 2 and 3.
    for (int16_t x : {0, 3, 6}) {
        auto* t = new GrassTuft;
        t->x = x;
        t->y = 3;
        dynamic_grass.tufts.add(t);
    }
    // Blocks are three cells wide. Column 5 lies in the block starting at 3, which spans 3 to 5;
    // those at 0 and 6 miss it.
    dynamic_grass.invalidate_area(5, 5, 5, 9);
    EXPECT_NE(dynamic_grass.tufts.get(1), nullptr);
    EXPECT_EQ(dynamic_grass.tufts.get(2), nullptr);
    EXPECT_NE(dynamic_grass.tufts.get(3), nullptr);
    dynamic_grass.clear();
    EXPECT_EQ(dynamic_grass.tufts.slot_count(), 0);
}

TEST(GrassWind, StartsAlongXAndTheGustAddsToTheSpring) {
    dynamic_grass.init();
    EXPECT_EQ(dynamic_grass.wind.x, 10.0f);
    EXPECT_EQ(dynamic_grass.gust_timer, 0.0f);
    dynamic_grass.gust = {20.0f, 0.0f, 0.0f};
    dynamic_grass.gust_timer = 5.0f;
    dynamic_grass.wind_velocity = {1.0f, 2.0f, 0.0f};
    dynamic_grass.wind_step(0.05f);
    // W moves by V first; then S = W × −4.38 + V × −0.15 + G.
    float wx = 10.0f + 0.05f, wy = 0.1f;
    float len = std::sqrt(wx * wx + wy * wy); // over 10: back to length 10
    // The spring pulls on the wind already moved and shortened, but the damping uses the velocity
    // from before the step. Swapping these would change the result.
    float sx = (wx / len * 10.0f) * -4.38f + 1.0f * -0.15f + 20.0f;
    float sy = (wy / len * 10.0f) * -4.38f + 2.0f * -0.15f;
    EXPECT_NEAR(dynamic_grass.wind_velocity.x, 1.0f + sx * 0.05f, 1e-4f);
    EXPECT_NEAR(dynamic_grass.wind_velocity.y, 2.0f + sy * 0.05f, 1e-4f);
    EXPECT_FLOAT_EQ(dynamic_grass.gust_timer, 4.95f);
    dynamic_grass.deinit();
}

TEST(GrassWind, SeededGustsLastFiveToFifteenSecondsAfterThePause) {
    dynamic_grass.init();
    dynamic_grass.grass_random.set_seed(11);
    for (int round = 0; round < 20; ++round) {
        dynamic_grass.gust_timer = -9.99f;
        int steps = 0;
        // A timer at or below 0 is the pause, and it keeps falling until a gust is drawn. The step
        // limit ends the loop if none ever comes.
        while (dynamic_grass.gust_timer <= 0.0f && steps < 100000) {
            float before = dynamic_grass.gust_timer;
            dynamic_grass.wind_step(0.05f);
            ++steps;
            if (dynamic_grass.gust_timer <= 0.0f) {
                EXPECT_LE(dynamic_grass.gust_timer, before);
            }
        }
        EXPECT_GE(dynamic_grass.gust_timer, 5.0f);
        EXPECT_LE(dynamic_grass.gust_timer, 15.0f);
        float s = std::sqrt(dynamic_grass.gust.x * dynamic_grass.gust.x + dynamic_grass.gust.y * dynamic_grass.gust.y);
        // The strength is the length in the ground plane; the small margin allows for rounding in
        // the square root.
        EXPECT_GE(s, 15.0f - 1e-3f);
        EXPECT_LE(s, 30.0f + 1e-3f);
    }
    dynamic_grass.deinit();
}

// The park's generator is the simulation's: the grass's gusts, drawn where the camera looks, leave it as it was.
TEST(GrassWind, GustsLeaveTheParksGeneratorAlone) {
    dynamic_grass.init();
    misc.set_seed(11);
    for (int k = 0; k < 2000; ++k) {
        // Forcing the pause to its end every 100 steps gives 20 draws in the run, so an unchanged
        // seed is not merely a lack of gusts.
        if (k % 100 == 0) dynamic_grass.gust_timer = -10.5f; // a new gust is drawn at once
        dynamic_grass.wind_step(0.05f);
    }
    EXPECT_EQ(misc.get_seed(), 11u);
    dynamic_grass.deinit();
}

} // namespace
