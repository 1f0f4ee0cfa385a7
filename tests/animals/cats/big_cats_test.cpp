// The panther and the puma: each task's order on a cage with the cat items, the items' point names of each
// cat, the one-step item tasks that end with their order's result, the tree sleep that falls back to
// sleeping where the cat stands, a chase that ends after one attack between a panther and a puma, and snow.
#include "tests/animals/species_fixture.h"

#include "animals/animal_task_states.h"
#include "animals/cats/big_cats.h"
#include "animals/species/species_steps.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "units/orders/unit_order_names.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

namespace big_cats_test {

using species_fixture::SpeciesWorld;

enum Thing : int16_t { cat_rock = 1, scratching_post, artificial_animal, boomer_ball, tree, thing_count = tree };

class BigCats : public SpeciesWorld {
protected:
    BigCats() {
        panthers = world.subspecies("Panther", UPanther::factory_id);
        black_panthers = world.subspecies("Black panther", UPanther::factory_id2);
        pumas = world.subspecies("Puma", UPuma::factory_id);
        panther_model = world.model(panthers, 'F', 'A', {1, 1, 1});
        black_model = world.model(black_panthers, 'M', 'A', {1, 1, 1});
        puma_model = world.model(pumas, 'M', 'A', {1, 1, 1});
        test::ItemCatalogueBuilder items(320, thing_count);
        struct Row {
            Thing thing;
            const char* name;
            uint16_t item_class, type;
            std::initializer_list<test::PointRow> points;
        };
        for (const Row& r :
             {Row{cat_rock, "CATROCK", 2, 89, {{"USE_CATROCK_LEOPARD", 1, 0}}},
              Row{scratching_post, "SCRATCHP", 2, 145, {{"USE_SCRATCHP_LEOPARD", 1, 0}}},
              Row{artificial_animal, "ARTIFIAN", 2, 139, {{"USE_ARTIFIAN_PANTHER", 1, 0}, {"USE_ARTIFIAN_PUMA", 0, 1}}},
              Row{boomer_ball, "BOOMBALL", 2, 88, {{"USE_BOOMBALL_PANTHER", 1, 0}}},
              Row{tree, "TREE", 3, 5, {{"USE_TREE_SLEEP", 0, 0}}}}) {
            ItemInfo& info = items.item(r.thing, r.name, r.item_class, r.type, 1, 1);
            info.min_ground_height = -1000.0f;
            info.max_ground_height = 1000.0f;
            test::set_interact_groups(info, {r.points});
        }
        orders({"ORDER_STRETCH_BODY", "ORDER_PANTHER_IDLE_LIE", "ORDER_PUMA_IDLE_LIE", "ORDER_PANTHER_PLAY_SCRAT_PO",
                "ORDER_PANTHER_PLAY_AI_ANIMAL", "ORDER_PANTHER_PLAY_BOOMER_BALL", "ORDER_PUMA_PLAY_SCRAT_PO",
                "ORDER_PUMA_PLAY_AI_ANIMAL", "ORDER_ATTACKING"});
        misc.set_seed(777);
    }
    Item& put(Thing thing, int x, int z) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        return *it;
    }
    UCat& cat(uint16_t model, int x, int z) { return dynamic_cast<UCat&>(world.add(world.record(model), x, z)); }
    // The running order's name, built-in ones by their own name.
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                           : a.orders[0].order.definition->name;
    }
    static uint32_t running_item(const Unit& a) {
        return built_in(a) ? a.orders[0].unit_order.item : a.orders[0].order.item;
    }

    uint16_t panthers = 0, black_panthers = 0, pumas = 0, panther_model = 0, black_model = 0, puma_model = 0;
};

struct CatCase {
    const char* name;
    bool puma;
    uint32_t task;
    Thing thing; // 0: no item needed
    const char* order;
    int param; // -1: drawn from 5 to 10
    bool one_step;
};

const CatCase cat_cases[] = {
    {"panther_stretch", false, panther_task::stretch_body, static_cast<Thing>(0), "ORDER_STRETCH_BODY", 0, false},
    {"panther_idle_lie", false, panther_task::idle_lie, static_cast<Thing>(0), "ORDER_PANTHER_IDLE_LIE", -1, false},
    {"panther_cat_rock", false, panther_task::lie_on_cat_rock, cat_rock, "UNIT_ORDER_PANTHER_LIE_ON_CAT_ROCK", 6, true},
    {"panther_scratching_post", false, panther_task::play_with_scratching_post, scratching_post,
     "ORDER_PANTHER_PLAY_SCRAT_PO", 6, false},
    {"panther_artificial_animal", false, panther_task::play_with_artificial_animal, artificial_animal,
     "ORDER_PANTHER_PLAY_AI_ANIMAL", 6, false},
    {"panther_boomer_ball", false, panther_task::play_boomer_ball, boomer_ball, "ORDER_PANTHER_PLAY_BOOMER_BALL", 0,
     true},
    {"panther_tree", false, panther_task::sleep_on_tree, tree, "UNIT_ORDER_SLEEP_ON_TREE", 0, false},
    {"puma_stretch", true, puma_task::stretch_body, static_cast<Thing>(0), "ORDER_STRETCH_BODY", 0, false},
    {"puma_idle_lie", true, puma_task::idle_lie, static_cast<Thing>(0), "ORDER_PUMA_IDLE_LIE", -1, false},
    {"puma_cat_rock", true, puma_task::lie_on_cat_rock, cat_rock, "UNIT_ORDER_PUMA_LIE_ON_CAT_ROCK", 6, true},
    {"puma_scratching_post", true, puma_task::play_with_scratching_post, scratching_post, "ORDER_PUMA_PLAY_SCRAT_PO", 6,
     false},
    {"puma_artificial_animal_by_its_own_point", true, puma_task::play_with_artificial_animal, artificial_animal,
     "ORDER_PUMA_PLAY_AI_ANIMAL", 6, false},
};

class CatTaskTable : public BigCats, public ::testing::WithParamInterface<CatCase> {};

// Each task's order with its item (and the point reserved on it) and parameter; the three-step tasks end
// with 1 whatever the order gave, the one-step ones with the order's result.
TEST_P(CatTaskTable, GivesItsOrder) {
    const CatCase& c = GetParam();
    UCat& a = cat(c.puma ? puma_model : panther_model, 2, 2);
    const uint32_t item = c.thing ? put(c.thing, 4, 4).id : 0;
    const SpeciesTaskSteps* s = species_steps_of(c.task);
    ASSERT_NE(s, nullptr);
    a.set_task(c.task, 6);
    EXPECT_EQ(a.task.state, s->first);
    a.process_task();
    if (!c.one_step) a.process_task();
    ASSERT_EQ(running(a), c.order);
    EXPECT_EQ(running_item(a), item);
    const int param = built_in(a) ? a.orders[0].unit_order.para1 : a.orders[0].order.para1;
    if (c.param < 0) {
        EXPECT_GE(param, 5);
        EXPECT_LE(param, 10);
    } else {
        EXPECT_EQ(param, c.param);
    }
    if (item) {
        ASSERT_EQ(a.reservation_count, 1);
        EXPECT_EQ(a.reservations[0].item, item);
    }
    test::AnimalWorld::finish_order(a, 0);
    if (c.one_step) {
        EXPECT_EQ(a.task.task, 0u);
    } else {
        EXPECT_EQ(a.task.state, s->last);
        a.process_task();
        EXPECT_EQ(a.task.task, 0u);
    }
    EXPECT_EQ(a.last_task.task, c.task);
    EXPECT_EQ(a.reservation_count, 0); // released by the end
}

INSTANTIATE_TEST_SUITE_P(Table, CatTaskTable, ::testing::ValuesIn(cat_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without its item in the cage a one-step task ends with 0 at once; outside every cage too.
TEST_F(BigCats, AOneStepItemTaskWithoutItsItemEndsAtOnce) {
    put(cat_rock, 9, 9); // outside the cage
    UCat& inside = cat(panther_model, 2, 2);
    UCat& outside = cat(puma_model, 7, 10);
    for (UCat* a : {&inside, &outside}) {
        const uint32_t t = a == &inside ? panther_task::lie_on_cat_rock : puma_task::lie_on_cat_rock;
        a->set_task(t, 3);
        a->process_task();
        EXPECT_EQ(a->task.task, 0u);
        EXPECT_EQ(a->last_task.task, t);
        EXPECT_EQ(a->order_count, 0);
    }
}

// With no tree offering a free point the panther sleeps where it stands (the sleep as a sub-task); a tree
// anywhere in the park is used.
TEST_F(BigCats, TheTreeSleepFallsBackToSleepingOnTheGround) {
    UCat& a = cat(black_model, 2, 2);
    EXPECT_NE(a.as_UPanther(), nullptr);
    a.set_task(panther_task::sleep_on_tree, 0);
    a.process_task();
    a.process_task();
    EXPECT_EQ(a.task.task, animal_task::sleep);
    ASSERT_EQ(a.saved_task_count, 1);
    EXPECT_EQ(a.saved_tasks[0].task, panther_task::sleep_on_tree);

    const uint32_t far_tree = put(tree, 12, 10).id; // outside the cage
    UCat& b = cat(panther_model, 3, 3);
    b.set_task(panther_task::sleep_on_tree, 0);
    b.process_task();
    b.process_task();
    ASSERT_EQ(running(b), "UNIT_ORDER_SLEEP_ON_TREE");
    EXPECT_EQ(running_item(b), far_tree);
}

// A panther and a puma paired in a chase: each runs, and each ends after the first attack, since neither
// is of the other's kind; two panthers go on attacking.
TEST_F(BigCats, AChaseOfAPantherAndAPumaEndsAfterOneAttack) {
    for (bool same : {false, true}) {
        UCat& chaser = cat(panther_model, 1, 1);
        UCat& chased = cat(same ? black_model : puma_model, 4, 4);
        const uint32_t chased_task = same ? panther_task::chased : puma_task::chased;
        pair(chaser, chased, panther_task::chasing, chased_task);
        for (UCat* a : {&chaser, &chased}) {
            EXPECT_TRUE(a->block.animal_flags & UAnimal::flag_running);
            a->block.injured_level = 0;
        }
        chaser.task.state = 880;
        chased.task.state = same ? 884 : 954;
        for (UCat* a : {&chaser, &chased}) {
            a->process_task();
            ASSERT_EQ(running(*a), "ORDER_ATTACKING");
            test::AnimalWorld::finish_order(*a, 1);
        }
        EXPECT_EQ(chaser.task.state, same ? 880u : 881u);
        EXPECT_EQ(chased.task.state, same ? 884u : 955u);
        chaser.set_task(0, 0);
        chased.set_task(0, 0);
        EXPECT_FALSE(chaser.block.animal_flags & UAnimal::flag_running);
        EXPECT_FALSE(chased.block.animal_flags & UAnimal::flag_running);
    }
}

// Snow sends either cat to its shelter when the gate allows; lightning does not.
TEST_F(BigCats, SnowSendsTheCatsToTheirShelter) {
    for (uint16_t model : {panther_model, puma_model}) {
        UCat& a = cat(model, 2, 2);
        EXPECT_EQ(a.on_event(go_event_lightning, nullptr), 0);
        EXPECT_NE(a.task.task, animal_task::live_in_shelter);
        EXPECT_EQ(a.on_event(go_event_start_snow, nullptr), 1);
        EXPECT_EQ(a.task.task, animal_task::live_in_shelter);
        a.set_task(0, 0);
    }
}

} // namespace big_cats_test
