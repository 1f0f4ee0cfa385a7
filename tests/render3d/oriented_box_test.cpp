/*
 * Checks the overlap test, corner order and ground extent of oriented boxes against positions
 * worked out by hand. One helper builds the boxes from a centre, half extents and two angles, and
 * a table of pairs feeds the overlap test, which asks in both directions. The pairs are chosen so
 * that different kinds of separating axis decide: face axes of one box, of the other, and cross
 * products of edges.
 */
#include "render3d/oriented_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// A box turned by yaw about the vertical axis, optionally tipped by roll about its own first axis.
OrientedBox make_box(Vec3 centre, float e0, float e1, float e2, float yaw_degrees = 0, float roll_degrees = 0) {
    float y = yaw_degrees * std::numbers::pi_v<float> / 180;
    float r = roll_degrees * std::numbers::pi_v<float> / 180;
    Vec3 x_axis{std::cos(y), std::sin(y), 0};
    Vec3 side{-std::sin(y), std::cos(y), 0};
    Vec3 up{0, 0, 1};
    // Yaw gives the first axis and a horizontal side axis; roll then turns side and up within the
    // plane across the first axis. The three stay unit length and perpendicular. At yaw 0 and roll
    // 45 the second axis is (0, 0.71, 0.71).
    Vec3 axes[3] = {x_axis,
                    {side.x * std::cos(r) + up.x * std::sin(r), side.y * std::cos(r) + up.y * std::sin(r),
                     side.z * std::cos(r) + up.z * std::sin(r)},
                    {-side.x * std::sin(r) + up.x * std::cos(r), -side.y * std::sin(r) + up.y * std::cos(r),
                     -side.z * std::sin(r) + up.z * std::cos(r)}};
    OrientedBox b;
    b.centre = centre;
    b.set_axes(axes);
    // These are half sizes: two boxes of extent 1 touch when their centres are 2 apart.
    b.set_extents(e0, e1, e2);
    return b;
}

struct OverlapCase {
    const char* name;
    OrientedBox a, b;
    bool overlap;
};

class OrientedBoxOverlap : public ::testing::TestWithParam<OverlapCase> {};

// The two boxes play different parts in the test, so swapping them must not change the answer.
TEST_P(OrientedBoxOverlap, AgreesBothWays) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(c.a.overlaps(c.b), c.overlap);
    EXPECT_EQ(c.b.overlaps(c.a), c.overlap);
}

const float diag = std::sqrt(2.0f);

// With its centre at (2, 2) the diamond covers |x - 2| + |y - 2| up to 1.414. The corner (1, 1)
// gives 2, so they are apart; at 1.7 it gives 1.4 and they meet. The rods are rolled by 45
// degrees, so each reaches 0.1 * 1.414 = 0.141 up or down: 0.283 together, between the tested
// heights 0.25 and 0.3.
INSTANTIATE_TEST_SUITE_P(
    Table, OrientedBoxOverlap,
    ::testing::Values(
        OverlapCase{"touching_faces", make_box({0, 0, 0}, 1, 1, 1), make_box({2, 0, 0}, 1, 1, 1), true},
        OverlapCase{"just_apart", make_box({0, 0, 0}, 1, 1, 1), make_box({2.0001f, 0, 0}, 1, 1, 1), false},
        OverlapCase{"identical", make_box({3, 4, 5}, 1, 2, 3, 30), make_box({3, 4, 5}, 1, 2, 3, 30), true},
        OverlapCase{"inside", make_box({0, 0, 0}, 5, 5, 5), make_box({1, 1, 1}, 0.5f, 0.5f, 0.5f, 17), true},
        OverlapCase{"apart_vertically", make_box({0, 0, 0}, 1, 1, 1), make_box({0, 0, 2.5f}, 1, 1, 1, 45), false},
        // A diamond's corner reaches √2 from its centre.
        OverlapCase{"diamond_corner_reaches", make_box({0, 0, 0}, 1, 1, 1),
                    make_box({1 + diag - 0.01f, 0, 0}, 1, 1, 1, 45), true},
        OverlapCase{"diamond_corner_short", make_box({0, 0, 0}, 1, 1, 1),
                    make_box({1 + diag + 0.01f, 0, 0}, 1, 1, 1, 45), false},
        // Apart across the corner: only the diamond's own axes separate them.
        OverlapCase{"corner_gap_seen_by_other_axes", make_box({0, 0, 0}, 1, 1, 1), make_box({2, 2, 0}, 1, 1, 1, 45),
                    false},
        OverlapCase{"corner_gap_closed", make_box({0, 0, 0}, 1, 1, 1), make_box({1.7f, 1.7f, 0}, 1, 1, 1, 45), true},
        // Two long thin rods crossing above each other at right angles: a cross-product axis separates.
        OverlapCase{"edges_crossing_apart", make_box({0, 0, 0}, 5, 0.1f, 0.1f, 0, 45),
                    make_box({0, 0, 0.3f}, 5, 0.1f, 0.1f, 90, 45), false},
        OverlapCase{"edges_crossing_touch", make_box({0, 0, 0}, 5, 0.1f, 0.1f, 0, 45),
                    make_box({0, 0, 0.25f}, 5, 0.1f, 0.1f, 90, 45), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OrientedBoxShape, CornersFollowTheAxisOrder) {
    OrientedBox b = make_box({10, 20, 30}, 1, 2, 3);
    Vec3 c[8];
    // The four corners at the low end of the third axis come first, running round the rectangle,
    // then the same four at its high end.
    b.corners(c);
    const float want[8][3] = {{9, 18, 27}, {11, 18, 27}, {11, 22, 27}, {9, 22, 27},
                              {9, 18, 33}, {11, 18, 33}, {11, 22, 33}, {9, 22, 33}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(c[k].x, want[k][0], 1e-5f) << k;
        EXPECT_NEAR(c[k].y, want[k][1], 1e-5f) << k;
        EXPECT_NEAR(c[k].z, want[k][2], 1e-5f) << k;
    }
}

TEST(OrientedBoxShape, GroundExtentOfATurnedBox) {
    OrientedBox b = make_box({5, -3, 0}, 2, 2, 1, 45);
    float x0, y0, x1, y1;
    // The results come as both minima, then both maxima. At 45 degrees each half extent of 2 adds
    // 1.414 along x, so the box reaches 2.83 to either side: about 2.17 to 7.83.
    b.ground_extent(x0, y0, x1, y1);
    EXPECT_NEAR(x0, 5 - 2 * diag, 1e-5f);
    EXPECT_NEAR(x1, 5 + 2 * diag, 1e-5f);
    EXPECT_NEAR(y0, -3 - 2 * diag, 1e-5f);
    EXPECT_NEAR(y1, -3 + 2 * diag, 1e-5f);
}

} // namespace
