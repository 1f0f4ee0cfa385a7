// Camera glides stepped against the application clock, and the orbit and eye forms of a camera.
#include "render3d/camera_move.h"

#include "engine/app_globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The glide reads the application clock: each test starts it at 0 and puts it back.
class CameraMoveTest : public ::testing::Test {
protected:
    // The last frame's length matters as well as the time: a long one left over from another test
    // would shorten the elapsed time a glide sees.
    void SetUp() override {
        app_real_time_ms = 0;
        app_last_frame_ms = 0;
    }
    void TearDown() override {
        app_real_time_ms = 0;
        app_last_frame_ms = 0;
    }

    // Sets two fields and leaves the rest at the Camera defaults, so two such cameras differ in
    // heading and distance alone.
    static Camera orbit(float yaw, float distance) {
        Camera c;
        c.yaw = yaw;
        c.distance = distance;
        return c;
    }

    // Steps the glide at an application time and returns its progress.
    float at(CameraMove& move, uint32_t now) {
        app_real_time_ms = now;
        move.step();
        return move.progress;
    }
};

struct ProgressCase {
    const char* name;
    uint32_t kind;
    // Shares of the duration spent speeding up and slowing down: 0.28 of 2500 ms is a slowdown
    // over the last 700 ms, starting at 1800.
    float ease_in, ease_out;
    uint32_t elapsed;
    float progress;
};

// Built on the clock fixture, so the parameterised cases get the same reset.
class GlideProgress : public CameraMoveTest, public ::testing::WithParamInterface<ProgressCase> {};

// With easing, the peak speed is v = 2 / (2 - ease_in - ease_out) / duration. At 2200 ms the glide
// is 400 ms into its 700 ms slowdown: 0.837209 + v * (400 - 400 * 400 / 1400) = 0.970100. With
// ease_in 0.2, v is 2 / 1.52 / 2500, and 250 ms into the 500 ms speed-up gives v * 250 * 250 /
// 1000 = 0.032895.
TEST_P(GlideProgress, FollowsTheEasingFormula) {
    const ProgressCase& c = GetParam();
    CameraMove move;
    // A start other than 0 shows that progress is counted from begin and not from the clock's
    // zero.
    app_real_time_ms = 5000;
    move.begin(orbit(0, 0), orbit(0, 100));
    move.progress_kind = c.kind;
    move.ease_in = c.ease_in;
    move.ease_out = c.ease_out;
    EXPECT_EQ(move.duration, 2500u);
    EXPECT_NEAR(at(move, 5000 + c.elapsed), c.progress, 1e-5f);
    EXPECT_EQ(move.finished(), c.progress == 1.0f);
    // The distance runs from 0 to 100, so it shows the progress as applied to the camera itself.
    EXPECT_NEAR(move.current.distance, 100.0f * c.progress, 1e-2f);
}

// Defaults: peak speed v = 2 / 1.72 / 2500 per ms.
INSTANTIATE_TEST_SUITE_P(Cases, GlideProgress,
                         ::testing::Values(ProgressCase{"start", 2, 0, 0.28f, 0, 0.0f},
                                           ProgressCase{"full_speed_from_the_start", 2, 0, 0.28f, 1000, 0.465116f},
                                           ProgressCase{"end_of_full_speed", 2, 0, 0.28f, 1800, 0.837209f},
                                           ProgressCase{"easing_out", 2, 0, 0.28f, 2200, 0.970100f},
                                           ProgressCase{"finished", 2, 0, 0.28f, 2500, 1.0f},
                                           ProgressCase{"easing_in", 2, 0.2f, 0.28f, 250, 0.032895f},
                                           ProgressCase{"linear", 1, 0, 0.28f, 500, 0.2f},
                                           ProgressCase{"linear_finished", 1, 0, 0.28f, 4000, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraMoveTest, AGlideEndsExactlyOnItsTargetAndThenStops) {
    CameraMove move;
    move.init();
    // With no glide running, a step reports 0; the step that completes a glide reports 1, and
    // those after it report 0 again.
    EXPECT_EQ(move.step(), 0);
    Camera from = orbit(0.3f, 10), to = orbit(-2.9f, 713.7f);
    from.centre = {1.1f, 2.2f, 3.3f};
    to.centre = {-77.7f, 1234.5f, 0.1f};
    to.pitch = 0.7f;
    move.begin(from, to);
    EXPECT_EQ(at(move, 1000), move.progress);
    EXPECT_LT(move.progress, 1.0f);
    app_real_time_ms = 2500;
    EXPECT_EQ(move.step(), 1);
    // Compared byte for byte, so the end has to be the target itself and not an interpolated
    // value. From 0.3 the short way to -2.9 goes up through pi and would arrive at about 3.383,
    // the same heading but a different number.
    EXPECT_EQ(std::memcmp(&move.current, &to, sizeof to), 0);
    EXPECT_TRUE(move.finished());
    EXPECT_EQ(move.step(), 0);
}

TEST_F(CameraMoveTest, TurnsTheShortWayThroughPi) {
    CameraMove move;
    // The short way is 2 * pi - 6, about 0.283, against 6 the long way. A quarter of it, at 625 of
    // 2500 ms, gives about 3.071; three quarters lies past pi and reads about -3.071.
    move.begin(orbit(3.0f, 1), orbit(-3.0f, 1));
    move.progress_kind = CameraMove::progress_linear;
    at(move, 625);
    EXPECT_NEAR(move.current.yaw, 3.0f + 0.25f * (2 * pi - 6.0f), 1e-4f);
    at(move, 1250);
    // Halfway lies on the seam, where rounding may give either pi or -pi.
    EXPECT_NEAR(std::fabs(move.current.yaw), pi, 1e-4f);
    at(move, 1875);
    EXPECT_NEAR(move.current.yaw, -3.0f - 0.25f * (2 * pi - 6.0f), 1e-4f);
    // And the other way round.
    app_real_time_ms = 0;
    move.begin(orbit(-3.0f, 1), orbit(3.0f, 1));
    move.progress_kind = CameraMove::progress_linear;
    at(move, 625);
    EXPECT_NEAR(move.current.yaw, -3.0f - 0.25f * (2 * pi - 6.0f), 1e-4f);
}

TEST_F(CameraMoveTest, ALongFrameCountsAsTwoHundredMilliseconds) {
    CameraMove move;
    move.begin(orbit(0, 0), orbit(0, 100));
    move.progress_kind = CameraMove::progress_linear;
    move.duration = 1000;
    // A frame of 1000 ms counts as 200, so 800 ms are left out and progress is 200 / 1000.
    app_last_frame_ms = 1000;
    EXPECT_NEAR(at(move, 1000), 0.2f, 1e-6f);
    app_last_frame_ms = 150; // an ordinary frame counts whole
    // The 800 ms stay left out: 1150 - 800 = 350 of 1000.
    EXPECT_NEAR(at(move, 1150), 0.35f, 1e-6f);
}

TEST_F(CameraMoveTest, DegenerateGlidesEndOrStayFinite) {
    CameraMove move;
    move.begin(orbit(0, 0), orbit(1, 5));
    // With no duration there is nothing to divide by, so the first step must finish on the target.
    move.duration = 0;
    EXPECT_EQ(move.step(), 1);
    EXPECT_TRUE(move.finished());
    EXPECT_EQ(move.current.distance, 5.0f);

    // Headings far outside a turn are brought back in one step, whatever their size.
    move.begin(orbit(1e30f, 0), orbit(-7 * pi + 0.5f, 0));
    // Taking one turn off 1e30f leaves it unchanged, because neighbouring floats there are much
    // further apart than 2 * pi; a loop of subtractions would not end.
    EXPECT_GE(move.start.yaw, -pi);
    EXPECT_LE(move.start.yaw, pi);
    // Three whole turns added to -7 * pi + 0.5 give -pi + 0.5.
    EXPECT_NEAR(move.target.yaw, -pi + 0.5f, 1e-4f);
    EXPECT_NEAR(wrap_heading(2 * pi + 1.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(wrap_heading(-2 * pi - 1.0f), -1.0f, 1e-5f);
    // A heading already in range must come back exactly, without rounding from a needless wrap.
    EXPECT_EQ(wrap_heading(2.0f), 2.0f);
    EXPECT_TRUE(std::isnan(wrap_heading(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isinf(wrap_heading(std::numeric_limits<float>::infinity())));
}

struct OrbitCase {
    const char* name;
    float yaw, pitch, distance;
};

class OrbitForms : public ::testing::TestWithParam<OrbitCase> {};

// Converts an orbit to an eye and a look-at point and back. Yaw, pitch and distance are recomputed
// from the two points, hence the tolerances; roll, fov_tangent and ortho_scale are carried across
// and must match exactly.
TEST_P(OrbitForms, EyeFormRoundTrips) {
    const OrbitCase& c = GetParam();
    Camera o;
    // Away from the origin, so a conversion that forgot to add or subtract the centre would show.
    o.centre = {100, -50, 20};
    o.yaw = c.yaw;
    o.pitch = c.pitch;
    o.distance = c.distance;
    o.roll = 0.25f;
    o.fov_tangent = 0.8f;
    o.ortho_scale = 3.0f;
    CameraEye e = Camera::from_orbit(o);
    EXPECT_EQ(e.look_at.x, 100.0f);
    EXPECT_NEAR(std::hypot(e.eye.x - 100.0f, e.eye.y + 50.0f, e.eye.z - 20.0f), c.distance, 1e-3f);
    EXPECT_EQ(e.roll, 0.25f);
    Camera back = Camera::to_orbit(e);
    EXPECT_NEAR(back.yaw, c.yaw, 1e-4f);
    EXPECT_NEAR(back.pitch, c.pitch, 1e-4f);
    EXPECT_NEAR(back.distance, c.distance, 1e-3f);
    EXPECT_EQ(back.roll, 0.25f);
    EXPECT_EQ(back.fov_tangent, 0.8f);
    EXPECT_EQ(back.ortho_scale, 3.0f);
}

// The steep case stops at 1.5, short of pi / 2, where the eye would be straight above or below the
// centre and its position could no longer tell the yaw.
INSTANTIATE_TEST_SUITE_P(Cases, OrbitForms,
                         ::testing::Values(OrbitCase{"level", 0.0f, 0.0f, 300.0f},
                                           OrbitCase{"looking_down", 2.0f, 0.9f, 50.0f},
                                           OrbitCase{"looking_up", -2.5f, -0.4f, 1.5f},
                                           OrbitCase{"steep", 1.0f, 1.5f, 800.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrbitForm, AZeroDistancePutsTheEyeOneUnitBack) {
    Camera o;
    // This heading points along +y, so one unit back from a centre at the origin is (0, -1, 0).
    // Keeping the two points apart leaves the eye form with a direction to look in.
    o.yaw = pi / 2;
    CameraEye e = Camera::from_orbit(o);
    EXPECT_NEAR(e.eye.x, 0.0f, 1e-6f);
    EXPECT_NEAR(e.eye.y, -1.0f, 1e-6f); // behind the centre along the heading
    EXPECT_NEAR(e.eye.z, 0.0f, 1e-6f);
}

} // namespace
