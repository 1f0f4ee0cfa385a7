// The demo lion of the built game folder: its task list holds every play of the lion, every order its tasks give (its
// own, the shared ones and the built-in lying orders) plays an action of its own animation group, and a lion in the
// test park chooses its own tasks from the list: lying down while tired, roaring, and shaking off the water once the
// rain has stopped; the rules between units start its pair tasks.
#include "animals/cats/lion.h"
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
#include "engine/misc.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/animals/demo_animal_content.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class DemoLions : public ::testing::Test {
protected:
    DemoLions() {
        lions = species_res.find_subspecies("LION");
        group = animation_res.find_group("AGLion");
    }
    ULion& lion(char gender, char age, int x, int z) {
        const int row = model_species_res.find_model(lions, gender, age);
        EXPECT_GT(row, 0);
        auto& l = dynamic_cast<ULion&>(world.add(world.record(static_cast<uint16_t>(row)), x, z));
        l.block.is_adult = age == 'A' ? 1 : 0;
        return l;
    }
    // The model action the group plays for an action code; "" when none.
    std::string played(const char* code) const { return test::played_action(group, code); }

    // The rules between units name tasks and read conditions through the units' script answers.
    UnitScriptsInstalled scripts;
    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{40, 40};
    uint16_t lions = 0;
    int16_t group = 0;
    // Loaded last, after the game folder and the world; unloaded first.
    test::DemoAnimalContent content;
};

TEST_F(DemoLions, ItsListHoldsEveryPlayOfTheLion) {
    ASSERT_GT(lions, 0);
    const AnimalTaskList* list = task_res.find_task_list(lions);
    ASSERT_NE(list, nullptr);
    for (uint32_t task = lion_task::play_scratching_post; task <= lion_task::play_with_other; ++task)
        EXPECT_NE(list->find_task(task), nullptr) << task;
}

// Every sub-order of the orders its tasks give plays an action its group maps to a model action other than
// standing idle, and so do the steps of the built-in lying orders.
TEST_F(DemoLions, ItsOrdersPlayActionsOfItsAnimationGroup) {
    ASSERT_GT(group, 0);
    for (const char* name :
         {"ORDER_LION_PLAY_SCRATCHP", "ORDER_LION_SHAKE_WATER", "ORDER_LION_MALE_GROOM_FEMALE",
          "ORDER_LION_GROOMED_FEMALE", "ORDER_LION_MALE_GROOM_BABY", "ORDER_LION_GROOMED_BABY",
          "ORDER_LION_RUB_OTHERS_HEAD1", "ORDER_LION_RUB_OTHERS_HEAD2", "ORDER_LION_PLAY_WITH_OTHER1",
          "ORDER_LION_PLAY_WITH_OTHER2", "ORDER_FEED_CHILD", "ORDER_DRINK_MILK", "ORDER_ROAR"}) {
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
    // Lying down, on the ground and on the cat rock: down, lying, up, and the three variations.
    const std::map<std::string, std::string> lying = {
        {"LION_LIE_DOWN", "LIE_DOWN"},
        {"LION_LIE_IDLE", "LIE"},
        {"LION_LIE_UP", "GET_UP"},
        {"LION_LIE_YAWN", "LIE_YAWN"},
        {"LION_LIE_SHAKE_HEAD", "LIE_SHAKE"},
        {"LION_LIE_SELF_LICK", "LIE_LICK"},
        {"LION_LIE_ON_CAT_ROCK_BEGIN", "LIE_DOWN"},
        {"LION_LIE_ON_CAT_ROCK_LOOP", "LIE"},
        {"LION_LIE_ON_CAT_ROCK_END", "GET_UP"},
    };
    for (const auto& [code, action] : lying) EXPECT_EQ(played(code.c_str()), action) << code;
}

// In the test park a rested lion in the day chooses among its own tasks; tired, it lies down among them. After
// the rain has stopped it shakes off the water first, and the flag is gone once it has tried.
TEST_F(DemoLions, ItChoosesItsOwnTasks) {
    ULion& l = lion('M', 'A', 10, 10);
    l.block.activeness = 60;
    l.block.playfulness = 60;
    l.block.stamina = 50;
    l.block.hungry_level = 0;
    l.block.thirsty_level = 0;
    l.block.sleepy_level = 0;
    world.clock.minute = 600; // day
    const AnimalTaskList& list = *task_res.find_task_list(lions);
    std::map<uint32_t, int> chosen = test::tasks_chosen(l, list, 5);
    EXPECT_GE(chosen.size(), 4u);
    EXPECT_GT(chosen[lion_task::lie_down], 0);
    EXPECT_GT(chosen[lion_task::idle_roar], 0);
    EXPECT_EQ(chosen[lion_task::shake_water], 0); // no rain has stopped

    ASSERT_EQ(l.on_event(go_event_stop_rain, nullptr), 1);
    l.task = TaskRecord();
    l.history_count = 0;
    l.select_task();
    ASSERT_EQ(l.task.task, lion_task::shake_water);
    l.process_task();
    EXPECT_EQ(l.rain_flag, 0);
}

// The lion's roar hands over to the roar every animal knows, which its list lets it take: the lion roars,
// falls silent, and both tasks end done, the roar first. Lightning starts the same roar.
TEST_F(DemoLions, ItsRoarTaskRoarsAndEnds) {
    constexpr uint32_t roar = 22;
    ULion& l = lion('M', 'A', 10, 10);
    for (const bool lightning : {false, true}) {
        SCOPED_TRACE(lightning ? "lightning" : "chosen");
        l.history_count = 0;
        if (lightning) {
            misc.set_seed(1);
            int handled = 0;
            for (int k = 0; k < 10 && !handled; ++k) handled = l.on_event(go_event_lightning, nullptr);
            ASSERT_EQ(handled, 1);
        } else {
            l.set_task(lion_task::idle_roar, 0);
        }
        ASSERT_EQ(l.task.task, lion_task::idle_roar);
        for (int k = 0; k < 4 && l.order_count == 0; ++k) l.process_task();
        ASSERT_EQ(l.order_count, 1) << "the roar was refused";
        EXPECT_EQ(l.task.task, roar);
        ASSERT_EQ(l.saved_task_count, 1);
        EXPECT_EQ(l.saved_tasks[0].task, lion_task::idle_roar);
        ASSERT_NE(l.orders[0].order.definition, nullptr);
        EXPECT_STREQ(l.orders[0].order.definition->name, "ORDER_ROAR");
        test::AnimalWorld::finish_order(l, 1);
        for (int k = 0; k < 4 && l.task.task != 0; ++k) l.process_task();
        EXPECT_EQ(l.task.task, 0u);
        EXPECT_EQ(l.saved_task_count, 0);
        ASSERT_GE(l.history_count, 2);
        EXPECT_EQ(l.history[l.history_count - 2].task, roar);
        EXPECT_EQ(l.history[l.history_count - 1].task, lion_task::idle_roar);
    }
}

// The rules between units pair a lioness with her cub (she feeds it), two grown lions (grooming or rubbing
// heads) and two cubs (grooming or playing); each pair names the other as partner.
TEST_F(DemoLions, TheRulesBetweenUnitsPairThePride) {
    respond_res.init();
    ULion& mother = lion('F', 'A', 10, 10);
    ULion& male = lion('M', 'A', 13, 10);
    ULion& cub = lion('F', 'B', 10, 12);
    ULion& other_cub = lion('M', 'B', 11, 13);
    cub.block.mother_id = static_cast<int16_t>(mother.id);
    using lion_task::groom_each_other, lion_task::rub_others_head, lion_task::play_with_other;
    struct Case {
        ULion *a, *b;
        std::vector<std::pair<uint32_t, uint32_t>> pairs; // (a's task, b's task) it may start
    } cases[] = {
        {&mother, &cub, {{lion_task::feed_child, lion_task::drink_milk}, {groom_each_other, groom_each_other}}},
        {&mother, &male, {{groom_each_other, groom_each_other}, {rub_others_head, rub_others_head}}},
        {&cub, &other_cub, {{groom_each_other, groom_each_other}, {play_with_other, play_with_other}}},
    };
    for (const Case& c : cases) {
        bool started = false;
        // Each rule is looked at in one game millisecond of its check period: try a run of them.
        for (uint32_t ms = 1; ms <= 120 && !started; ++ms) {
            app_game_time_ms = ms;
            c.a->respond(*c.b);
            started = c.a->task.task != 0;
        }
        ASSERT_TRUE(started) << c.a->id << " and " << c.b->id;
        bool known = false;
        for (auto [ta, tb] : c.pairs) known = known || (c.a->task.task == ta && c.b->task.task == tb);
        EXPECT_TRUE(known) << c.a->task.task << " " << c.b->task.task;
        EXPECT_EQ(c.a->partner(), c.b);
        EXPECT_EQ(c.b->partner(), c.a);
        for (ULion* l : {c.a, c.b}) l->set_task(0, 0);
    }
    respond_res.deinit();
}

// In the test park a grown lion standing at the lions' place of the demo's cat rock, given its cat-rock task,
// takes that place, turns to the place's heading, climbs on and lies there, then jumps down ahead within its
// cage and the task ends done, the place released. (The test park gives its animals no animation, so they cannot
// walk there: the lion starts at the place.)
TEST_F(DemoLions, ALionLiesOnItsCatRock) {
    int rock_kind = 0;
    for (int k = 1; k <= item_res.items.count(); ++k)
        if (std::string(item_res.items.get(k)->name) == "CAT_ROCK") rock_kind = k;
    ASSERT_GT(rock_kind, 0);
    Item* rock = item_array.item(item_array.add(world.park.index, static_cast<uint16_t>(rock_kind), 0, 3, 2));
    ASSERT_NE(rock, nullptr);
    world.park.zoo.register_item(rock);
    ULion& l = lion('M', 'A', 1, 2);
    misc.set_seed(7);
    l.set_task(lion_task::lie_on_cat_rock, 0);
    l.process_task();
    ASSERT_EQ(l.order_count, 1);
    ASSERT_EQ(l.reservation_count, 1);
    EXPECT_EQ(l.reservations[0].item, rock->id);
    const uint16_t lying = find_action_code("LION_LIE_ON_CAT_ROCK_LOOP");
    bool lay_on_rock = false;
    for (int tick = 0; tick < 4000 && l.task.task == lion_task::lie_on_cat_rock; ++tick) {
        app_game_time_ms += 50;
        l.process();
        lay_on_rock = lay_on_rock || (l.action.kind == lying && l.floor_item == rock->id);
    }
    EXPECT_TRUE(lay_on_rock);
    EXPECT_NE(l.task.task, lion_task::lie_on_cat_rock);
    EXPECT_EQ(l.last_task.task, lion_task::lie_on_cat_rock);
    EXPECT_EQ(l.floor_item, 0u);
    // Straight along its heading, nine cells or to the last cell of its cage when the fence is nearer (here
    // three cells on, the cage ending at z 5): the jump never lands it outside its cage.
    EXPECT_EQ(std::abs(l.cell_x - 1) + std::abs(l.cell_z - 2), 3) << l.cell_x << "," << l.cell_z;
    EXPECT_TRUE(l.cell_x == 1 || l.cell_z == 2) << l.cell_x << "," << l.cell_z;
    EXPECT_EQ(l.cell_cage_id(), world.cage);
    EXPECT_EQ(l.reservation_count, 0);
}

} // namespace
