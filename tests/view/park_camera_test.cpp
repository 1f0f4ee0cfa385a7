// The park camera over scripted input frames with a fixed clock: where scrolling, zooming and turning send
// the glide, the limits, the eye kept off the water, looking at items, following and first-person view.
#include "view/park_camera.h"

#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/text/match_key.h"
#include "game/app/config_record.h"
#include "render3d/camera_move.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "tests/view/view_fixture.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "view/view_park_side.h"
#include "view/zoo_view.h"
#include "world/items/item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Runs the camera of zoo_view one call at a time, with the clock, the mouse and the keys set by
// hand, and compares the result with numbers worked out from the tuning text below. Player input
// does not move the view at once: scrolling, zooming and turning start a glide in camera_move,
// whose target the tests read through wanted(), and process_camera() later carries both views
// along it. Instant looks, following and first person write the views directly. Limits are applied
// through clamp_camera(), which behaves differently in first person, without a zoo and in the
// scattering tuner. Since zoo_view, input and the clock are shared state, rows reset what an
// earlier row left behind.
constexpr float pi = std::numbers::pi_v<float>;

// Builds the limits text with one varying entry, the switch that also keeps the eye over the park.
// The 64 is the margin around the park: for 16 cells the target may run from -64 to 17 × 32 + 64 =
// 608. Pitches are in degrees here, while the camera holds radians.
std::string mouse_limits(const char* bound_eye) {
    return std::string("{MOUSELIM}\r\n[scoffset] 64.0\r\n[min_vdir] 15.0\r\n[max_vdir] 80.0\r\n[minCamDs] 100.0\r\n"
                       "[maxCamDs] 2000.0\r\n[boundEye] ") +
           bound_eye + "\r\n[perspfld] 0.75\r\n";
}

// Edge and keys: speed = distance × 2 × held ^ 0.5 + 10; drag: speed = 100 (no distance, no acceleration).
constexpr const char* mouse_speeds =
    "{MOUSEVAR}\r\n[moveTime] 100\r\n[decelPer] 0.5\r\n[sc-lr-mf] 100.0\r\n[sc-ed-mf] 2.0\r\n[sc-lr-mt] 0.0\r\n"
    "[sc-ed-mt] 10.0\r\n[sc-lr-ap] 0.0\r\n[sc-ed-ap] 0.5\r\n[sc-lr-dp] 0.0\r\n[sc-ed-dp] 1.0\r\n[zm-mw-mf] 1.0\r\n"
    "[zm-sd-mf] 0.5\r\n[rt-xh-mf] 1.0\r\n[rt-yv-mf] 0.01\r\n";

// A 16 × 16 park (the target may range over -64 .. 608) shown on an 800 × 600 view; the camera looks along
// +x from the park's middle, 500 units back, and every frame lasts 30 ms.
class CameraTest : public test::ViewFixture {
protected:
    // The limits are loaded before init(), and the views are used only after it. Both views get
    // the same start camera, so a later difference between them comes from the code under test.
    // The mouse rests in the middle of the view, where no edge scrolls, and the clock starts at
    // 1000 because a scroll_start_ms of 0 stands for no scroll.
    void SetUp() override {
        ViewFixture::SetUp();
        use_limits("F");
        zoo_view.init();
        add_zoo(16, 16);
        zoo_view.set_zoo(1);
        zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 799, 599);
        start.centre = {272.0f, 272.0f, 0.0f};
        start.yaw = 0.0f;
        start.pitch = 0.6f;
        start.distance = 500.0f;
        start.fov_tangent = 0.75f;
        start.ortho_scale = 0.75f;
        zoo_view.view->set_camera(start);
        zoo_view.back_view->set_camera(start);
        input.mouse_x = 400;
        input.mouse_y = 300;
        app_real_time_ms = 1000;
        app_last_frame_ms = 30;
        config.scroll_speed = 5;
    }
    // The units go before the view is shut down. The zoo id and the mode are set back by hand so
    // that the next test does not start in, say, the scattering tuner.
    void TearDown() override {
        unit_array.clear();
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        zoo_view.mode = 0;
        ViewFixture::TearDown();
    }

    // Loads the text first and then builds both tunings anew, so a test can call this again with
    // another bound_eye and have it take effect. In the speeds, the -dp and -ap entries are the
    // powers of distance and held time, -mf the factor and -mt the part added: an edge scroll
    // gives 500 × 2 × 1 + 10 = 1010, while the zero powers of the drag leave 100 at any distance.
    void use_limits(const char* bound_eye) {
        load_gameplay(default_view3d, {{"MOUSELIM", mouse_limits(bound_eye)}, {"MOUSEVAR", mouse_speeds}});
        camera_limit_tuning = CameraLimitTuning();
        camera_mouse_tuning = CameraMouseTuning();
    }

    // The camera the glide is heading for, not the one on show. It describes the current step only
    // while gliding() holds or right after a call that set it, which is why several tests clear it
    // between rows.
    const Camera& wanted() const { return zoo_view.camera_move->target; }
    bool gliding() const { return zoo_view.camera_move->progress < 1.0f; }

    // The serial is set before the unit joins the array because ids are used again after a
    // removal, and the serial is what tells the new holder of an id from the old one. The array
    // keeps the pointer, and TearDown() clears it.
    Unit& add_unit(uint32_t serial) {
        Unit* unit = new Unit(UnitClass::visitor);
        unit->serial = serial;
        EXPECT_NE(unit_array.add(unit), 0);
        return *unit;
    }

    Camera start;
};

// ---- Scrolling ----

struct ScrollRow {
    const char* name;
    int mouse_x, mouse_y;
    uint16_t arrows;
    float along_x, along_z; // expected target movement in units of one 49-step of this frame
    bool mouse_focus = true;
};

// Each row gives the mouse, the arrow bits (1 left, 2 right, 4 up, 8 down) and the expected
// movement in whole first steps of about 25.24 units. Edge and key add up, so a corner with the
// same two arrows moves two steps on both axes, and the left edge with the right arrow cancels out
// to no scroll at all. Losing the mouse focus switches off the edges but not the keys.
class EdgeScroll : public CameraTest, public ::testing::WithParamInterface<ScrollRow> {};

// One 49-step of the first frame: 49 × 30 ms × (500 × 2 × 1 + 10) × 0.000017. Looking along +x, the screen's
// left runs toward +z and its top toward +x.
constexpr float first_step = 49.0f * 30.0f * 1010.0f * 0.000017f;

TEST_P(EdgeScroll, GlidesByTheEdgeAndTheKeys) {
    const ScrollRow& r = GetParam();
    input.mouse_x = r.mouse_x;
    input.mouse_y = r.mouse_y;
    input.arrows = r.arrows;
    input.mouse_focus = r.mouse_focus;
    zoo_view.scroll_camera();
    // A scroll that adds up to nothing must neither start a glide nor note a start time, otherwise
    // a later scroll would count as already held and start too fast.
    if (r.along_x == 0.0f && r.along_z == 0.0f) {
        EXPECT_FALSE(gliding());
        EXPECT_EQ(zoo_view.scroll_start_ms, 0u);
        return;
    }
    ASSERT_TRUE(gliding());
    EXPECT_NEAR(wanted().centre.x, 272.0f + r.along_x * first_step, 1e-3f);
    // The camera's centre.y is the second ground axis, called z in the rows; height is centre.z.
    // For LeftEdge this expects 272 + 25.24 = 297.24.
    EXPECT_NEAR(wanted().centre.y, 272.0f + r.along_z * first_step, 1e-3f);
    EXPECT_EQ(zoo_view.camera_move->duration, 100u);
    EXPECT_FLOAT_EQ(zoo_view.camera_move->ease_out, 0.5f);
    EXPECT_EQ(zoo_view.scroll_start_ms, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Camera, EdgeScroll,
                         ::testing::Values(ScrollRow{"LeftEdge", 0, 300, 0, 0.0f, 1.0f},
                                           ScrollRow{"RightEdge", 798, 300, 0, 0.0f, -1.0f},
                                           ScrollRow{"TopEdge", 400, 1, 0, 1.0f, 0.0f},
                                           ScrollRow{"BottomEdge", 400, 599, 0, -1.0f, 0.0f},
                                           ScrollRow{"TopLeftCorner", 0, 0, 0, 1.0f, 1.0f},
                                           ScrollRow{"CornerAndTheSameArrows", 0, 0, 0x1 | 0x4, 2.0f, 2.0f},
                                           ScrollRow{"RightArrow", 400, 300, 0x2, 0.0f, -1.0f},
                                           ScrollRow{"DownArrow", 400, 300, 0x8, -1.0f, 0.0f},
                                           ScrollRow{"EdgeAgainstArrow", 0, 300, 0x2, 0.0f, 0.0f},
                                           ScrollRow{"EdgeWithoutMouseFocus", 0, 0, 0, 0.0f, 0.0f, false},
                                           ScrollRow{"ArrowWithoutMouseFocus", 0, 300, 0x2, 0.0f, -1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ScrollingSpeedsUpWithTheHeldTimeAndTheDistance) {
    struct Row {
        const char* name;
        float distance;
        uint32_t held_ms; // since the scroll began; 0 for a first frame
        float speed;      // distance × 2 × held ^ 0.5 + 10 (1 for no held time)
    } rows[] = {{"FirstFrame", 500.0f, 0, 1010.0f},
                {"Held400ms", 500.0f, 400, 20010.0f},
                {"Held400msTwiceAsFar", 1000.0f, 400, 40010.0f},
                {"Held100ms", 500.0f, 100, 10010.0f}};
    // In the 16-cell park the target stops at 608, which would cut off the longer steps:
    // Held400msTwiceAsFar moves about 1000 units, to 1272. With 64 cells the bound is 65 × 32 + 64
    // = 2144.
    add_zoo(64, 64); // room for the longest step
    zoo_view.set_zoo(2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Camera c = start;
        c.distance = r.distance;
        zoo_view.view->set_camera(c);
        // The held time is the clock less this start, so 400 ms means a start at 600. The square
        // root of 400 is 20, giving 500 × 2 × 20 + 10 = 20010. A start of 0 means the scroll
        // begins now, and the time then counts as 1.
        zoo_view.scroll_start_ms = r.held_ms ? 1000 - r.held_ms : 0;
        zoo_view.camera_move->init();
        input.mouse_x = 0; // left edge: +z
        zoo_view.scroll_camera();
        EXPECT_NEAR(wanted().centre.y - 272.0f, 49.0f * 30.0f * r.speed * 0.000017f, 1e-2f);
    }
}

TEST_F(CameraTest, AFrameWithoutScrollForgetsTheStartTime) {
    input.arrows = 0x1;
    zoo_view.scroll_camera();
    // The second frame comes at 1030 but must keep the start at 1000, since the speed grows with
    // the time since the first one. Letting go for a single frame is enough to begin again from 0.
    app_real_time_ms += 30;
    zoo_view.scroll_camera();
    EXPECT_EQ(zoo_view.scroll_start_ms, 1000u); // held on
    input.arrows = 0;
    zoo_view.scroll_camera();
    EXPECT_EQ(zoo_view.scroll_start_ms, 0u);
}

TEST_F(CameraTest, TwoButtonDragScrollsFromTheLaterPress) {
    input.left_button = BUTTON_LEFT;
    input.right_button = BUTTON_RIGHT;
    // The drag is measured from the button with the later press time, here 600 against 500, so dx
    // is 450 - 420 = 30 and not 50. The result is a move of 1.53 units. The down arrow would have
    // moved centre.x by a full step, so an unchanged x shows that it was left out.
    input.buttons[BUTTON_LEFT] = {400, 300, 0, 0, 1, 500, 0};
    input.buttons[BUTTON_RIGHT] = {420, 300, 0, 0, 1, 600, 0}; // pressed last
    input.mouse_x = 450;
    input.arrows = 0x8; // keys do not add to a drag
    zoo_view.scroll_camera();
    // dx = 30 pixels at speed 100: toward -z by 30 × 30 × 100 × 0.000017.
    EXPECT_NEAR(wanted().centre.y, 272.0f - 30.0f * 30.0f * 100.0f * 0.000017f, 1e-3f);
    EXPECT_NEAR(wanted().centre.x, 272.0f, 1e-3f);
}

TEST_F(CameraTest, ArrowKeysDoNotScrollInTheScatteringTuner) {
    zoo_view.mode = ZooView::mode_scattering;
    input.arrows = 0x1 | 0x8;
    zoo_view.scroll_camera();
    EXPECT_FALSE(gliding());
    EXPECT_EQ(zoo_view.scroll_start_ms, 0u);
}

// ---- Zooming and turning ----

TEST_F(CameraTest, WheelZoomsUnlessTheStepTurnsAgainstThePreviousFrame) {
    // The change is linear in the wheel step: 120 brings the camera from 500 to 380, and -240
    // takes it to 500 + 240 = 740. A step whose sign differs from the previous frame's is ignored,
    // while one of the same sign counts in full whatever its size. A distance of 0 can mark the
    // rows without a glide because the limits allow nothing below 100.
    struct Row {
        const char* name;
        int32_t wheel, previous;
        uint16_t modifiers;
        float distance;                                   // wanted; 0: no glide
    } rows[] = {{"WheelForward", 120, 0, 0, 380.0f},      // 5 × 0.2 × -(120 × 120 / 120)
                {"SameWayAsBefore", 120, 240, 0, 380.0f}, //
                {"WheelBack", -240, 0, 0, 740.0f},
                {"AgainstThePreviousStep", 120, -120, 0, 0.0f},
                {"ShiftHeld", 120, 0, KEYMOD_SHIFT & 1, 0.0f},
                {"AltHeld", 120, 0, KEYMOD_ALT & 0x10, 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        zoo_view.camera_move->init();
        // Without this, a row that starts no zoom would still show the distance wanted by the row
        // before.
        zoo_view.camera_move->target = Camera();
        input.last_dwheel = r.wheel;
        input.prev_dwheel = r.previous;
        input.modifiers = r.modifiers;
        zoo_view.zoom_camera();
        if (r.distance == 0.0f) {
            EXPECT_FALSE(gliding());
        } else {
            ASSERT_TRUE(gliding());
            EXPECT_FLOAT_EQ(wanted().distance, r.distance);
        }
    }
}

TEST_F(CameraTest, AltRightDragZoomsAndTheLimitsHold) {
    input.modifiers = 0x10; // alt
    input.right_button = BUTTON_RIGHT;
    input.buttons[BUTTON_RIGHT].press_y = 300;
    input.mouse_y = 340; // 40 × 0.5 = 20: 5 × 0.2 × 20 more
    zoo_view.zoom_camera();
    EXPECT_FLOAT_EQ(wanted().distance, 520.0f);

    input.mouse_y = 3300; // far past the longest distance
    zoo_view.zoom_camera();
    EXPECT_FLOAT_EQ(wanted().distance, 2000.0f);
}

TEST_F(CameraTest, ZoomingWhileFollowingChangesTheFollowDistance) {
    Unit& unit = add_unit(7);
    zoo_view.follow_unit(unit.id, 800.0f, 0.376f);
    input.last_dwheel = 120;
    zoo_view.zoom_camera();
    // The new follow distance is counted from the view's current 500, not from the 800 given to
    // follow_unit(), because no update_camera() has moved the view yet: 500 - 120 = 380.
    EXPECT_FLOAT_EQ(zoo_view.follow_distance, 380.0f);
}

TEST_F(CameraTest, RightDragTurnsWithTheYawStepCapped) {
    // One pixel turns by 30 × 1 × 0.027 = 0.81 radians, so 100 pixels would be 81 radians and are
    // cut to 170 degrees, or 2.967, in either direction. The cap lies below half a turn, so the
    // sign of the wanted yaw still tells which way the drag went. Ten pixels of tilt count as 0.1
    // and take 0.081 off the pitch; a hundred would take it below zero, and the 15 degree limit
    // holds it.
    struct Row {
        const char* name;
        int dx, dy;
        float yaw, pitch;
    } rows[] = {{"SmallTurn", 1, 0, 30.0f * 1.0f * 0.027f, 0.6f},
                {"HugeTurnCappedAt170", 100, 0, 2.9670596f, 0.6f},
                {"HugeTurnBackCapped", -100, 0, -2.9670596f, 0.6f},
                {"TiltUp", 0, 10, 0.0f, 0.6f - 30.0f * 0.1f * 0.027f},
                {"TiltPastTheLimit", 0, 100, 0.0f, 15.0f * 0.01745329f}};
    input.right_button = BUTTON_RIGHT;
    input.buttons[BUTTON_RIGHT].press_x = 400;
    input.buttons[BUTTON_RIGHT].press_y = 300;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        zoo_view.camera_move->init();
        input.mouse_x = 400 + r.dx;
        input.mouse_y = 300 + r.dy;
        zoo_view.rotate_camera();
        EXPECT_NEAR(wanted().yaw, r.yaw, 1e-5f);
        EXPECT_NEAR(wanted().pitch, r.pitch, 1e-5f);
    }
}

TEST_F(CameraTest, TurningNeedsTheRightButtonAloneAndNoModifier) {
    // Both refusals use the same sideways mouse position. The left button is let go before the
    // modifier is set, so each check has just one reason to refuse the turn.
    input.right_button = BUTTON_RIGHT;
    input.mouse_x = 500;
    input.left_button = BUTTON_LEFT;
    zoo_view.rotate_camera();
    EXPECT_FALSE(gliding());
    input.left_button = 0;
    input.modifiers = 0x04; // control
    zoo_view.rotate_camera();
    EXPECT_FALSE(gliding());
}

// ---- Limits ----

TEST_F(CameraTest, LimitsKeepTheTargetNearThePark) {
    // Each field starts outside what the limits allow, so one call shows them all: the target is
    // held to -64 and 608 on the ground and to height 0, the distance is raised to 100, the pitch
    // lowered to 80 degrees, and roll and projection are set back.
    Camera c = start;
    c.centre = {-500.0f, 900.0f, 55.0f};
    c.distance = 5.0f;
    c.pitch = 1.5f;
    c.roll = 0.3f;
    c.mode = Camera::orthographic;
    zoo_view.clamp_camera(c);
    EXPECT_FLOAT_EQ(c.centre.x, -64.0f);
    EXPECT_FLOAT_EQ(c.centre.y, 17.0f * 32.0f + 64.0f);
    EXPECT_FLOAT_EQ(c.centre.z, 0.0f);
    EXPECT_FLOAT_EQ(c.distance, 100.0f);
    EXPECT_FLOAT_EQ(c.pitch, 80.0f * 0.01745329f);
    EXPECT_FLOAT_EQ(c.roll, 0.0f);
    EXPECT_EQ(c.mode, Camera::perspective);
    EXPECT_FLOAT_EQ(c.fov_tangent, 0.75f);
}

// The eye lies behind the target by distance × cos(pitch), here 1000 × 0.955 = 955, so a target at
// 20 puts it at about -935. With the switch on, the target moves by 871 to about 891, which brings
// the eye to -64. That is past the 608 the target is otherwise held to, so the eye's bound wins
// over the target's. The pitch of 0.3 is just above 15 degrees and is not changed.
TEST_F(CameraTest, BoundEyePullsTheTargetInAtALowPitch) {
    struct Row {
        const char* bound_eye;
        float target_x;
    } rows[] = {{"F", 20.0f}, {"True", 20.0f + (-64.0f - (20.0f - 1000.0f * std::cos(0.3f)))}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bound_eye);
        use_limits(r.bound_eye);
        Camera c = start;
        c.centre.x = 20.0f;
        c.pitch = 0.3f;
        c.distance = 1000.0f;
        zoo_view.clamp_camera(c);
        EXPECT_NEAR(c.centre.x, r.target_x, 1e-2f);
        if (r.bound_eye[0] == 'T') {
            EXPECT_NEAR(Camera::from_orbit(c).eye.x, -64.0f, 1e-2f);
        }
    }
}

TEST_F(CameraTest, TheScatteringTunerOnlyWrapsTheAngles) {
    zoo_view.mode = ZooView::mode_scattering;
    Camera c = start;
    // Position and distance lie far outside the park's limits and must come through unchanged.
    // Angles are brought into the range above -π up to and including π: a yaw of 4 becomes about
    // -2.283, and a pitch of exactly -π becomes π.
    c.centre = {-5000.0f, 9000.0f, -300.0f};
    c.yaw = 4.0f;
    c.pitch = -pi; // at -π it gains a turn
    c.distance = 1e5f;
    zoo_view.clamp_camera(c);
    EXPECT_FLOAT_EQ(c.centre.x, -5000.0f);
    EXPECT_FLOAT_EQ(c.centre.z, -300.0f);
    EXPECT_FLOAT_EQ(c.distance, 1e5f);
    EXPECT_NEAR(c.yaw, 4.0f - 2.0f * pi, 1e-5f);
    EXPECT_NEAR(c.pitch, pi, 1e-5f);
}

TEST_F(CameraTest, WithoutAZooOrInFirstPersonTheLimitsLeaveTheCamera) {
    Unit& unit = add_unit(3);
    zoo_view.set_first_person(unit.id);
    Camera c = start;
    c.centre.x = -9000.0f;
    zoo_view.clamp_camera(c);
    EXPECT_FLOAT_EQ(c.centre.x, -9000.0f);
    // First person is ended before the zoo is taken away, so the second check depends on the
    // missing zoo alone.
    zoo_view.set_first_person(0);
    zoo_view.zoo_id = 0;
    zoo_view.clamp_camera(c);
    EXPECT_FLOAT_EQ(c.centre.x, -9000.0f);
}

// ---- The eye and the water ----

class EyeOverWater : public CameraTest {
protected:
    // Water at height 100 over cell (5, 5); the eye is placed over that cell `above` the water.
    Camera eye_over_water(float above, float pitch = 0.6f) {
        Zoo& zoo = *zoo_view.current_zoo();
        // The level is not the height itself: 1060 gives height 100, and 960 gives height 0 in the
        // level view test below.
        zoo.cell(5, 5)->set_water_level(1060);
        Camera c = start;
        c.pitch = pitch;
        c.distance = (100.0f + above) / std::sin(pitch);
        c.centre = {5.5f * 32.0f + c.distance * std::cos(pitch), 5.5f * 32.0f, 0.0f};
        zoo_view.view->set_camera(c);
        return c;
    }
};

TEST_F(EyeOverWater, TheEyeMovesOffTheSurfaceQuickly) {
    // The eye is pushed away from the surface on the side it is already on, by one unit of height:
    // up from 0.5 above, down from 0.5 below. At 1.5 above it is left alone. The glide lasts 10
    // ms, against 100 for the player's own scrolling.
    struct Row {
        const char* name;
        float above;
        float eye_moves; // along the height
    } rows[] = {{"JustAbove", 0.5f, 1.0f}, {"JustBelow", -0.5f, -1.0f}, {"FarAbove", 1.5f, 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        zoo_view.camera_move->init();
        Camera c = eye_over_water(r.above);
        zoo_view.keep_eye_above_water();
        if (r.eye_moves == 0.0f) {
            EXPECT_FALSE(gliding());
            continue;
        }
        ASSERT_TRUE(gliding());
        EXPECT_EQ(zoo_view.camera_move->duration, 10u);
        EXPECT_NEAR(Camera::from_orbit(wanted()).eye.z - Camera::from_orbit(c).eye.z, r.eye_moves, 1e-3f);
    }
}

TEST_F(EyeOverWater, WhileGlidingTheTargetEyeDecides) {
    Camera c = eye_over_water(30.0f); // the eye itself is well clear
    Camera to = c;
    to.distance = 100.2f / std::sin(0.6f); // heading for 0.2 above the water
    // The view is still at height 130 while the glide heads for 100.2, so only a check of the
    // glide's target can notice the surface. The new target is counted from the current eye, not
    // from the old target: 130 - 1 = 129.
    zoo_view.camera_move->begin(c, to);
    zoo_view.keep_eye_above_water();
    // The target's eye lies below the current one: the eye goes down by one.
    EXPECT_NEAR(Camera::from_orbit(wanted()).eye.z, Camera::from_orbit(c).eye.z - 1.0f, 1e-2f);
}

TEST_F(EyeOverWater, ALevelViewAtTheSurfaceStaysFinite) {
    // The camera is built by hand because eye_over_water() divides by the sine of the pitch, which
    // is 0 here. In a level view no change of distance can raise or lower the eye, so no glide may
    // start and the distance must not turn infinite.
    zoo_view.mode = ZooView::mode_scattering; // no pitch limits
    Zoo& zoo = *zoo_view.current_zoo();
    zoo.cell(5, 5)->set_water_level(960); // height 0
    Camera c = start;
    c.pitch = 0.0f;
    c.centre = {5.5f * 32.0f + 500.0f, 5.5f * 32.0f, 0.0f};
    zoo_view.view->set_camera(c);
    zoo_view.keep_eye_above_water();
    EXPECT_FALSE(gliding());
    EXPECT_TRUE(std::isfinite(zoo_view.view->current_camera.distance));
}

// ---- Looking at things ----

TEST_F(CameraTest, LookingAtAnItemFacesItByItsOrientation) {
    // The expected yaw is π + orientation × π/4 + π/4, wrapped into one turn. Orientation 2 gives
    // 7π/4, which becomes -π/4; orientation 6 gives 11π/4, which becomes 3π/4. An odd orientation
    // has no view and leaves the camera where it was.
    struct Row {
        const char* name;
        uint8_t orientation;
        bool moves;
        float yaw;
    } rows[] = {{"Orientation0", 0, true, pi + pi / 4.0f - 2.0f * pi},
                {"Orientation2", 2, true, 3.0f * pi / 2.0f + pi / 4.0f - 2.0f * pi},
                {"Orientation4", 4, true, pi / 4.0f},
                {"Orientation6", 6, true, 3.0f * pi / 4.0f},
                {"OddOrientation", 3, false, 0.0f}};
    Item item;
    item.x = 4;
    item.y = 6;
    item.x2 = 5;
    item.y2 = 7;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        zoo_view.view->set_camera(start);
        item.orientation = r.orientation;
        zoo_view.look_at_item(&item, true, false);
        const Camera& now = zoo_view.view->current_camera;
        if (!r.moves) {
            EXPECT_FLOAT_EQ(now.centre.x, 272.0f);
            continue;
        }
        EXPECT_NEAR(now.yaw, r.yaw, 1e-5f);
        // The far cell counts in full: (4 + 5 + 1) / 2 = 5 cells along x and (6 + 7 + 1) / 2 = 7
        // along the other axis.
        EXPECT_FLOAT_EQ(now.centre.x, 5.0f * 32.0f); // the footprint's middle
        EXPECT_FLOAT_EQ(now.centre.y, 7.0f * 32.0f);
        EXPECT_FLOAT_EQ(now.distance, 1320.0f);
        EXPECT_NEAR(now.pitch, pi / 4.0f, 1e-6f);
    }
}

TEST_F(CameraTest, ASearchingLookAtTakesTheFirstViewTheLimitsLeave) {
    use_limits("T"); // the eye must stay over the park
    add_zoo(64, 64);
    zoo_view.set_zoo(2);
    Item item;
    item.orientation = 4;
    // At 1320 units and a pitch of 45 degrees the eye stands 660 away from the target on each axis
    // when the yaw is diagonal. From the first angle, π/4, that puts it at 48 - 660 = -612,
    // outside the bound of -64. From -3π/4, half a turn on, it is at 48 + 660 = 708, well inside,
    // and the target can stay on the item.
    item.x = item.x2 = 1; // by the park's low corner: only a look from the far side keeps the eye inside
    item.y = item.y2 = 1;
    zoo_view.look_at_item(&item, true, true);
    Camera c = zoo_view.view->current_camera;
    EXPECT_NEAR(c.yaw, -3.0f * pi / 4.0f, 1e-5f); // the third angle of the middle
    EXPECT_FLOAT_EQ(c.centre.x, 48.0f);
    EXPECT_FLOAT_EQ(c.centre.y, 48.0f);

    // Without the search the angle is kept and the target gives way instead: the limits shift it
    // until the eye sits on -64, so the item is no longer in the middle.
    zoo_view.look_at_item(&item, true, false); // without search: the first angle, pulled inside
    c = zoo_view.view->current_camera;
    EXPECT_NEAR(c.yaw, pi / 4.0f, 1e-5f);
    EXPECT_NEAR(Camera::from_orbit(c).eye.x, -64.0f, 1e-2f);
}

TEST_F(CameraTest, LookAtGlidesUnlessInstant) {
    // The glide leaves the view at 272 for now and only sets the target. The instant look then has
    // to end that running glide, otherwise it would go on pulling the view away, and it applies
    // the limits too: -900 becomes -64 in both views.
    zoo_view.look_at(100.0f, 50.0f, false);
    EXPECT_TRUE(gliding());
    EXPECT_FLOAT_EQ(wanted().centre.x, 100.0f);
    EXPECT_FLOAT_EQ(zoo_view.view->current_camera.centre.x, 272.0f);
    zoo_view.look_at(-900.0f, 50.0f, true);
    EXPECT_FALSE(gliding());
    EXPECT_FLOAT_EQ(zoo_view.view->current_camera.centre.x, -64.0f);
    EXPECT_FLOAT_EQ(zoo_view.back_view->current_camera.centre.x, -64.0f);
}

TEST_F(CameraTest, LookingAtAUnitFacesItByItsHeadingSector) {
    // A full turn is 256 heading units, so a sector is 32 of them: 64 is sector 2 and 160 is
    // sector 5. The yaw then follows the same rule as for items, with the sector in place of the
    // orientation: sector 5 gives π + 5π/4 + π/4, which wraps to π/2.
    struct Row {
        const char* name;
        UnitClass cls;
        uint8_t heading;
        float yaw, distance;
    } rows[] = {{"VisitorHeadingSector0", UnitClass::visitor, 0, pi + pi / 4.0f - 2.0f * pi, 300.0f},
                {"VisitorHeadingSector2", UnitClass::visitor, 64, 3.0f * pi / 2.0f + pi / 4.0f - 2.0f * pi, 300.0f},
                {"VisitorHeadingSector5", UnitClass::visitor, 160, pi / 4.0f + pi / 4.0f, 300.0f},
                {"NoClassTakesTheDefaultSize", UnitClass::none, 128, pi / 4.0f, 900.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The unit lives on the stack and never joins unit_array; the look works from the pointer
        // it is given.
        Unit unit(r.cls);
        unit.size = 1;
        unit.x = 100.0f; // its cell: trunc((100 - 16) / 32) = 2
        unit.z = 150.0f;
        unit.heading.set_heading(r.heading);
        zoo_view.look_at_unit(&unit, true, 3);
        const Camera& c = zoo_view.view->current_camera;
        EXPECT_NEAR(c.yaw, r.yaw, 1e-5f);
        EXPECT_FLOAT_EQ(c.distance, r.distance);
        // The look goes to the middle of the unit's cell, not to the unit's exact place: 2 × 32 +
        // 16 = 80 for an x of 100, and 4 × 32 + 16 = 144 for a z of 150.
        EXPECT_FLOAT_EQ(c.centre.x, 80.0f);  // the middle of cell 2
        EXPECT_FLOAT_EQ(c.centre.y, 144.0f); // and of cell 4
    }
}

// The panels the input step asks: the ones in `open` are open; the text focus as set.
class OpenPanels : public ViewPanels {
public:
    bool is_open(ViewPanel panel) override {
        for (ViewPanel p : open)
            if (p == panel) return true;
        return false;
    }
    bool text_focus() override { return focus; }
    std::vector<ViewPanel> open;
    bool focus = false;
};

TEST_F(CameraTest, FrontEndScreensStopTheCameraAndTypingStopsScrolling) {
    // The two full screens stop scrolling and zooming alike. An input box or a text focus stops
    // only the arrow key, and the wheel still zooms.
    struct Row {
        const char* name;
        std::vector<ViewPanel> open;
        bool focus;
        bool scrolls, zooms;
    } rows[] = {{"Nothing", {}, false, true, true},
                {"MainMenu", {main_menu}, false, false, false},
                {"ScenarioScreen", {scenario_panel}, false, false, false},
                {"InputBox", {input_box}, false, false, true},
                {"TextFocus", {}, true, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        OpenPanels panels;
        panels.open = r.open;
        panels.focus = r.focus;
        // Declared after the panels, so it is destroyed before them at the end of each row.
        test::Installed<ViewPanels> installed{panels};
        // A frame with an arrow key held, then one with a wheel step (each glide starts from the view).
        for (bool scroll : {true, false}) {
            zoo_view.view->set_camera(start);
            zoo_view.camera_move->init();
            zoo_view.camera_move->target = Camera();
            input.arrows = scroll ? 0x1 : 0;
            input.last_dwheel = scroll ? 0 : 120;
            zoo_view.process_camera();
            // Each frame is judged by the one value its input can change: the left arrow moves
            // centre.y away from 272, the wheel moves the distance away from 500. Looking at
            // gliding() alone would not tell the two apart.
            if (scroll) EXPECT_EQ(gliding() && wanted().centre.y != 272.0f, r.scrolls);
            else EXPECT_EQ(gliding() && wanted().distance != 500.0f, r.zooms);
        }
    }
}

// The tutorial's answers: the tutorial and step that run, and the progress flags set.
class CameraTutorial : public TutorialSide {
public:
    void tutorial_state(int& n, int& s) override {
        n = number;
        s = step;
    }
    // Flags gather over calls, as one frame may report several kinds of movement. The test sets
    // them back to 0 before each row.
    void set_tutorial_progress(uint32_t flag) override { flags |= flag; }
    int number = 0, step = 0;
    uint32_t flags = 0;
};

TEST_F(CameraTest, TheFirstTutorialLearnsOfEachWayTheCameraMoves) {
    // Only tutorial 1 is told of movements, and each row expects exactly the flags listed. A
    // two-button drag reports its own flag without the scroll flag. A tilt of 10 pixels reports
    // nothing, though it does move the camera, while 100 pixels do. An edge and an arrow that
    // cancel out report nothing either.
    struct Row {
        const char* name;
        int tutorial;
        bool left, right;
        int mouse_x, mouse_y;
        uint16_t arrows;
        uint32_t flags; // scroll 0x02, turn 0x04, tilt 0x08, two-button drag 0x20
    } rows[] = {{"EdgeScroll", 1, false, false, 0, 300, 0, 0x02},
                {"ArrowKey", 1, false, false, 400, 300, 0x8, 0x02},
                {"EdgeAgainstArrowMovesNothing", 1, false, false, 0, 300, 0x2, 0},
                {"TwoButtonDrag", 1, true, true, 420, 300, 0, 0x20},
                {"TurnRight", 1, false, true, 420, 300, 0, 0x04},
                {"TurnLeft", 1, false, true, 380, 300, 0, 0x04},
                {"Tilt", 1, false, true, 400, 400, 0, 0x08},
                {"SmallTilt", 1, false, true, 400, 310, 0, 0},
                {"SecondTutorial", 2, false, false, 0, 300, 0, 0},
                {"NoTutorial", 0, false, true, 420, 300, 0, 0}};
    CameraTutorial tutorial;
    test::Installed<TutorialSide> installed{tutorial};
    // Both buttons were pressed at (400, 300), so a row's drag is simply its mouse position less
    // that point: 420 is 20 pixels to the right.
    input.buttons[BUTTON_LEFT] = {400, 300, 0, 0, 1, 500, 0};
    input.buttons[BUTTON_RIGHT] = {400, 300, 0, 0, 1, 600, 0};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        zoo_view.view->set_camera(start);
        zoo_view.camera_move->init();
        tutorial.number = r.tutorial;
        tutorial.flags = 0;
        input.left_button = r.left ? BUTTON_LEFT : 0;
        input.right_button = r.right ? BUTTON_RIGHT : 0;
        input.mouse_x = r.mouse_x;
        input.mouse_y = r.mouse_y;
        input.arrows = r.arrows;
        zoo_view.process_camera();
        EXPECT_EQ(tutorial.flags, r.flags);
    }
}

TEST_F(CameraTest, ATutorialLocksTheCameraAndLooksFromFarther) {
    // Any running tutorial sets the lock and takes the distance to 2000, the longest the limits
    // allow. The yaw of 0.65 needs both tutorial 2 and step 7: tutorial 3 at step 7 and tutorial 2
    // at step 6 keep the yaw of 0.
    struct Row {
        const char* name;
        int tutorial, step;
        float distance, yaw;
        uint8_t lock;
    } rows[] = {{"NoTutorial", 0, 7, 500.0f, 0.0f, 0},
                {"AnyTutorial", 3, 7, 2000.0f, 0.0f, 1},
                {"SecondTutorialAtStep7", 2, 7, 2000.0f, 0.65f, 1},
                {"SecondTutorialAtAnotherStep", 2, 6, 2000.0f, 0.0f, 1}};
    CameraTutorial tutorial;
    test::Installed<TutorialSide> installed{tutorial};
    Item item;
    item.orientation = 4;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tutorial.number = r.tutorial;
        tutorial.step = r.step;
        zoo_view.view->set_camera(start);
        zoo_view.tutorial_camera_lock = 0;
        zoo_view.look_at(300.0f, 200.0f, true);
        const Camera& now = zoo_view.view->current_camera;
        EXPECT_FLOAT_EQ(now.distance, r.distance);
        EXPECT_FLOAT_EQ(now.yaw, r.yaw);
        EXPECT_FLOAT_EQ(now.centre.x, 300.0f);
        EXPECT_EQ(zoo_view.tutorial_camera_lock, r.lock);
        // Cleared again so that the check after look_at_item() sees a lock set by that call and
        // not the one left by look_at().
        zoo_view.tutorial_camera_lock = 0;
        zoo_view.look_at_item(&item, true, false);
        EXPECT_EQ(zoo_view.tutorial_camera_lock, r.lock) << "looking at an item";
    }
}

// While a tutorial's own glide runs the player's keys do not move the camera; at the glide's end the lock
// goes and they do again.
TEST_F(CameraTest, ATutorialsGlideHoldsThePlayersCameraUntilItEnds) {
    CameraTutorial tutorial;
    test::Installed<TutorialSide> installed{tutorial};
    tutorial.number = 3;
    zoo_view.look_at(300.0f, 200.0f, false);
    ASSERT_TRUE(gliding());
    ASSERT_EQ(zoo_view.tutorial_camera_lock, 1);
    input.arrows = 0x1;
    zoo_view.process_camera();
    EXPECT_FLOAT_EQ(wanted().centre.x, 300.0f) << "the keys wait for the tutorial's glide";
    EXPECT_EQ(zoo_view.tutorial_camera_lock, 1);
    // Ends the glide without moving the clock. The lock goes in the next process_camera(), and the
    // arrow is released for that frame so that the frame after it shows the keys working again.
    zoo_view.camera_move->progress = 1.0f;
    input.arrows = 0;
    zoo_view.process_camera();
    EXPECT_EQ(zoo_view.tutorial_camera_lock, 0);
    input.arrows = 0x1;
    zoo_view.process_camera();
    EXPECT_TRUE(gliding()) << "the keys move the camera again";
}

// ---- Following and first person ----

TEST_F(CameraTest, AFollowedUnitThatIsGoneOrReplacedReadsAsNone) {
    Unit& unit = add_unit(7);
    int16_t id = unit.id;
    zoo_view.follow_unit(id, 800.0f, 0.376f);
    EXPECT_EQ(zoo_view.followed_unit(), &unit);
    EXPECT_FALSE(zoo_view.update_camera()); // no actor yet: the camera stays
    EXPECT_FLOAT_EQ(zoo_view.view->current_camera.centre.x, 272.0f);

    unit_array.remove(id);
    Unit& other = add_unit(8); // takes the freed id
    // The check only means something if the id really is used again. Following remembers the
    // serial as well, so unit 8 under the id of unit 7 must not be taken for the followed one.
    ASSERT_EQ(other.id, id);
    EXPECT_EQ(zoo_view.followed_unit(), nullptr);
    Camera c = start;
    c.centre.x = -900.0f;
    zoo_view.clamp_camera(c); // no unit followed: the park bounds hold again
    EXPECT_FLOAT_EQ(c.centre.x, -64.0f);
}

TEST_F(CameraTest, AVisitorGoingHomeLetsTheFollowCameraGo) {
    ViewParkSide answers;
    Unit& followed = add_unit(7);
    Unit& other = add_unit(8);
    zoo_view.follow_unit(followed.id, 300.0f, 0.9f);
    EXPECT_TRUE(answers.camera_follows(followed));
    EXPECT_FALSE(answers.camera_follows(other));
    // Besides dropping the unit, this puts distance and pitch back to 800 and 0.376. The test
    // follows with 300 and 0.9 so that the reset can be seen.
    answers.stop_following();
    EXPECT_EQ(zoo_view.followed_unit(), nullptr);
    EXPECT_FLOAT_EQ(zoo_view.follow_distance, 800.0f);
    EXPECT_FLOAT_EQ(zoo_view.follow_pitch, 0.376f);
    EXPECT_FALSE(answers.camera_follows(followed));
}

TEST_F(CameraTest, FirstPersonSavesTheCameraAndGivesItBack) {
    Unit& unit = add_unit(4);
    zoo_view.follow_unit(unit.id, 800.0f, 0.376f);
    // Entering first person ends the following and saves the view's camera, whose target is at
    // 272. The view is then moved to 10, so the 272 at the end can only come from the saved
    // camera, which goes back into both views.
    zoo_view.set_first_person(unit.id);
    EXPECT_EQ(zoo_view.follow_unit_id, 0);
    EXPECT_EQ(zoo_view.first_person_unit(), &unit);

    Camera moved = start;
    moved.centre.x = 10.0f;
    zoo_view.view->set_camera(moved);
    input.arrows = 0x1; // no camera input while seeing through the unit's eyes
    zoo_view.process_camera();
    EXPECT_FALSE(gliding());

    zoo_view.follow_unit(0, 800.0f, 0.376f); // following nothing ends the first-person view too
    EXPECT_EQ(zoo_view.first_person_unit_id, 0);
    EXPECT_FLOAT_EQ(zoo_view.view->current_camera.centre.x, 272.0f);
    EXPECT_FLOAT_EQ(zoo_view.back_view->current_camera.centre.x, 272.0f);
}

// A unit with an actor at (300, 200, 0) turned to yaw 0.5; its model's sphere sits 10 above its feet.
class CameraOnAUnit : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        auto* mesh = new plane(VERTEX_STANDARD, 0);
        mesh->create(0, 0, 0, 1);
        mesh->add_vertices(3);
        // The sphere's centre followed by its radius: 10 above the model's origin, 5 in size. Both
        // the follow and the first-person view take their height from this centre.
        const float sphere[4] = {0.0f, 0.0f, 10.0f, 5.0f};
        model.create_from_mesh(mesh, sphere);
        unit = &add_unit(9);
        ActorCreateInfo info;
        info.model = &model;
        info.owner_record = unit;
        info.kind = 7;
        info.scene = zoo_view.park_scene();
        unit->actor = actor_list.create_actor(info);
        ASSERT_NE(unit->actor, nullptr);
        unit->actor->set_position(300.0f, 200.0f, 0.0f);
        unit->actor->set_rotation(0.5f, 0.0f, 0.0f);
    }
    void TearDown() override {
        // The units go first because their actor uses the model, which may be shut down only after
        // that. The clear() in the base TearDown() then finds the array empty.
        unit_array.clear(); // the unit gives its actor back
        model.deinit();
        CameraTest::TearDown();
    }

    ModelHandle model;
    Unit* unit = nullptr;
};

TEST_F(CameraOnAUnit, TheFollowCameraTracksTheUnitAtOnce) {
    zoo_view.follow_unit(unit->id, 800.0f, 0.376f);
    // Following writes both views directly and starts no glide, so the result can be read after a
    // single call. The actor is turned to 0.5, yet the yaw stays 0, since only place, distance and
    // pitch come from following.
    EXPECT_TRUE(zoo_view.update_camera());
    for (const Camera* c : {&zoo_view.view->current_camera, &zoo_view.back_view->current_camera}) {
        EXPECT_FLOAT_EQ(c->centre.x, 300.0f);
        EXPECT_FLOAT_EQ(c->centre.y, 200.0f);
        EXPECT_FLOAT_EQ(c->centre.z, 46.0f); // the sphere's centre raised by 36
        EXPECT_FLOAT_EQ(c->distance, 800.0f);
        EXPECT_FLOAT_EQ(c->pitch, 0.376f);
        EXPECT_FLOAT_EQ(c->yaw, 0.0f); // the player's own heading stays
    }
    EXPECT_FALSE(gliding());
}

TEST_F(CameraOnAUnit, FirstPersonLooksAlongTheUnitsHeadingFromItsEyes) {
    zoo_view.set_first_person(unit->id);
    // Returns false although it does place both views, unlike the follow camera, which returns
    // true. The level pitch and the negative distance lie outside the usual limits and can stand
    // because clamp_camera() leaves a first-person camera alone.
    EXPECT_FALSE(zoo_view.update_camera());
    const Camera& c = zoo_view.view->current_camera;
    EXPECT_FLOAT_EQ(c.centre.x, 300.0f); // a model without an eye bone: the sphere's centre
    EXPECT_FLOAT_EQ(c.centre.z, 10.0f);
    EXPECT_FLOAT_EQ(c.yaw, 0.5f);
    EXPECT_FLOAT_EQ(c.pitch, 0.0f);
    EXPECT_FLOAT_EQ(c.distance, -20.0f); // the eye 20 ahead of the point
    EXPECT_FLOAT_EQ(zoo_view.back_view->current_camera.yaw, 0.5f);
    EXPECT_EQ(zoo_view.draw_distance(), 500); // the setting 1000 times the fixture's factor 0.5
    // The shorter draw distance holds only while the unit is out in the open: 1000 × 0.5 = 500
    // there, and the full 1000 once it is inside an item or first person has ended.
    unit->inside_item = 4;
    EXPECT_EQ(zoo_view.draw_distance(), 1000);
    zoo_view.set_first_person(0);
    EXPECT_FLOAT_EQ(zoo_view.view->current_camera.centre.x, 272.0f);
    EXPECT_EQ(zoo_view.draw_distance(), 1000);
}

TEST_F(CameraTest, TheInputStepGlidesTheViewsAlong) {
    input.arrows = 0x2;
    zoo_view.process_camera();
    ASSERT_TRUE(gliding());
    // The glide lasts 100 ms, so one later frame finds it finished. Both views must then stand
    // exactly on the target, which the right arrow moved toward -z, below 272.
    app_real_time_ms += 1000; // past the glide time
    input.arrows = 0;
    zoo_view.process_camera();
    EXPECT_FALSE(gliding());
    EXPECT_FLOAT_EQ(zoo_view.view->current_camera.centre.y, wanted().centre.y);
    EXPECT_FLOAT_EQ(zoo_view.back_view->current_camera.centre.y, wanted().centre.y);
    EXPECT_LT(wanted().centre.y, 272.0f);
}

} // namespace
