// The demo elephant of the built game folder: its rows make elephants of the elephant's class at every age
// and sex, its task list names tasks it may be given and reads the herd's leader, every order its tasks
// name plays actions of its own animation group, the steps the order events key on are there, and the
// demo's hay and swinging log carry points of a grown elephant's size.
#include "animals/elephant.h"

#include "data/animation_res.h"
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/item_res.h"
#include "data/model_species_res.h"
#include "data/order_res.h"
#include "data/species_res.h"
#include "engine/app_globals.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animal_world.h"
#include "tests/support/test_env.h"
#include "units/task_constants.h"
#include "units/task_res.h"
#include "units/task_table.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DemoElephant : public ::testing::Test {
protected:
    DemoElephant() {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        catalogue_constants.init();
        load_task_constants();
        test::with_std_set([] {
            item_res.init();
            species_res.init();
            model_species_res.init();
        });
        task_res.init();
        order_res.init();
        animation_res.init();
        elephants = species_res.find_subspecies("ELEPHANT");
    }
    ~DemoElephant() override {
        item_array.clear();
        item_res.deinit();
        animation_res.deinit();
        order_res.deinit();
        task_res.clear();
        catalogue_constants.deinit();
        game_play_res.release();
        app_frame_counter = 0;
    }
    UElephan& elephant(char gender, char age, int x, int z) {
        const int row = model_species_res.find_model(elephants, gender, age);
        EXPECT_GT(row, 0);
        return dynamic_cast<UElephan&>(world.add(world.record(static_cast<uint16_t>(row)), x, z));
    }
    const ItemInfo* item_named(const char* name) {
        for (int k = 1; k <= item_res.items.count(); ++k)
            if (std::strcmp(item_res.items.get(k)->name, name) == 0) return item_res.items.get(k);
        return nullptr;
    }

    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{40, 40};
    uint16_t elephants = 0;
};

TEST_F(DemoElephant, ItsRowsMakeElephantsOfEveryAgeAndSex) {
    ASSERT_GT(elephants, 0);
    int x = 1;
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            UElephan& e = elephant(gender, age, x, 20);
            EXPECT_EQ(e.as_UElephan(), &e);
            EXPECT_EQ(e.size, age == 'A' ? 3 : 2) << gender << age;
            x += 5;
        }
    const AnimalTaskList* list = task_res.find_task_list(elephants);
    ASSERT_NE(list, nullptr);
    for (const AnimalTaskEntry& e : list->entries) {
        ASSERT_TRUE(task_table.get(e.task)) << e.task;
        EXPECT_TRUE(task_table.get(e.task)->is_performer(elephant('F', 'A', 30, 30))) << e.task;
    }
}

// The leader alone starts the herd's bath and walks anywhere; a follower follows her target within six cells.
TEST_F(DemoElephant, ItsListReadsTheHerdsLeader) {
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
TEST_F(DemoElephant, ItsOrdersPlayActionsOfItsAnimationGroup) {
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
TEST_F(DemoElephant, ItsOrdersCarryTheStepsTheirEventsKeyOn) {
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

// A grown elephant finds a point of its size at the demo's hay and swinging log.
TEST_F(DemoElephant, TheDemoHayAndLogHavePointsOfItsSize) {
    UElephan& e = elephant('F', 'A', 12, 12);
    struct Row {
        const char* item;
        const char* point;
    } rows[] = {{"HAY_BALE", "USE_ANIMAL_EAT"}, {"SWINGING_LOG", "USE_SWINGLOG_ELEPHANT"}};
    for (const Row& r : rows) {
        const ItemInfo* info = item_named(r.item);
        ASSERT_NE(info, nullptr) << r.item;
        const uint32_t id = item_array.add(world.park.index, static_cast<int16_t>(info->index), 0, 20, 20);
        world.park.zoo.register_item(item_array.item(id));
        int16_t g = 0, p = 0;
        ASSERT_TRUE(e.find_interact_point(*item_array.item(id), &g, &p, r.point)) << r.item;
        InteractPoint pt{};
        ASSERT_TRUE(info->get_interact_point(&pt, g, p, 0, 0, 0));
        EXPECT_EQ(pt.size, e.size) << r.item;
    }
}

} // namespace
