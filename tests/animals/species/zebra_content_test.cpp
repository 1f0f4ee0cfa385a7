// The demo zebra of the built game folder: its task list holds its own tasks and reads the herd's leader, every
// order of its tasks plays actions its animation group maps to animations the zebra's animation file holds,
// its rules pair the herd for grooming, licking, play and sparring, a pair mates in season and its foal is born,
// plays by its mother and grows up, the sound manager hears it by its species, rain and lightning play their
// orders through to the end, and a herd on a muddy paddock bathes together.
#include "animals/animal_task_states.h"
#include "animals/species/species_steps.h"
#include "animals/species/zebra.h"

#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/respond_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "engine/sound/sound_res.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/scene/actor.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/animals/demo_animal_content.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/generic_tasks.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_field.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_array.h"
#include "units/unit_sounds.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_orders.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The generic play of a mother with her young, and the young's side.
constexpr uint32_t play_with_child = 37, play_with_mother = 38;

class DemoZebras : public ::testing::Test {
protected:
    DemoZebras() {
        zebras = species_res.find_subspecies("ZEBRA");
        // The zebra and foal models of the demo rows, each with its animation group (the model table itself is
        // not read).
        model_res.init_records(2);
        for (int k : {0, 1}) {
            model_res.records[static_cast<size_t>(k)].index = static_cast<uint16_t>(k + 1);
            model_res.records[static_cast<size_t>(k)].kind = 1;
            model_res.records[static_cast<size_t>(k)].anim_group =
                animation_res.find_group(k == 0 ? "AGZebra" : "AGZFoal");
        }
        for (char gender : {'M', 'F'})
            for (char age : {'A', 'B'})
                model_species_res.get(model_species_res.find_model(zebras, gender, age))->model = age == 'A' ? 1 : 2;
        misc.set_seed(1357);
        app_game_time_ms = 100000;
    }
    ~DemoZebras() override {
        terrain_res.terrains.clear();
        bone_name_res.deinit(); // the bones of the animations the zebras played
        model_res.deinit();
        app_game_time_ms = 0;
    }
    UZebra& zebra(int x, int z, int32_t birth_date = 100, char age = 'A', char gender = 'F') {
        const int row = model_species_res.find_model(zebras, gender, age);
        EXPECT_GT(row, 0);
        auto& a = dynamic_cast<UZebra&>(world.add(world.record(static_cast<uint16_t>(row)), x, z));
        a.block.birth_date = birth_date;
        return a;
    }
    // The data order the zebra runs and its current step, or empty names.
    static std::string order_name(const Unit& a) { return test::AnimalWorld::order_name(a); }
    static std::string step_name(const Unit& a) {
        const SubOrderDef* s = order_name(a).empty() ? nullptr : a.orders[0].order.current();
        return s ? s->name : "";
    }
    // One frame of the park's clock for each animal.
    static void tick(std::initializer_list<UZebra*> herd) {
        app_game_time_ms += 50;
        ++app_frame_counter;
        for (UZebra* z : herd) z->process();
    }
    static void walk_free_frame(const std::vector<UAnimal*>& herd) { test::AnimalWorld::walk_free_frame(herd); }
    static bool rule_starts(UAnimal& a, UAnimal& b, uint32_t task) {
        return test::AnimalWorld::rule_starts(a, b, task);
    }

    // The rules between units name tasks and read conditions through the units' script answers.
    UnitScriptsInstalled scripts;
    test::GameDataRoot root;
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{40, 40};
    uint16_t zebras = 0;
    // Loaded last, after the game folder and the world; unloaded first.
    test::DemoAnimalContent content;
};

TEST_F(DemoZebras, ItsListHoldsItsOwnTasksForAZebraToDo) {
    ASSERT_GT(zebras, 0);
    const AnimalTaskList* list = task_res.find_task_list(zebras);
    ASSERT_NE(list, nullptr);
    for (uint32_t t = zebra_task::lick_other_head; t <= zebra_task::point_ear_in_other_dir; ++t)
        EXPECT_NE(list->find_task(t), nullptr) << t;
    UZebra& z = zebra(20, 20);
    for (const AnimalTaskEntry& e : list->entries) {
        ASSERT_TRUE(task_table.get(e.task)) << e.task;
        EXPECT_TRUE(task_table.get(e.task)->is_performer(z)) << e.task;
    }
    // The weather's tasks pass the gate of a zebra standing free.
    EXPECT_TRUE(z.can_do_task(zebra_task::shake_body_n_head));
    EXPECT_TRUE(z.can_do_task(zebra_task::point_ear_in_other_dir));
}

// Every step of its orders (and of the foal's) plays an action its group maps to an animation other than
// IDLE, and the animation file holds that animation with a length (a misspelt name would end the step at once).
TEST_F(DemoZebras, ItsOrdersPlayAnimationsOfItsOwn) {
    const struct {
        const char* group_name;
        std::vector<const char*> orders;
    } groups[] = {
        {"AGZebra",
         {"ORDER_ZEBRA_LICK_OTHER1",
          "ORDER_ZEBRA_LICK_OTHER2",
          "ORDER_ZEBRA_PUT_HEAD_ON_OTHER",
          "ORDER_ZEBRA_FIGHT1",
          "ORDER_ZEBRA_FIGHT2",
          "ORDER_ZEBRA_LICK_CHILD",
          "ORDER_ZEBRA_LICKED_BY_MOM",
          "ORDER_ZEBRA_CLEAN_IN_MUD",
          "ORDER_ZEBRA_SHAKE_OFF_MUD",
          "ORDER_ZEBRA_SHAKE_BODY_N_HEAD",
          "ORDER_ZEBRA_POINT_EAR",
          "ORDER_ZEBRA_PLAY_SCRATCHING_POST",
          "ORDER_MATE",
          "ORDER_CLEAN",
          "ORDER_IDLE_YAWN",
          "ORDER_ROLL",
          "ORDER_ANIMAL_PLAY_WITH_CHILD",
          "ORDER_POST_GROW_UP",
          "ORDER_DIE",
          "ORDER_OR_C"}},
        {"AGZFoal", {"ORDER_NEW_BORN", "ORDER_ANIMAL_PLAY_WITH_MOTHER", "ORDER_PRE_GROW_UP", "ORDER_DIE"}},
    };
    for (const auto& g : groups)
        for (const char* name : g.orders) {
            const int16_t group = animation_res.find_group(g.group_name);
            ASSERT_GT(group, 0) << g.group_name;
            const uint16_t index = order_res.find_order(name);
            ASSERT_GT(index, 0) << name;
            const OrderDef* def = order_res.get(index);
            ASSERT_FALSE(def->sub_orders.empty()) << name;
            for (const SubOrderDef& s : def->sub_orders) {
                const AnimationMapping* m = animation_res.find_mapping(group, s.action, 0, 0);
                ASSERT_NE(m, nullptr) << name << " " << s.name;
                EXPECT_STRNE(m->anim_name, "IDLE") << name << " " << s.name;
                EXPECT_GT(mapping_length(m), 0) << name << " " << s.name << " " << m->anim_name;
            }
        }
}

// Only the oldest zebra of the paddock reads as the leader, so only she starts the mud bath from the list;
// a zebra in no paddock leads itself. Rain puts the bath off.
TEST_F(DemoZebras, OnlyTheHerdsLeaderStartsTheMudBath) {
    const AnimalTaskEntry* bath = task_res.find_task_list(zebras)->find_task(zebra_task::clean_in_mud);
    ASSERT_NE(bath, nullptr);
    UZebra& stray = zebra(36, 36, 900);
    EXPECT_EQ(stray.task_field(TaskField::is_leader), 1.0f);
    UZebra& young = zebra(2, 2, 500);
    UZebra& old = zebra(4, 2, 50);
    ASSERT_EQ(young.get_cage(), old.get_cage());
    ASSERT_NE(old.get_cage(), nullptr);
    EXPECT_EQ(old.task_field(TaskField::is_leader), 1.0f);
    EXPECT_EQ(young.task_field(TaskField::is_leader), 0.0f);
    EXPECT_GT(bath->frequency_for(old), 0.0);
    EXPECT_EQ(bath->frequency_for(young), 0.0);
}

// The rules between units pair a mother and her foal (licking or playing), two grown zebras (grooming) and
// two grown males (grooming or sparring); each pair names the other as partner.
TEST_F(DemoZebras, TheRulesBetweenUnitsPairTheHerd) {
    respond_res.init();
    UZebra& mother = zebra(10, 10);
    UZebra& foal = zebra(10, 13, 900, 'B');
    foal.block.mother_id = mother.id;
    UZebra& aunt = zebra(13, 10);
    UZebra& stallion = zebra(16, 10, 100, 'A', 'M');
    UZebra& rival = zebra(16, 13, 100, 'A', 'M');
    const uint32_t lick = zebra_task::lick_child, nibble = zebra_task::lick_other_head,
                   rest = zebra_task::put_head_on_other_back, fight = zebra_task::fight;
    const std::pair<uint32_t, uint32_t> play{play_with_child, play_with_mother};
    auto both = [](uint32_t t) { return std::pair{t, t}; };
    struct Case {
        UZebra *a, *b;
        std::set<std::pair<uint32_t, uint32_t>> tasks; // the tasks the two may start
    } cases[] = {{&aunt, &mother, {both(nibble), both(rest)}},
                 {&stallion, &rival, {both(nibble), both(rest), both(fight)}},
                 {&mother, &foal, {both(lick), play}}};
    for (const Case& c : cases) {
        bool started = false;
        for (int frame = 0; frame < 400 && !started; ++frame) {
            app_game_time_ms = static_cast<uint32_t>(frame * 50 + 1);
            c.a->respond(*c.b);
            started = c.a->task.task != 0;
        }
        ASSERT_TRUE(started) << c.a->id << " and " << c.b->id;
        EXPECT_EQ(c.tasks.count({c.a->task.task, c.b->task.task}), 1u) << c.a->task.task << " " << c.b->task.task;
        EXPECT_EQ(c.a->partner(), c.b);
        EXPECT_EQ(c.b->partner(), c.a);
        for (UZebra* z : {c.a, c.b}) z->set_task(0, 0);
    }
    respond_res.deinit();
}

// A stallion and a mare in the breeding season meet by the rules and mate with the demo's order; the mare
// gives birth to a foal that gets to its feet with its own order, plays by its mother and, of age, grows into an
// adult of the zebra's model.
TEST_F(DemoZebras, APairMatesInSeasonAndItsFoalIsBornPlaysAndGrowsUp) {
    respond_res.init();
    world.clock.day = static_cast<uint32_t>(calendar.day_number(2002, 12, 10));
    world.clock.minute = 600;
    const int32_t grown = calendar.day_number(1996, 5, 1);
    UZebra& stallion = zebra(1, 1, grown, 'A', 'M');
    UZebra& mare = zebra(3, 3, grown);
    const std::vector<UAnimal*> pair{&stallion, &mare};
    std::set<std::string> played;
    // After a mating a birth is one draw in two.
    for (int attempt = 0; attempt < 8 && world.game.births.empty(); ++attempt) {
        stallion.block.mating_desire = mare.block.mating_desire = 100;
        ASSERT_TRUE(rule_starts(stallion, mare, animal_task::mate)) << attempt;
        ASSERT_EQ(mare.task.task, animal_task::mate);
        for (int frame = 0;
             frame < 2000 && (stallion.task.task == animal_task::mate || mare.task.task == animal_task::mate);
             ++frame) {
            walk_free_frame(pair);
            if (order_name(stallion) == "ORDER_MATE" && order_name(mare) == "ORDER_MATE") played.insert("mate");
        }
        EXPECT_EQ(stallion.block.mating_desire, 0.0f);
    }
    EXPECT_EQ(played.count("mate"), 1u);
    ASSERT_EQ(world.game.births.size(), 1u);
    auto* foal = dynamic_cast<UZebra*>(unit_array.get(static_cast<int16_t>(world.game.births[0].young)));
    ASSERT_NE(foal, nullptr);
    EXPECT_EQ(model_species_res.get(foal->block.model)->variant, 'B');
    EXPECT_EQ(foal->task.task, animal_task::new_born);
    const std::vector<UAnimal*> family{&stallion, &mare, foal};
    for (int frame = 0; frame < 400 && foal->task.task == animal_task::new_born; ++frame) {
        walk_free_frame(family);
        if (order_name(*foal) == "ORDER_NEW_BORN") played.insert("new_born");
    }
    EXPECT_EQ(played.count("new_born"), 1u);

    // The test world's records link no parents: the foal is told its mother.
    foal->block.mother_id = mare.id;
    for (UAnimal* a : family) a->set_task(0, 0);
    ASSERT_TRUE(rule_starts(mare, *foal, play_with_child));
    EXPECT_EQ(foal->task.task, play_with_mother);
    for (int frame = 0; frame < 2000 && (!played.count("play") || mare.task.task == play_with_child); ++frame) {
        walk_free_frame({&mare, foal});
        if (order_name(mare) == "ORDER_ANIMAL_PLAY_WITH_CHILD" && order_name(*foal) == "ORDER_ANIMAL_PLAY_WITH_MOTHER")
            played.insert("play");
    }
    EXPECT_EQ(played.count("play"), 1u);

    // Of age, the foal's own list makes it grow up.
    foal->block.birth_date = calendar.day_number(1998, 12, 1);
    foal->set_task(0, 0);
    const SpeciesModelInfo& young = *model_species_res.get(foal->block.model);
    for (int frame = 0; frame < 2000 && !foal->block.is_adult; ++frame) walk_free_frame({foal});
    EXPECT_TRUE(foal->block.is_adult);
    // The grown model is drawn from the subspecies' adult rows of its sex (the rare zebra and horse among them).
    const SpeciesModelInfo& adult = *model_species_res.get(foal->block.model);
    EXPECT_EQ(adult.variant, 'A');
    EXPECT_EQ(adult.subspecies, young.subspecies);
    EXPECT_EQ(adult.gender, young.gender);
    EXPECT_NE(std::string(adult.model_name), std::string(young.model_name));
    respond_res.deinit();
}

// A zebra that has eaten leaves its droppings: it turns to a diagonal, the droppings lie behind it in the
// paddock and the meal is forgotten.
TEST_F(DemoZebras, AFedZebraLeavesItsDroppingsAndForgetsTheMeal) {
    UZebra& z = zebra(2, 2);
    z.block.animal_flags |= UAnimal::flag_has_eaten;
    auto droppings = [] {
        int n = 0;
        for (int32_t id = 1; id <= item_array.slot_count(); ++id)
            if (const Item* it = item_array.item(static_cast<uint32_t>(id));
                it && it->info() && it->info()->item_type == 63)
                ++n;
        return n;
    };
    const int before = droppings();
    z.set_task(24, 0);
    bool played = false;
    for (int frame = 0; frame < 400 && z.task.task == 24; ++frame) {
        walk_free_frame({&z});
        played = played || order_name(z) == "ORDER_OR_C";
    }
    EXPECT_TRUE(played);
    EXPECT_EQ(droppings(), before + 1);
    EXPECT_EQ(z.block.animal_flags & UAnimal::flag_has_eaten, 0);
}

// The sound manager hears a zebra by its species, subspecies, gender and age: a grown mare calls "ZEBRA1" to
// "ZEBRA3", a foal "ZEBRAS1" to "ZEBRAS3".
TEST_F(DemoZebras, TheSoundManagerHearsAZebraByItsSpecies) {
    UZebra& mare = zebra(2, 2);
    UZebra& foal = zebra(4, 4, 900, 'B', 'M');
    UnitActorSounds sounds;
    for (UZebra* z : {&mare, &foal}) {
        Actor actor;
        actor.kind = 7;
        actor.owner_record = z;
        ActorSoundState st;
        sounds.describe(&actor, st);
        EXPECT_EQ(st.owner, ActorSoundState::Owner::unit);
        EXPECT_TRUE(st.is_animal);
        EXPECT_STREQ(st.species_name, "ZEBRA");
        EXPECT_EQ(st.subspecies_id, zebras);
        EXPECT_EQ(st.animal_gender, z == &mare ? 'F' : 'M');
        EXPECT_EQ(st.adult, z == &mare ? 1 : 0);
        char call[48];
        SoundMan::animal_call_name(call, st.species_name, st.subspecies_id, st.animal_gender, st.adult);
        EXPECT_EQ(std::string(call).substr(0, std::strlen(call) - 1), z == &mare ? "ZEBRA" : "ZEBRAS");
    }
    // Walking, the grown zebra's hooves are heard: the sound table keys them to its group's walk.
    test::with_std_set([] { sound_res.init(); });
    Actor actor;
    actor.kind = 7;
    actor.owner_record = &mare;
    mare.action.kind = 1; // WALK
    ActorSoundState st;
    sounds.describe(&actor, st);
    EXPECT_EQ(st.group, animation_res.find_group("AGZebra"));
    EXPECT_GT(sound_res.find_by_key(st.group, st.action, 0), 0);
    sound_res.deinit();
}

// Rain and lightning, through the zebra's own event handler: the zebra plays its order's steps in turn with
// the demo's animations and the task ends by itself, the zebra free for other tasks again.
struct DemoWeatherCase {
    const char* name;
    uint32_t event;
    uint32_t task;
    const char* order;
    std::vector<std::string> steps;
};
const DemoWeatherCase demo_weather_cases[] = {
    {"rain_shakes",
     go_event_start_rain,
     zebra_task::shake_body_n_head,
     "ORDER_ZEBRA_SHAKE_BODY_N_HEAD",
     {"Brace", "Shake", "Shake head"}},
    {"lightning_turns_the_ears",
     go_event_lightning,
     zebra_task::point_ear_in_other_dir,
     "ORDER_ZEBRA_POINT_EAR",
     {"Listen"}},
};

class DemoZebraWeather : public DemoZebras, public ::testing::WithParamInterface<DemoWeatherCase> {};

TEST_P(DemoZebraWeather, PlaysItsOrderThroughAndEnds) {
    const DemoWeatherCase& c = GetParam();
    UZebra& z = zebra(20, 20);
    ASSERT_EQ(z.on_event(c.event, nullptr), 1);
    ASSERT_EQ(z.task.task, c.task);
    std::vector<std::string> steps;
    int ticks = 0;
    for (; ticks < 400 && z.task.task == c.task; ++ticks) {
        tick({&z});
        if (order_name(z) == c.order && (steps.empty() || steps.back() != step_name(z))) steps.push_back(step_name(z));
    }
    EXPECT_NE(z.task.task, c.task) << "still at its weather task after " << ticks << " frames";
    EXPECT_EQ(z.last_task.task, c.task);
    EXPECT_EQ(steps, c.steps);
    EXPECT_GT(ticks, 10) << "the steps took no time: their animations are missing";
}

INSTANTIATE_TEST_SUITE_P(Table, DemoZebraWeather, ::testing::ValuesIn(demo_weather_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A herd of demo zebras on a paddock floored with mud: when the oldest starts the bath, every zebra goes to
// the mud, rolls in it and shakes it off, each order playing the demo's animations in time.
struct MudHerdCase {
    const char* name;
    int herd;
};
const MudHerdCase mud_herd_cases[] = {{"two_zebras", 2}, {"four_zebras", 4}};

class DemoZebraMud : public DemoZebras, public ::testing::WithParamInterface<MudHerdCase> {};

TEST_P(DemoZebraMud, TheHerdBathesTogether) {
    // Terrain 1 is mud; every corner of the paddock carries it.
    TerrainInfo mud;
    mud.terrain_class = static_cast<uint16_t>(UZebra::kind_mud);
    terrain_res.terrains.push_back(mud);
    Cage& paddock = *world.park.zoo.cages.get(world.park.cage(10, 10, 21, 21));
    for (int x = 10; x <= 22; ++x)
        for (int z = 10; z <= 22; ++z) {
            ZooCorner* c = world.park.zoo.corner(x, z);
            c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | 1);
        }
    const int cells[4][2] = {{12, 12}, {17, 12}, {12, 17}, {17, 17}};
    std::vector<UZebra*> herd;
    for (int k = 0; k < GetParam().herd; ++k) herd.push_back(&zebra(cells[k][0], cells[k][1], 400 - 50 * k));
    paddock.collect_animals(world.park.zoo);
    UZebra& leader = *herd.back();
    ASSERT_EQ(herd.front()->get_leader(), &leader);

    leader.set_task(zebra_task::clean_in_mud, 2);
    leader.process_task();
    leader.process_task(); // the walk to the mud; the herd follows
    for (UZebra* z : herd) EXPECT_EQ(z->task.task, zebra_task::clean_in_mud);

    std::set<UZebra*> rolled, shook;
    for (int t = 0; t < 6000 && shook.size() < herd.size(); ++t) {
        app_game_time_ms += 50;
        ++app_frame_counter;
        for (UZebra* z : herd) {
            // This park has no paths to walk: a walk arrives at once; the data orders play in time.
            if (z->order_count && z->orders[0].kind == OrderQueueEntry::built_in_order) {
                const UnitOrder& move = z->orders[0].unit_order;
                z->set_cell_position(move.x, move.z);
                test::AnimalWorld::finish_order(*z, 1);
            }
            z->process();
            if (order_name(*z) == "ORDER_ZEBRA_CLEAN_IN_MUD") rolled.insert(z);
            if (order_name(*z) == "ORDER_ZEBRA_SHAKE_OFF_MUD" && rolled.count(z)) shook.insert(z);
        }
    }
    EXPECT_EQ(rolled.size(), herd.size()) << "not every zebra rolled in the mud";
    EXPECT_EQ(shook.size(), herd.size()) << "not every zebra shook the mud off";
    for (UZebra* z : herd) EXPECT_EQ(z->get_cage(), &paddock);
}

INSTANTIATE_TEST_SUITE_P(Table, DemoZebraMud, ::testing::ValuesIn(mud_herd_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
