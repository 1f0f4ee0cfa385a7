// The demo zebra of the built game folder in the test park: it looks about and dies with actions of its own,
// runs when rested (as the dolphin does), eats the hay of the demo's feeding station and sleeps in its hut; the
// demo animals whose meal grows urgent before sleep, and the penguin that steps aside when asked.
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

class DemoZebraLife : public DemoAnimals {};

// The zebra looks about and dies with actions of its own; its death is announced and counted.
TEST_F(DemoZebraLife, TheZebraLooksAboutAndDiesWithItsOwnActions) {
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

// The demo zebra's subspecies names the zebra's species row, which is the zebra's (its rows make zebras of
// its class: the species rows' table).
TEST_F(DemoZebraLife, ItsSubspeciesNamesTheZebrasSpeciesRow) {
    const uint16_t zebras = species_res.find_subspecies("ZEBRA");
    ASSERT_GT(zebras, 0);
    EXPECT_EQ(species_res.get_subspecies(zebras)->species, UZebra::factory_id);
    ASSERT_NE(species_res.get_species(UZebra::factory_id), nullptr);
    EXPECT_STREQ(species_res.get_species(UZebra::factory_id)->name, "ZEBRA");
}

// The zebra's and the dolphin's lists: each entry names a task the animal may be given, and their run
// entries read the animal's stamina.
TEST_F(DemoZebraLife, TheZebraAndTheDolphinRunWhenRested) {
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

// The demo zebra eats the hay of the demo feeding station, at a trough point of its own size.
TEST_F(DemoZebraLife, TheZebraEatsHayAtTheFeedingStation) {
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

// The demo zebra sleeps in the demo hut when its draw sends it there, and comes out rested.
TEST_F(DemoZebraLife, TheZebraSleepsInItsHut) {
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

// An urgent meal outranks sleep, but hunger stops rising at the third eating level while the animal's cage or
// tank holds food: an animal held there whose urgent meal still held kept choosing to eat, found nothing it could
// reach, and never slept. Its urgent meal holds only above that level.
TEST_F(DemoZebraLife, AnUrgentMealHoldsOnlyAboveWhereHeldHungerStops) {
    ASSERT_GT(task_constants.eat_level3, 0.0f);
    for (const char* name : {"ZEBRA", "PENGUIN", "DOLPHIN", "ORCA", "SEALION"}) {
        const uint16_t s = species_res.find_subspecies(name);
        const AnimalTaskList* list = task_res.find_task_list(s);
        ASSERT_NE(list, nullptr) << name;
        const AnimalTaskEntry* sleep = list->find_task(1);
        ASSERT_NE(sleep, nullptr) << name;
        const int row = model_species_res.find_model(s, 'M', 'A');
        UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
        int urgent = 0;
        for (const AnimalTaskEntry& e : list->entries) {
            if (e.task != 5 || e.priority <= sleep->priority) continue;
            ++urgent;
            a.block.hungry_level = task_constants.eat_level3 + 1.0f;
            EXPECT_FALSE(e.condition_holds(a)) << name;
            a.block.hungry_level = 95.0f;
            EXPECT_TRUE(e.condition_holds(a)) << name;
        }
        EXPECT_EQ(urgent, 1) << name;
    }
}

// A penguin resting on the cell inside its enclosure's door kept the specialists and its fish out: asked by a
// waiting unit, it steps aside.
TEST_F(DemoZebraLife, ThePenguinStepsAsideWhenAsked) {
    const uint16_t penguins = species_res.find_subspecies("PENGUIN");
    const int row = model_species_res.find_model(penguins, 'F', 'A');
    UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 4, 4);
    a.block.hungry_level = 100.0f;
    a.set_task(5, 0); // waiting for food that does not come
    UnitEventArgs args;
    args.parameter = 2;
    EXPECT_EQ(a.send_event(go_event_unit_move_away, &args), 1);
    EXPECT_EQ(a.task.task, unit_task::move_away);
}

} // namespace
