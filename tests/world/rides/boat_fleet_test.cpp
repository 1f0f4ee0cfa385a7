// Touring boats: the dock point, departures spaced in time, sailing the waypoints, bobbing and swaying,
// seats, boarding of units and visitor groups, unloading, and the fleet's save record.
#include "data/media/model_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "tests/support/world/minute_clock.h"
#include "world/items/item_records.h"
#include "world/nature/environment_system.h"
#include "world/rides/boat.h"
#include "world/rides/boat_fleet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The one id shared by the fake lake, the waiting units and the riding checks; tests use 99 for
// some other lake.
constexpr uint32_t lake_id = 7;
constexpr float two_pi = 6.2831855f;

// A lake as the fleet reads it.
struct FakeLake : BoatFleetLake {
    uint32_t boat_lake_id() const override { return lake_id; }
    Zoo* boat_lake_zoo() const override { return nullptr; }
    const char* boat_lake_name() const override { return "Boat Lake 1"; }
    bool boat_lake_open() const override { return true; }
    void boat_lake_footprint(int& r, int& x, int& z, int& x2, int& z2) const override {
        r = rotation;
        x = fx;
        z = fz;
        x2 = fx2;
        z2 = fz2;
    }
    int boat_waypoint_count() const override { return static_cast<int>(points.size()); }
    const BoatWaypoint* boat_waypoints() const override { return points.empty() ? nullptr : points.data(); }

    // Footprint corners in cells, both inclusive, so the lake covers 8 by 10 cells. One cell is 32
    // world units.
    int rotation = 0, fx = 10, fz = 20, fx2 = 17, fz2 = 29;
    // Sailing points in cells. Empty by default, in which case boat_waypoints gives null and no
    // boat can leave.
    std::vector<BoatWaypoint> points;
};

using test::FakeUnit;

// Minute of the day behind the fixture's clock. Tests change it between ticks to let time pass
// without sailing.
float clock_minute = 0;

UnitBody* as_unit(FakeUnit& u) { return test::FakeUnits::unit(u); }

// Fixture that fills the global boat settings and model table with small round numbers, so that
// expected positions can be worked out by hand, and clears them again afterwards.
class Boats : public ::testing::Test {
protected:
    void SetUp() override {
        // A new fleet's last departure is 0, so at minute 600 the separation of 10 has long passed
        // and the first boat with a rider may leave at once.
        clock_minute = 600;
        BoatSettings& s = boat_settings;
        s.small_seats = 2;
        s.big_seats = 4;
        // World units per game millisecond: a tick of 100 ms moves a boat 10 units.
        s.speed = 0.1f;
        s.separation = 10;
        // Bobbing height in cells. Half a cell is 16 units, so with the base of -20 the boat's
        // height runs from -36 to -4.
        s.max_z = 0.5f;
        s.z_step = 0.001f;
        // Bounds of the yaw rate, followed by the range of a single change to it. A rate may pass
        // a bound by one change, so it can reach about 0.0012.
        s.min_h_step = -0.001f;
        s.max_h_step = 0.001f;
        s.min_h_inc = 0.0001f;
        s.max_h_inc = 0.0002f;
        for (int k = 0; k < BoatSettings::small_seat_data; ++k) {
            s.small_offset[k][0] = -6;
            s.small_offset[k][1] = k ? 4.5f : -4.5f;
            s.small_offset[k][2] = 17.5f;
            s.small_rotation[k][0] = 0.25f * static_cast<float>(k);
        }
        // Seats lie 10 units apart in the first offset, so a test can tell from a rider's start
        // position which seat it got.
        for (int k = 0; k < BoatSettings::big_seat_data; ++k) {
            s.big_offset[k][0] = static_cast<float>(10 * k);
            s.big_offset[k][1] = 1;
            s.big_offset[k][2] = 18.5f;
            s.big_rotation[k][0] = 0.5f;
        }
        s.animal_forward = 4;
        s.animal_up = 2;

        // Static models, sorted by name as the catalogue keeps them.
        const char* names[] = {"BOAT01_BIG", "BOAT01_SMALL"};
        model_res.init_records(2);
        for (int i = 0; i < 2; ++i) {
            // Model indexes start at 1, because 0 on a boat stands for no model.
            model_res.records[static_cast<size_t>(i)].index = static_cast<int16_t>(i + 1);
            std::strcpy(model_res.records[static_cast<size_t>(i)].name, names[i]);
        }
        model_res.static_count = 2;
    }
    void TearDown() override {
        // The model table, settings, frame time and random seed are globals; left as they are,
        // they would leak into the next test.
        model_res.deinit();
        boat_settings_deinit();
        world_frame_game_ms = 0;
        misc.set_seed(0);
    }

    // A unit waiting for the lake; seated it rides, set down or turned away it is done.
    FakeUnit& unit(uint16_t id, UnitKind kind = UnitKind::visitor, uint32_t waiting = lake_id) {
        FakeUnit& u = units.add(id, kind);
        // A serial that differs from the id, such as 1002 for unit 2. A seat remembers both, which
        // is how it notices that an id has passed to another unit.
        u.serial = 1000u + id;
        u.waiting = waiting;
        return u;
    }
    // A visitor group led by `first`, every member waiting for the lake.
    FakeUnit& group(uint16_t first, int size) {
        std::vector<uint16_t> ids;
        for (int k = 0; k < size; ++k) {
            unit(static_cast<uint16_t>(first + k));
            ids.push_back(static_cast<uint16_t>(first + k));
        }
        // The leader's list holds the leader too: group(10, 3) gives 10, 11 and 12.
        units.at(first)->group = ids;
        return *units.at(first);
    }
    int riders(Boat& b) {
        int n = 0;
        // Seats are numbered from 1, so the loop runs up to and including the seat count.
        for (int k = 1; k <= static_cast<int>(b.seats.size()); ++k) n += b.seat_unit(k) ? 1 : 0;
        return n;
    }
    // Ticks of `ms` game milliseconds until the boat is back at the dock; the ticks taken, or -1.
    int sail(BoatFleet& fleet, Boat& b, uint32_t ms, int limit, std::vector<int>* targets = nullptr) {
        world_frame_game_ms = ms;
        for (int t = 1; t <= limit; ++t) {
            // The waypoint is noted before the tick and compared before the docking check, so the
            // last change, made on arrival, is recorded as well.
            int16_t before = b.waypoint;
            fleet.process();
            if (targets && b.waypoint != before) targets->push_back(b.waypoint);
            // A boat that fails to leave on the first tick also ends here with 1, so a positive
            // result alone does not prove a trip.
            if (!b.under_way()) return t;
        }
        return -1;
    }

    // Members are built in this order and destroyed in reverse: the units must exist before they
    // are installed, and the clock before its scope takes it.
    test::FakeUnits units;
    test::InstalledUnits installed{units};
    FakeLake lake;
    test::MinuteClock clock{clock_minute};
    test::Installed<GameSide> clock_scope{clock};
};

// Dock point

struct DockRow {
    const char* name;
    // Only 0, 2, 4 and 6 are tried, one for each side of the footprint; x and y are the expected
    // dock in world units.
    int rotation;
    float x, y;
};

// Runs the dock test once per rotation on top of the Boats fixture.
class BoatDock : public Boats, public ::testing::WithParamInterface<DockRow> {};

TEST_P(BoatDock, LiesSevenCellsInsideOnTheRotationsSideCentredAcross) {
    const DockRow& r = GetParam();
    // Set before init, which works out the dock from the footprint. For rotation 0, x is the
    // middle (10 + 17 + 1) / 2 = 14 and y is 20 + 7 = 27 cells, giving (448, 864).
    lake.rotation = r.rotation; // footprint (10, 20) to (17, 29)
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 0, 1);
    EXPECT_FLOAT_EQ(fleet.dock[0], r.x);
    EXPECT_FLOAT_EQ(fleet.dock[1], r.y);
    EXPECT_FLOAT_EQ(fleet.dock[2], 0.0f);
    EXPECT_FLOAT_EQ(fleet.boat(0)->position[0], r.x);
    EXPECT_FLOAT_EQ(fleet.boat(0)->position[1], r.y);
}

// The far edges are one past the inclusive corners: rotation 2 gives x = 18 - 7 = 11 and rotation
// 4 gives y = 30 - 7 = 23. Rotation 6 counts from the near edge, 10 + 7 = 17.
INSTANTIATE_TEST_SUITE_P(Rotations, BoatDock,
                         ::testing::Values(DockRow{"r0", 0, 32 * 14, 32 * 27}, DockRow{"r2", 2, 32 * 11, 32 * 25},
                                           DockRow{"r4", 4, 32 * 14, 32 * 23}, DockRow{"r6", 6, 32 * 17, 32 * 25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Boats, FleetMakesTheSmallBoatsFirstWithTheirModelsAndSeats) {
    BoatFleet fleet;
    // The arguments after the lake are the reverse flag, the number of small boats and the number
    // of big boats.
    fleet.init(&lake, false, 1, 2, 1);
    ASSERT_EQ(fleet.boat_count(), 3);
    EXPECT_EQ(fleet.boat(0)->kind, Boat::kind_small);
    EXPECT_EQ(fleet.boat(1)->kind, Boat::kind_big);
    EXPECT_EQ(fleet.boat(2)->kind, Boat::kind_big);
    EXPECT_STREQ(fleet.boat(0)->model_record()->name, "BOAT01_SMALL");
    EXPECT_STREQ(fleet.boat(1)->model_record()->name, "BOAT01_BIG");
    EXPECT_EQ(fleet.boat(0)->seats.size(), 2u);
    EXPECT_EQ(fleet.boat(1)->seats.size(), 4u);
    EXPECT_EQ(fleet.boat(1)->zoo(), nullptr);
    EXPECT_EQ(fleet.boat(1)->as_boat(), fleet.boat(1));
    EXPECT_EQ(fleet.boat_index(fleet.boat(2)), 2);
    fleet.release();
    EXPECT_EQ(fleet.boat_count(), 0);
}

TEST_F(Boats, SeatCountsBeyondTheSeatDataGiveOnlyTheSeatsWithData) {
    // 5.9 truncates to 5 and is then held to the 2 small seats with data; 9 big seats are held to
    // 4.
    boat_settings.small_seats = 5.9f;
    boat_settings.big_seats = 9;
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 1, 1);
    EXPECT_EQ(fleet.boat(0)->seats.size(), 2u);
    EXPECT_EQ(fleet.boat(1)->seats.size(), 4u);
    boat_settings.small_seats = 1.9f; // truncated
    // A second init on the same fleet replaces its boats, so boat 0 is now built with the new seat
    // count.
    fleet.init(&lake, false, 1, 0, 1);
    EXPECT_EQ(fleet.boat(0)->seats.size(), 1u);
}

// Departures

TEST_F(Boats, BoatWithoutRiderNeverLeavesTheDock) {
    // Waypoints are present and the clock runs far past the separation, which leaves the missing
    // rider as the only reason to stay.
    lake.points = {{14, 26}, {14, 34}};
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 0, 1);
    world_frame_game_ms = 100;
    for (int t = 0; t < 50; ++t) {
        clock_minute += 5;
        fleet.process();
    }
    Boat& b = *fleet.boat(0);
    EXPECT_FALSE(b.under_way());
    EXPECT_FLOAT_EQ(b.position[0], fleet.dock[0]);
    EXPECT_FLOAT_EQ(b.position[1], fleet.dock[1]);
}

TEST_F(Boats, TwoFilledBoatsLeaveTheSeparationApart) {
    lake.points = {{14, 26}, {14, 60}};
    BoatFleet fleet;
    fleet.init(&lake, false, 2, 0, 1);
    unit(1, UnitKind::staff);
    unit(2, UnitKind::staff);
    // Staff board one by one: units 1 and 2 fill the two seats of boat 0, and unit 3 goes to boat
    // 1.
    ASSERT_TRUE(fleet.board(as_unit(*units.at(1))));
    ASSERT_TRUE(fleet.board(as_unit(*units.at(2))));
    ASSERT_TRUE(fleet.board(as_unit(unit(3, UnitKind::staff))));
    EXPECT_EQ(riders(*fleet.boat(0)), 2);
    EXPECT_EQ(riders(*fleet.boat(1)), 1);

    world_frame_game_ms = 10;
    fleet.process();
    EXPECT_TRUE(fleet.boat(0)->under_way());
    EXPECT_FALSE(fleet.boat(1)->under_way());
    EXPECT_FLOAT_EQ(fleet.last_departure, 600.0f);
    // 9.5 minutes after the first departure is still too early; exactly 10 is enough.
    clock_minute = 609.5f;
    fleet.process();
    EXPECT_FALSE(fleet.boat(1)->under_way());
    clock_minute = 610;
    fleet.process();
    EXPECT_TRUE(fleet.boat(1)->under_way());
    EXPECT_FLOAT_EQ(fleet.last_departure, 610.0f);
}

TEST_F(Boats, SpacingCountsOverMidnight) {
    lake.points = {{14, 26}};
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 0, 1);
    // The gap is counted round the day of 1440 minutes: from 1435 to 3 is 8 minutes, and to 5 is
    // 10. A plain subtraction would come out negative.
    fleet.last_departure = 1435;
    fleet.board(as_unit(unit(1, UnitKind::staff)));
    clock_minute = 3; // 8 minutes later
    fleet.process();
    EXPECT_FALSE(fleet.boat(0)->under_way());
    clock_minute = 5;
    fleet.process();
    EXPECT_TRUE(fleet.boat(0)->under_way());
}

TEST_F(Boats, WithoutWaypointsBoatsStayDocked) {
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 0, 1);
    fleet.board(as_unit(unit(1, UnitKind::staff)));
    world_frame_game_ms = 100;
    fleet.process();
    Boat& b = *fleet.boat(0);
    EXPECT_FALSE(b.under_way());
    EXPECT_FLOAT_EQ(b.position[0], fleet.dock[0]);
    // The departure time is untouched, so a boat that cannot sail does not use up a departure.
    EXPECT_FLOAT_EQ(fleet.last_departure, 0.0f);
}

// Sailing

TEST_F(Boats, TripFollowsTheWaypointsAndUnloadsAtTheDock) {
    // From the dock at (448, 864) the trip is about 567 units, or some 57 ticks of 10 units, so
    // the limit of 2000 leaves ample room.
    lake.points = {{14, 26}, {14, 30}, {20, 30}};
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 0, 1);
    FakeUnit& rider = unit(1, UnitKind::staff);
    fleet.board(as_unit(rider));
    EXPECT_EQ(rider.results, std::vector<int>{1});
    Boat& b = *fleet.boat(0);
    EXPECT_EQ(rider.attach_owner(), &b);
    std::vector<int> reached;
    int ticks = sail(fleet, b, 100, 2000, &reached);
    ASSERT_GT(ticks, 0);
    // With three waypoints, 0 to 2 are targets on the lake, 3 means heading back to the dock and 4
    // means arrived there.
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(b.position[0], fleet.dock[0]);
    EXPECT_FLOAT_EQ(b.position[1], fleet.dock[1]);
    // The first 1 came from boarding and the second from being set down at the end of the trip.
    EXPECT_EQ(rider.results, (std::vector<int>{1, 1}));
    EXPECT_EQ(rider.removed_from_scene, 1); // without fading
    EXPECT_EQ(rider.attach_owner(), nullptr);
    EXPECT_EQ(riders(b), 0);
    EXPECT_EQ(fleet.occupied_count(), 0);
}

TEST_F(Boats, ReversedLakeSailsFromTheLastWaypointToTheFirstAndBack) {
    lake.points = {{14, 26}, {14, 30}, {20, 30}};
    BoatFleet fleet;
    fleet.init(&lake, true, 1, 0, 1);
    fleet.board(as_unit(unit(1, UnitKind::staff)));
    Boat& b = *fleet.boat(0);
    // A tick of 1 ms makes the boat leave while moving it hardly at all, so its first target can
    // be checked before the long sail.
    world_frame_game_ms = 1;
    fleet.process();
    ASSERT_TRUE(b.under_way());
    EXPECT_EQ(b.waypoint, 2);
    EXPECT_FLOAT_EQ(b.target[0], 20 * 32.0f);
    EXPECT_FLOAT_EQ(b.target[1], 30 * 32.0f);
    std::vector<int> reached;
    ASSERT_GT(sail(fleet, b, 100, 2000, &reached), 0);
    // Counting down mirrors the forward trip: -1 is the way back to the dock and -2 the arrival.
    EXPECT_EQ(reached, (std::vector<int>{1, 0, -1, -2}));
    EXPECT_FLOAT_EQ(b.position[0], fleet.dock[0]);
}

TEST_F(Boats, StepIsCappedAndAStepPastTheTargetSnapsOntoIt) {
    // The waypoint has the same x as the dock, so all movement is along y and the distances can be
    // read off directly.
    lake.points = {{14, 40}};
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 0, 1);
    Boat& b = *fleet.boat(0);
    fleet.board(as_unit(unit(1, UnitKind::staff)));
    world_frame_game_ms = 1;
    fleet.process();
    ASSERT_TRUE(b.under_way());
    float y0 = b.position[1];
    // A single move is limited to 128 units, or 4 cells, so a very long frame cannot fling the
    // boat across the lake.
    EXPECT_FALSE(b.move(100000)); // 10000 units asked, 128 given
    EXPECT_FLOAT_EQ(b.position[1], y0 + 128.0f);
    EXPECT_FLOAT_EQ(b.position[0], fleet.dock[0]);
    // 2 units short of the target with a 5-unit step: onto the target, not past it.
    b.position[1] = 40 * 32.0f - 2.0f;
    // 0.05 units per ms over 100 ms is the 5-unit step.
    boat_settings.speed = 0.05f;
    b.move(100);
    EXPECT_EQ(b.waypoint, 1);
    EXPECT_FLOAT_EQ(b.target[1], fleet.dock[1]);         // past the end: back to the dock
    // The 2 units used to reach the waypoint are not taken off the step: the boat goes the full 5
    // back from 1280, to 1275 and not 1277.
    EXPECT_NEAR(b.position[1], 40 * 32.0f - 5.0f, 1e-3); // snapped, then on towards the dock
}

TEST_F(Boats, BoatWithNoDistanceLeftStaysPut) {
    // Both waypoints lie on the dock itself, so every leg has length zero. Dividing by that length
    // to get a direction would turn the position into NaN.
    lake.points = {{14, 27}, {14, 27}};
    lake.rotation = 0; // dock (448, 864) = waypoint (14, 27)
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 0, 1);
    Boat& b = *fleet.boat(0);
    fleet.board(as_unit(unit(1, UnitKind::staff)));
    world_frame_game_ms = 20;
    fleet.process();
    // The boat gets at most three more ticks to run through its zero-length legs and dock.
    for (int t = 0; t < 3 && b.under_way(); ++t) {
        EXPECT_FALSE(std::isnan(b.position[0]));
        EXPECT_FALSE(std::isnan(b.position[1]));
        fleet.process();
    }
    EXPECT_FALSE(b.under_way());
    EXPECT_FLOAT_EQ(b.position[0], 448.0f);
    EXPECT_FLOAT_EQ(b.position[1], 864.0f);
}

TEST_F(Boats, BobbingWrapsAFullTurnAndYawStaysInOneTurn) {
    // The target is 31136 units away and 400 moves of 70 units cover 28000, so the boat is still
    // on its first leg throughout the loop.
    lake.points = {{14, 1000}};
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 0, 1);
    Boat& b = *fleet.boat(0);
    fleet.board(as_unit(unit(1, UnitKind::staff)));
    world_frame_game_ms = 1;
    fleet.process();
    // Yaw rate changes are random; a fixed seed makes the extremes checked below repeatable.
    misc.set_seed(5);
    float rate_low = 0, rate_high = 0;
    for (int t = 0; t < 400; ++t) {
        b.move(700);
        ASSERT_GE(b.bob_phase, 0.0f);
        ASSERT_LT(b.bob_phase, two_pi);
        EXPECT_NEAR(b.position[2], std::sin(b.bob_phase) * 32.0f * 0.5f - 20.0f, 1e-4);
        ASSERT_GE(b.yaw, 0.0f);
        ASSERT_LE(b.yaw, two_pi);
        rate_low = std::min(rate_low, b.yaw_rate);
        rate_high = std::max(rate_high, b.yaw_rate);
    }
    // The rate swings between its bounds (overshooting by at most one change).
    EXPECT_LT(rate_low, -0.0008f);
    EXPECT_GT(rate_high, 0.0008f);
    EXPECT_GT(rate_low, -0.0013f);
    EXPECT_LT(rate_high, 0.0013f);
}

// Seats and boarding

TEST_F(Boats, SeatTakesItsOffsetAndAnAnimalSitsFurtherAlongItsYaw) {
    BoatFleet fleet;
    fleet.init(&lake, false, 0, 1, 1);
    Boat& b = *fleet.boat(0);
    FakeUnit& keeper = unit(1, UnitKind::staff);
    FakeUnit& animal = unit(2, UnitKind::animal);
    ASSERT_TRUE(b.sit(as_unit(keeper)));
    // sit does not mark the unit as riding. Without this line the seat would count as left by a
    // finished rider and be free again when the animal looks for one.
    keeper.riding = lake_id;
    ASSERT_TRUE(b.sit(as_unit(animal)));
    EXPECT_FLOAT_EQ(keeper.start_position[0], 0.0f);
    EXPECT_FLOAT_EQ(keeper.start_position[2], 18.5f);
    EXPECT_FLOAT_EQ(keeper.start_rotation[0], 0.5f);
    // Seat 2 is at (10, 1, 18.5) with yaw 0.5. The animal is moved 4 forward along that yaw and 2
    // up, to about (13.51, 2.92, 20.5).
    EXPECT_FLOAT_EQ(animal.start_position[0], 10.0f + 4.0f * std::cos(0.5f));
    EXPECT_FLOAT_EQ(animal.start_position[1], 1.0f + 4.0f * std::sin(0.5f));
    EXPECT_FLOAT_EQ(animal.start_position[2], 20.5f);
    EXPECT_EQ(b.seat(2)->id, 2);
    EXPECT_EQ(b.seat(2)->serial, 1002u);
    // A seat number past the last one gives null.
    EXPECT_EQ(b.seat(5), nullptr);
}

TEST_F(Boats, SeatOfAGoneOrFinishedRiderEmptiesItself) {
    BoatFleet fleet;
    fleet.init(&lake, false, 0, 1, 1);
    Boat& b = *fleet.boat(0);
    for (uint16_t id = 1; id <= 3; ++id) {
        FakeUnit& u = unit(id, UnitKind::staff);
        ASSERT_TRUE(b.sit(as_unit(u)));
        u.riding = lake_id;
    }
    // The seat still holds serial 1001, so the new 5 shows that this is a different unit under the
    // same id.
    units.at(1)->serial = 5;      // id reused by another unit
    units.at(2)->present = false; // gone
    units.at(3)->riding = 99;     // rides another lake
    unit(4, UnitKind::staff);
    // Counting the free seats also checks their riders, so this call empties all three stale
    // seats; an id of 0 marks an empty one.
    EXPECT_EQ(b.free_seats(), 4);
    EXPECT_EQ(b.seat(1)->id, 0);
    EXPECT_EQ(b.seat(3)->id, 0);
}

TEST_F(Boats, UnitThatIsNotAVisitorTakesTheFirstDockedBoatWithRoom) {
    lake.points = {{14, 40}};
    BoatFleet fleet;
    fleet.init(&lake, false, 2, 1, 1);
    // Setting the flag by hand puts boat 0 under way without sailing it, so boarding has to pass
    // it over.
    fleet.boat(0)->departed = 1;
    FakeUnit& a = unit(1, UnitKind::staff);
    FakeUnit& b = unit(2, UnitKind::animal);
    FakeUnit& c = unit(3, UnitKind::staff);
    EXPECT_TRUE(fleet.board(as_unit(a)));
    EXPECT_TRUE(fleet.board(as_unit(b)));
    EXPECT_TRUE(fleet.board(as_unit(c)));
    EXPECT_EQ(a.attach_owner(), fleet.boat(1));
    EXPECT_EQ(b.attach_owner(), fleet.boat(1));
    // a and b have filled the two seats of boat 1, so c goes on to the big boat.
    EXPECT_EQ(c.attach_owner(), fleet.boat(2));
    EXPECT_EQ(fleet.find_boat_of(as_unit(c)), fleet.boat(2));
    EXPECT_EQ(fleet.occupied_count(), 3);
    EXPECT_EQ(c.results, std::vector<int>{1});
}

TEST_F(Boats, GroupTakesTheFirstDockedBoatThatHoldsItWhole) {
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 1, 1);
    // Three members do not fit the small boat's two seats. It is passed over although it is docked
    // and comes first, because a group stays together where one boat can hold it.
    FakeUnit& leader = group(10, 3);
    ASSERT_TRUE(fleet.board(as_unit(leader)));
    EXPECT_EQ(riders(*fleet.boat(0)), 0);
    EXPECT_EQ(riders(*fleet.boat(1)), 3);
    // Boarding the leader boards the whole group, and each member gets its own result.
    for (uint16_t id = 10; id < 13; ++id) EXPECT_EQ(units.at(id)->results, std::vector<int>{1}) << id;
}

TEST_F(Boats, GroupOfSixIsSpreadOverTwoBoatsOfFour) {
    BoatFleet fleet;
    fleet.init(&lake, false, 0, 2, 1);
    // No boat holds six, so members are shared out in group order: 10 to 13 fill boat 0, and 14
    // and 15 go to boat 1.
    FakeUnit& leader = group(10, 6);
    ASSERT_TRUE(fleet.board(as_unit(leader)));
    EXPECT_EQ(riders(*fleet.boat(0)), 4);
    EXPECT_EQ(riders(*fleet.boat(1)), 2);
    EXPECT_EQ(units.at(14)->attach_owner(), fleet.boat(1));
    EXPECT_EQ(units.at(15)->attach_owner(), fleet.boat(1));
}

TEST_F(Boats, SpreadingPassesOverMembersNotWaiting) {
    BoatFleet fleet;
    fleet.init(&lake, false, 0, 2, 1);
    FakeUnit& leader = group(10, 6);
    units.at(12)->waiting = 0;  // not waiting at all
    units.at(14)->waiting = 99; // waiting at another lake
    ASSERT_TRUE(fleet.board(as_unit(leader)));
    // The four waiting members would fit one boat, but the sharing goes by place in the group: 12
    // leaves its seat in boat 0 empty, and 15 still goes to boat 1 with the second four.
    EXPECT_EQ(riders(*fleet.boat(0)), 3); // 10, 11, 13
    EXPECT_EQ(riders(*fleet.boat(1)), 1); // 15
    EXPECT_EQ(units.at(13)->attach_owner(), fleet.boat(0));
    EXPECT_EQ(units.at(15)->attach_owner(), fleet.boat(1));
    EXPECT_TRUE(units.at(12)->results.empty());
    EXPECT_TRUE(units.at(14)->results.empty());
    EXPECT_EQ(fleet.find_boat_of(as_unit(*units.at(12))), nullptr);
}

TEST_F(Boats, SpreadingSkipsBoatsUnderWay) {
    BoatFleet fleet;
    fleet.init(&lake, false, 0, 3, 1);
    // Boat 1 is under way, so the two members left over from boat 0 go to boat 2.
    fleet.boat(1)->departed = 1;
    FakeUnit& leader = group(10, 6);
    ASSERT_TRUE(fleet.board(as_unit(leader)));
    EXPECT_EQ(riders(*fleet.boat(0)), 4);
    EXPECT_EQ(riders(*fleet.boat(1)), 0);
    EXPECT_EQ(riders(*fleet.boat(2)), 2);
}

TEST_F(Boats, ReleaseTakesRidersOffTheBoats) {
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 0, 1);
    FakeUnit& u = unit(1, UnitKind::staff);
    fleet.board(as_unit(u));
    ASSERT_NE(u.attach_owner(), nullptr);
    // The rider points at its boat, so it must be detached before the boat goes, or it would be
    // left with a dangling owner.
    fleet.release();
    EXPECT_EQ(u.attach_owner(), nullptr);
}

// Save record

bool write_fleet(const BoatFleet& fleet, const char* name) {
    // The file is local to the helper, so it is closed before the test reads the bytes back.
    File f;
    f.create(name, 1, 1);
    return fleet.write(f) == 1;
}

int read_fleet(BoatFleet& fleet, BoatFleetLake* lake, const char* name) {
    File f;
    f.open(name, 1, 1);
    // The raw result is returned, since some tests expect 1 and the broken records expect 0. The
    // lake is handed in by the caller.
    return fleet.read(f, lake);
}

TEST_F(Boats, FleetWithRidersRoundTripsByteForByte) {
    test::TempGameDir dir;
    lake.points = {{14, 26}, {14, 40}};
    BoatFleet fleet;
    fleet.init(&lake, true, 1, 1, 1);
    // The group of three needs the big boat and the single staff unit takes the small one. That
    // gives four riders, and only boat 0 leaves, as the separation holds boat 1 back.
    FakeUnit& leader = group(10, 3);
    fleet.board(as_unit(leader));
    fleet.board(as_unit(unit(20, UnitKind::staff)));
    misc.set_seed(4);
    world_frame_game_ms = 40;
    fleet.process();
    fleet.process();
    ASSERT_TRUE(fleet.boat(0)->under_way());
    ASSERT_TRUE(write_fleet(fleet, "a.sav"));

    BoatFleet back;
    ASSERT_EQ(read_fleet(back, &lake, "a.sav"), 1);
    ASSERT_EQ(back.boat_count(), 2);
    EXPECT_EQ(back.lake, &lake);
    EXPECT_EQ(back.reverse, 1);
    const Boat& b = *back.boat(0);
    // The boat must point at the fleet that read it, not at the one that was saved.
    EXPECT_EQ(b.fleet, &back);
    EXPECT_STREQ(b.model_record()->name, "BOAT01_SMALL");
    EXPECT_TRUE(b.under_way());
    EXPECT_FLOAT_EQ(b.position[1], fleet.boat(0)->position[1]);
    EXPECT_EQ(back.boat(1)->seats.size(), 4u);
    EXPECT_EQ(back.occupied_count(), 4);
    ASSERT_TRUE(write_fleet(back, "b.sav"));
    // Writing the loaded fleet again and comparing whole files also covers the saved fields that
    // have no check of their own above.
    EXPECT_EQ(dir.read("a.sav"), dir.read("b.sav"));
}

TEST_F(Boats, BoatWhoseModelIsGoneLoadsWithoutOne) {
    test::TempGameDir dir;
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 0, 1);
    ASSERT_TRUE(write_fleet(fleet, "a.sav"));
    // Renamed after saving, so the saved model name finds no match. The boat then loads with model
    // 0 and keeps its seats. The new name still sorts after BOAT01_BIG, as the table requires.
    std::strcpy(model_res.records[1].name, "BOAT01_TINY");
    BoatFleet back;
    ASSERT_EQ(read_fleet(back, &lake, "a.sav"), 1);
    EXPECT_EQ(back.boat(0)->model, 0);
    EXPECT_EQ(back.boat(0)->seats.size(), 2u);
}

// A broken byte in the file: (offset into the fleet's file, value) refuses the record.
struct BrokenRow {
    const char* name;
    // Counted from the start of the file, size tags included.
    uint32_t offset;
    // Built with an explicit length in the rows below, because a value such as 03 00 contains a
    // zero byte that would end a plain literal early.
    std::string bytes;
};

// Runs the refusal test once per broken value on top of the Boats fixture.
class BoatRecordRefusals : public Boats, public ::testing::WithParamInterface<BrokenRow> {};

TEST_P(BoatRecordRefusals, FailTheRecord) {
    test::TempGameDir dir;
    BoatFleet fleet;
    // The offsets in the rows hold for this layout only: one small boat in the fleet.
    fleet.init(&lake, false, 1, 0, 1);
    ASSERT_TRUE(write_fleet(fleet, "a.sav"));
    std::string bytes = dir.read("a.sav");
    const BrokenRow& r = GetParam();
    // The patch must lie within the file, so that it overwrites bytes and leaves the length as it
    // was.
    ASSERT_LE(r.offset + r.bytes.size(), bytes.size());
    // Counts are two bytes, low byte first: ff ff is -1, ff 7f is 32767, fe ff is -2, and 03 00 is
    // 3 seats where a small boat has 2.
    bytes.replace(r.offset, r.bytes.size(), r.bytes);
    dir.write("a.sav", bytes);
    BoatFleet back;
    EXPECT_EQ(read_fleet(back, &lake, "a.sav"), 0);
}

// Tagged pieces: the fleet block at 2 (after its size tag), the boat's root block at 31, its block at 123.
INSTANTIATE_TEST_SUITE_P(
    Broken, BoatRecordRefusals,
    ::testing::Values(BrokenRow{"negative_boat_count", 2 + 25, std::string("\xff\xff", 2)},
                      BrokenRow{"more_boats_than_the_file_holds", 2 + 25, std::string("\xff\x7f", 2)},
                      BrokenRow{"kind_three", 123, std::string("\x03", 1)},
                      BrokenRow{"three_seats_in_a_small_boat", 123 + 61, std::string("\x03\x00", 2)},
                      BrokenRow{"negative_seat_count", 123 + 61, std::string("\xfe\xff", 2)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Boats, RiderOnABoatIsSavedUnderTheLakeAndTheBoatsPosition) {
    test::TempGameDir dir;
    BoatFleet fleet;
    fleet.init(&lake, false, 1, 1, 1);
    WorldObject rider;
    const float offset[3] = {1, 2, 3}, rotation[3] = {};
    rider.attach_to(fleet.boat(1), 0, offset, rotation);
    {
        // The inner scope closes the file before it is opened again for reading.
        File f;
        f.create("r.sav", 1, 1);
        ASSERT_EQ(rider.write(f), 1);
    }
    // Must exist before the read, which cannot link the rider to its boat yet and leaves an entry
    // here instead.
    PendingAttachments pending;
    WorldObject back;
    File f;
    f.open("r.sav", 1, 1);
    ASSERT_EQ(back.read(f), 1);
    ASSERT_EQ(pending.entries.size(), 1u);
    EXPECT_EQ(pending.entries[0].kind, static_cast<uint32_t>(attachment_boat));
    // The owner is saved as the lake's id plus the boat's place in the fleet, here 1 for the
    // second boat, since a pointer would mean nothing after loading.
    EXPECT_EQ(pending.entries[0].owner_id, lake_id);
    EXPECT_EQ(pending.entries[0].index, 1);
    // A null owner detaches the rider while the fleet and its boats still exist.
    rider.attach_to(nullptr, 0, offset, rotation);
}

} // namespace
