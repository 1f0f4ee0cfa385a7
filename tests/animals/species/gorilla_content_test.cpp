// The demo gorilla of the built game folder: a mother sets her baby down only while she
// carries one, every order its tasks name plays an action of its own
// animation group, a baby riding on its mother holds its riding pose whatever it is told, and the demo's
// swinging tire and log carry points for a grown gorilla and a baby; a grown gorilla eats the demo's hay
// and bamboo and drinks at its trough; a pair mates and its newborn climbs onto its mother's back.
#include "animals/animal_task_states.h"
#include "animals/species/gorilla.h"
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
#include "engine/calendar.h"
#include "tests/animals/demo_food_fixture.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/animals/demo_animal_content.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DemoGorillas : public ::testing::Test {
protected:
    DemoGorillas() {
        gorillas = species_res.find_subspecies("GORILLA");
        group = animation_res.find_group("AGGorill");
    }
    UGorilla& gorilla(char gender, char age, int x, int z) {
        const int row = model_species_res.find_model(gorillas, gender, age);
        EXPECT_GT(row, 0);
        auto& g = dynamic_cast<UGorilla&>(world.add(world.record(static_cast<uint16_t>(row)), x, z));
        g.block.is_adult = age == 'A' ? 1 : 0;
        return g;
    }
    const ItemInfo* item_named(const char* name) { return item_res.get_item_info(item_res.find_item_info(name)); }
    // The data order the gorilla runs, or "".
    static std::string order_name(const Unit& g) { return test::AnimalWorld::order_name(g); }
    // The model action the group plays for an action code under a condition; "" when none.
    std::string played(const char* code, int condition = 0) const {
        return test::played_action(group, code, condition);
    }

    // The rules between units name tasks and read conditions through the units' script answers.
    UnitScriptsInstalled scripts;
    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{40, 40};
    uint16_t gorillas = 0;
    int16_t group = 0;
    // Loaded last, after the game folder and the world; unloaded first.
    test::DemoAnimalContent content;
};

TEST_F(DemoGorillas, AMotherSetsHerBabyDownOnlyWhileSheCarriesOne) {
    ASSERT_GT(gorillas, 0);
    const AnimalTaskList* list = task_res.find_task_list(gorillas);
    ASSERT_NE(list, nullptr);
    UGorilla& adult = gorilla('F', 'A', 30, 30);
    // A mother sets her baby down only while she carries one, and not at once.
    const AnimalTaskEntry* set_down = list->find_task(gorilla_task::uncarry_baby);
    ASSERT_NE(set_down, nullptr);
    EXPECT_EQ(set_down->frequency_for(adult), 0.0);
}

// Every sub-order of the orders its tasks give plays an action its group maps.
TEST_F(DemoGorillas, ItsOrdersPlayActionsOfItsAnimationGroup) {
    ASSERT_GT(group, 0);
    for (const char* name : {"ORDER_GORILLA_ROAR_A",
                             "ORDER_GORILLA_ROAR_B",
                             "ORDER_GORILLA_SCRATCH_BODY",
                             "ORDER_GORILLA_HEAD_TURN_L",
                             "ORDER_GORILLA_HEAD_TURN_R",
                             "ORDER_GORILLA_CARRY_BABY",
                             "ORDER_GORILLA_RIDE_ADULT",
                             "ORDER_GORILLA_UNCARRY_BABY",
                             "ORDER_GORILLA_UNRIDE_ADULT",
                             "ORDER_GORILLA_GROOMING1",
                             "ORDER_GORILLA_GROOMING2",
                             "ORDER_GORILLA_JUMP",
                             "ORDER_GORILLA_STEAL_BANANA",
                             "ORDER_GORILLA_THROW_BANANA",
                             "ORDER_GORILLA_PLAY_SWINGLOG",
                             "ORDER_GORILLA_PLAY_SWINGLOG_BABY",
                             "ORDER_GORILLA_PLAY_SWINGTCH",
                             "ORDER_GORILLA_PLAY_SWINGTCH_BABY",
                             "ORDER_GORILLA_DAMAGE_VITEM",
                             "ORDER_FEED_CHILD",
                             "ORDER_DRINK_MILK",
                             "ORDER_PLAY_FIGHT1",
                             "ORDER_PLAY_FIGHT2"}) {
        const uint16_t index = order_res.find_order(name);
        ASSERT_GT(index, 0) << name;
        const OrderDef* def = order_res.get(index);
        ASSERT_FALSE(def->sub_orders.empty()) << name;
        for (const SubOrderDef& s : def->sub_orders)
            EXPECT_NE(animation_res.find_mapping(group, s.action, 0, 0), nullptr) << name << " " << s.name;
    }
    // The sitting the unit layer plays has its steps.
    for (const char* code : {"GORILLA_SIT_BEGIN", "GORILLA_SIT_IDLE", "GORILLA_SIT_HEAD_TURN_L",
                             "GORILLA_SIT_HEAD_TURN_R", "GORILLA_SIT_SCRATCH_BODY", "GORILLA_SIT_END"})
        EXPECT_NE(played(code), "") << code;
}

// A baby riding on its mother reports its riding condition, under which standing, walking and turning hold
// the riding pose; on the ground it walks.
TEST_F(DemoGorillas, ARidingBabyHoldsOnWhateverItIsTold) {
    UGorilla& mother = gorilla('F', 'A', 10, 10);
    UGorilla& baby = gorilla('F', 'B', 12, 10);
    const int riding = find_condition_index("COND_GORILLA_RIDING_ADULT");
    ASSERT_EQ(riding, UGorilla::cond_riding_adult);
    mother.link_child(baby);
    ASSERT_EQ(baby.get_condition(), riding);
    for (const char* code : {"IDLE", "WALK", "TURN_LEFT", "TURN_RIGHT", "ANIMAL_IDLE_STAND_IDLE"})
        EXPECT_EQ(played(code, riding), "RIDE") << code;
    EXPECT_EQ(played("WALK"), "WALK");
    EXPECT_EQ(played("IDLE"), "IDLE");
}

// The rules between units pair a baby near a grown female of its troop (climbing onto her back, or drinking
// her milk), two grown gorillas (grooming) and two young ones (play fighting); each rule's tasks pass the
// animals' gates, and each pair names the other as partner. A riding baby is fed on its mother's back.
TEST_F(DemoGorillas, TheRulesBetweenUnitsPairTheTroop) {
    respond_res.init();
    UGorilla& mother = gorilla('F', 'A', 10, 10);
    UGorilla& father = gorilla('M', 'A', 13, 10);
    UGorilla& baby = gorilla('F', 'B', 10, 12);
    UGorilla& other_baby = gorilla('M', 'B', 11, 13);
    struct Case {
        UGorilla *a, *b;
        std::vector<std::pair<uint32_t, uint32_t>> pairs; // (a's task, b's task) it may start
    } cases[] = {
        {&baby,
         &mother,
         {{gorilla_task::ride_adult, gorilla_task::carry_baby}, {gorilla_task::drink_milk, gorilla_task::feed_baby}}},
        {&mother, &father, {{gorilla_task::grooming, gorilla_task::grooming}}},
        {&baby, &other_baby, {{gorilla_task::play_fight, gorilla_task::play_fight}}},
    };
    for (const Case& c : cases) {
        bool started = false;
        // The rules are looked at on one frame in a few: try a run of frames.
        for (int frame = 0; frame < 64 && !started; ++frame) {
            app_game_time_ms = static_cast<uint32_t>(frame * 50 + 1);
            c.a->respond(*c.b);
            started = c.a->task.task != 0;
        }
        ASSERT_TRUE(started) << c.a->id << " and " << c.b->id;
        bool known = false;
        for (auto [ta, tb] : c.pairs) known = known || (c.a->task.task == ta && c.b->task.task == tb);
        EXPECT_TRUE(known) << c.a->task.task << " " << c.b->task.task;
        EXPECT_EQ(c.a->partner(), c.b);
        EXPECT_EQ(c.b->partner(), c.a);
        for (UGorilla* g : {c.a, c.b}) g->set_task(0, 0);
    }
    // On its mother's back the baby is not taken up again, and drinks no milk while it is neither thirsty nor
    // hungry.
    mother.link_child(baby);
    baby.block.thirsty_level = baby.block.hungry_level = 0;
    for (int frame = 0; frame < 64; ++frame) {
        app_game_time_ms = static_cast<uint32_t>(frame * 50 + 1);
        baby.respond(mother);
    }
    EXPECT_EQ(baby.task.task, 0u);
    EXPECT_EQ(mother.task.task, 0u);
    // Thirsty or hungry there, it drinks her milk: at the headless park's fixed step (132 ms), from any start
    // of the clock, the rule is looked at on some meeting.
    for (const bool thirsty : {true, false})
        for (const uint32_t start : {0u, 1u, 2u}) {
            baby.block.thirsty_level = thirsty ? 90.0f : 0.0f;
            baby.block.hungry_level = thirsty ? 0.0f : 90.0f;
            bool fed = false;
            for (int frame = 0; frame < 16 && !fed; ++frame) {
                app_game_time_ms = start + static_cast<uint32_t>(frame) * 132u;
                baby.respond(mother);
                fed = baby.task.task == gorilla_task::drink_milk && mother.task.task == gorilla_task::feed_baby;
            }
            EXPECT_TRUE(fed) << thirsty << " " << start;
            EXPECT_EQ(baby.get_carrying_mother(), &mother);
            for (UGorilla* g : {&baby, &mother}) g->set_task(0, 0);
        }
    respond_res.deinit();
}

// Gorillas are in season all year: a silverback and a female of the troop who want to meet by the rules in
// any month and mate with the demo's order; the female gives birth to a baby of the baby's row, booked with its
// parents, which gets to its feet and then, by the rule between a baby and a grown female, climbs onto its
// mother's back and rides her cell.
TEST_F(DemoGorillas, APairMatesAndItsBabyIsBornAndRidesItsMother) {
    respond_res.init();
    world.clock.day = static_cast<uint32_t>(calendar.day_number(2002, 3, 10));
    world.clock.minute = 600;
    UGorilla& father = gorilla('M', 'A', 1, 1);
    UGorilla& mother = gorilla('F', 'A', 3, 3);
    for (UGorilla* g : {&father, &mother}) g->block.birth_date = calendar.day_number(1994, 5, 1);
    bool mated = false;
    // After a mating a birth is one draw in two.
    for (int attempt = 0; attempt < 8 && world.game.births.empty(); ++attempt) {
        father.block.mating_desire = mother.block.mating_desire = 100;
        ASSERT_TRUE(test::AnimalWorld::rule_starts(father, mother, animal_task::mate)) << attempt;
        ASSERT_EQ(mother.task.task, animal_task::mate);
        for (int frame = 0;
             frame < 2000 && (father.task.task == animal_task::mate || mother.task.task == animal_task::mate);
             ++frame) {
            test::AnimalWorld::walk_free_frame({&father, &mother});
            mated = mated || (order_name(father) == "ORDER_MATE" && order_name(mother) == "ORDER_MATE");
        }
    }
    EXPECT_TRUE(mated);
    ASSERT_EQ(world.game.births.size(), 1u);
    EXPECT_EQ(world.game.births[0].father, father.id);
    EXPECT_EQ(world.game.births[0].mother, mother.id);
    auto* baby = dynamic_cast<UGorilla*>(unit_array.get(static_cast<int16_t>(world.game.births[0].young)));
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(model_species_res.get(baby->block.model)->variant, 'B');
    EXPECT_FALSE(baby->is_adult());
    for (int frame = 0; frame < 400 && baby->task.task == animal_task::new_born; ++frame)
        test::AnimalWorld::walk_free_frame({&mother, baby});
    EXPECT_NE(baby->task.task, animal_task::new_born) << "the baby never got to its feet";

    // The climb onto her back, through the pair's orders.
    for (UGorilla* g : {&father, &mother, baby}) g->set_task(0, 0);
    ASSERT_TRUE(test::AnimalWorld::rule_starts(*baby, mother, gorilla_task::ride_adult));
    ASSERT_EQ(mother.task.task, gorilla_task::carry_baby);
    for (int frame = 0; frame < 2000 && baby->get_carrying_mother() != &mother; ++frame)
        test::AnimalWorld::walk_free_frame({&mother, baby});
    ASSERT_EQ(baby->get_carrying_mother(), &mother);
    EXPECT_EQ(mother.get_carried_child(), baby);
    EXPECT_FALSE(baby->is_free());
    EXPECT_EQ(baby->cell_x, mother.cell_x);
    EXPECT_EQ(baby->cell_z, mother.cell_z);
    respond_res.deinit();
}

// The demo's swinging tire and log offer a point of a grown gorilla's size and one of a baby's.
TEST_F(DemoGorillas, TheSwingingTireAndLogHavePointsForGrownAndYoung) {
    struct Row {
        const char* item;
        const char* point;
    } rows[] = {{"SWINGING_TIRE", "USE_SWINGTCH_GORILLA"}, {"SWINGING_LOG", "USE_SWINGLOG_GORILLA"}};
    UGorilla& adult = gorilla('M', 'A', 4, 4);
    UGorilla& baby = gorilla('M', 'B', 30, 4);
    for (const Row& r : rows) {
        const ItemInfo* info = item_named(r.item);
        ASSERT_NE(info, nullptr) << r.item;
        const uint32_t id = item_array.add(world.park.index, static_cast<int16_t>(info->index), 0, 20, 20);
        world.park.zoo.register_item(item_array.item(id));
        for (UGorilla* g : {&adult, &baby}) {
            int16_t grp = 0, p = 0;
            ASSERT_TRUE(g->find_interact_point(*item_array.item(id), &grp, &p, r.point)) << r.item;
            InteractPoint pt{};
            ASSERT_TRUE(info->get_interact_point(&pt, grp, p, 0, 0, 0));
            EXPECT_EQ(pt.size, g->size) << r.item;
        }
    }
}

// A hungry grown gorilla of either sex finds its own place at the demo's hay and bamboo laid in its
// enclosure, and eats.
struct GorillaFoodCase {
    const char* name;
    char gender;
    const char* food;
};
const GorillaFoodCase gorilla_food_cases[] = {
    {"male_hay", 'M', "HAY_BALE"},
    {"female_hay", 'F', "HAY_BALE"},
    {"male_bamboo", 'M', "BAMBOO"},
    {"female_bamboo", 'F', "BAMBOO"},
};

class DemoGorillaFood : public DemoGorillas, public ::testing::WithParamInterface<GorillaFoodCase> {};

TEST_P(DemoGorillaFood, AGrownGorillaEatsTheDemoFood) {
    UGorilla& g = gorilla(GetParam().gender, 'A', 1, 1);
    EXPECT_TRUE(test::eats_demo_food(world, g, GetParam().food, 3, 3));
}

INSTANTIATE_TEST_SUITE_P(Table, DemoGorillaFood, ::testing::ValuesIn(gorilla_food_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A thirsty grown gorilla drinks at the demo's water trough in its enclosure: its drinking asks for the
// trough first, and the trough has a place of its size.
TEST_F(DemoGorillas, AGrownGorillaDrinksAtTheDemoTrough) {
    constexpr uint32_t drink_task = 3;
    const auto trough_info = static_cast<int16_t>(item_res.find_item_info("WATER_TROUGH"));
    ASSERT_GT(trough_info, 0);
    const uint32_t id = item_array.add(world.park.index, trough_info, 0, 2, 3);
    world.park.zoo.register_item(item_array.item(id));
    UGorilla& g = gorilla('F', 'A', 1, 1);
    g.block.thirsty_level = 60.0f;
    g.set_task(drink_task, 0);
    for (int k = 0; k < 6 && g.order_count == 0 && g.task.task != 0; ++k) g.process_task();
    // A walk to its place at the trough, then the drink.
    ASSERT_EQ(g.order_count, 2);
    ASSERT_EQ(g.orders[0].kind, OrderQueueEntry::built_in_order);
    EXPECT_EQ(g.orders[0].unit_order.id, unit_order_id::move);
    ASSERT_NE(g.orders[1].kind, OrderQueueEntry::built_in_order);
    EXPECT_STREQ(g.orders[1].order.definition->name, "ORDER_USE_WATER_CONTAINER");
    EXPECT_EQ(g.orders[1].order.item, id);
    g.remove_order(1); // there
    test::AnimalWorld::finish_order(g, 1);
    EXPECT_EQ(g.block.thirsty_level, 0.0f);
}

} // namespace
