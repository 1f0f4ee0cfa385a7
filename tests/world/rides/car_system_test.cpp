// The traffic: streams laid from road pieces, the spawn and driving steps, the bus stop, the zoo's choice
// of road pieces and the save record.
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "render3d/scene/actor.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/minute_clock.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/decor.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/rides/car_system.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float pi = 3.14159265f;
// The fixture's MinuteClock is built on this variable, so a test moves the park's time by
// assigning to it, in minutes of the day.
float clock_minute = 0;

Actor* make_actor(WorldObject& object) {
    ActorCreateInfo info;
    info.owner_record = &object;
    return actor_list.create_actor(info);
}

// Static models "Bus" and "Car-001a" … "Car-005e", the BUS constants, a clock the test sets and a park view
// that gives every object an actor.
class Traffic : public ::testing::Test {
protected:
    // The model names go in first because spawned vehicles are looked up by name. The timing
    // constants below are small whole numbers, so the positions the tests expect can be worked out
    // by hand.
    void SetUp() override {
        std::vector<std::string> names{"Bus"};
        for (int body = 1; body <= 5; ++body)
            for (char paint = 'a'; paint <= 'e'; ++paint) names.push_back("Car-00" + std::to_string(body) + paint);
        // One bus plus five bodies in five paints makes 26 records.
        model_res.init_records(static_cast<int16_t>(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            // Model indices count from 1 while the records count from 0: "Bus" is record 0 with
            // index 1, "Car-005e" is record 25 with index 26.
            model_res.records[i].index = static_cast<int16_t>(i + 1);
            std::strcpy(model_res.records[i].name, names[i].c_str());
        }
        model_res.static_count = static_cast<int16_t>(names.size());
        bus_settings.l_count = 2; // side offset (0 + 0.5) × 8 = 4
        bus_settings.l_width = 8;
        // The distance between neighbouring nodes. Seven nodes run from 300 before the piece to
        // 300 after it, so node k of an octant 0 stream on a piece at y 2000 lies at 2000 + (k -
        // 3) × 100.
        bus_settings.node0_x = 100;
        bus_settings.travel[0] = 6;
        bus_settings.travel[1] = 4;
        bus_settings.travel[2] = 4;
        bus_settings.travel[3] = 6;
        // Minutes between two spawns of a stream; the streams of a crossing road wait 20 longer.
        bus_settings.busgenin = 30;
        // Minutes a bus stands at the stop: one that arrives at 600 is let go at 615.
        bus_settings.stopwait = 15;
        clock_minute = 600;
    }
    // The model table, the clock and the random generator are globals shared with other tests, so
    // they are put back here.
    void TearDown() override {
        model_res.deinit();
        clock_minute = 0;
        misc.set_seed(0);
    }
    // One octant is 45 degrees, so octant 2 is a quarter turn. The default place (1000, 2000) is
    // the one the expected node positions are worked out from.
    static void road(Decor& d, int octant, float x = 1000, float y = 2000) {
        d.position[0] = x;
        d.position[1] = y;
        d.heading = static_cast<float>(octant) * pi / 4.0f;
    }

    // The park view makes the cars' actors.
    struct CarActors : ParkDrawingSide {
        Actor* create_actor_for(WorldObject& object) override { return make_actor(object); }
    } drawing;
    // Members are destroyed in reverse order, so the two scopes below end while the view and the
    // clock they refer to still exist. Keep the scopes last.
    test::MinuteClock clock{clock_minute};
    test::Installed<ParkDrawingSide> drawing_scope{drawing};
    test::Installed<GameSide> clock_scope{clock};
};

struct OctantRow {
    const char* name;
    int octant;
    float x0, y0, x6, y6; // first stream's nodes 0 and 6 from a road piece at (1000, 2000)
};

class TrafficNodes : public Traffic, public ::testing::WithParamInterface<OctantRow> {};

// Checks the geometry of both streams for one heading: where the nodes lie, which way the vehicles
// face and how long each stretch takes.
TEST_P(TrafficNodes, TwoStreamsLieAlongTheRoad) {
    const OctantRow& r = GetParam();
    CarSystem traffic;
    Decor piece;
    road(piece, r.octant);
    traffic.init(1, piece, false);
    ASSERT_EQ(traffic.stream_count, 2);
    EXPECT_FLOAT_EQ(traffic.streams[0][0].x, r.x0);
    EXPECT_FLOAT_EQ(traffic.streams[0][0].y, r.y0);
    EXPECT_FLOAT_EQ(traffic.streams[0][6].x, r.x6);
    EXPECT_FLOAT_EQ(traffic.streams[0][6].y, r.y6);
    // The opposite stream runs the other way on the other side.
    EXPECT_EQ(traffic.stream_dir[1], (r.octant + 4) % 8);
    // The piece stands at x 1000, so a mirrored x is 2 × 1000 - x0: for octant 0 the first stream
    // is at 1004 and the opposite one at 996.
    EXPECT_FLOAT_EQ(traffic.streams[1][0].x, 2000.0f - r.x0); // mirrored about the piece
    EXPECT_FLOAT_EQ(traffic.streams[0][3].angle, piece.heading + pi);
    // The angle is not brought back into one turn; the second stream carries the full 2 pi on top
    // of the heading.
    EXPECT_FLOAT_EQ(traffic.streams[1][3].angle, piece.heading + 2 * pi);
    // Minutes needed to reach node k from the one before. Nodes 0 and 1 cost nothing, so a fresh
    // car passes on to node 1 at once and its first timed stretch is the 6 minutes to node 2.
    const float travel[7] = {0, 0, 6, 4, 4, 6, 6};
    for (int k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(traffic.streams[0][k].travel, travel[k]) << k;
        EXPECT_EQ(traffic.streams[0][k].stop, 0) << k;
    }
    EXPECT_EQ(traffic.car_count[0], 7);
}

// The side offset of 4 falls on the axis across the road and the 600 units of length on the axis
// along it. Octant 0 runs up the y axis at x 1004, octant 4 runs down it at x 996.
INSTANTIATE_TEST_SUITE_P(Traffic, TrafficNodes,
                         ::testing::Values(OctantRow{"octant0", 0, 1004, 1700, 1004, 2300},
                                           OctantRow{"octant2", 2, 1300, 2004, 700, 2004},
                                           OctantRow{"octant4", 4, 996, 2300, 996, 1700},
                                           OctantRow{"octant6", 6, 700, 1996, 1300, 1996}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Traffic, OddOctantsAndAFullSystemLayNothing) {
    CarSystem traffic;
    Decor odd;
    road(odd, 1);
    traffic.init(1, odd, false);
    EXPECT_EQ(traffic.stream_count, 0);
    Decor straight;
    road(straight, 0);
    // Four calls lay two streams each and fill the system; the fifth finds no room and must leave
    // the count at 8.
    for (int k = 0; k < 5; ++k) traffic.init(1, straight, false);
    EXPECT_EQ(traffic.stream_count, 8);
    // Stream 7, car 6 is the last valid slot. One stream further gives null instead of reading
    // past the arrays.
    EXPECT_NE(traffic.car(7, 6), nullptr);
    EXPECT_EQ(traffic.car(8, 0), nullptr);
}

// Follows the first bus from its place at the stop, through the 15 minutes of waiting, to the
// first half of its next stretch.
TEST_F(Traffic, TheBusWaitsAtTheStopAndBlocksItsStream) {
    CarSystem traffic;
    Decor piece;
    road(piece, 0);
    traffic.init(1, piece, true);
    Car& bus = *traffic.car(0, 0);
    ASSERT_NE(bus.actor, nullptr);
    EXPECT_TRUE(bus.is_bus);
    // With the bus flag set, init puts the first bus straight onto the stop, node 3, instead of
    // sending it in from node 0.
    EXPECT_EQ(bus.node, 3);
    EXPECT_EQ(traffic.streams[0][3].stop, 1);
    // The stop node is turned a quarter from the piece, where an ordinary node of this stream is
    // turned by a half.
    EXPECT_FLOAT_EQ(traffic.streams[0][3].angle, piece.heading + pi / 2);
    // The timer is set back 14 minutes, the sum of the first three travel times (6 + 4 + 4), so
    // the next bus is due at 586 + 30 = 616.
    EXPECT_FLOAT_EQ(traffic.stream_timer[0], 600.0f - 14.0f);
    EXPECT_STREQ(bus.model_record()->name, "Bus");

    // 14 of the 15 minutes have passed, the last whole minute at which visitors can still arrive.
    clock_minute = 614;
    traffic.process();
    EXPECT_TRUE(traffic.bus_waiting());
    clock_minute = 615;
    traffic.process();
    EXPECT_FALSE(traffic.bus_waiting());
    // The flag records that this bus has done its stop. Without it, a bus still at node 3 would
    // begin to wait again on the next step.
    EXPECT_TRUE(bus.stopped);
    EXPECT_EQ(bus.node, 3);
    clock_minute = 617; // half way to node 4 (4 minutes)
    traffic.process();
    EXPECT_EQ(bus.node, 3);
    // The drive is timed from the release at 615, not from the arrival at 600: 2 of 4 minutes
    // cover 50 of the 100 units.
    EXPECT_FLOAT_EQ(bus.position[1], 2000.0f + 50.0f);
    EXPECT_FALSE(traffic.bus_waiting());
}

TEST_F(Traffic, EveryVehicleOfTheBusStreamIsABus) {
    CarSystem traffic;
    Decor piece;
    road(piece, 0);
    traffic.init(1, piece, true);
    clock_minute = 600 - 14 + 30; // the bus stream's next spawn is due
    uint32_t seed = 1;
    // The comma reseeds the reference before each draw, so the loop ends on a seed whose first
    // draw from 100 is at least 41. Seeding the game's generator with it makes spawn see the same
    // first draw and send a vehicle.
    for (Misc reference; reference.set_seed(seed), reference.random(100) < 41;) ++seed; // a seed that spawns
    misc.set_seed(seed);
    traffic.spawn();
    // The first bus still holds slot 0, so the new one takes slot 1.
    Car& second = *traffic.car(0, 1);
    ASSERT_NE(second.actor, nullptr);
    EXPECT_TRUE(second.is_bus);
    EXPECT_STREQ(second.model_record()->name, "Bus");
    EXPECT_EQ(second.node, 0);
}

TEST_F(Traffic, ATimerOfZeroSpawnsAtOnceAndSkipsFollowTheSeed) {
    int spawned = 0, skipped = 0;
    for (uint32_t k = 1; k <= 24; ++k) {
        // The product spreads the small k over the whole 32-bit range; it wraps, which is well
        // defined for unsigned numbers.
        uint32_t seed = k * 2654435761u;
        CarSystem traffic;
        Decor piece;
        road(piece, 0);
        traffic.init(1, piece, false);
        Misc reference;
        reference.set_seed(seed);
        // Repeats the draw spawn makes for stream 0. This holds as long as the chance test is the
        // first thing spawn draws: below 41 the stream is skipped, from 41 up a car is sent.
        bool expect = reference.random(100) >= 41;
        misc.set_seed(seed);
        traffic.spawn();
        Car& first = *traffic.car(0, 0);
        EXPECT_EQ(first.actor != nullptr, expect) << seed;
        // Moving the timer on a skip makes the stream wait a whole interval before it tries again,
        // instead of drawing once more on the next step.
        EXPECT_FLOAT_EQ(traffic.stream_timer[0], clock_minute) << seed; // also after a skip
        if (expect) {
            EXPECT_EQ(first.node, 0);
            EXPECT_FLOAT_EQ(first.position[0], 1004.0f);
            EXPECT_FLOAT_EQ(first.position[1], 1700.0f);
            EXPECT_FALSE(first.is_bus);
            // Body and paint are left to the generator, so the part of the name shared by the 25
            // cars is what gets compared.
            EXPECT_EQ(std::string(first.model_record()->name).substr(0, 6), "Car-00");
        }
        (expect ? spawned : skipped)++;
    }
    // Both outcomes must have come up among the 24 seeds, or one branch above would have gone
    // untested.
    EXPECT_GT(spawned, 0);
    EXPECT_GT(skipped, 0);
}

TEST_F(Traffic, CrossStreamsWaitTwentyMinutesLonger) {
    CarSystem traffic;
    Decor straight, cross;
    road(straight, 0);
    road(cross, 2);
    traffic.init(1, straight, false);
    traffic.init(1, cross, false);
    // With equal timers the only difference left is the heading. A timer moves whether or not a
    // car comes out, so no seed has to be chosen here.
    for (int s = 0; s < 4; ++s) traffic.stream_timer[s] = 100;
    // 100 + 30 is due for octants 0 and 4; octants 2 and 6 need 100 + 30 + 20 = 150.
    clock_minute = 130;
    traffic.spawn();
    EXPECT_FLOAT_EQ(traffic.stream_timer[0], 130); // octant 0
    EXPECT_FLOAT_EQ(traffic.stream_timer[1], 130); // octant 4
    EXPECT_FLOAT_EQ(traffic.stream_timer[2], 100); // octant 2
    EXPECT_FLOAT_EQ(traffic.stream_timer[3], 100); // octant 6
    clock_minute = 150;
    traffic.spawn();
    EXPECT_FLOAT_EQ(traffic.stream_timer[2], 150);
    EXPECT_FLOAT_EQ(traffic.stream_timer[3], 150);
}

TEST_F(Traffic, AStreamWithEveryCarOutSpawnsNothingAndKeepsItsTimer) {
    CarSystem traffic;
    Decor piece;
    road(piece, 0);
    traffic.init(1, piece, false);
    // Marking the slots active is enough to fill the stream. The cars have no actors, which shows
    // that spawn goes by the flag.
    for (int k = 0; k < 7; ++k) traffic.car(0, k)->active = 1;
    traffic.stream_timer[0] = 0;
    traffic.spawn();
    // The timer stays due, so the stream can send a car as soon as a slot is free, without waiting
    // another interval.
    EXPECT_FLOAT_EQ(traffic.stream_timer[0], 0);
}

TEST_F(Traffic, DrivingAcrossMidnightAndLeavingAtTheLastNode) {
    CarSystem traffic;
    Decor piece;
    road(piece, 0);
    traffic.init(1, piece, false);
    Car& car = *traffic.car(0, 0);
    // This car is placed by hand rather than by spawn, so it needs its own actor for the check
    // that leaving the road removes it.
    make_actor(car);
    car.active = 1;
    car.node = 1;
    // A day has 1440 minutes: 2 to midnight and 1 after make 3, half of the 6 to node 2. A plain
    // subtraction would give a negative time.
    car.time = 1438;
    clock_minute = 1; // three minutes after, through midnight: half way to node 2
    traffic.process();
    EXPECT_EQ(car.node, 1);
    EXPECT_FLOAT_EQ(car.position[1], 1800.0f + 50.0f);

    car.node = 5;
    // From 1 to 7 are exactly the 6 minutes to node 6, so the car arrives at the last node and is
    // taken off in the same step.
    car.time = 1;
    clock_minute = 7;
    traffic.process();
    EXPECT_EQ(car.node, 6);
    EXPECT_EQ(car.actor, nullptr);
    EXPECT_FALSE(car.active);
}

// Without a park view the cars keep their own node, time and place, and the bus blocks its stream as it
// does with one; once a view can show them they get their actors where they are.
TEST_F(Traffic, CarsDriveAndTheBusStopsWithoutAView) {
    ParkDrawingSide no_view;
    CarSystem traffic;
    Decor piece;
    road(piece, 0);
    {
        // Replaces the fixture's view until the closing brace; after it the view that makes actors
        // is in place again.
        test::Installed<ParkDrawingSide> scope{no_view};
        traffic.init(1, piece, true);
        Car& bus = *traffic.car(0, 0);
        EXPECT_TRUE(bus.active);
        EXPECT_EQ(bus.node, 3);
        clock_minute = 614;
        // The next bus is due at 616, so this call at 614 sends nothing out.
        traffic.spawn();
        traffic.process();
        EXPECT_TRUE(traffic.bus_waiting());
        clock_minute = 616; // the next bus has left node 0; the first one goes on
        uint32_t seed = 1;
        for (Misc reference; reference.set_seed(seed), reference.random(100) < 41;) ++seed; // a seed that spawns
        misc.set_seed(seed);
        traffic.spawn();
        traffic.process();
        EXPECT_FALSE(traffic.bus_waiting());
        Car& second = *traffic.car(0, 1);
        EXPECT_TRUE(second.active);
        EXPECT_TRUE(second.is_bus);
        clock_minute = 617;
        traffic.process();
        EXPECT_EQ(second.node, 1); // node 1 at once, then 1 of its 6 minutes on to node 2
        // Node 1 lies at 1800 and one of six minutes adds a sixth of 100 units, about 1816.7.
        EXPECT_FLOAT_EQ(second.position[1], 2000.0f - 200.0f + 100.0f / 6.0f);
        EXPECT_EQ(bus.actor, nullptr);
        EXPECT_EQ(second.actor, nullptr);
    }
    clock_minute = 618;
    traffic.process();
    ASSERT_NE(traffic.car(0, 1)->actor, nullptr);
    // The actor must appear where the car has driven to by now, not at node 0 where the car came
    // in.
    EXPECT_FLOAT_EQ(traffic.car(0, 1)->actor->get_position().y, traffic.car(0, 1)->position[1]);
}

TEST_F(Traffic, TheDaysStartTakesEveryCarOffTheRoad) {
    Zoo* zoo = zoo_list.add("PARK", 1, 8, 8);
    zoo->car_system = new CarSystem;
    Decor piece;
    road(piece, 0);
    zoo->car_system->init(1, piece, true);
    ASSERT_NE(zoo->car_system->car(0, 0)->actor, nullptr);
    // The new day clears the whole road, even the bus that init had put at the stop.
    zoo->start_of_day();
    EXPECT_EQ(zoo->car_system->car(0, 0)->actor, nullptr);
    EXPECT_FALSE(zoo->car_system->car(0, 0)->active);
    zoo_list.clear();
}

TEST_F(Traffic, VisitorsArriveOnlyWhileTheBusWaits) {
    Zoo* zoo = zoo_list.add("PARK", 1, 8, 8);
    EXPECT_TRUE(zoo->arrivals_allowed()); // no traffic
    zoo->car_system = new CarSystem;
    Decor piece;
    road(piece, 0);
    zoo->car_system->init(1, piece, true);
    // The bus already stands at the stop, but it counts as waiting only after a traffic step has
    // run; the zoo's own process below does that.
    EXPECT_FALSE(zoo->arrivals_allowed());
    zoo->process();
    EXPECT_TRUE(zoo->arrivals_allowed());
    zoo_list.clear();
}

// The zoo lays its traffic from the road piece nearest the entrance, then from pieces apart from those used.
class ZooTraffic : public Traffic {
protected:
    // Adds to the vehicle models one road decor and a 1 × 1 entrance item, the two things the zoo
    // looks for when it chooses its routes.
    void SetUp() override {
        Traffic::SetUp();
        decor_res.records.assign(1, DecorInfo());
        decor_res.records[0].index = 1;
        decor_res.records[0].kind = decor_road;
        decor_res.records[0].model = 1;
        decor_res.count = 1;
        const test::ItemCatalogueBuilder catalogue(56, 1);
        catalogue.item(1, "", 0, item_type_entrance, 1, 1);
        zoo = zoo_list.add("PARK", 1, 40, 40);
    }
    // The zoo goes first, then its items, then the tables they were made from, and the base
    // fixture last.
    void TearDown() override {
        zoo_list.clear();
        item_array.clear();
        item_res.deinit();
        decor_res.deinit();
        Traffic::TearDown();
    }
    // A cell is 32 units wide. The row z becomes the second coordinate, so cell (6, 26) stands at
    // (192, 832).
    void road_at(int x, int z) {
        float p[3] = {x * 32.0f, z * 32.0f, 0};
        zoo->add_decor(1, 0, x, z, p, 0);
    }
    Zoo* zoo = nullptr;
};

TEST_F(ZooTraffic, NearestPieceCarriesTheBusAndTheSystemStopsAtEightStreams) {
    // The pieces run on a diagonal from (2, 30) to (7, 25), so no two share a row or a column and
    // all six could carry a route.
    for (int k = 0; k < 6; ++k) road_at(2 + k, 30 - k);
    zoo->create_car_system();
    EXPECT_EQ(zoo->car_system, nullptr); // no entrance yet

    Item* gate = item_array.item(item_array.add(1, 1, 0, 6, 26));
    zoo->register_item(gate);
    zoo->create_car_system();
    ASSERT_NE(zoo->car_system, nullptr);
    // Four pieces give the eight streams, so two of the six stay unused.
    EXPECT_EQ(zoo->car_system->stream_count, 8);
    EXPECT_FLOAT_EQ(zoo->car_system->entry_x[0], 6 * 32.0f); // the piece at (6, 26)
    EXPECT_FLOAT_EQ(zoo->car_system->entry_y[0], 26 * 32.0f);
    EXPECT_EQ(zoo->car_system->bus_stream, 0);
    CarSystem* first = zoo->car_system;
    zoo->create_car_system();
    // A second call keeps the system already there, and with it the cars on the road.
    EXPECT_EQ(zoo->car_system, first);
}

TEST_F(ZooTraffic, AfterTheNearestPieceTheLastListedPiecesApartGetTheOtherRoutes) {
    Item* gate = item_array.item(item_array.add(1, 1, 0, 6, 26));
    zoo->register_item(gate);
    zoo->create_car_system();
    EXPECT_EQ(zoo->car_system, nullptr); // no road piece

    for (int k = 0; k < 6; ++k) road_at(2 + k, 30 - k); // (2, 30) .. (7, 25), no two in a row or column
    // Added last, this piece is tried first once the bus has its route. It takes column 7, which
    // rules out (7, 25).
    road_at(7, 10);                                     // in the column of (7, 25): never a route
    zoo->create_car_system();
    ASSERT_NE(zoo->car_system, nullptr);
    ASSERT_EQ(zoo->car_system->stream_count, 8);
    // Two streams a route: the bus's from (6, 26), then from the last listed pieces: (7, 10), not (7, 25) in its
    // column, (5, 27) and (4, 28).
    const float xs[] = {6, 6, 7, 7, 5, 5, 4, 4};
    const float zs[] = {26, 26, 10, 10, 27, 27, 28, 28};
    // Streams come in pairs, so entries 2 × n and 2 × n + 1 share the entry point of route n.
    for (int s = 0; s < 8; ++s) {
        EXPECT_FLOAT_EQ(zoo->car_system->entry_x[s], xs[s] * 32.0f) << s;
        EXPECT_FLOAT_EQ(zoo->car_system->entry_y[s], zs[s] * 32.0f) << s;
    }
}

// The File goes out of scope on return, before the caller opens the same name for reading.
bool write_traffic(const CarSystem& t, const char* name) {
    File f;
    f.create(name, 1, 1);
    return t.write(f) == 1;
}

int read_traffic(CarSystem& t, const char* name) {
    File f;
    f.open(name, 1, 1);
    return t.read(f);
}

TEST_F(Traffic, RecordWithCarsOnAndOffTheRoadRoundTripsByteForByte) {
    test::TempGameDir dir;
    CarSystem traffic;
    Decor piece, other;
    road(piece, 0);
    road(other, 4, 3000, 500);
    traffic.init(1, piece, true);
    traffic.init(1, other, false);
    // By 640 the second bus, due at 616, may come out, and the streams without a bus still have
    // their starting timer of 0 and are due too.
    clock_minute = 640;
    misc.set_seed(3);
    traffic.spawn();
    traffic.process();
    ASSERT_TRUE(write_traffic(traffic, "a.sav"));
    CarSystem back;
    // Reading the cars back leaves the game's generator alone: a load changes nothing that follows.
    const uint32_t seed_before = misc.get_seed();
    ASSERT_EQ(read_traffic(back, "a.sav"), 1);
    EXPECT_EQ(misc.get_seed(), seed_before);
    ASSERT_NE(back.car(0, 0)->actor, nullptr);
    // Whether the second bus came out depends on the draw; the copy has to agree either way.
    EXPECT_EQ(back.car(0, 1)->actor != nullptr, traffic.car(0, 1)->actor != nullptr);
    EXPECT_EQ(back.car(2, 6)->actor, nullptr);
    ASSERT_TRUE(write_traffic(back, "b.sav"));
    // The comparison of whole files also covers the fields that have no check of their own above.
    EXPECT_EQ(dir.read("a.sav"), dir.read("b.sav"));
}

struct RefusalRow {
    const char* name;
    int16_t streams;
    int16_t count0;
    uint16_t bus_stream;
};

class TrafficRefusals : public Traffic, public ::testing::WithParamInterface<RefusalRow> {};

// Sets one inconsistent value in an empty system and writes it as it stands; the check belongs to
// the read, which must return 0 and leave no streams behind.
TEST_P(TrafficRefusals, ReadFails) {
    test::TempGameDir dir;
    const RefusalRow& r = GetParam();
    CarSystem bad;
    bad.stream_count = r.streams;
    bad.car_count[0] = r.count0;
    bad.bus_stream = r.bus_stream;
    ASSERT_TRUE(write_traffic(bad, "a.sav"));
    CarSystem back;
    EXPECT_EQ(read_traffic(back, "a.sav"), 0);
    EXPECT_EQ(back.stream_count, 0);
}

// The limits are 0 to 8 streams and a bus stream among those laid. A stream here has no cars or
// its full seven; the fourth row claims seven for a system that init never filled.
INSTANTIATE_TEST_SUITE_P(Traffic, TrafficRefusals,
                         ::testing::Values(RefusalRow{"nine_streams", 9, 0, 0},
                                           RefusalRow{"negative_streams", -1, 0, 0}, RefusalRow{"three_cars", 2, 3, 0},
                                           RefusalRow{"cars_without_array", 2, 7, 0},
                                           RefusalRow{"bus_stream_outside", 2, 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The grass keeps two cells clear on the road side of a route, by the route's heading; only laid streams
// count.
struct RouteRow {
    const char* name;
    uint8_t heading;
    int x, y;
    bool near;
};
// googletest finds this function by the type of its argument and prints the row's name on a
// failure instead of its raw bytes.
void PrintTo(const RouteRow& r, std::ostream* out) { *out << r.name; }

class CarRoutes : public ::testing::TestWithParam<RouteRow> {};

TEST_P(CarRoutes, NearOnTheRoadSideWithinTwoCells) {
    const RouteRow& r = GetParam();
    CarSystem traffic;
    traffic.stream_count = 1;
    // 325 / 32 is a little over 10, so the position has to be rounded down to its cell.
    traffic.entry_x[0] = 10 * 32.0f + 5.0f; // column 10
    traffic.entry_y[0] = 20 * 32.0f + 5.0f; // row 20
    traffic.stream_dir[0] = r.heading;
    EXPECT_EQ(traffic.near_route(r.x, r.y), r.near);
    // The entry point is still in the arrays; the count alone must make it invisible.
    traffic.stream_count = 0;
    EXPECT_FALSE(traffic.near_route(r.x, r.y));
}

// Headings 0 and 4 compare columns and ignore the row, headings 2 and 6 compare rows and ignore
// the column. For heading 0 from column 10, column 12 is near and 13 is not.
const RouteRow route_rows[] = {
    {"HeadingZeroTwoColumnsOver", 0, 12, 0, true}, {"HeadingZeroThreeColumnsOver", 0, 13, 0, false},
    {"HeadingTwoTwoRowsOver", 2, 99, 22, true},    {"HeadingTwoThreeRowsOver", 2, 0, 23, false},
    {"HeadingFourTwoColumnsBack", 4, 8, 0, true},  {"HeadingFourThreeColumnsBack", 4, 7, 0, false},
    {"HeadingSixTwoRowsBack", 6, 0, 18, true},     {"HeadingSixThreeRowsBack", 6, 0, 17, false},
};
INSTANTIATE_TEST_SUITE_P(Table, CarRoutes, ::testing::ValuesIn(route_rows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
