// The demo elephant and giraffe of the built game folder: their task lists name tasks they may be given
// (the elephant's reads the herd's leader), every
// order their tasks name plays actions of their own animation groups, the steps the elephant's order events
// key on are there, and the demo's hay, swinging log and tree carry points of their sizes.
#include "animals/species/elephant.h"
#include "animals/species/giraffe.h"

#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/animals/demo_animal_content.h"
#include "tests/support/platform/test_env.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DemoPlains : public ::testing::Test {
protected:
    DemoPlains() {
        elephants = species_res.find_subspecies("ELEPHANT");
        giraffes = species_res.find_subspecies("GIRAFFE");
    }
    UElephan& elephant(char gender, char age, int x, int z) {
        const int row = model_species_res.find_model(elephants, gender, age);
        EXPECT_GT(row, 0);
        return dynamic_cast<UElephan&>(world.add(world.record(static_cast<uint16_t>(row)), x, z));
    }
    const ItemInfo* item_named(const char* name) { return item_res.get_item_info(item_res.find_item_info(name)); }

    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{40, 40};
    uint16_t elephants = 0, giraffes = 0;
    // Loaded last, after the game folder and the world; unloaded first.
    test::DemoAnimalContent content;
};

// The leader alone starts the herd's bath and walks anywhere; a follower follows her target within six cells.
TEST_F(DemoPlains, ItsListReadsTheHerdsLeader) {
    UElephan& old = elephant('F', 'A', 12, 12);
    UElephan& young = elephant('F', 'A', 20, 20);
    old.block.birth_date = 10;
    young.block.birth_date = 500;
    world.park.zoo.cages.get(world.park.cage(10, 10, 30, 30))->collect_animals(world.park.zoo);
    ASSERT_EQ(young.find_leader(), &old);
    const AnimalTaskList& list = *task_res.find_task_list(elephants);
    const AnimalTaskEntry* bath = list.find_task(107);
    const AnimalTaskEntry* walk = list.find_task(106);
    ASSERT_TRUE(bath && walk);
    EXPECT_GT(bath->frequency_for(old), 0.0);
    EXPECT_EQ(bath->frequency_for(young), 0.0);
    EXPECT_EQ(walk->parameter_for(old), 0);
    EXPECT_EQ(walk->parameter_for(young), 6);
}

// Every sub-order of the orders plays an action the group maps to an animation of its own (not its IDLE).
TEST_F(DemoPlains, ItsOrdersPlayActionsOfItsAnimationGroup) {
    const int16_t group = animation_res.find_group("AGEleph");
    ASSERT_GT(group, 0);
    for (const char* name : {"ORDER_ELEPHANT_PAR_EAR",
                             "ORDER_ELEPHANT_BATHING",
                             "ORDER_ELEPHANT_PLAY_WITH_MUD",
                             "ORDER_ELEPHANT_FILL_WITH_SAND",
                             "ORDER_ELEPHANT_TOUCH_OTHER_HEAD1",
                             "ORDER_ELEPHANT_TOUCH_OTHER_HEAD2",
                             "ORDER_ELEPHANT_MOVE_TRUNK_N_EAR",
                             "ORDER_ELEPHANT_CHILD_PLAY_FIGHT1",
                             "ORDER_ELEPHANT_CHILD_PLAY_FIGHT2",
                             "ORDER_ELEPHANT_PLAY_WITH_CHILD",
                             "ORDER_ELEPHANT_PLAY_WITH_MOTHER",
                             "ORDER_ELEPHANT_FLAPEAR_RATRUNK",
                             "ORDER_ELEPHANT_EAT_WITH_MOUTH",
                             "ORDER_ELEPHANT_PLAY_SWINGING_LOG",
                             "ORDER_ELEPHANT_PLAY_SWING_TIRE",
                             "ORDER_ELEPHANT_PICK_LAMP",
                             "ORDER_ELEPHANT_PICK_BENCH",
                             "ORDER_ELEPHANT_SHOT_WATER",
                             "ORDER_DRINK_ELEPHANT",
                             "ORDER_EAT_ELEPHANT"}) {
        const uint16_t index = order_res.find_order(name);
        ASSERT_GT(index, 0) << name;
        const OrderDef* def = order_res.get(index);
        ASSERT_FALSE(def->sub_orders.empty()) << name;
        for (const SubOrderDef& s : def->sub_orders) {
            const AnimationMapping* m = animation_res.find_mapping(group, s.action, 0, 0);
            ASSERT_NE(m, nullptr) << name << " " << s.name;
            EXPECT_STRNE(m->anim_name, "IDLE") << name << " " << s.name;
        }
    }
}

// The order events key on these step names: the start and the stop of each effect, the pick-up and the drop.
TEST_F(DemoPlains, ItsOrdersCarryTheStepsTheirEventsKeyOn) {
    struct Steps {
        const char* order;
        std::vector<const char*> steps; // in this order
    } rows[] = {
        {"ORDER_ELEPHANT_BATHING", {"ELEPHANT_BATHING1", "ELEPHANT_BATHING2"}},
        {"ORDER_ELEPHANT_FILL_WITH_SAND", {"ELEPHANT_FILL_WITH_SAND1", "ELEPHANT_FILL_WITH_SAND2"}},
        {"ORDER_ELEPHANT_SHOT_WATER", {"ELEPHANT_SHOT_WATER1", "ELEPHANT_SHOT_WATER2"}},
        {"ORDER_ELEPHANT_PICK_LAMP", {"ELEPHANT_PICK_UP_VITEM1", "ELEPHANT_PICK_UP_VITEM2"}},
        {"ORDER_ELEPHANT_PICK_BENCH", {"ELEPHANT_PICK_UP_VITEM1", "ELEPHANT_PICK_UP_VITEM2"}},
    };
    for (const Steps& r : rows) {
        const OrderDef* def = order_res.get(order_res.find_order(r.order));
        ASSERT_NE(def, nullptr) << r.order;
        size_t next = 0;
        for (const SubOrderDef& s : def->sub_orders)
            if (next < r.steps.size() && std::strcmp(s.name, r.steps[next]) == 0) ++next;
        EXPECT_EQ(next, r.steps.size()) << r.order;
    }
}

// A grown elephant finds a point of its size at the demo's hay, swinging log and swinging tire (item type
// 148).
TEST_F(DemoPlains, TheDemoHayAndLogHavePointsOfItsSize) {
    UElephan& e = elephant('F', 'A', 12, 12);
    struct Row {
        const char* item;
        const char* point;
    } rows[] = {{"HAY_BALE", "USE_ANIMAL_EAT"},
                {"SWINGING_LOG", "USE_SWINGLOG_ELEPHANT"},
                {"SWINGING_TIRE", "USE_SWINGTCH_ELEPHANT"}};
    for (const Row& r : rows) {
        const ItemInfo* info = item_named(r.item);
        ASSERT_NE(info, nullptr) << r.item;
        if (std::strcmp(r.item, "SWINGING_TIRE") == 0) {
            EXPECT_EQ(info->item_type, 148);
        }
        const uint32_t id = item_array.add(world.park.index, static_cast<int16_t>(info->index), 0, 20, 20);
        world.park.zoo.register_item(item_array.item(id));
        int16_t g = 0, p = 0;
        ASSERT_TRUE(e.find_interact_point(*item_array.item(id), &g, &p, r.point)) << r.item;
        InteractPoint pt{};
        ASSERT_TRUE(info->get_interact_point(&pt, g, p, 0, 0, 0));
        EXPECT_EQ(pt.size, e.size) << r.item;
    }
}

// The demo's bench (item type 66) and street lamp (115) can be reached from a point of a grown elephant's
// size, and each has the "_Box06" record the elephant carries it off as.
TEST_F(DemoPlains, AnElephantReachesForTheDemoBenchAndLamp) {
    // Each elephant has one of the two within its reach, the other beyond it.
    struct Row {
        const char* item;
        int ex, ez, ix, iz;
        const char* order;
    } rows[] = {{"PARK_BENCH", 3, 20, 8, 20, "ORDER_ELEPHANT_PICK_BENCH"},
                {"STREET_LAMP", 34, 30, 28, 30, "ORDER_ELEPHANT_PICK_LAMP"}};
    std::vector<std::pair<UElephan*, uint32_t>> placed;
    for (const Row& r : rows) {
        const ItemInfo* info = item_named(r.item);
        ASSERT_NE(info, nullptr) << r.item;
        EXPECT_GT(item_res.find_item_info((std::string(r.item) + "_Box06").c_str()), 0) << r.item;
        const uint32_t id = item_array.add(world.park.index, static_cast<int16_t>(info->index), 0,
                                           static_cast<int16_t>(r.ix), static_cast<int16_t>(r.iz));
        world.park.zoo.register_item(item_array.item(id));
        placed.emplace_back(&elephant('F', 'A', r.ex, r.ez), id);
    }
    EXPECT_EQ(item_named("PARK_BENCH")->item_type, 66);
    EXPECT_EQ(item_named("STREET_LAMP")->item_type, 115);
    for (size_t k = 0; k < placed.size(); ++k) {
        UElephan& e = *placed[k].first;
        e.set_task(119, 0);
        e.process_task();
        e.process_task();
        ASSERT_EQ(e.order_count, 1) << rows[k].item;
        EXPECT_EQ(e.orders[0].order.item, placed[k].second) << rows[k].item;
        EXPECT_STREQ(e.orders[0].order.definition->name, rows[k].order);
    }
}

TEST_F(DemoPlains, TheGiraffesListAndOrders) {
    ASSERT_GT(giraffes, 0);
    const AnimalTaskList* list = task_res.find_task_list(giraffes);
    ASSERT_NE(list, nullptr);
    // Lightning and snow pass the gate: the list names the shelter and the jump.
    UGiraffe& g = dynamic_cast<UGiraffe&>(
        world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(giraffes, 'F', 'A'))), 20, 20));
    EXPECT_EQ(g.on_event(go_event_start_snow, nullptr), 1);
    EXPECT_EQ(g.task.task, 130u);

    const int16_t group = animation_res.find_group("AGGiraf");
    ASSERT_GT(group, 0);
    for (const char* name :
         {"ORDER_GIRAFFE_EAT_TREE", "ORDER_GIRAFFE_FAN_CHO", "ORDER_GIRAFFE_EAT_ON_GROUND", "ORDER_GIRAFFE_KICK_BIRD",
          "ORDER_GIRAFFE_FIGHT_WITH_NECK1", "ORDER_GIRAFFE_FIGHT_WITH_NECK2", "ORDER_GIRAFFE_FEED_CHILD",
          "ORDER_GIRAFFE_DRINK_MILK", "ORDER_GIRAFFE_IDLE_MOVE_NECK", "ORDER_GIRAFFE_JUMP_AROUND",
          "ORDER_GIRAFFE_IDLE_LOOK_AROUND"}) {
        const OrderDef* def = order_res.get(order_res.find_order(name));
        ASSERT_NE(def, nullptr) << name;
        for (const SubOrderDef& s : def->sub_orders) {
            const AnimationMapping* m = animation_res.find_mapping(group, s.action, 0, 0);
            ASSERT_NE(m, nullptr) << name << " " << s.name;
            EXPECT_STRNE(m->anim_name, "IDLE") << name << " " << s.name;
        }
    }
}

// A grown giraffe browses the demo's tree from a point of its size.
TEST_F(DemoPlains, TheGiraffeBrowsesTheDemoTree) {
    const ItemInfo* oak = item_named("CLIMB-TREE");
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->item_class, 3);
    UGiraffe& g = dynamic_cast<UGiraffe&>(
        world.add(world.record(static_cast<uint16_t>(model_species_res.find_model(giraffes, 'F', 'A'))), 2, 2));
    const uint32_t id = item_array.add(world.park.index, static_cast<int16_t>(oak->index), 0, 4, 3);
    world.park.zoo.register_item(item_array.item(id));
    g.block.hungry_level = 80;
    g.set_task(121, 0);
    g.process_task();
    g.process_task();
    ASSERT_EQ(g.order_count, 1);
    EXPECT_EQ(g.orders[0].order.item, id);
    ASSERT_EQ(g.reservation_count, 1);
    InteractPoint p{};
    ASSERT_TRUE(oak->get_interact_point(&p, g.reservations[0].group, g.reservations[0].index, 0, 0, 0));
    EXPECT_EQ(p.size, g.size);
}

} // namespace
