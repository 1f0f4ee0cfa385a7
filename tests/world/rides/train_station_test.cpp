// The train station: its ordered track points, the loop it builds and checks, opening and closing, the
// station step with boarding and departure, removal, and its save record.
#include "tests/world/item_list_files.h"
#include "world/rides/train_station.h"

#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "tests/support/world/park_ticks.h"
#include "world/items/item_array.h"
#include "world/items/item_records.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/rides/train_system.h"
#include "world/rides/train_track_point.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int16_t station_info = 1;
constexpr int16_t pillar_info = 2;

// Raised by the fixture's view whenever the merged track mesh is dropped, and set back to 0 in
// SetUp.
int track_mesh_resets = 0;

class TrainStationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Units 1 to 31, visitors: seated while waiting they ride, told 0 or set down they are done.
        for (uint16_t id = 1; id < 32; ++id) units.add(id, UnitKind::visitor);
        track_mesh_resets = 0;
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        // Loads the demo's values from the resource opened just above. The assignments that follow
        // must come after it, or they would be overwritten.
        train_constants_init();
        // Lenient checks unless a test tightens them: the shape of the loop is what most tests look at.
        train_constants.max_valid_rise = 1000.0f;
        train_constants.max_valid_stretch = 10000.0f;
        train_constants.min_valid_turn = 1.0f;
        train_constants.max_valid_turn = 100000.0f;
        train_constants.default_train = 3; // engine and two carts: 12 seats
        train_constants.max_train = 6;
        make_catalogue();
        zoo = zoo_list.add(nullptr, 1, 40, 40);
        ASSERT_NE(zoo, nullptr);
        zoo->zoo_id = 1;
        // Game time one step covers, here a whole second. The two lap timing tests lower it to 100
        // for a finer measure.
        world_frame_game_ms = 1000;
        // The clock for the seated wait. It stands still unless a test moves it, so no train
        // leaves on time by accident.
        app_game_time_ms = 100000;
    }
    // The items are cleared while their zoo still exists, then the zoo's id lists, and the
    // catalogue after the zoo itself.
    void TearDown() override {
        item_array.clear();
        for (DynArray& l : zoo->id_lists) l.clear(0);
        zoo_list.clear();
        item_res.deinit();
        game_play_res.release();
        train_constants = TrainConstants();
        world_frame_game_ms = 0;
        app_game_time_ms = 0;
    }

    static void make_catalogue() {
        const test::ItemCatalogueBuilder catalogue(320, 2, item_type_ground);
        // The station covers 3 × 4 cells and holds 24 people, twice the seats of the default
        // train, so some can be inside without a seat.
        catalogue.item(station_info, "RAIL_STATION", 21, item_type_train_station, 3, 4).max_inside_count = 24;
        catalogue.item(pillar_info, "RAIL_PILLAR", 21, item_type_train_track_point, 1, 1);
    }

    TrainStation& add_station(int x = 10, int z = 10, uint8_t orientation = 0) {
        Item* item = item_array.item(
            item_array.add(1, station_info, orientation, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        return *item->as_train_station();
    }
    TrainTrackPoint& add_point(int x, int z) {
        Item* item =
            item_array.item(item_array.add(1, pillar_info, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        return *item->as_train_track_point();
    }
    // A station at (10, 10) with one pillar west of it: a loop of three pieces.
    TrainStation& station_with_loop() {
        TrainStation& s = add_station();
        // Naming the station as the predecessor puts the point at the front of the track.
        s.insert_point(add_point(4, 12), &s);
        s.build_track();
        return s;
    }
    // A station at (20, 20) with the demo's loop of six pillars around the north of it, its track built.
    TrainStation& demo_loop_station() {
        TrainStation& s = add_station(20, 20);
        const Item* after = &s;
        // Listed in the order the train passes them: (20, 27) lies ahead of the platform's front
        // end and (20, 16) leads into its back end. Moving `after` along keeps that order in the
        // station's list.
        for (auto [x, z] : {std::pair{20, 27}, {16, 30}, {12, 27}, {12, 16}, {16, 13}, {20, 16}}) {
            TrainTrackPoint& p = add_point(x, z);
            s.insert_point(p, after);
            after = &p;
        }
        s.build_track();
        return s;
    }
    // A unit can be inside without waiting, like someone still walking to the platform; it gets no
    // seat until its `waiting` holds the station's id. The ASSERT leaves this helper but not the
    // calling test.
    void enter(TrainStation& s, uint16_t id, UnitKind kind, bool waiting) {
        units.at(id)->kind = kind;
        units.at(id)->waiting = waiting ? s.id : 0;
        ASSERT_TRUE(s.add_inside(id));
    }
    static int riders(TrainStation& s) { return s.train ? s.train->occupied_count() : 0; }

    test::GameDataRoot data;
    Zoo* zoo = nullptr;

    // The park view's drawing, counting the drops of the merged track mesh.
    struct TrackMesh : ParkDrawingSide {
        void reset_track_mesh(Zoo&) override { ++track_mesh_resets; }
    } drawing;
    // Declared after the drawing, and `installed` after the units, so that both scopes end before
    // the objects they refer to are destroyed.
    test::Installed<ParkDrawingSide> drawing_scope{drawing};
    test::FakeUnits units;
    test::InstalledUnits installed{units};
};

} // namespace

// Track points and the loop

TEST_F(TrainStationTest, FactoryMakesStationAndPoint) {
    TrainStation& s = add_station();
    EXPECT_EQ(s.vehicle_count, 3);
    EXPECT_EQ(s.admission, train_constants.default_admission);
    EXPECT_NE(add_point(2, 2).as_train_track_point(), nullptr);
}

TEST_F(TrainStationTest, InsertKeepsTrackOrder) {
    TrainStation& s = add_station();
    TrainTrackPoint& a = add_point(2, 2);
    TrainTrackPoint& b = add_point(3, 2);
    TrainTrackPoint& c = add_point(4, 2);
    TrainTrackPoint& d = add_point(5, 2);
    // This point exists but is not inserted, so the station cannot find it as a predecessor.
    TrainTrackPoint& missing = add_point(6, 2);
    // The list grows as a, then a b, then a b c, then d a b c. The checks count positions from 1.
    s.insert_point(a, nullptr);  // front
    s.insert_point(b, &a);       // after a
    s.insert_point(c, &missing); // after a point not in the list: the end
    s.insert_point(d, &s);       // after the station: the front
    ASSERT_EQ(s.track_point_count(), 4);
    EXPECT_EQ(s.track_point_id(1), d.id);
    EXPECT_EQ(s.track_point_id(2), a.id);
    EXPECT_EQ(s.track_point_id(3), b.id);
    EXPECT_EQ(s.track_point_id(4), c.id);
    // Inserting also writes the station's id into the point, which is how the point finds its way
    // back.
    EXPECT_EQ(a.station, s.id);
    EXPECT_EQ(a.train_station(), &s);

    // Removal clears the point's link and closes the gap, so c moves from position 4 to 3.
    s.remove_point(b);
    EXPECT_EQ(b.station, 0u);
    EXPECT_EQ(b.train_station(), nullptr);
    ASSERT_EQ(s.track_point_count(), 3);
    EXPECT_EQ(s.track_point_id(3), c.id);
}

TEST_F(TrainStationTest, OnePointBuildsPlatformAndTwoPieces) {
    TrainStation& s = station_with_loop();
    // The platform is one straight piece, and n points need n + 1 curves to get from its front end
    // round to its back end. One point gives 3 pieces, two give 4 and the demo's six give 8.
    ASSERT_EQ(s.curve_count(), 3);
    EXPECT_EQ(s.curve(1)->kind, PathCurve::kind_line);
    EXPECT_EQ(s.curve(2)->kind, PathCurve::kind_bezier);
    EXPECT_EQ(s.curve(3)->kind, PathCurve::kind_bezier);
    EXPECT_EQ(s.curve(4), nullptr);
    EXPECT_FLOAT_EQ(s.loop_length, s.curve(1)->length + s.curve(2)->length + s.curve(3)->length);

    // The platform runs from the back end to the front end; the loop closes on itself.
    TrainStation::TrackRecord front, back;
    TrainStation::end_points(*s.info(), s.x, s.y, s.orientation, s.z, front, back);
    // The centre of the station: 10 cells of 32 units plus half of 3 cells across and half of 4
    // cells along, (368, 384).
    const float cx = 10 * 32 + 48, cy = 10 * 32 + 64;
    EXPECT_FLOAT_EQ(front.point.x, cx - train_constants.station_offset[1]);
    EXPECT_FLOAT_EQ(front.point.y, cy + train_constants.station_offset[0]);
    EXPECT_FLOAT_EQ(back.point.y, cy - train_constants.station_offset[0]);
    EXPECT_FLOAT_EQ(front.point.z, train_constants.station_offset[2] + s.z);
    // Compares with a small tolerance, since evaluating a curve at its ends can leave rounding
    // errors.
    auto same = [](const Vec3& p, const Vec3& q) {
        EXPECT_NEAR(p.x, q.x, 1e-3);
        EXPECT_NEAR(p.y, q.y, 1e-3);
        EXPECT_NEAR(p.z, q.z, 1e-3);
    };
    same(s.curve(1)->point_at(0), back.point);
    same(s.curve(1)->point_at(1), front.point);
    same(s.curve(2)->point_at(0), front.point);
    same(s.curve(2)->point_at(1), s.track_point(1)->track_position());
    same(s.curve(3)->point_at(1), back.point);
    EXPECT_FLOAT_EQ(s.track_point(1)->track_position().z, train_constants.pillar_height + s.track_point(1)->z);
}

struct EndRow {
    const char* name;
    uint8_t rotation;
    float ax, ay, bx, by; // in units of (SX, SY) from the centre
    Vec3 direction;
};

class StationEnds : public ::testing::TestWithParam<EndRow> {};

// Runs without the station fixture, so it sets the offsets it needs itself and restores the
// constants at the end.
TEST_P(StationEnds, FollowTheRotation) {
    const EndRow& row = GetParam();
    ItemInfo info{};
    info.width = 3;
    info.height = 4;
    train_constants.station_offset[0] = 50;
    train_constants.station_offset[1] = 20;
    train_constants.station_offset[2] = 6;
    TrainStation::TrackRecord front, back;
    TrainStation::end_points(info, 2, 3, row.rotation, 10.0f, front, back);
    // A quarter turn swaps the sides of the 3 × 4 footprint, so the centre moves too: (112, 160)
    // for rotation 0, (128, 144) for rotation 2.
    const float w = info.get_width(row.rotation), d = info.get_height(row.rotation);
    const float cx = 64 + 16 * w, cy = 96 + 16 * d;
    EXPECT_FLOAT_EQ(front.point.x - cx, row.ax);
    EXPECT_FLOAT_EQ(front.point.y - cy, row.ay);
    EXPECT_FLOAT_EQ(back.point.x - cx, row.bx);
    EXPECT_FLOAT_EQ(back.point.y - cy, row.by);
    EXPECT_FLOAT_EQ(front.point.z, 16.0f);
    EXPECT_EQ(front.direction.x, row.direction.x);
    EXPECT_EQ(front.direction.y, row.direction.y);
    // Both ends point the way the train travels; the back end is not turned round.
    EXPECT_EQ(back.direction.x, row.direction.x);
    train_constants = TrainConstants();
}

// Rotation counts eighths of a turn. A quarter turn takes (x, y) to (-y, x), so the front end goes
// from (-20, 50) to (-50, -20), (20, -50) and (50, 20).
INSTANTIATE_TEST_SUITE_P(TrainStation, StationEnds,
                         ::testing::Values(EndRow{"r0", 0, -20, 50, -20, -50, {0, 1, 0}},
                                           EndRow{"r2", 2, -50, -20, 50, -20, {-1, 0, 0}},
                                           EndRow{"r4", 4, 20, -50, 20, 50, {0, -1, 0}},
                                           EndRow{"r6", 6, 50, 20, -50, 20, {1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrainStationTest, AnInvalidPieceLeavesNoLoopAndNoOpening) {
    TrainStation& s = station_with_loop();
    ASSERT_EQ(s.curve_count(), 3);
    train_constants.max_valid_turn = 50.0f; // every piece to the pillar is longer
    // One piece that fails the check throws away the whole loop, including the valid one laid
    // before. Without a loop the station refuses to open and makes no train.
    s.build_track();
    EXPECT_EQ(s.curve_count(), 0);
    EXPECT_EQ(s.loop_length, 0.0f);
    EXPECT_FALSE(s.can_open());
    s.open();
    EXPECT_FALSE(s.is_open());
    EXPECT_EQ(s.train, nullptr);
}

TEST_F(TrainStationTest, NoPointsOrOnlyStalePointsLeaveNoLoop) {
    TrainStation& s = add_station();
    // Without a point there is no loop at all, not even the platform's own piece.
    s.build_track();
    EXPECT_EQ(s.curve_count(), 0);
    TrainTrackPoint& p = add_point(4, 12);
    s.insert_point(p, &s);
    const uint32_t stale = p.id + 50;
    s.track_points.add(&stale); // an id that names no item is skipped
    s.build_track();
    // The count is that of one point: the stale id adds no piece and does not spoil the loop
    // either.
    EXPECT_EQ(s.curve_count(), 3);
}

// Sets each limit by hand and then breaks one at a time, so that a refusal can be put down to a
// single check.
TEST(TrainStationValidity, LengthRiseAndEvenSteps) {
    train_constants.min_valid_turn = 10;
    train_constants.max_valid_turn = 500;
    train_constants.max_valid_rise = 0.5f;
    train_constants.max_valid_stretch = 20;
    LineCurve flat;
    flat.init({0, 0, 0}, {100, 0, 0});
    EXPECT_TRUE(TrainStation::is_valid_curve(flat));
    LineCurve too_short;
    too_short.init({0, 0, 0}, {5, 0, 0});
    EXPECT_FALSE(TrainStation::is_valid_curve(too_short));
    LineCurve too_long;
    too_long.init({0, 0, 0}, {600, 0, 0});
    EXPECT_FALSE(TrainStation::is_valid_curve(too_long));
    LineCurve steep;
    // The piece is about 72 long and climbs 40, so the rise is 40 / 72 = 0.55 against a limit of
    // 0.5.
    steep.init({0, 0, 0}, {60, 0, 40}); // about 0.55 up per unit step
    EXPECT_FALSE(TrainStation::is_valid_curve(steep));
    BezierCurve bunched; // control points piled at the start: short steps there, long ones later
    // With three of the four control points at the origin x is 100 × t³, so equal steps of t give
    // very uneven distances.
    bunched.init({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {100, 0, 0});
    EXPECT_FALSE(TrainStation::is_valid_curve(bunched));
    // Lifting this limit alone makes the same curve valid, which proves that its uneven steps were
    // the reason for the refusal.
    train_constants.max_valid_stretch = 1e9f;
    EXPECT_TRUE(TrainStation::is_valid_curve(bunched));

    // Shorter than one unit: sampled in one step, no division by zero.
    train_constants.min_valid_turn = 0;
    LineCurve tiny;
    tiny.init({0, 0, 0}, {0.5f, 0, 0});
    EXPECT_TRUE(TrainStation::is_valid_curve(tiny));
    train_constants = TrainConstants();
}

TEST_F(TrainStationTest, ReseatRebuildsOnlyWhenTheHeightChanges) {
    TrainStation& s = station_with_loop();
    TrainTrackPoint& p = *s.track_point(1);
    s.reseat();
    p.reseat();
    // Neither reseat found a new height, so the track and its merged mesh were left alone.
    EXPECT_EQ(track_mesh_resets, 0);
    const float before = s.curve(2)->point_at(1).z;
    // The new elevation reaches the station through the point: the loop is laid again and the mesh
    // dropped exactly once.
    p.set_elevation(p.elevation + 16.0f);
    EXPECT_EQ(track_mesh_resets, 1);
    ASSERT_EQ(s.curve_count(), 3);
    EXPECT_FLOAT_EQ(s.curve(2)->point_at(1).z, before + 16.0f);
}

// The demo's tuning: a loop of six pillars around the north of the station passes every check and the
// train runs its lap in a plausible time.
TEST_F(TrainStationTest, DemoConstantsLayALoopTheTrainCanRun) {
    // Takes back the lenient limits of SetUp, so the loop has to pass the demo's real checks.
    train_constants_init();
    TrainStation& s = demo_loop_station();
    ASSERT_EQ(s.curve_count(), 8);
    s.open();
    ASSERT_TRUE(s.is_open());
    // Started by hand, because a train without riders does not leave by itself.
    s.train->start();
    world_frame_game_ms = 100;
    int ticks = 0;
    // The cap keeps a train that fails to stop from hanging the test.
    while (!s.train->is_stopped() && ticks < 100000) {
        s.process();
        ++ticks;
    }
    const float seconds = ticks * 0.1f;
    // The lap must take longer than the loop at top speed, since the train speeds up and brakes.
    // Twice that time plus 10 seconds is the upper bound.
    EXPECT_GT(seconds, s.loop_length / train_constants.speed);
    EXPECT_LT(seconds, 2 * s.loop_length / train_constants.speed + 10);
}

// The park's own tick runs the station as one of its ground items: the train laps the demo loop and stops.
TEST_F(TrainStationTest, ParkTicksRunTheTrainRoundItsLoop) {
    TrainStation& s = demo_loop_station();
    uint32_t id = s.id;
    // Here the station is put on the list of ground items by hand, so that the zoo's tick reaches
    // it.
    zoo->list(list_ground_items).add(&id);
    s.open();
    ASSERT_TRUE(s.is_open());
    s.train->start();
    world_frame_game_ms = 100;
    const int ticks = test::tick_until(
        *zoo, 100000, [&] { return s.train->is_stopped(); }, "the end of the lap");
    ASSERT_GT(ticks, 0);
    EXPECT_GT(ticks * 0.1f, s.loop_length / train_constants.speed);
}

// Opening, boarding and the ride

TEST_F(TrainStationTest, OpenBuildsTheTrainAtThePlatform) {
    TrainStation& s = station_with_loop();
    ASSERT_TRUE(s.can_open());
    s.open();
    ASSERT_TRUE(s.is_open());
    ASSERT_NE(s.train, nullptr);
    EXPECT_EQ(s.train->vehicle_count, 3);
    EXPECT_TRUE(s.train->is_stopped());
    // Segment 1 is the platform.
    EXPECT_EQ(s.train->segment, 1);
    EXPECT_FALSE(s.can_open());
}

TEST_F(TrainStationTest, AnEmptyTrainNeverDeparts) {
    TrainStation& s = station_with_loop();
    s.open();
    // Ten times the longest wait passes, yet that wait is measured from someone sitting down, and
    // nobody has.
    app_game_time_ms += 10 * train_constants.max_seated_wait;
    for (int k = 0; k < 5; ++k) s.process();
    EXPECT_TRUE(s.train->is_stopped());
}

TEST_F(TrainStationTest, DepartsWhenFull) {
    TrainStation& s = station_with_loop();
    s.open();
    // Thirteen for twelve seats: the train fills up and leaves in the same step, and the last one
    // goes on waiting.
    for (uint16_t id = 1; id <= 13; ++id) enter(s, id, UnitKind::staff, true);
    s.process();
    EXPECT_EQ(riders(s), 12);
    EXPECT_FALSE(s.train->is_stopped());
    EXPECT_EQ(units.at(13)->riding, 0u); // no seat left: still waiting
    EXPECT_EQ(units.at(13)->waiting, s.id);
}

TEST_F(TrainStationTest, DepartsHalfEmptyAfterTheLongestSeatedWait) {
    TrainStation& s = station_with_loop();
    s.open();
    enter(s, 1, UnitKind::staff, true);
    s.process();
    EXPECT_EQ(riders(s), 1);
    EXPECT_TRUE(s.train->is_stopped());
    // Exactly the longest wait is not enough. The train leaves when more time than that has
    // passed, one millisecond later.
    app_game_time_ms += train_constants.max_seated_wait;
    s.process();
    EXPECT_TRUE(s.train->is_stopped()); // not longer yet
    app_game_time_ms += 1;
    s.process();
    EXPECT_FALSE(s.train->is_stopped());
}

TEST_F(TrainStationTest, AGroupWaitsForItsLastMember) {
    TrainStation& s = station_with_loop();
    s.open();
    for (uint16_t id : {1, 2, 3}) {
        // Each member knows the whole group, so the station can tell that the third, inside but
        // not yet waiting, is missing.
        units.at(id)->group = {1, 2, 3};
        enter(s, id, UnitKind::visitor, id != 3); // the third is still walking over
    }
    s.process();
    // The two who are ready stay off too, though there are seats enough; a group boards together
    // or not at all.
    EXPECT_EQ(riders(s), 0);
    units.at(3)->waiting = s.id;
    s.process();
    EXPECT_EQ(riders(s), 3);
    EXPECT_EQ(units.at(2)->riding, s.id);
}

TEST_F(TrainStationTest, TheLapEndsWithEveryoneSetDown) {
    TrainStation& s = station_with_loop();
    s.open();
    enter(s, 1, UnitKind::staff, true);
    s.process();
    app_game_time_ms += train_constants.max_seated_wait + 1;
    s.process();
    ASSERT_FALSE(s.train->is_stopped());
    int ticks = 0;
    while (!s.train->is_stopped() && ticks < 10000) {
        s.process();
        ++ticks;
    }
    ASSERT_TRUE(s.train->is_stopped());
    EXPECT_EQ(riders(s), 0);
    // A 1 is reported twice, once for the seat and once for the end of the ride. Someone sent away
    // gets a 0 instead.
    EXPECT_EQ(units.at(1)->results, (std::vector<int>{1, 1})); // seated, then set down
    EXPECT_EQ(s.train->segment, 1);
}

TEST_F(TrainStationTest, ClosingWhileRunningFinishesTheLap) {
    TrainStation& s = station_with_loop();
    s.open();
    enter(s, 1, UnitKind::staff, true);
    // This unit keeps the station occupied after the rider has gone, which matters for when the
    // train may be dropped.
    enter(s, 2, UnitKind::staff, false); // walking in, not waiting yet
    s.process();
    app_game_time_ms += train_constants.max_seated_wait + 1;
    s.process();
    ASSERT_FALSE(s.train->is_stopped());

    // The station counts as closed at once, while the train and its rider finish the lap.
    s.close();
    EXPECT_FALSE(s.is_open());
    EXPECT_TRUE(units.at(1)->results == std::vector<int>{1}); // the rider keeps riding
    int ticks = 0;
    while (!s.train->is_stopped() && ticks < 10000) {
        s.process();
        ++ticks;
    }
    ASSERT_NE(s.train, nullptr); // still somebody inside
    EXPECT_EQ(units.at(1)->results, (std::vector<int>{1, 1}));
    // The rider is out, but the second unit is still inside, so the next step must keep the train.
    s.remove_inside(1);
    s.process();
    ASSERT_NE(s.train, nullptr);
    units.at(2)->waiting = s.id; // a late comer is sent off, not seated
    s.process();
    EXPECT_EQ(units.at(2)->results, (std::vector<int>{0}));
    EXPECT_EQ(riders(s), 0);
    // With the station closed, the train at rest and the last unit out, the next step takes the
    // train away.
    s.remove_inside(2);
    s.process();
    EXPECT_EQ(s.train, nullptr);
}

TEST_F(TrainStationTest, ClosingSendsWaitingAndSeatedRidersOff) {
    TrainStation& s = station_with_loop();
    s.open();
    enter(s, 1, UnitKind::staff, true);
    s.process();
    // No step runs between entering and closing, so this unit is still waiting for a seat while
    // the first already has one. Both are told 0.
    enter(s, 2, UnitKind::staff, true);
    s.close();
    EXPECT_EQ(units.at(1)->results, (std::vector<int>{1, 0}));
    EXPECT_EQ(units.at(2)->results.back(), 0);
}

TEST_F(TrainStationTest, ARebuildOffTheTrainsCurvePutsItBackAtThePlatform) {
    TrainStation& s = add_station();
    TrainTrackPoint& a = add_point(4, 12);
    TrainTrackPoint& b = add_point(4, 20);
    s.insert_point(a, &s);
    s.insert_point(b, &a);
    s.build_track();
    ASSERT_EQ(s.curve_count(), 4);
    s.open();
    s.train->start();
    // Segment 4 is the curve from b back to the platform. It exists only while the loop has two
    // points.
    s.train->segment = 4;
    s.train->position = 1.0f;
    s.remove_point(b);
    // Removing the point changes just the list; the loop shrinks to three pieces here, and a train
    // on segment 4 would stand on a piece that is gone.
    s.build_track();
    ASSERT_EQ(s.curve_count(), 3);
    EXPECT_EQ(s.train->segment, 1);
    EXPECT_EQ(s.train->position, 0.0f);
}

// Removal

TEST_F(TrainStationTest, RemovingAPointDropsItFromTheStation) {
    TrainStation& s = station_with_loop();
    TrainTrackPoint& extra = add_point(4, 20);
    s.insert_point(extra, s.track_point(1));
    ASSERT_EQ(s.track_point_count(), 2);
    // Removing the item through the zoo also takes its id out of the station's list, leaving just
    // the first point.
    zoo->remove_item(&extra, false, false, false);
    ASSERT_EQ(s.track_point_count(), 1);
    EXPECT_NE(s.track_point(1), nullptr);
}

TEST_F(TrainStationTest, RemovingTheStationLetsGoOfItsPoints) {
    TrainStation& s = station_with_loop();
    TrainTrackPoint& p = *s.track_point(1);
    zoo->remove_item(&s, false, false, false);
    // The point itself stays in the park, so it must not keep the id of a station that is gone.
    EXPECT_EQ(p.station, 0u);
    EXPECT_EQ(p.train_station(), nullptr);
}

// Save records

namespace {

std::string save_items(test::TempGameDir& dir, const char* name) {
    // Slots count from 1 and may be empty. The flag is set on all items before each save, so it
    // cannot make a save before loading differ from one after.
    for (int32_t k = 1; k <= item_array.slot_count(); ++k)
        if (Item* it = item_array.item(static_cast<uint32_t>(k))) it->item_flags |= Item::flag_loaded;
    EXPECT_EQ(test::write_item_list(name), 1);
    return dir.read(name);
}

int load_items(const char* name) { return test::read_item_list(name); }

} // namespace

TEST_F(TrainStationTest, StationWithTrainAndLoopRoundTripsByteForByte) {
    test::TempGameDir dir;
    TrainStation& s = station_with_loop();
    s.open();
    enter(s, 1, UnitKind::staff, true);
    s.process();
    // A seated rider makes sure the record holds a train with an occupied seat.
    ASSERT_EQ(riders(s), 1);
    s.admission = 4.5f;
    // Id and length are copied before the load; afterwards the station is looked up again by its
    // id.
    const uint32_t station_id = s.id;
    const float length = s.loop_length;
    const std::string first = save_items(dir, "a.sav");

    ASSERT_EQ(load_items("a.sav"), 1);
    TrainStation* back = item_array.item(station_id)->as_train_station();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->curve_count(), 3);
    EXPECT_EQ(back->track_point_count(), 1);
    ASSERT_NE(back->train, nullptr);
    // The train's link to its station is a pointer, so reading has to set it to the new object.
    EXPECT_EQ(back->train->station, back);
    EXPECT_EQ(back->train->occupied_count(), 1);
    EXPECT_FLOAT_EQ(back->loop_length, length);
    EXPECT_EQ(back->admission, 4.5f);
    EXPECT_TRUE(back->is_open());
    EXPECT_EQ(back->track_point(1)->train_station(), back);
    EXPECT_EQ(save_items(dir, "b.sav"), first);
}

TEST_F(TrainStationTest, ReadRefusesABadSegmentKindOrCount) {
    test::TempGameDir dir;
    station_with_loop();
    const std::string good = save_items(dir, "good.sav");
    // The segment count piece of the closed station (3), then the tag piece of the platform (kind 1).
    const std::string count_piece("\x04\x00\x03\x00\x00\x00\x04\x00\x01\x00\x00\x00", 12);
    const size_t at = good.find(count_piece);
    ASSERT_NE(at, std::string::npos);
    // Each value follows a two-byte length. Skipping the first length gives the count; its four
    // bytes and the next length put the tag 6 further on.
    const size_t count_at = at + 2, tag_at = count_at + 6;

    std::string bad_kind = good;
    // The platform's kind 1 becomes 7, which names no kind of curve.
    bad_kind[tag_at] = 7;
    dir.write("kind.sav", bad_kind);
    EXPECT_EQ(load_items("kind.sav"), 0);

    std::string bad_count = good;
    // The count is stored lowest byte first, so changing its fourth byte turns 3 into 268,435,459
    // segments. The read must give up with 0 instead of trusting the number.
    bad_count[count_at + 3] = 0x10; // far more segments than the file holds
    dir.write("count.sav", bad_count);
    EXPECT_EQ(load_items("count.sav"), 0);
}
