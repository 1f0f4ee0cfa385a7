#include "render3d/geometry.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 2 × 1 map: cell (0, 0) is split from its (x0, z0) corner, cell (1, 0) from its (x0, z1) corner.
struct GroundCase {
    const char* name;
    int cell_x;               // the cell whose four corners are raised
    float h00, h10, h01, h11; // its corner heights (x first, then z)
    float x, z;               // the point asked
    float height;             // expected height there
    float rise_x, rise_z;     // expected slope of the chosen triangle: height per unit of x and of z
};

class ZooGround : public ::testing::TestWithParam<GroundCase> {};

TEST_P(ZooGround, HeightAndPlaneOfTheTriangle) {
    const GroundCase& c = GetParam();
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 2, 1));
    for (int z = 0; z <= 1; ++z)
        for (int x = 0; x <= 2; ++x) zoo.corner(x, z)->height = 0.0f;
    zoo.corner(c.cell_x, 0)->height = c.h00;
    zoo.corner(c.cell_x + 1, 0)->height = c.h10;
    zoo.corner(c.cell_x, 1)->height = c.h01;
    zoo.corner(c.cell_x + 1, 1)->height = c.h11;

    EXPECT_NEAR(zoo.ground_height(c.x, c.z), c.height, 1e-3f);
    Plane p = zoo.terrain_plane(c.x, c.z);
    ASSERT_GT(p.c, 0.0f);
    EXPECT_NEAR(-p.a / p.c, c.rise_x, 1e-5f);
    EXPECT_NEAR(-p.b / p.c, c.rise_z, 1e-5f);
    EXPECT_NEAR(p.a * p.a + p.b * p.b + p.c * p.c, 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ZooGround,
    ::testing::Values(
        // Even cell: x - x0 <= z - z0 is the flat triangle (0,0) (32,32) (0,32), the rest rises along x.
        GroundCase{"EvenCornerOrigin", 0, 0, 32, 0, 0, 0, 0, 0, 0, 0},
        // x = 32 is the next (odd) cell's first column: its first triangle falls from (32,0,32).
        GroundCase{"EdgeBelongsToTheNextCell", 0, 0, 32, 0, 0, 32, 0, 32, -1, -1},
        GroundCase{"EvenInsideFirst", 0, 0, 32, 0, 0, 8, 24, 0, 0, 0},
        GroundCase{"EvenInsideSecond", 0, 0, 32, 0, 0, 24, 8, 16, 1, -1},
        GroundCase{"EvenDiagonalTakesFirst", 0, 0, 32, 0, 0, 16, 16, 0, 0, 0},
        // Odd cell (x0 = 32): x + z <= 64 is the flat triangle (32,0) (64,0) (32,32), the rest rises to (64,32).
        GroundCase{"OddCornerOrigin", 1, 0, 0, 0, 32, 32, 0, 0, 0, 0},
        GroundCase{"OddInsideFirst", 1, 0, 0, 0, 32, 40, 8, 0, 0, 0},
        GroundCase{"OddInsideSecond", 1, 0, 0, 0, 32, 56, 24, 16, 1, 1},
        GroundCase{"OddDiagonalTakesFirst", 1, 0, 0, 0, 32, 48, 16, 0, 0, 0},
        // The far corner of the map and points past it use the last cell.
        GroundCase{"FarEdgeCorner", 1, 0, 0, 0, 32, 64, 32, 32, 1, 1},
        GroundCase{"PastFarEdge", 1, 0, 0, 0, 32, 70, 40, 46, 1, 1},
        GroundCase{"BeforeNearEdge", 0, 0, 32, 0, 0, -8, 4, 0, 0, 0}),
    [](const ::testing::TestParamInfo<GroundCase>& info) { return std::string(info.param.name); });

struct SlopeCase {
    const char* name;
    Plane plane;
    float heading;
    float pitch, roll;
};

class ZooSlope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(ZooSlope, PitchAndRoll) {
    const SlopeCase& c = GetParam();
    float pitch = -9, roll = -9;
    Zoo::slope_angles(c.plane, c.heading, pitch, roll);
    EXPECT_NEAR(pitch, c.pitch, 1e-5f);
    EXPECT_NEAR(roll, c.roll, 1e-5f);
}

const float half_root = std::sqrt(0.5f);
const float quarter_turn = 1.5707964f;

INSTANTIATE_TEST_SUITE_P(
    Planes, ZooSlope,
    ::testing::Values(SlopeCase{"Vertical", {1, 0, 0, 5}, 0.7f, quarter_turn, 0},
                      SlopeCase{"Flat", {0, 0, 1, -3}, 0.7f, 0, 0},
                      // Ground rising along x: facing x the thing pitches, facing z it rolls.
                      SlopeCase{"UphillAlongX", {-half_root, 0, half_root, 0}, 0, -quarter_turn / 2, 0},
                      SlopeCase{"AcrossTheSlope", {-half_root, 0, half_root, 0}, quarter_turn, 0, -quarter_turn / 2},
                      SlopeCase{"RisingAlongZ", {0, -half_root, half_root, 0}, 0, 0, quarter_turn / 2}),
    [](const ::testing::TestParamInfo<SlopeCase>& info) { return std::string(info.param.name); });

TEST(ZooGroundSlope, HeightAndAnglesOfTheSamePlane) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 2, 1));
    for (int z = 0; z <= 1; ++z)
        for (int x = 0; x <= 2; ++x) zoo.corner(x, z)->height = 0.0f;
    zoo.corner(2, 1)->height = 32.0f;
    float pitch = 0, roll = 0, want_pitch = 0, want_roll = 0;
    float h = zoo.ground_height_and_slope(56, 24, 0.3f, pitch, roll);
    Zoo::slope_angles(zoo.terrain_plane(56, 24), 0.3f, want_pitch, want_roll);
    EXPECT_NEAR(h, 16.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pitch, want_pitch);
    EXPECT_FLOAT_EQ(roll, want_roll);
    EXPECT_NE(pitch, 0.0f);
}

struct ShoreCase {
    const char* name;
    uint8_t water;
    int corners_under; // how many of the cell's corners lie below -20, in a fixed order
    bool shore;
};

class ZooShore : public ::testing::TestWithParam<ShoreCase> {};

TEST_P(ZooShore, TwoOrThreeCornersUnderALake) {
    const ShoreCase& c = GetParam();
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 3, 3));
    zoo.cell(1, 1)->set_water_kind(c.water);
    const int order[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    for (int k = 0; k < 4; ++k) zoo.corner(order[k][0], order[k][1])->height = k < c.corners_under ? -20.5f : -20.0f;
    EXPECT_EQ(zoo.is_shore_cell(1, 1), c.shore);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, ZooShore,
    ::testing::Values(ShoreCase{"None", water_pond, 0, false}, ShoreCase{"One", water_pond, 1, false},
                      ShoreCase{"Two", water_pond, 2, true}, ShoreCase{"Three", water_pond, 3, true},
                      ShoreCase{"FourIsOpenWater", water_pond, 4, false},
                      ShoreCase{"PoolIsNoLake", water_pool, 2, false}, ShoreCase{"DryCell", water_none, 3, false}),
    [](const ::testing::TestParamInfo<ShoreCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(ZooGroundLevels, TheHighestGroundOfARectangleAndTheWaterOverACell) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 4, 4));
    zoo.cell(1, 1)->set_ground_level(static_cast<uint16_t>(Zoo::height_to_level(-40)));
    zoo.cell(2, 1)->set_ground_level(static_cast<uint16_t>(Zoo::height_to_level(-8)));
    zoo.cell(3, 3)->set_ground_level(static_cast<uint16_t>(Zoo::height_to_level(30)));
    EXPECT_FLOAT_EQ(zoo.max_ground_height({1, 1, 1, 1}), -40);
    zoo.cell(1, 2)->set_ground_level(static_cast<uint16_t>(Zoo::height_to_level(5)));
    EXPECT_FLOAT_EQ(zoo.max_ground_height({1, 1, 2, 2}), 5);
    EXPECT_FLOAT_EQ(zoo.max_ground_height({1, 1, 2, 1}), -8);
    EXPECT_FLOAT_EQ(zoo.max_ground_height({2, 1, 1, 1}), -8); // an empty rectangle: its first cell
    EXPECT_FLOAT_EQ(zoo.max_ground_height({3, 3, 5, 5}), 30); // cells off the map do not count
    // Water: its height over the cell's highest corner, never below 0, and none without water.
    EXPECT_FLOAT_EQ(zoo.water_depth(0, 0), 0);
    zoo.cell(0, 0)->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(20)));
    zoo.corner(1, 1)->height = -10; // the others at 0
    EXPECT_FLOAT_EQ(zoo.water_depth(0, 0), 20);
    zoo.corner(0, 0)->height = 25;
    EXPECT_FLOAT_EQ(zoo.water_depth(0, 0), 0);
    EXPECT_FLOAT_EQ(zoo.water_depth(9, 9), 0);
}

} // namespace
