// The demo's swimmers that go ashore (the sea lion, the sea turtle, the walrus and the sea otter), one table row each:
// their rows make animals of their class at every age and sex with a task list of tasks they may be given; every order
// of their own tasks plays an action of their own animation group, and so do walking and resting on land and in water;
// a surface display goes to the water's surface plus its list entry's water_delta; each chooses its own tasks in the
// test park; its calls and task texts are there. The walrus's skin follows it into and out of its tank; the fish
// scattered into a tank are their food.
#include "animals/species/amphibious.h"
#include "animals/species/species_steps.h"

#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "engine/sound/sound_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/animals/demo_animal_content.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/tasks/task_desc_res.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/zoo_units.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct ShoreCase {
    const char* subspecies;
    const char* group;
    const char* species; // the species row's name, which names the calls
    bool (*is_own_class)(UAnimal&);
    bool amphibious; // else marine
    uint32_t first_task, last_task;
    std::vector<const char*> orders;
    uint32_t surface_task; // a surface display of the class, 0 for none
    const char* surface_order;
};

const ShoreCase shore_cases[] = {
    {"SEALION",
     "AGSeaL",
     "SEALION",
     [](UAnimal& a) { return a.as_USeaLion() != nullptr; },
     true,
     amphibious_task::sealion_run_around,
     amphibious_task::sealion_fight,
     {"ORDER_SEALION_ROLL", "ORDER_SEALION_SLEEP", "ORDER_SEALION_SCRATCH_HEAD", "ORDER_SEALION_ROLL_LAND",
      "ORDER_SEALION_THEATS", "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2"},
     amphibious_task::sealion_roll,
     "ORDER_SEALION_ROLL"},
    {"TURTLE",
     "AGTurtle",
     "TURTLE",
     [](UAnimal& a) { return a.as_UTurtle() != nullptr; },
     true,
     amphibious_task::turtle_run_around,
     amphibious_task::turtle_sleep,
     {"ORDER_TURTLE_BREATHE", "ORDER_TURTLE_ROLL", "ORDER_TURTLE_SLEEP"},
     amphibious_task::turtle_roll,
     "ORDER_TURTLE_ROLL"},
    {"WALRUS",
     "AGWalrus",
     "WALRUS",
     [](UAnimal& a) { return a.as_UWalrus() != nullptr; },
     true,
     amphibious_task::walrus_run_around,
     amphibious_task::walrus_fight,
     {"ORDER_WALRUS_ROLL", "ORDER_WALRUS_RUB", "ORDER_WALRUS_SCRATCH_HEAD", "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2"},
     amphibious_task::walrus_roll,
     "ORDER_WALRUS_ROLL"},
    {"SEAOTTER",
     "AGSOtter",
     "SEAOTTER",
     [](UAnimal& a) { return a.as_USeaOtter() != nullptr; },
     true,
     amphibious_task::seaotter_run_around,
     amphibious_task::seaotter_lie_back_scratch,
     {"ORDER_SEAOTTER_LIE_DOWN", "ORDER_SEAOTTER_LIE_BACK_SCRATCH"},
     0,
     nullptr},
};

// The test park with the demo's animal content and task texts.
class ShoreWorld : public ::testing::Test {
protected:
    ShoreWorld() {
        test::with_std_set([] { task_desc_res.init(); });
    }
    ~ShoreWorld() override { task_desc_res.clear(); }
    UAnimal& animal(char gender, char age, int x, int z) {
        const int row = model_species_res.find_model(subspecies, gender, age);
        EXPECT_GT(row, 0);
        UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), x, z);
        a.block.is_adult = age == 'A' ? 1 : 0;
        return a;
    }
    UnitScriptsInstalled scripts;
    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{24, 24};
    uint16_t subspecies = 0;
    // Loaded last, after the game folder and the world; unloaded first.
    test::DemoAnimalContent content;
};

class DemoShore : public ShoreWorld, public ::testing::WithParamInterface<ShoreCase> {
protected:
    DemoShore() {
        subspecies = species_res.find_subspecies(GetParam().subspecies);
        group = animation_res.find_group(GetParam().group);
    }
    // The model action the group plays for an action code in water or on land; "" when it falls back to the
    // group's first entry for want of its own.
    std::string played(const char* code, bool in_water) const {
        const int action = find_action_code(code);
        const AnimationMapping* m =
            animation_res.find_mapping(group, action, 0, in_water ? find_condition_index("COND_SWIM") : 0);
        return m && m->action == action ? m->anim_name : "";
    }

    int16_t group = 0;
};

TEST_P(DemoShore, ItsRowsMakeAnimalsOfItsClassWithItsList) {
    const ShoreCase& c = GetParam();
    ASSERT_GT(subspecies, 0) << c.subspecies;
    int x = 1;
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            UAnimal& a = animal(gender, age, x, 12);
            EXPECT_TRUE(c.is_own_class(a)) << gender << age;
            EXPECT_EQ(a.is_amphibious(), c.amphibious) << gender << age;
            EXPECT_EQ(a.is_marine(), !c.amphibious) << gender << age;
            x += 4;
        }
    const AnimalTaskList* list = task_res.find_task_list(subspecies);
    ASSERT_NE(list, nullptr);
    UAnimal& adult = animal('F', 'A', 20, 20);
    std::set<uint32_t> own;
    for (const AnimalTaskEntry& e : list->entries) {
        ASSERT_TRUE(task_table.get(e.task)) << e.task;
        EXPECT_TRUE(task_table.get(e.task)->is_performer(adult)) << e.task;
        if (e.task >= c.first_task && e.task <= c.last_task) own.insert(e.task);
    }
    EXPECT_EQ(own.size(), c.last_task - c.first_task + 1) << "every task of its own may start";
}

// Every sub-order of its orders plays an action of its own group (not the group's first entry, which an unknown
// action falls back to); on land and in water it walks and rests with actions of its own.
TEST_P(DemoShore, ItsOrdersAndMovesPlayItsOwnActions) {
    const ShoreCase& c = GetParam();
    ASSERT_GT(group, 0);
    for (const char* name : c.orders) {
        const uint16_t index = order_res.find_order(name);
        ASSERT_GT(index, 0) << name;
        const OrderDef* def = order_res.get(index);
        ASSERT_FALSE(def->sub_orders.empty()) << name;
        for (const SubOrderDef& s : def->sub_orders) {
            const AnimationMapping* m = animation_res.find_mapping(group, s.action, 0, 0);
            ASSERT_NE(m, nullptr) << name;
            EXPECT_EQ(m->action, s.action) << name << " " << s.name;
            EXPECT_STRNE(m->anim_name, "IDLE") << name << " " << s.name;
        }
    }
    for (const char* code : {"WALK", "TURN_LEFT", "TURN_RIGHT", "EAT_EAT", "SLEEPING", "DIE"})
        EXPECT_NE(played(code, false), "") << code;
    // In water it swims and floats with actions other than those it walks and stands with on land.
    for (const char* code : {"WALK", "IDLE"}) {
        EXPECT_NE(played(code, true), "") << code;
        if (c.amphibious) {
            EXPECT_NE(played(code, true), played(code, false)) << code;
        }
    }
}

// Sent to a cell of the test tank, its surface display plays its order there, at the surface plus the list's
// water_delta for that task.
TEST_P(DemoShore, ItsSurfaceDisplayPlaysAtTheSurfacePlusItsListsDepth) {
    const ShoreCase& c = GetParam();
    if (!c.surface_task) GTEST_SKIP() << "no surface display";
    const AnimalTaskEntry* entry = task_res.find_task_list(subspecies)->find_task(c.surface_task);
    ASSERT_NE(entry, nullptr);
    EXPECT_LT(entry->water_delta, 0) << "the body lies under the surface";
    // The test park's tank (x 8..13, z 1..6) holds pool water with its surface at 0.
    constexpr int tx = 10, tz = 5;
    UAnimal& a = animal('F', 'A', 9, 2);
    a.set_task(c.surface_task, static_cast<int32_t>((static_cast<uint32_t>(tx) << 16) | static_cast<uint32_t>(tz)));
    for (int k = 0; k < 10 && a.task.task && !a.order_count; ++k) a.process_task();
    ASSERT_EQ(a.order_count, 1);
    ASSERT_NE(a.orders[0].kind, OrderQueueEntry::built_in_order);
    const Order& o = a.orders[0].order;
    EXPECT_STREQ(o.definition->name, c.surface_order);
    EXPECT_EQ(o.x, tx);
    EXPECT_EQ(o.z, tz);
    EXPECT_EQ(o.value, entry->water_delta);
}

TEST_P(DemoShore, ItChoosesItsOwnTasksFromItsList) {
    const ShoreCase& c = GetParam();
    UAnimal& a = animal('M', 'A', 3, 3);
    a.block.activeness = 60;
    a.block.playfulness = 60;
    a.block.stamina = 70;
    a.block.hungry_level = 0;
    a.block.thirsty_level = 0;
    world.clock.minute = 600; // day
    const AnimalTaskList& list = *task_res.find_task_list(subspecies);
    const std::map<uint32_t, int> chosen = test::tasks_chosen(a, list, 11);
    std::set<uint32_t> own;
    for (const auto& [task, times] : chosen)
        if (task >= c.first_task && task <= c.last_task) own.insert(task);
    EXPECT_GE(chosen.size(), 5u);
    EXPECT_GE(own.size(), 2u);
}

// Its calls by the species row's name (three for the grown, three for the young), and a text and a viewing
// value for each of its tasks.
TEST_P(DemoShore, ItsCallsAndTaskTextsAreThere) {
    const ShoreCase& c = GetParam();
    const Species* kind = species_res.get_species(species_res.get_subspecies(subspecies)->species);
    ASSERT_NE(kind, nullptr);
    EXPECT_STREQ(kind->name, c.species);
    test::with_std_set([] { sound_res.init(); });
    std::set<std::string> names;
    for (int draw = 0; draw < 60; ++draw)
        for (uint8_t adult : {1, 0}) {
            char call[48];
            SoundMan::animal_call_name(call, kind->name, static_cast<int16_t>(subspecies), 'F', adult);
            names.insert(call);
        }
    EXPECT_EQ(names.size(), 6u);
    for (const std::string& name : names) EXPECT_GT(sound_res.find_by_name(name.c_str()), 0) << name;
    sound_res.deinit();
    for (uint32_t task = c.first_task; task <= c.last_task; ++task) {
        EXPECT_STRNE(task_desc_res.text(static_cast<int>(task)), "") << task;
        EXPECT_GT(task_desc_res.viewing_value(static_cast<int>(task)), 0.0f) << task;
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoShore, ::testing::ValuesIn(shore_cases),
                         [](const auto& info) { return std::string(info.param.subspecies); });

// The walrus's skin heads for its pink land colour when it is put on land and for white when the zoo moves it
// into its tank, pink again when moved out; on land it reaches pink in about five seconds of game time.
class DemoWalrus : public ShoreWorld {
protected:
    DemoWalrus() { subspecies = species_res.find_subspecies("WALRUS"); }
    ~DemoWalrus() override { world_frame_game_ms = 0; }
    static void tick(UWalrus& w, uint32_t ms) {
        world_frame_game_ms = ms;
        w.Unit::fade_colour();
    }
};

TEST_F(DemoWalrus, ItsSkinFollowsItIntoAndOutOfTheTank) {
    auto* w = dynamic_cast<UWalrus*>(&animal('M', 'A', 2, 2));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->skin.target, 0) << "put on land";
    tick(*w, 1000);
    EXPECT_FLOAT_EQ(w->skin.colour[1], 235.0f);
    for (int k = 0; k < 5; ++k) tick(*w, 1000);
    EXPECT_EQ(w->skin.phase, 0) << "pink";
    EXPECT_FLOAT_EQ(w->skin.colour[0], 245.0f);

    Zoo& zoo = world.park.zoo;
    zoo_move_unit(zoo, *w, -1, 10, 3, false); // into the tank (x 8..13, z 1..6)
    EXPECT_EQ(w->skin.target, 1);
    for (int k = 0; k < 6; ++k) tick(*w, 1000);
    EXPECT_EQ(w->skin.phase, 1) << "white";
    EXPECT_FLOAT_EQ(w->skin.colour[1], 255.0f);

    zoo_move_unit(zoo, *w, -1, 2, 8, false); // back on land
    EXPECT_EQ(w->skin.target, 0);
    tick(*w, 1000);
    EXPECT_LT(w->skin.colour[1], 255.0f);
}

// The fish a marine specialist scatters into a tank, three kinds in a large and a small size, are of the food
// type the swimmers eat.
TEST_F(ShoreWorld, TheTankFishAreTheSwimmersFood) {
    for (const char* name : {"FISH_1_L", "FISH_1_S", "FISH_2_L", "FISH_2_S", "FISH_3_L", "FISH_3_S"}) {
        const uint16_t fish = item_res.find_item_info(name);
        ASSERT_GT(fish, 0) << name;
        for (const char* eater : {"DOLPHIN", "PENGUIN", "SEALION", "TURTLE", "WALRUS"}) {
            const SubspeciesInfo* s = species_res.get_subspecies(species_res.find_subspecies(eater));
            ASSERT_NE(s, nullptr) << eater;
            EXPECT_GT(s->find_food(fish), 0) << eater << " eats " << name;
        }
    }
}

} // namespace
