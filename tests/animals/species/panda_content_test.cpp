// The demo panda and tiger of the built game folder: their rows, lists, orders and food, and the panda's meal
// of bamboo against its thirst.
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

class DemoPandas : public DemoAnimals {};

// The demo panda's and tiger's orders play actions of their own groups; the panda eats the bamboo, the tiger the meat,
// each from a point of its size; the cat rock (item type 89) carries the points the cats look for.
TEST_F(DemoPandas, ThePandaAndTheTigerHaveTheirOrdersAndFood) {
    const uint16_t pandas = species_res.find_subspecies("PANDA"), tigers = species_res.find_subspecies("TIGER");
    ASSERT_TRUE(pandas && tigers);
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

class DemoPandaNeeds : public DemoPandas, public ::testing::WithParamInterface<PandaNeedsCase> {};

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

} // namespace
