// The demo penguin of the built game folder: its task list holds every task of its own; the orders its tasks give and
// its moves on land, in the water and on its belly play actions of its own animation group; the leader alone starts the
// group tasks and its followers' tasks pass their gates; it chooses its own tasks in the test park; on ice it lies down
// with its lying actions; a young one begs a grown one for food; its calls and task texts are there.
#include "animals/birds_reptiles/penguin.h"

#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/respond_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "engine/sound/sound_res.h"
#include "render3d/mesh/bone_name_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/animals/demo_animal_content.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/tasks/task_desc_res.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t penguin_first_task = 274, penguin_last_task = 286;
constexpr uint32_t penguin_look_around = 276, penguin_group_look_around = 277, penguin_run_around = 278,
                   penguin_group_run_around = 279, penguin_lie_on_ice = 282, penguin_begin_asked = 284,
                   penguin_ask_for_feed = 285, penguin_slide = 283, penguin_idle_in_group = 286,
                   penguin_plain_idle = 538;

class DemoPenguins : public ::testing::Test {
protected:
    DemoPenguins() {
        test::with_std_set([] { task_desc_res.init(); });
        penguins = species_res.find_subspecies("PENGUIN");
        group = animation_res.find_group("AGPengu");
    }
    ~DemoPenguins() override {
        task_desc_res.clear();
        terrain_res.terrains.clear();
        model_res.deinit();
        bone_name_res.deinit(); // the bones of the animations it played
        app_game_time_ms = 0;
    }
    UPenguin& penguin(char gender, char age, int x, int z, int32_t birth_date = 100) {
        const int row = model_species_res.find_model(penguins, gender, age);
        EXPECT_GT(row, 0);
        auto& p = dynamic_cast<UPenguin&>(world.add(world.record(static_cast<uint16_t>(row)), x, z));
        p.block.is_adult = age == 'A' ? 1 : 0;
        p.block.birth_date = birth_date;
        return p;
    }
    // The model action the group plays for an action code under the conditions; "" when it falls back to
    // the group's first entry for want of its own.
    std::string played(const char* code, const char* condition = nullptr, const char* condition2 = nullptr) const {
        const int action = find_action_code(code);
        const int c1 = condition ? find_condition_index(condition) : 0;
        const int c2 = condition2 ? find_condition_index(condition2) : 0;
        const AnimationMapping* m = animation_res.find_mapping(group, action, c1, c2);
        return m && m->action == action ? m->anim_name : "";
    }
    // Runs the task's steps until it gives an order or ends.
    static void run_to_order(UPenguin& p) {
        for (int k = 0; k < 10 && p.task.task && !p.order_count; ++k) p.process_task();
    }

    UnitScriptsInstalled scripts;
    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{24, 24};
    uint16_t penguins = 0;
    int16_t group = 0;
    // Loaded last, after the game folder and the world; unloaded first.
    test::DemoAnimalContent content;
};

TEST_F(DemoPenguins, ItsListHoldsEveryTaskOfItsOwn) {
    ASSERT_GT(penguins, 0);
    const AnimalTaskList* list = task_res.find_task_list(penguins);
    ASSERT_NE(list, nullptr);
    std::set<uint32_t> own;
    for (const AnimalTaskEntry& e : list->entries) {
        if (e.task >= penguin_first_task && e.task <= penguin_last_task) own.insert(e.task);
    }
    // Every task of its own is on the list, so that each may start.
    EXPECT_EQ(own.size(), penguin_last_task - penguin_first_task + 1);
}

// Every sub-order of the orders its tasks give plays an action of its own group (not the group's first entry,
// which any unknown action falls back to); walking, turning and resting play the waddle on land, the swim in
// water and the slide on its belly.
TEST_F(DemoPenguins, ItsOrdersAndMovesPlayItsOwnActions) {
    ASSERT_GT(group, 0);
    for (const char* name : {"ORDER_PENGUIN_PLAY_PBEAR_ROCK", "ORDER_PENGUIN_LICK_FLIPPER", "ORDER_PENGUIN_LOOK_AROUND",
                             "ORDER_PENGUIN_SWING_HEAD", "ORDER_PENGUIN_SWING_FLIPPER", "ORDER_PENGUIN_LIE_ON_ICE",
                             "ORDER_PENGUIN_SLIDE_LIE", "ORDER_PENGUIN_SLIDE_START", "ORDER_PENGUIN_SLIDE_END",
                             "ORDER_PENGUIN_ASKED_FEED", "ORDER_PENGUIN_ASK_FOR_FEED", "ORDER_EAT_BABY_PENGUIN"}) {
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
    struct Case {
        const char *code, *condition, *condition2, *anim;
    } cases[] = {
        {"WALK", nullptr, nullptr, "WALK"},
        {"WALK", "COND_RUN", nullptr, "RUN"},
        {"WALK", nullptr, "COND_SWIM", "SWIM"},
        {"IDLE", nullptr, "COND_SWIM", "FLOAT"},
        {"TURN_LEFT", nullptr, "COND_SWIM", "SWIM"},
        {"WALK", "COND_PENGUIN_SLIDE", nullptr, "SLIDE"},
        {"TURN_LEFT", "COND_PENGUIN_SLIDE", nullptr, "SLIDE"},
        {"TURN_RIGHT", "COND_PENGUIN_SLIDE", nullptr, "SLIDE"},
        {"PENGUIN_LIE_DOWN", nullptr, nullptr, "LIE_DOWN"},
        {"PENGUIN_LIE_DOWN_IDLE", nullptr, nullptr, "LIE"},
        {"PENGUIN_SLIDE", nullptr, nullptr, "SLIDE"},
        {"PENGUIN_LIE_UP", nullptr, nullptr, "LIE_UP"},
        {"EAT_HEAD_DOWN", nullptr, "COND_SWIM", "DIVE"},
        {"SLEEPING", nullptr, nullptr, "SLEEPING"},
        {"DIE", nullptr, nullptr, "DIE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(played(c.code, c.condition, c.condition2), c.anim)
            << c.code << " " << (c.condition ? c.condition : "") << (c.condition2 ? c.condition2 : "");
}

// The leader (the oldest of the cage) alone draws the group tasks; sent on them, the others of the cage
// follow, their own tasks passing the list's gates.
TEST_F(DemoPenguins, TheOldestLeadsItsGroupAndTheOthersFollow) {
    const AnimalTaskList& list = *task_res.find_task_list(penguins);
    UPenguin& leader = penguin('M', 'A', 2, 2, 50);
    UPenguin& follower = penguin('F', 'A', 4, 4, 300);
    leader.block.stamina = follower.block.stamina = 90;
    for (uint32_t task : {penguin_group_look_around, penguin_group_run_around, penguin_idle_in_group}) {
        const AnimalTaskEntry* e = list.find_task(task);
        ASSERT_NE(e, nullptr) << task;
        EXPECT_GT(e->frequency_for(leader), 0.0) << task;
        EXPECT_EQ(e->frequency_for(follower), 0.0) << task;
    }
    for (uint32_t task : {penguin_look_around, penguin_run_around, penguin_idle_in_group, penguin_plain_idle})
        EXPECT_TRUE(follower.can_do_task(task)) << task;

    misc.set_seed(5);
    leader.set_task(penguin_group_run_around, 0);
    run_to_order(leader);
    EXPECT_EQ(follower.task.task, penguin_run_around);
    EXPECT_EQ(leader.task.task, penguin_run_around) << "the leader runs too, as its own sub-task";
}

TEST_F(DemoPenguins, ItChoosesItsOwnTasksFromItsList) {
    UPenguin& p = penguin('F', 'A', 3, 3);
    p.block.activeness = 60;
    p.block.playfulness = 60;
    p.block.stamina = 70;
    p.block.thirsty_level = 0;
    p.block.hungry_level = 0;
    world.clock.minute = 600; // day
    const AnimalTaskList& list = *task_res.find_task_list(penguins);
    const std::map<uint32_t, int> chosen = test::tasks_chosen(p, list, 7);
    std::set<uint32_t> own;
    for (const auto& [task, times] : chosen)
        if (task >= penguin_first_task && task <= penguin_last_task) own.insert(task);
    EXPECT_GE(chosen.size(), 6u);
    EXPECT_GE(own.size(), 5u);
}

// On ice (a terrain of kind 7 under its cage) it drops onto its belly a cell ahead and plays its lying action.
TEST_F(DemoPenguins, OnIceItLiesDownWithItsLyingAction) {
    TerrainInfo ice;
    ice.terrain_class = 7;
    terrain_res.terrains.push_back(ice);
    for (int x = 0; x <= 6; ++x)
        for (int z = 0; z <= 6; ++z) {
            ZooCorner* c = world.park.zoo.corner(x, z);
            c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | 1);
        }
    // The model catalogue names the penguin's animation group.
    model_res.init();
    const int row = model_species_res.find_model(penguins, 'F', 'A');
    model_species_res.get(row)->model = static_cast<int16_t>(model_res.find_model("penguin", 1));
    UPenguin& p = penguin('F', 'A', 2, 3);
    ASSERT_EQ(p.get_animation_group(), group);
    p.heading.set_octant(0);
    p.set_task(penguin_lie_on_ice, 3);
    run_to_order(p);
    ASSERT_EQ(p.order_count, 1);
    ASSERT_NE(p.orders[0].kind, OrderQueueEntry::built_in_order);
    EXPECT_STREQ(p.orders[0].order.definition->name, "ORDER_PENGUIN_LIE_ON_ICE");
    EXPECT_EQ(p.cell_x, 3);
    // Played through on the game clock: down, lying as many times as the task asked, up; then the task goes on.
    std::vector<std::string> shown;
    for (int step = 0; step < 400 && p.order_count && p.task.task == penguin_lie_on_ice; ++step) {
        app_game_time_ms += 100;
        p.process_action();
        if (!p.order_count) break;
        const AnimationMapping* m = p.orders[0].order.mapping;
        ASSERT_NE(m, nullptr);
        if (shown.empty() || shown.back() != m->anim_name) shown.push_back(m->anim_name);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"LIE_DOWN", "LIE", "LIE_UP"}));
    EXPECT_EQ(p.order_count, 0);
}

// On ice its slide shows: down on its belly, pushed off, the slide itself (its walk under the slide's
// condition plays the slide action, not the waddle, and so do its turns), and up again.
TEST_F(DemoPenguins, OnIceItSlidesOnItsBelly) {
    TerrainInfo ice;
    ice.terrain_class = 7;
    terrain_res.terrains.push_back(ice);
    for (int x = 0; x <= 24; ++x)
        for (int z = 0; z <= 24; ++z) {
            ZooCorner* c = world.park.zoo.corner(x, z);
            c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | 1);
        }
    model_res.init();
    const int row = model_species_res.find_model(penguins, 'F', 'A');
    model_species_res.get(row)->model = static_cast<int16_t>(model_res.find_model("penguin", 1));
    UPenguin& p = penguin('F', 'A', 6, 10);
    p.heading.set_octant(0);
    const int start_x = p.cell_x;
    path_finder.init();
    struct Planner {
        ~Planner() { path_finder.deinit(); }
    } planner;
    misc.set_seed(3);
    world_frame_game_ms = 50;
    p.set_task(penguin_slide, 0);
    std::vector<std::string> shown;
    bool slid = false;
    for (int step = 0; step < 2000 && p.task.task == penguin_slide; ++step) {
        if (!p.order_count) {
            p.process_task();
            continue;
        }
        app_game_time_ms += 50;
        p.process_action();
        const bool built = p.order_count && p.orders[0].kind == OrderQueueEntry::built_in_order;
        const AnimationMapping* m = !p.order_count ? nullptr : built ? p.action_mapping : p.orders[0].order.mapping;
        if (built && p.get_condition() == UPenguin::condition_sliding) slid = true;
        if (m && (shown.empty() || shown.back() != m->anim_name)) shown.push_back(m->anim_name);
    }
    world_frame_game_ms = 0;
    EXPECT_TRUE(slid);
    EXPECT_EQ(p.task.task, 0u) << "the slide never ended";
    EXPECT_GT(p.cell_x, start_x + 2) << "it slid no further than its belly steps";
    EXPECT_EQ(shown, (std::vector<std::string>{"LIE_DOWN", "SLIDE", "LIE_UP"}));
}

// A young penguin near a grown one begs it for food, and the grown one gives; two grown ones start nothing.
TEST_F(DemoPenguins, AYoungPenguinBegsAGrownOneForFood) {
    respond_res.init();
    UPenguin& adult = penguin('F', 'A', 2, 2);
    UPenguin& chick = penguin('M', 'B', 3, 2);
    UPenguin& other = penguin('M', 'A', 2, 3);
    struct Case {
        UPenguin *a, *b;
        bool starts;
    } cases[] = {{&chick, &adult, true}, {&adult, &other, false}};
    for (const Case& c : cases) {
        for (UPenguin* p : {&adult, &chick, &other}) p->set_task(0, 0);
        bool started = false;
        for (int frame = 0; frame < 64 && !started; ++frame) {
            app_game_time_ms = static_cast<uint32_t>(frame * 50 + 1);
            c.a->respond(*c.b);
            started = c.a->task.task != 0;
        }
        EXPECT_EQ(started, c.starts) << c.a->task.task;
        if (!c.starts) continue;
        EXPECT_EQ(c.a->task.task, penguin_ask_for_feed);
        EXPECT_EQ(c.b->task.task, penguin_begin_asked);
        EXPECT_EQ(c.a->partner(), c.b);
    }
    respond_res.deinit();
}

// Its calls by the species row's name (three for the grown, three for the young), and a text and a viewing
// value for each of its tasks.
TEST_F(DemoPenguins, ItsCallsAndTaskTextsAreThere) {
    const Species* kind = species_res.get_species(species_res.get_subspecies(penguins)->species);
    ASSERT_NE(kind, nullptr);
    EXPECT_STREQ(kind->name, "PENGUIN");
    test::with_std_set([] { sound_res.init(); });
    std::set<std::string> names;
    for (int draw = 0; draw < 60; ++draw)
        for (uint8_t adult : {1, 0}) {
            char call[48];
            SoundMan::animal_call_name(call, kind->name, static_cast<int16_t>(penguins), 'F', adult);
            names.insert(call);
        }
    EXPECT_EQ(names.size(), 6u);
    for (const std::string& name : names) EXPECT_GT(sound_res.find_by_name(name.c_str()), 0) << name;
    sound_res.deinit();
    for (uint32_t task = penguin_first_task; task <= penguin_last_task; ++task) {
        EXPECT_STRNE(task_desc_res.text(static_cast<int>(task)), "") << task;
        EXPECT_GT(task_desc_res.viewing_value(static_cast<int>(task)), 0.0f) << task;
    }
}

} // namespace
