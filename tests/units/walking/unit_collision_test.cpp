// A swimmer's box against its tank mates and the units in its tank, the cells under a box, the water
// column, lifting a water route over the ground, and the occupancy marks of units on the map.
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/units/moves_park.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using test::FixtureUnit;
using test::MovesPark;

// Each test gets its own park, so marks, lists and positions left by one never reach the next.
// Tests place units by hand, set the length of a tick through the global world_frame_game_ms where
// movement depends on time, and ask the unit directly, without running its walk. Points are in
// world units, 32 to a cell.
class CollisionTest : public ::testing::Test {
protected:
    // The tick length is a global, so it is zeroed on both sides of a test: a value such as the
    // 1000 set for a pitch step would otherwise scale the movement in a later one.
    void SetUp() override { world_frame_game_ms = 0; }
    void TearDown() override { world_frame_game_ms = 0; }

    // A swimmer of the tank at a world point (x, z) at height -50, facing +x.
    FixtureUnit& swimmer(float wx, float wz) {
        // The cell is found by cutting off the fraction, so (300, 100) lands in cell (9, 3). The
        // exact point is written afterwards, because the tests need positions that are not tied to
        // the cell grid.
        FixtureUnit& u = moves.animal(MovesPark::marine_model, static_cast<int>(wx / 32), static_cast<int>(wz / 32));
        u.x = wx;
        u.z = wz;
        u.height = -50;
        return u;
    }
    // The order is x, z, height: in these points the member z of Vec3 holds the height and y holds
    // the world's z.
    static Vec3 at(const Unit& u) { return Vec3{u.x, u.z, u.height}; }

    MovesPark moves;
    // Bound to the park inside moves, so it has to be declared after it.
    Zoo& zoo = moves.park.zoo;
};

// Both animals stand in the same cell, so their boxes would overlap if the tests looked at land
// units at all.
TEST_F(CollisionTest, UnitOffTheTankNeverCollides) {
    FixtureUnit& a = moves.animal(MovesPark::land_model, 2, 9);
    FixtureUnit& b = moves.animal(MovesPark::land_model, 2, 9);
    EXPECT_FALSE(a.check_dynamic_collision(at(b), a.heading));
    EXPECT_FALSE(a.check_unit_collision(at(b), a.heading, 0));
}

TEST_F(CollisionTest, TankMatesBlockButThePartnerOnlyInTheUnitTest) {
    FixtureUnit& a = swimmer(300, 100);
    FixtureUnit& b = swimmer(350, 100);
    // Five units short of the centre of b, well inside its box. The next two points leave it by 30
    // sideways and by 20 downward, so each axis is shown to separate the boxes.
    const Vec3 beside{345, 100, -50};
    EXPECT_TRUE(a.check_dynamic_collision(beside, a.heading));
    EXPECT_FALSE(a.check_dynamic_collision(Vec3{345, 130, -50}, a.heading));
    EXPECT_FALSE(a.check_dynamic_collision(Vec3{345, 100, -70}, a.heading)); // below it
    a.set_partner(&b);
    EXPECT_FALSE(a.check_dynamic_collision(beside, a.heading));
    EXPECT_TRUE(a.check_unit_collision(beside, a.heading, 1));
}

TEST_F(CollisionTest, PartnerThatIsGoneNoLongerPassesThrough) {
    FixtureUnit& a = swimmer(300, 100);
    FixtureUnit& b = swimmer(350, 100);
    a.set_partner(&b);
    // A partner is recognised by its serial as well as its id. Changing the serial after
    // set_partner makes the stored link stale, and b blocks like an ordinary tank mate.
    b.serial += 100; // the id now names another unit
    EXPECT_TRUE(a.check_dynamic_collision(Vec3{345, 100, -50}, a.heading));
}

// The unit test pushes the box ahead: 4/3 of the half length (16 here) without the big-turn flag, one half
// length with it after a move, not at all standing. The other (half length 8) stands 30 ahead.
struct PushCase {
    const char* name;
    uint8_t big_turn;
    float moved;
    bool hit;
};

class UnitPush : public CollisionTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(UnitPush, BoxPushedAheadByTheTurnAndTheLastMove) {
    FixtureUnit& a = swimmer(300, 100);
    a.collision_box.set_extents(16, 6, 4);
    FixtureUnit& b = moves.park.add_unit(UnitClass::visitor, 10, 3);
    // Copying the box first gives b the same orientation as a; its own extents then replace the
    // copied ones.
    b.collision_box = a.collision_box;
    b.collision_box.set_extents(4, 4, 4);
    b.x = 330 + 4; // its box from 330 to 338
    b.z = 100;
    b.height = -50;
    a.moved_distance = GetParam().moved;
    EXPECT_EQ(a.check_unit_collision(at(a), a.heading, GetParam().big_turn), GetParam().hit);
}

// The front of a stands at 300 + 16 = 316 and the near side of b at 330. Without the flag the push
// is 21.3 and the front reaches 337.3, a hit; with the flag and no movement it stays at 316, a
// miss; after a move it reaches 316 + 16 = 332, a hit.
INSTANTIATE_TEST_SUITE_P(Turns, UnitPush,
                         ::testing::Values(PushCase{"no_big_turn", 0, 0, true},
                                           PushCase{"big_turn_standing", 1, 0, false},
                                           PushCase{"big_turn_after_a_move", 1, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer has three values: 1 for a free position, 0 when another animal is in the way, -1 when
// the cells under the box refuse it. Point (300, 150) lies in cell (9, 4), the one that is changed
// below.
TEST_F(CollisionTest, CheckPositionTellsCellsFromAnimals) {
    FixtureUnit& a = swimmer(300, 100);
    swimmer(350, 100);
    EXPECT_EQ(a.check_position(300, 150, -50, a.heading), 1);
    EXPECT_EQ(a.check_position(345, 100, -50, a.heading), 0);
    EXPECT_EQ(a.check_position(300, 150, -98, a.heading), 1); // the cells decide, not the height
    zoo.set_cell_kind({9, 4, 9, 4}, 5);
    EXPECT_EQ(a.check_position(300, 150, -50, a.heading), -1);
    EXPECT_EQ(a.check_position(200, 150, -50, a.heading), -1); // out of the water
}

// The animal's own cell is blocked under it together with the one to its right. Staying put must
// still pass, and so must the step to the open cell on the left, or an animal caught this way
// could never leave.
TEST_F(CollisionTest, StepToThePresentCellAlwaysPasses) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 3, 3);
    zoo.set_cell_kind({3, 3, 4, 3}, cell_blocked);
    EXPECT_TRUE(zebra.can_step_to(3, 3));
    EXPECT_FALSE(zebra.can_step_to(4, 3));
    EXPECT_TRUE(zebra.can_step_to(2, 3));
}

TEST_F(CollisionTest, OwnMarkNeverRefusesOrderBounds) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 3, 3);
    // Without a mark on the animal's own cell the next check would prove nothing.
    ASSERT_NE(zebra.flags & Unit::flag_footprint_marked, 0);
    EXPECT_TRUE(zebra.can_take_bounds(96, 32, 0));
    moves.animal(MovesPark::land_model, 4, 3);
    EXPECT_FALSE(zebra.can_take_bounds(96, 32, 0));
}

// The first two results are below zero, so the maximum has to start from a cell's height and not
// from 0. Cell (3, 3) is raised alone and lies inside the third rectangle, away from its corners.
TEST_F(CollisionTest, MaxGroundHeightOverARectangle) {
    FixtureUnit& u = moves.visitor(0, 0);
    moves.park.heights(3, 3, 3, 3, 40.0f);
    EXPECT_FLOAT_EQ(u.max_ground_height(1, 8, 4, 10), -50.0f);
    EXPECT_FLOAT_EQ(u.max_ground_height(6, 8, 7, 10), -10.0f);
    EXPECT_FLOAT_EQ(u.max_ground_height(2, 2, 4, 4), 40.0f);
    EXPECT_FLOAT_EQ(u.max_ground_height(2, 9, 0, 9), -50.0f); // x1 > x2: the first cell's
}

// The extent is 2 * (20 * sin + 5 * cos) of the pitch's size, which equals 41.23 * sin(pitch +
// 0.245) for pitches from 0 up, 0.245 being atan(5 / 20). Solving that for the pitch gives the
// inverse: room 10 yields 0, room 20 about 0.26.
TEST_F(CollisionTest, VerticalExtentAndThePitchThatFitsIt) {
    FixtureUnit& u = swimmer(300, 100);
    u.collision_box.set_extents(20, 6, 5);
    EXPECT_FLOAT_EQ(u.vertical_extent(0), 10.0f);
    EXPECT_NEAR(u.vertical_extent(-0.5f), 40 * std::sin(0.5f) + 10 * std::cos(0.5f), 1e-4);
    for (float room : {10.0f, 14.0f, 20.0f})
        EXPECT_NEAR(u.vertical_extent(u.pitch_for_extent(room)), room, 1e-3) << room;
    // Room beyond the box's diagonal gives the steepest pitch, not a number that is none.
    EXPECT_NEAR(u.pitch_for_extent(1000), 1.5707963f - std::atan(5.0f / 20.0f), 1e-5);
    // The ratio is held at -1 here, and the same 0.245 is subtracted as on the positive side, so
    // the result is about -1.816 and not the mirror image of 1.326.
    EXPECT_NEAR(u.pitch_for_extent(-1000), -1.5707963f - std::atan(5.0f / 20.0f), 1e-5);
}

TEST_F(CollisionTest, LimitPitchTiltsTheBoxIntoTheWaterColumn) {
    FixtureUnit& u = swimmer(300, 100);
    u.collision_box.set_extents(20, 6, 5);
    const Vec3 low{300, 100, -93}; // 7 above the ground at -100
    // A tick this long lets the pitch reach its limit in one call. With 7 units to the ground the
    // full extent may be 14, which gives about -0.10; the sign of the pitch is kept.
    world_frame_game_ms = 1000;
    float pitch = -0.4f;
    EXPECT_TRUE(u.limit_pitch(low, pitch, 0, -100));
    EXPECT_LT(pitch, 0);
    EXPECT_NEAR(u.vertical_extent(pitch) * 0.5f, 7.0f, 1e-3);

    world_frame_game_ms = 10; // at most 0.05 rad
    pitch = 0.4f;
    EXPECT_TRUE(u.limit_pitch(low, pitch, 0, -100));
    EXPECT_FLOAT_EQ(pitch, 0.35f);

    // Half the box's diagonal is 20.6, less than the 50 units free above and below, so the water
    // column sets no limit here. What remains is a fixed limit of 30 degrees either way. It
    // applies at once: 0.8 drops to 0.5236 although the tick is still 10 ms long. The return value
    // tells whether the pitch was changed.
    const Vec3 middle{300, 100, -50};
    pitch = 0.2f;
    EXPECT_FALSE(u.limit_pitch(middle, pitch, 0, -100));
    EXPECT_FLOAT_EQ(pitch, 0.2f);
    pitch = 0.8f;
    EXPECT_TRUE(u.limit_pitch(middle, pitch, 0, -100));
    EXPECT_FLOAT_EQ(pitch, 0.5235987f);
    pitch = -0.8f;
    EXPECT_TRUE(u.limit_pitch(middle, pitch, 0, -100));
    EXPECT_FLOAT_EQ(pitch, -0.5235987f);
}

// The speed is 10 units per 100 ms, so a tick of 50 ms covers 5, up or down alike. The answer is
// true once the height is reached and false while still under way.
TEST_F(CollisionTest, ClimbOfTenTakesAHundredMilliseconds) {
    FixtureUnit& u = swimmer(300, 100);
    u.height = 0 - 60;
    u.floor_height = -50;
    world_frame_game_ms = 50;
    EXPECT_FALSE(u.approach_floor_height(-50));
    EXPECT_FLOAT_EQ(u.height, -55);
    EXPECT_TRUE(u.approach_floor_height(-50));
    EXPECT_FLOAT_EQ(u.height, -50);
    u.floor_height = -80; // sinking
    EXPECT_FALSE(u.approach_floor_height(-80));
    EXPECT_FLOAT_EQ(u.height, -55);
}

// A tick of 100 ms would cover the whole climb from -50 to -40, so the delay comes from the tank
// mate at -45 alone. Five refused ticks leave the height untouched; the sixth goes through the
// mate, which keeps two swimmers from holding each other up for good.
TEST_F(CollisionTest, SixthBlockedTickMovesRegardless) {
    FixtureUnit& u = swimmer(300, 100);
    FixtureUnit& above = swimmer(300, 100);
    above.height = -45;
    u.height = -50;
    u.floor_height = -40;
    world_frame_game_ms = 100;
    for (int tick = 1; tick <= 5; ++tick) {
        EXPECT_FALSE(u.approach_floor_height(-40)) << tick;
        EXPECT_FLOAT_EQ(u.height, -50) << tick;
    }
    EXPECT_TRUE(u.approach_floor_height(-40));
    EXPECT_FLOAT_EQ(u.height, -40);
}

// A leg along one axis in the tank (ground -100, a ridge at -60 on row or column 4, half height 4).
struct LiftCase {
    const char* name;
    // Waypoints hold x and z as cells but the height in world units.
    RouteWaypoint from, to;
    bool lifted;
    RouteWaypoint out;
};

class LiftRoute : public CollisionTest, public ::testing::WithParamInterface<LiftCase> {};

// The ridges run along row 4 and along column 11. A leg on column 9 crosses the first alone and a
// leg on row 2 the second alone. The raised point is the ridge plus the half height, -60 + 4 =
// -56. A leg at -50 has its underside at -54 and passes over.
TEST_P(LiftRoute, FirstObstacleOfTheLeg) {
    const LiftCase& c = GetParam();
    moves.park.heights(8, 4, 13, 4, -60.0f).heights(11, 1, 11, 6, -60.0f);
    FixtureUnit& u = swimmer(300, 100);
    // Filled with values that no case expects, so a success that leaves the waypoint unwritten is
    // noticed.
    RouteWaypoint out{-1, -1, -1};
    ASSERT_EQ(u.lift_route_over_ground(c.from, c.to, out), c.lifted);
    if (!c.lifted) return;
    EXPECT_EQ(out.x, c.out.x);
    EXPECT_EQ(out.z, c.out.z);
    EXPECT_EQ(out.height, c.out.height);
}

INSTANTIATE_TEST_SUITE_P(Legs, LiftRoute,
                         ::testing::Values(LiftCase{"toward_plus_z", {9, 1, -80}, {9, 6, -80}, true, {9, 4, -56}},
                                           LiftCase{"toward_minus_z", {9, 6, -80}, {9, 1, -80}, true, {9, 4, -56}},
                                           LiftCase{"toward_plus_x", {8, 2, -80}, {13, 2, -80}, true, {11, 2, -56}},
                                           LiftCase{"above_the_ridge", {9, 1, -50}, {9, 6, -50}, false, {}},
                                           LiftCase{"no_leg", {9, 1, -80}, {9, 1, -80}, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ground at 20 plus the half height would ask for 24, which is above the surface at 0.
TEST_F(CollisionTest, LiftIsCutToTheWaterSurface) {
    moves.park.heights(9, 4, 9, 4, 20.0f);
    FixtureUnit& u = swimmer(300, 100);
    RouteWaypoint out;
    ASSERT_TRUE(u.lift_route_over_ground({9, 1, -80}, {9, 6, -80}, out));
    EXPECT_EQ(out.height, 0);
}

// Occupancy marks

TEST_F(CollisionTest, MarkMovesWithTheCellAndLeavesWithTheWater) {
    // A footprint of 2 x 2 cells from (2, 2) to (3, 3). The checks look at its far corner, which
    // shows that the whole footprint is marked and not just the cell the unit is stored under.
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 2, 2, 2);
    EXPECT_NE(zebra.flags & Unit::flag_footprint_marked, 0);
    EXPECT_EQ(zoo.cell(3, 3)->kind(), cell_free_unit);
    zebra.set_cell(3, 2);
    EXPECT_EQ(zoo.cell(2, 2)->kind(), cell_free);
    EXPECT_EQ(zoo.cell(4, 3)->kind(), cell_free_unit);
    zebra.in_water = 1; // no longer free: the mark of the unchanged cell stays
    zebra.set_cell(3, 2);
    EXPECT_EQ(zoo.cell(4, 3)->kind(), cell_free_unit);
    // Cell (4, 3) would belong to the new footprint too. It reads free because the old mark is
    // taken away and a unit in water sets no new one.
    zebra.set_cell(4, 2);
    EXPECT_EQ(zoo.cell(4, 3)->kind(), cell_free);
    EXPECT_EQ(zebra.flags & Unit::flag_footprint_marked, 0);
    zebra.in_water = 0;
    zebra.set_cell(4, 2);
    zebra.deinit();
    EXPECT_EQ(zoo.cell(4, 3)->kind(), cell_free);
}

// The fixed seed makes a failure repeatable. Six units of sizes 1, 2 and 3 start on separate
// footprints and try random steps of -1, 0 or 1 on both axes.
TEST_F(CollisionTest, MarksStayConsistentAfterRandomMoves) {
    misc.set_seed(99);
    std::vector<FixtureUnit*> units;
    const int places[6][2] = {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {0, 6}, {4, 6}};
    for (int k = 0; k < 6; ++k)
        units.push_back(&moves.park.add_unit(UnitClass::visitor, places[k][0], places[k][1], 1 + k % 3));
    for (int step = 0; step < 400; ++step) {
        FixtureUnit& u = *units[misc.random(static_cast<uint32_t>(units.size()))];
        const int nx = u.cell_x + static_cast<int>(misc.random(3)) - 1;
        const int nz = u.cell_z + static_cast<int>(misc.random(3)) - 1;
        // Asking first keeps footprints apart and on the map. The recount relies on it: a cell has
        // one kind, so were two units to share it, the first to leave would clear the mark of the
        // other.
        if (u.can_step_to(nx, nz)) u.set_cell(nx, nz);
    }
    // An independent recount: a cell is marked exactly when it lies under a marked unit's footprint.
    for (int x = 0; x < zoo.width; ++x)
        for (int z = 0; z < zoo.depth; ++z) {
            bool under = false;
            for (const FixtureUnit* u : units)
                under = under || ((u->flags & Unit::flag_footprint_marked) && x >= u->cell_x &&
                                  x < u->cell_x + u->size && z >= u->cell_z && z < u->cell_z + u->size);
            const uint8_t kind = zoo.cell(x, z)->kind();
            EXPECT_EQ(kind == cell_free_unit, under) << x << "," << z;
        }
}

} // namespace

namespace {

// A rock of 2 × 2 cells at (10, 3) in the tank, standing at -100 and rising 60 when raised; a swimmer of
// half length 8 facing +x is tested at points around it.
struct RaisedCase {
    const char* name;
    bool nearby_list; // listed with the tank-side items rather than the walls
    uint8_t raised;
    float raised_height;
    // In the order x, z, height, like the points above.
    Vec3 at;
    bool box_hit;
    // This test ignores height, so it can be true where the box passes above the rock.
    bool cells_hit; // the swimmer standing there
};

class RaisedItems : public CollisionTest, public ::testing::WithParamInterface<RaisedCase> {
protected:
    // Items and their catalogue are globals and outlive the fixture. The items go before the
    // catalogue that describes them, and the base version is called by hand because this one
    // overrides it.
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
        CollisionTest::TearDown();
    }
};

TEST_P(RaisedItems, SwimmersMeetRaisedBlocksOfTheirTankOnly) {
    const RaisedCase& c = GetParam();
    test::build_item_catalogue({{"ROCK", 1, 1, 2, 2}});
    ItemInfo& rock = *item_res.items.get(1);
    rock.raised = c.raised;
    rock.raised_height = c.raised_height;
    const uint32_t id = item_array.add(moves.park.index, 1, 0, 10, 3);
    Item* item = item_array.item(id);
    ASSERT_NE(item, nullptr);
    // The far corner is inclusive: cells 10 to 11 and 3 to 4 give the 2 x 2 footprint.
    item->x2 = 11;
    item->y2 = 4;
    item->z = -100;
    Tank* tank = zoo.tanks.get(moves.tank);
    if (c.nearby_list) tank->lists[Tank::list_nearby_items].add(&id);
    else tank->add_wall_item(id);

    // Here y is the world's z. The swimmer is really placed at the point, because the cell test
    // takes no arguments and works from the unit's own position, while the box test is given the
    // point.
    FixtureUnit& fish = swimmer(c.at.x, c.at.y);
    fish.height = c.at.z;
    EXPECT_EQ(fish.check_item3d_collision(c.at, fish.heading) == item, c.box_hit);
    EXPECT_EQ(fish.check_item3d_2d_collision(), c.cells_hit);
}

// The rock spans x 320..384, z 96..160, heights -100..-40.
const RaisedCase raised_cases[] = {
    {"InsideTheBlock", false, 1, 60, {350, 120, -70}, true, true},
    {"TankSideItemsCountToo", true, 1, 60, {350, 120, -70}, true, true},
    {"AboveItsTop", false, 1, 60, {350, 120, -30}, false, true},
    {"ReachingOverItsSide", false, 1, 60, {315, 120, -70}, true, true},
    {"BesideIt", false, 1, 60, {300, 120, -70}, false, false},
    {"NotRaised", false, 0, 60, {350, 120, -70}, false, false},
    {"RaisedWithoutHeight", false, 1, 0, {350, 120, -70}, false, false},
};

// With a half length of 8, a swimmer at 315 reaches 323 and enters the rock at 320, while one at
// 300 ends at 308. At height -30 its underside is at -34, clear of the top at -40, yet its cells
// still overlap.
INSTANTIATE_TEST_SUITE_P(Table, RaisedItems, ::testing::ValuesIn(raised_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A land animal outside the water has no tank whose items could be searched, so the answer is null
// or false and not an error.
TEST_F(CollisionTest, NoTankNoRaisedItem) {
    FixtureUnit& a = moves.animal(MovesPark::land_model, 2, 9);
    EXPECT_EQ(a.check_item3d_collision(at(a), a.heading), nullptr);
    EXPECT_FALSE(a.check_item3d_2d_collision());
}

} // namespace
