// The touring train on a rectangular loop: where it stands, how a lap runs, who gets a seat and keeps it,
// and its save record.
#include "data/media/model_res.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "tests/world/item_list_files.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_records.h"
#include "world/items/prop.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"
#include "world/routes/path_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The id is fixed so that the units can wait for it and the save record test can look for its
// bytes, 07 00 00 00.
constexpr uint32_t station_id = 7;
// Numbers of the catalogue entries that SetUp fills. Both driver entries have face prop types, and
// the test for a driverless engine has to change the type of each.
constexpr int16_t station_info = 1, driver_info = 2, other_driver_info = 3;

using test::FakeUnit;

constexpr size_t unit_count = 12;

UnitBody* as_unit(FakeUnit& u) { return test::FakeUnits::unit(u); }

// The station: a plain item with the key "RAIL_STATION" and a loop of four lines around a 200 × 100
// rectangle, the platform first.
struct FakeStation : TrainTrack {
    // Lives in the fixture and not in item_array, so SetUp and TearDown have to set it up and
    // release it by hand.
    Item item;
    std::vector<std::unique_ptr<PathCurve>> curves;

    Item& track_item() override { return item; }
    int32_t track_curve_count() const override { return static_cast<int32_t>(curves.size()); }
    // Curves are numbered from 1: 1 gives curves[0], 4 gives curves[3], while 0 and 5 give null on
    // the rectangle.
    const PathCurve* track_curve(int32_t k) const override {
        return k >= 1 && k <= track_curve_count() ? curves[static_cast<size_t>(k - 1)].get() : nullptr;
    }
    // Summed afresh on each call, so a test that replaces or drops curves changes the length at
    // once. The rectangle gives 200 + 100 + 200 + 100 = 600.
    float track_length() const override {
        float sum = 0;
        for (const auto& c : curves) sum += c->length;
        return sum;
    }
    void line(Vec3 a, Vec3 b) {
        auto c = std::make_unique<LineCurve>();
        c->init(a, b);
        curves.push_back(std::move(c));
    }
    // Each line starts where the one before ends and the last returns to the origin, which closes
    // the loop. The order fixes the curve numbers: 1 is the platform, running towards +x, and 4
    // leads back to its start.
    void rectangle() {
        curves.clear();
        line({0, 0, 0}, {200, 0, 0});
        line({200, 0, 0}, {200, 100, 0});
        line({200, 100, 0}, {0, 100, 0});
        line({0, 100, 0}, {0, 0, 0});
    }
};

class Train : public ::testing::Test {
protected:
    void SetUp() override {
        const test::ItemCatalogueBuilder catalogue(126, 3);
        catalogue.item(station_info, "RAIL_STATION", 0, item_type_train_station, 1, 1);
        catalogue.item(driver_info, "RAIL_DRIVER", 0, item_type_face_prop2, 1, 1);
        catalogue.item(other_driver_info, "RAIL_GUARD", 0, item_type_face_prop, 1, 1);
        // The names join the part of the station key before its underscore, "RAIL", to a vehicle
        // suffix; a train finds its models only if these match.
        const char* models[] = {"RAIL_CartL", "RAIL_CartR", "RAIL_Toll"};
        model_res.init_records(3);
        for (int i = 0; i < 3; ++i) {
            // Indices start at 1 because a vehicle without a model holds 0.
            model_res.records[static_cast<size_t>(i)].index = static_cast<int16_t>(i + 1);
            std::strcpy(model_res.records[static_cast<size_t>(i)].name, models[i]);
        }
        model_res.static_count = 3;

        // The expected numbers in the tests follow from these values. From 64 at 32 per second
        // squared, a stop takes 64 / 32 = 2 seconds and 64² / (2 · 32) = 64 units of track.
        TrainConstants& c = train_constants;
        c.speed = 64;
        c.accel = 32;
        c.car_spacing = 40;
        c.max_train = 5;
        c.seat_row_spacing = 10;
        c.seat_forward = 2;
        c.seat_side_spacing = 8;
        c.seat_height = 6;
        c.animal_forward = 3;
        c.animal_height = 4;
        c.driver_offset[0] = 12;
        c.driver_offset[2] = 9;

        station.item.set_up(1, station_info, 0, 0, 0);
        // Set after set_up, so the id is station_id whatever set_up leaves there.
        station.item.id = station_id;
        station.rectangle();
        // Units 1 to 12, visitors waiting for the station: seated they ride it, set down they are done.
        for (size_t i = 0; i < unit_count; ++i) {
            // people[i] has the id i + 1, so a group written as {7, 8, 9} means people[6] to
            // people[8].
            FakeUnit& u = units.add(static_cast<uint16_t>(i + 1), UnitKind::visitor);
            // The serial tells a unit from a later one that reuses its id; a seat holds on to its
            // rider only while both agree.
            u.serial = static_cast<uint32_t>(500 + i);
            u.waiting = station_id;
            people[i] = &u;
        }
    }
    // The train goes first, while the station and the riders it refers to still exist. The
    // constants, the frame time and both resource tables are global and would otherwise carry over
    // into the next test.
    void TearDown() override {
        train.release();
        station.item.release();
        train_constants = TrainConstants();
        world_frame_game_ms = 0;
        item_res.deinit();
        model_res.deinit();
    }
    // A vehicle without a model gives an empty string, so a string comparison fails with a
    // readable message instead of receiving null.
    const char* model_of(int i) {
        const ModelInfo* m = train.vehicle(i)->model_info();
        return m ? m->name : "";
    }
    // Ticks of 33 game milliseconds until the lap ends; -1 when it does not within a minute.
    int run_lap() {
        // The frame time stays at 33 after the call. The 2000 ticks make 66 game seconds, against
        // about 11.4 for a lap of the rectangle, so -1 means the train never arrived.
        world_frame_game_ms = 33;
        for (int tick = 1; tick <= 2000; ++tick)
            if (train.process()) return tick;
        return -1;
    }

    // The order of these members matters: installed refers to units, and members are destroyed in
    // reverse, so the train goes before the station and the units.
    test::FakeUnits units;
    test::InstalledUnits installed{units};
    FakeStation station;
    TrainSystem train;
    FakeUnit* people[unit_count] = {};
};

TEST_F(Train, EngineAloneHasNoSeatAndTakesNobody) {
    train.init(&station, false, 0, 1);
    const TrainVehicle& engine = *train.vehicle(0);
    EXPECT_EQ(engine.kind, TrainVehicle::kind_engine);
    EXPECT_STREQ(model_of(0), "RAIL_Toll");
    // No seats at all counts as full, since there is no free one.
    EXPECT_TRUE(train.is_full());
    people[0]->kind = UnitKind::staff;
    EXPECT_EQ(train.board(as_unit(*people[0])), 0);
    EXPECT_EQ(train.occupied_count(), 0);
    // A refused unit is told nothing; an entry in results would mean that its wait had ended.
    EXPECT_TRUE(people[0]->results.empty());
    // The driver rides on the engine at its offset.
    ASSERT_NE(engine.driver, nullptr);
    EXPECT_EQ(engine.driver->attach_owner(), &engine);
    EXPECT_FLOAT_EQ(engine.driver->start_position[0], 12.0f);
    EXPECT_FLOAT_EQ(engine.driver->start_position[2], 9.0f);
}

TEST_F(Train, StandsCentredOnThePlatformEngineAhead) {
    train.init(&station, false, 0, 3);
    EXPECT_TRUE(train.is_stopped());
    EXPECT_STREQ(model_of(1), "RAIL_CartL");
    // The train is centred on the platform's middle, x = 100, with 40 between vehicles: the engine
    // stands at 100 + (3 - 1) · 20 = 140, the carts at 100 and 60.
    const float expected_x[] = {140, 100, 60};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(train.vehicle(i)->position[0], expected_x[i], 0.01f) << i;
        EXPECT_NEAR(train.vehicle(i)->heading, 0.0f, 1e-5f);
        EXPECT_EQ(train.vehicle(i)->seat_count, i == 0 ? 0 : 6);
    }
}

TEST_F(Train, LongestTrainStandsHalfASpacingFurtherAhead) {
    // Calls init again on the same train, which replaces the previous vehicles. With even spacing
    // the mean x is the train's centre, as long as all vehicles stand on the platform line: five
    // of them reach from 40 to 200, just its end.
    auto centre = [this](int8_t n) {
        train.init(&station, false, 0, n);
        float sum = 0;
        for (int i = 0; i < n; ++i) sum += train.vehicle(i)->position[0];
        return sum / n;
    };
    const float shorter = centre(4);
    const float longest = centre(5);
    EXPECT_NEAR(shorter, 100.0f, 0.01f);
    // Five is max_train here, and the shift is half of car_spacing, 40 / 2 = 20.
    EXPECT_NEAR(longest - shorter, 20.0f, 0.01f);
}

TEST_F(Train, LapEndsInTheTickReachingTheTrackLengthBackAtThePlatform) {
    train.init(&station, false, 0, 3);
    train.start();
    const int ticks = run_lap();
    ASSERT_GT(ticks, 0);
    // Accelerating to cruise and braking to a stop each take speed/accel seconds and cover half that
    // time's cruise distance: the lap lasts length/speed + speed/accel.
    // Braking starts in the first tick within braking distance, up to one tick's way late, so the train
    // may reach the end still rolling at up to sqrt(2 · accel · speed · dt), that much sooner.
    const float expected = 600.0f / 64.0f + 64.0f / 32.0f;
    // sqrt(2 · 32 · 64 · 0.033) is about 11.6, and divided by 32 it gives 0.36 seconds. With the
    // expected 11.375 seconds and one tick of slack on both sides, the lap has to take between 333
    // and 345 ticks.
    const float early = std::sqrt(2.0f * 32.0f * 64.0f * 0.033f) / 32.0f;
    EXPECT_LE(ticks * 0.033f, expected + 0.033f);
    EXPECT_GE(ticks * 0.033f, expected - early - 0.033f);
    EXPECT_TRUE(train.is_stopped());
    EXPECT_EQ(train.segment, 1);
    // Compared exactly: the end of the lap puts the train back to the start of curve 1 and does
    // not keep the distance it overshot.
    EXPECT_EQ(train.position, 0.0f);
    EXPECT_NEAR(train.vehicle(0)->position[0], 140.0f, 0.01f);
    EXPECT_NEAR(train.vehicle(0)->position[1], 0.0f, 0.01f);
    EXPECT_EQ(train.process(), 0); // a stopped train stays
}

TEST_F(Train, LapMatchesTheProfileStepByStep) {
    train.init(&station, false, 0, 2);
    train.start();
    world_frame_game_ms = 50;
    // The profile integrated on its own: cruise unless within braking distance of the end.
    const double dt = 0.05, v_max = 64, a_max = 32, length = 600, brake = v_max * v_max * 0.5 / a_max;
    // Kept in double and apart from the train's own code, so an error in the train's stepping
    // shows up as a different tick count.
    double v = 0, s = 0;
    int expected_ticks = 0;
    for (;;) {
        ++expected_ticks;
        // The clamp lets the last accelerating tick land on v_max instead of passing it. From rest
        // each tick adds 32 · 0.05 = 1.6, so cruise is reached after 40 ticks and 64 units.
        double a = length - s > brake ? std::clamp((v_max - v) / dt, -a_max, a_max) : -a_max;
        // Uses the speed at the start of the tick plus half the tick's gain, so it has to come
        // before v is updated. The first tick moves (0.8 + 0) · 0.05 = 0.04.
        s += (a * dt * 0.5 + v) * dt;
        // Cruising covers 3.2 a tick, so braking starts at 537.6, not at 536, and the end is
        // reached with some speed left. That makes 40 + 148 + 34 = 222 ticks.
        if (s >= length) break;
        v += a * dt;
    }
    int ticks = 0;
    // The tick that ends the lap leaves the loop uncounted, hence the ticks + 1 below. The limit
    // of 5000 stops a train that never arrives from hanging the test.
    while (!train.process() && ticks < 5000) {
        ++ticks;
        EXPECT_LT(train.distance, 600.0f);
    }
    EXPECT_EQ(ticks + 1, expected_ticks);
}

TEST_F(Train, ReversedTrainUsesRightCartsRunsBackwardsAndFacesBack) {
    train.init(&station, true, 0, 3);
    EXPECT_STREQ(model_of(0), "RAIL_Toll");
    EXPECT_STREQ(model_of(1), "RAIL_CartR");
    EXPECT_NEAR(train.vehicle(0)->position[0], 60.0f, 0.01f); // engine at the back end of the platform
    // The cosine is compared because a half turn may be stored as either pi or -pi.
    EXPECT_NEAR(std::cos(train.vehicle(0)->heading), -1.0f, 1e-5f);
    train.start();
    // Five ticks of 100 ms from rest cover 0.5 · 32 · 0.5² = 4 units, so the engine is still on
    // the platform line and its x has to fall in every tick.
    world_frame_game_ms = 100;
    float last = train.vehicle(0)->position[0];
    for (int k = 0; k < 5; ++k) {
        train.process();
        EXPECT_LT(train.vehicle(0)->position[0], last);
        last = train.vehicle(0)->position[0];
    }
    EXPECT_EQ(train.segment, 4); // stepped back past the start of the loop
    // Finishes the lap already begun, now in ticks of 33 ms. The engine has to come back to 60,
    // its own standing place, and not to the 140 of a forward train.
    EXPECT_GT(run_lap(), 0);
    EXPECT_NEAR(train.vehicle(0)->position[0], 60.0f, 0.01f);
}

TEST_F(Train, SeatsFillRowByRowAndAnimalsSitFurtherUp) {
    train.init(&station, false, 0, 2);
    // Each unit boards by itself, so the seats are taken in the order of the loop: people[0] gets
    // seat 1 and people[3], the animal, seat 4.
    for (int i = 0; i < 4; ++i) {
        people[static_cast<size_t>(i)]->kind = i == 3 ? UnitKind::animal : UnitKind::staff;
        ASSERT_EQ(train.board(as_unit(*people[static_cast<size_t>(i)])), 1);
        EXPECT_EQ(people[static_cast<size_t>(i)]->results, std::vector<int>{1});
        EXPECT_EQ(people[static_cast<size_t>(i)]->attach_owner(), train.vehicle(1));
    }
    EXPECT_EQ(train.occupied_count(), 4);
    // Seat 1: front row, left; seat 4: second row, right, raised and moved on for the animal.
    EXPECT_FLOAT_EQ(people[0]->start_position[0], 12.0f);
    EXPECT_FLOAT_EQ(people[0]->start_position[1], -4.0f);
    EXPECT_FLOAT_EQ(people[0]->start_position[2], 6.0f);
    // The second row lies at the cart's middle, so x = 0 + 2 + 3 = 5 with the animal's extra way
    // forward, and z = 6 + 4 = 10.
    EXPECT_FLOAT_EQ(people[3]->start_position[0], 5.0f);
    EXPECT_FLOAT_EQ(people[3]->start_position[1], 4.0f);
    EXPECT_FLOAT_EQ(people[3]->start_position[2], 10.0f);
}

TEST_F(Train, GroupLargerThanEveryCartsFreeSeatsWaits) {
    train.init(&station, false, 0, 3);
    // Three riders in each cart leave three seats free in each.
    for (size_t i = 0; i < 6; ++i) {
        // Seats the unit directly, past the choice of cart that board makes. sit is followed by
        // notify_task because a seat counts as taken only while its unit is riding this station.
        train.vehicle(i < 3 ? 1 : 2)->sit(as_unit(*people[i]));
        people[i]->notify_task(1);
    }
    // Six seats are free in all, but only three in either cart, and a group is never split. Nobody
    // in it may be seated or told anything.
    people[6]->group = {7, 8, 9, 10};
    EXPECT_EQ(train.board(as_unit(*people[6])), 0);
    for (size_t i = 6; i < 10; ++i) EXPECT_TRUE(people[i]->results.empty());
    EXPECT_EQ(train.occupied_count(), 6);
    // Three fit together into the first cart with room.
    people[6]->group = {7, 8, 9};
    EXPECT_EQ(train.board(as_unit(*people[6])), 1);
    for (size_t i = 6; i < 9; ++i) {
        EXPECT_EQ(people[i]->results, std::vector<int>{1});
        EXPECT_EQ(people[i]->attach_owner(), train.vehicle(1));
    }
    // The first cart is now full with 3 + 3 riders, while the second still has three free seats,
    // so the train as a whole is not full.
    EXPECT_TRUE(train.is_full() == false);
    EXPECT_EQ(train.vehicle(1)->free_seats(), 0);
}

struct GoneRow {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*make_gone)(FakeUnit& u);
};

class TrainRiderGone : public Train, public ::testing::WithParamInterface<GoneRow> {};

// The change is made to the unit alone and the train is not informed. It is the next seat_unit
// call that notices the seat no longer matches and clears it, so that call has to come before the
// check of the stored id. Seat numbers start at 1, so seat 1 is seats[0].
TEST_P(TrainRiderGone, FreesItsSeat) {
    train.init(&station, false, 0, 2);
    people[0]->kind = UnitKind::staff;
    ASSERT_EQ(train.board(as_unit(*people[0])), 1);
    ASSERT_EQ(train.vehicle(1)->seat_unit(1), as_unit(*people[0]));
    GetParam().make_gone(*people[0]);
    EXPECT_EQ(train.vehicle(1)->seat_unit(1), nullptr);
    EXPECT_EQ(train.vehicle(1)->seats[0].id, 0);
    EXPECT_EQ(train.occupied_count(), 0);
}

// A seat needs its unit to be present, with the same serial, and riding this very station. Each
// row breaks one of these conditions and leaves the others as they were.
INSTANTIATE_TEST_SUITE_P(Rows, TrainRiderGone,
                         ::testing::Values(GoneRow{"Removed", [](FakeUnit& u) { u.present = false; }},
                                           GoneRow{"IdReused", [](FakeUnit& u) { u.serial += 1; }},
                                           GoneRow{"NoLongerRiding", [](FakeUnit& u) { u.riding = 0; }},
                                           GoneRow{"RidingAnotherStation", [](FakeUnit& u) { u.riding = 99; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Train, UnboardingSetsRidersDownAndTellsThem) {
    train.init(&station, false, 0, 3);
    for (size_t i = 0; i < 3; ++i) {
        people[i]->kind = UnitKind::staff;
        ASSERT_EQ(train.board(as_unit(*people[i])), 1);
    }
    train.unboard(as_unit(*people[1]));
    // The first 1 came from boarding, the second from being set down.
    EXPECT_EQ(people[1]->results, (std::vector<int>{1, 1}));
    EXPECT_EQ(people[1]->removed_from_scene, 1); // without fading
    EXPECT_EQ(people[1]->attach_owner(), nullptr);
    EXPECT_EQ(train.occupied_count(), 2);
    // Null means everybody still aboard, here people[0] and people[2].
    train.unboard(nullptr);
    EXPECT_EQ(train.occupied_count(), 0);
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(people[i]->results, (std::vector<int>{1, 1}));
        EXPECT_EQ(people[i]->attach_owner(), nullptr);
    }
}

TEST_F(Train, ReleasingLetsGoOfRidersStillAboard) {
    train.init(&station, false, 0, 2);
    people[0]->kind = UnitKind::staff;
    ASSERT_EQ(train.board(as_unit(*people[0])), 1);
    train.release();
    // The vehicles are gone after release, so a rider still attached would point at an owner that
    // no longer exists.
    EXPECT_EQ(people[0]->attach_owner(), nullptr);
    EXPECT_EQ(train.vehicle_count, 0);
    // Asking for a vehicle the train does not have gives null.
    EXPECT_EQ(train.vehicle(0), nullptr);
}

TEST_F(Train, LoopOfNoLengthEndsTheTripAtThePlatform) {
    station.curves.clear();
    station.line({0, 0, 0}, {0, 0, 0});
    station.line({5, 5, 0}, {5, 5, 0});
    train.init(&station, false, 0, 2);
    int32_t segment = 2;
    float position = 30;
    // Going on by whole curves would never use up the 30, as each curve takes 0 off it. False
    // reports that no place was found, and both values are reset to the start of curve 1.
    EXPECT_FALSE(train.normalise(segment, position));
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(position, 0.0f);
    train.start();
    // With a track length of 0 any distance already counts as the end, so the lap is over in its
    // first tick.
    EXPECT_EQ(run_lap(), 1);
    EXPECT_TRUE(train.is_stopped());
}

TEST_F(Train, NormalisingWrapsBothWaysAndOverWholeLaps) {
    train.init(&station, false, 0, 1);
    int32_t segment = 4;
    float position = 150; // 50 past the end of the last curve
    ASSERT_TRUE(train.normalise(segment, position));
    EXPECT_EQ(segment, 1);
    EXPECT_FLOAT_EQ(position, 50);
    segment = 1;
    // 30 before the start of curve 1 is on curve 4, which is 100 long: 100 - 30 = 70.
    position = -30;
    ASSERT_TRUE(train.normalise(segment, position));
    EXPECT_EQ(segment, 4);
    EXPECT_FLOAT_EQ(position, 70);
    segment = 2;
    // Many whole laps of 600 have to be taken off. Only the range is checked afterwards; a float
    // near one million moves in steps of 0.0625.
    position = 1e6f + 20;
    ASSERT_TRUE(train.normalise(segment, position));
    EXPECT_GE(position, 0.0f);
    EXPECT_LT(position, station.track_curve(segment)->length);
}

TEST_F(Train, RebuildLeavingTheTrainsCurveOutsideTheLoopPutsItBack) {
    train.init(&station, false, 0, 2);
    train.start();
    // Two ticks of a second bring the train to cruise at 64 units, and each one after that adds
    // 64: the sixth reaches 320, past the 300 where curve 3 begins.
    world_frame_game_ms = 1000;
    for (int k = 0; k < 10 && train.segment < 3; ++k) train.process();
    ASSERT_GE(train.segment, 3);
    // Destroys curves 3 and 4, so track_curve gives null for the train's segment until
    // keep_on_track has run.
    station.curves.resize(2);
    train.keep_on_track();
    EXPECT_EQ(train.segment, 1);
    EXPECT_EQ(train.position, 0.0f);
    // Two vehicles stand 20 to either side of the platform's middle, so the engine is at 120.
    EXPECT_NEAR(train.vehicle(0)->position[0], 120.0f, 0.01f);
}

struct NameRow {
    const char* name;
    const char* key;
    uint8_t kind;
    bool reversed;
    int variant;
    const char* expected; // empty: no name
};

class TrainModelName : public ::testing::TestWithParam<NameRow> {};

TEST_P(TrainModelName, FollowsTheStationKey) {
    const NameRow& row = GetParam();
    char out[TrainVehicle::model_name_size];
    // The result has to be true exactly when a name is expected.
    EXPECT_EQ(TrainVehicle::make_model_name(row.key, row.kind, row.reversed, row.variant, out), row.expected[0] != 0);
    // Holds for refused keys too: out must then be an empty string, not left unset or partly
    // written.
    EXPECT_STREQ(out, row.expected);
}

// Only the part before the first underscore counts, so RAIL_STATION_B still gives RAIL. The
// engine's name ignores the direction, and variant 0 adds no suffix. In the last row 29 letters
// and "_CartL-3" come to 37 characters, which is refused rather than cut short.
INSTANTIATE_TEST_SUITE_P(Rows, TrainModelName,
                         ::testing::Values(NameRow{"Engine", "RAIL_STATION", 1, true, 0, "RAIL_Toll"},
                                           NameRow{"Cart", "RAIL_STATION", 2, false, 0, "RAIL_CartL"},
                                           NameRow{"ReversedCartWithVariant", "RAIL_STATION_B", 2, true, 12,
                                                   "RAIL_CartR-12"},
                                           NameRow{"NoUnderscore", "RAILSTATION", 2, false, 0, ""},
                                           NameRow{"TooLong", "ABCDEFGHIJKLMNOPQRSTUVWXYZABC_X", 2, false, 3, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Train, StationKeyWithoutModelsLeavesVehiclesUndrawnAndEngineDriverless) {
    // Without an underscore no model name can be made. The names and types have to change before
    // init, which looks up models and driver.
    std::strcpy(item_res.get_item_info(station_info)->name, "TRAMSTOP");
    item_res.get_item_info(driver_info)->item_type = 1;
    item_res.get_item_info(other_driver_info)->item_type = 1;
    train.init(&station, false, 2, 2);
    EXPECT_EQ(train.vehicle(0)->model, 0);
    EXPECT_EQ(train.vehicle(1)->model, 0);
    EXPECT_EQ(train.vehicle(0)->driver, nullptr);
}

// Save records.

class TrainRecord : public Train {
protected:
    // The file is closed before it is read back, so that the returned bytes are the complete
    // record.
    std::string save(const char* name) {
        File f;
        f.create(name, 1, 1);
        EXPECT_EQ(train.write(f), 1);
        f.close();
        return dir.read(name);
    }
    // pending is declared first and lives until the function returns, so it spans the whole read.
    // read is given no station, so the pointer is set here.
    int load(const char* name) {
        PendingAttachments pending;
        File f;
        f.open(name, 1, 1);
        int r = train.read(f);
        train.station = &station;
        return r;
    }
    // A station of the item list with a train of `vehicles` vehicles; every item marked as loaded, as
    // every item reads back.
    TrainStation* station_item(uint32_t& id, int vehicles) {
        id = item_array.add(1, station_info, 0, 4, 4);
        TrainStation* s = item_array.item(id)->as_train_station();
        // Returns null and leaves the check to the caller, because the ASSERT macros of GoogleTest
        // can only be used in functions returning void.
        if (!s) return nullptr;
        s->train.reset(new TrainSystem);
        s->train->init(s, false, 0, vehicles);
        if (Item* driver = s->train->vehicle(0)->driver) driver->item_flags |= Item::flag_loaded;
        return s;
    }
    // Slots are numbered from 1, and empty ones give null and are skipped.
    static void mark_loaded() {
        for (int32_t k = 1; k <= item_array.slot_count(); ++k)
            if (Item* it = item_array.item(static_cast<uint32_t>(k))) it->item_flags |= Item::flag_loaded;
    }
    test::TempGameDir dir;
};

TEST_F(TrainRecord, TrainWithDriverAndRidersRewritesByteForByte) {
    train.init(&station, true, 0, 3);
    people[0]->kind = UnitKind::staff;
    ASSERT_EQ(train.board(as_unit(*people[0])), 1);
    train.start();
    // One tick of 400 ms leaves the train under way, so the record holds a speed and a distance
    // other than zero.
    world_frame_game_ms = 400;
    train.process();
    // Every item comes back marked as loaded, the driver too; mark it so here.
    train.vehicle(0)->driver->item_flags |= Item::flag_loaded;
    const std::string first = save("train.sav");
    ASSERT_EQ(load("train.sav"), 1);
    EXPECT_EQ(train.vehicle_count, 3);
    EXPECT_TRUE(train.is_reversed());
    EXPECT_FALSE(train.is_stopped());
    ASSERT_NE(train.vehicle(0)->driver, nullptr);
    EXPECT_EQ(train.vehicle(0)->driver->attach_owner(), train.vehicle(0));
    EXPECT_STREQ(model_of(2), "RAIL_CartR");
    // The rider itself is not in the record. The seat finds it again among the installed units,
    // which loading does not touch.
    EXPECT_EQ(train.vehicle(1)->seat_unit(1), as_unit(*people[0]));
    const std::string again = save("again.sav");
    // Has to come before mismatch, which reads as many bytes from again as first has. If nothing
    // differs, the offset it yields equals the size; otherwise it is the place of the first
    // differing byte.
    ASSERT_EQ(again.size(), first.size());
    const auto differ = std::mismatch(first.begin(), first.end(), again.begin());
    EXPECT_EQ(differ.first - first.begin(), static_cast<long>(first.size())) << "first difference";
}

TEST_F(TrainRecord, DriverNamesItsEngineByStationAndPosition) {
    train.init(&station, false, 0, 2);
    const std::string bytes = save("train.sav");
    // Train block, the engine's root part, its vehicle block and model name, then the driver's root part
    // ending in the reference: kind 4, the station's id, vehicle 0.
    const std::string reference("\x04\x00\x04\x00\x00\x00\x04\x00\x07\x00\x00\x00\x04\x00\x00\x00\x00\x00", 18);
    EXPECT_NE(bytes.find(reference), std::string::npos);
}

struct RefusalRow {
    const char* name;
    size_t offset; // from the start of the file
    uint8_t value;
};

class TrainRecordRefusal : public TrainRecord, public ::testing::WithParamInterface<RefusalRow> {};

// Changes a single byte of a good record, so the sizes stay right and the refusal can only come
// from that value. The train is released first, so loading starts from an empty one.
TEST_P(TrainRecordRefusal, FailsTheRecord) {
    train.init(&station, false, 0, 2);
    std::string bytes = save("train.sav");
    bytes[GetParam().offset] = static_cast<char>(GetParam().value);
    dir.write("bad.sav", bytes);
    train.release();
    EXPECT_EQ(load("bad.sav"), 0);
}

// Pieces, each after its 2-byte size: the 29-byte train block, the engine's 90-byte root part (no smoke
// without a script file, hanging on nothing) and its 71-byte block, whose seat count lies at 66.
INSTANTIATE_TEST_SUITE_P(Rows, TrainRecordRefusal,
                         ::testing::Values(RefusalRow{"NoVehicle", 2 + 10, 0},
                                           RefusalRow{"NegativeCount", 2 + 10, 0xFF},
                                           RefusalRow{"SevenSeats", 2 + 29 + 2 + 90 + 2 + 66, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A figure on a train vehicle is tied to the same vehicle of the loaded station's train.
TEST_F(TrainRecord, FigureOnAVehicleFindsItAgainAfterLoading) {
    uint32_t id = 0;
    TrainStation* s = station_item(id, 2);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->train->vehicle(0)->driver, nullptr);
    mark_loaded();
    ASSERT_EQ(test::write_item_list("items.sav"), 1);
    // Drops the station together with its train, so what is found afterwards can only come from
    // the file. The station is looked up again by the same id.
    item_array.clear();
    ASSERT_EQ(test::read_item_list("items.sav"), 1);
    TrainStation* back = item_array.item(id)->as_train_station();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->train, nullptr);
    TrainVehicle* engine = back->train->vehicle(0);
    ASSERT_NE(engine->driver, nullptr);
    EXPECT_EQ(engine->driver->attach_owner(), engine);
    // Done here because TearDown releases only the fixture's own train and station, and it takes
    // down the item catalogue.
    item_array.clear();
}

} // namespace

namespace {

// An object hanging on the third car is saved as vehicle 2 of the station's train and comes back on the
// third car of the loaded train, not on the engine.
TEST_F(TrainRecord, ObjectOnTheThirdCarComesBackOnTheThirdCar) {
    uint32_t id = 0;
    TrainStation* s = station_item(id, 4);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(s->train->vehicle_count, 4);
    const uint32_t flag_id = item_array.add(1, other_driver_info, 0, 9, 9);
    Item& flag = *item_array.item(flag_id);
    const float offset[3] = {0.0f, 0.0f, 2.0f}, turn[3] = {};
    // Vehicles are counted from 0 with the engine first, so vehicle(2) is the third car.
    flag.attach_to(s->train->vehicle(2), 1, offset, turn);
    mark_loaded();
    ASSERT_EQ(test::write_item_list("items.sav"), 1);
    // Kind 4, the station's id, vehicle 2.
    ByteWriter reference;
    // Built at run time because item_array hands out the station's id. Each value is preceded by
    // its size, 4, as in the record.
    for (uint32_t v : {4u, id, 2u}) {
        reference.u16(4);
        reference.u32(v);
    }
    const std::string bytes = dir.read("items.sav");
    EXPECT_NE(bytes.find(std::string(reference.buffer().begin(), reference.buffer().end())), std::string::npos);
    item_array.clear();
    ASSERT_EQ(test::read_item_list("items.sav"), 1);
    TrainStation* back = item_array.item(id)->as_train_station();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->train, nullptr);
    EXPECT_EQ(item_array.item(flag_id)->attach_owner(), back->train->vehicle(2));
    item_array.clear();
}

} // namespace
