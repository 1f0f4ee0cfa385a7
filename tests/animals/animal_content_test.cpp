// The demo camel of the built game folder: its rows make a camel of the camel's class, its task list's
// conditions read the animal's own state, it chooses its tasks from that list in the test park and lies
// down when snow starts; its two orders play actions its animation group maps. The zebra's and the
// dolphin's lists pass the same gates.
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
#include "tests/support/animal_world.h"
#include "tests/support/demo_animal_content.h"
#include "tests/support/test_env.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "world/items/feeding_station.h"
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

constexpr uint32_t camel_lie_down = 74;

class DemoCamel : public ::testing::Test {
protected:
    DemoCamel() { camels = species_res.find_subspecies("CAMEL"); }
    UAnimal& camel(char gender = 'F', char age = 'A') {
        const int row = model_species_res.find_model(camels, gender, age);
        EXPECT_GT(row, 0);
        return world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
    }

    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t camels = 0;
    // Loaded last, after the game folder and the world; unloaded first.
    test::DemoAnimalContent content;
};

TEST_F(DemoCamel, ItsRowsMakeACamelOfEveryAgeAndSex) {
    ASSERT_GT(camels, 0);
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            UAnimal& a = camel(gender, age);
            EXPECT_NE(a.as_UCamel(), nullptr) << gender << age;
            EXPECT_EQ(a.is_marine() || a.is_amphibious(), false);
        }
    ASSERT_NE(task_res.find_task_list(camels), nullptr);
}

// The list's conditions and frequencies read the camel: a value that reads 0 for every animal would not
// change with it.
TEST_F(DemoCamel, ItsTaskExpressionsReadTheAnimal) {
    UAnimal& a = camel();
    const AnimalTaskList& list = *task_res.find_task_list(camels);
    const AnimalTaskEntry* lie = list.find_task(camel_lie_down);
    const AnimalTaskEntry* run = list.find_task(8);
    const AnimalTaskEntry* log = list.find_task(75);
    const AnimalTaskEntry* eat = list.find_task(5);
    ASSERT_TRUE(lie && run && log && eat);

    a.block.stamina = 50;
    EXPECT_GT(lie->frequency_for(a), 0.0);
    a.block.stamina = 95;
    EXPECT_EQ(lie->frequency_for(a), 0.0);
    EXPECT_TRUE(run->condition_holds(a));
    EXPECT_DOUBLE_EQ(run->frequency_for(a), 5.0);
    a.block.is_adult = 0;
    EXPECT_DOUBLE_EQ(run->frequency_for(a), 15.0);

    a.block.hungry_level = 90;
    EXPECT_DOUBLE_EQ(eat->frequency_for(a), 90.0);
    EXPECT_TRUE(eat->condition_holds(a));
    a.block.hungry_level = 0;
    EXPECT_FALSE(eat->condition_holds(a));

    a.block.comfort_dirty = 0;
    a.block.comfort = 80;
    EXPECT_TRUE(log->condition_holds(a));
    a.block.comfort = 10;
    EXPECT_FALSE(log->condition_holds(a));
}

TEST_F(DemoCamel, ItChoosesItsTasksFromItsList) {
    UAnimal& a = camel();
    a.block.activeness = 60;
    a.block.playfulness = 60;
    a.block.stamina = 70;
    a.block.comfort_dirty = 0;
    a.block.comfort = 80;
    world.clock.minute = 600; // day
    const AnimalTaskList& list = *task_res.find_task_list(camels);
    const std::map<uint32_t, int> chosen = test::tasks_chosen(a, list, 3);
    EXPECT_GE(chosen.size(), 4u);
    EXPECT_TRUE(chosen.count(camel_lie_down)); // stamina below 80
}

TEST_F(DemoCamel, SnowLaysItDown) {
    UAnimal& a = camel();
    a.block.stamina = 100;
    EXPECT_EQ(a.on_event(go_event_start_snow, nullptr), 1);
    EXPECT_EQ(a.task.task, camel_lie_down);
}

// Every sub-order of the orders plays an action of the group other than its IDLE (in the condition given: a
// swimmer's actions are mapped for COND_SWIM).
void expect_own_actions(const char* group_name, std::initializer_list<const char*> orders, int condition = 0) {
    const int16_t group = animation_res.find_group(group_name);
    ASSERT_GT(group, 0);
    for (const char* name : orders) {
        const uint16_t index = order_res.find_order(name);
        ASSERT_GT(index, 0) << name;
        const OrderDef* def = order_res.get(index);
        ASSERT_FALSE(def->sub_orders.empty()) << name;
        for (const SubOrderDef& s : def->sub_orders) {
            const AnimationMapping* m = animation_res.find_mapping(group, s.action, condition, 0);
            ASSERT_NE(m, nullptr) << name << " " << s.name;
            EXPECT_STRNE(m->anim_name, "IDLE") << name << " " << s.name;
        }
    }
}

TEST_F(DemoCamel, ItsOrdersPlayActionsOfItsAnimationGroup) {
    expect_own_actions("AGCamel", {"ORDER_CAMEL_STAND_LOOK_AROUND", "ORDER_CAMEL_PLAY_SWINGING_LOG"});
}

// The zebra looks about and dies with actions of its own; its death is announced and counted.
TEST_F(DemoCamel, TheZebraLooksAboutAndDiesWithItsOwnActions) {
    expect_own_actions("AGZebra", {"ORDER_IDLE_STAND_LOOK_AROUND", "ORDER_DIE"});
    const uint16_t zebras = species_res.find_subspecies("ZEBRA");
    UAnimal& a = world.add(world.record(model_species_res.find_model(zebras, 'F', 'A')), 2, 2);
    a.set_task(30, 2);
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_EQ(a.orders[0].order.para1, 2);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.task, 0u);

    a.set_task(14, 0);
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_NE(a.flags & Unit::flag_leaving, 0);
    ASSERT_EQ(world.clock.messages.size(), 1u);
    EXPECT_EQ(world.clock.messages[0].type, 1);
    EXPECT_EQ(world.game.adult_deaths, 1);
}

// A grown animal of the demo left in a cage without food (or without water) grows hungrier (or thirstier) by
// the hour until its list's death is due: it dies of hunger (or thirst), the player hears it with the
// death's own message and the death is counted once.
struct StarvingCase {
    const char* subspecies;
    bool hunger;
    uint32_t task;
    int message;
};
const StarvingCase starving_cases[] = {{"LION", true, 15, 15}, {"PANDA", false, 16, 16}};

class DemoStarving : public DemoCamel, public ::testing::WithParamInterface<StarvingCase> {};

TEST_P(DemoStarving, AnAnimalLeftWithoutFoodOrWaterDiesOfIt) {
    const StarvingCase& c = GetParam();
    const int row = model_species_res.find_model(species_res.find_subspecies(c.subspecies), 'F', 'A');
    ASSERT_GT(row, 0);
    UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
    a.set_name("Hungry");
    float& need = c.hunger ? a.block.hungry_level : a.block.thirsty_level;
    need = 0;
    // Game hours go by with nothing to eat or drink; the other needs are met.
    for (int hour = 0; hour < 24 * 10 && need < 100; ++hour) {
        world.clock.minute += 60;
        if (world.clock.minute >= 1440) world.clock.minute -= 1440;
        a.process_derived();
        (c.hunger ? a.block.thirsty_level : a.block.hungry_level) = 0;
        a.block.sleepy_level = 0;
    }
    ASSERT_GE(need, 100.0f);
    a.select_task();
    ASSERT_EQ(a.task.task, c.task);
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_STREQ(a.orders[0].order.definition->name, "ORDER_DIE");
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_NE(a.flags & Unit::flag_leaving, 0);
    ASSERT_EQ(world.clock.messages.size(), 1u);
    EXPECT_EQ(world.clock.messages[0].type, c.message);
    EXPECT_EQ(world.clock.messages[0].text, "Hungry");
    EXPECT_EQ(world.game.adult_deaths, 1);
    EXPECT_EQ(world.game.young_deaths, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DemoStarving, ::testing::ValuesIn(starving_cases),
                         [](const auto& info) { return std::string(info.param.subspecies); });

// The swinging log (item type 147) and the climbing tree (class 3) carry the points the camel's and the
// climbers' tasks look for; a grown camel in the cage pushes the log from a point of its size.
TEST_F(DemoCamel, ItPushesTheDemoSwingingLog) {
    const ItemInfo* log = nullptr;
    const ItemInfo* tree = nullptr;
    for (int k = 1; k <= item_res.items.count(); ++k) {
        const ItemInfo* info = item_res.items.get(k);
        if (std::string(info->name) == "SWINGING_LOG") log = info;
        if (std::string(info->name) == "CLIMB-TREE") tree = info;
    }
    ASSERT_TRUE(log && tree);
    EXPECT_EQ(log->item_type, 147);
    EXPECT_EQ(tree->item_class, 3);
    UAnimal& a = camel();
    a.set_cell_position(1, 1);
    const uint32_t id = item_array.add(world.park.index, static_cast<int16_t>(log->index), 0, 4, 3);
    world.park.zoo.register_item(item_array.item(id));
    const uint32_t tree_id = item_array.add(world.park.index, static_cast<int16_t>(tree->index), 0, 3, 1);
    world.park.zoo.register_item(item_array.item(tree_id));
    EXPECT_TRUE(a.find_interact_point(*item_array.item(tree_id), nullptr, nullptr, "USE_TREE_CLIMB"));

    a.set_task(75, 2);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_EQ(a.orders[0].order.item, id);
    ASSERT_EQ(a.reservation_count, 1);
    InteractPoint p;
    ASSERT_TRUE(log->get_interact_point(&p, a.reservations[0].group, a.reservations[0].index, 0, 0, 0));
    EXPECT_EQ(p.size, a.size);
}

// The demo panda's and tiger's rows make animals of their classes at every age and sex, each with its task
// list; their orders play actions of their own groups; the panda eats the bamboo, the tiger the meat, each
// from a point of its size; the cat rock (item type 89) carries the points the cats look for.
TEST_F(DemoCamel, ThePandaAndTheTigerHaveTheirRowsListsOrdersAndFood) {
    const uint16_t pandas = species_res.find_subspecies("PANDA"), tigers = species_res.find_subspecies("TIGER");
    ASSERT_TRUE(pandas && tigers);
    for (auto [sub, factory] : {std::pair{pandas, UPanda::factory_id}, std::pair{tigers, UTiger::factory_id}}) {
        ASSERT_NE(task_res.find_task_list(sub), nullptr) << sub;
        for (char gender : {'M', 'F'})
            for (char age : {'A', 'B'}) {
                const int row = model_species_res.find_model(sub, gender, age);
                ASSERT_GT(row, 0) << sub << gender << age;
                UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
                EXPECT_EQ(a.unit_class(), species_class(factory)) << sub << gender << age;
            }
    }
    expect_own_actions("AGPanda", {"ORDER_PANDA_PICK_UP_BAMBOO", "ORDER_PANDA_EAT_SIT", "ORDER_PANDA_EAT_LIE",
                                   "ORDER_PANDA_ROLL_ON_GROUND", "ORDER_PANDA_SCRATCH_HEAD", "ORDER_PANDA_LIE_DOWN"});
    expect_own_actions("AGTiger", {"ORDER_ROAR", "ORDER_IDLE_YAWN", "ORDER_EAT"});
    // The built-in lying order's actions have their own animations too.
    const int16_t tiger_group = animation_res.find_group("AGTiger");
    for (const char* action :
         {"TIGER_LIE_DOWN", "TIGER_LIE_IDLE", "TIGER_LIE_UP", "TIGER_LIE_YAWN", "TIGER_LIE_SELF_LICK"})
        EXPECT_NE(animation_res.find_mapping(tiger_group, find_action_code(action), 0, 0), nullptr) << action;

    struct Food {
        uint16_t sub;
        const char* item;
        const char* point;
    };
    for (const Food& f : {Food{pandas, "BAMBOO", "USE_ANIMAL_EAT"}, Food{pandas, "BAMBOO", "USE_PANDA_BABY_EAT"},
                          Food{tigers, "MEAT_CHUNK", "USE_ANIMAL_EAT"}}) {
        const ItemInfo* info = nullptr;
        for (int k = 1; k <= item_res.items.count(); ++k)
            if (std::string(item_res.items.get(k)->name) == f.item) info = item_res.items.get(k);
        ASSERT_NE(info, nullptr) << f.item;
        EXPECT_GT(species_res.get_subspecies(f.sub)->find_food(info->index), 0) << f.item;
        const int size = std::string(f.point) == "USE_PANDA_BABY_EAT" ? 1 : 2;
        bool found = false;
        for (int g = 0; g < info->group_count; ++g)
            for (int p = 0; p < info->groups[g].count; ++p)
                found = found || (std::string(info->groups[g].points[p].name) == f.point &&
                                  info->groups[g].points[p].size == size);
        EXPECT_TRUE(found) << f.item << " " << f.point;
    }
    const ItemInfo* rock = nullptr;
    for (int k = 1; k <= item_res.items.count(); ++k)
        if (std::string(item_res.items.get(k)->name) == "CAT_ROCK") rock = item_res.items.get(k);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->item_type, 89);
    for (int size : {1, 2}) {
        bool found = false;
        for (int g = 0; g < rock->group_count; ++g)
            for (int p = 0; p < rock->groups[g].count; ++p)
                found = found || (std::string(rock->groups[g].points[p].name) == "USE_CATROCK_LEOPARD" &&
                                  rock->groups[g].points[p].size == size);
        EXPECT_TRUE(found) << size;
    }
}

// A panda's meal of bamboo lasts hours (its loops grow with its hunger) and its thirst goes on rising
// meanwhile, while the bamboo in its station holds its hunger: a panda both hungry and thirsty drinks first,
// one hungry but not yet thirsty eats.
struct PandaNeedsCase {
    const char* name;
    float hunger, thirst;
    const char* task;
};
const PandaNeedsCase panda_needs_cases[] = {{"thirsty_drinks_first", 80, 60, "UNIT_TASK_ANIMAL_DRINK"},
                                            {"nearly_dry_drinks_first", 80, 97, "UNIT_TASK_ANIMAL_DRINK"},
                                            {"not_yet_thirsty_eats", 80, 45, "UNIT_TASK_PANDA_EAT"}};

class DemoPandaNeeds : public DemoCamel, public ::testing::WithParamInterface<PandaNeedsCase> {};

TEST_P(DemoPandaNeeds, AHungryPandaEatsOnlyWhenItsThirstCanWait) {
    const PandaNeedsCase& c = GetParam();
    const uint16_t pandas = species_res.find_subspecies("PANDA");
    const int row = model_species_res.find_model(pandas, 'F', 'A');
    ASSERT_GT(row, 0);
    UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
    a.block.activeness = 30;
    a.block.sleepy_level = 0;
    a.block.hungry_level = c.hunger;
    a.block.thirsty_level = c.thirst;
    world.clock.minute = 600; // day
    const int task = task_table.find(c.task);
    ASSERT_GT(task, 0);
    const std::map<uint32_t, int> chosen = test::tasks_chosen(a, *task_res.find_task_list(pandas), 5, 100);
    EXPECT_EQ(chosen, (std::map<uint32_t, int>{{static_cast<uint32_t>(task), 100}}));
}

INSTANTIATE_TEST_SUITE_P(Table, DemoPandaNeeds, ::testing::ValuesIn(panda_needs_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The demo brown bear: its rows make bears of the bear class at every age and sex with its task list, every
// task on it a bear's own (not the polar bear's) or one every animal has, each found in the catalogue; the
// orders its tasks give play actions of its own group, carrying food walks with its own pose; it eats the
// meat from a point of its size, its barrel and scratching post have its points; its relations to every
// subspecies read the same both ways.
TEST_F(DemoCamel, TheBrownBearHasItsRowsListOrdersAndFood) {
    const uint16_t bears = species_res.find_subspecies("BEAR");
    ASSERT_GT(bears, 0);
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            const int row = model_species_res.find_model(bears, gender, age);
            ASSERT_GT(row, 0) << gender << age;
            UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
            EXPECT_NE(dynamic_cast<UBear*>(&a), nullptr) << gender << age;
            EXPECT_EQ(a.unit_class(), species_class(UBear::factory_id)) << gender << age;
        }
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
TEST_F(DemoCamel, ABearLiesSickOnlyWhileItIsIll) {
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

// The demo polar bear (not placed in the park): its rows make bears of the bear class with its own list,
// which gives the four polar bear tasks; their orders play actions of its own group, and lying on the ice
// it slides with its own pose; it likes fish best.
TEST_F(DemoCamel, ThePolarBearHasItsRowsListAndOrders) {
    const uint16_t polar = species_res.find_subspecies("PBEAR"), brown = species_res.find_subspecies("BEAR");
    ASSERT_GT(polar, 0);
    EXPECT_EQ(species_res.get_subspecies(polar)->species, species_res.get_subspecies(brown)->species);
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            const int row = model_species_res.find_model(polar, gender, age);
            ASSERT_GT(row, 0) << gender << age;
            UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
            EXPECT_NE(dynamic_cast<UBear*>(&a), nullptr) << gender << age;
        }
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
TEST_F(DemoCamel, TheBrownBearsCallsHaveTheirSoundRows) {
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
TEST_F(DemoCamel, TheBrownBearFishesAtTheDemoFishingSpot) {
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
TEST_F(DemoCamel, TheBearsSwipeForFishComesUpWithOne) {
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
TEST_F(DemoCamel, ABearOnItsLogLeavesTheGridAndComesBack) {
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
TEST_F(DemoCamel, ThePolarBearLiesDownOnTheDemoIce) {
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

// A demo item an animal's task uses, the animal's subspecies, and the order the task plays there.
struct DemoItemUseCase {
    const char* name;
    const char* item;
    int item_class; // checked when not 0
    int item_type;  // checked when not 0
    const char* point;
    uint32_t task;
    const char* order;
    const char* subspecies;
};

const DemoItemUseCase demo_item_use_cases[] = {
    {"claw_tree", "CLIMB-TREE", 3, 0, "USE_TREE_BEAR2", 49, "ORDER_BEAR_CLAW_TREE", "BEAR"},
    {"bite_tree", "CLIMB-TREE", 3, 0, "USE_TREE_BEAR2", 50, "ORDER_BEAR_BITE_TREE", "BEAR"},
    {"branches", "BRANCHES", 0, 62, "USE_BRANCH_BEAR", 58, "ORDER_PLAY_WITH_BRANCHES", "BEAR"},
    {"barrel", "BEAR_BARREL", 0, 140, "USE_BARREL_BEAR", 60, "ORDER_BEAR_PLAY_WITH_BARREL", "BEAR"},
    {"log", "LOG", 0, 68, "USE_LOG_BEAR", 68, "ORDER_BEAR_LIE_ON_LOG", "BEAR"},
    {"polar_bear_rock", "POLAR_BEAR_ROCK", 0, 144, "USE_PEARROCK_BEAR", 62, "ORDER_BEAR_PLAY_WITH_PBEAR_ROCK", "PBEAR"},
    {"leopard_log", "LOG", 0, 68, "USE_LOG_LEOPARD", 217, "ORDER_LEOPARD_SIT_ON_LOG", "LEOPARD"},
    {"leopard_claw_tree", "CLIMB-TREE", 3, 0, "USE_TREE_LEOPARD2", 203, "ORDER_CLAW_TREE", "LEOPARD"},
    {"leopard_post", "SCRATCH_POST", 0, 145, "USE_SCRATCHP_LEOPARD", 212, "ORDER_LEOPARD_PLAY_SCRATCHP", "LEOPARD"},
    {"artificial_animal", "ARTIFICIAL_ANIMAL", 0, 139, "USE_ARTIFIAN_CHEETAH", 88, "ORDER_CHEETAH_PLAY_AI_ANIMAL",
     "CHEETAH"},
    {"mandrill_hollow_log", "HOLLOW_LOG", 0, 152, "USE_HOLLOW_LOG_MANDRILL", 231, "ORDER_MANDRILL_HOLLOWLOG",
     "MANDRILL"},
    {"ostrich_artificial_animal", "ARTIFICIAL_ANIMAL", 0, 139, "USE_ARTIFIAN_OSTRICH", 244,
     "ORDER_OSTRICH_PLAY_AI_ANIMAL", "OSTRICH"},
    {"komodo_hollow_log", "HOLLOW_LOG", 0, 152, "KDRAGON_LIE_HOLLOW_LOG", 193, "UNIT_ORDER_KDRAGON_CLIMB_HOLLOW_LOG",
     "KOMODO"},
    {"water_trough", "WATER_TROUGH", 0, 186, "USE_ANIMAL_DRINK", 33, "ORDER_USE_WATER_CONTAINER", "ZEBRA"},
};

class DemoItemUses : public DemoCamel, public ::testing::WithParamInterface<DemoItemUseCase> {};

// A grown animal and a young one of the demo's rows, each in the cage with the demo's item, reserve a point of
// their own size on it and go there to play their order: a data order is queued behind a walk to the point,
// a built-in one walks there itself.
TEST_P(DemoItemUses, AGrownAnimalAndAYoungOneGoToAPointOfTheirSize) {
    const DemoItemUseCase& c = GetParam();
    const ItemInfo* info = nullptr;
    for (int k = 1; k <= item_res.items.count(); ++k)
        if (std::string(item_res.items.get(k)->name) == c.item) info = item_res.items.get(k);
    ASSERT_NE(info, nullptr);
    if (c.item_class) {
        EXPECT_EQ(info->item_class, c.item_class);
    }
    if (c.item_type) {
        EXPECT_EQ(info->item_type, c.item_type);
    }
    Item* placed = world.park.zoo.add_item(static_cast<int16_t>(info->index), 0, 3, 3, false, false);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->is_ground_item()) << "the animals look for it among the ground items";

    const uint16_t sub = species_res.find_subspecies(c.subspecies);
    ASSERT_GT(sub, 0);
    const bool data_order = std::strncmp(c.order, "UNIT_", 5) != 0;
    for (char age : {'A', 'B'}) {
        UAnimal& animal = world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(sub, 'F', age))),
                                    age == 'A' ? 1 : 5, 1);
        animal.set_task(c.task, 2);
        for (int tick = 0; tick < 4 && animal.order_count == 0; ++tick) animal.process_task();
        ASSERT_EQ(animal.reservation_count, 1) << age;
        InteractPoint p{};
        ASSERT_TRUE(info->get_interact_point(&p, animal.reservations[0].group, animal.reservations[0].index, placed->x,
                                             placed->y, placed->orientation));
        EXPECT_STREQ(p.name, c.point) << age;
        EXPECT_EQ(p.size, animal.size) << age;
        ASSERT_EQ(animal.order_count, data_order ? 2 : 1) << age;
        const OrderQueueEntry& first = animal.orders[0];
        ASSERT_EQ(first.kind, OrderQueueEntry::built_in_order) << age;
        if (data_order) {
            EXPECT_EQ(first.unit_order.id, unit_order_id::move) << age;
            EXPECT_EQ(first.unit_order.x, p.x) << age;
            EXPECT_EQ(first.unit_order.z, p.z) << age;
            ASSERT_NE(animal.orders[1].order.definition, nullptr) << age;
            EXPECT_STREQ(animal.orders[1].order.definition->name, c.order) << age;
            EXPECT_EQ(animal.orders[1].order.item, placed->id) << age;
        } else {
            EXPECT_EQ(first.unit_order.item, placed->id) << age;
        }
        animal.release_interact_points();
        animal.clear_orders();
        zoo_remove_unit(world.park.zoo, animal, false, false);
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoItemUses, ::testing::ValuesIn(demo_item_use_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rules that name subspecies and terrain classes by number reach the demo's animals and grounds. A demo
// animal of `subspecies` on a map wholly of `ground` runs `task` (parameter 2) with moves done at once and
// orders completed; `played` is what it gave, "MOVE" for a walk.
struct DemoGroundCase {
    const char* name;
    const char* subspecies;
    const char* ground;
    uint32_t task;
    std::vector<std::string> played;
};

const DemoGroundCase demo_ground_cases[] = {
    {"brown_bear_digs_in_dirt", "BEAR", "Dirt", 48, {"MOVE", "ORDER_DIG"}},
    {"brown_bear_digs_in_sand", "BEAR", "Sand", 48, {"MOVE", "ORDER_DIG"}},
    {"brown_bear_finds_no_digging_on_grass", "BEAR", "Grass", 48, {}},
    {"polar_bear_walks_to_its_ice_but_digs_not", "PBEAR", "Ice", 48, {"MOVE"}},
    {"polar_bear_finds_no_ice_in_dirt", "PBEAR", "Dirt", 48, {}},
    {"hippo_grazes_on_grass", "HIPPO", "Grass", hippo_task::eat_grass, {"ORDER_HIPPO_EAT_GRASS"}},
    {"hippo_finds_no_grass_in_dirt", "HIPPO", "Dirt", hippo_task::eat_grass, {}},
    {"rhino_grazes_on_grass", "RHINO", "Grass", rhino_task::eat_grass, {"ORDER_RHINO_EAT_GRASS"}},
    {"rhino_finds_no_grass_on_sand", "RHINO", "Sand", rhino_task::eat_grass, {}},
    {"deer_grazes_on_grass", "DEER", "Grass", 94, {"ORDER_DEER_EAT_GRASS"}},
    {"deer_finds_no_grass_on_rock", "DEER", "Rock", 94, {}},
};

class DemoGround : public DemoCamel, public ::testing::WithParamInterface<DemoGroundCase> {};

TEST_P(DemoGround, TheNumberedGroundRulesReachTheDemoAnimals) {
    const DemoGroundCase& c = GetParam();
    test::with_std_set([] { terrain_res.init(); });
    struct Unload {
        float walk_chance = unit_fwalkcha;
        ~Unload() {
            terrain_res.deinit();
            unit_fwalkcha = walk_chance;
        }
    } unload;
    const int ground = terrain_res.find_terrain_by_name(c.ground);
    ASSERT_GT(ground, 0);
    Zoo& zoo = world.park.zoo;
    for (int x = 0; x <= zoo.width; ++x)
        for (int y = 0; y <= zoo.depth; ++y) zoo.corner(x, y)->flags = static_cast<uint16_t>(ground);
    unit_fwalkcha = -1.0f; // no walk about after a failed search
    const uint16_t sub = species_res.find_subspecies(c.subspecies);
    UAnimal& animal = world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(sub, 'F', 'A'))), 2, 2);
    misc.set_seed(77);
    std::vector<std::string> played;
    animal.set_task(c.task, 2);
    for (int tick = 0; tick < 40 && animal.task.task == c.task; ++tick) {
        animal.process_task();
        if (animal.order_count == 0) continue;
        const auto& o = animal.orders[0];
        if (o.order.definition) {
            played.push_back(o.order.definition->name);
        } else if (o.unit_order.id == unit_order_id::move) {
            played.push_back("MOVE");
            animal.set_cell_position(o.unit_order.x, o.unit_order.z);
        } else {
            break; // another built-in order: the rule has been passed
        }
        test::AnimalWorld::finish_order(animal, 1);
    }
    EXPECT_EQ(played, c.played);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoGround, ::testing::ValuesIn(demo_ground_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// At lightning a demo polar bear paces in some draws and roars in others; the demo's brown bear only roars.
TEST_F(DemoCamel, AtLightningOnlyThePolarBearPaces) {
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

// The grown lion's calls go by its sex (its subspecies is the one the sound code asks so), the leopard's do
// not; every call either can make has its sound row.
TEST_F(DemoCamel, TheLionsAndTheLeopardsCallsHaveTheirSoundRows) {
    test::with_std_set([] { sound_res.init(); });
    struct Case {
        const char* subspecies;
        std::set<std::string> calls;
    } cases[] = {
        {"LION", {"LION_M1", "LION_M2", "LION_M3", "LION_F1", "LION_F2", "LION_F3", "LIONS1", "LIONS2", "LIONS3"}},
        {"LEOPARD", {"LEOPARD1", "LEOPARD2", "LEOPARD3", "LEOPARDS1", "LEOPARDS2", "LEOPARDS3"}},
    };
    for (const Case& c : cases) {
        const uint16_t sub = species_res.find_subspecies(c.subspecies);
        const Species* kind = species_res.get_species(species_res.get_subspecies(sub)->species);
        ASSERT_NE(kind, nullptr) << c.subspecies;
        std::set<std::string> names;
        for (int draw = 0; draw < 60; ++draw)
            for (char gender : {'M', 'F'})
                for (uint8_t adult : {1, 0}) {
                    char call[48];
                    SoundMan::animal_call_name(call, kind->name, static_cast<int16_t>(sub), gender, adult);
                    names.insert(call);
                }
        EXPECT_EQ(names, c.calls) << c.subspecies;
        for (const std::string& name : names) EXPECT_GT(sound_res.find_by_name(name.c_str()), 0) << name;
    }
    sound_res.deinit();
}

// The demo rhinoceros (not placed in the park): its rows make rhinos of its class with its task list, and its
// orders play actions of its own group.
TEST_F(DemoCamel, TheRhinoHasItsRowsListAndOrders) {
    const uint16_t rhinos = species_res.find_subspecies("RHINO");
    ASSERT_GT(rhinos, 0);
    ASSERT_NE(task_res.find_task_list(rhinos), nullptr);
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            const int row = model_species_res.find_model(rhinos, gender, age);
            ASSERT_GT(row, 0) << gender << age;
            UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
            EXPECT_NE(a.as_URhino(), nullptr) << gender << age;
        }
    expect_own_actions("AGRhino", {"ORDER_RHINO_IDLE_LIE", "ORDER_RHINO_STOMP_GROUND", "ORDER_RHINO_ROLL",
                                   "ORDER_RHINO_PICK_SOIL", "ORDER_RHINO_EAT_GRASS", "ORDER_RHINO_EAT_LEAF",
                                   "ORDER_RHINO_FIGHT1", "ORDER_RHINO_FIGHT2", "ORDER_EAT"});
}

// The demo zebra's subspecies names the zebra's species row, so every zebra of the demo, foal or adult, is
// made as a zebra of its own class.
TEST_F(DemoCamel, TheDemoZebrasAreMadeOfTheZebrasClass) {
    const uint16_t zebras = species_res.find_subspecies("ZEBRA");
    ASSERT_GT(zebras, 0);
    EXPECT_EQ(species_res.get_subspecies(zebras)->species, UZebra::factory_id);
    ASSERT_NE(species_res.get_species(UZebra::factory_id), nullptr);
    EXPECT_STREQ(species_res.get_species(UZebra::factory_id)->name, "ZEBRA");
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            const int row = model_species_res.find_model(zebras, gender, age);
            ASSERT_GT(row, 0) << gender << age;
            UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
            EXPECT_NE(a.as_UZebra(), nullptr) << gender << age;
        }
}

// The zebra's and the dolphin's lists: each entry names a task the animal may be given, and their run
// entries read the animal's stamina.
TEST_F(DemoCamel, TheZebraAndTheDolphinRunWhenRested) {
    for (const char* name : {"ZEBRA", "DOLPHIN"}) {
        const uint16_t s = species_res.find_subspecies(name);
        const AnimalTaskList* list = task_res.find_task_list(s);
        ASSERT_NE(list, nullptr) << name;
        const AnimalTaskEntry* run = list->find_task(8);
        ASSERT_NE(run, nullptr) << name;
        EXPECT_EQ(run->category[0], task_category_active) << name;
        EXPECT_EQ(run->category[1], task_category_playful) << name;
        const int row = model_species_res.find_model(s, 'M', 'A');
        UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
        a.block.comfort_dirty = 0;
        a.block.comfort = 80;
        a.block.stamina = 20;
        EXPECT_FALSE(run->condition_holds(a)) << name;
        a.block.stamina = 90;
        EXPECT_TRUE(run->condition_holds(a)) << name;
        for (const AnimalTaskEntry& e : list->entries) EXPECT_TRUE(task_table.get(e.task)) << name << " " << e.task;
    }
}

// The lying animals' lists draw their lie lengths (game milliseconds) within 32767: the lie and rest orders
// read their length as a signed 16-bit time, and a longer one would keep the animal down for good.
TEST_F(DemoCamel, TheLieLengthsOfTheListsEnd) {
    for (const char* name : {"TIGER", "LION", "CAMEL", "HIPPO", "KOMODO", "DEER"}) {
        const uint16_t s = species_res.find_subspecies(name);
        const AnimalTaskList* list = task_res.find_task_list(s);
        ASSERT_NE(list, nullptr) << name;
        const int row = model_species_res.find_model(s, 'F', 'A');
        ASSERT_GT(row, 0) << name;
        UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
        int32_t longest = 0;
        for (const AnimalTaskEntry& e : list->entries) {
            int32_t lowest = 0, highest = 0;
            for (int draw = 0; draw < 200; ++draw) {
                const int32_t para = e.parameter_for(a);
                lowest = std::min(lowest, para);
                highest = std::max(highest, para);
            }
            EXPECT_GE(lowest, 0) << name << " " << e.task;
            EXPECT_LE(highest, 32767) << name << " " << e.task;
            longest = std::max(longest, highest);
        }
        EXPECT_GE(longest, 15000) << name << " lies down for a while";
    }
}

// The demo zebra eats the hay of the demo feeding station, at a trough point of its own size.
TEST_F(DemoCamel, TheZebraEatsHayAtTheFeedingStation) {
    const uint16_t zebras = species_res.find_subspecies("ZEBRA");
    const auto station_info = static_cast<int16_t>(item_res.find_item_info("FEEDING_STATION"));
    const auto hay = static_cast<int16_t>(item_res.find_item_info("HAY_BALE"));
    ASSERT_GT(station_info, 0);
    ASSERT_GT(hay, 0);
    EXPECT_GT(species_res.get_subspecies(zebras)->find_food(hay), 0);
    Item* placed = item_array.item(item_array.add(world.park.index, station_info, 0, 2, 2));
    world.park.zoo.register_item(placed);
    FeedingStation* station = placed->as_feeding_station();
    ASSERT_NE(station, nullptr);
    station->set_food(1, hay);
    station->food_item(1)->portions = 3; // as a keeper fills it

    const int row = model_species_res.find_model(zebras, 'F', 'A');
    UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 1, 1);
    a.block.hungry_level = 70;
    a.set_task(5, 0);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_STREQ(a.orders[0].order.definition->name, "ORDER_EAT");
    EXPECT_EQ(a.orders[0].order.item, station->id);
    EXPECT_EQ(a.orders[0].order.para1, 7);
    ASSERT_EQ(a.reservation_count, 1);
    EXPECT_EQ(a.reservations[0].group, 2); // slot 1's trough
    InteractPoint p;
    ASSERT_TRUE(station->info()->get_interact_point(&p, 2, a.reservations[0].index, 0, 0, 0));
    EXPECT_EQ(p.size, a.size);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(station->food_item(1)->portions, 2);
    EXPECT_EQ(a.block.hungry_level, 0.0f);
    EXPECT_TRUE(a.block.animal_flags & UAnimal::flag_has_eaten);
}

// A grown zebra, panda and elephant drink at the demo water trough from a point of their own name and size (a
// grown panda asks for its own points, and without them went thirsty beside its trough; a grown elephant is
// three cells wide, and its list lets it ask for the trough).
TEST_F(DemoCamel, TheZebraThePandaAndTheElephantDrinkAtTheirTrough) {
    const auto trough = static_cast<int16_t>(item_res.find_item_info("WATER_TROUGH"));
    ASSERT_GT(trough, 0);
    EXPECT_EQ(item_res.get_item_info(trough)->item_type, 186);
    struct Case {
        const char* subspecies;
        char gender;
        const char* point;
    };
    for (const Case& c : {Case{"ZEBRA", 'M', "USE_ANIMAL_DRINK"}, Case{"PANDA", 'F', "USE_PANDA_DRINK"},
                          Case{"ELEPHANT", 'F', "USE_ANIMAL_DRINK"}}) {
        SCOPED_TRACE(c.subspecies);
        Item* placed = item_array.item(item_array.add(world.park.index, trough, 0, 2, 2));
        world.park.zoo.register_item(placed);
        const int row = model_species_res.find_model(species_res.find_subspecies(c.subspecies), c.gender, 'A');
        ASSERT_GT(row, 0);
        UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 4, 4);
        a.block.thirsty_level = 90;
        a.set_task(3, 0);
        for (int k = 0; k < 5 && !a.order_count; ++k) a.process_task();
        // It walks to its place first, and drinks there.
        ASSERT_EQ(a.order_count, 2);
        ASSERT_EQ(a.orders[0].kind, OrderQueueEntry::built_in_order);
        EXPECT_EQ(a.orders[0].unit_order.id, unit_order_id::move);
        EXPECT_STREQ(a.orders[1].order.definition->name, "ORDER_USE_WATER_CONTAINER");
        EXPECT_EQ(a.orders[1].order.item, placed->id);
        EXPECT_EQ(a.orders[1].order.para1, 9);
        ASSERT_EQ(a.reservation_count, 1);
        InteractPoint p;
        ASSERT_TRUE(placed->info()->get_interact_point(&p, a.reservations[0].group, a.reservations[0].index, placed->x,
                                                       placed->y, placed->orientation));
        EXPECT_EQ(p.size, a.size);
        EXPECT_STREQ(p.name, c.point);
        EXPECT_EQ(a.orders[0].unit_order.x, p.x);
        EXPECT_EQ(a.orders[0].unit_order.z, p.z);
        a.remove_order(1); // there
        test::AnimalWorld::finish_order(a, 1);
        EXPECT_EQ(a.block.thirsty_level, 0.0f);
        EXPECT_EQ(a.reservation_count, 0);
        world.park.zoo.remove_item(placed, false, false, false);
    }
}

// The demo zebra sleeps in the demo hut when its draw sends it there, and comes out rested.
TEST_F(DemoCamel, TheZebraSleepsInItsHut) {
    const uint16_t zebras = species_res.find_subspecies("ZEBRA");
    const auto hut = static_cast<int16_t>(item_res.find_item_info("ANIMAL_HUT"));
    ASSERT_GT(hut, 0);
    EXPECT_EQ(item_res.get_item_info(hut)->item_class, 6);
    EXPECT_EQ(item_res.get_item_info(hut)->max_inside_count, 2);
    Item* placed = item_array.item(item_array.add(world.park.index, hut, 0, 2, 1));
    world.park.zoo.register_item(placed);

    const int row = model_species_res.find_model(zebras, 'M', 'A');
    UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 4, 4);
    ASSERT_TRUE(a.can_enter_shelter(*placed));
    a.block.sleepy_level = 80;
    for (uint32_t seed = 1;; ++seed) { // a first draw that takes the shelter
        Misc m;
        m.set_seed(seed);
        if (m.random_range(0, 99) < 80) {
            misc.set_seed(seed);
            break;
        }
    }
    a.set_task(1, 0);
    for (int k = 0; k < 10 && !a.inside_item; ++k) {
        if (!a.order_count) {
            a.process_task();
            continue;
        }
        ASSERT_EQ(a.orders[0].kind, OrderQueueEntry::built_in_order);
        a.set_cell_position(a.orders[0].unit_order.x, a.orders[0].unit_order.z);
        a.heading.set_octant(a.orders[0].unit_order.para2);
        test::AnimalWorld::finish_order(a, 1);
    }
    EXPECT_EQ(a.inside_item, placed->id);
    a.block.sleepy_level = 0;
    a.process_task();
    EXPECT_EQ(a.inside_item, 0u);
}

// The demo dolphin eats a fish put into its tank, from a point of its own size in deep water.
TEST_F(DemoCamel, TheDolphinEatsAFishInItsTank) {
    const uint16_t dolphins = species_res.find_subspecies("DOLPHIN");
    const auto fish = static_cast<int16_t>(item_res.find_item_info("FISH"));
    ASSERT_GT(fish, 0);
    EXPECT_EQ(item_res.get_item_info(fish)->item_class, 43);
    EXPECT_GT(species_res.get_subspecies(dolphins)->find_food(fish), 0);
    Item* placed = item_array.item(item_array.add(world.park.index, fish, 0, 8, 2));
    world.park.zoo.register_item(placed);
    placed->portions = 1;
    placed->z = -50.0f;

    const int row = model_species_res.find_model(dolphins, 'F', 'A');
    UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 11, 3);
    ASSERT_TRUE(a.is_marine());
    a.block.hungry_level = 70;
    a.set_task(5, 0);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_EQ(a.orders[0].kind, OrderQueueEntry::built_in_order);
    EXPECT_EQ(a.orders[0].unit_order.item, placed->id);
    const uint32_t id = placed->id;
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.block.hungry_level, 0.0f);
    EXPECT_EQ(item_array.item(id), nullptr); // its one portion eaten
}

// A hungry sea lion eats a fish in the water of its tank with its own eating order, which plays its own
// actions (without that order every meal failed and the demo's sea lions starved).
TEST_F(DemoCamel, TheSeaLionEatsAFishInItsTank) {
    const uint16_t sealions = species_res.find_subspecies("SEALION");
    const auto fish = static_cast<int16_t>(item_res.find_item_info("FISH"));
    ASSERT_GT(fish, 0);
    Item* placed = item_array.item(item_array.add(world.park.index, fish, 0, 8, 2));
    world.park.zoo.register_item(placed);
    placed->portions = 1;
    placed->z = -50.0f;
    UAnimal& a =
        world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(sealions, 'F', 'A'))), 11, 3);
    ASSERT_NE(a.as_USeaLion(), nullptr);
    a.block.hungry_level = 70;
    a.set_task(5, 0);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    ASSERT_NE(a.orders[0].kind, OrderQueueEntry::built_in_order);
    EXPECT_STREQ(a.orders[0].order.definition->name, "ORDER_SEALION_EAT");
    EXPECT_EQ(a.orders[0].order.item, placed->id);
    expect_own_actions("AGSeaL", {"ORDER_SEALION_EAT"});
    const uint32_t id = placed->id;
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.block.hungry_level, 0.0f);
    EXPECT_EQ(item_array.item(id), nullptr); // its one portion eaten
}

// A fish by the tank's east or south glass, where only its west or north side lies in the water: the dolphin
// snaps it up from that side (a fish with one eating side was out of reach there, and in a crowded tank that
// side was nearly always taken).
struct FishSideCase {
    const char* name;
    const char* swimmer; // subspecies
    const char* fish;    // ITEM record
    int fish_x, fish_z;  // in the test tank (x 8..13, z 1..6)
    int dolphin_x, dolphin_z;
    int point_x, point_z; // the corner of the point the swimmer takes
};
const FishSideCase fish_side_cases[] = {
    // By the east glass, from the place south of it.
    {"east_glass", "DOLPHIN", "FISH", 13, 2, 8, 3, 11, 3},
    {"north_side", "DOLPHIN", "FISH", 10, 6, 8, 1, 10, 3},
    // A fish the specialist pours in has the same four sides (it had only one).
    {"poured_fish_north_side", "DOLPHIN", "FISH_2_S", 10, 6, 8, 1, 10, 3},
    // The orca, four cells wide, has its own place at a fish (without one it never ate).
    {"orca_east_glass", "ORCA", "FISH", 13, 2, 8, 2, 10, 3},
    {"orca_poured_fish_north_side", "ORCA", "FISH_3_L", 9, 6, 8, 1, 9, 2},
};

class DemoFishSides : public DemoCamel, public ::testing::WithParamInterface<FishSideCase> {};

TEST_P(DemoFishSides, ASwimmerEatsAFishFromTheSideInTheWater) {
    const FishSideCase& c = GetParam();
    const uint16_t dolphins = species_res.find_subspecies(c.swimmer);
    const auto fish = static_cast<int16_t>(item_res.find_item_info(c.fish));
    ASSERT_GT(fish, 0);
    Item* placed = item_array.item(item_array.add(world.park.index, fish, 0, c.fish_x, c.fish_z));
    world.park.zoo.register_item(placed);
    placed->portions = 1;
    placed->z = -50.0f;
    UAnimal& a = world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(dolphins, 'M', 'A'))),
                           c.dolphin_x, c.dolphin_z);
    a.block.hungry_level = 70;
    a.set_task(5, 0);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_EQ(a.orders[0].unit_order.item, placed->id);
    ASSERT_EQ(a.reservation_count, 1);
    InteractPoint p;
    ASSERT_TRUE(placed->info()->get_interact_point(&p, a.reservations[0].group, a.reservations[0].index, placed->x,
                                                   placed->y, placed->orientation));
    EXPECT_EQ(p.size, a.size);
    EXPECT_EQ(p.x, c.point_x);
    EXPECT_EQ(p.z, c.point_z);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.block.hungry_level, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, DemoFishSides, ::testing::ValuesIn(fish_side_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two swimmers of one size eating the same fish from two of its sides never share a cell: the dolphins of the
// demo took the places north and west of one fish, each stood in the other's way and neither ate.
TEST_F(DemoCamel, TheEatingPlacesOfOneSizeAtAFishShareNoCell) {
    for (const char* name : {"FISH", "FISH_1_L", "FISH_1_S", "FISH_2_L", "FISH_2_S", "FISH_3_L", "FISH_3_S"}) {
        const ItemInfo* info = item_res.get_item_info(static_cast<int16_t>(item_res.find_item_info(name)));
        ASSERT_NE(info, nullptr) << name;
        for (int size = 1; size <= 4; ++size) {
            std::vector<InteractPoint> places; // one a group
            for (int16_t g = 1; g <= info->group_count; ++g) {
                const InteractGroup& group = info->groups[g - 1];
                for (int16_t k = 1; k <= group.count; ++k) {
                    InteractPoint p{};
                    if (group.points[k - 1].size == size && info->get_interact_point(&p, g, k, 20, 20, 0))
                        places.push_back(p);
                }
            }
            EXPECT_EQ(places.size(), 4u) << name << " size " << size;
            for (size_t a = 0; a < places.size(); ++a)
                for (size_t b = a + 1; b < places.size(); ++b)
                    EXPECT_GE(Misc::rect_gap(places[a].x, places[a].z, places[a].x + size - 1, places[a].z + size - 1,
                                             places[b].x, places[b].z, places[b].x + size - 1, places[b].z + size - 1),
                              1)
                        << name << " size " << size << ": " << places[a].x << "," << places[a].z << " and "
                        << places[b].x << "," << places[b].z;
        }
    }
}

// The demo dolphin is a dolphin of the dolphin's class: a grown one breaches with the adult order at the
// surface of its tank (its list's water_delta for the breach is 0), and every trick's order, under both
// kinds' names, and its plays play actions of the dolphin's own animation group.
TEST_F(DemoCamel, TheDolphinBreachesAtTheSurfaceOfItsTank) {
    const uint16_t dolphins = species_res.find_subspecies("DOLPHIN");
    const int row = model_species_res.find_model(dolphins, 'F', 'A');
    UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 10, 3);
    ASSERT_NE(a.as_UDolphin(), nullptr);
    a.block.is_adult = 1;
    a.set_task(340, 11 * 65536 + 3);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    ASSERT_NE(a.orders[0].order.definition, nullptr);
    EXPECT_STREQ(a.orders[0].order.definition->name, "ORDER_CDOLPHINS_BREACH");
    EXPECT_EQ(a.orders[0].order.x, 11);
    EXPECT_EQ(a.orders[0].order.z, 3);
    EXPECT_EQ(a.orders[0].order.value, 0); // the test tank's surface
    test::AnimalWorld::finish_order(a, 1);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);

    const int swim = find_condition_index("COND_SWIM");
    ASSERT_GE(swim, 0);
    const char* tricks[] = {"AERIAL_SCAN", "BACK_DIVE", "BELLY_FLOP", "BREACH",   "FLUKE_LIFT", "FLUKE_WAVE",
                            "HALF_BREACH", "ROLL",      "SPY_HOP",    "TAIL_LOB", "TAIL_TRASH", "PECTORAL_WAVE"};
    for (const char* t : tricks)
        for (const char* prefix : {"ORDER_CDOLPHINS_", "ORDER_DOLPHIN_"})
            expect_own_actions("AGDolph", {(std::string(prefix) + t).c_str()}, swim);
    expect_own_actions("AGDolph",
                       {"ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2", "ORDER_FIGHT1", "ORDER_FIGHT2",
                        "ORDER_DOLPHIN_PLAY_WITH_CHILD", "ORDER_DOLPHIN_PLAY_WITH_MOTHER"},
                       swim);
    // Each trick has its entry, with the depth it is played at.
    const AnimalTaskList& list = *task_res.find_task_list(dolphins);
    for (uint32_t t = 337; t <= 348; ++t) {
        const AnimalTaskEntry* e = list.find_task(t);
        ASSERT_NE(e, nullptr) << t;
        EXPECT_LE(e->water_delta, 0) << t;
        EXPECT_TRUE(e->can_under_water) << t;
    }
}

// The demo orca is an orca of the orca's class; each of its seventeen tricks has its order and list entry,
// and the orders play actions of the orca's own animation group.
TEST_F(DemoCamel, TheOrcasTricksPlayItsOwnActions) {
    const uint16_t orcas = species_res.find_subspecies("ORCA");
    ASSERT_GT(orcas, 0);
    const int row = model_species_res.find_model(orcas, 'F', 'A');
    UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 9, 2);
    ASSERT_NE(a.as_UOrca(), nullptr);
    EXPECT_TRUE(a.is_marine());
    const int swim = find_condition_index("COND_SWIM");
    const AnimalTaskList& list = *task_res.find_task_list(orcas);
    const char* tricks[] = {
        "AERIAL_SCAN", "BACK_DIVE",   "BELLY_FLOP",           "BREACH",          "CART_WHEEL", "FLUKE_LIFT",
        "FLUKE_WAVE",  "HALF_BREACH", "INVERT_PECTORAL_SLAP", "INVERT_TAIL_LOB", "PORPOISING", "SPY_HOP",
        "TAIL_LOB",    "TAIL_TRASH",  "PECTORAL_WAVE",        "DORSAL_FIN_SLAP", "ROLL"};
    for (const char* t : tricks) {
        const std::string order = std::string("ORDER_ORCA_") + t;
        expect_own_actions("AGOrca", {order.c_str()}, swim);
        const int task = task_table.find(("UNIT_TASK_ORCA_" + std::string(t)).c_str());
        ASSERT_GT(task, 0) << t;
        EXPECT_NE(list.find_task(static_cast<uint32_t>(task)), nullptr) << t;
    }
    expect_own_actions(
        "AGOrca",
        {"ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2", "ORDER_ORCA_PLAY_WITH_CHILD", "ORDER_ORCA_PLAY_WITH_MOTHER"}, swim);
}

// The grown animals' life cycle: each species mates, gets to its feet newborn and dies (or collapses under the
// dart) with actions of its own group, and its list lets it mate only while it wants to and grow up only
// once of age.
TEST_F(DemoCamel, EachSpeciesLivesItsLifeCycleWithItsOwnActions) {
    const struct {
        const char* subspecies;
        const char* group;
    } rows[] = {{"CAMEL", "AGCamel"},    {"RHINO", "AGRhino"}, {"TIGER", "AGTiger"},    {"PANDA", "AGPanda"},
                {"BEAR", "AGBear"},      {"LION", "AGLion"},   {"GIRAFFE", "AGGiraf"},  {"ELEPHANT", "AGEleph"},
                {"GORILLA", "AGGorill"}, {"HIPPO", "AGHippo"}, {"KANGAROO", "AGKanga"}, {"CROCODIL", "AGCroc"}};
    const uint32_t mate = 9, grow_up = 11;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.subspecies);
        expect_own_actions(row.group, {"ORDER_MATE", "ORDER_NEW_BORN", "ORDER_DIE"});
        const uint16_t sub = species_res.find_subspecies(row.subspecies);
        ASSERT_GT(sub, 0);
        const AnimalTaskList* list = task_res.find_task_list(sub);
        ASSERT_NE(list, nullptr);
        // Mating, birth, growing up and the deaths of illness, injury and old age.
        for (uint32_t t = 9; t <= 14; ++t) EXPECT_NE(list->find_task(t), nullptr) << t;
        UAnimal& grown = world.add(world.record(model_species_res.find_model(sub, 'F', 'A')), 2, 2);
        UAnimal& young = world.add(world.record(model_species_res.find_model(sub, 'M', 'B')), 4, 4);
        for (auto [desire, may] : {std::pair{100.0f, true}, std::pair{0.0f, false}}) {
            grown.block.mating_desire = desire;
            EXPECT_EQ(grown.can_do_task(mate), may) << desire;
        }
        const SubspeciesInfo& info = *species_res.get_subspecies(sub);
        world.clock.day = static_cast<uint32_t>(calendar.day_number(2002, 6, 1));
        for (auto [years, may] : {std::pair{info.adult_age + 1.0f, true}, std::pair{0.0f, false}}) {
            young.block.birth_date = calendar.day_number(2002 - static_cast<int>(years), 1, 1);
            EXPECT_EQ(young.can_do_task(grow_up), may) << years;
        }
        for (UAnimal* a : {&grown, &young}) a->remove_from_zoo(world.park.zoo, false);
    }
}

// The sitters sit with actions of their own group, none of them its sleep: the sit plays its order with the
// task's count (a panda's by its activeness) and ends when the order does. The runners, tired out, may stand
// panting (breathing heavily), and their groups play a pant of their own for a tired animal's idle.
TEST_F(DemoCamel, TheSittersSitAndTheTiredRunnersPant) {
    const struct {
        const char* subspecies;
        const char* group;
    } sitters[] = {{"GORILLA", "AGGorill"}, {"MANDRILL", "AGMandr"}, {"LEOPARD", "AGLeop"},  {"CHEETAH", "AGCheet"},
                   {"OSTRICH", "AGOstr"},   {"PANDA", "AGPanda"},    {"KANGAROO", "AGKanga"}};
    const uint32_t sit = 17, breathe_heavily = 25;
    for (const auto& row : sitters) {
        SCOPED_TRACE(row.subspecies);
        expect_own_actions(row.group, {"ORDER_SIT"});
        const int16_t group = animation_res.find_group(row.group);
        const AnimationMapping* sitting = animation_res.find_mapping(group, find_action_code("SIT_LOOP"), 0, 0);
        const AnimationMapping* sleeping = animation_res.find_mapping(group, find_action_code("SLEEPING"), 0, 0);
        ASSERT_NE(sitting, nullptr);
        ASSERT_NE(sleeping, nullptr);
        EXPECT_STRNE(sitting->anim_name, sleeping->anim_name);
        const uint16_t sub = species_res.find_subspecies(row.subspecies);
        ASSERT_GT(sub, 0);
        ASSERT_NE(task_res.find_task_list(sub)->find_task(sit), nullptr);
        UAnimal& a = world.add(world.record(model_species_res.find_model(sub, 'F', 'A')), 2, 2);
        // The panda's activeness range is 15..45: 30 of it sits for 30 / 30 x 20 = 20 loops.
        a.block.activeness = 30;
        const int count = a.as_UPanda() ? 20 : 3;
        a.set_task(sit, 3);
        for (int k = 0; k < 4 && a.order_count == 0; ++k) a.process_task();
        ASSERT_EQ(a.order_count, 1);
        ASSERT_NE(a.orders[0].order.definition, nullptr);
        EXPECT_STREQ(a.orders[0].order.definition->name, "ORDER_SIT");
        EXPECT_EQ(a.orders[0].order.para1, count);
        test::AnimalWorld::finish_order(a, 1);
        for (int k = 0; k < 4 && a.task.task == sit; ++k) a.process_task();
        EXPECT_NE(a.task.task, sit);
        a.remove_from_zoo(world.park.zoo, false);
    }
    // A tired animal's stamina is below the game's tiredness constant.
    struct UnitConstants {
        UnitConstants() { load_unit_constants(); }
        ~UnitConstants() { clear_unit_constants(); }
    } constants;
    const struct {
        const char* subspecies;
        const char* group;
        const char* young_group;
    } runners[] = {{"CAMEL", "AGCamel", "AGCamel"},
                   {"CHEETAH", "AGCheet", "AGCheet"},
                   {"TIGER", "AGTiger", "AGTiger"},
                   {"ZEBRA", "AGZebra", "AGZFoal"}};
    for (const auto& row : runners) {
        SCOPED_TRACE(row.subspecies);
        const uint16_t sub = species_res.find_subspecies(row.subspecies);
        ASSERT_GT(sub, 0);
        const AnimalTaskEntry* pant = task_res.find_task_list(sub)->find_task(breathe_heavily);
        ASSERT_NE(pant, nullptr);
        UAnimal& a = world.add(world.record(model_species_res.find_model(sub, 'F', 'A')), 2, 2);
        for (auto [stamina, tired] : {std::pair{10.0f, true}, std::pair{90.0f, false}}) {
            a.block.stamina = stamina;
            EXPECT_EQ(pant->condition_holds(a), tired) << stamina;
            for (const char* group : {row.group, row.young_group}) {
                const AnimationMapping* idle = animation_res.find_mapping(animation_res.find_group(group),
                                                                          action_kind::idle, a.get_condition(), 0);
                ASSERT_NE(idle, nullptr) << group;
                EXPECT_EQ(std::string(idle->anim_name) == "PANT", tired) << group << " " << stamina;
            }
        }
        a.remove_from_zoo(world.park.zoo, false);
    }
}

// The idles their lists lacked: an anteater hisses and yawns, an ostrich looks about and a hippo rolls on
// its own, each with actions of its own group; started, each task plays its order and ends with it.
TEST_F(DemoCamel, TheirListsIdlesPlayTheirOwnActions) {
    const struct {
        const char* subspecies;
        const char* group;
        uint32_t task;
        const char* order;
    } rows[] = {{"ANTEATER", "AGAntea", 22, "ORDER_ROAR"},
                {"ANTEATER", "AGAntea", 23, "ORDER_IDLE_YAWN"},
                {"OSTRICH", "AGOstr", 30, "ORDER_IDLE_STAND_LOOK_AROUND"},
                {"HIPPO", "AGHippo", 163, "ORDER_ROLL"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.order);
        SCOPED_TRACE(row.subspecies);
        expect_own_actions(row.group, {row.order});
        const uint16_t sub = species_res.find_subspecies(row.subspecies);
        ASSERT_GT(sub, 0);
        ASSERT_NE(task_res.find_task_list(sub)->find_task(row.task), nullptr);
        UAnimal& a = world.add(world.record(model_species_res.find_model(sub, 'F', 'A')), 2, 2);
        a.set_task(row.task, 2);
        for (int k = 0; k < 4 && a.order_count == 0; ++k) a.process_task();
        ASSERT_EQ(a.order_count, 1);
        ASSERT_NE(a.orders[0].order.definition, nullptr);
        EXPECT_STREQ(a.orders[0].order.definition->name, row.order);
        test::AnimalWorld::finish_order(a, 1);
        for (int k = 0; k < 4 && a.task.task == row.task; ++k) a.process_task();
        EXPECT_NE(a.task.task, row.task);
        a.remove_from_zoo(world.park.zoo, false);
    }
}

// The dolphin's and the orca's lives: a pair mates rolling belly to belly, a newborn calf rises for its first
// breath, a calf grows up and a dying one rolls over, each with an action of its own group; the list lets a
// grown one mate only while it wants to and a calf grow up only once of age.
TEST_F(DemoCamel, TheSeaMammalsLifeCycleHasItsListAndActions) {
    const int swim = find_condition_index("COND_SWIM");
    const struct {
        const char* subspecies;
        const char* group;
    } rows[] = {{"DOLPHIN", "AGDolph"}, {"ORCA", "AGOrca"}};
    world.clock.day = static_cast<uint32_t>(calendar.day_number(2002, 5, 10));
    const uint32_t mate = 9, grow_up = 11;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.subspecies);
        expect_own_actions(
            row.group, {"ORDER_MATE", "ORDER_NEW_BORN", "ORDER_PRE_GROW_UP", "ORDER_POST_GROW_UP", "ORDER_DIE"}, swim);
        const uint16_t sub = species_res.find_subspecies(row.subspecies);
        ASSERT_GT(sub, 0);
        const AnimalTaskList* list = task_res.find_task_list(sub);
        ASSERT_NE(list, nullptr);
        // Mating, birth, growing up and the deaths of illness, injury and old age.
        for (uint32_t t = 9; t <= 14; ++t) EXPECT_NE(list->find_task(t), nullptr) << t;
        UAnimal& bull = world.add(world.record(model_species_res.find_model(sub, 'M', 'A')), 9, 2);
        UAnimal& calf = world.add(world.record(model_species_res.find_model(sub, 'F', 'B')), 11, 4);
        for (auto [desire, may] : {std::pair{100.0f, true}, std::pair{0.0f, false}}) {
            bull.block.mating_desire = desire;
            EXPECT_EQ(bull.can_do_task(mate), may) << desire;
        }
        for (auto [born, may] :
             {std::pair{calendar.day_number(1993, 5, 1), true}, std::pair{calendar.day_number(2001, 5, 1), false}}) {
            calf.block.birth_date = born;
            EXPECT_EQ(calf.can_do_task(grow_up), may) << born;
        }
        for (UAnimal* a : {&bull, &calf}) a->remove_from_zoo(world.park.zoo, false);
    }
}

// The demo hammerhead, manta and white shark are of their own classes. Directed at a cell of the test tank
// the hammerhead breaches there at the surface and the white shark scans from it; the manta's acts swim to a
// spot of the tank just under the surface. Every trick has its list entry and order, and the orders play
// actions of each one's own animation group, as do the sharks' fights, the hammerhead's sea-bed search and
// the manta's dart.
TEST_F(DemoCamel, TheSharkAndTheMantaPlayTheirOwnTricks) {
    const int swim = find_condition_index("COND_SWIM");
    ASSERT_GE(swim, 0);
    struct Row {
        const char* subspecies;
        const char* group;
        const char* order_prefix;
        std::vector<const char*> tricks;
        std::vector<const char*> others; // further orders of its tasks
    };
    const Row rows[] = {
        {"HSHARK",
         "AGHShark",
         "ORDER_HSHARK_",
         {"AERIAL_SCAN", "ATTACK", "BREACH", "ROLL", "TAIL_SLAP"},
         {"ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2", "ORDER_ANIMAL_SEARCH_SEABED"}},
        {"MANTARAY",
         "AGManta",
         "ORDER_MANTARAY_",
         {"BREACH_HEAD", "BREACH_FLIP", "BREACH_TAIL", "ROLL", "TURN_AROUND"},
         {}},
        {"WSHARK",
         "AGWShark",
         "ORDER_WSHARK_",
         {"AERIAL_SCAN", "BREACH", "RAG", "ROLL_FULL", "SPY_HOP", "TAIL_SLAP", "ATTACK"},
         {"ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2"}},
        {"SAILFISH", "AGSailf", "ORDER_SAILFISH_", {"RUSH", "BREACH", "BREACH_SD", "BREACH_SIDE"}, {}},
        {"SAWFISH", "AGSawf", "ORDER_SAWFISH_", {}, {"ORDER_ANIMAL_SEARCH_SEABED"}},
    };
    for (const Row& r : rows) {
        const uint16_t sub = species_res.find_subspecies(r.subspecies);
        ASSERT_GT(sub, 0) << r.subspecies;
        const AnimalTaskList* list = task_res.find_task_list(sub);
        ASSERT_NE(list, nullptr) << r.subspecies;
        for (const char* t : r.tricks) {
            const std::string order = std::string(r.order_prefix) + t;
            expect_own_actions(r.group, {order.c_str()}, swim);
            const int task = task_table.find(("UNIT_TASK_" + std::string(r.subspecies) + "_" + t).c_str());
            ASSERT_GT(task, 0) << t;
            const AnimalTaskEntry* e = list->find_task(static_cast<uint32_t>(task));
            ASSERT_NE(e, nullptr) << t;
            EXPECT_LE(e->water_delta, 0) << t;
        }
        for (const char* o : r.others) expect_own_actions(r.group, {o}, swim);
    }
    const int16_t manta_group = animation_res.find_group("AGManta");
    EXPECT_NE(animation_res.find_mapping(manta_group, animation_res.find_action_index("JET"), swim, 0), nullptr);
    // Each breach splashes as it falls back.
    test::with_std_set([] { sound_res.init(); });
    for (auto [group, action] : {std::pair{"AGHShark", "HSHARK_BREACH"},
                                 {"AGWShark", "WSHARK_BREACH"},
                                 {"AGSailf", "SAILFISH_BREACH"},
                                 {"AGSailf", "SAILFISH_BREACH_SD"},
                                 {"AGSailf", "SAILFISH_BREACH_SIDE"},
                                 {"AGManta", "MANTARAY_BREACH_HEAD"},
                                 {"AGManta", "MANTARAY_BREACH_FLIP"},
                                 {"AGManta", "MANTARAY_BREACH_TAIL"}}) {
        const uint16_t splash = sound_res.find_by_key(
            animation_res.find_group(group), animation_res.find_action_index(action), static_cast<int16_t>(swim));
        ASSERT_GT(splash, 0) << action;
        EXPECT_STREQ(sound_res.record(splash)->pattern, "SPLASH%1D") << action;
    }
    sound_res.deinit();

    const uint16_t sharks = species_res.find_subspecies("HSHARK"), mantas = species_res.find_subspecies("MANTARAY");
    UAnimal& shark =
        world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(sharks, 'F', 'A'))), 9, 2);
    ASSERT_NE(shark.as_UHShark(), nullptr);
    EXPECT_TRUE(shark.is_marine());
    RtsMoveArgs move;
    move.x = 11, move.z = 4, move.modifiers = 1;
    ASSERT_EQ(shark.on_event(go_event_rts_move, &move), 1);
    ASSERT_EQ(shark.on_event(go_event_rts_move, &move), 1);
    ASSERT_EQ(shark.on_event(go_event_rts_move, &move), 1);
    ASSERT_EQ(shark.task.task, 373u); // the third of its directed tricks: the breach
    shark.process_task();
    shark.process_task();
    ASSERT_EQ(shark.order_count, 1);
    ASSERT_NE(shark.orders[0].order.definition, nullptr);
    EXPECT_STREQ(shark.orders[0].order.definition->name, "ORDER_HSHARK_BREACH");
    EXPECT_EQ(shark.orders[0].order.x, 11);
    EXPECT_EQ(shark.orders[0].order.z, 4);
    EXPECT_EQ(shark.orders[0].order.value, 0); // the test tank's surface

    UAnimal& manta =
        world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(mantas, 'F', 'A'))), 11, 1);
    ASSERT_NE(manta.as_UMantaRay(), nullptr);
    manta.set_task(385, 0);
    manta.process_task();
    manta.process_task();
    ASSERT_EQ(manta.order_count, 1);
    ASSERT_NE(manta.orders[0].order.definition, nullptr);
    EXPECT_STREQ(manta.orders[0].order.definition->name, "ORDER_MANTARAY_BREACH_HEAD");
    EXPECT_LT(manta.orders[0].order.value, 0); // just under the surface
    EXPECT_EQ(manta.orders[0].order.para3, 2); // swimming there first

    // The white shark, directed, shows itself at the surface of the cell it is sent to: its first show is
    // the aerial scan.
    const uint16_t whites = species_res.find_subspecies("WSHARK");
    UAnimal& white =
        world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(whites, 'M', 'A'))), 8, 4);
    ASSERT_NE(white.as_UWShark(), nullptr);
    EXPECT_TRUE(white.is_marine());
    move.x = 12, move.z = 2;
    ASSERT_EQ(white.on_event(go_event_rts_move, &move), 1);
    ASSERT_EQ(white.task.task, 452u);
    white.process_task();
    white.process_task();
    ASSERT_EQ(white.order_count, 1);
    ASSERT_NE(white.orders[0].order.definition, nullptr);
    EXPECT_STREQ(white.orders[0].order.definition->name, "ORDER_WSHARK_AERIAL_SCAN");
    EXPECT_EQ(white.orders[0].order.x, 12);
    EXPECT_EQ(white.orders[0].order.z, 2);
    EXPECT_EQ(white.orders[0].order.value, 0); // the test tank's surface

    // The sailfish and the sawfish are fish of their own classes; the sailfish's shows swim to a spot of the
    // tank first.
    struct FishRow {
        const char* subspecies;
        bool (*own)(UAnimal&);
    } fish[] = {{"SAILFISH", [](UAnimal& a) { return a.as_USailfish() != nullptr; }},
                {"SAWFISH", [](UAnimal& a) { return a.as_USawfish() != nullptr; }}};
    std::vector<UAnimal*> made;
    int fx = 8;
    for (const FishRow& f : fish) {
        const uint16_t sub = species_res.find_subspecies(f.subspecies);
        UAnimal& a = world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(sub, 'F', 'A'))), fx, 1);
        EXPECT_TRUE(f.own(a)) << f.subspecies;
        EXPECT_TRUE(a.is_marine()) << f.subspecies;
        made.push_back(&a);
        fx += 3;
    }
    UAnimal& sailfish = *made.front();
    sailfish.set_task(426, 0); // the rush
    sailfish.process_task();
    sailfish.process_task();
    ASSERT_EQ(sailfish.order_count, 1);
    ASSERT_NE(sailfish.orders[0].order.definition, nullptr);
    EXPECT_STREQ(sailfish.orders[0].order.definition->name, "ORDER_SAILFISH_RUSH");
    EXPECT_EQ(sailfish.orders[0].order.para3, 2); // swimming there first
}

// The demo kangaroo: its rows make kangaroos of the kangaroo's class, adult and joey, with a task list of
// their own holding every kangaroo task and the shelter it goes to at lightning and snow; its orders play
// actions of its own animation group, and its ball has the places both ways of playing ask for.
TEST_F(DemoCamel, TheKangarooHasItsRowsListAndOrders) {
    const uint16_t kangaroos = species_res.find_subspecies("KANGAROO");
    ASSERT_GT(kangaroos, 0);
    EXPECT_EQ(species_res.get_subspecies(kangaroos)->species, UKangaro::factory_id);
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            const int row = model_species_res.find_model(kangaroos, gender, age);
            ASSERT_GT(row, 0) << gender << age;
            UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
            EXPECT_NE(a.as_UKangaro(), nullptr) << gender << age;
        }
    const AnimalTaskList* list = task_res.find_task_list(kangaroos);
    ASSERT_NE(list, nullptr);
    for (const auto& e : list->entries) EXPECT_GT(e.task, 0) << "entry " << e.index << " names no task";
    for (uint32_t task = 167; task <= 174; ++task) EXPECT_NE(list->find_task(task), nullptr) << task;
    EXPECT_NE(list->find_task(29), nullptr);
    expect_own_actions("AGKanga",
                       {"ORDER_KANGAROO_SCRATCH_STOMACH", "ORDER_KANGAROO_SCRATCH_BACK", "ORDER_KANGAROO_DIG",
                        "ORDER_KANGAROO_LICK_FORARM", "ORDER_KANGAROO_FIGHT1", "ORDER_KANGAROO_FIGHT2",
                        "ORDER_KANGAROO_FEED_CHILD", "ORDER_KANGAROO_DRINK_MILK", "ORDER_KANGAROO_PLAY_BOOMER_BALL",
                        "ORDER_KANGAROO_PLAY_BOOMER_BALLB", "ORDER_KANGAROO_LOOK_AROUND"});

    // Its boomer ball: a place for a grown kangaroo and one for a joey where it walks to, and the joey's own
    // place to play from in a group of its own.
    const ItemInfo* ball = nullptr;
    for (int k = 1; k <= item_res.items.count(); ++k)
        if (std::string(item_res.items.get(k)->name) == "BOOM_BALL") ball = item_res.items.get(k);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->item_type, UKangaro::boomer_ball_type);
    std::set<std::pair<std::string, int>> points; // name, size and group
    for (int g = 0; g < ball->group_count; ++g)
        for (int p = 0; p < ball->groups[g].count; ++p)
            points.insert({ball->groups[g].points[p].name, ball->groups[g].points[p].size * 10 + g});
    EXPECT_EQ(points,
              (std::set<std::pair<std::string, int>>{
                  {"USE_BOOMBALL_KANGAROO", 20}, {"USE_BOOMBALL_KANGAROO", 10}, {"USE_BOOMBALL_KANGAROO2", 11}}));
}

// The kangaroo's, the crocodile's, the lion's, the leopard's, the cheetah's, the mandrill's, the anteater's, the
// Komodo dragon's, the deer's and the ostrich's calls, named as the bear's are: three for the grown animal and
// three for the young, each variant with its sound row.
TEST_F(DemoCamel, TheNewerLandAnimalsCallsHaveTheirSoundRows) {
    test::with_std_set([] { sound_res.init(); });
    for (const char* subspecies :
         {"KANGAROO", "CROCODIL", "LION", "LEOPARD", "CHEETAH", "MANDRILL", "ANTEATER", "KOMODO", "DEER", "OSTRICH"}) {
        const uint16_t row = species_res.find_subspecies(subspecies);
        ASSERT_GT(row, 0) << subspecies;
        const Species* kind = species_res.get_species(species_res.get_subspecies(row)->species);
        ASSERT_NE(kind, nullptr) << subspecies;
        std::set<std::string> names;
        for (int draw = 0; draw < 60; ++draw)
            for (uint8_t adult : {1, 0}) {
                char call[48];
                SoundMan::animal_call_name(call, kind->name, static_cast<int16_t>(row), 'F', adult);
                names.insert(call);
            }
        EXPECT_EQ(names.size(), 6u) << subspecies;
        for (const std::string& name : names) EXPECT_GT(sound_res.find_by_name(name.c_str()), 0) << name;
    }
    sound_res.deinit();
}

// The demo crocodile: its rows make crocodiles of the crocodile's class, grown and young, amphibious, with a
// task list of their own holding its three tasks; its orders play actions of its own group, swimming has
// its own walk, and the food it carries in its jaws has an item record of the jaw-prop type.
TEST_F(DemoCamel, TheCrocodileHasItsRowsListOrdersAndJawFood) {
    const uint16_t crocodiles = species_res.find_subspecies("CROCODIL");
    ASSERT_GT(crocodiles, 0);
    EXPECT_EQ(species_res.get_subspecies(crocodiles)->species, UCrocodile::factory_id);
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            const int row = model_species_res.find_model(crocodiles, gender, age);
            ASSERT_GT(row, 0) << gender << age;
            UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
            EXPECT_NE(a.as_UCrocodile(), nullptr) << gender << age;
            EXPECT_TRUE(a.is_amphibious()) << gender << age;
        }
    const AnimalTaskList* list = task_res.find_task_list(crocodiles);
    ASSERT_NE(list, nullptr);
    for (const auto& e : list->entries) EXPECT_GT(e.task, 0) << "entry " << e.index << " names no task";
    for (uint32_t task = 89; task <= 91; ++task) EXPECT_NE(list->find_task(task), nullptr) << task;
    expect_own_actions("AGCroc", {"ORDER_CROCO_PICK_UP_FOOD", "ORDER_CROCO_EAT", "ORDER_CROCO_FIGHT_WITH_OTHER1",
                                  "ORDER_CROCO_FIGHT_WITH_OTHER2"});
    const int16_t group = animation_res.find_group("AGCroc");
    // Floating (its own condition) or in the water (the in-water condition), or both: it floats and swims.
    const int16_t swim_code = UCrocodile::condition_swim;
    const struct {
        const char* action;
        int16_t condition, condition2;
        const char* played;
    } looks[] = {{"WALK", swim_code, 0, "SWIM"},  {"WALK", swim_code, swim_code, "SWIM"},
                 {"WALK", 0, swim_code, "SWIM"},  {"IDLE", swim_code, swim_code, "FLOAT"},
                 {"IDLE", 0, swim_code, "FLOAT"}, {"WALK", 0, 0, "WALK"}};
    for (const auto& l : looks) {
        const AnimationMapping* m =
            animation_res.find_mapping(group, find_action_code(l.action), l.condition, l.condition2);
        ASSERT_NE(m, nullptr) << l.action << " " << l.condition << " " << l.condition2;
        EXPECT_STREQ(m->anim_name, l.played) << l.action << " " << l.condition << " " << l.condition2;
    }
    EXPECT_NE(item_res.random_item_info(UCrocodile::jaw_prop_type), nullptr);
}

} // namespace
