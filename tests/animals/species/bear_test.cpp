// The bears: their record, the poses chosen by what they carry or do, their weather reactions, the idles
// that leave deep water first, digging on their own ground and the toys, trees and logs they use.
#include "animals/species/bear.h"
#include "animals/species/bear_food.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/unit_constants.h"
#include "units/unit_game_side.h"
#include "units/zoo_units.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Played = std::vector<std::string>;

// Every suite in this file builds on this fixture. It fills the global catalogues (orders,
// animations, items, terrains) in its constructor and empties them in its destructor, so tests
// share no rows. The tests drive a task by hand: process_task queues an order, finish_order
// reports how it ended, and the task moves to its next state.
class Bears : public ::testing::Test {
protected:
    Bears() {
        // Subspecies 1..5 of the bear class: the dig and the lightning name 2, 3 and 4.
        for (int s = 1; s <= 5; ++s) {
            // The tests rely on the numbers handed out here being 1 to 5 in loop order. bear(2,
            // ...) picks the row at index 1, while the meals and the young bears name subspecies 2
            // by the literal number. Another subspecies made before this loop would shift them
            // apart.
            const uint16_t sub = world.subspecies(("Bear " + std::to_string(s)).c_str(), UBear::factory_id);
            // Two rows for each subspecies: a female of one cell in models and a male of two by
            // two cells in big_models. The size matters to the footprint, water and ice tests, and
            // to the size an item's point asks for.
            models.push_back(world.model(sub, 'F', 'A', {1, 1, 1}));
            big_models.push_back(world.model(sub, 'M', 'A', {2, 2, 1}));
        }
        // Each order is a single sub-order with a play time of 100000. No test here moves the
        // clock forward, so an order ends when the test calls finish_order, with the result the
        // test chooses.
        for (const char* name :
             {"ORDER_BEAR_SCRATCH_EAR", "ORDER_BEAR_IDLE_LIE", "ORDER_BEAR_PLAY_WITH_TOE", "ORDER_BEAR_ROLL",
              "ORDER_BEAR_SICK_LIE", "ORDER_BEAR_SCRATCH_USE_LEG", "ORDER_BEAR_IDLE_SCARED", "ORDER_BEAR_SWING_HEAD",
              "ORDER_DIG", "ORDER_BEAR_CLAW_TREE", "ORDER_BEAR_BITE_TREE", "ORDER_PLAY_WITH_BRANCHES",
              "ORDER_BEAR_PLAY_WITH_BARREL", "ORDER_BEAR_PLAY_SCRATCHING_POST", "ORDER_BEAR_PLAY_WITH_PBEAR_ROCK",
              "ORDER_BEAR_LIE_ON_LOG"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    // This body runs after the members of a derived fixture are gone but before the world and the
    // catalogue of this one. The walk chance is a global that the item tests set to 0 or 100, so
    // without the last line it would carry over into later tests.
    ~Bears() override {
        order_res.deinit();
        animation_res.deinit();
        item_array.clear();
        item_res.deinit();
        terrain_res.deinit();
        unit_fwalkcha = saved_walk_chance;
    }
    UBear& bear(int subspecies, int x, int z, bool big = false) {
        const auto& rows = big ? big_models : models;
        // The cast is to a reference, so a factory that made another animal would throw
        // std::bad_cast and fail the test here, not at some later check. The subspecies counts
        // from 1, hence the minus one.
        return dynamic_cast<UBear&>(world.add(world.record(rows[static_cast<size_t>(subspecies - 1)]), x, z));
    }
    // Needs at least one queued order, as it reads the first entry without looking at the count.
    // An order from the catalogue gives its name; a built-in unit order has no definition and
    // gives "MOVE" or "UNIT" with its number.
    static std::string queued(const UAnimal& a) {
        const auto& o = a.orders[0];
        if (o.order.definition) return o.order.definition->name;
        return o.unit_order.id == unit_order_id::move ? "MOVE" : "UNIT" + std::to_string(o.unit_order.id);
    }
    // Runs the task to its end, every order and sub-task succeeding; the orders and sub-tasks, in turn.
    static Played run(UAnimal& a, uint32_t t, int32_t parameter = 0) {
        Played played;
        a.set_task(t, parameter);
        // The limit of 30 ticks turns a task that does not end into a failed comparison instead of
        // a hanging test. A caller that wants to know whether the task really ended checks
        // task.task afterwards.
        for (int tick = 0; tick < 30 && a.task.task; ++tick) {
            // Another number here means the task has begun a sub-task and waits behind it. It is
            // noted as, say, "task7" and ended as successful, which brings the saved task back for
            // the next tick. A sub-task with the same number as the task itself could not be told
            // apart.
            if (a.task.task != t) {
                played.push_back("task" + std::to_string(a.task.task));
                a.end_task(1);
                continue;
            }
            a.process_task();
            // The order is finished in the tick that queued it, so the next process_task meets an
            // empty queue and the task's handling of the result has already run.
            if (a.order_count > 0) {
                played.push_back(queued(a));
                test::AnimalWorld::finish_order(a, 1);
            }
        }
        return played;
    }
    // Every corner of the map of one terrain, whose terrain class is given.
    void ground(uint16_t terrain_class) {
        // Corners name their terrain counting from 1, so the flag 1 set below means terrains[0].
        // The resize drops any further terrain, so a fixture that wants a second one adds it after
        // this call. The loops run up to and including width and depth because a map has one more
        // corner than cells each way.
        terrain_res.terrains.resize(1);
        terrain_res.terrains[0].terrain_class = terrain_class;
        Zoo& z = world.park.zoo;
        for (int x = 0; x <= z.width; ++x)
            for (int y = 0; y <= z.depth; ++y) z.corner(x, y)->flags = 1;
    }
    // Pond water over one cell whose ground lies at a height.
    void pond(int x, int z, float ground_height) {
        // The water level is made from height 0, so the ground height is the depth with its sign
        // turned: ground at -21 lies under 21 units of water.
        world.park.heights(x, z, x, z, ground_height);
        ZooCell* c = world.park.zoo.cell(x, z);
        c->set_water_kind(water_pond);
        c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(0.0f)));
    }

    // Members are built in the order they are declared and destroyed in reverse, so the catalogue
    // exists before the world and outlives it. Keep it first.
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    std::vector<uint16_t> models, big_models;
    // Read before the constructor's body runs and before a test can change the global, so it holds
    // the value the destructor has to put back.
    float saved_walk_chance = unit_fwalkcha;
};

// A seed under which the next draws of the given ranges come out as wanted.
uint32_t seed_for(std::initializer_list<std::array<int32_t, 3>> draws) {
    // Tries seeds in turn until the draws match. List the draws in the order the code under test
    // makes them, with the same ranges. For {0, 100, 12} and {0, 1, 0} about one seed in 202 fits.
    // The search itself uses up the draws, so the caller must set the returned seed again.
    for (uint32_t seed = 1; seed < 1000000; ++seed) {
        misc.set_seed(seed);
        bool all = true;
        // After the first mismatch the remaining draws are skipped. That does no harm, since each
        // new seed starts the sequence afresh.
        for (const auto& d : draws) all = all && misc.random_range(d[0], d[1]) == d[2];
        if (all) return seed;
    }
    // ADD_FAILURE marks the test as failed but lets it run on, which is why a value is still
    // returned. ASSERT macros cannot be used in a function that returns one.
    ADD_FAILURE() << "no seed found";
    return 0;
}

TEST_F(Bears, TheFactoryMakesABearWhoseRecordIsOneByteOfCarriedFood) {
    test::TempGameDir dir;
    UBear& b = bear(2, 2, 2);
    EXPECT_EQ(b.as_UBear(), &b);
    EXPECT_EQ(b.as_UCamel(), nullptr);
    EXPECT_EQ(b.carrying_food, 0);
    EXPECT_EQ(UAnimal::species_piece_size(UBear::factory_id), UBear::record_size);

    b.carrying_food = 1;
    {
        // The inner scope ends the writing File before the bytes are read back from the folder.
        File file;
        ASSERT_TRUE(file.create("B.SAV", 0, 1));
        ASSERT_TRUE(b.write(file));
    }
    const std::string all = dir.read("B.SAV");
    // The animal's save ends with its species piece: the size word, then the one byte.
    ASSERT_GE(all.size(), 3u);
    // The expected tail is the size word 1 with its low byte first (01 00), then the carried food,
    // 1. The length 3 has to be given, because a string built from the literal alone would stop at
    // the zero byte.
    EXPECT_EQ(all.substr(all.size() - 3), std::string("\x01\x00\x01", 3));

    File in;
    ASSERT_TRUE(in.open("B.SAV", 0, 1));
    // A fresh bear starts without food, so the 1 checked below can come from the file alone. The
    // carrying pose then follows from that byte, with no separate record of the pose.
    UBear back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.carrying_food, 1);
    EXPECT_EQ(back.get_condition(), UBear::condition_carrying);
}

struct ConditionCase {
    const char* name;
    uint8_t carrying;
    uint32_t task, state;
    int16_t condition; // -1: the animal's own
};

// The rows fix the order of the checks. Carried food wins over the slide (16, not 9). Task 73
// counts as carrying from state 266, after the theft, and not in 265. The slide needs both task 70
// and state 253, so either one alone falls back to the animal's own pose.
const ConditionCase condition_cases[] = {
    {"carrying_food", 1, 0, 0, 16},
    {"carrying_food_while_sliding", 1, 70, 253, 16},
    {"carrying_a_stolen_drink", 0, 73, 266, 16},
    {"stealing_before_the_drink", 0, 73, 265, -1},
    {"sliding_on_ice", 0, 70, 253, 9},
    {"lying_on_ice", 0, 70, 252, -1},
    {"the_slide_state_of_another_task", 0, 71, 253, -1},
    {"idle", 0, 0, 0, -1},
};

class BearCondition : public Bears, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(BearCondition, PicksThePose) {
    const ConditionCase& c = GetParam();
    UBear& b = bear(4, 2, 2);
    b.block.health = 5; // sick: the animal's own condition is not 0
    // The qualified call passes by the bear's override and gives the value the rows with -1
    // expect. It is asked for at run time, so the table need not fix the number of a sick animal's
    // pose.
    const int16_t own = b.UAnimal::get_condition();
    b.carrying_food = c.carrying;
    b.task.task = c.task;
    b.task.state = c.state;
    EXPECT_EQ(b.get_condition(), c.condition < 0 ? own : c.condition);
}

// The generator turns each row's name into part of the test's name. GoogleTest wants such names
// unique within the suite and made of letters, digits and underscores, which a new row must keep
// to.
INSTANTIATE_TEST_SUITE_P(Table, BearCondition, ::testing::ValuesIn(condition_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LightningCase {
    const char* name;
    int subspecies;
    int32_t draw, second; // second -1: no second draw
    int32_t consumed;
    uint32_t task;
};

// The first draw is from 0 to 100, and 70 and 71 mark the edge between reacting and doing nothing.
// The second draw, 0 or 1, picks between pacing (63) and roaring (22) for subspecies 4. The last
// row has the same two draws with subspecies 5 and still roars, so the choice hangs on the
// subspecies too.
const LightningCase lightning_cases[] = {
    {"draw_71_nothing", 2, 71, -1, 0, 0},
    {"draw_100_nothing", 4, 100, -1, 0, 0},
    {"draw_70_roars", 2, 70, -1, 1, 22},
    {"draw_0_roars", 3, 0, -1, 1, 22},
    {"polar_bear_second_draw_0_paces", 4, 12, 0, 1, 63},
    {"polar_bear_second_draw_1_roars", 4, 12, 1, 1, 22},
    {"another_subspecies_never_paces", 5, 12, 0, 1, 22},
};

class BearLightning : public Bears, public ::testing::WithParamInterface<LightningCase> {};

TEST_P(BearLightning, ReactsByTheDraws) {
    const LightningCase& c = GetParam();
    UBear& b = bear(c.subspecies, 2, 2);
    // The seed is set after the bear is made, so nothing drawn while making it can shift the
    // sequence. Without a second draw in the row, the first alone is fixed and what follows is
    // left open.
    if (c.second < 0) misc.set_seed(seed_for({{0, 100, c.draw}}));
    else misc.set_seed(seed_for({{0, 100, c.draw}, {0, 1, c.second}}));
    EXPECT_EQ(b.on_event(go_event_lightning, nullptr), c.consumed);
    EXPECT_EQ(b.task.task, c.task);
    if (c.task == 63) {
        EXPECT_EQ(b.task.state, 219u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BearLightning, ::testing::ValuesIn(lightning_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bears, SnowSendsTheBearIntoItsShelterForAsLongAsItFalls) {
    UBear& b = bear(2, 2, 2);
    EXPECT_EQ(b.on_event(go_event_start_snow, nullptr), 1);
    EXPECT_EQ(b.task.task, 29u);
    EXPECT_EQ(b.task.parameter, -1);

    // A bear whose gate refuses takes neither weather, and the unit does not see them either.
    b.set_task(0, 0);
    // Being inside an item is what closes the gate here. The seed gives a first draw of 5, well
    // within the 0 to 70 that makes a bear react, so the 0 returned for lightning comes from the
    // gate and not from chance.
    b.inside_item = 3;
    misc.set_seed(seed_for({{0, 100, 5}}));
    EXPECT_EQ(b.on_event(go_event_lightning, nullptr), 0);
    EXPECT_EQ(b.on_event(go_event_start_snow, nullptr), 0);
    EXPECT_EQ(b.task.task, 0u);
}

struct WaterIdleCase {
    const char* name;
    uint32_t task;
    float ground;    // the ground under one cell of the bear's footprint
    bool pond_water; // pond water over it
    Played played;
};

// The edge lies between -20, where the bear stays and plays its order, and -21, where it walks
// out. Walking out uses up the whole task: "MOVE" stands alone and the idle does not follow. Task
// 69 differs, as low ground without any water is enough to make it end with nothing played.
const WaterIdleCase water_idle_cases[] = {
    {"scratch_dry", 47, 0, false, {"ORDER_BEAR_SCRATCH_EAR"}},
    {"lie_at_minus_20_stays", 55, -20, true, {"ORDER_BEAR_IDLE_LIE"}},
    {"lie_at_minus_21_walks_out_only", 55, -21, true, {"MOVE"}},
    {"toe_in_deep_water_walks_out_only", 57, -50, true, {"MOVE"}},
    {"roll_dry", 65, 0, false, {"ORDER_BEAR_ROLL"}},
    {"sick_lie_in_deep_water", 67, -50, true, {"MOVE"}},
    {"scratch_with_leg_dry", 69, 0, false, {"ORDER_BEAR_SCRATCH_USE_LEG"}},
    {"scratch_with_leg_over_a_low_corner_without_water", 69, -21, false, {}},
    {"scratch_with_leg_at_minus_20", 69, -20, false, {"ORDER_BEAR_SCRATCH_USE_LEG"}},
};

class BearWaterIdle : public Bears, public ::testing::WithParamInterface<WaterIdleCase> {};

TEST_P(BearWaterIdle, LeavesDeepWaterBeforeItsOrder) {
    const WaterIdleCase& c = GetParam();
    // A bear of 2 × 2 cells at (2, 2): only its far cell (3, 3) is low.
    if (c.pond_water) pond(3, 3, c.ground);
    else world.park.heights(3, 3, 3, 3, c.ground);
    UBear& b = bear(2, 2, 2, true);
    ASSERT_EQ(b.size, 2);
    // The parameter packs two 16-bit halves, and the low one holds the order's repeats, here 4.
    // The run returns the orders played, so a walk out of the water shows up as "MOVE" in place of
    // the idle's name.
    EXPECT_EQ(run(b, c.task, 0x00010004), c.played);
    EXPECT_EQ(b.task.task, 0u);
    EXPECT_EQ(b.last_task.task, c.task);
}

INSTANTIATE_TEST_SUITE_P(Table, BearWaterIdle, ::testing::ValuesIn(water_idle_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bears, TheOneStateAndOneOrderIdlesPlayTheirOrderWithItsRepeats) {
    UBear& b = bear(4, 2, 2);
    // The low half, 3, arrives as the order's para1. The start state and the result state are both
    // 219, as this idle consists of one state, so the order's end is also the task's end, even
    // when the order fails.
    b.set_task(63, 0x00050003);
    EXPECT_EQ(b.task.state, 219u);
    EXPECT_EQ(b.task.result_state, 219u);
    b.process_task();
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(queued(b), "ORDER_BEAR_SWING_HEAD");
    EXPECT_EQ(b.orders[0].order.para1, 3);
    test::AnimalWorld::finish_order(b, 0);
    EXPECT_EQ(b.task.task, 0u); // ended with the order's result

    EXPECT_EQ(run(b, 56, 7), Played{"ORDER_BEAR_IDLE_SCARED"});
}

struct DigCase {
    const char* name;
    int subspecies;
    uint16_t terrain_class;
    float height; // of the whole map
    Played played;
};

// Subspecies 2 and 3 accept terrain class 1 and refuse or are not tried on others. Subspecies 4
// accepts 14 and 7 but not 1, and 5 accepts even class 9. An empty list means the search found no
// spot; "MOVE" alone means a spot was found and walked to, without the dig that 2 and 3 add.
const DigCase dig_cases[] = {
    {"brown_bear_on_class_1", 2, 1, 0, {"MOVE", "ORDER_DIG"}},
    {"subspecies_3_on_class_1", 3, 1, 0, {"MOVE", "ORDER_DIG"}},
    {"brown_bear_on_class_7_finds_no_spot", 2, 7, 0, {}},
    {"polar_bear_on_ice_walks_and_ends", 4, 14, 0, {"MOVE"}},
    {"polar_bear_on_class_7_walks_and_ends", 4, 7, 0, {"MOVE"}},
    {"polar_bear_on_class_1_finds_no_spot", 4, 1, 0, {}},
    {"another_subspecies_walks_anywhere_and_ends", 5, 9, 0, {"MOVE"}},
    {"ground_at_minus_20_never_counts", 2, 1, -20, {}},
};

class BearDig : public Bears, public ::testing::WithParamInterface<DigCase> {};

TEST_P(BearDig, SearchesItsGroundAndDigsOnlyAsABrownBear) {
    const DigCase& c = GetParam();
    ground(c.terrain_class);
    // The height goes over the whole map, so no cell is left that could pass the height check by
    // chance. In the last row the terrain class fits and the height of -20 alone rules every spot
    // out.
    world.park.heights(0, 0, world.park.zoo.width - 1, world.park.zoo.depth - 1, c.height);
    UBear& b = bear(c.subspecies, 3, 3);
    misc.set_seed(77);
    const Played played = run(b, 48, 2);
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(b.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, BearDig, ::testing::ValuesIn(dig_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bears, TheDigSpotLiesInTheCageOrWithinTwentyCellsOutsideOne) {
    ground(1);
    UBear& caged = bear(2, 3, 3);
    UBear& free_bear = bear(2, 14, 10);
    // The spot is drawn at random, so one seed would prove little. Twenty seeds are tried and each
    // must give a walk that ends within the cage's cells, 1 to 5 both ways.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        misc.set_seed(seed);
        caged.set_task(48, 0);
        // The first tick passes the start state and the second searches and queues the walk. The
        // task and the queue are cleared after each seed, or the next round would still hold this
        // walk.
        caged.process_task();
        caged.process_task();
        ASSERT_EQ(caged.order_count, 1) << seed;
        EXPECT_TRUE(caged.orders[0].unit_order.x >= 1 && caged.orders[0].unit_order.x <= 5) << seed;
        EXPECT_TRUE(caged.orders[0].unit_order.z >= 1 && caged.orders[0].unit_order.z <= 5) << seed;
        caged.set_task(0, 0);
        caged.clear_orders();
    }
    // Outside every cage the search reaches beyond the cage's cells.
    bool beyond = false;
    for (uint32_t seed = 1; seed <= 20 && !beyond; ++seed) {
        misc.set_seed(seed);
        free_bear.set_task(48, 0);
        free_bear.process_task();
        free_bear.process_task();
        // One spot with x above 5 is enough to show that the free bear's search is not held to the
        // cage, so the loop stops there. A seed that finds no spot queues nothing and is passed
        // over.
        if (free_bear.order_count == 1) beyond = free_bear.orders[0].unit_order.x > 5;
        free_bear.set_task(0, 0);
        free_bear.clear_orders();
    }
    EXPECT_TRUE(beyond);
}

// The items the bears use, one of each, footprint 1 × 1, on the ground list.
enum BearItem {
    // The values double as catalogue row numbers, which start at 1, and must keep the order of the
    // rows table in the BearItems constructor, where a running counter assigns them. A new item
    // goes at the end of both, and bear_item_count must then name it.
    tree = 1,
    branch,
    barrel,
    scratching_post,
    polar_rock,
    log,
    small_barrel,
    bear_item_count = small_barrel
};

class BearItems : public Bears {
protected:
    BearItems() : items(320, bear_item_count, item_type_ground) {
        struct Row {
            const char* name;
            uint16_t item_class, item_type;
            const char* point;
            uint8_t size;
        };
        // Both barrels have item type 140 and the same point name, but the second one's point is
        // of size 2. A bear of one cell must pass it over, so a search that looked at type and
        // name alone would be caught.
        const Row rows[] = {
            {"TREE", 3, 10, "USE_TREE_BEAR2", 1},       {"BRANCH", 2, 62, "USE_BRANCH_BEAR", 1},
            {"BARREL", 2, 140, "USE_BARREL_BEAR", 1},   {"SCRATCHP", 2, 145, "USE_SCRATCHP_BEAR", 1},
            {"PBROCK", 2, 144, "USE_PEARROCK_BEAR", 1}, {"LOG", 2, 68, "USE_LOG_BEAR", 1},
            {"BARREL2", 2, 140, "USE_BARREL_BEAR", 2}, // a point for bigger bears only
        };
        int k = 1;
        for (const Row& r : rows) {
            ItemInfo& info = items.item(k++, r.name, r.item_class, r.item_type, 1, 1);
            // The height limits are set far apart so that the ground's height has no say in
            // whether these items can stand or be used.
            info.min_ground_height = -1000.0f;
            info.max_ground_height = 1000.0f;
            // Each item gets one group with one point, set one cell off the item itself. With a
            // single point, occupant(1) is the whole question of whether the item is in use.
            test::set_interact_groups(info, {{{r.point, 0, 1, r.size}}});
        }
    }
    uint32_t place(BearItem k, int x, int z) {
        // The item lives in the global item array, and registering it is what lets the zoo's
        // searches find it. Taking a log off the zoo again is enough to make a bear overlook it,
        // as the walk chance test shows.
        const uint32_t id = item_array.add(world.park.index, static_cast<int16_t>(k), 0, static_cast<int16_t>(x),
                                           static_cast<int16_t>(z));
        world.park.zoo.register_item(item_array.item(id));
        return id;
    }

    test::ItemCatalogueBuilder items;
};

// The table sets the reach of each search. Task 49 takes a tree outside the bear's cage. The toys
// must stand on cells of the bear's own cage, so (5, 5), which belongs to a second one, does not
// count. The log is judged by the cage's rectangle alone, so (5, 5) does count, and a bear in no
// cage may use one anywhere.
struct ItemTaskCase {
    const char* name;
    uint32_t task;
    BearItem item;
    int item_x, item_z;
    bool caged; // the bear in the cage (x, z 1..5), else far outside it
    bool chosen;
};

// (5, 5) lies in the cage's rectangle but carries a second cage's id.
const ItemTaskCase item_task_cases[] = {
    {"claw_a_tree_outside_the_cage", 49, tree, 10, 9, true, true},
    {"bite_a_tree_in_the_cage", 50, tree, 3, 4, true, true},
    {"branches_anywhere", 58, branch, 14, 10, false, true},
    {"barrel_in_the_cage", 60, barrel, 4, 4, true, true},
    {"barrel_outside_the_cage", 60, barrel, 10, 9, true, false},
    {"barrel_on_another_cages_cell", 60, barrel, 5, 5, true, false},
    {"barrel_for_a_bear_in_no_cage", 60, barrel, 4, 4, false, false},
    {"barrel_whose_point_is_of_another_size", 60, small_barrel, 4, 4, true, false},
    {"scratching_post_in_the_cage", 61, scratching_post, 2, 4, true, true},
    {"scratching_post_is_no_barrel", 60, scratching_post, 2, 4, true, false},
    {"polar_bear_rock_in_the_cage", 62, polar_rock, 4, 2, true, true},
    {"log_on_another_cages_cell", 68, log, 5, 5, true, true},
    {"log_outside_the_cage_rectangle", 68, log, 10, 9, true, false},
    {"log_anywhere_for_a_bear_in_no_cage", 68, log, 10, 9, false, true},
};

class BearItemTask : public BearItems, public ::testing::WithParamInterface<ItemTaskCase> {};

TEST_P(BearItemTask, UsesAFreePointOfItsItems) {
    const ItemTaskCase& c = GetParam();
    static const char* const orders[] = {nullptr,
                                         "ORDER_BEAR_CLAW_TREE",
                                         "ORDER_BEAR_BITE_TREE",
                                         "ORDER_PLAY_WITH_BRANCHES",
                                         "ORDER_BEAR_PLAY_WITH_BARREL",
                                         "ORDER_BEAR_PLAY_SCRATCHING_POST",
                                         "ORDER_BEAR_PLAY_WITH_PBEAR_ROCK",
                                         "ORDER_BEAR_LIE_ON_LOG"};
    const auto order_of = [&](uint32_t t) -> std::string {
        switch (t) {
        case 49: return orders[1];
        case 50: return orders[2];
        case 58: return orders[3];
        case 60: return orders[4];
        case 61: return orders[5];
        case 62: return orders[6];
        default: return orders[7];
        }
    };
    // With a chance of 0 a bear that finds nothing ends its task instead of walking about, unless
    // the draw is itself 0. The fixed seed below keeps the draws the same from run to run.
    unit_fwalkcha = 0;
    world.park.cage(5, 5, 5, 5);
    const uint32_t id = place(c.item, c.item_x, c.item_z);
    UBear& b = c.caged ? bear(2, 2, 2) : bear(2, 14, 10);
    misc.set_seed(5);
    b.set_task(c.task, 0x00020003);
    // The first process_task passes the start state and the second looks for an item, reserves its
    // point and queues the order. There is no separate "MOVE" in the queue, because the order
    // names the item and its cell.
    b.process_task();
    b.process_task();
    if (!c.chosen) {
        // Nothing found must also mean nothing reserved. The task is still there after the search
        // and needs one more tick, through its finishing state, to end.
        EXPECT_EQ(b.order_count, 0);
        EXPECT_EQ(b.reservation_count, 0);
        b.process_task();
        EXPECT_EQ(b.task.task, 0u); // through the finishing state
        EXPECT_EQ(b.last_task.task, c.task);
        return;
    }
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(queued(b), order_of(c.task));
    const Order& o = b.orders[0].order;
    // The order carries the item's own cell, not the cell of the point beside it. The repeats are
    // the low half of 0x00020003, so 3.
    EXPECT_EQ(o.item, id);
    EXPECT_EQ(o.x, c.item_x);
    EXPECT_EQ(o.z, c.item_z);
    EXPECT_EQ(o.para1, 3);
    ASSERT_EQ(b.reservation_count, 1);
    // Points count from 1 and an occupied one holds the id of the animal using it. After the task
    // it must read 0 again, or the item would stay taken for every other bear.
    EXPECT_EQ(item_array.item(id)->occupant(1), static_cast<uint16_t>(b.id));
    test::AnimalWorld::finish_order(b, 1);
    b.process_task();
    // Lying on the log is followed by sub-task 7. Ending it brings task 68 back, and one more tick
    // lets that finish and release the point.
    if (c.task == 68) { // a walk about after lying on the log
        EXPECT_EQ(b.task.task, 7u);
        b.end_task(1);
        b.process_task();
    }
    EXPECT_EQ(b.task.task, 0u);
    EXPECT_EQ(b.reservation_count, 0); // released by the task's end
    EXPECT_EQ(item_array.item(id)->occupant(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BearItemTask, ::testing::ValuesIn(item_task_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BearItems, ABearWithoutBranchesWalksAboutByTheWalkChance) {
    UBear& b = bear(2, 2, 2);
    // A chance of 100 makes the walk certain, whatever is drawn. At 0 the draw has to be above 0
    // for the bear to stay, hence the fixed seed.
    unit_fwalkcha = 100;
    EXPECT_EQ(run(b, 58), Played{"task7"});
    EXPECT_EQ(b.saved_task_count, 0);
    unit_fwalkcha = 0;
    misc.set_seed(5); // a draw above 0
    EXPECT_EQ(run(b, 58), Played{});

    // A log the bear has lain on is followed by a walk; no log, no walk.
    const uint32_t id = place(log, 3, 3);
    EXPECT_EQ(run(b, 68), (Played{"ORDER_BEAR_LIE_ON_LOG", "task7"}));
    // The log is taken off the zoo's lists but stays in the item array, which the fixture clears
    // at the end. The search then finds no log, and without one no walk follows either.
    world.park.zoo.unregister_item(item_array.item(id));
    EXPECT_EQ(run(b, 68), Played{});
}

// One order as a bear got it: its name and its two parameters.
struct PairOrder {
    std::string order;
    int p4, p5;
    bool operator==(const PairOrder&) const = default;
};

// GoogleTest finds this function through the type's namespace, so it must stay in the same one as
// PairOrder. Without it a failed comparison would print raw bytes.
void PrintTo(const PairOrder& o, std::ostream* out) { *out << o.order << "(" << o.p4 << ", " << o.p5 << ")"; }

struct PairCase {
    const char* name;
    uint32_t task_a, task_b;
    bool adult_a, adult_b;
    float hunger_b;
    // The orders of a and of b other than walks; -1 in p4 or p5 names the other bear's
    // id, -3 stands for -1.
    std::vector<PairOrder> a, b;
};

// Bear a leads in every row. When the pair is an adult and a young one, age decides who plays
// which part, even if the young one leads; between two adults the leader takes the adult's part.
// In the feeding rows both bears get the same repeats, 1 for a hunger of 4 and 20 for a hunger of
// 100.
const PairCase pair_cases[] = {
    {"touch_heads", 51, 51, true, true, 0, {{"ORDER_BEAR_TOUCH_HEAD1", 6, -1}}, {{"ORDER_BEAR_TOUCH_HEAD2", 6, -1}}},
    {"adult_plays_with_young",
     52,
     52,
     true,
     false,
     0,
     {{"ORDER_BEAR_PLAY_WITH_CHILD", 0, -3}},
     {{"ORDER_BEAR_PLAY_WITH_ADULT", -1, -3}}},
    {"young_leads_the_play",
     52,
     52,
     false,
     true,
     0,
     {{"ORDER_BEAR_PLAY_WITH_ADULT", -1, -3}},
     {{"ORDER_BEAR_PLAY_WITH_CHILD", 0, -3}}},
    {"two_adults_the_leader_plays_the_adult",
     52,
     52,
     true,
     true,
     0,
     {{"ORDER_BEAR_PLAY_WITH_CHILD", 0, -3}},
     {{"ORDER_BEAR_PLAY_WITH_ADULT", -1, -3}}},
    {"feed_a_little_hungry_young",
     53,
     54,
     true,
     false,
     4,
     {{"ORDER_FEED_CHILD", 1, -3}},
     {{"ORDER_BEAR_DRINK_MILK", 1, -1}}},
    {"feed_a_starving_young",
     53,
     54,
     true,
     false,
     100,
     {{"ORDER_FEED_CHILD", 20, -3}},
     {{"ORDER_BEAR_DRINK_MILK", 20, -1}}},
    {"play_fight", 59, 59, true, true, 0, {{"ORDER_BEAR_PLAY_FIGHT1", -1, -3}}, {{"ORDER_BEAR_PLAY_FIGHT2", -1, -3}}},
};

class BearPair : public Bears, public ::testing::WithParamInterface<PairCase> {
protected:
    // The sub-task in which the two bears walk up to each other. The tests end it by hand, so no
    // real path has to be walked.
    static constexpr uint32_t walk_to_other = 542;
    BearPair() {
        for (const char* name : {"ORDER_BEAR_TOUCH_HEAD1", "ORDER_BEAR_TOUCH_HEAD2", "ORDER_BEAR_PLAY_WITH_CHILD",
                                 "ORDER_BEAR_PLAY_WITH_ADULT", "ORDER_FEED_CHILD", "ORDER_BEAR_DRINK_MILK",
                                 "ORDER_BEAR_PLAY_FIGHT1", "ORDER_BEAR_PLAY_FIGHT2"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    UBear& young(int x, int z) {
        // Makes a new model row of subspecies 2 on each call, with the age letter 'B' in place of
        // the adults' 'A'. It is of the same subspecies as the adults these tests pair it with.
        return dynamic_cast<UBear&>(world.add(world.record(world.model(2, 'F', 'B', {1, 1, 1})), x, z));
    }
    // Ticks both bears as the order layer would, every order and walk completing; the orders each got. b runs
    // first in each tick, so a is the one that finds its partner ready and leads.
    static void drive(UBear& a, UBear& b, std::vector<PairOrder> got[2], int ticks = 30) {
        for (int tick = 0; tick < ticks && (a.task.task || b.task.task); ++tick)
            for (int k : {1, 0}) {
                UBear& u = k == 0 ? a : b;
                if (u.task.task == walk_to_other) {
                    // The two bears learn their parts from the result of this walk: 1 for the
                    // leader, 2 for the other. Giving both the same result would leave the pair
                    // without two different parts.
                    u.end_task(u.meeting.leader ? 1 : 2);
                    continue;
                }
                // A bear with an order still queued is not asked again, so each order is noted
                // once. Walks have no definition; they are finished like the rest but left out of
                // the list.
                if (u.order_count == 0) u.process_task();
                if (u.order_count > 0) {
                    if (u.orders[0].order.definition) {
                        const Order& o = u.orders[0].order;
                        // The cast makes a 16-bit value of 65535 read as -1, which is what a -3 in
                        // the table is turned into.
                        got[k].push_back({o.definition->name, o.para1, static_cast<int16_t>(o.para2)});
                    }
                    test::AnimalWorld::finish_order(u, 1);
                }
            }
    }
};

TEST_P(BearPair, MeetThenPlayTheirOrders) {
    const PairCase& c = GetParam();
    UBear& a = c.adult_a ? bear(2, 2, 2) : young(2, 2);
    UBear& b = c.adult_b ? bear(2, 4, 4) : young(4, 4);
    b.block.hungry_level = c.hunger_b;
    // Thirst is set as well as hunger, because the milk has to take away both.
    b.block.thirsty_level = 30;
    a.set_task(c.task_a, 0x00090006);
    b.set_task(c.task_b, 0x00090006);
    // The link must be set from both sides: a bear whose partner is not paired with it gives up
    // its task, as a later test shows.
    a.set_partner(&b);
    b.set_partner(&a);
    std::vector<PairOrder> got[2];
    drive(a, b, got);
    // The ids each order names.
    auto named = [&](std::vector<PairOrder> orders, const UBear& other) {
        // Works on a copy of the row, since an id is known once the bears exist. With another bear
        // of id 9, for example, {6, -1} becomes {6, 9} and {0, -3} becomes {0, -1}.
        for (PairOrder& o : orders)
            for (int* p : {&o.p4, &o.p5}) {
                if (*p == -1) *p = static_cast<int>(other.id);
                else if (*p == -3) *p = -1;
            }
        return orders;
    };
    EXPECT_EQ(got[0], named(c.a, b));
    EXPECT_EQ(got[1], named(c.b, a));
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(b.task.task, 0u);
    if (c.task_b == 54) {
        EXPECT_EQ(b.block.hungry_level, 0.0f);
        EXPECT_EQ(b.block.thirsty_level, 0.0f);
        EXPECT_TRUE(b.block.animal_flags & UAnimal::flag_has_eaten);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BearPair, ::testing::ValuesIn(pair_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The young bear is fed by its own drink order only: the mother's order completing feeds nobody.
TEST_F(BearPair, AYoungWhoseDrinkFailsStaysHungry) {
    UBear& mother = bear(2, 2, 2);
    UBear& cub = young(4, 4);
    cub.block.hungry_level = 50;
    mother.set_task(53, 0);
    cub.set_task(54, 0);
    mother.set_partner(&cub);
    cub.set_partner(&mother);
    for (int tick = 0; tick < 30 && (mother.task.task || cub.task.task); ++tick)
        for (UBear* u : {&mother, &cub}) {
            if (u->task.task == walk_to_other) {
                u->end_task(u->meeting.leader ? 1 : 2);
                continue;
            }
            if (u->order_count == 0) u->process_task();
            if (u->order_count > 0) {
                const bool drink = u->orders[0].order.definition &&
                                   std::string(u->orders[0].order.definition->name) == "ORDER_BEAR_DRINK_MILK";
                // The milk order alone fails, while every walk and the mother's own order succeed.
                // If the mother's success did the feeding, the cub's hunger would drop from 50 and
                // the check below would catch it.
                test::AnimalWorld::finish_order(*u, drink ? 0 : 1);
            }
        }
    EXPECT_EQ(cub.task.task, 0u);
    EXPECT_EQ(cub.last_task.task, 54u);
    EXPECT_EQ(cub.block.hungry_level, 50.0f);
    EXPECT_FALSE(cub.block.animal_flags & UAnimal::flag_has_eaten);
}

// A partner that leaves the pair, or is gone from the park, ends the waiting bear's task with nothing played;
// a mother waits while her young has not yet reached its meeting state.
TEST_F(BearPair, APartnerThatLeavesEndsTheTask) {
    UBear& a = bear(2, 2, 2);
    UBear& b = bear(2, 4, 4);
    a.set_task(59, 0);
    b.set_task(59, 0);
    a.set_partner(&b);
    b.set_partner(&a);
    a.process_task(); // 206 → 207
    a.process_task(); // waits for b
    EXPECT_EQ(a.task.state, 207u);
    // The link from a to b is still there; what changes is that b no longer points back. That
    // alone sends a to its end state 209 on the next tick, with no order queued.
    b.set_partner(nullptr); // b is paired with nobody now
    a.process_task();
    EXPECT_EQ(a.task.state, 209u);
    EXPECT_EQ(a.order_count, 0);

    a.set_task(59, 0);
    a.set_partner(&b);
    b.set_partner(&a);
    a.process_task();
    // Here a still holds its link while the other bear is gone from the park, so a must notice
    // that its partner can no longer be found. The variable b is not used again after this.
    zoo_remove_unit(world.park.zoo, b, false, false);
    a.process_task();
    EXPECT_EQ(a.task.state, 209u);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);

    UBear& cub = young(4, 4);
    a.set_task(53, 0);
    cub.set_task(54, 0);
    a.set_partner(&cub);
    cub.set_partner(&a);
    for (int k = 0; k < 2; ++k) { // start, then the settle walk
        a.process_task();
        if (a.order_count) test::AnimalWorld::finish_order(a, 1);
    }
    EXPECT_EQ(a.task.state, 184u);
    a.process_task();
    EXPECT_EQ(a.task.task, 53u); // the young is still in its start state
    EXPECT_EQ(a.task.state, 184u);
    // The cub's state is set by hand instead of ticking it there. State 189 is where it waits to
    // meet, and seeing it is what lets the mother leave 184 and start the walk together.
    cub.task.state = 189;
    a.process_task();
    EXPECT_EQ(a.task.task, walk_to_other);
}

// The meals: a feeding station (four slots, each eaten from beside it), three foods and a fishing spot.
enum BearMeal : int16_t { feeder = 1, honey, berries, carrots, fishing_spot, bear_meal_count = fishing_spot };
// Item types, not catalogue rows. A bear's list of foods names types, while put and set_food take
// the row numbers of the enum above, so the two must not be mixed up.
constexpr uint16_t honey_type = 185, berries_type = 187, carrots_type = 188;

class BearMeals : public Bears {
protected:
    BearMeals() : items(320, bear_meal_count, item_type_ground) {
        ItemInfo& s = items.item(feeder, "FEEDER", 16, 184, 1, 1);
        // Each slot of the feeder has its own group of one point, on one of its four sides. Slots
        // count from 0 and groups from 1, so food in slot 1 is eaten at group 2, which the meal
        // test checks.
        test::set_interact_groups(s, {{{"USE_ANIMAL_EAT", 1, 0}},
                                      {{"USE_ANIMAL_EAT", -1, 0}},
                                      {{"USE_ANIMAL_EAT", 0, 1}},
                                      {{"USE_ANIMAL_EAT", 0, -1}}});
        for (auto [k, type, name] : {std::tuple{honey, honey_type, "HONEY"}, std::tuple{berries, berries_type, "BERRY"},
                                     std::tuple{carrots, carrots_type, "CARROT"}}) {
            ItemInfo& it = items.item(k, name, 15, type, 1, 1);
            test::set_interact_groups(it, {{{"USE_ANIMAL_EAT", 1, 0}}});
        }
        items.item(fishing_spot, "FISHSPOT", 2, 53, 1, 1);
        // The builder was told to make every type a ground item. Clearing the flags moves the
        // fishing spot to the other item list, and this has to come after the row for type 53
        // exists.
        test::ItemCatalogueBuilder::type(53).flags = 0; // not a ground item
        for (int k = 1; k <= bear_meal_count; ++k) {
            item_res.items.get(k)->min_ground_height = -1000.0f;
            item_res.items.get(k)->max_ground_height = 1000.0f;
        }
        // Brown bears like honey three times as much as berries and will not touch carrots.
        SubspeciesInfo& b = *species_res.get_subspecies(2);
        b.foods[0] = {honey_type, 3};
        b.foods[1] = {berries_type, 1};
        // A weight of 0 keeps the carrots on the list but out of the choice. This tests that the
        // search looks at the amount and not just at whether the type is listed.
        b.foods[2] = {carrots_type, 0};
        b.food_count = 3;
        for (const char* name : {"ORDER_BEAR_PICK_UP_FOOD", "ORDER_BEAR_EAT", "ORDER_BEAR_FISHING"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    Item& put(BearMeal thing, int x, int z, uint8_t portions = 5) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        // What the bear can eat is counted in portions, and an item with 0 is passed over. The
        // feeder itself is put down with 0, as its food sits in its slots.
        it->portions = portions;
        return *it;
    }
    // A feeding station at (3, 3) with food in the given slots (0-based).
    FeedingStation& station(std::initializer_list<std::pair<int, BearMeal>> slots) {
        auto* fs = put(feeder, 3, 3, 0).as_feeding_station();
        EXPECT_NE(fs, nullptr);
        for (auto [slot, food] : slots) {
            // Setting the food puts a food item into the slot, and that item is then filled with 5
            // portions. The two calls cannot be swapped, because an empty slot has nothing to
            // fill.
            fs->set_food(slot, food);
            fs->food_item(slot)->portions = 5;
        }
        return *fs;
    }

    test::ItemCatalogueBuilder items;
};

// The weights of honey and berries add up to 4, so the draw is from 1 to 4. Starting at the
// berries, a draw of 1 is used up by their weight of 1. A draw of 2 leaves 1 and a draw of 4
// leaves 3, both within the honey's 3. Honey is thus taken in three draws of four.
struct FoodDrawCase {
    const char* name;
    int32_t draw; // 1 .. 4
    int16_t group;
};

// Slots 1 (honey, 3), 2 (berries, 1) and 3 (carrots, 0): the walk starts at the berries.
const FoodDrawCase food_draw_cases[] = {
    {"draw_1_berries", 1, 2},
    {"draw_2_honey", 2, 1},
    {"draw_4_honey", 4, 1},
};

class BearFoodDraw : public BearMeals, public ::testing::WithParamInterface<FoodDrawCase> {};

TEST_P(BearFoodDraw, TakesFoodByItsWeight) {
    station({{0, honey}, {1, berries}, {2, carrots}});
    UBear& b = bear(2, 1, 1);
    const std::vector<FoodCandidate> found = cage_food_candidates(b);
    ASSERT_EQ(found.size(), 2u); // the carrots' weight 0 gives no candidate
    misc.set_seed(seed_for({{1, 4, GetParam().draw}}));
    const FoodCandidate* c = draw_food(found);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->group, GetParam().group);
    EXPECT_EQ(c->point, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, BearFoodDraw, ::testing::ValuesIn(food_draw_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BearMeals, FoodLyingAboutCountsOnlyWithoutAStationPlaceAndOnlyOnTheBearsCells) {
    Item& outside = put(honey, 10, 9);
    UBear& caged = bear(2, 1, 1);
    UBear& free_bear = bear(2, 14, 10);
    EXPECT_TRUE(cage_food_candidates(caged).empty());
    ASSERT_EQ(cage_food_candidates(free_bear).size(), 1u);
    EXPECT_EQ(cage_food_candidates(free_bear)[0].item, &outside);

    Item& lying = put(berries, 4, 1);
    // A food with no portions left lies on the bear's own cells and is still no candidate, so the
    // berries remain alone in the list.
    put(honey, 2, 4, 0); // none left
    ASSERT_EQ(cage_food_candidates(caged).size(), 1u);
    EXPECT_EQ(cage_food_candidates(caged)[0].item, &lying);
    // A station slot the bear eats from hides the food lying about; one of carrots does not.
    FeedingStation& fs = station({{2, carrots}});
    ASSERT_EQ(cage_food_candidates(caged).size(), 1u);
    fs.set_food(0, berries);
    fs.food_item(0)->portions = 5;
    const std::vector<FoodCandidate> found = cage_food_candidates(caged);
    ASSERT_EQ(found.size(), 1u);
    // Once the station offers something the bear eats, the berries on the ground drop out of the
    // list. The one candidate is the station itself, with the weight of the berries in its slot.
    EXPECT_EQ(found[0].item, &fs);
    EXPECT_EQ(found[0].weight, 1);
    // With nothing to choose from the draw gives a null pointer, so a caller has to check the
    // result before using it.
    EXPECT_EQ(draw_food({}), nullptr);
}

struct MealCase {
    const char* name;
    float hunger;
    int eat_repeats;
};

// The two rows fit a tenth of the hunger cut down to a whole number: 9.9 gives 0 and 100 gives 10.
// Even with 0 repeats the meal counts, and the hunger goes to 0.
const MealCase meal_cases[] = {
    {"hunger_9_9_eats_0_times", 9.9f, 0},
    {"hunger_100_eats_10_times", 100.0f, 10},
};

class BearMealRun : public BearMeals, public ::testing::WithParamInterface<MealCase> {};

TEST_P(BearMealRun, PicksUpCarriesOffAndEats) {
    const MealCase& c = GetParam();
    station({{1, berries}});
    UBear& b = bear(2, 1, 1);
    b.block.hungry_level = c.hunger;
    b.set_task(64, 0);
    EXPECT_EQ(b.task.result_state, 220u);
    b.process_task();
    b.process_task();
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(queued(b), "ORDER_BEAR_PICK_UP_FOOD");
    ASSERT_EQ(b.reservation_count, 1);
    EXPECT_EQ(b.reservations[0].group, 2);
    test::AnimalWorld::finish_order(b, 1);
    // The food is in the bear's mouth from the moment the pick-up completes, not from when it is
    // queued. The flag alone changes the pose, so the walk that follows is played with the
    // carrying one.
    EXPECT_EQ(b.carrying_food, 1);
    EXPECT_EQ(b.get_condition(), UBear::condition_carrying);
    b.process_task();
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(queued(b), "MOVE");
    // The bear carries its food to a place at most 10 cells away each way. The target is random,
    // so the test checks the range and not a cell.
    const int dx = b.orders[0].unit_order.x - b.cell_x, dz = b.orders[0].unit_order.z - b.cell_z;
    EXPECT_TRUE(dx >= -10 && dx <= 10 && dz >= -10 && dz <= 10) << dx << "," << dz;
    test::AnimalWorld::finish_order(b, 1);
    b.process_task();
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(queued(b), "ORDER_BEAR_EAT");
    EXPECT_EQ(b.orders[0].order.para1, c.eat_repeats);
    // The bear goes on carrying while it eats. The flag, the hunger and the mark for having eaten
    // all change together when the eat order completes.
    EXPECT_EQ(b.carrying_food, 1);
    test::AnimalWorld::finish_order(b, 1);
    EXPECT_EQ(b.carrying_food, 0);
    EXPECT_EQ(b.block.hungry_level, 0.0f);
    EXPECT_TRUE(b.block.animal_flags & UAnimal::flag_has_eaten);
    b.process_task();
    EXPECT_EQ(b.task.task, 0u);
    EXPECT_EQ(b.reservation_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BearMealRun, ::testing::ValuesIn(meal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A walk that fails with the food in the bear's mouth: the piece it bit off is eaten where it stands. An eat
// order that fails then ends the meal, and the end takes the carrying pose off.
TEST_F(BearMeals, AFailedCarryClearsTheCarriedFood) {
    station({{0, honey}});
    UBear& b = bear(2, 1, 1);
    b.block.hungry_level = 50;
    b.set_task(64, 0);
    b.process_task();
    b.process_task();
    test::AnimalWorld::finish_order(b, 1);
    ASSERT_EQ(b.carrying_food, 1);
    b.process_task();
    test::AnimalWorld::finish_order(b, 0);
    // A failed carry leads to 223, the state that eats, and not to the end in 224. The failed eat
    // further down does go to 224, and it is the tick in that state which clears the flag and
    // releases the station's point.
    EXPECT_EQ(b.task.state, 223u);
    b.process_task();
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(queued(b), "ORDER_BEAR_EAT");
    EXPECT_EQ(b.carrying_food, 1);
    test::AnimalWorld::finish_order(b, 0);
    EXPECT_EQ(b.task.state, 224u);
    b.process_task();
    EXPECT_EQ(b.task.task, 0u);
    EXPECT_EQ(b.carrying_food, 0);
    EXPECT_EQ(b.reservation_count, 0);
    EXPECT_EQ(b.block.hungry_level, 50.0f); // nothing eaten

    // A carry that fails and an eat that completes: a meal.
    b.set_task(64, 0);
    b.process_task();
    b.process_task();
    test::AnimalWorld::finish_order(b, 1);
    b.process_task();
    test::AnimalWorld::finish_order(b, 0);
    b.process_task();
    test::AnimalWorld::finish_order(b, 1);
    EXPECT_EQ(b.block.hungry_level, 0.0f);
    EXPECT_EQ(b.carrying_food, 0);

    // No food at all: the task passes its end without a pick-up.
    item_array.clear();
    EXPECT_EQ(run(b, 64), Played{});
}

// A toy or a meal that leaves the park while the bear's order plays ends the task at once with nothing more
// done: no walk about after the log, no carrying of food that is gone.
TEST_F(BearItems, AnItemGoneWhileItsOrderPlaysEndsTheTask) {
    // Three tasks with different endings: a toy, the log that would be followed by a walk, and a
    // tree. All three must end at once when their item is gone.
    for (auto [task, thing] : {std::pair{60u, barrel}, std::pair{68u, log}, std::pair{49u, tree}}) {
        const uint32_t id = place(thing, 3, 4);
        UBear& b = bear(2, 2, 2);
        b.set_task(task, 0);
        b.process_task();
        b.process_task();
        ASSERT_EQ(b.order_count, 1) << task;
        // The item is taken off the zoo's lists while its pointer is still good, and then removed
        // from the array. The order is finished as successful afterwards, so it is the missing
        // item and not a failed order that ends the task.
        world.park.zoo.unregister_item(item_array.item(id));
        item_array.remove(id);
        test::AnimalWorld::finish_order(b, 1);
        EXPECT_EQ(b.task.task, 0u) << task;
        EXPECT_EQ(b.last_task.task, task);
        EXPECT_EQ(b.saved_task_count, 0) << task; // no walk about begun
        EXPECT_EQ(b.reservation_count, 0) << task;
        // Each round makes its own bear on the same cell, so the last one has to leave the park
        // first.
        zoo_remove_unit(world.park.zoo, b, false, false);
    }
}

TEST_F(BearMeals, FoodGoneBeforeThePickUpCompletesIsNotCarried) {
    Item& food = put(berries, 4, 1);
    UBear& b = bear(2, 1, 1);
    b.block.hungry_level = 50;
    b.set_task(64, 0);
    b.process_task();
    b.process_task();
    ASSERT_EQ(b.order_count, 1);
    world.park.zoo.unregister_item(&food);
    item_array.remove(food.id);
    // The pick-up itself reports success. The task must look the item up again before it sets the
    // flag, or the bear would walk off with food that no longer exists.
    test::AnimalWorld::finish_order(b, 1);
    EXPECT_EQ(b.task.task, 0u);
    EXPECT_EQ(b.carrying_food, 0);
    EXPECT_EQ(b.block.hungry_level, 50.0f);
}

struct FishingCase {
    const char* name;
    int spot_x, spot_z;
    bool caged;
    Played played;
};

// A caged bear fishes within its cage and a free bear outside every cage, so each of them has one
// spot it uses and one it leaves alone. An empty list means that no spot was accepted and not even
// a walk was queued.
const FishingCase fishing_cases[] = {
    {"spot_in_the_cage", 4, 2, true, {"MOVE", "ORDER_BEAR_FISHING", "MOVE", "ORDER_BEAR_EAT"}},
    {"spot_outside_the_cage", 10, 9, true, {}},
    {"free_bear_at_a_spot_outside_every_cage", 10, 9, false, {"MOVE", "ORDER_BEAR_FISHING", "MOVE", "ORDER_BEAR_EAT"}},
    {"free_bear_never_fishes_in_a_cage", 4, 2, false, {}},
};

class BearFishing : public BearMeals, public ::testing::WithParamInterface<FishingCase> {};

TEST_P(BearFishing, FishesAtASpotOfItsOwnGround) {
    const FishingCase& c = GetParam();
    put(fishing_spot, c.spot_x, c.spot_z);
    UBear& b = c.caged ? bear(2, 2, 2) : bear(2, 14, 10);
    b.block.hungry_level = 40;
    b.set_task(66, 0);
    b.process_task();
    b.process_task();
    if (!c.played.empty()) {
        ASSERT_EQ(b.order_count, 1);
        // The walk leads to the spot's own cell, not to one beside it. The run below notes names
        // but not targets, so this is checked first and the task is then cleared and started over.
        EXPECT_EQ(b.orders[0].unit_order.x, c.spot_x);
        EXPECT_EQ(b.orders[0].unit_order.z, c.spot_z);
    }
    b.set_task(0, 0);
    b.clear_orders();
    EXPECT_EQ(run(b, 66), c.played);
    // The catch is eaten with the same order as a meal, yet the hunger stays at 40, where task 64
    // would have set it to 0.
    EXPECT_EQ(b.block.hungry_level, 40.0f); // fishing feeds nobody
    EXPECT_EQ(b.carrying_food, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BearFishing, ::testing::ValuesIn(fishing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The polar bear on a map of ice (terrain 1, class 14); terrain 2 is plain ground (class 1).
class PolarBears : public Bears {
protected:
    PolarBears() {
        // This call cuts the terrain list to one entry, so the second terrain has to be added
        // after it. In the other order the plain ground would be lost.
        ground(14);
        terrain_res.terrains.resize(2);
        terrain_res.terrains[1].terrain_class = 1;
        for (const char* name :
             {"ORDER_PBEAR_LIE_ON_ICE", "ORDER_PBEAR_LIE_ON_ICE_IDLE", "ORDER_PBEAR_LIE_ON_ICE_SLIDE_ST",
              "ORDER_PBEAR_LIE_ON_ICE_SLIDE_END", "ORDER_PBEAR_LIE_ON_ICE_RIDLE", "ORDER_PBEAR_LIE_ON_ICE_ROLL",
              "ORDER_PBEAR_LIE_ON_ICE_GET_UP", "ORDER_PBEAR_LIE_ON_ITS_BACK", "ORDER_BEAR_SHAKE_HEAD",
              "ORDER_PBEAR_STEAL_COLA", "ORDER_PBEAR_DRINK_COLA"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    void plain_corner(int x, int y) { world.park.zoo.corner(x, y)->flags = 2; }
};

// Runs the ice task with every order completing and every walk arriving; the states it passed, in turn.
std::vector<uint32_t> lie_on_ice(UBear& b, bool* slid = nullptr) {
    std::vector<uint32_t> states;
    b.set_task(70, 0x00010002);
    for (int tick = 0; tick < 40 && b.task.task == 70; ++tick) {
        // The state is noted before the tick and a repeat of the last one is left out, so a state
        // that takes several ticks appears once.
        if (states.empty() || states.back() != b.task.state) states.push_back(b.task.state);
        b.process_task();
        if (b.order_count == 0) continue;
        const auto& o = b.orders[0];
        if (o.kind == OrderQueueEntry::built_in_order && o.unit_order.id == unit_order_id::move) {
            if (b.task.state == 253) {
                // State 253 is the slide. It is an ordinary walk order with 3 as its para3, and
                // the sliding pose comes from the state, so it must be read before the order is
                // finished.
                EXPECT_EQ(o.unit_order.para3, 3);
                EXPECT_EQ(b.get_condition(), UBear::condition_sliding);
                if (slid) *slid = o.unit_order.x != b.cell_x || o.unit_order.z != b.cell_z;
            }
            // Finishing an order does not move the bear, so the test puts it on the target itself.
            // Without this the later states would judge the ice and the free cells from the old
            // place.
            b.set_cell_position(o.unit_order.x, o.unit_order.z);
        }
        test::AnimalWorld::finish_order(b, 1);
    }
    return states;
}

TEST_F(PolarBears, EveryIceStateIsReachedAndEachRunIsOneSequence) {
    std::set<uint32_t> seen;
    bool slid = false;
    for (uint32_t seed = 1; seed <= 120; ++seed) {
        UBear& b = bear(4, 2, 2);
        misc.set_seed(seed);
        // The heading changes with the seed, so the 120 runs start from all eight directions, both
        // along the axes and across them.
        b.heading.set_octant(static_cast<int>(seed % 8));
        bool moved = false;
        const std::vector<uint32_t> states = lie_on_ice(b, &moved);
        slid = slid || moved;
        ASSERT_GE(states.size(), 2u) << seed;
        EXPECT_EQ(states.front(), 247u) << seed;
        EXPECT_EQ(states.back(), 258u) << seed;
        EXPECT_EQ(b.task.task, 0u) << seed;
        // The states must rise strictly, so a run may leave some out but can neither go back nor
        // repeat one. Together the runs must have passed through all twelve, 247 to 258.
        for (size_t k = 1; k < states.size(); ++k) EXPECT_GT(states[k], states[k - 1]) << seed; // each once
        seen.insert(states.begin(), states.end());
        zoo_remove_unit(world.park.zoo, b, false, false);
    }
    for (uint32_t s = 247; s <= 258; ++s) EXPECT_TRUE(seen.count(s)) << s;
    EXPECT_TRUE(slid);
}

struct SquareCase {
    const char* name;
    int heading; // 0..255
    int turn;    // the octant turned to, -1 none
};

// A full turn is 256 and an octant 32. A heading of 96 is octant 3, which is odd, so the bear
// turns back to 2. A heading of 197 is octant 6 with 5 left over, so it turns to 6, while exactly
// 192 needs no turn and goes on to state 250.
const SquareCase square_cases[] = {
    {"octant_3_turns_to_2", 3 * 32, 2},
    {"octant_1_turns_to_0", 32, 0},
    {"exactly_octant_6_goes_on", 6 * 32, -1},
    {"a_little_past_octant_6_turns_back", 6 * 32 + 5, 6},
};

class PolarSquare : public PolarBears, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(PolarSquare, SquaresUpToAnAxis) {
    UBear& b = bear(4, 2, 2);
    b.set_task(70, 0);
    b.task.state = 249;
    // The raw heading is written because set_octant can express only whole octants, and one case
    // needs a value a little past one.
    b.heading.heading = static_cast<uint8_t>(GetParam().heading);
    b.process_task();
    if (GetParam().turn < 0) {
        EXPECT_EQ(b.order_count, 0);
        EXPECT_EQ(b.task.state, 250u);
    } else {
        ASSERT_EQ(b.order_count, 1);
        EXPECT_EQ(b.orders[0].unit_order.id, unit_order_id::turn);
        EXPECT_EQ(b.orders[0].unit_order.para1, GetParam().turn);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PolarSquare, ::testing::ValuesIn(square_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// In octant 0 the bear moves along x. From (1, 2) its two cells land on x 4 and 5, the cage's
// last, so it lies down. From (2, 2) they would land on 5 and 6, and the cell outside the cage
// forbids it.
struct StripCase {
    const char* name;
    int plain_x, plain_y; // a corner that is not ice, -1 none
    bool lies;
    int taken_x = -1, taken_y = -1; // a cell something takes, -1 none
    int x = 10, y = 8;              // where the bear stands
};

// A bear of 2 × 2 cells at (10, 8) facing octant 0: corners 10..14 by 8..9 must be ice, (13, 8) must take it,
// and every cell it passes over or lands on must be free and in its own enclosure (the cage is x 1..5).
const StripCase strip_cases[] = {
    {"all_ice", -1, -1, true},
    {"far_corner_not_ice", 14, 9, false},
    {"first_corner_not_ice", 10, 8, false},
    {"corner_below_the_strip_does_not_matter", 12, 10, true},
    {"corner_past_the_strip_does_not_matter", 15, 8, true},
    {"onto_a_taken_cell", -1, -1, false, 14, 9},
    {"over_a_taken_cell", -1, -1, false, 12, 8},
    {"taken_cell_past_the_strip_does_not_matter", -1, -1, true, 15, 8},
    {"out_of_its_enclosure", -1, -1, false, -1, -1, 2, 2},
    {"within_its_enclosure", -1, -1, true, -1, -1, 1, 2},
};

class PolarStrip : public PolarBears, public ::testing::WithParamInterface<StripCase> {};

TEST_P(PolarStrip, LiesDownThreeCellsAheadOnIce) {
    const StripCase& c = GetParam();
    if (c.plain_x >= 0) plain_corner(c.plain_x, c.plain_y);
    if (c.taken_x >= 0) world.park.zoo.cell(c.taken_x, c.taken_y)->set_kind(cell_blocked);
    UBear& b = bear(4, c.x, c.y, true);
    ASSERT_EQ(b.size, 2);
    b.set_task(70, 0);
    // The state is set by hand to the one that checks the strip, which skips the search for ice
    // and the turn. The heading must be set too, as the strip runs along it.
    b.task.state = 250;
    b.heading.set_octant(0);
    b.process_task();
    if (!c.lies) {
        EXPECT_EQ(b.order_count, 0);
        EXPECT_EQ(b.task.state, 258u);
        EXPECT_EQ(b.cell_x, c.x);
        return;
    }
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(queued(b), "ORDER_PBEAR_LIE_ON_ICE");
    // The bear is moved three cells ahead as the order is queued, not when it ends. When the strip
    // is refused it stays where it was and the task goes to its end state 258.
    EXPECT_EQ(b.cell_x, c.x + 3);
    EXPECT_EQ(b.cell_z, c.y);
}

INSTANTIATE_TEST_SUITE_P(Table, PolarStrip, ::testing::ValuesIn(strip_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PolarBears, NoSlideOffTheIceAndNoRollOnPlainGround) {
    UBear& b = bear(4, 2, 2);
    b.set_task(70, 0);
    b.task.state = 256;
    b.process_task();
    EXPECT_EQ(queued(b), "ORDER_PBEAR_LIE_ON_ICE_ROLL"); // the corner under it is ice
    b.clear_orders();
    // Only the corner under the bear stays ice: a slide anywhere else crosses plain ground.
    for (int x = 0; x <= world.park.zoo.width; ++x)
        for (int y = 0; y <= world.park.zoo.depth; ++y)
            if (x != 2 || y != 2) plain_corner(x, y);
    int refused = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        misc.set_seed(seed);
        b.set_task(70, 0);
        b.task.state = 253;
        b.process_task();
        // A slide is either refused, which leads to the end state, or has the bear's own cell as
        // its target, the one place where no plain ground is crossed. Which of the two happens
        // depends on the seed, so at least one refusal among ten is asked for.
        if (b.order_count == 0) {
            ++refused;
            EXPECT_EQ(b.task.state, 258u) << seed;
        } else {
            EXPECT_EQ(b.orders[0].unit_order.x, 2) << seed;
            EXPECT_EQ(b.orders[0].unit_order.z, 2) << seed;
        }
        b.clear_orders();
    }
    EXPECT_GT(refused, 0);
    // With the last ice corner gone, the state that queued a roll at the start of this test now
    // queues nothing and goes to the end state.
    plain_corner(2, 2);
    b.set_task(70, 0);
    b.task.state = 256;
    b.process_task();
    EXPECT_EQ(b.order_count, 0);
    EXPECT_EQ(b.task.state, 258u);
}

TEST_F(PolarBears, LiesOnItsBackOnIceAndShakesItsHead) {
    UBear& b = bear(4, 2, 2);
    misc.set_seed(3);
    b.set_task(71, 0x00040009);
    EXPECT_EQ(b.task.result_state, 259u);
    // The order appears on the third tick; the states before it queue nothing that would have to
    // be finished. Its para1 is the low half of 0x00040009, so 9.
    b.process_task();
    b.process_task();
    b.process_task();
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(queued(b), "ORDER_PBEAR_LIE_ON_ITS_BACK");
    const Order& o = b.orders[0].order;
    EXPECT_TRUE(o.x >= 1 && o.x <= 5 && o.z >= 1 && o.z <= 5) << o.x << "," << o.z; // an ice cell of its cage
    EXPECT_EQ(o.para1, 9);
    test::AnimalWorld::finish_order(b, 1);
    b.process_task();
    EXPECT_EQ(b.task.task, 0u);

    // Without ice the bear does not lie on its back.
    for (int x = 0; x <= world.park.zoo.width; ++x)
        for (int y = 0; y <= world.park.zoo.depth; ++y) plain_corner(x, y);
    EXPECT_EQ(run(b, 71), Played{});
    EXPECT_EQ(run(b, 72, 0x00030002), Played{"ORDER_BEAR_SHAKE_HEAD"});
}

// A drink stand: item type 96, a shop (class 31) whose goods the economy may know.
enum PolarThing : int16_t { drink_stand = 1, polar_thing_count = drink_stand };
constexpr uint16_t stocked_goods = 7;

class StandEconomy : public test::AnimalWorldEconomy {
public:
    // The goods with id 7 are known and every other id gives a null pointer, which lets a test
    // have a stand whose goods the economy does not know.
    Goods* goods(uint16_t id) override { return id == stocked_goods ? &line : nullptr; }
    Goods line;
};

class UnitMessages : public UnitGameSide {
public:
    void post_unit_message(int type, uint16_t unit, uint16_t firm, const char* a, const char* b) override {
        // The texts are copied into strings, so they can be compared after the call is over. A
        // null text becomes an empty one, because a std::string cannot be built from a null
        // pointer.
        posted.push_back({type, unit, firm, a ? a : "", b ? b : ""});
    }
    struct Posted {
        int type;
        uint16_t unit, firm;
        std::string first, second;
    };
    std::vector<Posted> posted;
};

class PolarTheft : public PolarBears {
protected:
    PolarTheft() : items(320, polar_thing_count, item_type_ground) {
        ItemInfo& s = items.item(drink_stand, "COLA", 31, 96, 1, 1);
        std::strcpy(s.display_name, "Cola Stand");
        s.min_ground_height = -1000.0f;
        s.max_ground_height = 1000.0f;
        test::set_interact_groups(s, {{{"POLAR_BEAR_STEAL_COLA", 0, 1}}});
        economy.line.id = stocked_goods;
    }
    Shop& stand(int x, int z, bool stocked = true) {
        Item* it = item_array.item(
            item_array.add(world.park.index, drink_stand, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        Shop* shop = it->as_shop();
        EXPECT_NE(shop, nullptr);
        if (stocked) shop->add_id(stocked_goods);
        return *shop;
    }

    test::ItemCatalogueBuilder items;
    StandEconomy economy;
    // Each scope is declared after the object it installs and is therefore destroyed before it, so
    // the global side does not outlast the object it points to.
    test::Installed<EconomySide> economy_scope{economy};
    UnitMessages messages;
    test::Installed<UnitGameSide> messages_scope{messages};
};

// The gaps are counted from the edge of the bear's cage, x and z 1 to 5: 9 - 5 = 4 and 7 - 5 = 2.
// The two stands at x 6 have a gap of 1 and would win if stock and damage did not count.
TEST_F(PolarTheft, StealsFromTheNearestStockedStandAndSaysSo) {
    stand(9, 9);                    // gap 4 from the bear's cells
    Shop& near = stand(7, 5);       // gap 2
    stand(6, 4, false);             // nearer, but sells nothing
    stand(6, 6).set_damage(100.0f); // nearer, but broken
    UBear& b = bear(4, 3, 3);
    b.block.thirsty_level = 60;
    b.set_task(73, 0);
    b.process_task();
    b.process_task();
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(queued(b), "ORDER_PBEAR_STEAL_COLA");
    EXPECT_EQ(b.orders[0].order.item, near.id);
    ASSERT_EQ(b.reservation_count, 1);
    // Queuing the theft tells nobody. The message goes out when the order completes, and it names
    // the bear first and the stand second.
    EXPECT_TRUE(messages.posted.empty());
    test::AnimalWorld::finish_order(b, 1);
    ASSERT_EQ(messages.posted.size(), 1u);
    EXPECT_EQ(messages.posted[0].type, 58);
    EXPECT_EQ(messages.posted[0].unit, b.id);
    EXPECT_EQ(messages.posted[0].first, b.get_display_name());
    EXPECT_EQ(messages.posted[0].second, "Cola Stand");
    EXPECT_EQ(b.task.state, 266u);
    EXPECT_EQ(b.get_condition(), UBear::condition_carrying);
    b.process_task();
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(queued(b), "ORDER_PBEAR_DRINK_COLA");
    // The number of sips is drawn from 3 to 5, so the test checks the range. The thirst stays at
    // 60 until the drink order completes.
    const int repeats = b.orders[0].order.para1;
    EXPECT_TRUE(repeats >= 3 && repeats <= 5) << repeats;
    EXPECT_EQ(b.block.thirsty_level, 60.0f);
    test::AnimalWorld::finish_order(b, 1);
    EXPECT_EQ(b.block.thirsty_level, 0.0f);
    b.process_task();
    EXPECT_EQ(b.task.task, 7u); // a walk about
    b.end_task(1);
    b.process_task();
    EXPECT_EQ(b.task.task, 0u);
    EXPECT_EQ(b.reservation_count, 0);
}

TEST_F(PolarTheft, NoStockedStandOrAStandGoneByTheEndMeansNoMessage) {
    stand(6, 4, false);
    stand(6, 6).set_damage(100.0f);
    UBear& b = bear(4, 3, 3);
    b.block.thirsty_level = 60;
    EXPECT_EQ(run(b, 73), Played{});
    EXPECT_EQ(b.block.thirsty_level, 60.0f);

    // A stand at 99.9 wear is still stolen from; one removed before the theft completes is not named.
    Shop& worn = stand(5, 5);
    // A damage of 100 rules a stand out and 99.9 does not, so these two values mark the edge of
    // what counts as broken.
    worn.set_damage(99.9f);
    b.set_task(73, 0);
    b.process_task();
    b.process_task();
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(b.orders[0].order.item, worn.id);
    world.park.zoo.unregister_item(&worn);
    item_array.remove(worn.id);
    // The theft reports success although the stand is gone. The task ends at once: no message, no
    // drink, and the thirst unchanged at 60.
    test::AnimalWorld::finish_order(b, 1);
    EXPECT_TRUE(messages.posted.empty());
    EXPECT_EQ(b.task.task, 0u);
    EXPECT_EQ(b.last_task.task, 73u);
    EXPECT_EQ(b.last_task.result_state, 265u);
    EXPECT_EQ(b.block.thirsty_level, 60.0f);
}

} // namespace
