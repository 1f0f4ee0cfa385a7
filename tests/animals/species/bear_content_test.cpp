// The demo's brown and polar bears of the built game folder: their lists, orders and food, the brown
// bear's calls, its fishing at the demo's fishing spot and its log, lying sick only while ill, and the polar
// bear on the demo's ice and at lightning.
#include "animals/birds_reptiles/crocodile.h"
#include "animals/cats/tiger.h"
#include "animals/sea/sea_mammal.h"
#include "animals/species/bear.h"
#include "animals/species/camel.h"
#include "animals/species/kangaroo.h"
#include "animals/species/panda.h"
#include "animals/species/rhino.h"
#include "animals/species/species_steps.h"
#include "animals/species/zebra.h"

#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "engine/sound/sound_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animals/demo_animals.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/unit_side.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using test::DemoAnimals;
using test::expect_own_actions;

class DemoBears : public DemoAnimals {};

// The demo brown bear: every task on its list is a bear's own (not the polar bear's) or one every animal has, each
// found in the catalogue; the orders its tasks give play actions of its own group, carrying food walks with its own
// pose; it eats the meat from a point of its size, its barrel and scratching post have its points; its relations to
// every subspecies read the same both ways.
TEST_F(DemoBears, TheBrownBearHasItsListOrdersAndFood) {
    const uint16_t bears = species_res.find_subspecies("BEAR");
    ASSERT_GT(bears, 0);
    const AnimalTaskList* list = task_res.find_task_list(bears);
    ASSERT_NE(list, nullptr);
    int own = 0;
    for (const auto& e : list->entries) {
        EXPECT_GT(e.task, 0) << "entry " << e.index << " names no task";
        if (e.task >= UBear::first_task && e.task <= UBear::last_task_id) {
            ++own;
            EXPECT_LT(e.task, 70) << "a polar bear's task on the brown bear's list";
        }
    }
    EXPECT_GE(own, 8);

    // The brown bear's orders play on both bears' groups: the polar bear's list gives them too.
    for (const char* bear_group : {"AGBear", "AGPBear"})
        expect_own_actions(bear_group, {"ORDER_BEAR_SCRATCH_EAR",
                                        "ORDER_BEAR_SCRATCH_USE_LEG",
                                        "ORDER_DIG",
                                        "ORDER_BEAR_IDLE_LIE",
                                        "ORDER_BEAR_SICK_LIE",
                                        "ORDER_BEAR_PLAY_WITH_TOE",
                                        "ORDER_BEAR_ROLL",
                                        "ORDER_BEAR_IDLE_SCARED",
                                        "ORDER_BEAR_SWING_HEAD",
                                        "ORDER_BEAR_CLAW_TREE",
                                        "ORDER_BEAR_BITE_TREE",
                                        "ORDER_BEAR_FISHING",
                                        "ORDER_BEAR_PICK_UP_FOOD",
                                        "ORDER_BEAR_EAT",
                                        "ORDER_ROAR",
                                        "ORDER_EAT",
                                        "ORDER_BEAR_PLAY_SCRATCHING_POST",
                                        "ORDER_BEAR_PLAY_WITH_BARREL",
                                        "ORDER_BEAR_LIE_ON_LOG",
                                        "ORDER_PLAY_WITH_BRANCHES",
                                        "ORDER_BEAR_PLAY_WITH_PBEAR_ROCK"});
    const int16_t group = animation_res.find_group("AGBear");
    const AnimationMapping* walk = animation_res.find_mapping(group, find_action_code("WALK"), 0, 0);
    const AnimationMapping* carrying =
        animation_res.find_mapping(group, find_action_code("WALK"), UBear::condition_carrying, 0);
    ASSERT_TRUE(walk && carrying);
    EXPECT_NE(walk, carrying);
    EXPECT_LT(carrying->para1, walk->para1) << "a bear carrying food walks slower";

    const ItemInfo* meat = nullptr;
    for (int k = 1; k <= item_res.items.count(); ++k)
        if (std::string(item_res.items.get(k)->name) == "MEAT_CHUNK") meat = item_res.items.get(k);
    ASSERT_NE(meat, nullptr);
    EXPECT_GT(species_res.get_subspecies(bears)->find_food(meat->index), 0);
    const int size =
        world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(bears, 'M', 'A'))), 2, 2).size;
    bool found = false;
    for (int g = 0; g < meat->group_count; ++g)
        for (int p = 0; p < meat->groups[g].count; ++p)
            found = found || (std::string(meat->groups[g].points[p].name) == "USE_ANIMAL_EAT" &&
                              meat->groups[g].points[p].size == size);
    EXPECT_TRUE(found) << "no eating point of the bear's size " << size;
    // The bite that takes a portion is the pick-up order's program step, found by its name.
    const OrderDef* pick_up = order_res.get(order_res.find_order("ORDER_BEAR_PICK_UP_FOOD"));
    ASSERT_TRUE(pick_up && !pick_up->sub_orders.empty());
    EXPECT_STREQ(pick_up->sub_orders[0].name, "BEAR_EAT_HEAD_DOWN");
    EXPECT_EQ(pick_up->sub_orders[0].end_condition, sub_order_program);

    // Its toys: the barrel (item type 140) and the scratching post (145) have the points its tasks look for,
    // for a grown bear and a cub.
    struct Toy {
        const char* item;
        int type;
        const char* point;
    };
    for (const Toy& toy : {Toy{"BEAR_BARREL", 140, "USE_BARREL_BEAR"}, Toy{"SCRATCH_POST", 145, "USE_SCRATCHP_BEAR"}}) {
        const ItemInfo* info = nullptr;
        for (int k = 1; k <= item_res.items.count(); ++k)
            if (std::string(item_res.items.get(k)->name) == toy.item) info = item_res.items.get(k);
        ASSERT_NE(info, nullptr) << toy.item;
        EXPECT_EQ(info->item_type, toy.type) << toy.item;
        for (int point_size : {1, 2}) {
            bool has = false;
            for (int g = 0; g < info->group_count; ++g)
                for (int p = 0; p < info->groups[g].count; ++p)
                    has = has || (std::string(info->groups[g].points[p].name) == toy.point &&
                                  info->groups[g].points[p].size == point_size);
            EXPECT_TRUE(has) << toy.item << " size " << point_size;
        }
    }

    // Its relations read both ways: a kill one way is a kill by the other, and bears get on with bears.
    const uint16_t zebras = species_res.find_subspecies("ZEBRA");
    ASSERT_NE(species_res.get_relation(bears, bears), nullptr);
    EXPECT_EQ(*species_res.get_relation(bears, bears), static_cast<uint32_t>(relation_ok));
    EXPECT_TRUE(species_res.kills(bears, zebras));
    EXPECT_FALSE(species_res.kills(zebras, bears));
    for (int other = 1; other <= species_res.subspecies_count(); ++other) {
        const uint32_t* mine = species_res.get_relation(bears, other);
        const uint32_t* theirs = species_res.get_relation(other, bears);
        ASSERT_TRUE(mine && theirs) << other;
        if (species_res.get_subspecies(other)->reserved()) { // a free number: no animal to get on with
            EXPECT_EQ(*mine, static_cast<uint32_t>(relation_none)) << other;
            EXPECT_EQ(*theirs, static_cast<uint32_t>(relation_none)) << other;
            continue;
        }
        EXPECT_NE(*mine, static_cast<uint32_t>(relation_none)) << other;
        EXPECT_EQ(*mine == relation_kill, *theirs == relation_kill_by) << other;
        EXPECT_EQ(*mine == relation_kill_by, *theirs == relation_kill) << other;
    }
}

// The bears lie sick only while they are ill (health codes 3 and 4): read as a health of 0 to 100, the sick
// lie passed for a healthy bear too and, ranked above every play of the list, kept the bear from its toys.
TEST_F(DemoBears, ABearLiesSickOnlyWhileItIsIll) {
    constexpr uint32_t sick_lie = 67;
    for (const char* name : {"BEAR", "PBEAR"}) {
        const uint16_t sub = species_res.find_subspecies(name);
        ASSERT_GT(sub, 0) << name;
        UAnimal& bear = world.add(world.record(model_species_res.find_model(sub, 'F', 'A')), 2, 2);
        for (int8_t health = 1; health <= 7; ++health) {
            bear.block.health = health;
            EXPECT_EQ(bear.can_do_task(sick_lie), health == 3 || health == 4) << name << " health " << int(health);
        }
        bear.remove_from_zoo(world.park.zoo, false);
    }
}

// The demo polar bear (not placed in the park): a bear of the brown bear's species with its own list, which
// gives the four polar bear tasks; their orders play actions of its own group, and lying on the ice
// it slides with its own pose; it likes fish best.
TEST_F(DemoBears, ThePolarBearHasItsListAndOrders) {
    const uint16_t polar = species_res.find_subspecies("PBEAR"), brown = species_res.find_subspecies("BEAR");
    ASSERT_GT(polar, 0);
    EXPECT_EQ(species_res.get_subspecies(polar)->species, species_res.get_subspecies(brown)->species);
    const AnimalTaskList* list = task_res.find_task_list(polar);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list, task_res.find_task_list(brown));
    for (const auto& e : list->entries) EXPECT_GT(e.task, 0) << "entry " << e.index << " names no task";
    for (uint32_t task = 70; task <= UBear::last_task_id; ++task) EXPECT_NE(list->find_task(task), nullptr) << task;

    expect_own_actions("AGPBear",
                       {"ORDER_PBEAR_LIE_ON_ICE", "ORDER_PBEAR_LIE_ON_ICE_IDLE", "ORDER_PBEAR_LIE_ON_ICE_SLIDE_ST",
                        "ORDER_PBEAR_LIE_ON_ICE_SLIDE_END", "ORDER_PBEAR_LIE_ON_ICE_RIDLE",
                        "ORDER_PBEAR_LIE_ON_ICE_ROLL", "ORDER_PBEAR_LIE_ON_ICE_GET_UP", "ORDER_PBEAR_LIE_ON_ITS_BACK",
                        "ORDER_BEAR_SHAKE_HEAD", "ORDER_PBEAR_STEAL_COLA", "ORDER_PBEAR_DRINK_COLA"});
    const int16_t group = animation_res.find_group("AGPBear");
    const AnimationMapping* walk = animation_res.find_mapping(group, find_action_code("WALK"), 0, 0);
    const AnimationMapping* slide =
        animation_res.find_mapping(group, find_action_code("WALK"), UBear::condition_sliding, 0);
    ASSERT_TRUE(walk && slide);
    EXPECT_STREQ(slide->anim_name, "SLIDE");
    EXPECT_STREQ(walk->anim_name, "WALK");

    // The amount of a food in its list (its 1-based place there), 0 when it does not eat it.
    auto weight = [&](const char* item) {
        const SubspeciesInfo* info = species_res.get_subspecies(polar);
        for (int k = 1; k <= item_res.items.count(); ++k)
            if (std::string(item_res.items.get(k)->name) == item)
                if (int at = info->find_food(item_res.items.get(k)->index); at > 0)
                    return int(info->foods[at - 1].amount);
        return 0;
    };
    EXPECT_GT(weight("FISH"), weight("MEAT_CHUNK"));
    EXPECT_GT(weight("MEAT_CHUNK"), 0);
}

// The brown bear's calls: the sound man names an animal's call by its species row, "S" for the young and a
// variant 1 to 3; the bear's rows have a growl, a roar and a huff for the grown bear and a cub's call.
TEST_F(DemoBears, TheBrownBearsCallsHaveTheirSoundRows) {
    const uint16_t bears = species_res.find_subspecies("BEAR");
    ASSERT_GT(bears, 0);
    const Species* kind = species_res.get_species(species_res.get_subspecies(bears)->species);
    ASSERT_NE(kind, nullptr);
    EXPECT_STREQ(kind->name, "BEAR");
    test::with_std_set([] { sound_res.init(); });
    std::set<std::string> names;
    for (int draw = 0; draw < 60; ++draw)
        for (uint8_t adult : {1, 0}) {
            char call[48];
            SoundMan::animal_call_name(call, kind->name, static_cast<int16_t>(bears), 'M', adult);
            names.insert(call);
        }
    for (const char* name : {"BEAR1", "BEAR2", "BEAR3", "BEARS1"}) {
        EXPECT_TRUE(names.count(name)) << name;
        EXPECT_GT(sound_res.find_by_name(name), 0) << name;
    }
    sound_res.deinit();
}

// The demo's fishing spot (item type 53) lies in the item list the bear searches (not the ground items), leaves
// its cell free to stand on and has the bear's points for a grown bear and a cub; a brown bear of the demo's
// rows in the cage walks onto a spot placed there, fishes, carries the catch off and eats it, still hungry.
TEST_F(DemoBears, TheBrownBearFishesAtTheDemoFishingSpot) {
    const ItemInfo* spot = nullptr;
    for (int k = 1; k <= item_res.items.count(); ++k)
        if (std::string(item_res.items.get(k)->name) == "FISHING_SPOT") spot = item_res.items.get(k);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->item_type, 53);
    for (int point_size : {1, 2}) {
        bool has = false;
        for (int g = 0; g < spot->group_count; ++g)
            for (int p = 0; p < spot->groups[g].count; ++p)
                has = has || (std::string(spot->groups[g].points[p].name) == "USE_FISHING" &&
                              spot->groups[g].points[p].size == point_size);
        EXPECT_TRUE(has) << "size " << point_size;
    }

    Zoo& zoo = world.park.zoo;
    Item* placed = zoo.add_item(static_cast<int16_t>(spot->index), 0, 4, 3, false, false);
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(placed->is_ground_item());
    EXPECT_EQ(zoo.items_in_rect({1, 1, 5, 5}, 0), std::vector<Item*>{placed});
    EXPECT_EQ(zoo.cell(4, 3)->kind(), cell_free) << "a bear could not stand on the spot";

    const uint16_t bears = species_res.find_subspecies("BEAR");
    UBear& bear = dynamic_cast<UBear&>(
        world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(bears, 'M', 'A'))), 1, 1));
    bear.block.hungry_level = 40;
    bear.set_task(66, 0);
    std::vector<std::string> played;
    for (int tick = 0; tick < 20 && bear.task.task == 66; ++tick) {
        bear.process_task();
        if (bear.order_count == 0) continue;
        const auto& o = bear.orders[0];
        if (o.order.definition) played.push_back(o.order.definition->name);
        else if (o.unit_order.id == unit_order_id::move)
            played.push_back("MOVE " + std::to_string(o.unit_order.x) + "," + std::to_string(o.unit_order.z));
        test::AnimalWorld::finish_order(bear, 1);
    }
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[0], "MOVE 4,3");
    EXPECT_EQ(played[1], "ORDER_BEAR_FISHING");
    EXPECT_EQ(played.back(), "ORDER_BEAR_EAT");
    EXPECT_EQ(bear.task.task, 0u);
    EXPECT_EQ(bear.block.hungry_level, 40.0f);
    EXPECT_EQ(bear.carrying_food, 0);
}

// Played on the game clock, the fishing order's swipe puts a fish of the catch's item type in the bear's mouth.
TEST_F(DemoBears, TheBearsSwipeForFishComesUpWithOne) {
    const uint16_t bears = species_res.find_subspecies("BEAR");
    UBear& bear = dynamic_cast<UBear&>(
        world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(bears, 'M', 'A'))), 2, 2));
    ASSERT_EQ(bear.set_order("ORDER_BEAR_FISHING", 0, 0, 0, 0, -1, 0, 0, order_no_height), 1);
    constexpr uint16_t caught_fish = 179;
    bool caught = false;
    for (int step = 0; step < 200 && bear.order_count > 0 && !caught; ++step) {
        app_game_time_ms += 100;
        bear.process_action();
        caught = bear.carries_prop_of_type(caught_fish);
    }
    EXPECT_TRUE(caught) << "the swipe brought up no fish";
}

// Lying on its log the bear stops blocking its cells, and getting up it stands on the grid again at its place
// by the log.
TEST_F(DemoBears, ABearOnItsLogLeavesTheGridAndComesBack) {
    const ItemInfo* info = nullptr;
    for (int k = 1; k <= item_res.items.count(); ++k)
        if (std::string(item_res.items.get(k)->name) == "LOG") info = item_res.items.get(k);
    ASSERT_NE(info, nullptr);
    Item* log = world.park.zoo.add_item(static_cast<int16_t>(info->index), 0, 3, 4, false, false);
    ASSERT_NE(log, nullptr);
    const uint16_t bears = species_res.find_subspecies("BEAR");
    const int row = model_species_res.find_model(bears, 'M', 'A');
    int16_t group = 0, point = 0;
    UAnimal& bear = world.add(world.record(static_cast<uint16_t>(row)), 1, 1);
    ASSERT_TRUE(bear.find_interact_point(*log, &group, &point, "USE_LOG_BEAR"));
    InteractPoint p{};
    ASSERT_TRUE(info->get_interact_point(&p, group, point, log->x, log->y, log->orientation));
    bear.reserve_interact_point(*log, group, point);
    bear.set_cell_position(p.x, p.z);
    bear.heading.set_octant(p.direction);
    ASSERT_EQ(bear.set_order("ORDER_BEAR_LIE_ON_LOG", static_cast<uint16_t>(log->x), static_cast<uint16_t>(log->y),
                             log->id, 1, -1, 0, 0, order_no_height),
              1);
    ASSERT_NE(bear.orders[0].order.definition, nullptr) << "the bear walked although it stood at its place";
    bool off_the_grid = false;
    for (int step = 0; step < 400 && bear.order_count > 0; ++step) {
        app_game_time_ms += 100;
        bear.process_action();
        off_the_grid = off_the_grid || !(bear.flags & Unit::flag_footprint_marked);
    }
    EXPECT_EQ(bear.order_count, 0);
    EXPECT_TRUE(off_the_grid) << "lying on the log the bear still blocked its cells";
    EXPECT_TRUE(bear.flags & Unit::flag_footprint_marked) << "the bear did not come back onto the grid";
    EXPECT_EQ(bear.cell_x, p.x);
    EXPECT_EQ(bear.cell_z, p.z);
    bear.release_interact_points();
}

// The demo's ice terrain is the polar bear's ice and grass is not; a polar bear of the demo's rows on a cage
// of ice lies down on it with its own order.
TEST_F(DemoBears, ThePolarBearLiesDownOnTheDemoIce) {
    test::with_std_set([] { terrain_res.init(); });
    struct Unload {
        ~Unload() { terrain_res.deinit(); }
    } unload;
    const int ice = terrain_res.find_terrain_by_name("Ice"), grass = terrain_res.find_terrain_by_name("Grass");
    ASSERT_TRUE(ice > 0 && grass > 0);
    Zoo& zoo = world.park.zoo;
    for (int x = 0; x <= zoo.width; ++x)
        for (int y = 0; y <= zoo.depth; ++y) zoo.corner(x, y)->flags = static_cast<uint16_t>(ice);
    zoo.corner(0, 0)->flags = static_cast<uint16_t>(grass);

    const uint16_t polar = species_res.find_subspecies("PBEAR");
    UBear& bear = dynamic_cast<UBear&>(
        world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(polar, 'F', 'A'))), 2, 2));
    EXPECT_TRUE(bear.is_ice(3, 3));
    EXPECT_FALSE(bear.is_ice(0, 0));

    bool lay_down = false;
    bear.set_task(70, 0x00010002);
    for (int tick = 0; tick < 40 && bear.task.task == 70 && !lay_down; ++tick) {
        bear.process_task();
        if (bear.order_count == 0) continue;
        const auto& o = bear.orders[0];
        lay_down = o.order.definition && std::string(o.order.definition->name) == "ORDER_PBEAR_LIE_ON_ICE";
        if (!o.order.definition && o.unit_order.id == unit_order_id::move)
            bear.set_cell_position(o.unit_order.x, o.unit_order.z);
        test::AnimalWorld::finish_order(bear, 1);
    }
    EXPECT_TRUE(lay_down);
}

// At lightning a demo polar bear paces in some draws and roars in others; the demo's brown bear only roars.
TEST_F(DemoBears, AtLightningOnlyThePolarBearPaces) {
    for (const char* name : {"PBEAR", "BEAR"}) {
        const uint16_t sub = species_res.find_subspecies(name);
        UAnimal& bear =
            world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(sub, 'M', 'A'))), 2, 2);
        int paced = 0, roared = 0;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            misc.set_seed(seed);
            bear.set_task(0, 0);
            bear.on_event(go_event_lightning, nullptr);
            paced += bear.task.task == 63;
            roared += bear.task.task == 22;
        }
        EXPECT_GT(roared, 0) << name;
        if (std::string(name) == "PBEAR") EXPECT_GT(paced, 0);
        else EXPECT_EQ(paced, 0);
        bear.set_task(0, 0);
        zoo_remove_unit(world.park.zoo, bear, false, false);
    }
}

} // namespace
