// The elephant: the herd's leader, the herd walk, bathing, mud and sand with the herd recruited and waited
// for, the paired plays, lightning, the weighted food search, taking lamps and benches, and the spray at
// a watching visitor.
#include "animals/species/elephant.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t herd_walk = 106, bathing = 107, mud = 108, touch_heads = 109, with_calf = 112, with_mother = 113,
                   eat_mouth = 114, sand = 115, flap = 118, pick_up = 119, spray = 120, walk_to_other = 542;
constexpr uint16_t terrain_grass = 1, terrain_mud = 2, terrain_sand = 3;
constexpr uint16_t lamp_type = 115, bench_type = 66, fruit_type = 187, hay_type = 185, straw_type = 186;
enum Thing : int16_t { lamp = 1, bench, fruit, hay, straw, feeder, thing_count = feeder };

// A 40 × 40 park: the small cage (1..5) with a pond in rows 4 and 5, and a big paddock 10..30.
class Elephants : public ::testing::Test {
protected:
    Elephants() : world(40, 40) {
        elephants = world.subspecies("Elephant", UElephan::factory_id);
        adult = world.model(elephants, 'F', 'A', {1, 1, 1});
        calf = world.model(elephants, 'F', 'B', {1, 1, 1});
        big = world.model(elephants, 'F', 'A', {3, 3, 3});
        paddock = world.park.cage(10, 10, 30, 30);
        terrain_res.terrains.assign(3, TerrainInfo{});
        terrain_res.terrains[0].terrain_class = 1;
        terrain_res.terrains[1].terrain_class = 10;
        terrain_res.terrains[2].terrain_class = 12;
        paint(0, 0, 40, 40, terrain_grass);
        for (const char* order :
             {"ORDER_ELEPHANT_PAR_EAR", "ORDER_ELEPHANT_BATHING", "ORDER_ELEPHANT_PLAY_WITH_MUD",
              "ORDER_ELEPHANT_FILL_WITH_SAND", "ORDER_ELEPHANT_TOUCH_OTHER_HEAD1", "ORDER_ELEPHANT_TOUCH_OTHER_HEAD2",
              "ORDER_ELEPHANT_PLAY_WITH_CHILD", "ORDER_ELEPHANT_PLAY_WITH_MOTHER", "ORDER_ELEPHANT_FLAPEAR_RATRUNK",
              "ORDER_ELEPHANT_EAT_WITH_MOUTH", "ORDER_ELEPHANT_PICK_LAMP", "ORDER_ELEPHANT_PICK_BENCH",
              "ORDER_ELEPHANT_SHOT_WATER"})
            test::add_order(order, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        saved_walk_chance = unit_fwalkcha;
    }
    ~Elephants() override {
        unit_fwalkcha = saved_walk_chance;
        terrain_res.terrains.clear();
        task_res.clear();
        order_res.deinit();
        animation_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    void paint(int x1, int z1, int x2, int z2, uint16_t terrain) {
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z)
                if (ZooCorner* c = world.park.zoo.corner(x, z))
                    c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | terrain);
    }
    void pond() {
        world.park.heights(1, 4, 5, 5, -40.0f);
        for (int x = 1; x <= 5; ++x)
            for (int z = 4; z <= 5; ++z) {
                ZooCell* c = world.park.zoo.cell(x, z);
                c->set_water_kind(water_pond);
                c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(-10.0f)));
            }
    }
    UElephan& elephant(int x, int z, int32_t birth_date = 100, uint16_t model = 0) {
        UAnimal& a = world.add(world.record(model ? model : adult), x, z);
        a.block.birth_date = birth_date;
        world.park.zoo.cages.get(paddock)->collect_animals(world.park.zoo);
        return dynamic_cast<UElephan&>(a);
    }
    static std::string order_name(const Unit& a) {
        if (!a.order_count) return "";
        if (a.orders[0].kind == OrderQueueEntry::built_in_order)
            return a.orders[0].unit_order.id == unit_order_id::move ? "move" : "built-in";
        return a.orders[0].order.definition->name;
    }
    // The running order done: a walk leaves the unit at its target first.
    static void done(UAnimal& a, int result = 1) {
        if (a.order_count && a.orders[0].kind == OrderQueueEntry::built_in_order && result &&
            a.orders[0].unit_order.id == unit_order_id::move)
            a.set_cell_position(a.orders[0].unit_order.x, a.orders[0].unit_order.z);
        test::AnimalWorld::finish_order(a, result);
    }
    // One tick of the driver for each animal: a meeting walk or an order running is done, else the task goes
    // on. The orders started are logged by name.
    void tick(std::initializer_list<UAnimal*> herd) {
        for (UAnimal* a : herd) {
            if (a->task.task == walk_to_other) {
                a->end_task(a->meeting.leader ? 1 : 2); // the meeting walk succeeds
                continue;
            }
            if (a->order_count) done(*a);
            else a->process_task();
            for (UAnimal* b : herd)
                if (b->order_count) note(*b);
        }
    }
    // "id order" of a unit's running order, once for each time it was started.
    void note(const UAnimal& a) {
        const std::string entry = std::to_string(a.id) + " " + order_name(a);
        if (last_noted[a.id] == &a.orders[0] && last_entry[a.id] == entry) return;
        last_noted[a.id] = &a.orders[0];
        last_entry[a.id] = entry;
        log.push_back(entry);
        if (a.orders[0].kind != OrderQueueEntry::built_in_order)
            pair_marks.push_back({a.id, a.orders[0].order.para1, static_cast<int16_t>(a.orders[0].order.para2)});
    }
    // A seed whose first draw of random_range(a, b) is `want`.
    static uint32_t seed_drawing(int32_t a, int32_t b, int32_t want) {
        for (uint32_t s = 1; s < 100000; ++s) {
            Misc m;
            m.set_seed(s);
            if (m.random_range(a, b) == want) return s;
        }
        ADD_FAILURE() << "no seed draws " << want;
        return 0;
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t elephants = 0, adult = 0, calf = 0, big = 0, paddock = 0;
    float saved_walk_chance = 0;
    std::vector<std::string> log;
    std::map<int, const void*> last_noted;
    std::map<int, std::string> last_entry;
    struct Mark {
        int unit;
        uint16_t repeats;
        int16_t other;
    };
    std::vector<Mark> pair_marks; // the data orders: repeat count and the fifth parameter
};

// The leader: the earliest birth date in the cage; on equal dates the elephant nearest the end of the cage's
// list; outside every cage the elephant leads itself.
struct LeaderCase {
    const char* name;
    std::vector<int32_t> dates; // in the order the elephants join the paddock
    int leader;                 // index into dates
};

class ElephantLeader : public Elephants, public ::testing::WithParamInterface<LeaderCase> {};

TEST_P(ElephantLeader, IsTheOldestOfTheCage) {
    const LeaderCase& c = GetParam();
    std::vector<UElephan*> herd;
    for (size_t k = 0; k < c.dates.size(); ++k) herd.push_back(&elephant(12 + 2 * static_cast<int>(k), 12, c.dates[k]));
    // Equal dates are told apart by the cage's list: the one nearer its end leads.
    size_t expected = static_cast<size_t>(c.leader);
    const Cage& cage = *world.park.zoo.cages.get(paddock);
    for (size_t k = 0; k < herd.size(); ++k)
        if (k != expected && herd[k]->block.birth_date == herd[expected]->block.birth_date) {
            int32_t at_k = 0, at_expected = 0;
            for (int32_t n = 1; n <= cage.animals.count; ++n) {
                if (cage.animal(n) == herd[k]) at_k = n;
                if (cage.animal(n) == herd[expected]) at_expected = n;
            }
            if (at_k > at_expected) expected = k;
        }
    for (UElephan* e : herd) EXPECT_EQ(e->find_leader(), herd[expected]);
    UElephan& loner = elephant(35, 35, 1);
    EXPECT_EQ(loner.find_leader(), &loner);
}

INSTANTIATE_TEST_SUITE_P(Cases, ElephantLeader,
                         ::testing::Values(LeaderCase{"oldest_first", {50, 300, 200}, 0},
                                           LeaderCase{"oldest_last", {300, 200, 50}, 2},
                                           LeaderCase{"equal_dates_the_last_listed", {100, 100, 300}, 1},
                                           LeaderCase{"alone", {7}, 0}),
                         [](const ::testing::TestParamInfo<LeaderCase>& i) { return std::string(i.param.name); });

// The leader's target: chosen and stored by the leader, followed within the radius by a follower with a
// parameter, cleared at the end; a follower whose leader left the cage takes the next oldest.
TEST_F(Elephants, TheHerdWalksBehindItsLeader) {
    UElephan& leader = elephant(12, 12, 10);
    UElephan& follower = elephant(20, 20, 50);
    UElephan& young = elephant(25, 25, 90);
    misc.set_seed(seed_drawing(0, 2, 1));
    leader.set_task(herd_walk, 0);
    leader.process_task(); // start → walk at once (draw 1)
    EXPECT_EQ(leader.task.state, 377u);
    leader.process_task();
    ASSERT_EQ(order_name(leader), "move");
    const int16_t tx = leader.herd_target[0], tz = leader.herd_target[1];
    EXPECT_EQ(tx, leader.orders[0].unit_order.x);
    EXPECT_EQ(tz, leader.orders[0].unit_order.z);
    EXPECT_GE(tx, 10);
    EXPECT_LE(tx, 30);

    for (int k = 0; k < 20; ++k) {
        follower.set_task(herd_walk, 3);
        follower.task.state = 377;
        follower.process_task();
        ASSERT_EQ(order_name(follower), "move");
        EXPECT_LE(std::abs(follower.orders[0].unit_order.x - tx), 3);
        EXPECT_LE(std::abs(follower.orders[0].unit_order.z - tz), 3);
        EXPECT_EQ(follower.herd_target[0], -1); // a follower stores nothing
        follower.clear_orders();
        follower.end_task(1);
    }
    for (int k = 0; k < 3; ++k) tick({&leader});
    EXPECT_EQ(leader.task.task, 0u);
    EXPECT_EQ(leader.herd_target[0], -1);
    EXPECT_EQ(leader.herd_target[1], -1);

    // The leader leaves the paddock: the next oldest leads.
    leader.set_cell_position(35, 35);
    world.park.zoo.cages.get(paddock)->collect_animals(world.park.zoo);
    EXPECT_EQ(young.find_leader(), &follower);
}

TEST_F(Elephants, ADrawOfZeroFlapsTheEarsBeforeTheWalk) {
    UElephan& e = elephant(12, 12);
    misc.set_seed(seed_drawing(0, 2, 0));
    e.set_task(herd_walk, 0);
    e.process_task();
    EXPECT_EQ(e.task.state, 376u);
    e.process_task();
    EXPECT_EQ(order_name(e), "ORDER_ELEPHANT_PAR_EAR");
    done(e, 0); // a failed flap still walks
    EXPECT_EQ(e.task.state, 377u);
}

// Bathing: the leader walks into the pond and recruits the herd but for one its gate refuses; it waits in
// its last state until the other bather has come back out, and every target is cleared at the end.
TEST_F(Elephants, TheHerdBathesInThePondAndTheLeaderWaits) {
    pond();
    UElephan& leader = elephant(1, 1, 10);
    UElephan& mate = elephant(3, 1, 20);
    UElephan& busy = elephant(5, 1, 30);
    world.park.zoo.cages.get(world.cage)->collect_animals(world.park.zoo);
    busy.inside_item = 3; // the gate refuses every task
    leader.set_task(bathing, 4);
    tick({&leader}); // start
    tick({&leader}); // into the water
    ASSERT_EQ(order_name(leader), "move");
    EXPECT_GE(leader.herd_target[1], 4); // in the pond
    EXPECT_EQ(mate.task.task, bathing);
    EXPECT_EQ(busy.task.task, 0u);
    while (leader.task.state < 383) tick({&leader});
    EXPECT_NE(std::find(log.begin(), log.end(), std::to_string(leader.id) + " ORDER_ELEPHANT_BATHING"), log.end());
    // The mate has not bathed yet: the leader waits.
    for (int k = 0; k < 3; ++k) tick({&leader});
    EXPECT_EQ(leader.task.state, 383u);
    EXPECT_EQ(leader.order_count, 0);
    for (int k = 0; k < 12 && mate.task.state < 382; ++k) tick({&mate});
    EXPECT_NE(std::find(log.begin(), log.end(), std::to_string(mate.id) + " ORDER_ELEPHANT_BATHING"), log.end());
    tick({&leader});
    EXPECT_EQ(leader.task.task, 0u);
    EXPECT_EQ(leader.last_task.task, bathing);
    EXPECT_EQ(leader.herd_target[0], -1);
    for (int k = 0; k < 12 && mate.task.task; ++k) tick({&mate});
    EXPECT_EQ(mate.task.task, 0u);
    EXPECT_EQ(mate.herd_target[0], -1);
}

// A bather left half on land notifies 0, still walks back and waits, and the task ends with 1.
TEST_F(Elephants, ABatherOnLandWalksBackAndEndsWell) {
    pond();
    UElephan& e = elephant(1, 1);
    world.park.zoo.cages.get(world.cage)->collect_animals(world.park.zoo);
    e.set_task(bathing, 4);
    tick({&e});
    tick({&e});
    ASSERT_EQ(order_name(e), "move");
    test::AnimalWorld::finish_order(e, 1); // arrived, but the walk left it where it stood, on land
    tick({&e});
    EXPECT_EQ(e.task.state, 382u);
    for (int k = 0; k < 6 && e.task.task; ++k) tick({&e});
    EXPECT_EQ(e.task.task, 0u);
}

// Mud and sand: the spot is searched among the corners of the terrain class; with none the task goes to
// its wait and still ends.
struct TerrainCase {
    const char* name;
    uint32_t task;
    uint16_t painted;  // terrain over the paddock's x 20..22, z 20..22
    const char* order; // "" none played
};

class ElephantTerrain : public Elephants, public ::testing::WithParamInterface<TerrainCase> {};

TEST_P(ElephantTerrain, FindsItsGroundOrGivesUp) {
    const TerrainCase& c = GetParam();
    paint(20, 20, 22, 22, c.painted);
    UElephan& leader = elephant(12, 12, 10);
    UElephan& mate = elephant(14, 14, 20);
    leader.set_task(c.task, 2);
    for (int k = 0; k < 40 && leader.task.task; ++k) {
        tick({&leader});
        if (leader.task.state == leader.task.result_state + 1 && leader.order_count && order_name(leader) == "move")
            break;
    }
    const bool found = *c.order != 0;
    if (found) {
        ASSERT_EQ(order_name(leader), "move");
        EXPECT_GE(leader.orders[0].unit_order.x, 20);
        EXPECT_LE(leader.orders[0].unit_order.x, 22);
        EXPECT_EQ(mate.task.task, c.task); // recruited
    }
    for (int k = 0; k < 40 && leader.task.task; ++k) {
        tick({&leader});
        tick({&mate});
    }
    EXPECT_EQ(leader.task.task, 0u);
    EXPECT_EQ(leader.last_task.task, c.task);
    const bool played = std::find(log.begin(), log.end(), std::to_string(leader.id) + " " + c.order) != log.end();
    EXPECT_EQ(played, found);
    EXPECT_EQ(leader.herd_target[0], -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ElephantTerrain,
                         ::testing::Values(TerrainCase{"mud", mud, terrain_mud, "ORDER_ELEPHANT_PLAY_WITH_MUD"},
                                           TerrainCase{"sand", sand, terrain_sand, "ORDER_ELEPHANT_FILL_WITH_SAND"},
                                           TerrainCase{"no_mud_on_sand", mud, terrain_sand, ""},
                                           TerrainCase{"no_sand_on_grass", sand, terrain_grass, ""}),
                         [](const ::testing::TestParamInfo<TerrainCase>& i) { return std::string(i.param.name); });

// A lone elephant at the map's edge: draws off the map never hit, even on mud.
TEST_F(Elephants, DrawsOffTheMapNeverHit) {
    paint(0, 0, 40, 40, terrain_mud);
    world.park.heights(0, 0, 39, 39, 0.0f);
    UElephan& e = elephant(39, 39); // outside every cage: it searches around itself
    int hits = 0;
    for (int k = 0; k < 30; ++k) {
        e.set_task(mud, 0);
        e.task.state = 385;
        e.process_task();
        if (e.order_count) {
            ++hits;
            EXPECT_LE(e.orders[0].unit_order.x, 40);
            EXPECT_LE(e.orders[0].unit_order.z, 40);
            e.clear_orders();
        }
        e.end_task(1);
    }
    EXPECT_GT(hits, 0);
}

// The paired plays: both orders from one of the pair with one repeat count and each other's id.
struct PairCase {
    const char* name;
    uint32_t first_task, second_task;
    uint16_t second_model; // 0: an adult
    const char* first_order;
    const char* second_order;
    int lowest;
};

class ElephantPairs : public Elephants, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ElephantPairs, PlayThroughTheOrderDriver) {
    const PairCase& c = GetParam();
    UElephan& a = elephant(14, 14, 10);
    UElephan& b = elephant(20, 14, 20, c.second_model == 1 ? calf : adult);
    a.set_partner(&b);
    b.set_partner(&a);
    a.set_task(c.first_task, 0);
    b.set_task(c.second_task, 0);
    for (int k = 0; k < 80 && (a.task.task || b.task.task); ++k) tick({&a, &b});
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(b.task.task, 0u);
    EXPECT_EQ(a.last_task.task, c.first_task);
    EXPECT_EQ(b.last_task.task, c.second_task);
    // Whichever of the pair went first gave both orders (the calf never does); one repeat count, each
    // other's id.
    auto played = [&](const UAnimal& u, const char* order) {
        return std::find(log.begin(), log.end(), std::to_string(u.id) + " " + order) != log.end();
    };
    const bool a_first = played(a, c.first_order) && played(b, c.second_order);
    const bool b_first = c.first_task == c.second_task && played(b, c.first_order) && played(a, c.second_order);
    EXPECT_TRUE(a_first || b_first) << ::testing::PrintToString(log);
    ASSERT_EQ(pair_marks.size(), 2u);
    EXPECT_EQ(pair_marks[0].repeats, pair_marks[1].repeats);
    EXPECT_GE(pair_marks[0].repeats, c.lowest);
    EXPECT_LE(pair_marks[0].repeats, 5);
    for (const Mark& m : pair_marks) EXPECT_EQ(m.other, m.unit == a.id ? b.id : a.id);

    // The partner gone: the play ends without orders.
    log.clear();
    a.set_task(c.first_task, 0);
    a.partner_id = 0;
    for (int k = 0; k < 10 && a.task.task; ++k) tick({&a});
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ElephantPairs,
    ::testing::Values(PairCase{"touch_heads", touch_heads, touch_heads, 0, "ORDER_ELEPHANT_TOUCH_OTHER_HEAD1",
                               "ORDER_ELEPHANT_TOUCH_OTHER_HEAD2", 3},
                      PairCase{"mother_and_calf", with_calf, with_mother, 1, "ORDER_ELEPHANT_PLAY_WITH_CHILD",
                               "ORDER_ELEPHANT_PLAY_WITH_MOTHER", 2}),
    [](const ::testing::TestParamInfo<PairCase>& i) { return std::string(i.param.name); });

TEST_F(Elephants, LightningFlapsTheEarsWhenTheGateAllows) {
    UElephan& e = elephant(12, 12);
    for (uint32_t event : {static_cast<uint32_t>(go_event_lightning), static_cast<uint32_t>(go_event_start_snow)}) {
        e.set_task(herd_walk, 0);
        EXPECT_EQ(e.on_event(event, nullptr), 1);
        EXPECT_EQ(e.task.task, flap);
        EXPECT_EQ(e.task.state, 424u);
    }
    e.set_task(herd_walk, 0);
    e.inside_item = 3;
    EXPECT_EQ(e.on_event(go_event_lightning, nullptr), 0);
    EXPECT_EQ(e.task.task, herd_walk);
}

// The herd target is the elephant's own 4-byte record after the animal's.
TEST_F(Elephants, TheHerdTargetIsSavedAfterTheAnimal) {
    test::TempGameDir dir;
    UElephan& e = elephant(12, 12);
    EXPECT_EQ(e.herd_target[0], -1); // a new elephant has no target
    e.herd_target[0] = 0x0102;
    e.herd_target[1] = -1;
    {
        File file;
        ASSERT_TRUE(file.create("E.SAV", 0, 1));
        ASSERT_TRUE(e.write(file));
    }
    const std::string all = dir.read("E.SAV");
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all.substr(all.size() - 4), std::string("\x02\x01\xFF\xFF", 4));
    EXPECT_EQ(UAnimal::species_piece_size(UElephan::factory_id), UElephan::record_size);
    File in;
    ASSERT_TRUE(in.open("E.SAV", 0, 1));
    UElephan back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.herd_target[0], 0x0102);
    EXPECT_EQ(back.herd_target[1], -1);
}

// Items: foods, a feeding station, a lamp and a bench, each with its points.
class ElephantItems : public Elephants {
protected:
    ElephantItems() {
        test::ItemCatalogueBuilder items(320, thing_count, item_type_ground);
        for (auto [k, type, name] : {std::tuple{lamp, lamp_type, "LAMP"}, std::tuple{bench, bench_type, "BENCH"}}) {
            ItemInfo& it = items.item(k, name, 9, type, 1, 1);
            test::set_interact_groups(it, {{{"ELEPHANT_PICK_UP", 1, 0}}});
        }
        for (auto [k, type, name] : {std::tuple{fruit, fruit_type, "FRUIT"}, std::tuple{hay, hay_type, "HAY"},
                                     std::tuple{straw, straw_type, "STRAW"}}) {
            ItemInfo& it = items.item(k, name, 15, type, 1, 1);
            test::set_interact_groups(it, {{{"USE_ANIMAL_EAT", 1, 0}}});
        }
        ItemInfo& s = items.item(feeder, "FEEDER", 16, 184, 1, 1);
        test::set_interact_groups(s, {{{"USE_ANIMAL_EAT", 1, 0}},
                                      {{"USE_ANIMAL_EAT", -1, 0}},
                                      {{"USE_ANIMAL_EAT", 0, 1}},
                                      {{"USE_ANIMAL_EAT", 0, -1}}});
        for (int k = 1; k <= thing_count; ++k) {
            item_res.items.get(k)->min_ground_height = -1000.0f;
            item_res.items.get(k)->max_ground_height = 1000.0f;
        }
        SubspeciesInfo& e = *species_res.get_subspecies(elephants);
        e.foods[0] = {fruit_type, 3};
        e.foods[1] = {hay_type, 1};
        e.foods[2] = {straw_type, 0};
        e.food_count = 3;
    }
    Item& put(Thing thing, int x, int z, uint8_t portions = 5) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        it->portions = portions;
        return *it;
    }
    uint32_t search(UElephan& e) {
        e.set_task(eat_mouth, 4);
        e.process_task();
        e.process_task();
        return e.order_count ? e.orders[0].order.item : 0;
    }
};

// The draw walks the candidates from the last: {fruit 3, hay 1} (fruit found first) gives hay for a draw of
// 1, fruit for 2 to 4; straw of weight 0 is never a candidate.
TEST_F(ElephantItems, TheFoodSearchDrawsByWeight) {
    const uint32_t hay_id = put(hay, 20, 20).id;
    const uint32_t fruit_id = put(fruit, 24, 20).id;
    put(straw, 22, 24);
    UElephan& e = elephant(12, 12);
    for (auto [draw, chosen] : {std::pair{1, hay_id}, {2, fruit_id}, {3, fruit_id}, {4, fruit_id}}) {
        misc.set_seed(seed_drawing(1, 4, draw));
        EXPECT_EQ(search(e), chosen) << draw;
        EXPECT_EQ(e.orders[0].order.para1, 4);
        e.clear_orders();
        e.end_task(1);
        EXPECT_EQ(e.reservation_count, 0);
    }
}

TEST_F(ElephantItems, OnlyFoodOfWeightZeroIsNoMeal) {
    put(straw, 22, 24);
    UElephan& e = elephant(12, 12);
    unit_fwalkcha = -1.0f; // never walks instead
    EXPECT_EQ(search(e), 0u);
    EXPECT_EQ(e.task.state, 412u);
    EXPECT_EQ(e.reservation_count, 0);
}

TEST_F(ElephantItems, TheStationComesFirstAndItsLastPortionEmptiesTheSlot) {
    put(fruit, 24, 20);
    auto* fs = put(feeder, 20, 20, 0).as_feeding_station();
    ASSERT_NE(fs, nullptr);
    fs->set_food(1, hay);
    fs->food_item(1)->portions = 1;
    UElephan& e = elephant(12, 12);
    e.block.hungry_level = 80;
    EXPECT_EQ(search(e), fs->id);
    test::AnimalWorld::finish_order(e, 1);
    EXPECT_EQ(fs->food_item(1), nullptr);
    EXPECT_EQ(e.block.hungry_level, 0.0f);
    EXPECT_NE(e.block.animal_flags & UAnimal::flag_has_eaten, 0);
    EXPECT_EQ(e.reservation_count, 0);
}

TEST_F(ElephantItems, TheLastPortionOnTheGroundRemovesTheFood) {
    const uint32_t id = put(fruit, 24, 20, 1).id;
    UElephan& e = elephant(12, 12);
    EXPECT_EQ(search(e), id);
    test::AnimalWorld::finish_order(e, 1);
    EXPECT_EQ(item_array.item(id), nullptr);
    EXPECT_EQ(e.task.state, 412u);
}

// Food that leaves the park before the meal completes: nothing eaten, the elephant still hungry, the task
// over with its point given back.
TEST_F(ElephantItems, FoodGoneBeforeTheMealLeavesItHungry) {
    const uint32_t id = put(fruit, 24, 20).id;
    UElephan& e = elephant(12, 12);
    e.block.hungry_level = 70;
    EXPECT_EQ(search(e), id);
    world.park.zoo.remove_item(item_array.item(id), false, false, false);
    test::AnimalWorld::finish_order(e, 1);
    EXPECT_EQ(e.task.task, 0u);
    EXPECT_EQ(e.block.hungry_level, 70.0f);
    EXPECT_EQ(e.block.animal_flags & UAnimal::flag_has_eaten, 0);
    EXPECT_EQ(e.reservation_count, 0);
}

// Lamps and benches within 20 cells, in the paddock or not: the nearest usable one, a broken one skipped.
struct PickCase {
    const char* name;
    struct Placed {
        Thing thing;
        int x, z;
        float damage;
    };
    std::vector<Placed> items;
    int chosen; // index into items, -1 none
    const char* order;
};

class ElephantPickUp : public ElephantItems, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ElephantPickUp, TakesTheNearestUsableOne) {
    const PickCase& c = GetParam();
    std::vector<uint32_t> ids;
    for (const auto& p : c.items) {
        Item& it = put(p.thing, p.x, p.z, 0);
        it.damage = p.damage;
        ids.push_back(it.id);
    }
    UElephan& e = elephant(28, 20);
    e.set_task(pick_up, 0);
    e.process_task();
    e.process_task();
    if (c.chosen < 0) {
        EXPECT_EQ(e.order_count, 0);
        EXPECT_EQ(e.task.state, 428u);
        return;
    }
    ASSERT_EQ(e.order_count, 1);
    EXPECT_EQ(order_name(e), c.order);
    EXPECT_EQ(e.orders[0].order.item, ids[static_cast<size_t>(c.chosen)]);
    EXPECT_EQ(e.reservation_count, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ElephantPickUp,
    ::testing::Values(
        PickCase{"the_nearer_bench", {{lamp, 16, 20, 0}, {bench, 24, 20, 0}}, 1, "ORDER_ELEPHANT_PICK_BENCH"},
        PickCase{"a_broken_bench_skipped", {{lamp, 16, 20, 0}, {bench, 24, 20, 100}}, 0, "ORDER_ELEPHANT_PICK_LAMP"},
        PickCase{"a_lamp_outside_the_paddock", {{lamp, 36, 20, 0}}, 0, "ORDER_ELEPHANT_PICK_LAMP"},
        PickCase{"too_far", {{lamp, 5, 20, 0}}, -1, ""}, PickCase{"food_is_no_bench", {{fruit, 24, 20, 0}}, -1, ""}),
    [](const ::testing::TestParamInfo<PickCase>& i) { return std::string(i.param.name); });

// A bench that leaves the park before the elephant grips it: the task ends with 0 and gives back its point.
TEST_F(ElephantItems, ABenchGoneBeforeTheGripEndsTheTaskWithZero) {
    const uint32_t id = put(bench, 24, 20, 0).id;
    UElephan& e = elephant(28, 20);
    e.set_task(pick_up, 0);
    e.process_task();
    e.process_task();
    ASSERT_EQ(e.reservation_count, 1);
    // The item goes before the elephant reaches it.
    world.park.zoo.remove_item(item_array.item(id), false, false, false);
    test::AnimalWorld::finish_order(e, 1);
    EXPECT_EQ(e.task.task, 0u); // no walk off with nothing
    EXPECT_EQ(e.reservation_count, 0);
}

// The four spray places around the visitor, tried in order; the first inside the paddock is taken.
struct SprayCase {
    const char* name;
    int vx, vz;
    int x, z; // the place; x -1: none
    int facing;
};

class ElephantSpray : public Elephants, public ::testing::WithParamInterface<SprayCase> {};

TEST_P(ElephantSpray, GoesToTheFirstValidPlace) {
    const SprayCase& c = GetParam();
    UElephan& e = elephant(20, 20, 100, big);
    test::FixtureUnit& v = world.park.add_unit(UnitClass::visitor, c.vx, c.vz);
    v.task.task = 470;
    v.watched = paddock;
    test::FixtureUnit& other = world.park.add_unit(UnitClass::visitor, 21, 36);
    other.task.task = 470; // watching another cage
    e.set_task(spray, 0);
    e.process_task();
    e.process_task();
    if (c.x < 0) {
        EXPECT_EQ(e.order_count, 0);
        EXPECT_EQ(e.task.state, 432u);
        return;
    }
    ASSERT_EQ(order_name(e), "move");
    EXPECT_EQ(e.orders[0].unit_order.x, c.x);
    EXPECT_EQ(e.orders[0].unit_order.z, c.z);
    EXPECT_EQ(e.orders[0].unit_order.para2, c.facing);
    EXPECT_EQ(e.task.parameter, c.vx * 65536 + c.vz);
    // Arrived facing the visitor: the spray.
    e.heading.set_octant(c.facing);
    done(e);
    e.process_task();
    EXPECT_EQ(order_name(e), "ORDER_ELEPHANT_SHOT_WATER");
}

INSTANTIATE_TEST_SUITE_P(Cases, ElephantSpray,
                         ::testing::Values(SprayCase{"east_of_the_visitor", 5, 20, 13, 18, 4},
                                           SprayCase{"west_of_the_visitor", 35, 20, 27, 18, 0},
                                           SprayCase{"south_of_the_visitor", 20, 5, 18, 13, 6},
                                           SprayCase{"north_of_the_visitor", 20, 35, 18, 27, 2},
                                           SprayCase{"no_place", 5, 5, -1, -1, 0}),
                         [](const ::testing::TestParamInfo<SprayCase>& i) { return std::string(i.param.name); });

// The spray reaches 8 cells past the front edge in the facing's axis, never along a diagonal.
TEST_F(Elephants, TheSprayReachesEightCellsAhead) {
    UElephan& e = elephant(20, 20, 100, big); // cells 20..22
    struct {
        int octant, vx, vz;
        bool reaches;
    } cases[] = {{0, 30, 21, true},  {0, 31, 21, false}, {0, 30, 23, false}, {2, 21, 30, true},
                 {2, 21, 31, false}, {4, 12, 20, true},  {4, 11, 20, false}, {6, 22, 12, true},
                 {6, 22, 11, false}, {1, 30, 30, false}, {3, 12, 30, false}};
    for (const auto& c : cases) {
        e.heading.set_octant(c.octant);
        EXPECT_EQ(e.spray_reaches(c.vx, c.vz), c.reaches) << c.octant << " " << c.vx << "," << c.vz;
    }
}

TEST_F(Elephants, NobodyLeftAtTheTargetEndsTheSprayWithZero) {
    UElephan& e = elephant(20, 20, 100, big);
    test::FixtureUnit& v = world.park.add_unit(UnitClass::visitor, 5, 20);
    v.task.task = 470;
    v.watched = paddock;
    e.set_task(spray, 0);
    e.process_task();
    e.process_task();
    ASSERT_EQ(order_name(e), "move");
    v.set_cell_position(5, 35); // walked off
    e.heading.set_octant(4);
    done(e);
    e.process_task();
    EXPECT_EQ(e.order_count, 0);
    EXPECT_EQ(e.task.task, 0u);
}

} // namespace
