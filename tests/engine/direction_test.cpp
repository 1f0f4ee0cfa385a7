/*
 * Checks Direction, which keeps a heading in one byte, 256 steps to a full turn, beside a separate
 * pitch in radians. The cases go from the sine table, through setting and reading headings, to
 * wrapping arithmetic and the vectors built from heading and pitch. Heading 0 points along +x, 64
 * along +y, and a positive pitch tilts forward towards -z.
 */
#include "engine/direction.h"
#include "engine/math3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

TEST(DirectionTable, QuarterWaveMatchesSineAndEndsAtExactlyOne) {
    const float* t = Direction::sine_table();
    EXPECT_EQ(t[0], 0.0f);
    // Index 64 is the quarter turn itself, so the table needs 65 readable entries.
    EXPECT_EQ(t[64], 1.0f);
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(t[i], std::sin(i * 2 * pi / 256), 1e-6f) << i;
}

TEST(DirectionTable, SineAndCosineOfEveryHeading) {
    for (int h = 0; h < 256; ++h) {
        Direction d(static_cast<uint8_t>(h));
        double a = h * 2 * std::numbers::pi / 256;
        EXPECT_NEAR(d.sin(), std::sin(a), 1e-6) << h;
        EXPECT_NEAR(d.cos(), std::cos(a), 1e-6) << h;
    }
    // Axis headings are exact.
    EXPECT_EQ(Direction(64).sin(), 1.0f);
    EXPECT_EQ(Direction(128).cos(), -1.0f);
    EXPECT_EQ(Direction(192).sin(), -1.0f);
    EXPECT_EQ(Direction(0).cos(), 1.0f);
}

// The name ends up in the gtest test name, so it must be unique and hold only letters, digits and
// underscores.
struct AngleCase {
    const char* name;
    bool degrees;
    float angle;
    int heading;
};

class DirectionFromAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(DirectionFromAngle, GivesHeading) {
    const AngleCase& c = GetParam();
    // No case expects heading 7, so a setter that changed nothing would fail.
    Direction d(7);
    if (c.degrees) d.set_degree(c.angle);
    else d.set_radian(c.angle);
    EXPECT_EQ(d.get_heading(), c.heading);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectionFromAngle,
    ::testing::Values(AngleCase{"radian_pi", false, pi, 128}, AngleCase{"radian_minus_half_pi", false, -pi / 2, 192},
                      AngleCase{"radian_half_step_rounds_away", false, 0.5f * 2 * pi / 256 + 1e-6f, 1},
                      AngleCase{"radian_minus_half_step", false, -0.5f * 2 * pi / 256 - 1e-6f, 255},
                      AngleCase{"radian_full_turn_wraps", false, 2 * pi, 0},
                      AngleCase{"radian_three_turns_back", false, -6 * pi + pi / 2, 64},
                      AngleCase{"degree_minus_90", true, -90.0f, 192}, AngleCase{"degree_359_9", true, 359.9f, 255},
                      AngleCase{"degree_truncates", true, 1.4f, 0}, AngleCase{"degree_720_wraps", true, 720.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DirectionAngles, RadianAndDegreeOfAHeading) {
    Direction d(32);
    EXPECT_FLOAT_EQ(d.get_degree(), 45.0f);
    EXPECT_FLOAT_EQ(d.get_radian(), pi / 4);
    d.set_from_vector(0.0f, -3.0f);
    EXPECT_EQ(d.get_heading(), 192);
}

struct OctantCase {
    int heading;
    int octant;
    int axis_octant;
};

TEST(DirectionOctants, NearestOfEightAndOfFour) {
    // An octant spans 32 steps around its centre and a tie goes to the lower one: 16 is still
    // octant 0, 17 is octant 1, 241 wraps to 0. The four-way answer keeps the eight-way numbering,
    // so it is 0, 2, 4 or 6.
    const OctantCase cases[] = {{0, 0, 0},   {15, 0, 0},  {16, 0, 0},  {17, 1, 0},  {32, 1, 0},  {33, 1, 2},
                                {48, 1, 2},  {49, 2, 2},  {96, 3, 2},  {97, 3, 4},  {160, 5, 4}, {161, 5, 6},
                                {224, 7, 6}, {225, 7, 0}, {240, 7, 0}, {241, 0, 0}, {255, 0, 0}};
    for (const auto& c : cases) {
        Direction d(static_cast<uint8_t>(c.heading));
        EXPECT_EQ(d.get_octant(), c.octant) << c.heading;
        EXPECT_EQ(d.get_axis_octant(), c.axis_octant) << c.heading;
    }
    Direction d;
    for (int o = 0; o < 8; ++o) {
        d.set_octant(o);
        EXPECT_EQ(d.get_heading(), o * 32);
        EXPECT_EQ(d.get_octant(), o);
        EXPECT_EQ(d.is_axis(), o % 2 == 0);
    }
    EXPECT_FALSE(Direction(1).is_axis());
}

TEST(DirectionArithmetic, WrapsInBytes) {
    Direction a(250);
    a += Direction(10);
    EXPECT_EQ(a.get_heading(), 4);
    a -= Direction(8);
    EXPECT_EQ(a.get_heading(), 252);

    Direction out;
    // A non-zero pitch beforehand shows that angle_between resets it.
    out.pitch = 1.0f;
    Direction(10).angle_between(out, Direction(250));
    EXPECT_EQ(out.get_heading(), 16);
    EXPECT_EQ(out.pitch, 0.0f);
    Direction(250).angle_between(out, Direction(10));
    EXPECT_EQ(out.get_heading(), 16);
    Direction(0).angle_between(out, Direction(128));
    EXPECT_EQ(out.get_heading(), 128);
    // Unlike angle_between, difference has a direction: receiver minus argument, so 10 - 250 wraps
    // to 16 and 250 - 10 stays 240.
    Direction(10).difference(out, Direction(250));
    EXPECT_EQ(out.get_heading(), 16);
    Direction(250).difference(out, Direction(10));
    EXPECT_EQ(out.get_heading(), 240);

    // Headings compare as unsigned bytes; as a signed byte 200 would be -56 and sort before 3.
    EXPECT_TRUE(Direction(3) <= Direction(200));
    EXPECT_FALSE(Direction(200) <= Direction(3));
    Direction p(5), q(5);
    p.pitch = 0.3f;
    EXPECT_TRUE(p == q); // only headings count
    q.copy(p);
    EXPECT_EQ(q.pitch, 0.3f);
}

void expect_vec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

TEST(DirectionVectors, PitchTiltsForwardDownAndFrameIsRightHanded) {
    Direction d(64);
    d.pitch = pi / 6;
    Vec3 v;
    expect_vec(d.get_vector(v), 0, std::cos(pi / 6), -0.5f);
    expect_vec(d.get_flat_vector(v), 0, 1, 0);
    // Only the heading turns the vector: x = 2 becomes y = 2, and z stays 5 although the pitch is
    // still pi / 6.
    expect_vec(d.rotate(v, 2, 0, 5), 0, 2, 5);

    Direction e(0);
    e.pitch = 0.0f;
    Vec3 front, copy, side, up;
    Vec3& r = e.get_frame(front, copy, side, up);
    EXPECT_EQ(&r, &front);
    expect_vec(front, 1, 0, 0);
    expect_vec(copy, 1, 0, 0);
    expect_vec(side, 0, 1, 0);
    expect_vec(up, 0, 0, 1);
}

} // namespace
