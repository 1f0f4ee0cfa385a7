// The kangaroo and the Komodo dragon: the shelter they seek at lightning and snow behind the task gate, the
// kangaroo's scratch draw, its dig spot on sand, its boomer ball played the adult's and the joey's way, the
// fight and the feeding pair's orders, and the looking around of both out of deep water.
#include "tests/animals/outback_fixture.h"

#include "animals/species/species_steps.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <string>

namespace kangaroo_test {

using outback_fixture::Outback;

// Terrain 1 is the park's own ground, terrain 2 sand.
constexpr uint8_t sand_terrain = 2;
// The ball: the adult's place beside it and the joey's in a group of its own; a second ball whose joey
// place lies off the map.
constexpr int ball_record = 1, ball_off_record = 2;

class Kangaroo : public Outback {
protected:
    Kangaroo() {
        terrains({1, UKangaro::kind_sand});
        orders({"ORDER_KANGAROO_SCRATCH_STOMACH", "ORDER_KANGAROO_SCRATCH_BACK", "ORDER_KANGAROO_DIG",
                "ORDER_KANGAROO_LICK_FORARM", "ORDER_KANGAROO_FIGHT1", "ORDER_KANGAROO_FIGHT2",
                "ORDER_KANGAROO_FEED_CHILD", "ORDER_KANGAROO_DRINK_MILK", "ORDER_KANGAROO_PLAY_BOOMER_BALL",
                "ORDER_KANGAROO_PLAY_BOOMER_BALLB", "ORDER_KANGAROO_LOOK_AROUND", "ORDER_KOMO_DRAGON_LOOK_AROUND"});
        test::ItemCatalogueBuilder items(320, 2, item_type_ground);
        ItemInfo& ball = items.item(ball_record, "BOOMBALL", 2, UKangaro::boomer_ball_type, 1, 1);
        test::set_interact_groups(ball, {{{"USE_BOOMBALL_KANGAROO", 1, 0, 1, 4}}, {{"USE_BOOMBALL_KANGAROO2", 0, 1}}});
        ItemInfo& off = items.item(ball_off_record, "BOOMBAL2", 2, UKangaro::boomer_ball_type, 1, 1);
        test::set_interact_groups(off, {{{"USE_BOOMBALL_KANGAROO", 1, 0, 1, 4}}, {{"USE_BOOMBALL_KANGAROO2", 0, -5}}});
        any_height(2);
    }
    // Sand under the corners of cells x1..x2, z1..z2 (at a height).
    void sand(int x1, int z1, int x2, int z2, float height = 0.0f) {
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) ground(x, z, sand_terrain, height);
    }
};

// Lightning and snow send both to their shelter (task 29, parameter -1) when the gate lets them, and answer
// 0 without any task when it refuses; rain is no reason for either.
struct WeatherCase {
    const char* name;
    bool komodo;
    uint32_t event;
    bool shelters;
};
const WeatherCase weather_cases[] = {
    {"kangaroo_lightning", false, go_event_lightning, true}, {"kangaroo_snow", false, go_event_start_snow, true},
    {"kangaroo_rain", false, go_event_start_rain, false},    {"komodo_lightning", true, go_event_lightning, true},
    {"komodo_snow", true, go_event_start_snow, true},        {"komodo_rain", true, go_event_start_rain, false},
};

class KangarooWeather : public Kangaroo, public ::testing::WithParamInterface<WeatherCase> {};

TEST_P(KangarooWeather, LightningAndSnowSendItToItsShelter) {
    const WeatherCase& c = GetParam();
    UAnimal& a = c.komodo ? static_cast<UAnimal&>(komodo(2, 2)) : static_cast<UAnimal&>(kangaroo(2, 2));
    const int32_t answer = a.on_event(c.event, nullptr);
    if (c.shelters) {
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(a.task.task, 29u);
        EXPECT_EQ(a.task.parameter, -1);
    } else {
        EXPECT_NE(a.task.task, 29u);
    }
    a.set_task(0, 0);
    a.inside_item = 5; // the gate refuses inside an item
    EXPECT_EQ(a.on_event(c.event, nullptr), 0);
    EXPECT_EQ(a.task.task, 0u);
    a.inside_item = 0;
}

INSTANTIATE_TEST_SUITE_P(Table, KangarooWeather, ::testing::ValuesIn(weather_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A draw of 0 to 4 scratches the stomach, 5 to 9 the back; the order repeats the task's parameter.
TEST_F(Kangaroo, TheScratchDrawPicksStomachOrBack) {
    UKangaro& k = kangaroo(2, 2);
    bool seen[2] = {};
    for (uint32_t seed = 1; seed <= 40000; seed += 1000) {
        misc.set_seed(seed);
        const int32_t draw = misc.random_range(0, 9);
        k.set_task(kangaroo_task::scratch, 3);
        k.process_task();
        ASSERT_EQ(k.task.state, 562u);
        misc.set_seed(seed);
        k.process_task();
        EXPECT_EQ(running(k), draw < 5 ? "ORDER_KANGAROO_SCRATCH_STOMACH" : "ORDER_KANGAROO_SCRATCH_BACK") << draw;
        EXPECT_EQ(data_order(k).para1, 3);
        seen[draw < 5 ? 0 : 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

// The dig spot: sand of the cage (or around a kangaroo in no cage) above water, which it can stand on; the
// first spot drawn decides.
struct DigCase {
    const char* name;
    int kx, kz;         // the kangaroo's cell
    int x1, z1, x2, z2; // the sand's corners
    float sand_height;
    bool blocked; // a Komodo dragon stands on every sand cell
    bool digs;
};
const DigCase dig_cases[] = {
    {"sand_in_the_cage", 1, 1, 4, 4, 5, 5, 0.0f, false, true},
    {"no_sand", 1, 1, -1, -1, -1, -1, 0.0f, false, false},
    {"sand_under_water", 1, 1, 4, 4, 5, 5, -30.0f, false, false},
    {"sand_taken_by_others", 1, 1, 4, 4, 5, 5, 0.0f, true, false},
    {"sand_around_a_kangaroo_in_no_cage", 12, 9, 6, 7, 15, 11, 0.0f, false, true},
};

class KangarooDig : public Kangaroo, public ::testing::WithParamInterface<DigCase> {};

TEST_P(KangarooDig, DigsOnSandItCanStandOn) {
    const DigCase& c = GetParam();
    if (c.x1 >= 0) sand(c.x1, c.z1, c.x2, c.z2, c.sand_height);
    if (c.blocked)
        for (int x = c.x1; x <= c.x2; ++x)
            for (int z = c.z1; z <= c.z2; ++z) komodo(x, z);
    UKangaro& k = kangaroo(c.kx, c.kz);
    k.set_task(kangaroo_task::dig, 6);
    EXPECT_EQ(k.task.state, 564u);
    k.process_task();
    k.process_task();
    if (!c.digs) {
        EXPECT_EQ(k.order_count, 0);
        EXPECT_EQ(k.task.state, 566u);
        return;
    }
    ASSERT_EQ(running(k), "ORDER_KANGAROO_DIG");
    const Order& o = data_order(k);
    EXPECT_GE(o.x, c.x1);
    EXPECT_LE(o.x, c.x2);
    EXPECT_GE(o.z, c.z1);
    EXPECT_LE(o.z, c.z2);
    EXPECT_EQ(o.para1, 6);
    test::AnimalWorld::finish_order(k, 1);
    k.process_task();
    EXPECT_EQ(k.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, KangarooDig, ::testing::ValuesIn(dig_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ball: every kangaroo walks to its place at the ball first; an adult then plays there, a joey moves
// to its own place and plays from it, and a joey whose place is off the map, taken or outside its
// enclosure (the cage is z 1..5) does not play.
struct BallCase {
    const char* name;
    bool adult;
    bool joey_place_off_the_map;
    const char* play; // null: no play, the task finishes
    int ball_z = 3;
    bool joey_place_taken = false;
};
const BallCase ball_cases[] = {
    {"adult", true, false, "ORDER_KANGAROO_PLAY_BOOMER_BALL"},
    {"joey", false, false, "ORDER_KANGAROO_PLAY_BOOMER_BALLB"},
    {"joey_place_off_the_map", false, true, nullptr},
    {"joey_place_outside_its_enclosure", false, false, nullptr, 5},
    {"joey_place_taken", false, false, nullptr, 3, true},
};

class KangarooBall : public Kangaroo, public ::testing::WithParamInterface<BallCase> {};

TEST_P(KangarooBall, WalksToTheBallAndPlays) {
    const BallCase& c = GetParam();
    Item& ball = put(c.joey_place_off_the_map ? ball_off_record : ball_record, 3, c.ball_z);
    if (c.joey_place_taken) world.park.zoo.cell(3, c.ball_z + 1)->set_kind(cell_blocked);
    UKangaro& k = kangaroo(1, 1, c.adult);
    k.set_task(kangaroo_task::play_with_boomer_ball, 0);
    k.process_task();
    k.process_task();
    ASSERT_TRUE(built_in(k));
    EXPECT_EQ(k.orders[0].unit_order.x, 4);
    EXPECT_EQ(k.orders[0].unit_order.z, c.ball_z);
    EXPECT_EQ(k.orders[0].unit_order.para2, 4); // facing the point's direction
    ASSERT_EQ(k.reservation_count, 1);
    k.set_cell_position(4, c.ball_z);
    test::AnimalWorld::finish_order(k, 1);
    ASSERT_EQ(k.task.state, 584u);
    k.process_task();
    if (!c.play) {
        EXPECT_EQ(k.order_count, 0);
        EXPECT_EQ(k.task.state, 585u);
        EXPECT_EQ(k.cell_x, 4);
        EXPECT_EQ(k.cell_z, c.ball_z);
    } else {
        ASSERT_EQ(running(k), c.play);
        EXPECT_EQ(data_order(k).item, ball.id);
        EXPECT_EQ(data_order(k).x, 3);
        EXPECT_EQ(data_order(k).z, c.ball_z);
        EXPECT_EQ(k.cell_x, c.adult ? 4 : 3);
        EXPECT_EQ(k.cell_z, c.adult ? c.ball_z : c.ball_z + 1);
        test::AnimalWorld::finish_order(k, 1);
    }
    k.process_task();
    EXPECT_EQ(k.task.task, 0u);
    EXPECT_EQ(k.reservation_count, 0) << "the end releases the ball";
}

INSTANTIATE_TEST_SUITE_P(Table, KangarooBall, ::testing::ValuesIn(ball_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Kangaroo, WithoutABallInTheCageItDoesNotPlay) {
    put(ball_record, 12, 9); // outside the cage
    UKangaro& k = kangaroo(1, 1);
    k.set_task(kangaroo_task::play_with_boomer_ball, 0);
    k.process_task();
    k.process_task();
    EXPECT_EQ(k.order_count, 0);
    EXPECT_EQ(k.task.state, 585u);
}

// The pair tasks at their acting steps: the fight's two parts, each naming the other, and the feeding
// (n a tenth of the joey's hunger); a completed drink stills the joey's hunger and thirst and marks it fed.
TEST_F(Kangaroo, ThePairsPlayTheirOrdersTogether) {
    UKangaro& a = kangaroo(1, 1);
    UKangaro& b = kangaroo(3, 1);
    pair(a, b, kangaroo_task::fight, kangaroo_task::fight);
    EXPECT_EQ(a.task.state, 570u);
    a.task.state = b.task.state = 572;
    a.process_task();
    ASSERT_EQ(running(a), "ORDER_KANGAROO_FIGHT1");
    ASSERT_EQ(running(b), "ORDER_KANGAROO_FIGHT2");
    EXPECT_EQ(data_order(a).para1, b.id);
    EXPECT_EQ(data_order(b).para1, a.id);

    UKangaro& mother = kangaroo(1, 3);
    UKangaro& joey = kangaroo(2, 3, false);
    joey.block.hungry_level = 47;
    joey.block.thirsty_level = 30;
    pair(mother, joey, kangaroo_task::feed_child, kangaroo_task::drink_milk);
    mother.task.state = 576;
    joey.task.state = 580;
    mother.process_task();
    ASSERT_EQ(running(mother), "ORDER_KANGAROO_FEED_CHILD");
    ASSERT_EQ(running(joey), "ORDER_KANGAROO_DRINK_MILK");
    EXPECT_EQ(data_order(mother).para1, 4);
    EXPECT_EQ(data_order(joey).para1, 4);
    EXPECT_EQ(data_order(joey).para2, mother.id);
    test::AnimalWorld::finish_order(joey, 1);
    EXPECT_EQ(joey.task.state, 581u);
    EXPECT_EQ(joey.block.hungry_level, 0.0f);
    EXPECT_EQ(joey.block.thirsty_level, 0.0f);
    EXPECT_TRUE(joey.block.animal_flags & UAnimal::flag_has_eaten);
}

// A joey whose mother let go of it stops waiting.
TEST_F(Kangaroo, AJoeyWithoutItsMotherStopsWaiting) {
    UKangaro& mother = kangaroo(1, 3);
    UKangaro& joey = kangaroo(2, 3, false);
    pair(mother, joey, kangaroo_task::feed_child, kangaroo_task::drink_milk);
    joey.task.state = 579;
    mother.set_partner(nullptr);
    joey.process_task();
    EXPECT_EQ(joey.task.state, 581u);
}

// Looking around: never in deep water; the kangaroo's ends with its order's result, the Komodo dragon's
// with 1 even when the order was cut short.
struct LookCase {
    const char* name;
    bool komodo;
    bool deep;
    int finish; // the order's result (-1: no order)
    int ends_with;
};
const LookCase look_cases[] = {
    {"kangaroo_done", false, false, 1, 1},          {"kangaroo_cut_short", false, false, 0, 0},
    {"kangaroo_in_deep_water", false, true, -1, 0}, {"komodo_done", true, false, 1, 1},
    {"komodo_cut_short", true, false, 0, 1},        {"komodo_in_deep_water", true, true, -1, 1},
};

class KangarooLook : public Kangaroo, public ::testing::WithParamInterface<LookCase> {};

TEST_P(KangarooLook, LooksAroundOutOfDeepWater) {
    const LookCase& c = GetParam();
    if (c.deep) pond(1, 1, 2, 2, -50.0f);
    UAnimal& a = c.komodo ? static_cast<UAnimal&>(komodo(1, 1)) : static_cast<UAnimal&>(kangaroo(1, 1));
    start_probed(a, c.komodo ? komodo_task::look_around : kangaroo_task::look_around, 2);
    a.process_task();
    if (c.finish < 0) {
        EXPECT_EQ(a.order_count, 0);
    } else {
        ASSERT_EQ(running(a), c.komodo ? "ORDER_KOMO_DRAGON_LOOK_AROUND" : "ORDER_KANGAROO_LOOK_AROUND");
        EXPECT_EQ(data_order(a).para1, 2);
        test::AnimalWorld::finish_order(static_cast<UAnimal&>(a), c.finish);
    }
    EXPECT_EQ(probe_result, c.ends_with);
}

INSTANTIATE_TEST_SUITE_P(Table, KangarooLook, ::testing::ValuesIn(look_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace kangaroo_test
