// The demo leopard, cheetah, mandrill, anteater, Komodo dragon, deer, ostrich and giant tortoise of the built game
// folder, one table row each: their rows make animals of their own class at every age and sex, their task lists name
// every task of the class and only tasks a grown one may be given, every order their tasks give plays an action of
// their own animation group, an animal in the test park chooses its own tasks from the list and plays them where it
// stands, and the rules between units start a mother's pair tasks with her young.
#include "animals/birds_reptiles/komodo.h"
#include "animals/birds_reptiles/ostrich.h"
#include "animals/birds_reptiles/tortoise.h"
#include "animals/cats/cheetah.h"
#include "animals/cats/leopard.h"
#include "animals/species/anteater.h"
#include "animals/species/deer.h"
#include "animals/species/mandrill.h"
#include "animals/species/species_steps.h"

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
#include "units/orders/unit_order_names.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_records.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The deer's tasks in the catalogue.
namespace deer_tasks {
constexpr uint32_t lie_down = 92, feed_child = 98, drink_milk = 99, lick_children = 101, being_licked = 102,
                   lick_leg = 103, lick_body = 104, look_around = 105;
} // namespace deer_tasks

// The ostrich's.
namespace ostrich_tasks {
constexpr uint32_t rest_head = 237, keep_cool = 238, keep_warm = 239, flap_wings = 245, walk_to_visitor = 246;
} // namespace ostrich_tasks

struct LandSpecies {
    const char* name;
    const char* subspecies;
    const char* group;
    int factory;
    UAnimal* (UAnimal::*kind)();
    int adult_size; // in cells (the young are one)
    uint32_t first_task, last_task;
    std::vector<const char*> orders;                        // every order its task rows give
    std::vector<std::pair<const char*, const char*>> built; // action codes of the built-in orders: model action
    std::pair<const char*, const char*> held; // a condition in which standing, walking and turning play one action
    std::vector<std::pair<uint32_t, const char*>> in_place; // tasks played where it stands: the order given
    std::vector<uint32_t> chosen;                           // tasks a rested grown one picks in the day
    // The tasks started when the mother meets her young, the young its mother, and two young meet: the
    // first's task and the other's.
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> pairs;
};

const LandSpecies land_species[] = {
    {"Leopard",
     "LEOPARD",
     "AGLeop",
     ULeopard::factory_id,
     &UAnimal::as_ULeopard,
     2,
     leopard_task::sleep_on_tree,
     leopard_task::sit_on_log,
     {"ORDER_LEOPARD_LICK_CHILDREN",
      "ORDER_LEOPARD_BEING_LICKED",
      "ORDER_LEOPARD_TAIL_BEING_PLAYED",
      "ORDER_LEOPARD_PLAY_MOM_TAIL",
      "ORDER_FEED_CHILD",
      "ORDER_DRINK_MILK",
      "ORDER_LEOPARD_RUB_CHILD_HEAD",
      "ORDER_LEOPARD_RUB_MOM_HEAD",
      "ORDER_CLAW_TREE",
      "ORDER_STRETCH_BODY",
      "ORDER_LEOPARD_IDLE_LIE",
      "ORDER_LOOK_AROUND",
      "ORDER_LEOPARD_PLAY_SCRATCHP",
      "ORDER_LEOPARD_WRAP_TAIL",
      "ORDER_LEOPARD_DIG_WITH_BACK_LEG",
      "ORDER_LEOPARD_SIT_ON_LOG",
      "ORDER_LEOPARD_PICK_UP_FOOD",
      "ORDER_LEOPARD_RELEASE_FOOD",
      "ORDER_EAT",
      "ORDER_ROAR"},
     {{"SLEEP_ON_TREE", "LIE_DOWN"},
      {"SLEEP_ON_TREE_IDLE", "SLEEP"},
      {"SLEEP_ON_TREE_UP", "GET_UP"},
      {"LEOPARD_LIE_ON_CAT_ROCK_BEGIN", "LIE_DOWN"},
      {"LEOPARD_LIE_ON_CAT_ROCK_LOOP", "LIE"},
      {"LEOPARD_LIE_ON_CAT_ROCK_END", "GET_UP"}},
     {nullptr, nullptr},
     {{leopard_task::idle_lie, "ORDER_LEOPARD_IDLE_LIE"},
      {leopard_task::wrap_tail, "ORDER_LEOPARD_WRAP_TAIL"},
      {leopard_task::stretch_body, "ORDER_STRETCH_BODY"},
      {leopard_task::idle_look_around, "ORDER_LOOK_AROUND"},
      {leopard_task::dig_with_back_leg, "ORDER_LEOPARD_DIG_WITH_BACK_LEG"}},
     {leopard_task::idle_lie, leopard_task::idle_look_around, leopard_task::wrap_tail},
     {{{leopard_task::feed_child, leopard_task::drink_milk},
       {leopard_task::lick_children, leopard_task::being_licked},
       {leopard_task::rub_child_head, leopard_task::rub_mom_head},
       {leopard_task::tail_being_played, leopard_task::play_mom_tail}},
      {},
      {}}},
    {"Cheetah",
     "CHEETAH",
     "AGCheet",
     UCheetah::factory_id,
     &UAnimal::as_UCheetah,
     2,
     cheetah_task::feed_child,
     cheetah_task::play_with_artificial_animal,
     {"ORDER_CHEETAH_LICK_CHILDREN", "ORDER_CHEETAH_BEING_LICKED", "ORDER_FEED_CHILD", "ORDER_DRINK_MILK",
      "ORDER_CHEETAH_RUB_CHILD_HEAD", "ORDER_CHEETAH_RUB_MOM_HEAD", "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2",
      "ORDER_STRETCH_BODY", "ORDER_CHEETAH_IDLE_LIE", "ORDER_CHEETAH_PLAY_SCRAT_PO", "ORDER_CHEETAH_PLAY_AI_ANIMAL",
      "ORDER_EAT", "ORDER_ROAR"},
     {{"CHEETAH_LIE_ON_CAT_ROCK_BEGIN", "LIE_DOWN"},
      {"CHEETAH_LIE_ON_CAT_ROCK_LOOP", "LIE"},
      {"CHEETAH_LIE_ON_CAT_ROCK_END", "GET_UP"}},
     {nullptr, nullptr},
     {{cheetah_task::idle_lie, "ORDER_CHEETAH_IDLE_LIE"}, {cheetah_task::stretch_body, "ORDER_STRETCH_BODY"}},
     {cheetah_task::idle_lie, cheetah_task::stretch_body},
     {{{cheetah_task::feed_child, cheetah_task::drink_milk},
       {cheetah_task::lick_children, cheetah_task::being_licked},
       {cheetah_task::rub_child_head, cheetah_task::rub_mom_head}},
      {},
      {{cheetah_task::play_fight, cheetah_task::play_fight}}}},
    {"Mandrill",
     "MANDRILL",
     "AGMandr",
     UMandril::factory_id,
     &UAnimal::as_UMandril,
     2,
     mandrill_task::scratch_body,
     mandrill_task::damage_visitor_item,
     {"ORDER_MANDRILL_SCRATCH_BODY", "ORDER_MANDRILL_HEAD_TURN_L", "ORDER_MANDRILL_HEAD_TURN_R",
      "ORDER_MANDRILL_HOLLOWLOG", "ORDER_MANDRILL_STEAL_BANANA", "ORDER_MANDRILL_THROW_BANANA",
      "ORDER_MANDRILL_DAMAGE_VITEM", "ORDER_FEED_CHILD", "ORDER_DRINK_MILK", "ORDER_EAT"},
     {},
     {"COND_SIT", "SIT"}, // on the touring train or a boat
     {{mandrill_task::scratch_body, "ORDER_MANDRILL_SCRATCH_BODY"}},
     {mandrill_task::scratch_body, mandrill_task::head_turn},
     {{}, {{mandrill_task::drink_milk, mandrill_task::feed_baby}}, {}}},
    {"Anteater",
     "ANTEATER",
     "AGAntea",
     UAnteater::factory_id,
     &UAnimal::as_UAnteater,
     2,
     anteater_task::climb_rock,
     anteater_task::unload_child_baby,
     {"ORDER_ANTEATER_CLIMB_ROCK", "ORDER_ANTEATER_USE_SCPOST", "ORDER_ANTEATER_LICK_CHILD_ADULT",
      "ORDER_ANTEATER_LICK_CHILD_BABY", "ORDER_ANTEATER_LOAD_CHILD_ADULT", "ORDER_ANTEATER_LOAD_CHILD_BABY",
      "ORDER_ANTEATER_UNLOAD_CHILD_AD", "ORDER_ANTEATER_UNLOAD_CHILD_BB", "ORDER_EAT"},
     {},
     {"COND_ANTEATER_RIDING_ADULT", "RIDE"}, // a baby on its mother's back
     {},
     {anteater_task::use_scratching_post, anteater_task::climb_rock},
     {{},
      {{anteater_task::load_child_baby, anteater_task::load_child_adult},
       {anteater_task::lick_child_baby, anteater_task::lick_child_adult}},
      {}}},
    {"Komodo",
     "KOMODO",
     "AGKomodo",
     UKomodo::factory_id,
     &UAnimal::as_UKomodo,
     2,
     komodo_task::idle_special,
     komodo_task::climb_on_rock,
     {"ORDER_KOMODO_DRAGON_IDLE_SP", "ORDER_KOMO_DRAGON_LOOK_AROUND", "ORDER_EAT"},
     {{"KOMODO_DRAGON_LIE1", "SLEEP_DOWN"},
      {"KOMODO_DRAGON_LIE2", "LIE"},
      {"KOMODO_DRAGON_LIE3", "SLEEP_UP"},
      {"KOMODO_DRAGON_CLIMB_ROCK1", "CLIMB"},
      {"KOMODO_DRAGON_CLIMB_SB_ROCK1", "CLIMB"},
      {"KOMODO_DRAGON_CLIMB_LOG1", "CLIMB"},
      {"KOMODO_DRAGON_HEAD_ON_ROCK1", "CLIMB"},
      {"KOMODO_DRAGON_HEAD_ON_ROCK_SP", "TONGUE"}},
     {nullptr, nullptr},
     {{komodo_task::idle_special, "ORDER_KOMODO_DRAGON_IDLE_SP"},
      {komodo_task::look_around, "ORDER_KOMO_DRAGON_LOOK_AROUND"}},
     {komodo_task::idle_special, komodo_task::look_around, komodo_task::lie_down},
     {{}, {}, {}}},
    {"Deer",
     "DEER",
     "AGDeer",
     UDeer::factory_id,
     &UAnimal::as_UDeer,
     2,
     deer_tasks::lie_down,
     deer_tasks::look_around,
     {"ORDER_DEER_EAT_GRASS", "ORDER_DEER_LEAP", "ORDER_DEER_LICKED_BY_MOM", "ORDER_DEER_LICK_CHILD",
      "ORDER_DEER_PLAY_PLASTIC_YARD", "ORDER_DEER_PLAY_SCRATCHING_POST", "ORDER_DEER_PLAY_SWINGING_LOG",
      "ORDER_DEER_STAND_LOOK_AROUND", "ORDER_DEER_STNAD_LICK_BODY", "ORDER_DEER_STNAD_LICK_LEG", "ORDER_FEED_CHILD",
      "ORDER_DRINK_MILK", "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2"},
     {{"DEER_LIE_DOWN", "SLEEP_DOWN"},
      {"DEER_LIE_IDLE", "SLEEPING"},
      {"DEER_LIE_GET_UP", "SLEEP_UP"},
      {"DEER_LIE_LOOK_AROUND", "SLEEP_SPECIAL"},
      {"DEER_LIE_YAWN", "SLEEP_SPECIAL"}},
     {nullptr, nullptr},
     {{deer_tasks::lick_leg, "ORDER_DEER_STNAD_LICK_LEG"},
      {deer_tasks::lick_body, "ORDER_DEER_STNAD_LICK_BODY"},
      {deer_tasks::look_around, "ORDER_DEER_STAND_LOOK_AROUND"}},
     {deer_tasks::lie_down, deer_tasks::look_around, deer_tasks::lick_leg},
     {{{deer_tasks::feed_child, deer_tasks::drink_milk}, {deer_tasks::lick_children, deer_tasks::being_licked}},
      {},
      {}}},
    {"Ostrich",
     "OSTRICH",
     "AGOstr",
     UOstrich::factory_id,
     &UAnimal::as_UOstrich,
     1,
     ostrich_tasks::rest_head,
     ostrich_tasks::walk_to_visitor,
     {"ORDER_OSTRICH_REST_HEAD", "ORDER_OSTRICH_KEEP_COOL", "ORDER_OSTRICH_KEEP_WARM", "ORDER_OSTRICH_TAKE_BATH",
      "ORDER_OSTRICH_EAT_PEBBLES", "ORDER_OSTRICH_PLAY_AI_ANIMAL", "ORDER_OSTRICH_FLAP_WINGS", "ORDER_EAT"},
     {},
     {nullptr, nullptr},
     {{ostrich_tasks::rest_head, "ORDER_OSTRICH_REST_HEAD"},
      {ostrich_tasks::keep_cool, "ORDER_OSTRICH_KEEP_COOL"},
      {ostrich_tasks::keep_warm, "ORDER_OSTRICH_KEEP_WARM"}},
     {ostrich_tasks::rest_head, ostrich_tasks::keep_cool, ostrich_tasks::flap_wings},
     {{}, {}, {}}},
    {"GiantTortoise",
     "TORTOISE",
     "AGGTort",
     UGTortoise::factory_id,
     &UAnimal::as_UGTortoise,
     1,
     gtortoise_task::move_neck,
     gtortoise_task::pull_back_to_shell,
     {"ORDER_GTORTOISE_MOVE_NECK", "ORDER_GTORTOISE_OPEN_MOUTH", "ORDER_GTORTOISE_LIE", "ORDER_GTORTOISE_PULL_BACK",
      "ORDER_GTORTOISE_SHOUT1", "ORDER_GTORTOISE_SHOUT2"},
     {{"SLEEP_DOWN", "SLEEP_START"}, {"SLEEPING", "SLEEP"}, {"SLEEP_UP", "SLEEP_END"}},
     {nullptr, nullptr},
     {{gtortoise_task::move_neck, "ORDER_GTORTOISE_MOVE_NECK"},
      {gtortoise_task::open_mouth, "ORDER_GTORTOISE_OPEN_MOUTH"},
      {gtortoise_task::lie_down, "ORDER_GTORTOISE_LIE"},
      {gtortoise_task::pull_back_to_shell, "ORDER_GTORTOISE_PULL_BACK"}},
     {gtortoise_task::move_neck, gtortoise_task::open_mouth, gtortoise_task::lie_down},
     {{}, {}, {}}},
};

// The rules between units, loaded for one test.
struct RulesLoaded {
    RulesLoaded() { respond_res.init(); }
    ~RulesLoaded() { respond_res.deinit(); }
    RulesLoaded(const RulesLoaded&) = delete;
    RulesLoaded& operator=(const RulesLoaded&) = delete;
};

// The demo's animal content with the test park, and the animals of one subspecies made in it.
class DemoLandWorld {
public:
    explicit DemoLandWorld(const char* name) : subspecies(species_res.find_subspecies(name)) {}

    UAnimal& animal(char gender, char age, int x, int z) {
        const int row = model_species_res.find_model(subspecies, gender, age);
        EXPECT_GT(row, 0) << gender << age;
        UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), x, z);
        a.block.is_adult = age == 'A' ? 1 : 0;
        return a;
    }

private:
    // The rules between units name tasks and read conditions through the units' script answers.
    UnitScriptsInstalled scripts;
    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;

public:
    test::AnimalWorld world{40, 40};

private:
    // Loaded after the game folder and the world; unloaded first.
    test::DemoAnimalContent content;

public:
    const uint16_t subspecies;
};

class LandSpeciesContent : public ::testing::TestWithParam<LandSpecies> {
protected:
    UAnimal& animal(char gender, char age, int x, int z) { return demo.animal(gender, age, x, z); }
    // The model action the group plays for an action code in a condition: its first row, standing idle,
    // when it has none.
    std::string played(const char* code, int condition = 0) const {
        return test::played_action(group, code, condition);
    }

    DemoLandWorld demo{GetParam().subspecies};
    test::AnimalWorld& world = demo.world;
    const uint16_t subspecies = demo.subspecies;
    const int16_t group = animation_res.find_group(GetParam().group);
};

TEST_P(LandSpeciesContent, ItsRowsMakeAnimalsOfItsClassAtEveryAgeAndSex) {
    const LandSpecies& c = GetParam();
    ASSERT_GT(subspecies, 0);
    EXPECT_EQ(species_res.get_subspecies(subspecies)->species, c.factory);
    // Chases between leopards are barred for the subspecies of row 21, which is not the demo's leopard.
    if (c.factory == ULeopard::factory_id) {
        EXPECT_NE(subspecies, 21);
    }
    int x = 1;
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            UAnimal& a = animal(gender, age, x, 20);
            EXPECT_EQ((a.*c.kind)(), &a) << gender << age;
            EXPECT_EQ(a.size, age == 'A' ? c.adult_size : 1) << gender << age;
            EXPECT_FALSE(a.is_marine() || a.is_amphibious());
            x += 5;
        }
    const AnimalTaskList* list = task_res.find_task_list(subspecies);
    ASSERT_NE(list, nullptr);
    for (uint32_t task = c.first_task; task <= c.last_task; ++task) {
        // The chase is started by the runtime between two leopards, not from the list.
        if (task == leopard_task::chasing || task == leopard_task::chased) continue;
        EXPECT_NE(list->find_task(task), nullptr) << task;
    }
    UAnimal& adult = animal('F', 'A', 30, 30);
    for (const AnimalTaskEntry& e : list->entries) {
        ASSERT_TRUE(task_table.get(e.task)) << e.task;
        EXPECT_TRUE(task_table.get(e.task)->is_performer(adult)) << e.task;
    }
}

// Every sub-order of the orders its tasks give plays an action its group maps to a model action other than
// standing idle; the built-in orders' steps play their own model actions; carrying food (the leopard) it walks
// more slowly than it prowls.
TEST_P(LandSpeciesContent, ItsOrdersPlayActionsOfItsAnimationGroup) {
    const LandSpecies& c = GetParam();
    ASSERT_GT(group, 0);
    for (const char* name : c.orders) {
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
    for (const auto& [code, action] : c.built) EXPECT_EQ(played(code), action) << code;
    if (!c.held.first) return;
    const int held = find_condition_index(c.held.first);
    ASSERT_GT(held, 0);
    for (const char* code : {"IDLE", "WALK", "TURN_LEFT", "TURN_RIGHT"})
        EXPECT_EQ(played(code, held), c.held.second) << code;
}

// A leopard holding food in its jaws shows it in its condition, and walks more slowly than it prowls.
TEST(DemoLeopard, CarryingFoodItWalksMoreSlowly) {
    DemoLandWorld demo("LEOPARD");
    auto& leopard = dynamic_cast<ULeopard&>(demo.animal('M', 'A', 10, 10));
    const int16_t group = animation_res.find_group("AGLeop");
    const int walk = find_action_code("WALK");
    const AnimationMapping* prowl = animation_res.find_mapping(group, walk, leopard.get_condition(), 0);
    leopard.carrying_food = 1;
    const AnimationMapping* carrying = animation_res.find_mapping(group, walk, leopard.get_condition(), 0);
    ASSERT_NE(carrying, nullptr);
    ASSERT_NE(prowl, nullptr);
    EXPECT_STREQ(carrying->anim_name, "WALK");
    EXPECT_LT(carrying->para1, prowl->para1);
}

// In the test park a rested grown animal in the day chooses among its own tasks, and the ones it plays where it
// stands give their own orders there and end when the orders are done.
TEST_P(LandSpeciesContent, ItChoosesItsOwnTasksAndPlaysThemWhereItStands) {
    const LandSpecies& c = GetParam();
    UAnimal& a = animal('M', 'A', 10, 10);
    a.block.activeness = 60;
    a.block.playfulness = 60;
    a.block.stamina = 50;
    a.block.hungry_level = 0;
    a.block.thirsty_level = 0;
    a.block.sleepy_level = 0;
    world.clock.minute = 600; // day
    const AnimalTaskList& list = *task_res.find_task_list(subspecies);
    std::map<uint32_t, int> chosen = test::tasks_chosen(a, list, 11);
    EXPECT_GE(chosen.size(), c.chosen.size() + 2); // and walking about and standing idle at least
    for (uint32_t task : c.chosen) EXPECT_GT(chosen[task], 0) << task;

    for (const auto& [task, order] : c.in_place) {
        SCOPED_TRACE(order);
        a.set_task(task, 2);
        for (int step = 0; step < 4 && a.order_count == 0; ++step) a.process_task();
        ASSERT_EQ(a.order_count, 1);
        ASSERT_NE(a.orders[0].order.definition, nullptr);
        EXPECT_STREQ(a.orders[0].order.definition->name, order);
        EXPECT_EQ(a.orders[0].order.x, 0); // where it stands
        for (int tick = 0; tick < 2000 && a.task.task == task; ++tick) {
            app_game_time_ms += 50;
            a.process();
        }
        EXPECT_NE(a.task.task, task);
        EXPECT_EQ(a.last_task.task, task);
        a.set_task(0, 0);
    }
}

// The rules between units pair a mother with her young for each of her pair tasks, the young with its mother
// for its own, and two young for theirs; each side names the other as its partner.
TEST_P(LandSpeciesContent, TheRulesBetweenUnitsPairMotherAndYoung) {
    const LandSpecies& c = GetParam();
    RulesLoaded rules;
    UAnimal& mother = animal('F', 'A', 10, 10);
    UAnimal& young = animal('F', 'B', 10, 12);
    UAnimal& other_young = animal('M', 'B', 11, 13);
    young.block.mother_id = static_cast<int16_t>(mother.id);
    for (UAnimal* y : {&young, &other_young}) {
        y->block.activeness = 70;
        y->block.playfulness = 70;
        y->block.stamina = 80;
    }
    const std::pair<UAnimal*, UAnimal*> meetings[] = {{&mother, &young}, {&young, &mother}, {&young, &other_young}};
    for (size_t k = 0; k < 3; ++k) {
        UAnimal& a = *meetings[k].first;
        UAnimal& b = *meetings[k].second;
        std::set<std::pair<uint32_t, uint32_t>> seen;
        // Each rule is looked at in one game millisecond of its check period: try a run of them, and start
        // again after each pair to see the others.
        for (uint32_t ms = 1; ms <= 400; ++ms) {
            app_game_time_ms = ms;
            app_frame_counter = ms; // the temper draws of the playful tasks change from frame to frame
            a.respond(b);
            if (a.task.task == 0) continue;
            EXPECT_EQ(a.partner(), &b);
            EXPECT_EQ(b.partner(), &a);
            seen.insert({a.task.task, b.task.task});
            a.set_task(0, 0);
            b.set_task(0, 0);
        }
        const std::set<std::pair<uint32_t, uint32_t>> expected(c.pairs[k].begin(), c.pairs[k].end());
        EXPECT_EQ(seen, expected) << "meeting " << k;
    }
}

// The demo's climbing tree (of the tree class the leopard's tree tasks look for) has the leopard's places to
// sleep up in it and to claw its trunk, for a grown one and a cub, on either side.
TEST(DemoLeopard, TheDemoTreeHasItsSleepingAndClawingPlaces) {
    DemoLandWorld demo("LEOPARD");
    const ItemInfo* tree = nullptr;
    for (int k = 1; k <= item_res.items.count(); ++k)
        if (std::string(item_res.items.get(k)->name) == "CLIMB-TREE") tree = item_res.items.get(k);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->item_class, 3);
    for (const char* name : {"USE_TREE_SLEEP", "USE_TREE_LEOPARD2"}) {
        std::multiset<int> sizes;
        for (int g = 0; g < tree->group_count; ++g)
            for (int p = 0; p < tree->groups[g].count; ++p)
                if (std::string(tree->groups[g].points[p].name) == name) sizes.insert(tree->groups[g].points[p].size);
        EXPECT_EQ(sizes, (std::multiset<int>{1, 1, 2, 2})) << name;
    }
}

// A leopard going to eat walks to its place at the meat first and looks around there: the walk runs, the look
// around waits behind it. Looking around idly it stays where it stands.
TEST(DemoLeopard, ItWalksToItsFoodBeforeItLooksAround) {
    DemoLandWorld demo("LEOPARD");
    const auto meat_kind = static_cast<int16_t>(item_res.find_item_info("MEAT_CHUNK"));
    ASSERT_GT(meat_kind, 0);
    Item* meat = item_array.item(item_array.add(demo.world.park.index, meat_kind, 0, 4, 4));
    ASSERT_NE(meat, nullptr);
    meat->portions = 3;
    demo.world.park.zoo.register_item(meat);
    auto& leopard = dynamic_cast<ULeopard&>(demo.animal('M', 'A', 1, 1));
    leopard.block.hungry_level = 60.0f;
    misc.set_seed(5);
    leopard.set_task(leopard_task::eat, 0);
    leopard.process_task();
    leopard.process_task();
    ASSERT_EQ(leopard.reservation_count, 1);
    ASSERT_EQ(leopard.reservations[0].item, meat->id);
    ASSERT_EQ(leopard.order_count, 2);
    ASSERT_EQ(leopard.orders[0].kind, OrderQueueEntry::built_in_order);
    const UnitOrder& walk = leopard.orders[0].unit_order;
    EXPECT_STREQ(unit_order_name(static_cast<int>(walk.id)), "UNIT_ORDER_MOVE");
    EXPECT_EQ(walk.item, meat->id);
    // Beside the meat, not where the leopard stands.
    EXPECT_LE(std::abs(walk.x - 4), 2) << walk.x << "," << walk.z;
    EXPECT_LE(std::abs(walk.z - 4), 2) << walk.x << "," << walk.z;
    EXPECT_FALSE(walk.x == 1 && walk.z == 1);
    ASSERT_EQ(leopard.orders[1].kind, OrderQueueEntry::data_order);
    EXPECT_STREQ(leopard.orders[1].order.definition->name, "ORDER_LOOK_AROUND");
    EXPECT_GE(leopard.orders[1].order.para1, 2);
    EXPECT_LE(leopard.orders[1].order.para1, 4);

    leopard.set_task(0, 0);
    leopard.set_task(leopard_task::idle_look_around, 0);
    leopard.process_task();
    ASSERT_EQ(leopard.order_count, 1);
    ASSERT_EQ(leopard.orders[0].kind, OrderQueueEntry::data_order);
    EXPECT_STREQ(leopard.orders[0].order.definition->name, "ORDER_LOOK_AROUND");
    EXPECT_EQ(leopard.cell_x, 1);
    EXPECT_EQ(leopard.cell_z, 1);
}

// In the test park a baby anteater beside its mother climbs onto her back through the rules between units and
// the orders, rides there (her moves take it along, it is not free and shows its riding condition), and
// when she sets it down it stands free beside her.
TEST(DemoAnteater, ABabyRidesItsMotherAndIsSetDown) {
    DemoLandWorld demo("ANTEATER");
    RulesLoaded rules;
    auto& mother = dynamic_cast<UAnteater&>(demo.animal('F', 'A', 10, 10));
    auto& baby = dynamic_cast<UAnteater&>(demo.animal('M', 'B', 10, 9));
    for (uint32_t ms = 1; ms <= 400 && baby.task.task != anteater_task::load_child_baby; ++ms) {
        app_game_time_ms = ms;
        app_frame_counter = ms;
        baby.set_task(0, 0);
        mother.set_task(0, 0);
        baby.respond(mother);
    }
    ASSERT_EQ(baby.task.task, anteater_task::load_child_baby);
    ASSERT_EQ(mother.task.task, anteater_task::load_child_adult);
    // The meeting done (the test park's animals neither walk nor turn): both at their take-up steps.
    mother.task.state = 147;
    baby.task.state = 151;
    auto run = [&](auto done) {
        for (int tick = 0; tick < 2000 && !done(); ++tick) {
            app_game_time_ms += 50;
            ++app_frame_counter;
            mother.process();
            baby.process();
        }
    };
    run([&] { return mother.get_carried_child() == &baby && mother.task.task == 0 && baby.task.task == 0; });
    ASSERT_EQ(mother.get_carried_child(), &baby);
    EXPECT_EQ(baby.get_carrying_mother(), &mother);
    EXPECT_FALSE(baby.is_free());
    EXPECT_EQ(baby.get_condition(), UAnteater::cond_riding_adult);
    mother.set_cell(14, 12);
    EXPECT_EQ(baby.cell_x, 14);
    EXPECT_EQ(baby.cell_z, 12);

    mother.set_task(anteater_task::unload_child_adult, 0);
    run([&] { return mother.task.task != anteater_task::unload_child_adult; });
    EXPECT_EQ(mother.last_task.task, anteater_task::unload_child_adult);
    EXPECT_EQ(mother.get_carried_child(), nullptr);
    EXPECT_EQ(baby.get_carrying_mother(), nullptr);
    EXPECT_TRUE(baby.is_free());
    EXPECT_LE(Misc::rect_gap(mother.cell_x, mother.cell_z, mother.cell_x + mother.size - 1,
                             mother.cell_z + mother.size - 1, baby.cell_x, baby.cell_z, baby.cell_x, baby.cell_z),
              1);
    EXPECT_NE(baby.get_condition(), UAnteater::cond_riding_adult);
}

INSTANTIATE_TEST_SUITE_P(Demo, LandSpeciesContent, ::testing::ValuesIn(land_species),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
