// The demo animals of the built game folder together: a grown animal left without food or water dies of it,
// the demo's items and grounds reach the animals that use them, the lists' lie lengths end, the life cycle,
// the sits, pants and idles play actions of each species' own group, the grazers drink at their trough, and
// the rhino's, the kangaroo's and the crocodile's lists and orders.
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

class DemoStarving : public DemoAnimals, public ::testing::WithParamInterface<StarvingCase> {};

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

class DemoItemUses : public DemoAnimals, public ::testing::WithParamInterface<DemoItemUseCase> {};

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

class DemoGround : public DemoAnimals, public ::testing::WithParamInterface<DemoGroundCase> {};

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

// The demo rhinoceros (not placed in the park): its orders play actions of its own group.
TEST_F(DemoAnimals, TheRhinosOrdersPlayItsOwnActions) {
    const uint16_t rhinos = species_res.find_subspecies("RHINO");
    ASSERT_GT(rhinos, 0);
    expect_own_actions("AGRhino", {"ORDER_RHINO_IDLE_LIE", "ORDER_RHINO_STOMP_GROUND", "ORDER_RHINO_ROLL",
                                   "ORDER_RHINO_PICK_SOIL", "ORDER_RHINO_EAT_GRASS", "ORDER_RHINO_EAT_LEAF",
                                   "ORDER_RHINO_FIGHT1", "ORDER_RHINO_FIGHT2", "ORDER_EAT"});
}

// The lying animals' lists draw their lie lengths (game milliseconds) within 32767: the lie and rest orders
// read their length as a signed 16-bit time, and a longer one would keep the animal down for good.
TEST_F(DemoAnimals, TheLieLengthsOfTheListsEnd) {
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

// A grown zebra, panda and elephant drink at the demo water trough from a point of their own name and size (a
// grown panda asks for its own points, and without them went thirsty beside its trough; a grown elephant is
// three cells wide, and its list lets it ask for the trough).
TEST_F(DemoAnimals, TheZebraThePandaAndTheElephantDrinkAtTheirTrough) {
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

// The grown animals' life cycle: each species mates, gets to its feet newborn and dies (or collapses under the
// dart) with actions of its own group, and its list lets it mate only while it wants to and grow up only
// once of age.
TEST_F(DemoAnimals, EachSpeciesLivesItsLifeCycleWithItsOwnActions) {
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
TEST_F(DemoAnimals, TheSittersSitAndTheTiredRunnersPant) {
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
TEST_F(DemoAnimals, TheirListsIdlesPlayTheirOwnActions) {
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

// The demo kangaroo: its task list holds every kangaroo task and the shelter it goes to at lightning and snow; its
// orders play actions of its own animation group, and its ball has the places both ways of playing ask for.
TEST_F(DemoAnimals, TheKangarooHasItsListAndOrders) {
    const uint16_t kangaroos = species_res.find_subspecies("KANGAROO");
    ASSERT_GT(kangaroos, 0);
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

// The demo crocodile: its task list holds its three tasks; its orders play actions of its own group, swimming has
// its own walk, and the food it carries in its jaws has an item record of the jaw-prop type.
TEST_F(DemoAnimals, TheCrocodileHasItsListOrdersAndJawFood) {
    const uint16_t crocodiles = species_res.find_subspecies("CROCODIL");
    ASSERT_GT(crocodiles, 0);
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
