// The unit's route record and path planning: the own cell, land animals on the grid, the visitors' outside
// rules, the failed-search count, and a person's way onto the roads, along them and off them.
#include "engine/error_reporter.h"
#include "tests/support/units/moves_park.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/cell_rect.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"
#include "world/routes/road_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using test::FixtureUnit;
using test::MovesPark;

using Cells = std::vector<std::pair<int, int>>;

// Lists the route's cells in stored order, which is destination first: point 0 is where the walk
// ends and point count is where it starts. Every expected cell list in these tests reads that way.
Cells cells_of(const UnitRoute& r) {
    Cells out;
    // The count is the index of the last point, not the number of points, hence the inclusive
    // bound. A cleared route also has count 0 while it holds no point, so the check against the
    // size is what makes it come out as an empty list instead of reading past the end.
    for (int32_t k = 0; k <= r.count && k < static_cast<int32_t>(r.points.size()); ++k)
        out.emplace_back(r.points[static_cast<size_t>(k)].x, r.points[static_cast<size_t>(k)].z);
    return out;
}

// Sets a route up as if freshly planned, from cells given destination first, with all heights 0.
// An empty list would leave the count at -1, so callers with nothing to fill in must skip the
// call.
void fill(UnitRoute& r, const Cells& cells) {
    r.clear();
    for (auto [x, z] : cells) r.points.push_back(RouteWaypoint{static_cast<int16_t>(x), static_cast<int16_t>(z), 0});
    r.count = static_cast<int32_t>(cells.size()) - 1;
    // The walk begins at the last point and works down towards point 0, so a fresh route has its
    // current point at the count.
    r.current = r.count;
}

TEST(UnitRouteTest, InsertPointBecomesTheNextWaypointAndGrowsByOne) {
    UnitRoute r;
    r.init(2, -1.0f);
    fill(r, {{4, 0}, {0, 0}});
    // The new point goes in behind index 0, so the destination keeps its place and the old start
    // moves from index 1 to 2. The route was made with room for two, so the third point also has
    // to raise the capacity.
    r.insert_point(0, 2, 0, 7);
    EXPECT_EQ(cells_of(r), (Cells{{4, 0}, {2, 0}, {0, 0}}));
    EXPECT_EQ(r.points[1].height, 7);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.capacity(), 3);
}

TEST(UnitRouteTest, ClearEmptiesTheRouteAndKeepsTheStorage) {
    UnitRoute r;
    r.init(10, 240.0f);
    fill(r, {{4, 0}, {0, 0}});
    // Both curve values are moved off their resting values first, otherwise the checks after clear
    // would pass even if it left them alone.
    r.curve_index = 3;
    r.curve_distance = 5;
    r.clear();
    EXPECT_TRUE(r.is_empty());
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.curve_index, -1);
    EXPECT_EQ(r.curve_distance, 0.0f);
    EXPECT_EQ(r.capacity(), 10);
}

// Prepending joins a leg that starts where the route ends; an empty side adds nothing or takes everything.
struct PrependCase {
    const char* name;
    // Both are given destination first, so the leg's last cell is the one expected to equal the
    // route's first.
    Cells route, leg;
    Cells joined;
    // The expected current point after the join: the joined route's last index, because the walk
    // now starts at the new end.
    int32_t current;
};

class UnitRoutePrepend : public ::testing::TestWithParam<PrependCase> {};

TEST_P(UnitRoutePrepend, JoinsTheLegs) {
    const PrependCase& c = GetParam();
    UnitRoute route, leg;
    route.init(10, 240.0f);
    leg.init(10, -1.0f);
    // An empty side stays as init left it, since fill would give it a count of -1.
    if (!c.route.empty()) fill(route, c.route);
    if (!c.leg.empty()) fill(leg, c.leg);
    route.prepend(leg);
    EXPECT_EQ(cells_of(route), c.joined);
    EXPECT_EQ(route.count, static_cast<int32_t>(c.joined.size()) - 1);
    EXPECT_EQ(route.current, c.current);
}

// In the first case the leg ends at (3, 0) and the route begins there. That shared cell is kept
// once, so two points and two points give three, with count and current at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitRoutePrepend,
    ::testing::Values(PrependCase{"BothHoldLegs", {{3, 0}, {0, 0}}, {{3, 5}, {3, 0}}, {{3, 5}, {3, 0}, {0, 0}}, 2},
                      PrependCase{"EmptyLegAddsNothing", {{3, 0}, {0, 0}}, {}, {{3, 0}, {0, 0}}, 1},
                      PrependCase{"EmptyRouteTakesTheLeg", {}, {{3, 5}, {3, 0}}, {{3, 5}, {3, 0}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Points past a route's count (left by a shorter route before it) are not part of it: the joined route
// holds the leg and the route's own points only, in the room the route already had.
TEST(UnitRouteTest, PrependLeavesPointsPastTheCountOut) {
    UnitRoute route, leg;
    route.init(10, 240.0f);
    leg.init(10, -1.0f);
    // Four points are stored, then the count is cut to 1, so (9, 9) and (8, 8) stay in the vector
    // as leftovers beyond the route's end.
    fill(route, {{3, 0}, {0, 0}, {9, 9}, {8, 8}});
    route.count = 1;
    route.current = 1;
    // With room for 16 reserved, joining needs no larger block, so the data pointer taken here
    // must still be the same afterwards.
    route.points.reserve(16);
    const RouteWaypoint* room = route.points.data();
    fill(leg, {{3, 5}, {3, 2}, {3, 0}});
    route.prepend(leg);
    // Three leg points and two valid route points share (3, 0), which makes four. The size has to
    // be checked by itself, because cells_of stops at the count and would not show leftovers
    // behind it.
    EXPECT_EQ(route.points.size(), 4u);
    EXPECT_EQ(cells_of(route), (Cells{{3, 5}, {3, 2}, {3, 0}, {0, 0}}));
    EXPECT_EQ(route.count, 3);
    EXPECT_EQ(route.current, 3);
    EXPECT_EQ(route.points.data(), room);
}

// A swimmer's straight legs longer than 4 cells get points on them, at heights on the leg's slope.
struct SplitCase {
    const char* name;
    Cells route;
    // One height for each point of the route, in the same destination-first order; split_heights
    // matches split in the same way.
    std::vector<int16_t> heights;
    Cells split;
    std::vector<int16_t> split_heights;
};

class UnitRouteSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(UnitRouteSplit, InsertsPointsOnLongLegs) {
    const SplitCase& c = GetParam();
    UnitRoute r;
    r.init(10, 240.0f);
    fill(r, c.route);
    // This has to come after fill, which writes every height as 0.
    for (size_t k = 0; k < c.heights.size(); ++k) r.points[k].height = c.heights[k];
    r.split_legs();
    EXPECT_EQ(cells_of(r), c.split);
    std::vector<int16_t> heights;
    for (int32_t k = 0; k <= r.count; ++k) heights.push_back(r.points[static_cast<size_t>(k)].height);
    EXPECT_EQ(heights, c.split_heights);
    EXPECT_EQ(r.current, static_cast<int32_t>(c.route.size()) - 1); // the walk has not moved on
}

// The numbers fit offsets counted from the leg's start, its later point, and truncated toward
// zero. In the backwards case the start is (7, 0) at height 0: half of -7 cells becomes -3, giving
// x = 4, and -10 * 3 / 7 becomes -4. With twelve cells the points lie 4 and 8 cells along, a third
// and two thirds of the way down to -120.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitRouteSplit,
    ::testing::Values(
        SplitCase{"FourCellsStayWhole", {{4, 0}, {0, 0}}, {0, 40}, {{4, 0}, {0, 0}}, {0, 40}},
        SplitCase{"SixCellsGetOnePointHalfway", {{6, 2}, {0, 2}}, {-60, 0}, {{6, 2}, {3, 2}, {0, 2}}, {-60, -30, 0}},
        SplitCase{"TwelveCellsGetTwoFourFromEachEnd",
                  {{3, 12}, {3, 0}},
                  {-120, 0},
                  {{3, 12}, {3, 8}, {3, 4}, {3, 0}},
                  {-120, -80, -40, 0}},
        SplitCase{
            "BackwardsLegTruncatesTowardZero", {{0, 0}, {7, 0}}, {-10, 0}, {{0, 0}, {4, 0}, {7, 0}}, {-10, -4, 0}},
        SplitCase{"EachLegOfARoute",
                  {{6, 6}, {6, 0}, {0, 0}},
                  {0, 0, 0},
                  {{6, 6}, {6, 3}, {6, 0}, {3, 0}, {0, 0}},
                  {0, 0, 0, 0, 0}},
        SplitCase{"DiagonalLegsStayWhole", {{9, 9}, {0, 0}}, {0, 0}, {{9, 9}, {0, 0}}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class PathPlanTest : public ::testing::Test {
protected:
    // The path finder and the search limit are globals shared by all tests, so they are set here
    // and given back in TearDown. The limit must stay equal to the 8000 that the search by hand
    // passes to find_path, or the two routes could differ.
    void SetUp() override {
        path_finder.init();
        unit_pfindmax = 8000;
    }
    void TearDown() override {
        path_finder.deinit();
        unit_pfindmax = 0;
    }

    MovesPark moves;
    // A shorthand into the park that moves owns, so it has to be declared after moves.
    Zoo& zoo = moves.park.zoo;
};

TEST_F(PathPlanTest, PlanToTheOwnCellIsCompleteWithoutASearch) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 2, 3);
    EXPECT_EQ(zebra.walk.plan_path(2, 3, false, false, -999), 1);
    EXPECT_EQ(cells_of(zebra.walk.route), (Cells{{2, 3}}));
    // The current point is one past the only stored point, at index 0, and yet the route does not
    // count as empty.
    EXPECT_EQ(zebra.walk.route.current, 1);
    EXPECT_FALSE(zebra.walk.route.is_empty());
    // The finder's generation still being 0 is the sign that no search was started.
    EXPECT_EQ(path_finder.generation, 0u);
}

// A swimmer already on its cell gets there only when it also is at the asked height.
struct OwnCellCase {
    const char* name;
    int16_t height;
    int32_t result;
};

class SwimmerOwnCell : public PathPlanTest, public ::testing::WithParamInterface<OwnCellCase> {};

TEST_P(SwimmerOwnCell, AnswersByHeight) {
    FixtureUnit& dolphin = moves.animal(MovesPark::marine_model, 10, 4);
    // Truncated toward zero this is -40, while rounding or flooring would give -41. The case that
    // asks for -40 depends on that difference.
    dolphin.height = -40.7f;
    EXPECT_EQ(dolphin.walk.plan_path(10, 4, false, false, GetParam().height), GetParam().result);
    // Only the complete answer leaves a route behind; with -1 the route is empty.
    EXPECT_EQ(dolphin.walk.route.is_empty(), GetParam().result != 1);
}

// The height -999 stands for no height asked, and a swimmer on its own cell is then refused just
// as it is for a height it is not at.
INSTANTIATE_TEST_SUITE_P(Cases, SwimmerOwnCell,
                         ::testing::Values(OwnCellCase{"NoHeightAsked", -999, -1},
                                           OwnCellCase{"PresentHeightTruncated", -40, 1},
                                           OwnCellCase{"AnotherHeight", -20, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A swimmer's drawn height keeps within the horizontal distance of the waypoint before (half for an orca);
// an asked height is reached on the route's slope.
struct SwimHeightCase {
    const char* name;
    int species;
    // The target column. The swimmer starts in column 8 of the same row, so 9 is one cell away and
    // 13 is five.
    int tx;
    int16_t asked;
    std::vector<int16_t> heights; // destination first
};

class SwimmerHeights : public PathPlanTest, public ::testing::WithParamInterface<SwimHeightCase> {};

TEST_P(SwimmerHeights, FollowTheRules) {
    const SwimHeightCase& c = GetParam();
    FixtureUnit& swimmer = moves.park.add_unit(species_class(c.species), 8, 1);
    swimmer.species_model_row = MovesPark::marine_model;
    swimmer.collision_box.set_extents(8.0f, 6.0f, 4.0f);
    moves.swim(swimmer);
    // Every expected height list ends in this one, as the start is the last point.
    swimmer.height = -90.0f;
    ASSERT_EQ(swimmer.walk.plan_path(static_cast<int16_t>(c.tx), 1, false, false, c.asked), 1);
    std::vector<int16_t> heights;
    for (int32_t k = 0; k <= swimmer.walk.route.count; ++k)
        heights.push_back(swimmer.walk.route.points[static_cast<size_t>(k)].height);
    EXPECT_EQ(heights, c.heights);
}

// A cell is 32 wide, so one cell allows a rise from -90 to -58, and half of that for the orca to
// -74. Five cells are more than four, so the leg also gets a point two cells from the start. Its
// climb is truncated: 86 * 2 / 5 gives 34 and so -56, and for the asked -50, 40 * 2 / 5 gives 16
// and so -74.
INSTANTIATE_TEST_SUITE_P(Cases, SwimmerHeights,
                         ::testing::Values(SwimHeightCase{"OneCellUp", 49, 9, -999, {-58, -90}},
                                           SwimHeightCase{"OrcaHalfAsSteep", 31, 9, -999, {-74, -90}},
                                           SwimHeightCase{"BelowTheSurfaceFarOff", 49, 13, -999, {-4, -56, -90}},
                                           SwimHeightCase{"AskedHeightOnTheSlope", 49, 13, -50, {-50, -74, -90}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathPlanTest, LandAnimalRouteIsThePathFindersOnTheSameGrid) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 1, 1);
    // The wall leaves only row 5 of the cage open, so the route has to bend and the comparison
    // covers more than a straight line.
    for (int z = 1; z <= 4; ++z) zoo.cell(3, z)->set_kind(cell_blocked);
    ASSERT_EQ(zebra.walk.plan_path(5, 1, false, false, -999), 1);
    const Cells planned = cells_of(zebra.walk.route);
    EXPECT_EQ(zebra.walk.route.current, zebra.walk.route.count);
    EXPECT_EQ(planned.front(), (std::pair<int, int>{5, 1}));
    EXPECT_EQ(planned.back(), (std::pair<int, int>{1, 1}));

    // The same search by hand, with the zebra's footprint lifted as the plan lifts it.
    zebra.clear_occupancy();
    // The mode flags and the cage must match what plan_path uses for a land animal, or the two
    // searches would run on different grids.
    path_finder.set_filter(1, 1, path_mode::inside_only | path_mode::class_animal, 0, moves.cage, nullptr);
    ASSERT_EQ(path_finder.find_path(zoo, 1, 1, 5, 1, 5, 1, 5, 1, 0, 1, 8000, 0, &zebra.heading, &zebra), 1);
    RouteEntry* buffer = nullptr;
    int16_t capacity = 0;
    int32_t count = 0, length = 0;
    RouteEntry* entries = path_finder.retrieve(&count, &length, &buffer, &capacity);
    ASSERT_NE(entries, nullptr);
    Cells direct;
    // The finder's count is also the index of the last entry, and its entries come destination
    // first like the route's points.
    for (int32_t k = 0; k <= count; ++k) direct.emplace_back(entries[k].x, entries[k].z);
    // The buffer handed out by retrieve is the caller's to free. The entries were copied into
    // direct before this, so nothing reads them afterwards.
    engine_free(buffer);
    EXPECT_EQ(planned, direct);
    // The finder's length is one more than the distance the route measures to its destination.
    EXPECT_EQ(zebra.walk.route.length_to(0), static_cast<float>(length - 1));
}

TEST_F(PathPlanTest, PlanStaysInTheAnimalsCage) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 1, 1);
    EXPECT_EQ(zebra.walk.plan_path(7, 1, false, false, -999), 2); // outside the cage: as near as the cage allows
    for (const auto& [x, z] : cells_of(zebra.walk.route)) EXPECT_EQ(zoo.cell(x, z)->cage_id(), moves.cage);
}

// The failed-search count rises with a failed search and falls with a found one; strict keeps no route.
struct FailedCase {
    const char* name;
    // A walled cage is cut in two by a full column, so (5, 5) cannot be reached from (1, 1).
    bool walled, strict;
    int16_t before, after;
    int32_t result;
    bool route_empty;
};

class FailedSearches : public PathPlanTest, public ::testing::WithParamInterface<FailedCase> {};

TEST_P(FailedSearches, CountAndRoute) {
    const FailedCase& c = GetParam();
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 1, 1);
    if (c.walled)
        for (int z = 1; z <= 5; ++z) zoo.cell(3, z)->set_kind(cell_blocked);
    zebra.walk.failed_searches = c.before;
    EXPECT_EQ(zebra.walk.plan_path(5, 5, c.strict, false, -999), c.result);
    EXPECT_EQ(zebra.walk.failed_searches, c.after);
    EXPECT_EQ(zebra.walk.route.is_empty(), c.route_empty);
}

// A found search lowers the count from 3 to 2 but leaves 0 at 0. A failed one raises it whether
// strict or not, from 3 to 4 and from 5 to 6. Both failures answer 2, so that result alone does
// not tell whether a partial route was kept.
INSTANTIATE_TEST_SUITE_P(Cases, FailedSearches,
                         ::testing::Values(FailedCase{"FoundLowersTheCount", false, false, 3, 2, 1, false},
                                           FailedCase{"FoundNeverBelowZero", false, false, 0, 0, 1, false},
                                           FailedCase{"FailedGivesAPartialRoute", true, false, 3, 4, 2, false},
                                           FailedCase{"StrictFailureKeepsTheCountAndNoRoute", true, true, 5, 6, 2,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathPlanTest, NearStopsWithinReach) {
    FixtureUnit& zebra = moves.animal(MovesPark::land_model, 1, 1);
    // A straight stretch is stored by its two ends only, which is why the cells between (4, 1) and
    // (1, 1) are not in the route.
    ASSERT_EQ(zebra.walk.plan_path(5, 1, false, true, -999), 1);
    EXPECT_EQ(cells_of(zebra.walk.route), (Cells{{4, 1}, {1, 1}})); // one cell short: the reach of a unit of size 1
}

// A visitor keeps to the outside-area cells only when both ends are on them.
struct VisitorCase {
    const char* name;
    int fx, fz, tx, tz;
    int32_t result;
    bool all_outside;
};

class VisitorAreas : public PathPlanTest, public ::testing::WithParamInterface<VisitorCase> {};

TEST_P(VisitorAreas, FollowTheOutsideRule) {
    const VisitorCase& c = GetParam();
    // People may walk wherever there is no cage, so an inside route is open to the visitor and
    // only the outside rule can keep it on the outside cells.
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 12; ++z) zoo.cell(x, z)->set_human_passable(zoo.cell(x, z)->cage_id() == 0);
    FixtureUnit& visitor = moves.visitor(c.fx, c.fz);
    EXPECT_EQ(visitor.walk.plan_path(static_cast<int16_t>(c.tx), static_cast<int16_t>(c.tz), false, false, -999),
              c.result);
    // Stays true only while every waypoint lies on an outside-area cell; a single inside one, be
    // it an end of the route, turns it false.
    bool outside = true;
    for (const auto& [x, z] : cells_of(visitor.walk.route))
        outside = outside && zoo.cell(x, z)->has_flag(cell_outside_area);
    EXPECT_EQ(outside, c.all_outside);
    EXPECT_TRUE(visitor.flags & Unit::flag_footprint_marked); // its marks are back
}

// Column 15 is outside area and (14, 2) is not. With one end inside, the search must be free to
// leave the outside cells, otherwise the first and third case could not be completed.
INSTANTIATE_TEST_SUITE_P(Cases, VisitorAreas,
                         ::testing::Values(VisitorCase{"FromOutsideToInside", 15, 2, 14, 2, 1, false},
                                           VisitorCase{"BetweenTwoOutsideCells", 15, 0, 15, 11, 1, true},
                                           VisitorCase{"FromInsideToOutside", 14, 2, 15, 2, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A row of road tiles over cells 4..19 × 4..7 of a 24 × 12 park where people may walk everywhere.
class RoadPlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_finder.init();
        unit_pfindmax = 8000;
        for (int x = 0; x < 24; ++x)
            for (int z = 0; z < 12; ++z) park.zoo.cell(x, z)->set_human_passable(true);
        // Four tiles, each 4 cells wide, at x = 4, 8, 12 and 16 make one unbroken road. A tile
        // that could not be placed stops the setup here.
        for (int x = 4; x < 20; x += 4) ASSERT_NE(park.road(x, 4), 0);
    }
    void TearDown() override {
        path_finder.deinit();
        road_finder.deinit();
        unit_pfindmax = 0;
    }

    // Tests the whole square a unit of this size would cover with its low corner on the waypoint,
    // not just the waypoint's own cell.
    bool on_road(const RouteWaypoint& w, int size) const {
        return park.zoo.is_road_rect(CellRect::sized(w.x, w.z, size, size)) != 0;
    }

    test::SmallZoo park{24, 12};
};

// At size 2 the unit covers columns 3 and 4, so one half stands on the road's first column. At the
// target it covers 21 and 22, beyond the road's last column 19, so the route needs a way on, a
// stretch along and a way off. These meet in shared cells, and a cell kept twice at a join would
// show as a repeated waypoint.
TEST_F(RoadPlanTest, PersonPartlyOnARoadWalksOnAlongAndOff) {
    FixtureUnit& keeper = park.add_unit(UnitClass::visitor, 3, 5, 2);
    ASSERT_EQ(keeper.walk.plan_path(21, 5, false, false, -999), 1);
    const Cells cells = cells_of(keeper.walk.route);
    EXPECT_EQ(cells.front(), (std::pair<int, int>{21, 5}));
    EXPECT_EQ(cells.back(), (std::pair<int, int>{3, 5}));
    EXPECT_EQ(keeper.walk.route.current, keeper.walk.route.count);
    // On the road after the first leg, off it at the end.
    const RouteWaypoint& onto = keeper.walk.route.points[static_cast<size_t>(keeper.walk.route.count - 1)];
    EXPECT_TRUE(on_road(onto, 2)) << onto.x << "," << onto.z;
    EXPECT_FALSE(on_road(keeper.walk.route.points[0], 2));
    // No waypoint repeats the one before it.
    for (size_t k = 1; k < cells.size(); ++k) EXPECT_NE(cells[k], cells[k - 1]) << k;
}

// The target is two cells away, while the nearest road cell, (4, 7), is three columns and two rows
// off. A detour by road could only be longer, and the route is the single straight leg.
TEST_F(RoadPlanTest, PersonOffTheRoadsWalksStraightWhenTheTargetIsNearer) {
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 1, 9);
    ASSERT_EQ(visitor.walk.plan_path(3, 9, false, false, -999), 1);
    EXPECT_EQ(cells_of(visitor.walk.route), (Cells{{3, 9}, {1, 9}}));
}

} // namespace
