// The service figure: turning toward its target a quarter turn per second, facing a unit from its
// facility's server point, and turning its head bone after each pose.
#include "world/items/prop.h"

#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "render3d/geometry.h"
#include "render3d/scene/plane.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/fake_units.h"
#include "tests/support/world/head_model.h"
#include "world/items/item_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// ---- Turning ----

struct TurnCase {
    const char* label;
    // One start and one target serve all three angles, in radians.
    float start, target;
    uint32_t ms;
    float after;
};

class FigureTurnStep : public ::testing::TestWithParam<TurnCase> {};

// The angles start alike and share a target, so one expected value checks that every axis moves by
// the same limit.
TEST_P(FigureTurnStep, EachAngleMovesAtMostAQuarterTurnPerSecond) {
    const TurnCase& c = GetParam();
    Prop p;
    for (float& r : p.rotation) r = c.start;
    p.set_target(c.target, c.target, c.target);
    p.turn_step(c.ms);
    for (float r : p.rotation) EXPECT_FLOAT_EQ(r, c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, FigureTurnStep,
                         ::testing::Values(TurnCase{"AtTarget", 0.4f, 0.4f, 100, 0.4f},
                                           TurnCase{"OneRadianAway", 0.0f, 1.0f, 100, 0.15707964f},
                                           TurnCase{"Backward", 0.0f, -1.0f, 100, -0.15707964f},
                                           TurnCase{"StopsAtTarget", 0.1f, 0.2f, 100, 0.2f},
                                           TurnCase{"StopsAtTargetBackward", 0.2f, -0.05f, 1000, -0.05f},
                                           TurnCase{"NoTime", 0.0f, 1.0f, 0, 0.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

// Twelve steps of 0.157 reach -1.885 and a full thirteenth would pass -2, so it has to be cut
// short, and the seven after it must change nothing. EXPECT_EQ wants the exact float, which merely
// coming close would fail.
TEST(FigureTurn, RepeatedStepsEndExactlyOnTheTarget) {
    Prop p;
    p.set_target(0.0f, 0.0f, -2.0f);
    for (int k = 0; k < 20; ++k) p.turn_step(100);
    EXPECT_EQ(p.rotation[2], -2.0f);
    EXPECT_EQ(p.rotation[0], 0.0f);
}

// ---- Facing a unit ----

constexpr int16_t stand_info = 1, vendor_info = 2;
// Offset from the middle of the stand's footprint, in world units with 32 to a cell. The direction
// below counts eighth turns, so 2 is 90 degrees.
constexpr float server_x = 24.0f, server_y = -8.0f;
constexpr uint8_t server_direction = 2;

class FigureFacing : public ::testing::Test {
protected:
    void SetUp() override {
        const test::ItemCatalogueBuilder catalogue(126, 2);
        ItemInfo& stand = catalogue.item(stand_info, "FOOD_STAND", 0, 1, 3, 2);
        // The catalogue row still points at this record after SetUp returns, so it cannot be a
        // local.
        auto* server = static_cast<StandardServer*>(engine_alloc(sizeof(StandardServer)));
        *server = StandardServer{server_x, server_y, 16.0f, server_direction, ""};
        stand.standard_server = server;
        catalogue.item(vendor_info, "VENDOR_APRON", 0, item_type_face_prop2, 0, 0);
    }
    // Items go first, while the catalogue rows they were made from still exist.
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
    }

    Item& stand(uint8_t orientation) { return *item_array.item(item_array.add(1, stand_info, orientation, 5, 7)); }

    test::FakeUnits units;
    // Members are built in this order and destroyed in reverse, so units must stay above both
    // installed and spot.
    test::InstalledUnits installed{units};
    test::FakeUnit& spot = units.add(1, UnitKind::visitor); // where the unit stands
    UnitBody* const the_unit = test::FakeUnits::unit(spot);
};

struct FacingCase {
    const char* label;
    uint8_t orientation;
    float unit_x, unit_y;
};

class FigureFacesUnit : public FigureFacing, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(FigureFacesUnit, TurnsAboutTheThirdAxisTowardTheUnitFromItsServerPoint) {
    const FacingCase& c = GetParam();
    Item& s = stand(c.orientation);
    ASSERT_NE(s.server, nullptr);
    spot.x = c.unit_x;
    spot.y = c.unit_y;
    s.server->face_point(the_unit);

    const double pi = 3.14159265358979;
    const double theta = c.orientation * pi / 4.0;
    // Turns the server point with the stand, then adds the footprint's middle: (first cell + last
    // cell + 1) * 16 is half the sum of its two edges. Unturned, x is 24 + (5 + 7 + 1) * 16 = 232
    // and y is -8 + (7 + 8 + 1) * 16 = 248.
    const double fx = std::cos(theta) * server_x - std::sin(theta) * server_y + (s.x + s.x2 + 1) * 16.0;
    const double fy = std::sin(theta) * server_x + std::cos(theta) * server_y + (s.y + s.y2 + 1) * 16.0;
    // The target is relative to the way the figure already faces, the server direction plus the
    // stand's own turn. For orientation 7 that is (2 + 7) % 8 = 1, or 45 degrees.
    const double heading = ((server_direction + c.orientation) % 8) * pi / 4.0;
    // The difference can leave the range of -pi to pi, so it is wrapped to the shorter way round.
    // For Facing0Behind it is -2.30 - 1.57 = -3.87, which becomes 2.41.
    double expected = std::atan2(c.unit_y - fy, c.unit_x - fx) - heading;
    while (expected > pi) expected -= 2.0 * pi;
    while (expected < -pi) expected += 2.0 * pi;

    EXPECT_EQ(s.server->target_rotation[0], 0.0f);
    EXPECT_EQ(s.server->target_rotation[1], 0.0f);
    EXPECT_NEAR(s.server->target_rotation[2], expected, 1e-4);
    EXPECT_LE(std::fabs(s.server->target_rotation[2]), pi + 1e-6);
}

// The stand covers cells 5..7 by 7..8 (or 5..6 by 7..9 turned); units stand all around it.
INSTANTIATE_TEST_SUITE_P(
    Table, FigureFacesUnit,
    ::testing::Values(FacingCase{"Facing0Ahead", 0, 200.0f, 400.0f}, FacingCase{"Facing0Behind", 0, 100.0f, 100.0f},
                      FacingCase{"Facing1", 1, 300.0f, 250.0f}, FacingCase{"Facing2", 2, 150.0f, 400.0f},
                      FacingCase{"Facing3", 3, 0.0f, 240.0f}, FacingCase{"Facing4", 4, 150.0f, 100.0f},
                      FacingCase{"Facing5", 5, 400.0f, 0.0f}, FacingCase{"Facing6", 6, 250.0f, 239.0f},
                      FacingCase{"Facing7", 7, 0.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.label); });

// Three ways to have nothing to face: a figure outside a facility, a null unit and a unit that is
// not placed. Each call must keep the earlier target, which is nonzero so that a reset to zero
// would show.
TEST_F(FigureFacing, NothingChangesWithoutAFacilityOrAUnitPosition) {
    Item& s = stand(0);
    s.server->set_target(0.5f, 0.25f, 0.125f);
    Prop loose;
    loose.set_target(0.5f, 0.25f, 0.125f);
    loose.face_point(the_unit);
    EXPECT_EQ(loose.target_rotation[2], 0.125f);
    s.server->face_point(nullptr);
    EXPECT_EQ(s.server->target_rotation[2], 0.125f);
    spot.placed = false; // its position unknown
    s.server->face_point(the_unit);
    EXPECT_EQ(s.server->target_rotation[0], 0.5f);
    EXPECT_EQ(s.server->target_rotation[2], 0.125f);
}

// ---- The head bone ----

// A figure whose actor shows a two-bone model: bone 0 the body, bone 1 the head (name id 1) with its pivot
// 30 up. The objects belong to the fixture; the figure borrows them.
class FigureHead : public ::testing::Test {
protected:
    void SetUp() override {
        figure.actor = &figure_model.actor;
        matrix_set_translation(mesh.frames[1].local, {0.0f, 0.0f, 30.0f});
        // Cleared so that a flag found raised later can only come from apply_rotation.
        mesh.frames[0].dirty = mesh.frames[1].dirty = 0;
        body_before = mesh.frames[0].local;
        head_before = mesh.frames[1].local;
    }
    // Takes the borrowed actor back before the figure's destructor runs.
    void TearDown() override { figure.actor = nullptr; }
    // Compares bytes, so even a change from 0 to -0 counts as a difference.
    static bool same(const Matrix44& a, const Matrix44& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    test::HeadModel figure_model;
    plane& mesh = figure_model.mesh;
    Prop figure;
    Matrix44 body_before, head_before;
};

TEST_F(FigureHead, FigureAtRestLeavesTheBoneAlone) {
    // Only the target is set and turn_step is not called, so the current angles are still zero;
    // apply_rotation must go by those.
    figure.set_target(0.0f, 0.0f, 1.0f);
    figure.apply_rotation(mesh);
    EXPECT_TRUE(same(mesh.frames[1].local, head_before));
    EXPECT_EQ(mesh.frames[1].dirty, 0);
}

TEST_F(FigureHead, TurnedFigureTurnsTheHeadAboutItsPivot) {
    figure.rotation[2] = 0.5f;
    figure.apply_rotation(mesh);
    Matrix44 turn;
    matrix_yaw_pitch_roll(turn, 0.0f, 0.0f, 0.5f);
    const Matrix44& head = mesh.frames[1].local;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(head.m[r][k], turn.m[r][k], 1e-6) << r << "," << k;
    // The pivot sits in the frame's translation, so the turn may replace the 3 by 3 part only;
    // otherwise the head would swing away from the neck.
    const Vec3 pivot = matrix_get_translation(head);
    EXPECT_FLOAT_EQ(pivot.x, 0.0f);
    EXPECT_FLOAT_EQ(pivot.y, 0.0f);
    EXPECT_FLOAT_EQ(pivot.z, 30.0f);
    EXPECT_NE(mesh.frames[1].dirty, 0);
    EXPECT_TRUE(same(mesh.frames[0].local, body_before));
}

TEST_F(FigureHead, ModelWithoutAHeadBoneIsLeftAlone) {
    // No bone carries name id 1 any more. The angle is nonzero, so the figure being at rest cannot
    // explain the unchanged matrix.
    figure_model.bones.storage[2].name_id = 9;
    figure.rotation[0] = 0.3f;
    figure.apply_rotation(mesh);
    EXPECT_TRUE(same(mesh.frames[1].local, head_before));
    figure.actor = nullptr;
    figure.apply_rotation(mesh);
    EXPECT_TRUE(same(mesh.frames[1].local, head_before));
}

TEST_F(FigureHead, SkeletonHookTurnsFiguresOnly) {
    figure.rotation[2] = 0.5f;
    Item cup;
    // Both calls go through the base record, so the object's own class decides: a plain item
    // ignores the hook, the figure applies its angles.
    ActorOwnerRecord& cup_record = cup;
    ActorOwnerRecord& figure_record = figure;
    cup_record.turn_head(mesh);
    EXPECT_TRUE(same(mesh.frames[1].local, head_before));
    figure_record.turn_head(mesh);
    EXPECT_FALSE(same(mesh.frames[1].local, head_before));
}

} // namespace
