// Path curves: points and tangents against closed forms, Bézier arc length against a fine chord sum,
// inverse arc length, and the stored form.
#include "world/routes/path_curve.h"

#include "platform/byte_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

float distance(const Vec3& p, const Vec3& q) {
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
}

void expect_near(const Vec3& got, const Vec3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Cubic Bézier in Bernstein form, computed apart from the curve's polynomial.
Vec3 bernstein(const Vec3 p[4], double t) {
    // The sums run in double and narrow to float only at the end, which keeps the reference's own
    // rounding small.
    double u = 1 - t;
    double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < 4; ++i) {
        x += w[i] * p[i].x;
        y += w[i] * p[i].y;
        z += w[i] * p[i].z;
    }
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Measures the stretch from t0 to t1 as straight chords between equally spaced t. Chords cut
// corners, so the sum falls slightly short of the true length and nears it as steps grows.
double chord_sum(const Vec3 p[4], double t0, double t1, int steps) {
    double sum = 0;
    Vec3 previous = bernstein(p, t0);
    for (int i = 1; i <= steps; ++i) {
        // The product with i comes before the division: i / steps alone is an integer division and
        // would give 0 for every i below steps.
        Vec3 here = bernstein(p, t0 + (t1 - t0) * i / steps);
        sum += distance(previous, here);
        previous = here;
    }
    return sum;
}

// A bend whose speed changes with t and which also rises and falls in z, so equal steps of t are
// not equal distances. At t = 0.5 the weights 1/8, 3/8, 3/8, 1/8 give (100, 50, 11.25).
const Vec3 bend[4] = {{0, 0, 0}, {100, 0, 10}, {100, 100, 20}, {200, 100, 0}};

BezierCurve make_bend() {
    BezierCurve c;
    c.init(bend[0], bend[1], bend[2], bend[3]);
    return c;
}

ArcCurve make_arc(float radius, float start, float sweep) {
    ArcCurve a;
    a.centre = {10, 20, 5};
    a.radius = radius;
    a.start_angle = start;
    a.sweep = sweep;
    // The length has to be filled in by hand to match radius and sweep, whose degrees become
    // radians here: 50 and 90° give about 78.54. The absolute value covers a negative sweep, and
    // radius 0 gives length 0.
    a.length = std::fabs(radius * sweep * 0.017453292f);
    return a;
}

} // namespace

TEST(PathCurve, LinePointsTangentAndDistance) {
    LineCurve line;
    line.init({1, 2, 3}, {4, 6, 3});
    EXPECT_FLOAT_EQ(line.length, 5.0f);
    expect_near(line.point_at(0.5f), {2.5f, 4, 3});
    for (float t : {0.0f, 0.3f, 1.0f}) expect_near(line.tangent_at(t), {3, 4, 0});
    EXPECT_FLOAT_EQ(line.inverse_arc_length(2.5f), 0.5f);
    EXPECT_FLOAT_EQ(line.inverse_arc_length(10.0f), 2.0f); // a line is not clamped
    EXPECT_FLOAT_EQ(line.inverse_arc_length(0.0f), 0.0f);
}

TEST(PathCurve, ArcPointsTangentAndDistance) {
    ArcCurve arc = make_arc(50, 30, 90);
    for (float t : {0.0f, 0.25f, 1.0f}) {
        double theta = (t * 90 + 30) * M_PI / 180;
        expect_near(arc.point_at(t),
                    {static_cast<float>(10 + 50 * std::cos(theta)), static_cast<float>(20 + 50 * std::sin(theta)), 5},
                    1e-3f);
        Vec3 d = arc.tangent_at(t);
        // The tangent is the derivative by t, not by angle, so the chain rule brings in the sweep
        // in radians: 50 · π/2, about 78.54, which is also the arc's length.
        double k = 50 * 90 * M_PI / 180;
        EXPECT_NEAR(d.x, -k * std::sin(theta), 1e-2);
        EXPECT_NEAR(d.y, k * std::cos(theta), 1e-2);
        EXPECT_EQ(d.z, 0.0f); // no vertical component
    }
    EXPECT_NEAR(arc.inverse_arc_length(arc.length / 2), 0.5f, 1e-6);
    EXPECT_GT(arc.inverse_arc_length(arc.length * 2), 1.0f); // not clamped
}

TEST(PathCurve, BezierPointsAndTangentsMatchTheBernsteinForm) {
    BezierCurve c = make_bend();
    for (float t : {0.0f, 0.2f, 0.5f, 0.77f, 1.0f}) {
        expect_near(c.point_at(t), bernstein(bend, t), 1e-3f);
        // Derivative of the Bernstein form by central difference.
        const double h = 1e-3;
        // At t = 0 and t = 1 one sample lies outside the curve's range, which the polynomial
        // allows. Float rounding of values up to about 200, divided by 2h, stays below 0.01 and so
        // within the tolerance.
        Vec3 a = bernstein(bend, t - h), b = bernstein(bend, t + h);
        Vec3 d = c.tangent_at(t);
        EXPECT_NEAR(d.x, (b.x - a.x) / (2 * h), 0.05);
        EXPECT_NEAR(d.y, (b.y - a.y) / (2 * h), 0.05);
        EXPECT_NEAR(d.z, (b.z - a.z) / (2 * h), 0.05);
    }
}

TEST(PathCurve, BezierLengthAndTableAgreeWithAFineChordSum) {
    BezierCurve c = make_bend();
    const double fine = chord_sum(bend, 0, 1, 10000);
    EXPECT_NEAR(c.length, fine, fine * 1e-3);
    EXPECT_EQ(c.arc_table[0], 0.0f);
    EXPECT_EQ(c.arc_table[16], c.length);
    for (int k = 1; k < 16; ++k) {
        // The number of chords grows with k, so a chord spans 1/10000 of t for each entry: 625
        // chords for k = 1, 5000 for k = 8.
        const double want = chord_sum(bend, 0, k / 16.0, 10000 * k / 16);
        EXPECT_NEAR(c.arc_table[k], want, want * 1e-3) << "entry " << k;
        EXPECT_GT(c.arc_table[k], c.arc_table[k - 1]);
    }
}

TEST(PathCurve, BezierInverseArcLengthFindsTheDistance) {
    BezierCurve c = make_bend();
    for (float fraction : {0.03f, 0.2f, 0.41f, 0.5f, 0.66f, 0.9f, 0.999f}) {
        const float s = c.length * fraction;
        const float t = c.inverse_arc_length(s);
        ASSERT_GE(t, 0.0f);
        ASSERT_LE(t, 1.0f);
        // The answer is checked by measuring the curve up to t again, without the table. The
        // allowance is a share of the whole length, not of s.
        EXPECT_NEAR(chord_sum(bend, 0, t, 4000), s, c.length * 0.005) << "fraction " << fraction;
    }
}

TEST(PathCurve, BezierTableEntryGivesItsSixteenth) {
    BezierCurve c = make_bend();
    // Sixteenths are exact in float, so a distance taken from the table can be required to give
    // exactly k / 16, as entry 8 gives 0.5.
    for (int k = 1; k < 16; ++k) EXPECT_EQ(c.inverse_arc_length(c.arc_table[k]), k / 16.0f) << "entry " << k;
}

TEST(PathCurve, OnlyTheBezierClamps) {
    BezierCurve c = make_bend();
    EXPECT_EQ(c.inverse_arc_length(c.length), 1.0f);
    EXPECT_EQ(c.inverse_arc_length(c.length * 3), 1.0f);
    EXPECT_EQ(c.inverse_arc_length(-5.0f), 0.0f);
    LineCurve line;
    line.init({0, 0, 0}, {10, 0, 0});
    EXPECT_FLOAT_EQ(line.inverse_arc_length(-5.0f), -0.5f);
}

// One distance s and the parameter t that all three kinds must answer for it when their length is
// 0.
struct ZeroLengthRow {
    const char* name;
    float s;
    float t;
};

class ZeroLengthCurve : public ::testing::TestWithParam<ZeroLengthRow> {};

// Coinciding points: nothing divides by the length; s <= 0 is the start, anything further the end.
TEST_P(ZeroLengthCurve, EveryKindAnswersStartOrEnd) {
    const ZeroLengthRow& row = GetParam();
    const Vec3 p{7, 8, 9};
    LineCurve line;
    line.init(p, p);
    BezierCurve bezier;
    bezier.init(p, p, p, p);
    // Radius 0 makes the length 0 although the sweep is still 90°.
    ArcCurve arc = make_arc(0, 0, 90);
    for (const PathCurve* c : std::vector<const PathCurve*>{&line, &bezier, &arc}) {
        EXPECT_EQ(c->length, 0.0f);
        EXPECT_EQ(c->inverse_arc_length(row.s), row.t) << "kind " << c->kind;
    }
    // A NaN from a division by zero would fail here, since it is near nothing.
    expect_near(bezier.point_at(bezier.inverse_arc_length(row.s)), p);
}

INSTANTIATE_TEST_SUITE_P(PathCurve, ZeroLengthCurve,
                         ::testing::Values(ZeroLengthRow{"before", -1.0f, 0.0f}, ZeroLengthRow{"at_start", 0.0f, 0.0f},
                                           ZeroLengthRow{"past", 0.5f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored form

namespace {

// Writes the tag and the record into a buffer of exactly 4 + record_size() bytes. The check is
// EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> stored(const PathCurve& c) {
    std::vector<uint8_t> bytes(4 + c.record_size());
    ByteWriter w(bytes.data(), bytes.size());
    c.write(w);
    EXPECT_TRUE(w.ok());
    return bytes;
}

} // namespace

TEST(PathCurve, EachKindRoundTripsByteForByte) {
    LineCurve line;
    line.init({1, 2, 3}, {-4, 5, 6});
    BezierCurve bezier = make_bend();
    ArcCurve arc = make_arc(40, -20, 120);
    struct Case {
        const PathCurve* curve;
        size_t size;
    } cases[] = {{&line, 36}, {&bezier, 164}, {&arc, 36}};
    for (const Case& k : cases) {
        std::vector<uint8_t> bytes = stored(*k.curve);
        // The sizes pin the stored form: 4 bytes of tag, then 32 for a line or an arc and 160 for
        // the Bézier curve.
        ASSERT_EQ(bytes.size(), k.size);
        ByteReader r(bytes.data(), bytes.size());
        std::unique_ptr<PathCurve> back = PathCurve::read(r);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->kind, k.curve->kind);
        EXPECT_EQ(r.remaining(), 0u);
        // Writing the curve just read and comparing bytes covers the stored fields without naming
        // them.
        EXPECT_EQ(stored(*back), bytes);
        expect_near(back->point_at(0.3f), k.curve->point_at(0.3f));
    }
}

TEST(PathCurve, StoredFormStartsWithTagThenKindAndLength) {
    LineCurve line;
    line.init({0, 0, 0}, {3, 4, 0});
    std::vector<uint8_t> bytes = stored(line);
    ByteReader r(bytes.data(), bytes.size());
    // First the tag, then the kind that the record itself repeats; both are 1 for a line.
    EXPECT_EQ(r.u32(), 1u);
    EXPECT_EQ(r.u32(), 1u);
    EXPECT_EQ(r.f32(), 5.0f);
}

TEST(PathCurve, ReadRefusesAnUnknownTagShortDataOrAMismatchedKind) {
    BezierCurve bezier = make_bend();
    std::vector<uint8_t> bytes = stored(bezier);

    for (uint32_t tag : {0u, 4u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bad = bytes;
        // The writer covers the first four bytes alone, so the rest stays a valid Bézier record
        // and the refusal hangs on the tag.
        ByteWriter w(bad.data(), 4);
        w.u32(tag);
        ByteReader r(bad.data(), bad.size());
        EXPECT_EQ(PathCurve::read(r), nullptr) << "tag " << tag;
    }
    {
        ByteReader r(bytes.data(), bytes.size() - 1);
        EXPECT_EQ(PathCurve::read(r), nullptr);
    }
    {
        std::vector<uint8_t> bad = bytes;
        // The record claims another kind than its tag (little-endian u32 after the tag).
        const uint32_t other = PathCurve::kind_line;
        for (size_t k = 0; k < 4; ++k) bad.at(4 + k) = static_cast<uint8_t>(other >> (8 * k));
        ByteReader r(bad.data(), bad.size());
        EXPECT_EQ(PathCurve::read(r), nullptr);
    }
}
