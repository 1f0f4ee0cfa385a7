// Routes through water: the curves built from a swimmer's waypoints, and travelling along them across
// tanks and cages.
#include "data/living/model_species_res.h"
#include "engine/app_globals.h"
#include "engine/direction.h"
#include "engine/math3d.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/path_curve.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;

constexpr int16_t none = -999;
constexpr uint16_t marine_model = 1;

std::vector<uint16_t> ids(const DynArray& list) {
    std::vector<uint16_t> out;
    for (int32_t k = 1; k <= list.count; ++k) out.push_back(*static_cast<const uint16_t*>(list.get(k)));
    return out;
}

std::unique_ptr<BezierCurve> straight(const Vec3& from, const Vec3& to) {
    auto c = std::make_unique<BezierCurve>();
    const Vec3 d{to.x - from.x, to.y - from.y, to.z - from.z};
    c->init(from, Vec3{from.x + d.x / 3, from.y + d.y / 3, from.z + d.z / 3},
            Vec3{from.x + 2 * d.x / 3, from.y + 2 * d.y / 3, from.z + 2 * d.z / 3}, to);
    return c;
}

void set_route(UnitRoute& r, std::vector<RouteWaypoint> points) {
    r.clear();
    r.points = std::move(points);
    r.count = static_cast<int32_t>(r.points.size()) - 1;
    r.current = r.count;
}

// Two tanks of pool water side by side (x 1..7 and 8..14, z 1..5, ground -100, surface 0), each in its own
// cage (x 0..7 and 8..15), and a marine fixture animal swimming at height -50.
class SwimCurves : public ::testing::Test {
protected:
    void SetUp() override {
        app_game_time_ms = 100000;
        world_frame_game_ms = 100;
        model_species_res.init_records(1);
        model_species_res.get(marine_model)->marine = 1;
        test::add_clips({{action_kind::walk, 0}, {action_kind::idle, 0}});
        unit_walkmult = 100.0f;
        unit_turnspee = 640.0f;
        unit_pfindmax = 8000;
        path_finder.init();
        for (int x = 0; x < park.zoo.width; ++x)
            for (int z = 0; z < park.zoo.depth; ++z) park.zoo.cell(x, z)->set_flag(cell_animal_passable, true);
        park.heights(1, 1, 14, 5, -100.0f).water(1, 1, 14, 5, 0.0f);
        for (int x1 : {1, 8}) {
            tanks.push_back(park.tank(x1, 1, x1 + 6, 5));
            park.zoo.tanks.get(tanks.back())->kind = tank_terrain_low;
        }
        cages.push_back(park.cage(0, 0, 7, 7));
        cages.push_back(park.cage(8, 0, 15, 7));
    }
    void TearDown() override {
        animation_res.deinit();
        model_species_res.deinit();
        path_finder.deinit();
        clear_unit_constants();
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
    }

    FixtureUnit& swimmer(int x, int z, int size = 1) {
        FixtureUnit& u = park.add_unit(species_class(49), x, z, size);
        u.species_model_row = marine_model;
        u.animation_group = test::clip_group;
        u.collision_box.set_extents(8.0f * static_cast<float>(size), 6.0f * static_cast<float>(size), 4);
        Vec3 front, copy, side, up;
        u.heading.get_frame(front, copy, side, up);
        const Vec3 axes[3] = {front, side, up};
        u.collision_box.set_axes(axes);
        u.clear_occupancy();
        u.in_water = 1;
        u.height = -50;
        const uint16_t self = static_cast<uint16_t>(u.id);
        park.zoo.tanks.get(tanks[0])->add_animal(self);
        park.zoo.cages.get(cages[0])->animals.add(&self);
        return u;
    }

    // A swimmer at (3, 2) sent along z = 2 to x on one straight curve at height -50; the route's destination
    // at end_height.
    FixtureUnit& along_row(int to_x, int16_t end_height) {
        FixtureUnit& u = swimmer(3, 2);
        u.walk.move_to(to_x, 2, 1, -50);
        set_route(u.walk.route, {{static_cast<int16_t>(to_x), 2, end_height}, {3, 2, -50}});
        u.walk.route.curves.push_back(straight(Vec3{96, 64, -50}, Vec3{static_cast<float>(to_x * 32), 64, -50}));
        return u;
    }
    // Steps of 20 along the curves until the walk answers.
    static int travel(FixtureUnit& u, int to_x, int16_t height) {
        int r = 0;
        for (int t = 0; t < 100 && r == 0; ++t)
            r = u.walk.travel_in_curves(static_cast<int16_t>(to_x), 2, height, 20, 0);
        return r;
    }

    Tank& tank(int k) { return *park.zoo.tanks.get(tanks[static_cast<size_t>(k)]); }
    Cage& cage(int k) { return *park.zoo.cages.get(cages[static_cast<size_t>(k)]); }

    test::SmallZoo park{16, 8};
    std::vector<uint16_t> tanks, cages;
};

TEST_F(SwimCurves, CrossingIntoAnotherTankAndCageKeepsEveryListRight) {
    FixtureUnit& u = along_row(12, -50);
    u.walk.route.curve_index = 0;
    EXPECT_EQ(travel(u, 12, -50), 1);
    EXPECT_EQ(u.cell_x, 12);
    EXPECT_FLOAT_EQ(u.x, 384 + 16);
    const std::vector<uint16_t> self{static_cast<uint16_t>(u.id)};
    EXPECT_TRUE(ids(tank(0).lists[Tank::list_animals]).empty());
    EXPECT_EQ(ids(tank(1).lists[Tank::list_animals]), self);
    EXPECT_TRUE(ids(cage(0).animals).empty());
    EXPECT_EQ(ids(cage(1).animals), self);
    EXPECT_TRUE(u.walk.route.is_empty());
    EXPECT_EQ(u.action.kind, action_kind::idle);
}

TEST_F(SwimCurves, ArrivingAtAnotherHeightThanTheDestinationFails) {
    FixtureUnit& u = along_row(6, -40); // the curve stays at -50
    u.walk.route.curve_index = 0;
    EXPECT_EQ(travel(u, 6, -40), 2);
    EXPECT_EQ(u.cell_x, 6);
}

// A swimmer taken off its walk part-way along a curve is sent on toward its goal with no height of its own,
// so the planner gives it the swimming depths again instead of a depth far below the floor.
TEST_F(SwimCurves, AWalkInterruptedOnACurveGoesOnWithNoHeightOfItsOwn) {
    FixtureUnit& u = along_row(12, -50);
    u.walk.route.curve_index = 0;
    u.action.kind = action_kind::idle;
    EXPECT_EQ(u.walk.travel_in_curves(12, 2, -50, 20, 0), 0);
    EXPECT_EQ(u.action.kind, action_kind::walk);
    EXPECT_EQ(u.action.height, none);
}

TEST_F(SwimCurves, ATangentOfLengthExactlyOneEndsTheWalkFailed) {
    FixtureUnit& u = swimmer(3, 2);
    u.walk.move_to(6, 2, 1, -50);
    set_route(u.walk.route, {{6, 2, -50}, {3, 2, -50}});
    u.walk.route.curves.push_back(straight(Vec3{0, 0, -50}, Vec3{1, 0, -50}));
    ASSERT_EQ(length(u.walk.route.curves[0]->tangent_at(0.3f)), 1.0f);
    u.walk.route.curve_index = 0;
    const float x0 = u.x;
    EXPECT_EQ(u.walk.travel_in_curves(6, 2, -50, 0.5f, 0), 2);
    EXPECT_EQ(u.x, x0);
    EXPECT_TRUE(u.walk.route.is_empty());
}

TEST_F(SwimCurves, AWalkStartsByFacingTheFirstCurve) {
    FixtureUnit& u = along_row(6, -50);
    u.heading.set_octant(4);
    const float x0 = u.x;
    EXPECT_EQ(u.walk.travel_in_curves(6, 2, -50, 20, 0), 0);
    EXPECT_EQ(u.x, x0);
    EXPECT_TRUE(u.action.kind == action_kind::turn_left || u.action.kind == action_kind::turn_right);
    EXPECT_EQ(u.action.value, 0); // along +x
    // The turn ends at once; its end starts the curve walk.
    while (u.step_action() == 0) {}
    EXPECT_EQ(u.walk.route.curve_index, 0);
}

TEST_F(SwimCurves, ASpeciesWithAUTurnPlaysItInstead) {
    animation_res.deinit();
    test::add_clips({{action_kind::idle, 0}, {action_kind::u_turn, 0}});
    FixtureUnit& u = along_row(6, -50);
    EXPECT_EQ(u.walk.travel_in_curves(6, 2, -50, 20, 0), 0);
    EXPECT_EQ(u.action.kind, action_kind::u_turn);
}

TEST_F(SwimCurves, ASwimmerSwimsToItsGoalAndComesToItsHeight) {
    FixtureUnit& u = swimmer(2, 2);
    u.walk.move_to(6, 4, 1, none);
    const int r = test::walk(u, 400);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(u.cell_x, 6);
    EXPECT_EQ(u.cell_z, 4);
    // Without depths of its own a swimmer heads for the top of the water, its half height below it.
    EXPECT_FLOAT_EQ(u.height, -4);
    EXPECT_EQ(u.walk.goal_count, 0);
    EXPECT_EQ(ids(tank(0).lists[Tank::list_animals]), std::vector<uint16_t>{static_cast<uint16_t>(u.id)});
}

// A swimmer hemmed in so that no side has four cells of open water ahead, a wall among them, turns about
// for a clear way and then swims its route all the same rather than turn on the spot for good.
TEST_F(SwimCurves, ASwimmerWithNoClearWayAheadByAWallStillSwimsToItsGoal) {
    // The water ends within four cells on three sides and a wall stands in it on the fourth; every side has
    // a wall's footprint next to it.
    for (auto [x, z] : {std::pair{5, 2}, std::pair{2, 2}, std::pair{3, 3}, std::pair{3, 1}})
        park.zoo.cell(x, z)->set_flag(cell_wall_footprint, true);
    park.zoo.set_cell_kind({5, 2, 5, 2}, cell_blocked);
    FixtureUnit& u = swimmer(3, 2);
    u.walk.move_to(6, 4, 1, none);
    EXPECT_EQ(test::walk(u, 2000), 1);
    EXPECT_EQ(u.cell_x, 6);
    EXPECT_EQ(u.cell_z, 4);
}

// A swimmer whose footprint lies along an edge of its water sets out along that edge, on every side and at
// every size: the cells beyond its footprint, here a wall or dry ground, are not under it.
struct EdgeCase {
    const char* name;
    int size;
    int x, z;   // the start
    int gx, gz; // the goal, a cell along the edge
};

class SwimFromTheEdge : public SwimCurves, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(SwimFromTheEdge, ASwimmerBesideTheEdgeSwimsAlongIt) {
    const EdgeCase& c = GetParam();
    // Dry ground between the two tanks: tank 0's water ends at x 7.
    for (int z = 1; z <= 5; ++z) park.zoo.cell(8, z)->set_water_kind(water_none);
    FixtureUnit& u = swimmer(c.x, c.z, c.size);
    u.walk.move_to(c.gx, c.gz, 1, 0); // up to the surface on the way, as a swimmer rising to be treated
    EXPECT_EQ(test::walk(u, 2000), 1);
    EXPECT_EQ(u.cell_x, c.gx);
    EXPECT_EQ(u.cell_z, c.gz);
    EXPECT_FLOAT_EQ(u.height, 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, SwimFromTheEdge,
                         ::testing::Values(EdgeCase{"east_1", 1, 7, 3, 7, 2}, EdgeCase{"west_1", 1, 1, 3, 1, 2},
                                           EdgeCase{"south_1", 1, 4, 5, 5, 5}, EdgeCase{"north_1", 1, 4, 1, 5, 1},
                                           EdgeCase{"east_3", 3, 5, 2, 5, 1}, EdgeCase{"west_3", 3, 1, 2, 1, 1},
                                           EdgeCase{"south_3", 3, 2, 3, 3, 3}, EdgeCase{"north_3", 3, 2, 1, 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A person in water plans through the water only, at heights between the ground and the surface, and
// follows curves.
struct WadingCase {
    const char* name;
    int16_t height; // asked, -999 none
    int16_t low, high;
};

class WadingPlan : public SwimCurves, public ::testing::WithParamInterface<WadingCase> {};

TEST_P(WadingPlan, StaysInTheWater) {
    const WadingCase& c = GetParam();
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 3, 2);
    v.collision_box.set_extents(4, 4, 8);
    v.clear_occupancy();
    v.in_water = 1;
    v.height = -50;
    ASSERT_EQ(v.walk.plan_path(6, 4, false, false, c.height), 1);
    ASSERT_GE(v.walk.route.count, 1);
    EXPECT_FALSE(v.walk.route.curves.empty());
    for (int32_t k = 0; k <= v.walk.route.count; ++k) {
        const RouteWaypoint& w = v.walk.route.points[static_cast<size_t>(k)];
        EXPECT_GE(w.height, c.low) << k;
        EXPECT_LE(w.height, c.high) << k;
    }
    if (c.height != none) {
        EXPECT_EQ(v.walk.route.points[0].height, c.height);
    }
    EXPECT_EQ(v.walk.route.points[0].x, 6);
    EXPECT_EQ(v.walk.route.points[0].z, 4);
}

INSTANTIATE_TEST_SUITE_P(Heights, WadingPlan,
                         ::testing::Values(WadingCase{"Drawn", none, -100, 0}, WadingCase{"Asked", -30, -50, -30}),
                         [](const auto& info) { return std::string(info.param.name); });

// Building the curves

Vec3 start_of(const BezierCurve& c) { return c.p0; }
Vec3 end_of(const BezierCurve& c) { return c.p3; }

const BezierCurve& bezier(const UnitRoute& r, size_t k) { return static_cast<const BezierCurve&>(*r.curves[k]); }

TEST(UnitRouteCurves, OneCurveALegJoinedEndToEndFromTheStartToTheDestination) {
    UnitRoute r;
    r.init(10, 240.0f);
    set_route(r, {{6, 4, -30}, {6, 2, -40}, {3, 2, -50}});
    r.build_curves(Direction(0), Vec3{96, 64, -50}, -1);
    ASSERT_EQ(r.curves.size(), 2u);
    const Vec3 a = start_of(bezier(r, 0)), e = end_of(bezier(r, 1));
    EXPECT_FLOAT_EQ(a.x, 96);
    EXPECT_FLOAT_EQ(a.y, 64);
    EXPECT_FLOAT_EQ(a.z, -50);
    EXPECT_FLOAT_EQ(e.x, 6 * 32);
    EXPECT_FLOAT_EQ(e.y, 4 * 32);
    EXPECT_FLOAT_EQ(e.z, -30);
    // The first curve cuts the corner: it ends past waypoint 1, toward waypoint 0, where the second begins.
    const Vec3 joint = end_of(bezier(r, 0));
    EXPECT_FLOAT_EQ(joint.x, 6 * 32);
    EXPECT_GT(joint.y, 2 * 32);
    EXPECT_EQ(start_of(bezier(r, 1)).y, joint.y);
    EXPECT_FLOAT_EQ(bezier(r, 0).p2.x, 6 * 32); // its second handle sits on the corner
    EXPECT_FLOAT_EQ(bezier(r, 0).p2.y, 2 * 32);
}

struct FacingCase {
    const char* name;
    int final_facing;
    float handle_x, handle_z; // the last curve's second control point
};

class FinalFacing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(FinalFacing, TheLastCurveArrivesAlongTheFacing) {
    UnitRoute r;
    r.init(10, 240.0f);
    set_route(r, {{6, 2, -50}, {3, 2, -50}});
    r.build_curves(Direction(0), Vec3{96, 64, -50}, GetParam().final_facing);
    ASSERT_EQ(r.curves.size(), 1u);
    EXPECT_NEAR(bezier(r, 0).p2.x, GetParam().handle_x, 1e-3);
    EXPECT_NEAR(bezier(r, 0).p2.y, GetParam().handle_z, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Facings, FinalFacing,
                         ::testing::Values(FacingCase{"AlongTheLeg", -1, 192 - 32, 64},
                                           FacingCase{"FacingPlusZ", 2, 192, 64 - 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnitRouteCurves, AHeadingAwayFromTheRouteLeavesAlongTheGridAndTurnsFirst) {
    UnitRoute r;
    r.init(10, 240.0f);
    set_route(r, {{6, 2, -50}, {3, 2, -50}});
    r.curve_index = 0; // as if the walk had begun
    r.build_curves(Direction(128), Vec3{96, 64, -50}, -1);
    ASSERT_EQ(r.curves.size(), 1u);
    EXPECT_EQ(r.curve_index, -1);
    EXPECT_GT(bezier(r, 0).p1.x, 96); // the first handle points along +x, not back
}

TEST(UnitRouteCurves, ALegThatStartsOnItsWaypointGetsNoCurve) {
    UnitRoute r;
    r.init(10, 240.0f);
    set_route(r, {{6, 2, -50}, {3, 2, -50}});
    r.build_curves(Direction(0), Vec3{192, 64, -50}, -1);
    EXPECT_TRUE(r.curves.empty());
}

} // namespace

// A tank mate lying still across the way: the swimmer plans around it once, then waits for the way to
// open; it does not plan anew on every tick without ever taking a step or a wait.
TEST_F(SwimCurves, ATankMateAcrossTheWayIsPlannedAroundOnceThenWaitedFor) {
    FixtureUnit& mate = swimmer(5, 3);
    mate.collision_box.set_extents(224, 64, 64); // an orca's length, longer than the tank
    FixtureUnit& u = swimmer(2, 2);
    u.walk.move_to(6, 2, 1, none);
    bool waited = false;
    for (int t = 0; t < 50 && !waited; ++t) {
        test::walk(u, 1);
        waited = u.action.kind == action_kind::wait;
    }
    EXPECT_TRUE(waited) << "the swimmer kept planning around its tank mate";
    EXPECT_EQ(u.walk.goal_count, 1);
    // The mate never makes way: after its waits the walk ends failed (each wait used to plan the walk anew
    // and start its count again, so the swimmer waited for good).
    EXPECT_EQ(test::walk(u, 5000), 2);
    EXPECT_EQ(u.walk.goal_count, 0);
}
