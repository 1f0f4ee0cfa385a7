// Picking in the park view: the cell, its quarter, squares and corners under a screen point, on the plane
// and on the drawn terrain, flat and sloped.
#include "view/picking.h"

#include "render3d/view3d.h"
#include "tests/view/view_fixture.h"
#include "view/zoo_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Picking : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        add_terrains();
        zoo_view.init();
        zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 639, 479);
        zoo = &add_zoo(16, 16);
        zoo_view.set_zoo(1);
        // Looking down on the middle of the park from above and to the side.
        Camera c = zoo_view.view->current_camera;
        c.centre = {256.0f, 256.0f, 0.0f};
        c.distance = 900.0f;
        c.pitch = 0.9f;
        zoo_view.view->set_camera(c);
    }
    void TearDown() override {
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        ViewFixture::TearDown();
    }
    // The screen pixel that shows a world point; fails the test when it is off the screen.
    void screen_of(float x, float z, float height, int& sx, int& sy) {
        int32_t vx = 0, vy = 0;
        ASSERT_TRUE(zoo_view.view->project({x, z, height}, vx, vy, nullptr)) << x << ", " << z;
        sx = vx;
        sy = vy;
    }
    void build_terrain() { drawing_of(*zoo).draw_terrain(0); }

    Zoo* zoo = nullptr;
};

struct QuarterCase {
    const char* name;
    int fx, fz;
    int8_t quarter;
};

class CellQuarters : public ::testing::TestWithParam<QuarterCase> {};

TEST_P(CellQuarters, FollowTheDiagonals) {
    EXPECT_EQ(ZooView::cell_quarter(GetParam().fx, GetParam().fz), GetParam().quarter);
}

INSTANTIATE_TEST_SUITE_P(Cases, CellQuarters,
                         ::testing::Values(QuarterCase{"low_z_edge", 16, 2, 0}, QuarterCase{"high_x_edge", 30, 16, 1},
                                           QuarterCase{"high_z_edge", 16, 30, 2}, QuarterCase{"low_x_edge", 2, 16, 3},
                                           QuarterCase{"main_diagonal_low_half", 10, 10, 3},
                                           QuarterCase{"main_diagonal_centre", 16, 16, 3},
                                           QuarterCase{"main_diagonal_high_half", 20, 20, 2},
                                           QuarterCase{"cross_diagonal_low", 20, 12, 0},
                                           QuarterCase{"cross_diagonal_high", 12, 20, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SquareCase {
    const char* name;
    int16_t size;
    int16_t x0, z0, x1, z1;
};

class SquaresAround : public ::testing::TestWithParam<SquareCase> {};

TEST_P(SquaresAround, CentreOddSizesAndGrowEvenOnesToTheHighSide) {
    const SquareCase& c = GetParam();
    int16_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    EXPECT_TRUE(ZooView::square_around(5, 8, c.size, x0, z0, x1, z1));
    EXPECT_EQ(x0, c.x0);
    EXPECT_EQ(z0, c.z0);
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(z1, c.z1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SquaresAround,
                         ::testing::Values(SquareCase{"size_0_is_two_by_two", 0, 5, 8, 6, 9},
                                           SquareCase{"size_1_is_the_cell", 1, 5, 8, 5, 8},
                                           SquareCase{"size_2_adds_the_high_neighbours", 2, 5, 8, 6, 9},
                                           SquareCase{"size_3_is_centred", 3, 4, 7, 6, 9},
                                           SquareCase{"size_4_leans_high", 4, 4, 7, 7, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Picking, TheCellUnderThePointOnThePlane) {
    int sx = 0, sy = 0;
    screen_of(5 * 32 + 16.0f, 7 * 32 + 3.0f, 0.0f, sx, sy);
    int16_t cx = -1, cz = -1;
    int8_t quarter = -1;
    ASSERT_TRUE(zoo_view.pick_cell(sx, sy, cx, cz, false, &quarter));
    EXPECT_EQ(cx, 5);
    EXPECT_EQ(cz, 7);
    EXPECT_EQ(quarter, 0);
    int16_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    ASSERT_TRUE(zoo_view.pick_square(sx, sy, 3, x0, z0, x1, z1, false));
    EXPECT_EQ(x0, 4);
    EXPECT_EQ(z1, 8);
}

TEST_F(Picking, TheCornerAtTheFarEdgeIsOnTheGridWhereNoCellIs) {
    int sx = 0, sy = 0;
    screen_of(16 * 32 + 6.0f, 8 * 32.0f + 2.0f, 0.0f, sx, sy);
    int16_t cx = 0, cz = 0;
    EXPECT_FALSE(zoo_view.pick_cell(sx, sy, cx, cz, false, nullptr));
    EXPECT_EQ(cx, 16);
    int16_t corner_x = 0, corner_z = 0;
    ASSERT_TRUE(zoo_view.pick_corner(sx, sy, corner_x, corner_z, false));
    EXPECT_EQ(corner_x, 16);
    EXPECT_EQ(corner_z, 8);
    screen_of(16 * 32 + 20.0f, 8 * 32.0f, 0.0f, sx, sy);
    EXPECT_FALSE(zoo_view.pick_corner(sx, sy, corner_x, corner_z, false));
}

TEST_F(Picking, ThePlaneAtAHeightMovesThePoint) {
    int sx = 0, sy = 0;
    screen_of(200.0f, 300.0f, 64.0f, sx, sy);
    float x = 0.0f, z = 0.0f;
    ASSERT_TRUE(zoo_view.pick_plane(sx, sy, x, z, 64.0f));
    EXPECT_NEAR(x, 200.0f, 4.0f);
    EXPECT_NEAR(z, 300.0f, 4.0f);
    EXPECT_FALSE(zoo_view.pick_plane(700, 10, x, z, 0.0f)); // beside the view
}

TEST_F(Picking, TheTerrainIsHitWhereItIsDrawnFlatAndSloped) {
    for (int x = 0; x <= 16; ++x)
        for (int z = 0; z <= 16; ++z) zoo->corner(x, z)->height = x >= 8 ? float(x - 8) * 24.0f : 0.0f;
    build_terrain();
    int sx = 0, sy = 0;
    int16_t cx = 0, cz = 0;
    // On the slope the ray meets the ground before the plane at 0: the terrain pick finds the raised cell.
    const float gx = 12 * 32 + 16.0f, gz = 9 * 32 + 16.0f;
    screen_of(gx, gz, zoo->ground_height(gx, gz), sx, sy);
    ASSERT_TRUE(zoo_view.pick_cell(sx, sy, cx, cz, true, nullptr));
    EXPECT_EQ(cx, 12);
    EXPECT_EQ(cz, 9);
    PickResult hit = zoo_view.pick(sx, sy, false);
    ASSERT_TRUE(hit.hit());
    EXPECT_EQ(hit.actor, nullptr);
    EXPECT_NEAR(hit.height, zoo->ground_height(gx, gz), 6.0f);
    int16_t px = 0, pz = 0;
    ASSERT_TRUE(zoo_view.pick_cell(sx, sy, px, pz, false, nullptr));
    EXPECT_NE(px * 100 + pz, cx * 100 + cz);
    // The flat half is found on the terrain as on the plane.
    screen_of(3 * 32 + 16.0f, 4 * 32 + 16.0f, 0.0f, sx, sy);
    ASSERT_TRUE(zoo_view.pick_cell(sx, sy, cx, cz, true, nullptr));
    EXPECT_EQ(cx, 3);
    EXPECT_EQ(cz, 4);
}

TEST_F(Picking, NothingIsPickedWithoutAZoo) {
    int sx = 0, sy = 0;
    screen_of(100.0f, 100.0f, 0.0f, sx, sy);
    zoo_view.set_zoo(0);
    int16_t cx = 0, cz = 0;
    EXPECT_FALSE(zoo_view.pick_cell(sx, sy, cx, cz, false, nullptr));
    EXPECT_FALSE(zoo_view.pick(sx, sy, true).hit());
}

} // namespace
