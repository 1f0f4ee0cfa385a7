// Transform hierarchies and the geometric helpers around them.
#include "render3d/geometry.h"
#include "render3d/transform_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Fills the matrix row by row, so value 12 lands in row 3, column 0, where a translation starts.
// The list must hold 16 values, as the loop does not check its length.
Matrix44 make(std::initializer_list<float> values) {
    Matrix44 m;
    auto it = values.begin();
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = *it++;
    return m;
}

// Compares cell by cell with an absolute tolerance and names the cell that differs.
void expect_matrix(const Matrix44& a, const Matrix44& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "row " << i << " column " << j;
}

void expect_vec(const Vec3& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// Follows only the forward links from first_child. The previous and last_child links are not
// covered by it and need checks of their own.
std::vector<TransformFrame*> children_of(const TransformFrame& parent) {
    std::vector<TransformFrame*> out;
    for (TransformFrame* c = parent.first_child; c; c = c->next) out.push_back(c);
    return out;
}

// ---- Frames ----

TEST(TransformFrame, ReparentingTheMiddleChildKeepsTheOthersInOrder) {
    // set_parent adds a frame after the last child, so a starts with c1, c2, c3.
    TransformFrame a, b;
    TransformFrame c1, c2, c3;
    for (TransformFrame* c : {&c1, &c2, &c3}) c->set_parent(&a);
    TransformFrame existing;
    existing.set_parent(&b);
    // c2 goes straight from a to b without being detached first: set_parent has to take it out of
    // the old list itself, joining c1 to c3, before it adds it after existing.
    c2.set_parent(&b);

    EXPECT_EQ(children_of(a), (std::vector<TransformFrame*>{&c1, &c3}));
    EXPECT_EQ(c1.next, &c3);
    EXPECT_EQ(c3.previous, &c1);
    EXPECT_EQ(a.last_child, &c3);
    EXPECT_EQ(children_of(b), (std::vector<TransformFrame*>{&existing, &c2}));
    EXPECT_EQ(b.last_child, &c2);
    EXPECT_EQ(c2.parent, &b);

    // Destroying a child unlinks it from its parent.
    {
        TransformFrame temporary;
        temporary.set_parent(&a);
        EXPECT_EQ(a.last_child, &temporary);
    }
    EXPECT_EQ(children_of(a), (std::vector<TransformFrame*>{&c1, &c3}));
    EXPECT_EQ(a.last_child, &c3);
    // Detaches every frame, so that none is still linked to another when the locals are destroyed.
    for (TransformFrame* c : {&c1, &c3, &existing, &c2}) c->set_parent(nullptr);
}

// Counts the calls a frame makes to its callback. The frame hands back the plain pointer it was
// given, so the counter must outlive the frame; the test declares it first for that reason.
struct Counter {
    int calls = 0;
    static void bump(void* context) { ++static_cast<Counter*>(context)->calls; }
};

// Setting a frame dirty does not call the callbacks of the frames below it. They notice a moved
// ancestor when their own world matrix is next asked for.
TEST(TransformFrame, AMovedRootReachesTheGrandchildOnItsNextUpdate) {
    Counter counter;
    TransformFrame root, child, grandchild(&counter, Counter::bump);
    child.set_parent(&root);
    grandchild.set_parent(&child);
    matrix_translation(child.local, {0, 5, 0});
    child.set_dirty();
    matrix_translation(grandchild.local, {0, 0, 2});
    grandchild.set_dirty();
    // The one call is from the grandchild's own set_dirty; the child's, two lines earlier, did not
    // reach it.
    EXPECT_EQ(counter.calls, 1); // set_dirty calls back at once
    expect_vec(matrix_get_translation(grandchild.world_matrix()), 0, 5, 2);
    EXPECT_EQ(counter.calls, 2); // and again when the world matrix is recomputed
    // Update returns false when neither the frame nor anything above it has changed since the last
    // computation.
    EXPECT_FALSE(grandchild.update());

    matrix_rotation_z(root.local, pi / 2); // the child's (0, 5) goes to (-5, 0)
    // Must follow the rotation, which writes the whole matrix and would wipe out a translation set
    // before it.
    matrix_set_translation(root.local, {10, 0, 0});
    root.set_dirty();
    // The child's offset turns to (-5, 0, 0), the root adds (10, 0, 0) and the grandchild's own 2
    // along z is untouched by a turn about z, which gives (5, 0, 2).
    expect_vec(matrix_get_translation(grandchild.world_matrix()), 5, 0, 2);
    EXPECT_EQ(counter.calls, 3);
}

// ---- Matrix helpers ----

TEST(MatrixHelpers, AxisRotationsMatchHandComputedMatrices) {
    // The expected matrices are for row vectors: a point is multiplied from the left, so a
    // positive turn about z has +s in the first row and takes x towards y.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    Matrix44 m;
    expect_matrix(matrix_rotation_y(m, 0.3f), make({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}));
    expect_matrix(matrix_rotation_z(m, 0.3f), make({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // About x by 0.3 through the general axis form (axis length does not matter).
    expect_matrix(matrix_rotation_axis(m, {2, 0, 0}, 0.3f), make({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}));
    expect_matrix(matrix_rotation_axis(m, {0, 0, 3}, 0.3f), matrix_rotation_z(m, 0.3f));
    // About (1, 1, 1) by a third of a turn: x → y → z → x.
    Vec3 p{1, 0, 0};
    point_transform(p, matrix_rotation_axis(m, {1, 1, 1}, 2 * pi / 3));
    expect_vec(p, 0, 1, 0);
    // An axis of no length has no direction to turn about, so the result is the identity whatever
    // the angle.
    expect_matrix(matrix_rotation_axis(m, {0, 0, 0}, 1.0f), Matrix44::identity());
}

TEST(MatrixHelpers, CameraMatrixStartsFromTheBaseOrientation) {
    Matrix44 m;
    // With all angles zero the camera looks along +x. The rows are its axes in the world: the
    // first points to -y, the second straight down (-z), the third along the view.
    const Matrix44 base = make({0, -1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    expect_matrix(camera_matrix(m, 0, 0, 0, 0), base);
    Matrix44 moved = base;
    moved.m[3][0] = -7.0f; // back along the view axis (+x)
    expect_matrix(camera_matrix(m, 0, 0, 0, 7), moved);

    // Heading 90 degrees looks along +y; a positive pitch looks down; the eye stays 10 units back.
    camera_matrix(m, pi / 2, 0.4f, 0, 10);
    expect_vec(matrix_row_z(m), 0, std::cos(0.4f), -std::sin(0.4f));
    // The eye is 10 units back along the view row (0, cos 0.4, -sin 0.4), which makes both signs
    // turn over. The tolerance is wider because the values are ten times larger.
    expect_vec(matrix_get_translation(m), 0, -10 * std::cos(0.4f), 10 * std::sin(0.4f), 1e-4f);
    // A roll turns the first two rows about the view axis.
    Matrix44 rolled;
    camera_matrix(rolled, pi / 2, 0.4f, 0.5f, 0);
    expect_vec(matrix_row_z(rolled), 0, std::cos(0.4f), -std::sin(0.4f));
    // Both cameras share the view axis, so the angle between their first rows is the roll itself.
    // Its cosine is compared, which does not tell the direction of the turn.
    EXPECT_NEAR(dot_product(matrix_row_x(rolled), matrix_row_x(m)), std::cos(0.5f), 1e-5f);
}

struct Angles {
    const char* name;
    float yaw, pitch, roll;
};

// The angles come back unchanged only if they lie in the range the inverse gives: yaw and roll
// within half a turn, pitch within a quarter turn either way. The steep case, with a pitch of 1.5,
// stays just short of that limit of about 1.571.
class YawPitchRoll : public ::testing::TestWithParam<Angles> {};

TEST_P(YawPitchRoll, RoundTripsThroughTheMatrix) {
    const Angles& a = GetParam();
    Matrix44 m;
    matrix_yaw_pitch_roll(m, a.yaw, a.pitch, a.roll);
    float yaw, pitch, roll;
    matrix_to_yaw_pitch_roll(m, yaw, pitch, roll);
    EXPECT_NEAR(yaw, a.yaw, 1e-4f);
    EXPECT_NEAR(pitch, a.pitch, 1e-4f);
    EXPECT_NEAR(roll, a.roll, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Angles, YawPitchRoll,
                         ::testing::Values(Angles{"zero", 0, 0, 0}, Angles{"yaw", 2.5f, 0, 0},
                                           Angles{"pitch", 0, 1.2f, 0}, Angles{"all", -1.0f, -0.7f, 0.4f},
                                           Angles{"steep", 3.0f, 1.5f, -2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatrixHelpers, YawPitchRollOfDegenerateMatricesStaysFinite) {
    Matrix44 m;
    float yaw, pitch, roll;
    // Looking straight up: the first row has no x or y.
    matrix_yaw_pitch_roll(m, 0, -pi / 2, 0);
    // The float pi / 2 is not exact and leaves tiny values here. Writing real zeros makes sure the
    // case with no heading at all is the one tested.
    m.m[0][0] = m.m[0][1] = 0.0f;
    m.m[0][2] = 1.0f;
    matrix_to_yaw_pitch_roll(m, yaw, pitch, roll);
    EXPECT_NEAR(pitch, -pi / 2, 1e-5f);
    EXPECT_EQ(roll, 0.0f);
    // Looking straight up, yaw has no single right value, so it is only required to be a number.
    EXPECT_TRUE(std::isfinite(yaw));
    // A first row slightly longer in z than its length (rounding) and an all-zero matrix.
    m = Matrix44::identity();
    m.m[0][0] = 1e-12f;
    // The sine of the pitch comes out just beyond 1 in size, where an arcsine gives NaN, so it has
    // to be limited first. A z of about -1 is straight down, a pitch of +pi / 2.
    m.m[0][2] = -1.0000001f;
    matrix_to_yaw_pitch_roll(m, yaw, pitch, roll);
    EXPECT_NEAR(pitch, pi / 2, 1e-5f);
    // The first row has length zero, so dividing by it without a check would give NaN.
    Matrix44 zero{};
    matrix_to_yaw_pitch_roll(zero, yaw, pitch, roll);
    EXPECT_TRUE(std::isfinite(yaw) && std::isfinite(pitch) && std::isfinite(roll));
}

// Rotations are compared as matrices and not as quaternions or axes, since q and -q, or a reversed
// axis with a reversed angle, stand for the same rotation.
TEST(MatrixHelpers, QuaternionsRoundTripAndInterpolate) {
    // 3.1 is close to a half turn: the trace is 1 + 2 cos 3.1, about -0.998, and w is cos 1.55,
    // about 0.02. Dividing by so small a w would lose precision, so this angle tests the
    // conversion where it is hardest.
    const float angles[] = {0.0f, 0.7f, -2.0f, 3.1f};
    // The last axis has length 3 and is off all the coordinate axes, so the x, y and z parts are
    // all at work together.
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, -2}};
    for (const Vec3& axis : axes) {
        for (float angle : angles) {
            Matrix44 m, back;
            matrix_rotation_axis(m, axis, angle);
            Quaternion q;
            quaternion_from_matrix(q, m);
            EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
            expect_matrix(matrix_from_quaternion(back, q), m);
            // The axis and angle give the same rotation back.
            Vec3 got_axis;
            float got_angle;
            matrix_to_axis_angle(m, got_axis, got_angle);
            Matrix44 rebuilt;
            expect_matrix(matrix_rotation_axis(rebuilt, got_axis, got_angle), m, 1e-4f);
            // With no turn at all any axis will do, so its length is checked only for the other
            // angles.
            if (angle != 0.0f) {
                EXPECT_NEAR(length(got_axis), 1.0f, 1e-5f);
            }
        }
    }
    // Halfway between no turn and a half turn about z is a quarter turn.
    Matrix44 a = Matrix44::identity(), b, half;
    // The far end is a turn of 2.0 radians, so the middle at t = 0.5 must be a turn of 1.0.
    matrix_rotation_z(b, 2.0f);
    Quaternion qa, qb, mid;
    quaternion_slerp(mid, quaternion_from_matrix(qa, a), quaternion_from_matrix(qb, b), 0.5f);
    expect_matrix(matrix_from_quaternion(half, mid), matrix_rotation_z(a, 1.0f));
    // The short way round: from +170 to -170 degrees passes 180.
    Matrix44 m1, m2;
    matrix_rotation_z(m1, 170 * pi / 180);
    matrix_rotation_z(m2, -170 * pi / 180);
    // The two quaternions have z parts of about +0.996 and -0.996 and the same w of 0.087, so
    // their dot product is negative. One has to be negated before blending; otherwise the halves
    // in z cancel and the middle would be no turn at all instead of 180 degrees.
    quaternion_slerp(mid, quaternion_from_matrix(qa, m1), quaternion_from_matrix(qb, m2), 0.5f);
    expect_matrix(matrix_from_quaternion(half, mid), matrix_rotation_z(a, pi), 1e-4f);
}

TEST(MatrixHelpers, RowsTranslationMirrorAndRotationCopy) {
    // Sixteen different numbers, so a swapped row, column or index cannot give the right answer by
    // chance.
    const Matrix44 m = make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    expect_vec(matrix_row_x(m), 1, 2, 3);
    expect_vec(matrix_row_y(m), 5, 6, 7);
    expect_vec(matrix_row_z(m), 9, 10, 11);
    expect_vec(matrix_get_translation(m), 13, 14, 15);
    Matrix44 mirrored;
    // The mirror negates the whole second row, its fourth element (8) included.
    expect_matrix(matrix_mirror_y(mirrored, m), make({1, 2, 3, 4, -5, -6, -7, -8, 9, 10, 11, 12, 13, 14, 15, 16}));
    // The values from 20 up mark the cells outside the 3 × 3 part. They must survive the copy,
    // which shows that only the rotation is written.
    Matrix44 out = make({0, 0, 0, 20, 0, 0, 0, 21, 0, 0, 0, 22, 30, 31, 32, 33});
    expect_matrix(matrix_copy_rotation(out, m), make({1, 2, 3, 20, 5, 6, 7, 21, 9, 10, 11, 22, 30, 31, 32, 33}));
    // Works on the result of the copy above; of the last row, the fourth element (33) must stay.
    expect_matrix(matrix_set_translation(out, {-1, -2, -3}),
                  make({1, 2, 3, 20, 5, 6, 7, 21, 9, 10, 11, 22, -1, -2, -3, 33}));
}

// ---- Vectors, boxes, planes ----

TEST(VectorHelpers, ArithmeticAndNormalising) {
    // The helpers down to scalar_vec3_scale return new vectors and leave v as it is, which is why
    // each of them starts again from (1, 2, 3).
    Vec3 v{1, 2, 3};
    expect_vec(vec3_negate(v), -1, -2, -3);
    expect_vec(vec3_add(v, {1, 1, 1}), 2, 3, 4);
    expect_vec(vec3_sub(v, {1, 1, 1}), 0, 1, 2);
    expect_vec(vec3_scale(v, 2), 2, 4, 6);
    expect_vec(scalar_vec3_scale(-1, v), -1, -2, -3);
    vec3_add_to(v, {1, 0, 0});
    vec3_sub_from(v, {0, 2, 0});
    vec3_scale_in_place(v, 3);
    // The three calls above change v in place, one after the other: (2, 2, 3), then (2, 0, 3),
    // then three times that.
    expect_vec(v, 6, 0, 9);
    EXPECT_TRUE(vec3_equal(v, {6, 0, 9}));
    // The comparison has no tolerance: a difference of 0.0001 in one part is enough.
    EXPECT_FALSE(vec3_equal(v, {6, 0, 9.0001f}));
    expect_vec(vec3_normalize_copy({0, 0, -4}), 0, 0, -1);
    // A vector of no length stays zero instead of being divided by its length.
    expect_vec(vec3_normalize_copy({0, 0, 0}), 0, 0, 0);
}

TEST(Boxes, MergeExtendContainAndOverlap) {
    Box a{{0, 0, 0}, {2, 2, 2}};
    Box b{{1, -1, 1}, {3, 1, 5}};
    Box empty = Box::empty();
    EXPECT_TRUE(empty.is_empty());
    // One inverted axis is enough to make a box empty; here only y runs from 0 down to -1.
    EXPECT_TRUE((Box{{0, 0, 0}, {1, -1, 1}}).is_empty());

    Box m = a;
    // Merging with an empty box changes nothing, in either direction, so a total can be started
    // from Box::empty() and merged into without a special first step.
    m.merge(empty);
    expect_vec(m.min, 0, 0, 0);
    expect_vec(m.max, 2, 2, 2);
    Box e = Box::empty();
    e.merge(b);
    expect_vec(e.min, 1, -1, 1);
    expect_vec(e.max, 3, 1, 5);
    m.merge(b);
    expect_vec(m.min, 0, -1, 0);
    expect_vec(m.max, 3, 2, 5);
    expect_vec(m.centre(), 1.5f, 0.5f, 2.5f);

    Box grown = Box::empty();
    // The first point added to an empty box becomes both its corners, so the box does not take in
    // the origin by mistake.
    grown.extend({1, 2, 3});
    expect_vec(grown.min, 1, 2, 3);
    expect_vec(grown.max, 1, 2, 3);
    grown.extend({-1, 5, 3});
    expect_vec(grown.min, -1, 2, 3);
    expect_vec(grown.max, 1, 5, 3);

    EXPECT_TRUE(a.contains({2, 0, 1})); // faces are inside
    EXPECT_FALSE(a.contains({2.001f, 0, 1}));
    EXPECT_TRUE(a.overlaps(b));
    EXPECT_TRUE(a.overlaps(Box{{2, 2, 2}, {4, 4, 4}})); // touching corners
    // y and z do overlap here; the gap in x from 2 to 2.5 alone keeps the boxes apart.
    EXPECT_FALSE(a.overlaps(Box{{2.5f, 0, 0}, {4, 1, 1}}));
    EXPECT_TRUE(a.overlaps(Box{{-1, -1, -1}, {3, 3, 3}})); // one inside the other
}

TEST(Planes, FromPointsValuesAndBoxRanges) {
    Plane p;
    // The normal is the cross product of the edges from the first point, here x × y = +z. Swapping
    // the last two points would turn it round.
    plane_from_points(p, {0, 0, 5}, {1, 0, 5}, {0, 1, 5}); // normal +z through z = 5
    EXPECT_NEAR(p.c, 1.0f, 1e-6f);
    // With a normal of length one, the value is the signed distance from the plane: 7 - 5 = 2.
    EXPECT_NEAR(plane_value(p, {3, 4, 7}), 2.0f, 1e-6f);
    plane_from_point_normal(p, {1, 1, 1}, vec3_normalize_copy({1, -1, 0}));
    // From (1, 1, 1) to (2, 0, 9) is (1, -1, 8), and its product with the unit normal is 2 / √2 =
    // √2. The plane is parallel to z, so the 8 plays no part.
    EXPECT_NEAR(plane_value(p, {2, 0, 9}), std::sqrt(2.0f), 1e-5f);

    Box box{{-1, -2, -3}, {1, 2, 3}};
    Vec3 corner;
    float low = plane_box_low(p, box, &corner);
    expect_vec(corner, -1, 2, -3); // minimum x for a positive a, maximum y for a negative b
    EXPECT_NEAR(low, plane_value(p, corner), 1e-6f);
    float lo, hi;
    plane_box_range(p, box, lo, hi);
    EXPECT_NEAR(lo, low, 1e-6f);
    // The highest value is at the corner opposite in x and y, and here the two are -3 / √2 and 3 /
    // √2. With c = 0 the z of the corner makes no difference to the value.
    EXPECT_NEAR(hi, plane_value(p, {1, -2, 3}), 1e-6f);
}

// ---- Segments ----

TEST(Segments, PointsAndClosestParameter) {
    Segment s{{0, 0, 0}, {10, 0, 0}};
    expect_vec(segment_point_at(s, 0.25f), 2.5f, 0, 0);
    // The offset along the segment over its squared length: 4 × 10 / 100 = 0.4. The 7 units
    // sideways do not count.
    EXPECT_NEAR(segment_closest_t(s, {4, 7, 0}), 0.4f, 1e-6f);
    EXPECT_NEAR(segment_closest_t(s, {-5, 0, 0}), -0.5f, 1e-6f); // not limited to the segment
    // Both ends are the same point, so the squared length is zero and the answer is a plain 0
    // instead of a division by it.
    EXPECT_EQ(segment_closest_t(Segment{{1, 1, 1}, {1, 1, 1}}, {5, 5, 5}), 0.0f);
}

// A segment against a plane at a fixed coordinate, written for the x axis. The result is 1 for a
// crossing, 0 for a parallel segment off the plane and -1 for one lying in it; t has a meaning
// only with 1.
struct AxisCase {
    const char* name;
    Segment segment;
    float value;
    int result;
    float t;
};

class SegmentAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(SegmentAxis, ReportsCrossingParallelOrLyingIn) {
    const AxisCase& c = GetParam();
    float t = -99.0f;
    // The same case on each axis: the coordinates rotated into place.
    Segment sx = c.segment;
    // The parts are moved round in a cycle, so the case's x becomes y here and z below, and the
    // same value and t must come out.
    Segment sy{{c.segment.p0.z, c.segment.p0.x, c.segment.p0.y}, {c.segment.p1.z, c.segment.p1.x, c.segment.p1.y}};
    Segment sz{{c.segment.p0.y, c.segment.p0.z, c.segment.p0.x}, {c.segment.p1.y, c.segment.p1.z, c.segment.p1.x}};
    EXPECT_EQ(segment_axis_t_x(sx, c.value, t), c.result);
    if (c.result == 1) {
        EXPECT_NEAR(t, c.t, 1e-6f);
    }
    EXPECT_EQ(segment_axis_t_y(sy, c.value, t), c.result);
    if (c.result == 1) {
        EXPECT_NEAR(t, c.t, 1e-6f);
    }
    EXPECT_EQ(segment_axis_t_z(sz, c.value, t), c.result);
    if (c.result == 1) {
        EXPECT_NEAR(t, c.t, 1e-6f);
    }
}

// For the crossing, t is (1 - 0) / (4 - 0) = 0.25. The value 8 lies past the end, yet it still
// reports 1 with t = 2: the caller must test t against 0 to 1 if only the segment counts.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentAxis,
                         ::testing::Values(AxisCase{"crossing", {{0, 1, 2}, {4, 3, 2}}, 1.0f, 1, 0.25f},
                                           AxisCase{"beyond_the_end", {{0, 1, 2}, {4, 3, 2}}, 8.0f, 1, 2.0f},
                                           AxisCase{"parallel_off_the_plane", {{3, 0, 0}, {3, 5, 5}}, 1.0f, 0, 0},
                                           AxisCase{"lying_in_the_plane", {{3, 0, 0}, {3, 5, 5}}, 3.0f, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HitCase {
    const char* name;
    Segment segment;
    bool hits;
};

// Each case is run in both directions, since a test that works from the first point could
// otherwise hide a mistake for the second.
class SegmentBox : public ::testing::TestWithParam<HitCase> {};

TEST_P(SegmentBox, HitsThroughEndsOrFaces) {
    const Box box{{0, 0, 0}, {2, 4, 6}};
    EXPECT_EQ(segment_hits_box(GetParam().segment, box), GetParam().hits);
    // Reversed, the answer is the same.
    Segment r{GetParam().segment.p1, GetParam().segment.p0};
    EXPECT_EQ(segment_hits_box(r, box), GetParam().hits);
}

// Two cases depend on exact edges. From (5, 2, 3) to (1, 2, 7) the segment meets the box only at
// (2, 2, 6), so faces and edges must count as inside. The diagonal miss overlaps the box's range
// on each axis, but y is already 4.5 when x reaches 0, so comparing ranges is not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentBox,
    ::testing::Values(HitCase{"end_inside", {{1, 1, 1}, {9, 9, 9}}, true},
                      HitCase{"through_both_x_faces", {{-1, 2, 3}, {5, 2, 3}}, true},
                      HitCase{"through_max_x_only", {{5, 2, 3}, {1, 2, 7}}, true},
                      HitCase{"through_min_y_and_max_y", {{1, -5, 3}, {1, 9, 3}}, true},
                      HitCase{"through_min_z_and_max_z", {{1, 1, -1}, {1, 1, 7}}, true},
                      HitCase{"grazing_an_edge", {{-1, -1, 3}, {3, 3, 3}}, true},
                      HitCase{"passing_beside", {{-1, 5, 3}, {3, 5, 3}}, false},
                      HitCase{"stopping_short", {{-3, 2, 3}, {-0.5f, 2, 3}}, false},
                      HitCase{"diagonal_miss_inside_the_bounds", {{-1, 3.5f, 0}, {3, 7.5f, 0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class SegmentSphere : public ::testing::TestWithParam<HitCase> {};

// Unlike the box test, this one measures the distance from the centre to the endless line through
// the segment. A caller who needs a hit between the ends has to check that separately.
TEST_P(SegmentSphere, HitsWithinTheRadius) {
    const Sphere sphere{{0, 0, 0}, 2.0f};
    EXPECT_EQ(segment_hits_sphere(GetParam().segment, sphere), GetParam().hits);
}

// The radius is 2, and a distance of exactly 2 still counts as a hit while 2.1 does not.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentSphere,
                         ::testing::Values(HitCase{"end_inside", {{1, 1, 0}, {9, 9, 9}}, true},
                                           HitCase{"passing_through", {{-5, 1, 0}, {5, 1, 0}}, true},
                                           HitCase{"touching", {{-5, 2, 0}, {5, 2, 0}}, true},
                                           HitCase{"passing_beside", {{-5, 2.1f, 0}, {5, 2.1f, 0}}, false},
                                           // The nearest point of the line counts even beyond the ends.
                                           HitCase{"line_through_beyond_the_end", {{5, 0, 0}, {10, 0, 0}}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The side is 1 to accept only hits on the front, -1 only on the back and 0 on both. The t is not
// limited to the segment: from z = 8 down to z = 4 the plane z = 0 is reached at t = 2, and that
// is still a hit.
struct TriangleCase {
    const char* name;
    Segment segment;
    int side;
    bool hits;
    float t;
};

class SegmentTriangle : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(SegmentTriangle, HitsBySideAndDeterminant) {
    // e1 × e2 points along +z.
    const Triangle tri{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    const TriangleCase& c = GetParam();
    float t = -1, u = -1, v = -1;
    EXPECT_EQ(segment_hits_triangle(c.segment, tri, t, u, v, c.side), c.hits);
    // The outputs are looked at only after a hit; on a miss they are not to be relied on.
    if (c.hits) {
        EXPECT_NEAR(t, c.t, 1e-5f);
        Vec3 p = segment_point_at(c.segment, t);
        // The hit point is worked out a second time as a + u (b - a) + v (c - a). At (1, 1) both u
        // and v are 0.25; at (3, 3) they would be 0.75 each, and their sum of 1.5 puts the point
        // outside.
        Vec3 from_uv =
            vec3_add(tri.a, vec3_add(vec3_scale(vec3_sub(tri.b, tri.a), u), vec3_scale(vec3_sub(tri.c, tri.a), v)));
        expect_vec(p, from_uv.x, from_uv.y, from_uv.z);
    }
}

// Going down (-z) the determinant is positive; going up it is negative.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentTriangle,
                         ::testing::Values(TriangleCase{"down_front_only", {{1, 1, 2}, {1, 1, -2}}, 1, true, 0.5f},
                                           TriangleCase{"down_back_only", {{1, 1, 2}, {1, 1, -2}}, -1, false, 0},
                                           TriangleCase{"down_both", {{1, 1, 2}, {1, 1, -2}}, 0, true, 0.5f},
                                           TriangleCase{"up_front_only", {{1, 1, -2}, {1, 1, 2}}, 1, false, 0},
                                           TriangleCase{"up_back_only", {{1, 1, -2}, {1, 1, 2}}, -1, true, 0.5f},
                                           TriangleCase{"up_both", {{1, 1, -2}, {1, 1, 2}}, 0, true, 0.5f},
                                           TriangleCase{"t_beyond_the_segment", {{1, 1, 8}, {1, 1, 4}}, 0, true, 2.0f},
                                           TriangleCase{"outside_u", {{-1, 1, 2}, {-1, 1, -2}}, 0, false, 0},
                                           TriangleCase{"outside_u_plus_v", {{3, 3, 2}, {3, 3, -2}}, 0, false, 0},
                                           TriangleCase{"parallel", {{1, 1, 1}, {3, 1, 1}}, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Vertex layouts ----

TEST(VertexConversions, CopyDropAndRepeatFields) {
    const BaseVertex base{{1, 2, 3}, {0, 0, 1}, 0xFF102030u, 0.25f, 0.75f};
    BaseVertex b{};
    convert_vertex(b, WeightedVertex{{1, 2, 3}, 0.5f, {0, 0, 1}, 0xFF102030u, 0.25f, 0.75f});
    // A comparison of the raw bytes covers every field at once and exactly. The source's weight of
    // 0.5 has no place in the result and must not shift the fields after it.
    EXPECT_EQ(std::memcmp(&b, &base, sizeof b), 0);
    BaseVertex copy{};
    convert_vertex(copy, base);
    EXPECT_EQ(std::memcmp(&copy, &base, sizeof copy), 0);

    HomogeneousVertex h{};
    convert_vertex(h, base);
    // The base vertex has no w, so the conversion supplies 1, which makes the position a point
    // that translations move.
    EXPECT_EQ(h.w, 1.0f);
    expect_vec(h.position, 1, 2, 3);
    expect_vec(h.normal, 0, 0, 1);
    EXPECT_EQ(h.colour, 0xFF102030u);
    EXPECT_EQ(h.v, 0.75f);

    UnlitVertex unlit{};
    convert_vertex(unlit, base);
    expect_vec(unlit.position, 1, 2, 3);
    EXPECT_EQ(unlit.colour, 0xFF102030u);
    EXPECT_EQ(unlit.u, 0.25f);

    TwoLayerVertex two{};
    convert_vertex(two, base);
    // The base vertex has a single pair of texture coordinates, and every layer of the wider
    // layouts gets a copy of it.
    for (auto& uv : two.uv) EXPECT_TRUE(uv[0] == 0.25f && uv[1] == 0.75f);
    FourLayerVertex four{};
    convert_vertex(four, base);
    for (auto& uv : four.uv) EXPECT_TRUE(uv[0] == 0.25f && uv[1] == 0.75f);

    TwoLayerVertex layered{{4, 5, 6}, {1, 0, 0}, 7u, {{0.1f, 0.2f}, {0.3f, 0.4f}}};
    // four still holds the coordinates of the conversion before, so a layer that is not written
    // would show up as 0.25 and 0.75.
    convert_vertex(four, layered);
    // The two layers of the source keep their places; the third and fourth repeat the first one,
    // not the second.
    const float expected[4][2] = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.1f, 0.2f}, {0.1f, 0.2f}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(four.uv[i][0] == expected[i][0] && four.uv[i][1] == expected[i][1]) << i;
    expect_vec(four.position, 4, 5, 6);
    EXPECT_EQ(four.colour, 7u);
}

} // namespace
