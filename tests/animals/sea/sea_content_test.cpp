// The demo's swimmers of the built game folder: the dolphin and the sea lion eat fish in their tanks from a
// side in the water, the dolphin and the orca play their tricks and live their lives with actions of their
// own, and the hammerhead, the white shark and the manta play their own tricks.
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

class DemoSeaAnimals : public DemoAnimals {};

// The demo dolphin eats a fish put into its tank, from a point of its own size in deep water.
TEST_F(DemoSeaAnimals, TheDolphinEatsAFishInItsTank) {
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
TEST_F(DemoSeaAnimals, TheSeaLionEatsAFishInItsTank) {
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

class DemoFishSides : public DemoSeaAnimals, public ::testing::WithParamInterface<FishSideCase> {};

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
TEST_F(DemoSeaAnimals, TheEatingPlacesOfOneSizeAtAFishShareNoCell) {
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
TEST_F(DemoSeaAnimals, TheDolphinBreachesAtTheSurfaceOfItsTank) {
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
TEST_F(DemoSeaAnimals, TheOrcasTricksPlayItsOwnActions) {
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

// The dolphin's and the orca's lives: a pair mates rolling belly to belly, a newborn calf rises for its first
// breath, a calf grows up and a dying one rolls over, each with an action of its own group; the list lets a
// grown one mate only while it wants to and a calf grow up only once of age.
TEST_F(DemoSeaAnimals, TheSeaMammalsLifeCycleHasItsListAndActions) {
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
TEST_F(DemoSeaAnimals, TheSharkAndTheMantaPlayTheirOwnTricks) {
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

} // namespace
