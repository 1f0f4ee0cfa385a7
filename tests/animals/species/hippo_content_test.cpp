// The demo hippo of the built game folder: its task list holds its own walk and grazing
// and the babies' roll, every order it gives plays an action of its own animation
// group, a baby riding on its mother holds its riding pose whatever it is told, the rules between units
// pair the herd, each of its tasks has a text for the panels, it swims in water, and a grown hippo eats the
// demo's hay on land.
#include "animals/species/hippo.h"
#include "animals/species/species_steps.h"

#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/respond_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "tests/animals/demo_food_fixture.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/animals/demo_animal_content.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_desc_res.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/unit_side.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The animals' roll, which a grown hippo's group roll starts for the babies.
constexpr uint32_t hippo_content_roll_task = 26;

class DemoHippos : public ::testing::Test {
protected:
    DemoHippos() {
        test::with_std_set([] { task_desc_res.init(); });
        hippos = species_res.find_subspecies("HIPPO");
        group = animation_res.find_group("AGHippo");
    }
    ~DemoHippos() override { task_desc_res.clear(); }
    UHippo& hippo(char gender, char age, int x, int z) {
        const int row = model_species_res.find_model(hippos, gender, age);
        EXPECT_GT(row, 0);
        auto& h = dynamic_cast<UHippo&>(world.add(world.record(static_cast<uint16_t>(row)), x, z));
        h.block.is_adult = age == 'A' ? 1 : 0;
        return h;
    }
    // The model action the group plays for an action code under a condition; "" when none.
    std::string played(const char* code, int condition = 0) const {
        return test::played_action(group, code, condition);
    }

    // The rules between units name tasks and read conditions through the units' script answers.
    UnitScriptsInstalled scripts;
    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{40, 40};
    uint16_t hippos = 0;
    int16_t group = 0;
    // Loaded last, after the game folder and the world; unloaded first.
    test::DemoAnimalContent content;
};

TEST_F(DemoHippos, ItsListHasItsOwnWalkAndTheBabiesRoll) {
    ASSERT_GT(hippos, 0);
    const AnimalTaskList* list = task_res.find_task_list(hippos);
    ASSERT_NE(list, nullptr);
    UHippo& adult = hippo('F', 'A', 30, 30);
    // Its own walk and grazing are on the list; a mother sets her baby down only while she carries one.
    EXPECT_NE(list->find_task(hippo_task::walk_around), nullptr);
    EXPECT_NE(list->find_task(hippo_task::eat_grass), nullptr);
    const AnimalTaskEntry* set_down = list->find_task(hippo_task::uncarry_baby);
    ASSERT_NE(set_down, nullptr);
    EXPECT_EQ(set_down->frequency_for(adult), 0.0);
    // A grown hippo's group roll draws in the babies: their roll is on the list, never chosen alone.
    UHippo& baby = hippo('M', 'B', 30, 35);
    EXPECT_TRUE(baby.can_do_task(hippo_content_roll_task));
    ASSERT_NE(list->find_task(hippo_content_roll_task), nullptr);
    EXPECT_EQ(list->find_task(hippo_content_roll_task)->frequency_for(baby), 0.0);
}

// Every sub-order of the orders its tasks give plays an action its group maps, and so do the lying and
// sun-rock steps the unit layer plays and the babies' roll.
TEST_F(DemoHippos, ItsOrdersPlayActionsOfItsAnimationGroup) {
    ASSERT_GT(group, 0);
    for (const char* name : {"ORDER_HIPPO_EAT_GRASS", "ORDER_HIPPO_FEED_BABY", "ORDER_HIPPO_DRINK_MILK",
                             "ORDER_HIPPO_PLAY_FIGHT1", "ORDER_HIPPO_PLAY_FIGHT2", "ORDER_HIPPO_FIGHT_WITH_TUSK1",
                             "ORDER_HIPPO_FIGHT_WITH_TUSK2", "ORDER_HIPPO_CARRY_BABY", "ORDER_HIPPO_RIDE_ADULT",
                             "ORDER_HIPPO_UNCARRY_BABY", "ORDER_HIPPO_UNRIDE_ADULT", "ORDER_HIPPO_PLAY_PTOY"}) {
        const uint16_t index = order_res.find_order(name);
        ASSERT_GT(index, 0) << name;
        const OrderDef* def = order_res.get(index);
        ASSERT_FALSE(def->sub_orders.empty()) << name;
        for (const SubOrderDef& s : def->sub_orders)
            EXPECT_NE(animation_res.find_mapping(group, s.action, 0, 0), nullptr) << name << " " << s.name;
    }
    for (const char* code : {"HIPPO_LIE_DOWN", "HIPPO_LIE_IDLE", "HIPPO_LIE_YAWN", "HIPPO_LIE_UP",
                             "HIPPO_LIE_ON_SUN_ROCK_BEGIN", "HIPPO_LIE_ON_SUN_ROCK_LOOP", "HIPPO_LIE_ON_SUN_ROCK_END",
                             "ROLL", "SLEEP_DOWN", "SLEEPING", "SLEEP_UP", "DIE"})
        EXPECT_NE(played(code), "") << code;
    // The tusk fight opens the mouth.
    EXPECT_EQ(played("HIPPO_FIGHT_WITH_TUSK_L1"), "MOUTH_OPEN");
}

// A baby riding on its mother reports its riding condition, under which standing, walking and turning hold
// the riding pose; on the ground it walks.
TEST_F(DemoHippos, ARidingBabyHoldsOnWhateverItIsTold) {
    UHippo& mother = hippo('F', 'A', 10, 10);
    UHippo& baby = hippo('F', 'B', 12, 10);
    const int riding = find_condition_index("COND_HIPPO_RIDING_ADULT");
    ASSERT_EQ(riding, UHippo::cond_riding_adult);
    mother.link_child(baby);
    ASSERT_EQ(baby.get_condition(), riding);
    for (const char* code : {"IDLE", "WALK", "TURN_LEFT", "TURN_RIGHT", "ANIMAL_IDLE_STAND_IDLE"})
        EXPECT_EQ(played(code, riding), "RIDE") << code;
    EXPECT_EQ(played("WALK"), "WALK");
    EXPECT_EQ(played("IDLE"), "IDLE");
}

// In water a hippo paddles whether it walks or stands, and walks again on land; a baby riding on its mother
// holds its riding pose in water too.
TEST_F(DemoHippos, InWaterItSwimsAndARidingBabyHoldsOn) {
    UHippo& mother = hippo('F', 'A', 10, 10);
    UHippo& baby = hippo('F', 'B', 12, 10);
    auto plays = [this](UHippo& h, const char* code) -> std::string {
        const AnimationMapping* m =
            animation_res.find_mapping(group, find_action_code(code), h.get_condition(), h.get_condition2());
        return m ? m->anim_name : "";
    };
    mother.in_water = baby.in_water = 1;
    ASSERT_EQ(mother.get_condition2(), find_condition_index("COND_SWIM"));
    for (const char* code : {"WALK", "IDLE"}) EXPECT_EQ(plays(mother, code), "SWIM") << code;
    mother.link_child(baby);
    for (const char* code : {"IDLE", "WALK", "TURN_LEFT", "TURN_RIGHT", "ANIMAL_IDLE_STAND_IDLE"})
        EXPECT_EQ(plays(baby, code), "RIDE") << code;
    mother.in_water = 0;
    EXPECT_EQ(plays(mother, "WALK"), "WALK");
}

// The rules between units pair a baby near a grown female of its herd (climbing onto her back, or drinking
// her milk), two grown bulls (a tusk fight) and two young ones (a play fight); each rule's tasks pass the
// animals' gates, and each pair names the other as partner. Two grown females start nothing.
TEST_F(DemoHippos, TheRulesBetweenUnitsPairTheHerd) {
    respond_res.init();
    UHippo& mother = hippo('F', 'A', 10, 10);
    UHippo& bull = hippo('M', 'A', 13, 10);
    UHippo& other_bull = hippo('M', 'A', 13, 13);
    UHippo& baby = hippo('F', 'B', 10, 12);
    UHippo& other_baby = hippo('M', 'B', 11, 13);
    UHippo& cow = hippo('F', 'A', 16, 10);
    struct Case {
        UHippo *a, *b;
        std::vector<std::pair<uint32_t, uint32_t>> pairs; // (a's task, b's task) it may start
    } cases[] = {
        {&baby,
         &mother,
         {{hippo_task::ride_adult, hippo_task::carry_baby}, {hippo_task::drink_milk, hippo_task::feed_child}}},
        {&bull, &other_bull, {{hippo_task::fight_with_tusk, hippo_task::fight_with_tusk}}},
        {&baby, &other_baby, {{hippo_task::play_fight, hippo_task::play_fight}}},
        {&mother, &cow, {}},
    };
    for (const Case& c : cases) {
        bool started = false;
        // The rules are looked at on one frame in a few: try a run of frames.
        for (int frame = 0; frame < 64 && !started; ++frame) {
            app_game_time_ms = static_cast<uint32_t>(frame * 50 + 1);
            c.a->respond(*c.b);
            started = c.a->task.task != 0;
        }
        if (c.pairs.empty()) {
            EXPECT_FALSE(started) << c.a->task.task;
            continue;
        }
        ASSERT_TRUE(started) << c.a->id << " and " << c.b->id;
        bool known = false;
        for (auto [ta, tb] : c.pairs) known = known || (c.a->task.task == ta && c.b->task.task == tb);
        EXPECT_TRUE(known) << c.a->task.task << " " << c.b->task.task;
        EXPECT_EQ(c.a->partner(), c.b);
        EXPECT_EQ(c.b->partner(), c.a);
        for (UHippo* h : {c.a, c.b}) h->set_task(0, 0);
    }
    respond_res.deinit();
}

// The demo's sunbathing rock and yard toy, of the item types the hippo's tasks look for, give a grown hippo and
// a young one each a place of its size in the cage: the task reserves it and plays the item's order there.
TEST_F(DemoHippos, TheSunRockAndTheYardToyHaveAPlaceForEverySize) {
    const struct {
        const char* item;
        int item_type;
        uint32_t task;
        const char* order;
    } rows[] = {
        {"SUNBATHING_ROCK", UHippo::sun_rock_type, hippo_task::lie_on_sunbathing_rock,
         "UNIT_ORDER_HIPPO_LIE_ON_SUN_ROCK"},
        {"PLASTIC_YARD_TOY", UHippo::yard_toy_type, hippo_task::play_with_plastic_yard_toy, "ORDER_HIPPO_PLAY_PTOY"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        const auto info = static_cast<int16_t>(item_res.find_item_info(row.item));
        ASSERT_GT(info, 0);
        EXPECT_EQ(item_res.get_item_info(info)->item_type, row.item_type);
        Item* it = item_array.item(item_array.add(world.park.index, info, 0, 3, 2));
        world.park.zoo.register_item(it);
        for (char age : {'A', 'B'}) {
            UHippo& h = hippo('F', age, 1, 4);
            h.set_task(row.task, 0);
            for (int k = 0; k < 3 && h.order_count == 0 && h.task.task == row.task; ++k) h.process_task();
            ASSERT_EQ(h.order_count, 1) << age;
            const OrderQueueEntry& e = h.orders[0];
            const std::string name = e.kind == OrderQueueEntry::built_in_order
                                         ? std::string(unit_order_name(static_cast<int>(e.unit_order.id)))
                                         : std::string(e.order.definition->name);
            EXPECT_EQ(name, row.order) << age;
            ASSERT_EQ(h.reservation_count, 1) << age;
            EXPECT_EQ(h.reservations[0].item, it->id) << age;
            h.stop_task(0);
            h.remove_from_zoo(world.park.zoo, false);
        }
        world.park.zoo.unregister_item(it);
        item_array.remove(it->id);
    }
}

// Each of the hippo's tasks tells the panels what it is doing, and visitors enjoy watching it.
TEST_F(DemoHippos, EachOfItsTasksHasAText) {
    for (int task = static_cast<int>(hippo_task::walk_around);
         task <= static_cast<int>(hippo_task::lie_on_sunbathing_rock); ++task) {
        EXPECT_STRNE(task_desc_res.text(task), " ") << task;
        EXPECT_STRNE(task_desc_res.text(task), "") << task;
        EXPECT_GT(task_desc_res.viewing_value(task), 0.0f) << task;
    }
}

// A hungry grown hippo, amphibious as it is, eats the demo's hay laid on the dry ground of its enclosure.
TEST_F(DemoHippos, AGrownHippoEatsTheDemoHayOnLand) {
    UHippo& h = hippo('F', 'A', 1, 1);
    ASSERT_TRUE(h.is_amphibious());
    EXPECT_TRUE(test::eats_demo_food(world, h, "HAY_BALE", 3, 3));
}

} // namespace
