// The leopard, the cheetah and the lion: the pairs of a mother and her young (who meets whom, which order each
// plays and with what count, a partner that leaves, the milk), the symmetric pair, the item tasks on a cage
// with a tree, a log, a cat rock, a scratching post and an artificial animal, the leopard's meal and chase,
// the lion's weather and social tasks, and the three records.
#include "tests/animals/species_fixture.h"

#include "animals/animal_task_states.h"
#include "animals/cats/cheetah.h"
#include "animals/cats/leopard.h"
#include "animals/cats/lion.h"
#include "animals/species/bear_food.h"
#include "animals/species/species_steps.h"
#include "data/living/species_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <map>
#include <memory>

namespace cat_kinds_test {

using species_fixture::SpeciesWorld;

enum Thing : int16_t { cat_rock = 1, scratching_post, artificial_animal, tree, log, meat, thing_count = meat };
constexpr uint16_t meat_type = 190;

class Cats : public SpeciesWorld {
protected:
    Cats() : items(320, thing_count, item_type_ground) {
        leopards = world.subspecies("Leopard", ULeopard::factory_id);
        cheetahs = world.subspecies("Cheetah", UCheetah::factory_id);
        lions = world.subspecies("Lion", ULion::factory_id);
        const uint16_t panthers = world.subspecies("Panther", UPanther::factory_id);
        const uint16_t pumas = world.subspecies("Puma", UPuma::factory_id);
        by_factory = {{ULeopard::factory_id, leopards},
                      {UCheetah::factory_id, cheetahs},
                      {ULion::factory_id, lions},
                      {UPanther::factory_id, panthers},
                      {UPuma::factory_id, pumas}};
        for (uint16_t sub : {leopards, cheetahs, lions, panthers, pumas}) {
            adult[sub] = world.model(sub, 'F', 'A', {2, 1, 2});
            male[sub] = world.model(sub, 'M', 'A', {2, 1, 2});
            young[sub] = world.model(sub, 'M', 'B', {1, 1, 1});
        }
        struct Row {
            Thing thing;
            const char* name;
            uint16_t item_class, type;
            std::initializer_list<test::PointRow> points;
        };
        for (const Row& r :
             {Row{cat_rock, "CATROCK", 2, 89, {{"USE_CATROCK_LEOPARD", 1, 0, 2}, {"USE_CATROCK_LION", 0, 1, 2}}},
              Row{scratching_post,
                  "SCRATCHP",
                  2,
                  145,
                  {{"USE_SCRATCHP_LEOPARD", 1, 0, 2}, {"USE_SCRATCHP_LION", 0, 1, 2}}},
              Row{artificial_animal, "ARTIFIAN", 2, 139, {{"USE_ARTIFIAN_CHEETAH", 1, 0, 2}}},
              Row{tree, "TREE", 3, 5, {{"USE_TREE_SLEEP", 0, 0, 2}, {"USE_TREE_LEOPARD2", 1, 0, 2}}},
              Row{log, "LOG", 2, 68, {{"USE_LOG_LEOPARD", 1, 0, 2}}},
              Row{meat, "MEAT", 15, meat_type, {{"USE_ANIMAL_EAT", 1, 0, 2}}}}) {
            ItemInfo& info = items.item(r.thing, r.name, r.item_class, r.type, 1, 1);
            info.min_ground_height = -1000.0f;
            info.max_ground_height = 1000.0f;
            test::set_interact_groups(info, {r.points});
        }
        SubspeciesInfo& s = *species_res.get_subspecies(leopards);
        s.foods[0] = {meat_type, 2};
        s.food_count = 1;
        orders({"ORDER_STRETCH_BODY",
                "ORDER_LEOPARD_IDLE_LIE",
                "ORDER_LOOK_AROUND",
                "ORDER_CLAW_TREE",
                "ORDER_LEOPARD_PLAY_SCRATCHP",
                "ORDER_LEOPARD_WRAP_TAIL",
                "ORDER_LEOPARD_DIG_WITH_BACK_LEG",
                "ORDER_LEOPARD_SIT_ON_LOG",
                "ORDER_LEOPARD_PICK_UP_FOOD",
                "ORDER_LEOPARD_RELEASE_FOOD",
                "ORDER_EAT",
                "ORDER_ATTACKING",
                "ORDER_FEED_CHILD",
                "ORDER_DRINK_MILK",
                "ORDER_LEOPARD_LICK_CHILDREN",
                "ORDER_LEOPARD_BEING_LICKED",
                "ORDER_LEOPARD_TAIL_BEING_PLAYED",
                "ORDER_LEOPARD_PLAY_MOM_TAIL",
                "ORDER_LEOPARD_RUB_CHILD_HEAD",
                "ORDER_LEOPARD_RUB_MOM_HEAD",
                "ORDER_CHEETAH_LICK_CHILDREN",
                "ORDER_CHEETAH_BEING_LICKED",
                "ORDER_CHEETAH_RUB_CHILD_HEAD",
                "ORDER_CHEETAH_RUB_MOM_HEAD",
                "ORDER_PLAY_FIGHT1",
                "ORDER_PLAY_FIGHT2",
                "ORDER_CHEETAH_IDLE_LIE",
                "ORDER_CHEETAH_PLAY_SCRAT_PO",
                "ORDER_CHEETAH_PLAY_AI_ANIMAL",
                "ORDER_LION_PLAY_SCRATCHP",
                "ORDER_LION_SHAKE_WATER",
                "ORDER_LION_GROOMED_BABY",
                "ORDER_LION_MALE_GROOM_BABY",
                "ORDER_LION_MALE_GROOM_FEMALE",
                "ORDER_LION_GROOMED_FEMALE",
                "ORDER_LION_RUB_OTHERS_HEAD1",
                "ORDER_LION_RUB_OTHERS_HEAD2",
                "ORDER_LION_PLAY_WITH_OTHER1",
                "ORDER_LION_PLAY_WITH_OTHER2"});
        misc.set_seed(4242);
    }
    Item& put(Thing thing, int x, int z, uint8_t portions = 5) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        it->portions = portions;
        return *it;
    }
    template <class C>
    C& cat(uint16_t model, int x, int z, bool is_adult = true) {
        auto& c = dynamic_cast<C&>(world.add(world.record(model), x, z));
        c.block.is_adult = is_adult ? 1 : 0;
        return c;
    }
    UCat& of(uint16_t sub, int x, int z, bool is_adult = true, bool is_male = false) {
        return cat<UCat>(is_adult ? (is_male ? male[sub] : adult[sub]) : young[sub], x, z, is_adult);
    }
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                           : a.orders[0].order.definition->name;
    }
    static uint32_t running_item(const Unit& a) {
        return built_in(a) ? a.orders[0].unit_order.item : a.orders[0].order.item;
    }
    static int second_param(const Unit& a) { return static_cast<int16_t>(a.orders[0].order.para2); }
    // Runs the task's steps until it stands at the step (or a bound is reached).
    static void run_to(UCat& a, uint32_t state) {
        for (int k = 0; k < 5 && a.task.state != state; ++k) a.process_task();
    }

    test::ItemCatalogueBuilder items;
    uint16_t leopards = 0, cheetahs = 0, lions = 0;
    std::map<uint16_t, uint16_t> adult, male, young;
    std::map<int, uint16_t> by_factory; // the subspecies of each class
};

// ---- The pairs of a mother and her young ----

struct PairCase {
    const char* name;
    int species; // the factory id
    uint32_t leader, follower;
    int16_t dx, dz;
    uint8_t facing;
    const char* leader_order;
    const char* follower_order;
    int count_lo, count_hi; // -1: a tenth of the young's hunger
    int milk;               // 0 none, -1 clears has-eaten, 1 sets it
};

// The mother has size 2, her young size 1.
const PairCase pair_cases[] = {
    {"L1_lick", ULeopard::factory_id, leopard_task::lick_children, leopard_task::being_licked, 2, 0, 4,
     "ORDER_LEOPARD_LICK_CHILDREN", "ORDER_LEOPARD_BEING_LICKED", 4, 8, 0},
    {"L2_tail", ULeopard::factory_id, leopard_task::tail_being_played, leopard_task::play_mom_tail, -1, -1, 2,
     "ORDER_LEOPARD_TAIL_BEING_PLAYED", "ORDER_LEOPARD_PLAY_MOM_TAIL", 4, 8, 0},
    {"L3_milk", ULeopard::factory_id, leopard_task::feed_child, leopard_task::drink_milk, 1, -1, 2, "ORDER_FEED_CHILD",
     "ORDER_DRINK_MILK", -1, -1, -1},
    {"L4_rub", ULeopard::factory_id, leopard_task::rub_child_head, leopard_task::rub_mom_head, 1, 2, 0,
     "ORDER_LEOPARD_RUB_CHILD_HEAD", "ORDER_LEOPARD_RUB_MOM_HEAD", 2, 3, 0},
    {"C1_milk", UCheetah::factory_id, cheetah_task::feed_child, cheetah_task::drink_milk, 1, -1, 2, "ORDER_FEED_CHILD",
     "ORDER_DRINK_MILK", -1, -1, 1},
    {"C2_lick", UCheetah::factory_id, cheetah_task::lick_children, cheetah_task::being_licked, 2, 0, 4,
     "ORDER_CHEETAH_LICK_CHILDREN", "ORDER_CHEETAH_BEING_LICKED", 4, 8, 0},
    {"C3_rub", UCheetah::factory_id, cheetah_task::rub_child_head, cheetah_task::rub_mom_head, 1, 2, 0,
     "ORDER_CHEETAH_RUB_CHILD_HEAD", "ORDER_CHEETAH_RUB_MOM_HEAD", 2, 4, 0},
    {"N1_milk", ULion::factory_id, lion_task::feed_child, lion_task::drink_milk, 1, -1, 2, "ORDER_FEED_CHILD",
     "ORDER_DRINK_MILK", -1, -1, 1},
    {"panther_milk", UPanther::factory_id, panther_task::feed_child, panther_task::drink_milk, 1, -1, 2,
     "ORDER_FEED_CHILD", "ORDER_DRINK_MILK", -1, -1, 1},
    {"puma_milk", UPuma::factory_id, puma_task::feed_child, puma_task::drink_milk, 1, -1, 2, "ORDER_FEED_CHILD",
     "ORDER_DRINK_MILK", -1, -1, 1},
};

class CatPairs : public Cats, public ::testing::WithParamInterface<PairCase> {
protected:
    uint16_t sub() { return by_factory[GetParam().species]; }
};

// Both walk through their first steps to the meeting, which the leader calls with the row's offsets once the
// follower is there too.
TEST_P(CatPairs, TheLeaderCallsTheMeetingWhenBothAreThere) {
    const PairCase& c = GetParam();
    UCat& mother = of(sub(), 1, 1);
    UCat& cub = of(sub(), 4, 4, false);
    pair(mother, cub, c.leader, c.follower);
    const SpeciesTaskSteps& ls = *species_steps_of(c.leader);
    const SpeciesTaskSteps& fs = *species_steps_of(c.follower);
    run_to(mother, ls.last - 2);
    ASSERT_EQ(mother.task.state, ls.last - 2);
    mother.process_task(); // the young is not there yet
    EXPECT_EQ(mother.task.task, c.leader);
    run_to(cub, fs.last - 2);
    ASSERT_EQ(cub.task.state, fs.last - 2);
    cub.process_task(); // the follower never calls it
    EXPECT_EQ(cub.task.task, c.follower);
    mother.process_task();
    ASSERT_NE(mother.task.task, c.leader); // both walk to each other now
    EXPECT_EQ(mother.meeting.leader, 1);
    EXPECT_EQ(mother.meeting.offset_x, c.dx);
    EXPECT_EQ(mother.meeting.offset_z, c.dz);
    EXPECT_EQ(mother.meeting.facing, c.facing);
    EXPECT_EQ(mother.saved_tasks[0].task, c.leader);
    EXPECT_EQ(cub.saved_tasks[0].task, c.follower);
}

// At the acting step the leader plays its order and gives the follower its own with the same count and the
// leader's id; the follower's completed order gives the milk its effect; both end with 1.
TEST_P(CatPairs, TheLeaderGivesBothOrdersAndTheMilkWorks) {
    const PairCase& c = GetParam();
    UCat& mother = of(sub(), 1, 1);
    UCat& cub = of(sub(), 4, 4, false);
    cub.block.hungry_level = 37.0f;
    cub.block.thirsty_level = 50.0f;
    cub.block.animal_flags = c.milk < 0 ? UAnimal::flag_has_eaten : 0;
    pair(mother, cub, c.leader, c.follower);
    const SpeciesTaskSteps& ls = *species_steps_of(c.leader);
    const SpeciesTaskSteps& fs = *species_steps_of(c.follower);
    mother.task.state = ls.last - 1;
    cub.task.state = fs.last - 1;
    cub.process_task();
    EXPECT_EQ(cub.order_count, 0); // it waits for the leader
    mother.process_task();
    ASSERT_EQ(running(mother), c.leader_order);
    ASSERT_EQ(running(cub), c.follower_order);
    const int n = order_param(mother);
    if (c.count_lo < 0) {
        EXPECT_EQ(n, 3);
    } else {
        EXPECT_GE(n, c.count_lo);
        EXPECT_LE(n, c.count_hi);
    }
    EXPECT_EQ(order_param(cub), n);
    EXPECT_EQ(second_param(cub), static_cast<int>(mother.id));
    EXPECT_EQ(second_param(mother), -1);

    test::AnimalWorld::finish_order(cub, 1);
    EXPECT_EQ(cub.task.state, fs.last);
    if (c.milk != 0) {
        EXPECT_EQ(cub.block.hungry_level, 0.0f);
        EXPECT_EQ(cub.block.thirsty_level, 0.0f);
        EXPECT_EQ((cub.block.animal_flags & UAnimal::flag_has_eaten) != 0, c.milk > 0);
    } else {
        EXPECT_EQ(cub.block.hungry_level, 37.0f);
    }
    test::AnimalWorld::finish_order(mother, 1);
    EXPECT_EQ(mother.task.state, ls.last);
    for (UCat* a : {&mother, &cub}) {
        a->process_task();
        EXPECT_EQ(a->task.task, 0u);
        EXPECT_EQ(a->last_task.task, a == &mother ? c.leader : c.follower);
    }
}

// A partner that pairs with another animal: the waiting leader and the waiting follower both go to their
// last step; a failed order there does the same.
TEST_P(CatPairs, APartnerThatLeavesEndsTheWait) {
    const PairCase& c = GetParam();
    UCat& mother = of(sub(), 1, 1);
    UCat& cub = of(sub(), 4, 4, false);
    UCat& other = of(sub(), 3, 1);
    pair(mother, cub, c.leader, c.follower);
    const SpeciesTaskSteps& ls = *species_steps_of(c.leader);
    const SpeciesTaskSteps& fs = *species_steps_of(c.follower);
    mother.task.state = ls.last - 2;
    cub.task.state = fs.last - 1;
    cub.set_partner(&other);
    mother.process_task();
    EXPECT_EQ(mother.task.state, ls.last);
    EXPECT_EQ(mother.order_count, 0);
    cub.set_partner(nullptr);
    cub.process_task();
    EXPECT_EQ(cub.task.state, fs.last);
}

INSTANTIATE_TEST_SUITE_P(Table, CatPairs, ::testing::ValuesIn(pair_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A young with less than 10 hunger drinks with the count 0 (the tenth truncated).
TEST_F(Cats, ANearlyFullYoungDrinksWithTheCountZero) {
    UCat& mother = of(leopards, 1, 1);
    UCat& cub = of(leopards, 4, 4, false);
    cub.block.hungry_level = 9.9f;
    pair(mother, cub, leopard_task::feed_child, leopard_task::drink_milk);
    mother.task.state = 692;
    cub.task.state = 696;
    mother.process_task();
    ASSERT_EQ(running(cub), "ORDER_DRINK_MILK");
    EXPECT_EQ(order_param(mother), 0);
    EXPECT_EQ(order_param(cub), 0);
}

// ---- The symmetric pair: the cheetahs' play fight ----

TEST_F(Cats, CheetahsPlayFightWhenBothStandAtTheSameStep) {
    UCat& a = of(cheetahs, 1, 1);
    UCat& b = of(cheetahs, 4, 4);
    pair(a, b, cheetah_task::play_fight, cheetah_task::play_fight);
    EXPECT_EQ(a.task.state, 300u);
    a.task.state = 301;
    b.task.state = 300;
    a.process_task();
    EXPECT_EQ(a.task.task, cheetah_task::play_fight); // b is not there: no meeting yet
    b.task.state = 301;
    a.process_task();
    ASSERT_EQ(a.saved_tasks[0].task, cheetah_task::play_fight);
    EXPECT_EQ(a.meeting.offset_x, 2);
    EXPECT_EQ(a.meeting.offset_z, 0);
    EXPECT_EQ(a.meeting.facing, 4);

    UCat& c = of(cheetahs, 1, 4);
    UCat& d = of(cheetahs, 4, 1);
    pair(c, d, cheetah_task::play_fight, cheetah_task::play_fight);
    c.task.state = d.task.state = 302;
    d.process_task(); // whichever acts first leads
    ASSERT_EQ(running(d), "ORDER_PLAY_FIGHT1");
    ASSERT_EQ(running(c), "ORDER_PLAY_FIGHT2");
    EXPECT_EQ(order_param(d), static_cast<int>(c.id));
    EXPECT_EQ(order_param(c), static_cast<int>(d.id));
    EXPECT_EQ(second_param(c), -1);
}

// ---- Single orders and item tasks ----

struct ItemCase {
    const char* name;
    int species;
    uint32_t task;
    Thing thing; // 0: no item
    bool in_cage;
    const char* order;
    int lo, hi; // the order's count (the task parameter is 6)
    bool one_step;
};

const ItemCase item_cases[] = {
    {"leopard_stretch", ULeopard::factory_id, leopard_task::stretch_body, static_cast<Thing>(0), true,
     "ORDER_STRETCH_BODY", 0, 0, false},
    {"leopard_idle_lie", ULeopard::factory_id, leopard_task::idle_lie, static_cast<Thing>(0), true,
     "ORDER_LEOPARD_IDLE_LIE", 6, 6, false},
    {"leopard_look_around", ULeopard::factory_id, leopard_task::idle_look_around, static_cast<Thing>(0), true,
     "ORDER_LOOK_AROUND", 6, 6, true},
    {"leopard_wrap_tail", ULeopard::factory_id, leopard_task::wrap_tail, static_cast<Thing>(0), true,
     "ORDER_LEOPARD_WRAP_TAIL", 0, 0, false},
    {"leopard_dig", ULeopard::factory_id, leopard_task::dig_with_back_leg, static_cast<Thing>(0), true,
     "ORDER_LEOPARD_DIG_WITH_BACK_LEG", 6, 6, false},
    {"leopard_claw_tree", ULeopard::factory_id, leopard_task::claw_tree, tree, true, "ORDER_CLAW_TREE", 6, 6, false},
    {"leopard_claw_tree_outside_its_cage", ULeopard::factory_id, leopard_task::claw_tree, tree, false, "", 0, 0, false},
    {"leopard_cat_rock", ULeopard::factory_id, leopard_task::lie_on_cat_rock, cat_rock, true,
     "UNIT_ORDER_LEOPARD_LIE_ON_CAT_ROCK", 6, 6, true},
    {"leopard_scratching_post", ULeopard::factory_id, leopard_task::play_with_scratching_post, scratching_post, true,
     "ORDER_LEOPARD_PLAY_SCRATCHP", 6, 6, false},
    {"leopard_tree_sleep", ULeopard::factory_id, leopard_task::sleep_on_tree, tree, true, "UNIT_ORDER_SLEEP_ON_TREE", 0,
     0, false},
    {"cheetah_stretch", UCheetah::factory_id, cheetah_task::stretch_body, static_cast<Thing>(0), true,
     "ORDER_STRETCH_BODY", 0, 0, false},
    {"cheetah_idle_lie", UCheetah::factory_id, cheetah_task::idle_lie, static_cast<Thing>(0), true,
     "ORDER_CHEETAH_IDLE_LIE", 5, 10, false},
    {"cheetah_cat_rock", UCheetah::factory_id, cheetah_task::lie_on_cat_rock, cat_rock, true,
     "UNIT_ORDER_CHEETAH_LIE_ON_CAT_ROCK", 6, 6, true},
    {"cheetah_cat_rock_outside_its_cage", UCheetah::factory_id, cheetah_task::lie_on_cat_rock, cat_rock, false, "", 0,
     0, true},
    {"cheetah_scratching_post", UCheetah::factory_id, cheetah_task::play_with_scratching_post, scratching_post, true,
     "ORDER_CHEETAH_PLAY_SCRAT_PO", 6, 6, false},
    {"cheetah_artificial_animal", UCheetah::factory_id, cheetah_task::play_with_artificial_animal, artificial_animal,
     true, "ORDER_CHEETAH_PLAY_AI_ANIMAL", 6, 6, false},
    {"lion_scratching_post", ULion::factory_id, lion_task::play_scratching_post, scratching_post, true,
     "ORDER_LION_PLAY_SCRATCHP", 2, 6, true},
    {"lion_scratching_post_outside_its_cage", ULion::factory_id, lion_task::play_scratching_post, scratching_post,
     false, "", 0, 0, true},
    {"lion_cat_rock", ULion::factory_id, lion_task::lie_on_cat_rock, cat_rock, true, "UNIT_ORDER_LION_LIE_ON_CAT_ROCK",
     7000, 20000, true},
    {"lion_lie_down", ULion::factory_id, lion_task::lie_down, static_cast<Thing>(0), true, "UNIT_ORDER_LION_LIE_DOWN",
     6, 6, true},
};

class CatItemTasks : public Cats, public ::testing::WithParamInterface<ItemCase> {};

// Each task's order, its item (a point of the cat's size reserved on it) and its count; the three-step tasks
// end with 1 whatever their order gave, the one-step ones with the order's result. An item outside the cat's
// cage is not used.
TEST_P(CatItemTasks, GivesItsOrder) {
    const ItemCase& c = GetParam();
    const uint16_t sub = c.species == ULeopard::factory_id   ? leopards
                         : c.species == UCheetah::factory_id ? cheetahs
                                                             : lions;
    UCat& a = of(sub, 1, 1);
    const uint32_t item = c.thing ? put(c.thing, c.in_cage ? 3 : 9, c.in_cage ? 3 : 10).id : 0;
    const SpeciesTaskSteps* s = species_steps_of(c.task);
    ASSERT_NE(s, nullptr);
    a.set_task(c.task, 6);
    EXPECT_EQ(a.task.state, s->first);
    a.process_task();
    if (!c.one_step) a.process_task();
    if (!*c.order) {
        EXPECT_EQ(a.order_count, 0);
        EXPECT_EQ(a.reservation_count, 0);
        if (c.one_step) EXPECT_EQ(a.task.task, 0u);
        else EXPECT_EQ(a.task.state, s->last);
        return;
    }
    ASSERT_EQ(running(a), c.order);
    EXPECT_EQ(running_item(a), item);
    const int param = order_param(a);
    EXPECT_GE(param, c.lo);
    EXPECT_LE(param, c.hi);
    if (c.task == lion_task::lie_on_cat_rock) {
        EXPECT_EQ(param % 1000, 0);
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

INSTANTIATE_TEST_SUITE_P(Table, CatItemTasks, ::testing::ValuesIn(item_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The leopard ----

// The tree sleep: a tree of the own cage; a leopard in no cage takes one outside every cage; without one it
// sleeps where it stands.
TEST_F(Cats, TheLeopardSleepsOnATreeOfItsOwnAreaOrOnTheGround) {
    put(tree, 9, 10); // outside the cage
    ULeopard& caged = cat<ULeopard>(adult[leopards], 1, 1);
    caged.set_task(leopard_task::sleep_on_tree, 0);
    caged.process_task();
    caged.process_task();
    EXPECT_EQ(caged.task.task, animal_task::sleep);
    ASSERT_EQ(caged.saved_task_count, 1);
    EXPECT_EQ(caged.saved_tasks[0].task, leopard_task::sleep_on_tree);

    ULeopard& free_one = cat<ULeopard>(adult[leopards], 6, 9);
    free_one.set_task(leopard_task::sleep_on_tree, 0);
    free_one.process_task();
    free_one.process_task();
    EXPECT_EQ(running(free_one), "UNIT_ORDER_SLEEP_ON_TREE");
}

// The log anywhere in the park; when the task ends while the leopard sits on it off the grid, it is put on the
// point's cell, or the nearest free cell when another animal stands there.
TEST_F(Cats, TheLeopardSitsOnALogAndGetsBackOntoTheGrid) {
    const Item& l = put(log, 10, 9); // outside the cage: still used
    for (bool blocked : {false, true}) {
        ULeopard& a = cat<ULeopard>(adult[leopards], 6, 6);
        if (blocked) cat<ULeopard>(adult[leopards], 11, 9);
        a.set_task(leopard_task::sit_on_log, 4);
        a.process_task();
        a.process_task();
        ASSERT_EQ(running(a), "ORDER_LEOPARD_SIT_ON_LOG");
        EXPECT_EQ(running_item(a), l.id);
        EXPECT_EQ(order_param(a), 4);
        a.clear_occupancy(); // up on the log
        a.set_task(0, 0);
        EXPECT_TRUE(a.flags & Unit::flag_footprint_marked);
        EXPECT_EQ(a.reservation_count, 0);
        if (!blocked) {
            EXPECT_EQ(a.cell_x, 11);
            EXPECT_EQ(a.cell_z, 9);
        } else {
            EXPECT_FALSE(a.cell_x == 11 && a.cell_z == 9);
            EXPECT_LE(Misc::rect_gap(11, 9, 11, 9, a.cell_x, a.cell_z, a.cell_x, a.cell_z), 5);
        }
        world.park.zoo.flag_unit_cells(CellRect::sized(0, 0, 16, 12), 0, 0);
    }
}

// No log: a walk with the walking chance, else the step fails.
TEST_F(Cats, WithoutALogTheLeopardWalksNowAndThen) {
    for (float chance : {0.0f, 100.0f}) {
        unit_fwalkcha = chance;
        ULeopard& a = cat<ULeopard>(adult[leopards], 2, 2);
        a.set_task(leopard_task::sit_on_log, 0);
        a.process_task();
        a.process_task();
        if (chance > 0) {
            EXPECT_EQ(a.task.task, animal_task::walk_around);
            EXPECT_EQ(a.saved_tasks[0].task, leopard_task::sit_on_log);
        } else {
            EXPECT_EQ(a.task.state, 733u);
        }
    }
}

struct MealCase {
    const char* name;
    int other_x, other_z; // -1: nobody else
    bool carries;
};

// The leopard stands at (1, 1) (2 by 2 cells) when it decides; the other animal is 1 by 1.
const MealCase meal_cases[] = {
    {"alone", -1, -1, false},
    {"another_within_five_cells_in_its_cage", 5, 5, true},
    {"another_close_but_outside_its_cage", 7, 2, false},
};

class LeopardMeal : public Cats, public ::testing::WithParamInterface<MealCase> {};

// Look around at the food, then carry it off when another animal of the cage is within 5 cells, else eat in
// place; the meal stills hunger with a count of a tenth of it, and the portion goes.
TEST_P(LeopardMeal, EatsInPlaceOrCarriesTheFoodAway) {
    const MealCase& c = GetParam();
    Item& food = put(meat, 3, 3, 2);
    ULeopard& a = cat<ULeopard>(adult[leopards], 1, 1);
    if (c.other_x >= 0) of(leopards, c.other_x, c.other_z, false);
    a.block.hungry_level = 37.0f;
    a.carrying_food = 1; // left from an earlier meal
    a.set_task(leopard_task::eat, 0);
    EXPECT_EQ(a.task.state, 660u);
    a.process_task();
    EXPECT_EQ(a.carrying_food, 0);
    a.process_task();
    ASSERT_EQ(running(a), "ORDER_LOOK_AROUND");
    EXPECT_EQ(running_item(a), food.id);
    EXPECT_GE(order_param(a), 2);
    EXPECT_LE(order_param(a), 4);
    test::AnimalWorld::finish_order(a, 1);
    a.set_cell_position(1, 1); // where the walk left it
    a.process_task();
    ASSERT_EQ(a.task.state, c.carries ? 663u : 665u);
    a.process_task();
    if (c.carries) {
        ASSERT_EQ(running(a), "ORDER_LEOPARD_PICK_UP_FOOD");
        test::AnimalWorld::finish_order(a, 1);
        EXPECT_EQ(a.carrying_food, 1);
        EXPECT_EQ(a.get_condition(), 16);
        EXPECT_EQ(food.portions, 1);
        a.process_task();
        ASSERT_EQ(running(a), "ORDER_LEOPARD_RELEASE_FOOD");
        EXPECT_EQ(order_param(a), 3);
        test::AnimalWorld::finish_order(a, 1);
        EXPECT_EQ(a.carrying_food, 0);
    } else {
        ASSERT_EQ(running(a), "ORDER_EAT");
        EXPECT_EQ(order_param(a), 3);
        test::AnimalWorld::finish_order(a, 1);
        EXPECT_EQ(food.portions, 1);
    }
    EXPECT_EQ(a.block.hungry_level, 0.0f);
    EXPECT_TRUE(a.block.animal_flags & UAnimal::flag_has_eaten);
    EXPECT_EQ(a.task.state, 666u);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.reservation_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LeopardMeal, ::testing::ValuesIn(meal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Picking up the last portion takes the food out of the park; a meal stopped while the food is held leaves no
// food held; food gone before it is eaten gives no meal; food the leopard does not eat (weight 0) is no
// candidate.
TEST_F(Cats, TheLeopardsMealFailsSafely) {
    Item& food = put(meat, 3, 3, 1);
    const uint32_t food_id = food.id;
    ULeopard& a = cat<ULeopard>(adult[leopards], 1, 1);
    a.block.hungry_level = 50.0f;
    a.set_task(leopard_task::eat, 0);
    a.task.state = 663;
    a.reserve_interact_point(food, 1, 1);
    a.process_task();
    ASSERT_EQ(running(a), "ORDER_LEOPARD_PICK_UP_FOOD");
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.carrying_food, 1);
    EXPECT_EQ(item_array.item(food_id), nullptr); // its last portion: taken out of the park
    a.set_task(0, 0);
    EXPECT_EQ(a.carrying_food, 0);

    // Food gone from the park before it is eaten: no meal.
    Item& other_food = put(meat, 3, 3, 4);
    a.set_task(leopard_task::eat, 0);
    a.task.state = 665;
    a.reserve_interact_point(other_food, 1, 1);
    world.park.zoo.remove_item(&other_food, false, false, false);
    a.process_task();
    EXPECT_EQ(a.order_count, 0);
    EXPECT_EQ(a.task.state, 666u);
    EXPECT_EQ(a.block.hungry_level, 50.0f);
    a.set_task(0, 0);

    species_res.get_subspecies(leopards)->foods[0].amount = 0;
    put(meat, 4, 2, 3);
    EXPECT_TRUE(cage_food_candidates(a).empty());
    a.set_task(leopard_task::eat, 0);
    a.process_task();
    a.process_task();
    EXPECT_EQ(a.task.state, 666u);
    EXPECT_EQ(a.block.hungry_level, 50.0f);
}

// Rain and lightning send the leopard to its shelter (snow: the draws below).
TEST_F(Cats, RainAndLightningSendTheLeopardToItsShelter) {
    ULeopard& a = cat<ULeopard>(adult[leopards], 2, 2);
    for (uint32_t event : {go_event_lightning, go_event_start_rain}) {
        a.set_task(0, 0);
        EXPECT_EQ(a.on_event(event, nullptr), 1);
        EXPECT_EQ(a.task.task, animal_task::live_in_shelter);
    }
}

// ---- The chase ----

struct BoutCase {
    const char* name;
    float own_fierceness, other_fierceness, own_strength, other_strength;
    float start; // the three levels before the bout
    float angry, injured, scared;
};

// The leopard's multipliers: anger 0.1 per own and 0.2 per other's fierceness, injury 0.3 per other's
// strength or 0.5 per point it is stronger, fear 0.4 per other's fierceness and 0.6 per point below 100.
const BoutCase bout_cases[] = {
    {"plain", 50, 40, 30, 60, 10, 10 + 5 + 8, 10 + 18, 10 + 16 + 30},
    {"stronger_by_much", 50, 40, 10, 90, 0, 13, 40, 46},
    {"full_fierceness_no_own_fear", 100, 100, 50, 50, 0, 30, 15, 40},
    {"capped_at_100", 50, 40, 30, 60, 95, 100, 100, 100},
    {"never_below_0", 50, 40, 30, 60, 0, 0, 0, 0},
};

class LeopardBout : public Cats, public ::testing::WithParamInterface<BoutCase> {};

TEST_P(LeopardBout, RaisesTheLevelsByTheMultipliers) {
    const BoutCase& c = GetParam();
    SubspeciesInfo& s = *species_res.get_subspecies(leopards);
    const bool negative = std::string(c.name) == "never_below_0";
    const float sign = negative ? -1.0f : 1.0f;
    s.angry_attacked_fierceness = 0.1f * sign;
    s.angry_attacked_attacker_fierceness = 0.2f * sign;
    s.injured_attacked_attacker_strength = 0.3f * sign;
    s.injured_attacked_strength = 0.5f * sign;
    s.scared_attacked_attacker_fierceness = 0.4f * sign;
    s.scared_attacked_fierceness = 0.6f * sign;
    ULeopard& a = cat<ULeopard>(adult[leopards], 1, 1);
    ULeopard& b = cat<ULeopard>(adult[leopards], 3, 3);
    pair(a, b, leopard_task::chasing, leopard_task::chased);
    EXPECT_TRUE(a.block.animal_flags & UAnimal::flag_running);
    a.block.fierceness = c.own_fierceness;
    a.block.strength = c.own_strength;
    b.block.fierceness = c.other_fierceness;
    b.block.strength = c.other_strength;
    a.block.angry_level = a.block.injured_level = a.block.scared_level = c.start;
    a.task.state = 707;
    a.process_task();
    ASSERT_EQ(running(a), "ORDER_ATTACKING");
    EXPECT_NEAR(a.block.angry_level, c.angry, 1e-3);
    EXPECT_NEAR(a.block.injured_level, c.injured, 1e-3);
    EXPECT_NEAR(a.block.scared_level, c.scared, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Table, LeopardBout, ::testing::ValuesIn(bout_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two leopards go on attacking until one is fully hurt; against another kind of cat one bout ends it; a lost
// partner gives a lone bout and ends the attacking.
TEST_F(Cats, TwoLeopardsFightUntilOneIsFullyHurt) {
    ULeopard& a = cat<ULeopard>(adult[leopards], 1, 1);
    ULeopard& b = cat<ULeopard>(adult[leopards], 3, 3);
    pair(a, b, leopard_task::chasing, leopard_task::chased);
    a.task.state = 707;
    b.task.state = 711;
    a.process_task();
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.state, 707u);
    b.block.injured_level = 100.0f;
    a.process_task();
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.state, 708u);

    UCat& cheetah = of(cheetahs, 4, 1);
    ULeopard& c = cat<ULeopard>(adult[leopards], 1, 4);
    pair(c, cheetah, leopard_task::chasing, cheetah_task::stretch_body);
    c.task.state = 707;
    c.process_task();
    test::AnimalWorld::finish_order(c, 1);
    EXPECT_EQ(c.task.state, 708u);

    c.set_task(leopard_task::chased, 0);
    c.task.state = 711;
    c.set_partner(nullptr);
    c.process_task();
    EXPECT_EQ(c.task.state, 712u);
    c.set_task(0, 0);
    EXPECT_FALSE(c.block.animal_flags & UAnimal::flag_running);
}

// ---- The lion ----

// The end of rain sets the rain flag (a task variable), which the shake-water task clears whether the lion
// shakes or not (the draws below); without the flag it never shakes. Snow is no event of the lion's own.
TEST_F(Cats, TheLionShakesOnlyAfterRain) {
    ULion& l = cat<ULion>(adult[lions], 2, 2);
    EXPECT_EQ(l.on_event(go_event_start_snow, nullptr), 0);
    EXPECT_EQ(l.task_field(TaskField::lion_rain_flag), 0.0f);
    EXPECT_EQ(l.on_event(go_event_stop_rain, nullptr), 1);
    EXPECT_EQ(l.task_field(TaskField::lion_rain_flag), 1.0f);
    l.set_task(lion_task::shake_water, 0);
    misc.set_seed(1);
    l.process_task();
    EXPECT_EQ(l.rain_flag, 0);
    if (l.order_count) test::AnimalWorld::finish_order(l, 1);
    EXPECT_EQ(l.task.task, 0u);
    for (int k = 0; k < 20; ++k) {
        l.set_task(lion_task::shake_water, 0);
        l.process_task();
        EXPECT_EQ(l.order_count, 0);
        EXPECT_EQ(l.task.task, 0u);
        EXPECT_EQ(l.last_task.task, lion_task::shake_water);
    }
}

struct SocialCase {
    const char* name;
    uint32_t task;
    bool actor_adult, other_adult, actor_male;
    const char* own;
    const char* theirs; // empty: either of the pair, chosen at random
    int16_t dz;
};

const SocialCase social_cases[] = {
    {"groom_young_young", lion_task::groom_each_other, false, false, false, "ORDER_LION_GROOMED_BABY",
     "ORDER_LION_MALE_GROOM_BABY", 0},
    {"groom_young_meets_adult", lion_task::groom_each_other, false, true, false, "ORDER_LION_GROOMED_BABY",
     "ORDER_LION_MALE_GROOM_BABY", -1},
    {"groom_adult_young", lion_task::groom_each_other, true, false, false, "ORDER_LION_MALE_GROOM_BABY",
     "ORDER_LION_GROOMED_BABY", 0},
    {"groom_male_female", lion_task::groom_each_other, true, true, true, "ORDER_LION_MALE_GROOM_FEMALE",
     "ORDER_LION_GROOMED_FEMALE", 0},
    {"groom_female_female", lion_task::groom_each_other, true, true, false, "ORDER_LION_GROOMED_FEMALE",
     "ORDER_LION_MALE_GROOM_FEMALE", 0},
    {"rub_heads", lion_task::rub_others_head, true, true, false, "ORDER_LION_RUB_OTHERS_HEAD", "", 0},
    {"play", lion_task::play_with_other, false, true, false, "ORDER_LION_PLAY_WITH_OTHER", "", 0},
};

class LionSocial : public Cats, public ::testing::WithParamInterface<SocialCase> {};

// The meeting (a young lion meeting a bigger adult stands its size difference across) and the orders from the
// point of view of the lion that acts first, through the order driver to the end of both tasks.
TEST_P(LionSocial, ChoosesTheMeetingAndTheOrdersByAgeAndGender) {
    const SocialCase& c = GetParam();
    UCat& actor = of(lions, 1, 1, c.actor_adult, c.actor_male);
    UCat& other = of(lions, 4, 4, c.other_adult);
    pair(actor, other, c.task, c.task);
    EXPECT_EQ(actor.task.state, 747u);
    actor.process_task();
    other.process_task();
    ASSERT_EQ(actor.task.state, 748u);
    ASSERT_EQ(other.task.state, 748u);
    actor.process_task();
    ASSERT_EQ(actor.saved_tasks[0].task, c.task);
    EXPECT_EQ(actor.meeting.offset_x, actor.size);
    EXPECT_EQ(actor.meeting.offset_z, c.dz);
    EXPECT_EQ(actor.meeting.facing, 4);
    // Both arrive.
    actor.end_task(1);
    other.end_task(1);
    ASSERT_EQ(actor.task.state, 749u);
    ASSERT_EQ(other.task.state, 749u);
    actor.process_task();
    const std::string own = running(actor), theirs = running(other);
    if (*c.theirs) {
        EXPECT_EQ(own, c.own);
        EXPECT_EQ(theirs, c.theirs);
    } else {
        EXPECT_EQ(own.substr(0, own.size() - 1), c.own);
        EXPECT_EQ(theirs.substr(0, theirs.size() - 1), c.own);
        EXPECT_NE(own, theirs);
    }
    EXPECT_EQ(order_param(actor), static_cast<int>(other.id));
    EXPECT_EQ(order_param(other), static_cast<int>(actor.id));
    for (UCat* a : {&actor, &other}) {
        test::AnimalWorld::finish_order(*a, 1);
        EXPECT_EQ(a->task.state, 750u);
        a->process_task();
        EXPECT_EQ(a->task.task, 0u);
        EXPECT_EQ(a->last_task.task, c.task);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LionSocial, ::testing::ValuesIn(social_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The roar is the animal's roar as a sub-task; a refused one ends the lion's task with 0.
TEST_F(Cats, TheLionsRoarIsASubTask) {
    ULion& l = cat<ULion>(adult[lions], 2, 2);
    l.set_task(lion_task::idle_roar, 3);
    l.process_task();
    if (l.can_do_task(22)) {
        EXPECT_EQ(l.task.task, 22u);
        EXPECT_EQ(l.saved_tasks[0].task, lion_task::idle_roar);
    } else {
        EXPECT_EQ(l.task.task, 0u);
        EXPECT_EQ(l.last_task.task, lion_task::idle_roar);
    }
}

// ---- Records ----

// The leopard saves a zero word and its carried-food byte, the lion its rain flag, the cheetah nothing.
TEST_F(Cats, EachSavesItsOwnRecord) {
    test::TempGameDir dir;
    struct Row {
        uint16_t sub;
        int factory;
        std::string golden; // the size word and the bytes
    };
    const Row rows[] = {{leopards, ULeopard::factory_id, std::string("\x05\x00\x00\x00\x00\x00\x01", 7)},
                        {lions, ULion::factory_id, std::string("\x01\x00\x01", 3)},
                        {cheetahs, UCheetah::factory_id, std::string("\x00\x00", 2)}};
    int x = 1;
    for (const Row& r : rows) {
        UCat& a = of(r.sub, x, 1);
        x += 2;
        if (auto* l = dynamic_cast<ULeopard*>(&a)) l->carrying_food = 1;
        if (auto* l = dynamic_cast<ULion*>(&a)) l->rain_flag = 1;
        EXPECT_EQ(UAnimal::species_piece_size(r.factory), r.golden.size() - 2);
        {
            File file;
            ASSERT_TRUE(file.create("C.SAV", 0, 1));
            ASSERT_TRUE(a.write(file));
        }
        const std::string all = dir.read("C.SAV");
        ASSERT_GE(all.size(), r.golden.size());
        EXPECT_EQ(all.substr(all.size() - r.golden.size()), r.golden) << r.factory;
        File in;
        ASSERT_TRUE(in.open("C.SAV", 0, 1));
        std::unique_ptr<Unit> back(unit_makers.species[r.factory]());
        ASSERT_TRUE(back->read(in)) << r.factory;
        if (auto* l = dynamic_cast<ULeopard*>(back.get())) {
            EXPECT_EQ(l->carrying_food, 1);
        }
        if (auto* l = dynamic_cast<ULion*>(back.get())) {
            EXPECT_EQ(l->rain_flag, 1);
        }
    }
}

} // namespace cat_kinds_test

namespace cat_kinds_test {

// A seed whose first draw from lo..hi is the value.
uint32_t cat_seed_for(int32_t lo, int32_t hi, int32_t value) {
    for (uint32_t seed = 1; seed < 1000000; ++seed) {
        misc.set_seed(seed);
        if (misc.random_range(lo, hi) == value) return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

struct DrawCase {
    const char* name;
    int which; // 0 leopard snow, 1 lion lightning, 2 lion shake
    int32_t draw;
    uint32_t task_after; // the task started (0: none)
};

const DrawCase draw_cases[] = {
    {"leopard_snow_70_shelter", 0, 70, animal_task::live_in_shelter},
    {"leopard_snow_71_tree", 0, 71, animal_task::climb_tree},
    {"lion_lightning_70_roars", 1, 70, lion_task::idle_roar},
    {"lion_lightning_71_stays", 1, 71, 0},
    {"lion_shake_88_shakes", 2, 88, lion_task::shake_water},
    {"lion_shake_89_does_not", 2, 89, 0},
};

class CatDraws : public Cats, public ::testing::WithParamInterface<DrawCase> {};

// The weather's and the shaking's draws at their bounds.
TEST_P(CatDraws, DecideAtTheirBounds) {
    const DrawCase& c = GetParam();
    if (c.which == 0) {
        ULeopard& a = cat<ULeopard>(adult[leopards], 2, 2);
        misc.set_seed(cat_seed_for(0, 100, c.draw));
        EXPECT_EQ(a.on_event(go_event_start_snow, nullptr), 1);
        EXPECT_EQ(a.task.task, c.task_after);
        return;
    }
    ULion& l = cat<ULion>(adult[lions], 2, 2);
    if (c.which == 1) {
        misc.set_seed(cat_seed_for(0, 100, c.draw));
        EXPECT_EQ(l.on_event(go_event_lightning, nullptr), c.task_after ? 1 : 0);
        EXPECT_EQ(l.task.task, c.task_after);
        return;
    }
    l.rain_flag = 1;
    l.set_task(lion_task::shake_water, 0);
    misc.set_seed(cat_seed_for(1, 100, c.draw));
    l.process_task();
    EXPECT_EQ(l.rain_flag, 0);
    EXPECT_EQ(running(l), c.task_after ? "ORDER_LION_SHAKE_WATER" : "");
    EXPECT_EQ(l.task.task, c.task_after);
}

INSTANTIATE_TEST_SUITE_P(Table, CatDraws, ::testing::ValuesIn(draw_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace cat_kinds_test
