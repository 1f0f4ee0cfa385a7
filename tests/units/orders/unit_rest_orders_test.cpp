// The animals' resting orders: sleeping by kind of animal (on the ground, sitting, in a tree, floating,
// swimming about), lying down or sitting for a while with variations, and resting on a rock or a log with
// the jump down and the Komodo dragon's ways off.
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/units/moves_park.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_names.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;
using test::MovesPark;

constexpr uint32_t task = 5;
constexpr int16_t none = -999;
constexpr uint32_t tick_ms = 100;

constexpr UnitClass plain_animal = species_class(49);
constexpr UnitClass leopard = species_class(22);
constexpr UnitClass kangaroo = species_class(20);
constexpr UnitClass sea_otter = species_class(42);
constexpr UnitClass turtle = species_class(46);

// Action codes of the sequences.
constexpr uint16_t sleep_up = 8, sleep_down = 9, sleeping = 11, on_tree = 12, on_tree_idle = 13, on_tree_up = 14,
                   climb_tree1 = 29, climb_tree3 = 31, sit_down = 121, sit_up = 123, idle_to_float = 1103,
                   floating = 1104, float_to_idle = 1105;
constexpr uint16_t idle = action_kind::idle;

using Actions = std::vector<uint16_t>;
const std::vector<std::string> finished{"1: finished 5 1"};
const std::vector<std::string> failed{"1: finished 5 0"};

InteractPoint point(const char* name, int16_t x, int16_t z, uint8_t direction) {
    InteractPoint p{};
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.x = x;
    p.z = z;
    p.size = 1;
    p.direction = direction;
    return p;
}

// Item 1 of the catalogue: a 1 × 1 item whose groups hold one point each.
void one_item_catalogue(std::initializer_list<InteractPoint> points) {
    test::ItemCatalogueBuilder catalogue(320, 1, item_type_ground);
    ItemInfo& info = catalogue.item(1, "REST", 0, 1, 1, 1);
    int g = 0;
    for (const InteractPoint& p : points) {
        InteractGroup& group = info.groups[g++];
        group.count = 1;
        group.points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
        group.points[0] = p;
    }
    info.group_count = static_cast<int16_t>(points.size());
}

class OrderTicks : public ::testing::Test {
protected:
    void SetUp() override {
        app_game_time_ms = 100000;
        world_frame_game_ms = tick_ms;
        misc.set_seed(7);
        unit_walkmult = 100.0f;
        unit_turnspee = 640.0f;
        unit_pfindmax = 8000;
        path_finder.init();
    }
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
        path_finder.deinit();
        clear_unit_constants();
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
    }

    FixtureUnit& add(test::SmallZoo& park, UnitClass cls, int x, int z, int32_t mode) {
        for (int cx = 0; cx < park.zoo.width; ++cx)
            for (int cz = 0; cz < park.zoo.depth; ++cz) park.zoo.cell(cx, cz)->set_flag(cell_animal_passable, true);
        FixtureUnit& u = park.add_unit(cls, x, z);
        u.set_task(task, mode);
        tasks.log.clear();
        return u;
    }
    // An item at (x, z) of the park whose first point the unit holds.
    static Item& held_item(const test::SmallZoo& park, Unit& u, int x, int z, float height = 40.0f) {
        Item& it = *item_array.item(item_array.add(park.index, 1, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        it.z = height;
        u.reservations[0] = InteractReservation{it.id, 1, 1};
        u.reservation_count = 1;
        return it;
    }
    // The actions the unit plays, the one it starts with first, a tick at a time until the queue runs dry
    // (or the ticks run out).
    static Actions play(Unit& u, int ticks, int* left = nullptr) {
        Actions out{u.action.kind};
        for (int t = 0; t < ticks && u.order_count > 0; ++t) {
            app_game_time_ms += tick_ms;
            u.process_action();
            if (out.back() != u.action.kind || u.order_count == 0) out.push_back(u.action.kind);
        }
        if (left) *left = u.order_count;
        return out;
    }

    test::RecordingTasks tasks{task};
};

// Sleep happens in the movement park, with its land, marine and amphibious models and its tank.
class SleepOrders : public OrderTicks {
protected:
    FixtureUnit& animal(UnitClass cls, uint16_t model, int x, int z, int32_t mode = 0) {
        FixtureUnit& u = add(moves.park, cls, x, z, mode);
        u.species_model_row = model;
        if (model == MovesPark::marine_model) moves.swim(u);
        return u;
    }
    Item& held_item(Unit& u, int x, int z, float height = 40.0f) {
        return OrderTicks::held_item(moves.park, u, x, z, height);
    }

    MovesPark moves;
};

// Lying and resting on items happen on open ground.
class RockOrders : public OrderTicks {
protected:
    FixtureUnit& animal(UnitClass cls, int x, int z) { return add(park, cls, x, z, 0); }
    Item& held_item(Unit& u, int x, int z) { return OrderTicks::held_item(park, u, x, z); }

    test::SmallZoo park{24, 24};
};

// Sleep

struct SleepCase {
    const char* name;
    UnitClass cls;
    uint16_t model;
    bool on_tree;
    Actions actions;  // played one after another, turns left out; the last ends the order
    int32_t mode = 0; // the task's parameter
};

class SleepInPlace : public SleepOrders, public ::testing::WithParamInterface<SleepCase> {};

// Already rested (sleepiness 0): every kind still lies down (or climbs, or floats) and gets up.
TEST_P(SleepInPlace, EachKindTakesItsSequenceAndWakes) {
    const SleepCase& c = GetParam();
    one_item_catalogue({point("USE_TREE", 0, 0, 2)});
    FixtureUnit& u = animal(c.cls, c.model, 3, 3, c.mode);
    if (c.on_tree) held_item(u, 3, 3);
    ASSERT_EQ(u.set_order(c.on_tree ? "UNIT_ORDER_SLEEP_ON_TREE" : "UNIT_ORDER_SLEEP", 0, 0,
                          c.on_tree ? u.reservations[0].item : 0, 0, 2, 0, 0, none),
              1);
    EXPECT_EQ(u.asleep, c.model != MovesPark::land_model);
    Actions seen = play(u, 30);
    seen.erase(std::remove_if(seen.begin(), seen.end(),
                              [](uint16_t k) { return k == action_kind::turn_left || k == action_kind::turn_right; }),
               seen.end());
    EXPECT_EQ(seen, c.actions);
    EXPECT_EQ(tasks.log, finished);
    EXPECT_FALSE(u.asleep);
    EXPECT_EQ(u.floor_item, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SleepInPlace,
    testing::Values(
        SleepCase{"LandAnimal", plain_animal, MovesPark::land_model, false, {sleep_down, sleeping, sleep_up, idle}},
        SleepCase{"Kangaroo",
                  kangaroo,
                  MovesPark::land_model,
                  false,
                  {sit_down, sleep_down, sleeping, sleep_up, sit_up, idle}},
        SleepCase{"TreeSleeper",
                  leopard,
                  MovesPark::land_model,
                  true,
                  {climb_tree1, on_tree, on_tree_idle, on_tree_up, climb_tree3, idle}},
        // Without a reserved tree a leopard sleeps on the ground.
        SleepCase{"LeopardWithoutATree", leopard, MovesPark::land_model, false, {sleep_down, sleeping, sleep_up, idle}},
        SleepCase{
            "Floater", sea_otter, MovesPark::amphibious_model, false, {idle_to_float, floating, float_to_idle, idle}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SleepOrders, ASleepingLandAnimalSleepsOnUntilItsSleepinessIsGone) {
    FixtureUnit& u = animal(plain_animal, MovesPark::land_model, 3, 3);
    u.sleepiness_value = 10;
    ASSERT_EQ(u.set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, none), 1);
    int left = 0;
    Actions seen = play(u, 40, &left);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), sleep_up), 0);
    u.sleepiness_value = 0;
    seen = play(u, 40);
    EXPECT_EQ(seen.back(), idle);
    EXPECT_EQ(tasks.log, finished);
}

// The tree sleeper turns to the point's octant (p5 -1 is octant 7), climbs onto the tree, and turns
// around before it climbs down.
TEST_F(SleepOrders, ATreeSleeperStandsOnTheTreeAndClimbsDownTheOtherWay) {
    one_item_catalogue({point("USE_TREE", 0, 0, 2)});
    FixtureUnit& u = animal(leopard, MovesPark::land_model, 3, 3);
    u.sleepiness_value = 5;
    const Item& tree = held_item(u, 3, 3, 40.0f);
    ASSERT_EQ(u.set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(u.action.value, 224);
    play(u, 100);
    EXPECT_EQ(u.heading.heading, 224);
    EXPECT_EQ(u.floor_item, tree.id);
    EXPECT_FLOAT_EQ(u.height, 40.0f);
    u.sleepiness_value = 0;
    const Actions seen = play(u, 10);
    EXPECT_EQ(seen.back(), idle);
    EXPECT_EQ(u.heading.get_octant(), 3);
    EXPECT_EQ(u.floor_item, 0u);
}

struct WalkInCase {
    const char* name;
    UnitClass cls;
    bool tree;
    uint16_t lies_down_with;
};

class SleepAfterAWalk : public SleepOrders, public ::testing::WithParamInterface<WalkInCase> {};

// Only a tree sleeper climbs after walking to its sleeping place; the others lie down there.
TEST_P(SleepAfterAWalk, OnlyATreeSleeperClimbs) {
    const WalkInCase& c = GetParam();
    one_item_catalogue({point("USE_TREE", 0, 0, 2)});
    FixtureUnit& u = animal(c.cls, MovesPark::land_model, 1, 3);
    if (c.tree) held_item(u, 4, 3);
    ASSERT_EQ(u.set_order("UNIT_ORDER_SLEEP", 4, 3, 0, 0, 2, 0, 0, none), 1);
    EXPECT_EQ(u.action.kind, action_kind::walk);
    const Actions seen = play(u, 200);
    EXPECT_EQ(u.cell_x, 4);
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), c.lies_down_with) != seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), c.tree ? sleep_down : climb_tree1), seen.end());
    EXPECT_EQ(tasks.log, finished);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SleepAfterAWalk,
                         testing::Values(WalkInCase{"LandAnimal", plain_animal, false, sleep_down},
                                         WalkInCase{"Kangaroo", kangaroo, false, sit_down},
                                         WalkInCase{"TreeSleeper", leopard, true, climb_tree1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Swimmers: mode 1 sleeps below the surface by the sleep task's depth, mode 2 at the surface.
TEST_F(SleepOrders, AMarineAnimalInMode1SwimsToAPlaceOfItsTank) {
    FixtureUnit& u = animal(plain_animal, MovesPark::marine_model, 10, 3, 1);
    u.sleepiness_value = 50;
    ASSERT_EQ(u.set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_TRUE(u.asleep);
    EXPECT_TRUE(u.surface_mode);
    EXPECT_EQ(u.action.kind, action_kind::walk);
    ASSERT_EQ(u.walk.goal_count, 1);
    EXPECT_EQ(moves.park.zoo.cell(u.walk.goals[0].x, u.walk.goals[0].z)->tank_id(), moves.tank);
    EXPECT_EQ(u.walk.goals[0].height, none); // no sleep depth in the task list
}

TEST_F(SleepOrders, AMarineAnimalInMode2SwimsOnAtTheSurfaceAfterItsIdle) {
    FixtureUnit& u = animal(plain_animal, MovesPark::marine_model, 10, 3, 2);
    u.sleepiness_value = 50;
    ASSERT_EQ(u.set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(u.action.kind, idle);
    EXPECT_FALSE(u.surface_mode);
    play(u, 1);
    EXPECT_TRUE(u.surface_mode);
    ASSERT_EQ(u.walk.goal_count, 1);
    EXPECT_EQ(u.walk.goals[0].height, 0); // the pool's surface
    u.sleepiness_value = 0;
    u.go_idle();
    u.walk.clear_goals();
    play(u, 1);
    EXPECT_EQ(tasks.log, finished);
    EXPECT_FALSE(u.asleep);
    EXPECT_FALSE(u.surface_mode);
}

// A swimmer that finds no place to swim to gives up awake.
TEST_F(SleepOrders, AMarineAnimalWithNowhereToSwimGivesUpAwake) {
    FixtureUnit& u = animal(plain_animal, MovesPark::marine_model, 2, 3, 2);
    u.in_water = 1;
    u.sleepiness_value = 50;
    ASSERT_EQ(u.set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, none), 1);
    play(u, 1);
    EXPECT_EQ(tasks.log, failed);
    EXPECT_FALSE(u.asleep);
    EXPECT_EQ(u.action.kind, idle);
}

// An otter that walked to its sleeping place on land gives up without touching its sleep.
TEST_F(SleepOrders, AFloaterThatIsNotInTheWaterAfterItsWalkGivesUp) {
    FixtureUnit& u = animal(sea_otter, MovesPark::amphibious_model, 1, 3);
    u.sleepiness_value = 50;
    ASSERT_EQ(u.set_order("UNIT_ORDER_SLEEP", 3, 3, 0, 0, -1, 0, 0, none), 1);
    play(u, 100);
    EXPECT_EQ(u.cell_x, 3);
    EXPECT_EQ(tasks.log, failed);
    EXPECT_EQ(u.wakes, 0);
}

// A turtle that walked to its place idles, asleep, until its sleepiness is gone.
TEST_F(SleepOrders, ATurtleAfterItsWalkIdlesUntilRested) {
    FixtureUnit& u = animal(turtle, MovesPark::amphibious_model, 1, 3);
    u.sleepiness_value = 50;
    ASSERT_EQ(u.set_order("UNIT_ORDER_SLEEP", 3, 3, 0, 0, -1, 0, 0, none), 1);
    int left = 0;
    const Actions seen = play(u, 100, &left);
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(u.asleep);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), idle_to_float), 0);
    u.sleepiness_value = 0;
    play(u, 2);
    EXPECT_EQ(tasks.log, finished);
    EXPECT_FALSE(u.asleep);
}

// Lying down and sitting

struct LieCase {
    const char* name;
    UnitClass cls;
    uint16_t down, loop, up;
    Actions variations;
};

class LieDown : public RockOrders, public ::testing::WithParamInterface<LieCase> {};

// Lying for 3 s: down, the loop with its variations (each followed by the loop), up and idle.
TEST_P(LieDown, LiesPlaysItsVariationsAndGetsUpAfterItsTime) {
    const LieCase& c = GetParam();
    FixtureUnit& u = animal(c.cls, 3, 3);
    const std::string name = std::string("UNIT_ORDER_") + c.name;
    ASSERT_EQ(u.set_order(name.c_str(), 0, 0, 0, 3000, -1, 0, 0, none), 1);
    EXPECT_EQ(u.action.kind, c.down);
    Actions seen;
    for (int round = 0; round < 40 && u.order_count > 0; ++round) {
        app_game_time_ms += tick_ms;
        u.process_action();
        seen.push_back(u.action.kind);
    }
    ASSERT_EQ(u.order_count, 0);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], c.loop);
    EXPECT_EQ(seen[seen.size() - 2], c.up);
    EXPECT_EQ(seen.back(), idle);
    for (size_t k = 0; k + 2 < seen.size(); ++k) {
        const bool variation = std::find(c.variations.begin(), c.variations.end(), seen[k]) != c.variations.end();
        EXPECT_TRUE(variation || seen[k] == c.loop) << "action " << seen[k];
        if (variation) {
            EXPECT_EQ(seen[k + 1], c.loop);
        }
    }
    EXPECT_EQ(tasks.log, finished);
}

INSTANTIATE_TEST_SUITE_P(Orders, LieDown,
                         testing::Values(LieCase{"LION_LIE_DOWN", plain_animal, 246, 247, 248, {249, 250, 251}},
                                         LieCase{"TIGER_LIE_DOWN", plain_animal, 316, 317, 318, {319, 320}},
                                         LieCase{"HIPPO_LIE_DOWN", plain_animal, 446, 448, 447, {449}},
                                         LieCase{"GORILLA_SIT", plain_animal, 169, 170, 174, {173, 171, 172}},
                                         LieCase{"DEER_LIE", plain_animal, 720, 721, 718, {719, 722}},
                                         LieCase{"CAMEL_LIE", plain_animal, 647, 648, 649, {650}},
                                         LieCase{"KDRAGON_LIE", plain_animal, 924, 925, 927, {926}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RockOrders, AGorillaSittingLongPlaysItsVariations) {
    FixtureUnit& u = animal(plain_animal, 3, 3);
    ASSERT_EQ(u.set_order("UNIT_ORDER_GORILLA_SIT", 0, 0, 0, 30000, -1, 0, 0, none), 1);
    const Actions seen = play(u, 400);
    for (uint16_t v : {173, 171, 172}) EXPECT_NE(std::find(seen.begin(), seen.end(), v), seen.end()) << v;
}

struct LieTimeCase {
    const char* name;
    uint16_t duration; // p4
    bool gets_up;      // within 10 minutes of game time
};

class LieTime : public RockOrders, public ::testing::WithParamInterface<LieTimeCase> {};

TEST_P(LieTime, GetsUpOnlyOnceItsTimeIsOver) {
    FixtureUnit& u = animal(plain_animal, 3, 3);
    ASSERT_EQ(u.set_order("UNIT_ORDER_DEER_LIE", 0, 0, 0, GetParam().duration, -1, 0, 0, none), 1);
    int left = 0;
    play(u, 6000, &left);
    EXPECT_EQ(left == 0, GetParam().gets_up);
}

INSTANTIATE_TEST_SUITE_P(Durations, LieTime,
                         testing::Values(LieTimeCase{"Zero", 0, true},
                                         // p4 is a signed 16-bit time: -1 and 40000 never end by time.
                                         LieTimeCase{"MinusOne", 0xFFFF, false},
                                         LieTimeCase{"PastTheSignedRange", 40000, false},
                                         LieTimeCase{"TwentySeconds", 20000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A first draw of 1 plays the yawn at once, with no further draw; the loop follows it, and the next end
// of the loop draws again from the yawn on.
TEST_F(RockOrders, ALionsFirstDrawOfOneYawnsWithoutFurtherDraws) {
    uint32_t seed = 1;
    for (Misc probe;; ++seed) {
        probe.set_seed(seed);
        if (probe.random_range(1, 20) == 1) break;
    }
    FixtureUnit& u = animal(plain_animal, 3, 3);
    ASSERT_EQ(u.set_order("UNIT_ORDER_LION_LIE_DOWN", 0, 0, 0, 30000, -1, 0, 0, none), 1);
    play(u, 1); // down, then the loop: no draw
    misc.set_seed(seed);
    play(u, 1);
    EXPECT_EQ(u.action.kind, 249);
    Misc once;
    once.set_seed(seed);
    once.random_range(1, 20);
    EXPECT_EQ(misc.get_seed(), once.get_seed());
    play(u, 1);
    EXPECT_EQ(u.action.kind, 247);
    EXPECT_EQ(misc.get_seed(), once.get_seed());
}

TEST_F(RockOrders, ALieDownWithNoTimeGetsUpAtTheFirstEndOfItsLoop) {
    FixtureUnit& u = animal(plain_animal, 3, 3);
    ASSERT_EQ(u.set_order("UNIT_ORDER_LION_LIE_DOWN", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(play(u, 10), (Actions{246, 247, 248, idle}));
}

// An action none of the order's (another code applied one) ends the order where it is.
TEST_F(RockOrders, AForeignActionEndsALieDownWithoutIdling) {
    FixtureUnit& u = animal(plain_animal, 3, 3);
    ASSERT_EQ(u.set_order("UNIT_ORDER_TIGER_LIE_DOWN", 0, 0, 0, 5000, -1, 0, 0, none), 1);
    ActionRecord other;
    other.set(sleep_up, 0, 0, 0, none);
    u.apply_action(other, 0, 1, 0);
    play(u, 1);
    EXPECT_EQ(u.action.kind, sleep_up);
    EXPECT_EQ(tasks.log, finished);
}

// Resting on items

struct RestCase {
    const char* name;
    const char* order;
    UnitClass cls;
    bool adult;
    uint8_t octant;     // of the rock's point
    int land_x, land_z; // the landing cell from (11, 11); the unit stays there when it is (11, 11)
};

class RestOnRock : public RockOrders, public ::testing::WithParamInterface<RestCase> {};

// The unit stands at the rock's point (11, 11): it faces the point's octant, climbs on, rests no time,
// jumps down along its heading and idles on the ground.
TEST_P(RestOnRock, JumpsDownItsDistanceAlongItsHeading) {
    const RestCase& c = GetParam();
    one_item_catalogue({point("USE_ROCK", 0, 0, c.octant)});
    FixtureUnit& u = animal(c.cls, 11, 11);
    u.adult = c.adult;
    const Item& rock = held_item(u, 11, 11);
    ASSERT_EQ(u.set_order(c.order, 11, 11, rock.id, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(u.orders[0].unit_order.para2, c.octant);
    const Actions seen = play(u, 60);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(u.cell_x, c.land_x);
    EXPECT_EQ(u.cell_z, c.land_z);
    EXPECT_EQ(u.floor_item, 0u);
    EXPECT_EQ(seen.back(), idle);
    EXPECT_EQ(tasks.log, finished);
}

INSTANTIATE_TEST_SUITE_P(
    Landings, RestOnRock,
    testing::Values(RestCase{"Lion", "UNIT_ORDER_LION_LIE_ON_CAT_ROCK", plain_animal, false, 4, 2, 11},
                    RestCase{"YoungLeopard", "UNIT_ORDER_LEOPARD_LIE_ON_CAT_ROCK", leopard, false, 0, 18, 11},
                    RestCase{"GrownLeopard", "UNIT_ORDER_LEOPARD_LIE_ON_CAT_ROCK", leopard, true, 0, 20, 11},
                    RestCase{"YoungPanther", "UNIT_ORDER_PANTHER_LIE_ON_CAT_ROCK", plain_animal, false, 2, 11, 19},
                    RestCase{"YoungPuma", "UNIT_ORDER_PUMA_LIE_ON_CAT_ROCK", plain_animal, false, 6, 11, 4},
                    RestCase{"Hippo", "UNIT_ORDER_HIPPO_LIE_ON_SUN_ROCK", plain_animal, false, 4, 0, 11},
                    // A diagonal heading has no landing: the cat steps off where it is.
                    RestCase{"Diagonal", "UNIT_ORDER_CHEETAH_LIE_ON_CAT_ROCK", plain_animal, true, 1, 11, 11}),
    [](const auto& info) { return std::string(info.param.name); });

// A cat away from its rock walks to the point it holds (turning on the way and walking on), faces the
// point's octant there, climbs on and jumps down ahead.
TEST_F(RockOrders, ACatWalksToItsPointFirst) {
    one_item_catalogue({point("USE_ROCK", 0, 0, 0)});
    FixtureUnit& u = animal(plain_animal, 11, 5);
    const Item& rock = held_item(u, 11, 11);
    ASSERT_EQ(u.set_order("UNIT_ORDER_LION_LIE_ON_CAT_ROCK", 11, 11, rock.id, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(u.action.kind, action_kind::walk);
    const Actions seen = play(u, 300);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 255), seen.end()); // climbed on
    EXPECT_EQ(u.cell_x, 20);
    EXPECT_EQ(u.cell_z, 11);
    EXPECT_EQ(tasks.log, finished);
}

// A rock nearer its cage's fence than the jump: the cat lands on the last cell of its cage along its heading,
// not over the fence.
TEST_F(RockOrders, ACatJumpsDownInsideItsCage) {
    one_item_catalogue({point("USE_ROCK", 0, 0, 4)});
    park.cage(6, 6, 16, 16);
    FixtureUnit& u = animal(plain_animal, 11, 11);
    const Item& rock = held_item(u, 11, 11);
    ASSERT_EQ(u.set_order("UNIT_ORDER_LION_LIE_ON_CAT_ROCK", 11, 11, rock.id, 0, -1, 0, 0, none), 1);
    play(u, 60);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(u.cell_x, 6);
    EXPECT_EQ(u.cell_z, 11);
    EXPECT_EQ(u.floor_item, 0u);
    EXPECT_EQ(tasks.log, finished);
}

struct ShortJumpCase {
    const char* name;
    int blocked_from, blocked_to; // cells of row 11 the cat cannot stand on
    int land_x;                   // where it ends up; 11 is where it lay
};

class ShortJump : public RockOrders, public ::testing::WithParamInterface<ShortJumpCase> {};

// A rock three cells inside the fence of cage 6..16: the shortened jump takes the farthest cell of the cage the
// cat can stand on, and with none it steps off where it lay instead of staying on the rock for ever.
TEST_P(ShortJump, LandsWhereTheCatCanStand) {
    const ShortJumpCase& c = GetParam();
    one_item_catalogue({point("USE_ROCK", 0, 0, 4)});
    park.cage(6, 6, 16, 16);
    FixtureUnit& u = animal(plain_animal, 11, 11);
    for (int x = c.blocked_from; x <= c.blocked_to; ++x) park.zoo.cell(x, 11)->set_kind(cell_blocked);
    const Item& rock = held_item(u, 11, 11);
    ASSERT_EQ(u.set_order("UNIT_ORDER_LION_LIE_ON_CAT_ROCK", 11, 11, rock.id, 0, -1, 0, 0, none), 1);
    play(u, 60);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(u.cell_x, c.land_x);
    EXPECT_EQ(u.cell_z, 11);
    EXPECT_EQ(u.floor_item, 0u);
    EXPECT_EQ(tasks.log, finished);
}

INSTANTIATE_TEST_SUITE_P(Cages, ShortJump,
                         testing::Values(ShortJumpCase{"LastCellsTaken", 6, 7, 8},
                                         ShortJumpCase{"EveryCellTaken", 6, 10, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RockOrders, ACatStaysOnItsRockWhileTheLandingCellIsTaken) {
    one_item_catalogue({point("USE_ROCK", 0, 0, 4)});
    FixtureUnit& u = animal(plain_animal, 11, 11);
    FixtureUnit& other = park.add_unit(plain_animal, 2, 11);
    const Item& rock = held_item(u, 11, 11);
    ASSERT_EQ(u.set_order("UNIT_ORDER_LION_LIE_ON_CAT_ROCK", 11, 11, rock.id, 0, -1, 0, 0, none), 1);
    int left = 0;
    const Actions seen = play(u, 30, &left);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(seen.back(), 256); // the loop again
    EXPECT_EQ(u.floor_item, rock.id);
    other.set_cell_position(2, 15);
    play(u, 5);
    EXPECT_EQ(u.cell_x, 2);
    EXPECT_EQ(tasks.log, finished);
}

TEST_F(RockOrders, TheRestTimeCountsFromTheClimb) {
    one_item_catalogue({point("USE_ROCK", 0, 0, 4)});
    FixtureUnit& u = animal(plain_animal, 11, 11);
    const Item& rock = held_item(u, 11, 11);
    ASSERT_EQ(u.set_order("UNIT_ORDER_LION_LIE_ON_CAT_ROCK", 11, 11, rock.id, 1000, -1, 0, 0, none), 1);
    app_game_time_ms += 5000; // the time before the climb does not count
    int left = 0;
    play(u, 8, &left);
    EXPECT_EQ(left, 1);
    play(u, 10, &left);
    EXPECT_EQ(left, 0);
}

struct KomodoCase {
    const char* name;
    const char* order;
    bool adult;
    uint16_t end;
    int end_x;          // the cell it leaves the item on
    uint8_t end_octant; // its heading then
};

class KomodoRest : public RockOrders, public ::testing::WithParamInterface<KomodoCase> {};

// The Komodo dragon at (11, 11) faces octant 0 on its item and rests no time.
TEST_P(KomodoRest, LeavesItsItemItsOwnWay) {
    const KomodoCase& c = GetParam();
    one_item_catalogue({point("USE_SUNBROCK_KDRAGON", 0, 0, 0), point("USE_SUNBROCK_KDRAGON_END", 2, 0, 0)});
    FixtureUnit& u = animal(plain_animal, 11, 11);
    u.adult = c.adult;
    const Item& rock = held_item(u, 11, 11);
    ASSERT_EQ(u.set_order(c.order, 11, 11, rock.id, 0, -1, 0, 0, none), 1);
    const Actions seen = play(u, 30);
    ASSERT_EQ(u.order_count, 0);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], c.end);
    EXPECT_EQ(u.cell_x, c.end_x);
    EXPECT_EQ(u.heading.get_octant(), c.end_octant);
    EXPECT_EQ(u.floor_item, 0u);
    EXPECT_EQ(tasks.log, finished);
}

INSTANTIATE_TEST_SUITE_P(
    Items, KomodoRest,
    testing::Values(KomodoCase{"HeadOnRock", "UNIT_ORDER_KDRAGON_HEAD_ON_ROCK", true, 911, 11, 0},
                    KomodoCase{"ClimbRock", "UNIT_ORDER_KDRAGON_CLIMB_ROCK", true, 915, 11, 4},
                    KomodoCase{"HollowLog", "UNIT_ORDER_KDRAGON_CLIMB_HOLLOW_LOG", false, 923, 11, 4},
                    KomodoCase{"GrownOnTheSunRock", "UNIT_ORDER_KDRAGON_CLIMB_SB_ROCK", true, 919, 13, 0},
                    KomodoCase{"YoungOnTheSunRock", "UNIT_ORDER_KDRAGON_CLIMB_SB_ROCK", false, 919, 13, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The Komodo dragon's resting orders may be replaced; the cat rocks' may not.
TEST_F(RockOrders, AKomodoDragonsRestMayBeInterrupted) {
    one_item_catalogue({point("USE_ROCK", 0, 0, 0)});
    FixtureUnit& u = animal(plain_animal, 11, 11);
    const Item& rock = held_item(u, 11, 11);
    ASSERT_EQ(u.set_order("UNIT_ORDER_KDRAGON_CLIMB_ROCK", 11, 11, rock.id, 30000, -1, 0, 0, none), 1);
    play(u, 5);
    EXPECT_EQ(u.set_order("UNIT_ORDER_IDLE", 0, 0, 0, 0, -1, 0, 0, none), 1);
}

} // namespace
