// Move areas, destinations, the occupancy and ground tests of cells, deep water and reseating.
#include "engine/misc.h"
#include "tests/support/units/moves_park.h"
#include "units/unit_answers.h"
#include "units/walking/move_area.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

namespace {

using test::FixtureUnit;
using test::MovesPark;

// Most tests here place units in the ready-made park, build a MoveArea from one of them, change
// its fields and ask for a destination. The enterable hook of a fixture unit decides which cells
// it may enter, and enter_asks counts how often it was asked.
class MoveAreaTest : public ::testing::Test {
protected:
    // Many tests draw random cells. A fixed seed makes each run draw the same ones.
    void SetUp() override { misc.set_seed(1234); }

    MovesPark moves;
    // This refers into moves and must stay declared after it, since members are initialised in the
    // order of declaration.
    Zoo& zoo = moves.park.zoo;
};

TEST_F(MoveAreaTest, AreaOfAUnitTakesItsCellCageAndTank) {
    FixtureUnit& lion = moves.animal(MovesPark::land_model, 2, 3, 2);
    FixtureUnit& dolphin = moves.animal(MovesPark::marine_model, 10, 4);
    // The area copies the unit's situation: its cell as the centre, its size 2 as the width, and
    // its cage. A new area has random set to 1, so it draws cells unless a test sets that to 0 for
    // the ordered search.
    const MoveArea on_land(lion);
    EXPECT_EQ(on_land.centre_x, 2);
    EXPECT_EQ(on_land.centre_y, 3);
    EXPECT_EQ(on_land.width, 2);
    EXPECT_EQ(on_land.cage, moves.cage);
    EXPECT_EQ(on_land.tank, 0);
    EXPECT_EQ(on_land.random, 1);
    EXPECT_EQ(on_land.outside_area_rule, -1);
    EXPECT_EQ(on_land.flag11_rule, 255);
    EXPECT_EQ(MoveArea(dolphin).tank, moves.tank);
}

TEST_F(MoveAreaTest, AmphibiousAnimalIgnoresATankWhoseFlagByteLetsIt) {
    FixtureUnit& otter = moves.animal(MovesPark::amphibious_model, 10, 4);
    EXPECT_EQ(MoveArea(otter).tank, moves.tank);
    // The byte belongs to the tank, not the animal. Once it is set, a new area for the same otter
    // in the same cell has tank 0.
    zoo.tanks.get(moves.tank)->reserved_byte = 1;
    EXPECT_EQ(MoveArea(otter).tank, 0);
}

// Random draws: tries below 1 mean 100, and there is always one attempt more.
struct AttemptCase {
    const char* name;
    int16_t tries;
    int attempts;
};

class DrawAttempts : public MoveAreaTest, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(DrawAttempts, CountsEveryAttemptBeforeGivingUp) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 3, 3);
    // Refusing every cell keeps the draws going until the tries run out, so the count shows the
    // whole limit: 5 gives 6 asks, while 0 and -4 both give 101.
    zebra.enterable = [](const ZooCell&) { return false; };
    MoveArea area(zebra);
    area.tries = GetParam().tries;
    area.radius = 1; // every draw lands beside the centre, on the map
    int16_t x = -1, z = -1;
    EXPECT_FALSE(zebra.pick_wander_destination(x, z, &area, false, false));
    EXPECT_EQ(zebra.enter_asks, GetParam().attempts);
}

INSTANTIATE_TEST_SUITE_P(Tries, DrawAttempts,
                         ::testing::Values(AttemptCase{"zero", 0, 101}, AttemptCase{"negative", -4, 101},
                                           AttemptCase{"five", 5, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveAreaTest, RandomDrawStaysWithinTheRadiusOfTheCentre) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 3, 3);
    MoveArea area(zebra);
    area.radius = 2;
    for (int k = 0; k < 50; ++k) {
        int16_t x = -1, z = -1;
        ASSERT_TRUE(zebra.pick_wander_destination(x, z, &area, false, false));
        // Radius 2 around (3, 3) allows columns and rows 1 to 5, and the cage check below holds at
        // the same time.
        EXPECT_LE(std::abs(x - 3), 2);
        EXPECT_LE(std::abs(z - 3), 2);
        EXPECT_EQ(zoo.cell(x, z)->cage_id(), moves.cage);
    }
}

// A draw around a centre reaches as far on every side: the farthest cell straight out on each side is drawn
// for reaches of 1, 2 and 4 (a size-4 parent placing its young a footprint away needs the 4).
struct ReachCase {
    const char* name;
    int16_t reach;
    int dx, dz; // the side
};

class DrawReach : public MoveAreaTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(DrawReach, TheFarthestCellOnEachSideIsDrawn) {
    const ReachCase& c = GetParam();
    constexpr int cx = 6, cz = 5;
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, cx, cz);
    const ZooCell* far = zoo.cell(cx + c.dx * c.reach, cz + c.dz * c.reach);
    // Only the target cell may be entered, so a successful pick proves that this very cell was
    // drawn.
    zebra.enterable = [far](const ZooCell& cell) { return &cell == far; };
    MoveArea area(zebra);
    // Reach 4 around (6, 5) spans columns 2 to 10 and rows 1 to 9, more than one cage. With -1 the
    // area does not hold the draw to a single cage.
    area.cage = -1;
    area.radius = c.reach;
    // Reach 4 covers 9 × 9 = 81 cells. If they are about equally likely, 5000 tries leave
    // practically no chance of missing the one wanted; the default 100 would often miss it.
    area.tries = 5000;
    int16_t x = -1, z = -1;
    ASSERT_TRUE(zebra.pick_wander_destination(x, z, &area, false, false));
    EXPECT_EQ(x, cx + c.dx * c.reach);
    EXPECT_EQ(z, cz + c.dz * c.reach);
}

INSTANTIATE_TEST_SUITE_P(Sides, DrawReach,
                         ::testing::Values(ReachCase{"east_1", 1, 1, 0}, ReachCase{"west_1", 1, -1, 0},
                                           ReachCase{"south_1", 1, 0, 1}, ReachCase{"north_1", 1, 0, -1},
                                           ReachCase{"east_2", 2, 1, 0}, ReachCase{"west_2", 2, -1, 0},
                                           ReachCase{"south_2", 2, 0, 1}, ReachCase{"north_2", 2, 0, -1},
                                           ReachCase{"east_4", 4, 1, 0}, ReachCase{"west_4", 4, -1, 0},
                                           ReachCase{"south_4", 4, 0, 1}, ReachCase{"north_4", 4, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveAreaTest, SearchReturnsTheCentreBeforeAnyRing) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 3, 3);
    MoveArea area(zebra);
    // Turning random off selects the ordered search: the centre first, then rings growing
    // outwards.
    area.random = 0;
    int16_t x = -1, z = -1;
    ASSERT_TRUE(zebra.pick_wander_destination(x, z, &area, false, false));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(z, 3);
    // One ask shows that the search stops at the first cell that fits.
    EXPECT_EQ(zebra.enter_asks, 1);

    // With the centre refused the search starts at the first ring's corner.
    const ZooCell* centre = zoo.cell(3, 3);
    zebra.enterable = [centre](const ZooCell& c) { return &c != centre; };
    ASSERT_TRUE(zebra.pick_wander_destination(x, z, &area, false, false));
    // The first ring's corner is one less in both directions: (3 - 1, 3 - 1) = (2, 2). The reseat
    // tests below rely on the same order.
    EXPECT_EQ(x, 2);
    EXPECT_EQ(z, 2);
}

TEST_F(MoveAreaTest, SearchWithoutRadiusOrRegionCoversTheLongerSideOfTheMap) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 0, 0);
    const ZooCell* far = zoo.cell(14, 0); // ring 14: beyond the map's depth (12)
    zebra.enterable = [far](const ZooCell& c) { return &c == far; };
    MoveArea area(zebra);
    area.random = 0;
    // The unit stands outside any cage, so no region limits the search and the map's size has to.
    ASSERT_EQ(area.cage, 0);
    int16_t x = -1, z = -1;
    ASSERT_TRUE(zebra.pick_wander_destination(x, z, &area, false, false));
    EXPECT_EQ(x, 14);
    EXPECT_EQ(z, 0);
    // Here tries limits the rings instead of counting draws: 13 rings end one short of the cell at
    // distance 14, so the search fails.
    area.tries = 13; // the ring count when there is no radius
    EXPECT_FALSE(zebra.pick_wander_destination(x, z, &area, false, false));
}

TEST_F(MoveAreaTest, TankModeKeepsDestinationsInTheTankAwayFromWalls) {
    FixtureUnit& dolphin = moves.animal(MovesPark::marine_model, 10, 4);
    // The flag covers column 8, the tank's first, over all its rows. Those cells still belong to
    // the tank but must not be chosen.
    zoo.set_wall_footprint_flag({8, 1, 8, 6}, 1);
    MoveArea area(dolphin);
    // A centre of -1 means that none is given, so the draw works from the tank instead of a circle
    // around a cell.
    area.centre_x = -1;
    for (int k = 0; k < 40; ++k) {
        int16_t x = -1, z = -1;
        ASSERT_TRUE(dolphin.pick_wander_destination(x, z, &area, true, false));
        EXPECT_EQ(zoo.cell(x, z)->tank_id(), moves.tank);
        EXPECT_NE(x, 8);
    }
    // In tank mode an area without a tank has nothing to draw from, so the pick fails even though
    // the dolphin itself is in one.
    area.tank = 0;
    int16_t x = -1, z = -1;
    EXPECT_FALSE(dolphin.pick_wander_destination(x, z, &area, true, false));
}

TEST_F(MoveAreaTest, TankModeAfterFailedSearchesDrawsCloseToTheUnit) {
    FixtureUnit& dolphin = moves.animal(MovesPark::marine_model, 10, 4);
    dolphin.walk.failed_searches = 6; // the tank's 5 less 6 cells: the reach falls to 1
    MoveArea area(dolphin);
    area.centre_x = -1;
    for (int k = 0; k < 30; ++k) {
        int16_t x = -1, z = -1;
        ASSERT_TRUE(dolphin.pick_wander_destination(x, z, &area, true, false));
        // Without a centre the shrunken reach is measured from the dolphin's own cell (10, 4),
        // which leaves columns 9 to 11 and rows 3 to 5.
        EXPECT_LE(std::abs(x - 10), 1);
        EXPECT_LE(std::abs(z - 4), 1);
    }
}

TEST_F(MoveAreaTest, TankRulesOfPeopleAndAmphibians) {
    FixtureUnit& v = moves.visitor(14, 3);
    MoveArea area(v);
    EXPECT_TRUE(v.is_valid_destination(14, 4, area, false, false));
    EXPECT_FALSE(v.is_valid_destination(12, 4, area, false, false)); // in the tank
    // The same cell (14, 4) was accepted just above, so the negative tank alone causes the
    // refusal.
    area.tank = -1;
    EXPECT_FALSE(v.is_valid_destination(14, 4, area, false, false)); // a negative tank matches no cell
    FixtureUnit& otter = moves.animal(MovesPark::amphibious_model, 14, 3);
    MoveArea shore(otter);
    ASSERT_EQ(shore.tank, 0);
    EXPECT_FALSE(otter.is_valid_destination(12, 4, shore, false, false));
    // The shore area was built before this change and keeps tank 0, yet the answer for (12, 4)
    // turns round. The byte is therefore read when a destination is tested, not only when an area
    // is made.
    zoo.tanks.get(moves.tank)->reserved_byte = 1;
    EXPECT_TRUE(otter.is_valid_destination(12, 4, shore, false, false));
}

// A visitor riding the submarine or standing on the viewing platform takes any destination.
struct VisitorStateCase {
    const char* name;
    uint32_t state;
    bool accepted;
};

class VisitorStates : public MoveAreaTest, public ::testing::WithParamInterface<VisitorStateCase> {};

TEST_P(VisitorStates, FirstDrawAcceptedOnlyInTheRideStates) {
    FixtureUnit& v = moves.visitor(7, 7);
    // No cell may be entered, so a pick can only succeed if the state skips the test altogether;
    // zero asks confirm it.
    v.enterable = [](const ZooCell&) { return false; };
    v.task.state = GetParam().state;
    int16_t x = -1, z = -1;
    // A null area is allowed here; the pick then does without one from the caller.
    EXPECT_EQ(v.pick_wander_destination(x, z, nullptr, false, false), GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_EQ(v.enter_asks, 0);
        EXPECT_GE(x, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(States, VisitorStates,
                         ::testing::Values(VisitorStateCase{"submarine", 1600, true},
                                           VisitorStateCase{"viewing_platform", 1630, true},
                                           VisitorStateCase{"walking", 1601, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// can_occupy: the rectangle on the map, then the cells.
struct OccupyCase {
    const char* name;
    int size;
    int x1, z1, x2, z2;
    bool ok;
};

class OccupyBounds : public MoveAreaTest, public ::testing::WithParamInterface<OccupyCase> {};

TEST_P(OccupyBounds, RectangleMustLieOnTheMap) {
    const OccupyCase& c = GetParam();
    FixtureUnit& v = moves.visitor(6, 6);
    v.size = static_cast<int16_t>(c.size);
    EXPECT_EQ(v.can_occupy(c.x1, c.z1, c.x2, c.z2, false), c.ok);
}

// The map is 16 × 12, so (15, 11) is its last cell. The unit's size counts from the first cell as
// well: size 2 at column 15 would need column 16 and fails although the rectangle fits, while (14,
// 10) reaches exactly (15, 11).
INSTANTIATE_TEST_SUITE_P(Bounds, OccupyBounds,
                         ::testing::Values(OccupyCase{"last_cell", 1, 15, 11, 15, 11, true},
                                           OccupyCase{"column_off", 1, 15, 0, 16, 0, false},
                                           OccupyCase{"row_off", 1, 0, 11, 0, 12, false},
                                           OccupyCase{"negative", 1, -1, 0, 0, 0, false},
                                           OccupyCase{"first_cell_leaves_no_room", 2, 15, 0, 15, 0, false},
                                           OccupyCase{"room_for_size", 2, 14, 10, 15, 11, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveAreaTest, OwnMarksBlockOnlyWhenStrict) {
    // Size 2 at (2, 2) marks the cells up to (3, 3); the second animal marks (4, 2).
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 2, 2, 2);
    moves.animal(MovesPark::land_model, 4, 2);
    ASSERT_EQ(zoo.cell(3, 3)->kind(), cell_free_unit);
    EXPECT_TRUE(zebra.can_occupy(2, 2, 3, 3, false));
    // The last argument is the strict switch. Without it a unit ignores its own marks, as it must
    // when it moves to a place overlapping its present one.
    EXPECT_FALSE(zebra.can_occupy(2, 2, 3, 3, true));
    EXPECT_FALSE(zebra.can_occupy(3, 2, 4, 3, false)); // the other's mark
    // Reserved room overrides the marks: the rectangle refused a line ago passes now, even in
    // strict mode.
    zebra.room_reserved = 1;
    EXPECT_TRUE(zebra.can_occupy(3, 2, 4, 3, true));
    // This variant refuses a rectangle that holds a cell of the given kind. The zebra's own marks
    // are of that kind, and no cell here has kind 5.
    EXPECT_FALSE(zebra.can_occupy_unless_kind(2, 2, 3, 3, cell_free_unit));
    EXPECT_TRUE(zebra.can_occupy_unless_kind(2, 2, 3, 3, 5));
}

// Ground and water for the body (half height 4).
struct StandCase {
    const char* name;
    uint16_t model; // 0: a visitor in water
    int x, z;
    bool ok;
};

class StandAt : public MoveAreaTest, public ::testing::WithParamInterface<StandCase> {};

TEST_P(StandAt, CellTakesTheBody) {
    const StandCase& c = GetParam();
    // The unit starts in a far corner, away from the cells tested, so its own place does not
    // affect the answer.
    FixtureUnit& u = c.model ? moves.animal(c.model, 0, 11) : moves.visitor(0, 11);
    if (!c.model) {
        // A visitor has no animal model to make it a swimmer, so the water state and body are set
        // by hand.
        u.in_water = 1;
        u.collision_box.set_extents(8, 6, 4);
    }
    EXPECT_EQ(u.can_stand_at(c.x, c.z, false), c.ok);
}

// A body of half height 4 is 8 high and fits the shallow pond's depth of 10, so the marine animal
// passes there. The visitor in water is refused at the same cell (6, 9) although its body is no
// taller: it needs deep water.
INSTANTIATE_TEST_SUITE_P(Cells, StandAt,
                         ::testing::Values(StandCase{"land_anywhere", MovesPark::land_model, 10, 3, true},
                                           StandCase{"marine_in_the_tank", MovesPark::marine_model, 10, 3, true},
                                           StandCase{"marine_on_land", MovesPark::marine_model, 0, 0, false},
                                           StandCase{"marine_in_shallow_pond", MovesPark::marine_model, 6, 9, true},
                                           StandCase{"amphibious_on_land", MovesPark::amphibious_model, 0, 0, true},
                                           StandCase{"amphibious_in_shallow_water", MovesPark::amphibious_model, 6, 9,
                                                     true},
                                           StandCase{"visitor_in_deep_water", 0, 2, 9, true},
                                           StandCase{"visitor_in_shallow_water", 0, 6, 9, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveAreaTest, ShallowWaterRefusesAnAmphibianUnlessTheCellIsPassable) {
    FixtureUnit& otter = moves.animal(MovesPark::amphibious_model, 0, 11);
    otter.collision_box.set_extents(8, 6, 12); // taller than the shallow water (10)
    zoo.cell(6, 9)->set_flag(cell_animal_passable, false);
    EXPECT_FALSE(otter.can_stand_at(6, 9, false));
    // The flag outweighs the depth: nothing else changes between the two calls, and the body is
    // still too tall for the water.
    zoo.cell(6, 9)->set_flag(cell_animal_passable, true);
    EXPECT_TRUE(otter.can_stand_at(6, 9, false));
}

TEST_F(MoveAreaTest, DeepWaterIsPondWaterOverGroundBelowTwenty) {
    FixtureUnit& u = moves.visitor(0, 11);
    // is_deep_water_rect needs every cell deep, has_deep_water_cell just one. Columns 1 to 4 are
    // deep and column 6 is shallow, so the rectangle from 4 to 6 fails the first and passes the
    // second.
    EXPECT_TRUE(u.is_deep_water_rect(1, 8, 4, 10));
    EXPECT_FALSE(u.is_deep_water_rect(4, 8, 6, 10)); // reaches the shallow water
    EXPECT_TRUE(u.has_deep_water_cell(4, 8, 6, 10));
    EXPECT_FALSE(u.has_deep_water_cell(6, 8, 7, 10));
    EXPECT_FALSE(u.has_deep_water_cell(9, 2, 10, 3)); // pool water is no deep water
}

// The part of a 3 × 3 footprint at (1, 8) that must be deep for a facing: the line a facing leaves out is
// made pool water (not deep), so only the facings that leave it out still pass.
struct FacingCase {
    const char* name;
    int facing;
    CellRect shallow;
    bool deep;
};

class DeepFootprint : public MoveAreaTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(DeepFootprint, FacingChoosesTheCellsTested) {
    const FacingCase& c = GetParam();
    FixtureUnit& u = moves.visitor(0, 11);
    zoo.set_water_kind(c.shallow, water_pool, 0, Zoo::height_to_level(0));
    EXPECT_EQ(u.is_deep_water_footprint(1, 8, 3, c.facing, false), c.deep);
    // With the last argument true the footprint fails in every row, even where the facing leaves
    // the changed line out.
    EXPECT_FALSE(u.is_deep_water_footprint(1, 8, 3, c.facing, true));
}

// The footprint covers columns 1 to 3 and rows 8 to 10. Facing 0 tests columns 2 and 3, facing 4
// columns 1 and 2, facing 2 rows 9 and 10. The last row changes a column that facing 0 does test,
// so it shows that the facing does not simply skip the check.
INSTANTIATE_TEST_SUITE_P(Size3, DeepFootprint,
                         ::testing::Values(FacingCase{"facing0_leaves_first_column", 0, {1, 8, 1, 10}, true},
                                           FacingCase{"facing2_leaves_first_row", 2, {1, 8, 3, 8}, true},
                                           FacingCase{"facing4_leaves_last_column", 4, {3, 8, 3, 10}, true},
                                           FacingCase{"facing6_tests_every_cell", 6, {3, 8, 3, 10}, false},
                                           FacingCase{"facing0_needs_last_column", 0, {3, 8, 3, 10}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveAreaTest, OddFacingsAndLargeFootprintsAreNeverDeep) {
    FixtureUnit& u = moves.visitor(0, 11);
    // This shows that the square is deep, so the refusal on the next line comes from the odd
    // facing alone.
    EXPECT_TRUE(u.is_deep_water_footprint(1, 8, 3, 0, false));
    EXPECT_FALSE(u.is_deep_water_footprint(1, 8, 3, 1, false));
    EXPECT_FALSE(u.is_deep_water_footprint(1, 8, 6, 0, false));
    EXPECT_TRUE(u.is_deep_water_footprint(1, 8, 2, 1, false)); // small ones test the whole square
}

TEST_F(MoveAreaTest, LandAnimalKeepsToItsCageAndOutOfPools) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 3, 3);
    const MoveArea area(zebra);
    EXPECT_TRUE(zebra.is_valid_destination(4, 4, area, false, false));
    EXPECT_FALSE(zebra.is_valid_destination(7, 7, area, false, false)); // outside the cage
    // The cell was valid a moment ago and lies in the cage, so only the pool water can turn it
    // down.
    zoo.cell(4, 4)->set_water_kind(water_pool);
    EXPECT_FALSE(zebra.is_valid_destination(4, 4, area, false, false));
    // The last argument asks for a cell in water, which reverses the usual demand on a land
    // animal.
    EXPECT_FALSE(zebra.is_valid_destination(5, 5, area, false, true)); // no water there
}

TEST_F(MoveAreaTest, CellRulesOfTheArea) {
    FixtureUnit& v = moves.visitor(14, 5);
    MoveArea area(v);
    // The rule has three values: -1 refuses (15, 5), 0 accepts it, and 1 refuses the ordinary cell
    // (14, 5). Setting it back to 0 below keeps it out of the checks that follow.
    area.outside_area_rule = 0;
    EXPECT_TRUE(v.is_valid_destination(15, 5, area, false, false));
    area.outside_area_rule = -1;
    EXPECT_FALSE(v.is_valid_destination(15, 5, area, false, false));
    area.outside_area_rule = 1;
    EXPECT_FALSE(v.is_valid_destination(14, 5, area, false, false));
    area.outside_area_rule = 0;
    zoo.cell(14, 6)->set_flag(cell_visitor_reserved, true);
    // With 0 a reserved cell is refused. With 1 the reserved cell passes and the unreserved (14,
    // 7) is refused.
    area.flag11_rule = 0;
    EXPECT_FALSE(v.is_valid_destination(14, 6, area, false, false));
    area.flag11_rule = 1;
    EXPECT_TRUE(v.is_valid_destination(14, 6, area, false, false));
    EXPECT_FALSE(v.is_valid_destination(14, 7, area, false, false));
    area.flag11_rule = 255;
    // The sign chooses the side: 1 goes with a refusal of the deep cell (3, 9), -1 with one of the
    // dry cell (14, 7).
    area.deep_water = 1;
    EXPECT_FALSE(v.is_valid_destination(3, 9, area, false, false));
    area.deep_water = -1;
    EXPECT_FALSE(v.is_valid_destination(14, 7, area, false, false));
    // The water rule is switched off again so that it cannot be what refuses the cell under
    // roads_only.
    area.deep_water = 0;
    area.roads_only = 1;
    EXPECT_FALSE(v.is_valid_destination(14, 7, area, false, false));
}

TEST_F(MoveAreaTest, TankMatesBlockADestinationOnlyWhileTested) {
    FixtureUnit& a = moves.animal(MovesPark::marine_model, 9, 2);
    FixtureUnit& b = moves.animal(MovesPark::marine_model, 12, 5);
    const MoveArea area(a);
    EXPECT_FALSE(a.is_valid_destination(12, 5, area, false, false));
    EXPECT_TRUE(a.is_valid_destination(11, 4, area, false, false));
    // The mate's cell counts as taken only during the test and reads as free afterwards. A free
    // cell kind in a tank therefore does not mean that no swimmer is there.
    EXPECT_EQ(zoo.cell(12, 5)->kind(), cell_free);
    // An amphibious mate on its shore does not count.
    b.species_model_row = MovesPark::amphibious_model;
    // The model alone is not the whole condition: the mate also has to be out of the water to stop
    // counting.
    b.in_water = 0;
    EXPECT_TRUE(a.is_valid_destination(12, 5, area, false, false));
}

TEST_F(MoveAreaTest, ReseatMovesASwimmerOffRaisedGround) {
    test::RecordingTasks tasks({5});
    FixtureUnit& dolphin = moves.animal(MovesPark::marine_model, 10, 3);
    dolphin.set_task(5, 0);
    moves.park.heights(10, 3, 10, 3, -5.0f); // shallower than the body (8)
    // The 9 is a value reseat would not write, so the check for 1 proves that it was set.
    uint8_t moved = 9;
    ASSERT_TRUE(dolphin.reseat(&moved));
    EXPECT_EQ(moved, 1);
    // The new place (9, 2) is the first corner of the ring around (10, 3), as in the ordered
    // search.
    EXPECT_EQ(dolphin.cell_x, 9);
    EXPECT_EQ(dolphin.cell_z, 2);
    // Moving the unit also ends its task 5, since that was begun for the old place.
    EXPECT_EQ(dolphin.task.task, 0u);
    // A cell is 32 units wide and the unit is put in its middle: 9 * 32 + 16 = 304.
    EXPECT_EQ(dolphin.x, 9 * 32 + 16);

    // A swimmer whose place still takes it stays.
    EXPECT_FALSE(dolphin.reseat(&moved));
    // A false result alone does not say whether the unit is well placed. Here moved is still 1;
    // when no cell takes the unit, the next test gets false with moved at 0.
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(dolphin.cell_x, 9);
}

TEST_F(MoveAreaTest, ReseatReportsWhenNoCellTakesTheUnit) {
    FixtureUnit& dolphin = moves.animal(MovesPark::marine_model, 10, 3);
    // This raises the ground under the whole tank, columns 8 to 13 and rows 1 to 6, so no cell is
    // left with enough water.
    moves.park.heights(8, 1, 13, 6, -5.0f);
    uint8_t moved = 9;
    EXPECT_FALSE(dolphin.reseat(&moved));
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(dolphin.cell_x, 10);
}

TEST_F(MoveAreaTest, TerrainChangeSendsAwayOnlyAUnitWithNowhereToGo) {
    FixtureUnit& dolphin = moves.animal(MovesPark::marine_model, 10, 3);
    // The first event moves the dolphin to (9, 2), which is still inside this rectangle, so the
    // same arguments serve for the second event.
    RecalcZArgs change{9, 2, 11, 4};
    moves.park.heights(10, 3, 10, 3, -5.0f);
    EXPECT_EQ(dolphin.send_event(go_event_recalc_z, &change), 1);
    EXPECT_FALSE(dolphin.leaving());
    EXPECT_EQ(dolphin.cell_x, 9);
    moves.park.heights(8, 1, 13, 6, -5.0f);
    // The event returns 1 in both cases, so a sender learns from leaving(), not from the result,
    // that the unit had nowhere to go.
    EXPECT_EQ(dolphin.send_event(go_event_recalc_z, &change), 1);
    EXPECT_TRUE(dolphin.leaving());
}

TEST_F(MoveAreaTest, ReseatOfALandAnimalOnATakenCell) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 3, 3);
    // The zebra's own mark is lifted first, so that the blocked kind set next is the only thing on
    // its cell.
    zebra.clear_occupancy();
    zoo.set_cell_kind({3, 3, 3, 3}, cell_blocked);
    ASSERT_TRUE(zebra.reseat());
    EXPECT_EQ(zebra.cell_x, 2);
    EXPECT_EQ(zebra.cell_z, 2);
    EXPECT_EQ(zoo.cell(2, 2)->kind(), cell_free_unit);
    // Reseating marks the new cell but leaves the old one blocked: it must not clear what has
    // taken the unit's place.
    EXPECT_EQ(zoo.cell(3, 3)->kind(), cell_blocked);
}

TEST_F(MoveAreaTest, KoalaCarryingItsYoungReportsAMoveButStays) {
    FixtureUnit& mother = moves.animal(MovesPark::land_model, 3, 3);
    FixtureUnit& young = moves.animal(MovesPark::land_model, 4, 4);
    mother.child = &young;
    mother.clear_occupancy();
    zoo.set_cell_kind({3, 3, 3, 3}, cell_blocked);
    // True does not promise a new cell here. A caller that needs to know whether the mother moved
    // must compare her position.
    EXPECT_TRUE(mother.reseat());
    EXPECT_EQ(mother.cell_x, 3);
    EXPECT_EQ(mother.cell_z, 3);
    EXPECT_EQ(mother.carrying_drops, 0);
}

TEST_F(MoveAreaTest, ReseatedKoalaYoungLeavesItsMother) {
    FixtureUnit& mother = moves.animal(MovesPark::land_model, 3, 3);
    FixtureUnit& young = moves.animal(MovesPark::land_model, 4, 3);
    // The link runs both ways and is set by hand on both sides; the checks below expect reseat to
    // clear both.
    young.mother = &mother;
    mother.child = &young;
    // Clearing the flags first means that flag_actor_built, checked below, can only have been set
    // by the reseating.
    young.flags = 0;
    zoo.set_cell_kind({4, 3, 4, 3}, cell_blocked);
    ASSERT_TRUE(young.reseat());
    // From (4, 3) the first ring corner is (3, 2), next to the mother's cell (3, 3) and still
    // free.
    EXPECT_EQ(young.cell_x, 3);
    EXPECT_EQ(young.cell_z, 2);
    EXPECT_EQ(young.carrying_drops, 1);
    EXPECT_EQ(young.mother_leaves, 1);
    EXPECT_EQ(young.mother, nullptr);
    EXPECT_EQ(mother.child, nullptr);
    EXPECT_NE(young.flags & Unit::flag_actor_built, 0);
    EXPECT_EQ(mother.cell_x, 3); // her own place still takes her
}

} // namespace
