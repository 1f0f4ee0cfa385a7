// Rides on the touring train and the touring boats: the walk to the station's point, going inside,
// waiting, riding with a visitor's activities, the pause, the fare and coming out; closed, broken and
// missing stations, a wait that runs out, and a vehicle gone under its rider.
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/order_fixtures.h"
#include "tests/units/tasks/base_tasks_fixture.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/rides/boat.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using test::FixtureUnit;
using namespace generic_step;

// These two numbers tie a description to a placed item: SetUp fills the catalogue record under
// each, and item_array.add gets the same number to build the station or the lake.
constexpr int16_t station_info = 1;
constexpr int16_t lake_info = 2;
// 5.5 differs from the lake's fare of 3, so a ride charged at the wrong place would show in the
// amounts the tests compare.
constexpr float fare = 5.5f;

// A station item with one "USE_TRAIN" point in front of it, and a lake with one "USE_BOAT" point.
void give_point(ItemInfo& info, const char* name) {
    // Index 0 of the group and point arrays is filled here, while the tests ask for group 1 and
    // point 1: the calls count from one.
    info.group_count = 1;
    info.groups[0].count = 1;
    info.groups[0].points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
    // The block is cleared before the name and place go in, so the fields not set below are zero
    // rather than whatever the allocation held.
    std::memset(info.groups[0].points, 0, sizeof(InteractPoint));
    std::strcpy(info.groups[0].points[0].name, name);
    info.groups[0].points[0].x = 1;
    info.groups[0].points[0].z = -1;
    info.groups[0].points[0].size = 1;
    info.groups[0].points[0].direction = 2;
}

// The fixture puts one open station in a park and lets each test drive a unit's task by hand.
// Nothing advances by itself: a test calls process_task, reports the walk with order_done, moves
// app_game_time_ms, and lets the train or the boat seat and release the rider. The task state read
// between these calls shows which of them caused a change.
class Rides : public test::BaseTasks {
protected:
    void SetUp() override {
        BaseTasks::SetUp();
        // run_to adds this second to the clock after a step, so its default 20 steps take at most
        // 20000 ms and stay below both wait limits set here.
        world_frame_game_ms = 1000;
        train_constants.max_visitor_wait = 60000;
        boat_settings.visitor_wait = 30000;
        boat_settings.small_seats = 2;
        // The talk test seats its riders in seats 1 and 3, so the big boat needs four seats.
        boat_settings.big_seats = 4;
        const test::ItemCatalogueBuilder catalogue(320, 2, item_type_ground);
        ItemInfo& s = catalogue.item(station_info, "RAIL_STATION", 21, item_type_train_station, 3, 4);
        s.max_inside_count = 24;
        std::strcpy(s.display_name, "Station");
        give_point(s, "USE_TRAIN");
        ItemInfo& l = catalogue.item(lake_info, "BOAT_LAKE", 21, item_type_boat_lake, 8, 8);
        l.max_inside_count = 24;
        // The name is in lower case here and in upper case at the station, and the boat test still
        // expects the visitor to be sent to this point.
        give_point(l, "use_boat");
        station = item_array.item(item_array.add(park.index, station_info, 0, 10, 6))->as_train_station();
        // A fatal failure in SetUp keeps googletest from running the test body, which uses the
        // pointer without checking it.
        ASSERT_NE(station, nullptr);
        station->station_flags |= TrainStation::flag_open;
        station->admission = fare;
        // These are the activities a rider may queue. They are registered by name because the
        // tests look for them in the queue by name, and each is a single sub-order.
        for (const char* name : {"ORDER_SIT_SEE_AROUND1", "ORDER_SIT_SEE_AROUND2", "ORDER_SIT_TAKE_PHOTO_L",
                                 "ORDER_SIT_TAKE_PHOTO_R", "ORDER_SIT_TALK_LISTEN", "ORDER_SIT_LISTEN_TALK"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 500)});
    }
    void TearDown() override {
        // The items go before the descriptions they were built from. The two constants objects are
        // globals, so they return to their defaults here and the values of SetUp do not reach the
        // next test.
        item_array.clear();
        item_res.deinit();
        order_res.deinit();
        animation_res.deinit();
        train_constants = TrainConstants();
        boat_settings = BoatSettings();
        BaseTasks::TearDown();
    }

    // The station's train standing at the platform: two carts of `first_seats` and 6 seats.
    TrainSystem& train(int first_seats = 6) {
        // Assigning a new train destroys the one before it together with its carts, so a test
        // calls this once and keeps the reference if it needs the train again.
        station->train = std::make_unique<TrainSystem>();
        TrainSystem& t = *station->train;
        t.station = station;
        t.vehicles = std::make_unique<TrainVehicle[]>(2);
        t.vehicle_count = 2;
        for (int i = 0; i < 2; ++i) {
            t.vehicles[i].train = &t;
            t.vehicles[i].kind = TrainVehicle::kind_cart;
            // With first_seats at 5 the first cart is full after five riders, and the sixth starts
            // the second cart.
            t.vehicles[i].seat_count = static_cast<uint8_t>(i == 0 ? first_seats : 6);
        }
        return t;
    }
    BoatLake& lake() {
        BoatLake* l = item_array.item(item_array.add(park.index, lake_info, 0, 2, 4))->as_boat_lake();
        l->flags |= BoatLake::flag_open;
        l->admission = 3;
        l->fleet = new BoatFleet;
        // The talk test relies on boat(1) of this fleet being a big one.
        l->fleet->init(l, false, 1, 1, 1);
        return *l;
    }

    // Runs the unit's process steps (its queue emptied first) until its task reaches the step.
    static void run_to(Unit& u, uint32_t step, int ticks = 20) {
        // The state is looked at before a step is made, so a unit already at the wanted step is
        // not processed again, and on return that step itself has not been run yet.
        for (int k = 0; k < ticks && u.task.state != step; ++k) {
            u.clear_orders();
            u.process_task();
            app_game_time_ms += world_frame_game_ms;
        }
        // A fatal assertion in a helper returns from the helper alone; the calling test is marked
        // as failed but carries on with the unit in the wrong step.
        ASSERT_EQ(u.task.state, step);
    }
    // From the start to waiting inside the item, the walk to the point succeeding.
    static void walk_in(Unit& u, uint32_t go_step, uint32_t wait_step) {
        run_to(u, go_step);
        // run_to stops in front of the go step, so this call runs it and queues the move.
        // order_done has to follow directly, because the next run_to empties the queue.
        u.process_task();
        order_done(u, 1);
        run_to(u, wait_step);
    }

    // The item array owns the station. A test that removes the item sets this to null, as the
    // pointer is dead from then on.
    TrainStation* station = nullptr;
};

// This is the full course of a ride, and the other train tests leave it at one point each. The
// task makes its own way as far as waiting; from there the train moves it on through board and
// unboard, and afterwards the task finds its own way out.
TEST_F(Rides, AVisitorRidesTheTrainThroughEveryStepAndPaysOnce) {
    park.zoo.firm_id = 2;
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    start(v, base_task::use_touring_train, static_cast<int32_t>(station->id));
    EXPECT_EQ(v.task.state, train_start);
    run_to(v, train_go);

    // To the point in front of the station, reserved.
    v.process_task();
    ASSERT_EQ(built_in_order(v), unit_order_id::move);
    InteractPoint p;
    // The expected place comes from the item's own conversion with its position and orientation,
    // so the test does not repeat that arithmetic.
    ASSERT_TRUE(station->info()->get_interact_point(&p, 1, 1, station->x, station->y, station->orientation));
    EXPECT_EQ(v.orders[0].unit_order.x, p.x);
    EXPECT_EQ(v.orders[0].unit_order.z, p.z);
    // The point is held from the moment the walk is ordered, which keeps other units away from it,
    // and is given back on entering.
    EXPECT_EQ(station->occupant(1), v.id);
    order_done(v, 1);

    // Inside, the point given back, a pause of 3 to 9 seconds, then waiting for the train.
    EXPECT_EQ(v.task.state, train_enter);
    v.process_task();
    EXPECT_EQ(v.inside_item, station->id);
    EXPECT_EQ(station->occupant(1), 0);
    EXPECT_EQ(v.task.state, train_settle);
    EXPECT_GE(v.task.parameter, 3000);
    EXPECT_LE(v.task.parameter, 9000);
    // Ten steps of 1000 ms cover even the longest pause of 9000 ms.
    run_to(v, train_wait, 10);
    EXPECT_EQ(v.waiting_train_station(), station->id);

    // The train seats it; the ride's start is its boarding time.
    TrainSystem& t = train();
    ASSERT_EQ(t.board(&v), 1);
    EXPECT_EQ(v.task.state, train_ride);
    EXPECT_EQ(v.ride_start_time(), app_game_time_ms);
    // Opinion 13 comes with boarding and 15 with the end of the lap; on the boat the pair is 14
    // and 16.
    EXPECT_EQ(v.opinions, (std::vector<int>{13}));
    t.start();
    // A step during the lap leaves the state alone: the ride ends by the train's word, not by the
    // task's own count.
    v.process_task();
    EXPECT_EQ(v.task.state, train_ride);

    // The lap ends: fare, opinion and log once; a second word of the train changes nothing more.
    t.unboard(nullptr);
    EXPECT_EQ(v.task.state, train_after);
    ASSERT_EQ(game.rides.size(), 1u);
    EXPECT_EQ(game.rides[0].kind, 0);
    EXPECT_FLOAT_EQ(game.rides[0].fare, fare);
    EXPECT_FLOAT_EQ(v.money_spent, fare);
    EXPECT_EQ(v.opinions, (std::vector<int>{13, 15}));
    EXPECT_EQ(v.logged_rides, (std::vector<std::string>{"543 " + std::to_string(station->id) + " 1856"}));
    // The same call moves a waiting rider on to its ride in the boat test with two visitors. Here
    // the ride is already over, so it must not charge a second time.
    v.notify_task(1);
    EXPECT_EQ(game.rides.size(), 1u);

    run_to(v, train_done, 12);
    EXPECT_EQ(v.inside_item, 0u);
    EXPECT_EQ(station->inside_count, 0);
    v.process_task();
    EXPECT_EQ(result_of(v), "1");
    // The list stays empty to the end although the zoo has a firm id; the animal test, which also
    // sets one, does get a message.
    EXPECT_TRUE(game.messages.empty());
}

TEST_F(Rides, AnAnimalRidesWithoutFareOpinionsOrActivities) {
    park.zoo.firm_id = 3;
    FixtureUnit& a = park.add_unit(UnitClass::animal, 4, 4);
    a.shown_name = "Stripes";
    start(a, base_task::use_touring_train, static_cast<int32_t>(station->id));
    walk_in(a, train_go, train_wait);
    // The text joins the unit's id, the firm id 3, the unit's shown name and the station's display
    // name from SetUp. It is there before a train exists, so it belongs to the way in and not to
    // the ride.
    EXPECT_EQ(game.messages, (std::vector<std::string>{"57 " + std::to_string(a.id) + " 3 Stripes Station"}));
    TrainSystem& t = train();
    ASSERT_EQ(t.board(&a), 1);
    t.start();
    // The test does not empty the queue during these 2000 steps, so that the count below can
    // reveal an activity queued on the way.
    for (int k = 0; k < 2000; ++k) a.process_task();
    EXPECT_EQ(a.order_count, 0);
    t.unboard(nullptr);
    EXPECT_EQ(a.task.state, train_after);
    EXPECT_TRUE(game.rides.empty());
    EXPECT_TRUE(a.opinions.empty());
}

TEST_F(Rides, AVisitorPaysOnceWhenTheStationClosesDuringTheRideAndLeavesAtOnce) {
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    start(v, base_task::use_touring_train, static_cast<int32_t>(station->id));
    walk_in(v, train_go, train_wait);
    TrainSystem& t = train();
    ASSERT_EQ(t.board(&v), 1);
    t.start();
    // Closing reaches the units that wait but not those already riding: the state stays
    // train_ride, and the fare still falls due when the train lets the visitor out.
    station->close(); // the train under way finishes its lap
    EXPECT_EQ(v.task.state, train_ride);
    t.unboard(nullptr);
    EXPECT_EQ(game.rides.size(), 1u);
    v.process_task();
    EXPECT_EQ(v.task.state, train_leave) << "no pause inside a closed station";
    run_to(v, train_done);
    EXPECT_EQ(game.rides.size(), 1u);
    EXPECT_FLOAT_EQ(v.money_spent, fare);
}

TEST_F(Rides, UnitsWaitingInsideLeaveAtOnceWhenTheStationCloses) {
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    start(v, base_task::use_touring_train, static_cast<int32_t>(station->id));
    walk_in(v, train_go, train_wait);
    train();
    station->close();
    // close() itself moves the waiting unit on, before its next step. That step then goes straight
    // to leaving, and as no ride took place there is no fare.
    EXPECT_EQ(v.task.state, train_after);
    v.process_task();
    EXPECT_EQ(v.task.state, train_leave);
    run_to(v, train_done);
    EXPECT_EQ(v.inside_item, 0u);
    EXPECT_TRUE(game.rides.empty());
}

TEST_F(Rides, NoTrainWithinTheWaitLimitSkipsTheRide) {
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    start(v, base_task::use_touring_train, static_cast<int32_t>(station->id));
    walk_in(v, train_go, train_wait);
    // The wait began one step earlier, so it is already 1000 ms old here. Adding 59000 makes
    // exactly 60000, which is still within the limit; the further 2000 make 62000 and end the
    // wait.
    app_game_time_ms += 59000;
    v.process_task();
    EXPECT_EQ(v.task.state, train_wait);
    app_game_time_ms += 2000;
    v.process_task();
    EXPECT_EQ(v.task.state, train_after);
    EXPECT_TRUE(v.opinions.empty());
}

TEST_F(Rides, TheWaitAndRideTimesTravelWithTheTaskRecord) {
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    start(v, base_task::use_touring_train, static_cast<int32_t>(station->id));
    walk_in(v, train_go, train_wait);
    // run_to advanced the clock once after the step that began the wait, so that second is taken
    // off to get the true start.
    const uint32_t waited_from = app_game_time_ms - world_frame_game_ms;
    // Another unit holding the same records, as a saved game gives them back, keeps the same wait.
    FixtureUnit& copy = park.add_unit(UnitClass::visitor, 6, 4);
    copy.task = v.task;
    copy.saved_tasks[0] = v.saved_tasks[0];
    copy.saved_task_count = v.saved_task_count;
    // Being inside the station is not part of the copied records, so the copy has to enter by
    // itself.
    copy.enter_item(*station);
    // The limit counts as passed only beyond it: at 60000 ms the copy still waits, at 60001 it
    // gives up. A copy that had started its own wait would stay in both cases.
    app_game_time_ms = waited_from + 60000;
    copy.process_task();
    EXPECT_EQ(copy.task.state, train_wait);
    app_game_time_ms = waited_from + 60001;
    copy.process_task();
    EXPECT_EQ(copy.task.state, train_after);
    // The ride's start likewise: the boarding time the train reads.
    ASSERT_EQ(train().board(&v), 1);
    const uint32_t boarded = app_game_time_ms;
    copy.task = v.task;
    // The clock moves on so that a start time taken from the present moment would differ from the
    // boarding time.
    app_game_time_ms += 5000;
    EXPECT_EQ(copy.ride_start_time(), boarded);
}

TEST_F(Rides, ATrainGoneUnderItsRiderEndsTheRideWithoutAFare) {
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    start(v, base_task::use_touring_train, static_cast<int32_t>(station->id));
    walk_in(v, train_go, train_wait);
    ASSERT_EQ(train().board(&v), 1);
    // The train is destroyed with the visitor still in train_ride. After its next step the visitor
    // is past the ride, unpaid, and then leaves the station normally.
    station->train.reset();
    v.process_task();
    EXPECT_EQ(v.task.state, train_after);
    EXPECT_TRUE(game.rides.empty());
    run_to(v, train_done);
    EXPECT_EQ(v.inside_item, 0u);
}

TEST_F(Rides, AStationGoneWhileTheRiderIsInsideLetsItOut) {
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    start(v, base_task::use_touring_train, static_cast<int32_t>(station->id));
    walk_in(v, train_go, train_wait);
    item_array.remove(station->id);
    station = nullptr;
    // The jump is twice the wait limit, so the wait cannot keep the unit inside a station that no
    // longer exists. It comes out at cell 4, 4, where it was added.
    app_game_time_ms += 120000;
    run_to(v, train_done, 12);
    EXPECT_EQ(v.inside_item, 0u);
    EXPECT_EQ(v.cell_x, 4);
    EXPECT_EQ(v.cell_z, 4);
    EXPECT_TRUE(game.rides.empty());
}

TEST_F(Rides, AReservationOnAGoneItemIsDroppedWithTheOthers) {
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    v.reserve_interact_point(*station, 1, 1);
    BoatLake& l = lake();
    v.reserve_interact_point(l, 1, 1);
    item_array.remove(station->id);
    station = nullptr;
    // One of the two reservations points to an item that is gone. It must not stop the release of
    // the other, so the lake's point has to be free afterwards.
    v.release_interact_points();
    EXPECT_EQ(v.reservation_count, 0);
    EXPECT_EQ(l.occupant(1), 0);
}

// The spoil member is a plain function pointer, so a case can be written as a lambda as long as it
// captures nothing.
struct RefusalCase {
    const char* name;
    void (*spoil)(Item& station, Zoo& zoo);
};

class RideRefusals : public Rides, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RideRefusals, EndTheWalkAndTheTaskWithOne) {
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    start(v, base_task::use_touring_train, static_cast<int32_t>(station->id));
    // The station is spoiled after the task has started, so the refusal has to come from the go
    // step. The Gone case removes the item, and the station pointer may not be used after this
    // call.
    GetParam().spoil(*station, park.zoo);
    run_to(v, train_go);
    v.process_task();
    EXPECT_EQ(built_in_order(v), 0u);
    EXPECT_EQ(v.task.state, train_done);
    v.process_task();
    // A refused ride ends with the same result as a completed one, so the result alone does not
    // tell whether the unit rode.
    EXPECT_EQ(result_of(v), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Stations, RideRefusals,
    ::testing::Values(RefusalCase{"Closed", [](Item& s, Zoo&) { s.as_train_station()->station_flags = 0; }},
                      RefusalCase{"Broken", [](Item& s, Zoo&) { s.damage = 100; }},
                      RefusalCase{"OfAnotherZoo",
                                  [](Item& s, Zoo&) { s.zoo_id = static_cast<uint16_t>(s.zoo_id + 1); }},
                      RefusalCase{"InACage",
                                  [](Item& s, Zoo& z) {
                                      if (ZooCell* c = z.cell(s.x, s.y)) c->set_cage_id(1);
                                  }},
                      RefusalCase{"Gone", [](Item& s, Zoo&) { item_array.remove(s.id); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rides, WithoutAFreePointTheUnitTriesAHundredTimes) {
    FixtureUnit& other = park.add_unit(UnitClass::visitor, 2, 2);
    other.reserve_interact_point(*station, 1, 1);
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    start(v, base_task::use_touring_train, static_cast<int32_t>(station->id));
    run_to(v, train_go);
    // run_to has not run the go step yet, so k = 1 is the first try. Tries 1 to 99 leave the unit
    // at the go step, and the call after the loop is the hundredth, which gives up.
    for (int k = 1; k < 100; ++k) {
        v.process_task();
        ASSERT_EQ(v.task.state, train_go) << "try " << k;
    }
    v.process_task();
    EXPECT_EQ(v.task.state, train_done);
}

TEST_F(Rides, APhotoOnTheTrainTakesTheSeatNumberWithinTheCar) {
    // The first cart's five seats are taken: the visitor sits in seat 1 of the second (6th of the train).
    TrainSystem& t = train(5);
    for (int k = 0; k < 5; ++k) {
        FixtureUnit& other = park.add_unit(UnitClass::zoo_keeper, 1, 1 + k);
        start(other, base_task::use_touring_train, static_cast<int32_t>(station->id));
        walk_in(other, train_go, train_wait);
        ASSERT_EQ(t.board(&other), 1);
    }
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 4, 4);
    start(v, base_task::use_touring_train, static_cast<int32_t>(station->id));
    walk_in(v, train_go, train_wait);
    ASSERT_EQ(t.board(&v), 1);
    t.start();
    std::set<std::string> seen;
    for (int k = 0; k < 6000; ++k) {
        v.process_task();
        for (const char* name :
             {"ORDER_SIT_TAKE_PHOTO_L", "ORDER_SIT_TAKE_PHOTO_R", "ORDER_SIT_SEE_AROUND1", "ORDER_SIT_SEE_AROUND2"})
            if (v.is_data_order_queued(name, 1)) seen.insert(name);
        // The queue is emptied after each look, so the next step can choose a new activity and a
        // name found later is a fresh one.
        v.clear_orders();
    }
    // The sets must be equal: a missing activity fails as well as the left-hand photo, which would
    // mean that the seat was not taken as seat 1 of its cart.
    EXPECT_EQ(seen,
              (std::set<std::string>{"ORDER_SIT_TAKE_PHOTO_R", "ORDER_SIT_SEE_AROUND1", "ORDER_SIT_SEE_AROUND2"}));
    // A standing train gives nothing to photograph.
    t.stop();
    seen.clear();
    for (int k = 0; k < 3000; ++k) {
        v.process_task();
        if (v.is_data_order_queued("ORDER_SIT_TAKE_PHOTO_R", 1)) seen.insert("photo");
        v.clear_orders();
    }
    EXPECT_TRUE(seen.empty());
}

TEST_F(Rides, AVisitorRidesABoatAndPaysTheLakesFare) {
    BoatLake& l = lake();
    FixtureUnit& v = park.add_unit(UnitClass::visitor, 14, 4);
    start(v, base_task::use_touring_boat, static_cast<int32_t>(l.id));
    EXPECT_EQ(v.task.state, boat_start);
    run_to(v, boat_go);
    v.process_task();
    ASSERT_EQ(built_in_order(v), unit_order_id::move);
    order_done(v, 1);
    v.process_task();
    EXPECT_EQ(v.inside_item, l.id);
    // One step both enters the lake and starts the wait, where the train's task has a settling
    // pause in between.
    EXPECT_EQ(v.task.state, boat_wait) << "no settle step";
    EXPECT_EQ(v.waiting_boat_lake(), l.id);
    ASSERT_TRUE(l.fleet->board(&v));
    EXPECT_EQ(v.task.state, boat_ride);
    EXPECT_EQ(v.riding_boat_lake(), l.id);
    v.process_task();
    EXPECT_EQ(v.task.state, boat_ride);
    Boat* b = l.fleet->find_boat_of(&v);
    ASSERT_NE(b, nullptr);
    b->unload();
    EXPECT_EQ(v.task.state, boat_after);
    ASSERT_EQ(game.rides.size(), 1u);
    EXPECT_EQ(game.rides[0].kind, 1);
    EXPECT_FLOAT_EQ(game.rides[0].fare, 3);
    EXPECT_EQ(v.opinions, (std::vector<int>{14, 16}));
    run_to(v, boat_done, 12);
    v.process_task();
    EXPECT_EQ(result_of(v), "1");
    EXPECT_EQ(v.inside_item, 0u);
}

TEST_F(Rides, TwoVisitorsInABigBoatTalkAcrossIt) {
    BoatLake& l = lake();
    Boat* big = l.fleet->boat(1);
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->kind, Boat::kind_big);
    FixtureUnit* riders[2];
    for (int k = 0; k < 2; ++k) {
        riders[k] = &park.add_unit(UnitClass::visitor, 14 + k, 4);
        start(*riders[k], base_task::use_touring_boat, static_cast<int32_t>(l.id));
        // The lake has a single point, so the riders go in one after the other: the first gives
        // the point back on entering, before the second sets out.
        walk_in(*riders[k], boat_go, boat_wait);
    }
    // Seats 1 and 3 face each other in a boat of four.
    *big->seat(1) = UnitRef::of(riders[0]);
    *big->seat(3) = UnitRef::of(riders[1]);
    // The seats are written by hand to get a facing pair, which board would not promise. The
    // notice comes after both are filled and moves the two tasks from waiting to riding.
    for (FixtureUnit* v : riders) v->notify_task(1);
    ASSERT_EQ(riders[1]->task.state, boat_ride);
    ASSERT_EQ(big->seat_unit(3), riders[1]);
    bool talked = false;
    for (int k = 0; k < 6000 && !talked; ++k) {
        riders[0]->process_task();
        // Only the first rider is stepped, yet the second must hold the matching half of the talk
        // in the same step. Both queues are emptied after each round, so an older order cannot
        // make the pair.
        if (riders[0]->is_data_order_queued("ORDER_SIT_TALK_LISTEN", 1))
            talked = riders[1]->is_data_order_queued("ORDER_SIT_LISTEN_TALK", 1);
        else if (riders[0]->is_data_order_queued("ORDER_SIT_LISTEN_TALK", 1))
            talked = riders[1]->is_data_order_queued("ORDER_SIT_TALK_LISTEN", 1);
        for (FixtureUnit* v : riders) v->clear_orders();
    }
    EXPECT_TRUE(talked);
}

} // namespace
