// The demo camel of the built game folder: its task list's conditions read the animal's own state, it chooses
// its tasks from that list in the test park and lies down when snow starts; its two orders play actions its
// animation group maps, and it pushes the demo's swinging log.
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

constexpr uint32_t camel_lie_down = 74;

class DemoCamel : public DemoAnimals {
protected:
    DemoCamel() { camels = species_res.find_subspecies("CAMEL"); }
    UAnimal& camel(char gender = 'F', char age = 'A') {
        const int row = model_species_res.find_model(camels, gender, age);
        EXPECT_GT(row, 0);
        return world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
    }

    uint16_t camels = 0;
};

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

TEST_F(DemoCamel, ItsOrdersPlayActionsOfItsAnimationGroup) {
    expect_own_actions("AGCamel", {"ORDER_CAMEL_STAND_LOOK_AROUND", "ORDER_CAMEL_PLAY_SWINGING_LOG"});
}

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

} // namespace
