// How an idle animal chooses its task from its subspecies' list, and the gate every other starter passes:
// the priority band, frequencies, conditions, categories, the skip history, water, the interrupt rule, the
// death stop and entries that name no task.
#include "animals/animal.h"

#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/tasks/task_res.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// The list texts name a task by its UNIT_TASK_ word, while a.task.task holds its number, so these
// constants must agree with the numbers that the task catalogue gives the same names.
constexpr uint32_t roar = 22, yawn = 23, look_around = 30, eat = 5, die_too_old = 14, attack_fence = 31;

class AnimalTaskChoice : public ::testing::Test {
protected:
    AnimalTaskChoice() {
        zebras = world.subspecies("Zebra", 5);
        camels = world.subspecies("Camel", 4);
        // The frequencies is_female and is_adult in the table below rest on this model: an adult
        // male gives is_female 0 and is_adult 1.
        zebra_model = world.model(zebras, 'M', 'A', {1, 1, 1});
        camel_model = world.model(camels, 'M', 'A', {1, 1, 1});
    }
    // The task lists, the orders and the frame counter are shared by the whole process, so one
    // test's values would reach the next. This body runs before the members are destroyed, so the
    // lists go while the world and the catalogue still exist.
    ~AnimalTaskChoice() override {
        task_res.clear();
        order_res.deinit();
        app_frame_counter = 0;
    }

    // The subspecies' task list from its text.
    void list(uint16_t owner, const std::string& text) {
        AnimalTaskList l;
        // The parser gets only a pointer and a size, so the converted text must stay alive in a
        // variable of its own until the call is over.
        const std::string bytes = test::crlf(text);
        TaskRes::parse_animal_list(l, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   static_cast<uint32_t>(bytes.size()));
        // The parser is not told whose list it reads. The owner is what find_task_list later
        // searches for, so it has to be set before the list is of use.
        l.owner = owner;
        task_res.animal_lists.push_back(std::move(l));
    }
    UAnimal& zebra(int x = 2, int z = 2) { return world.add(world.record(zebra_model), x, z); }

    // The task the animal chooses from idle, n times, counted by task.
    static std::map<uint32_t, int> choices(UAnimal& a, int n) {
        std::map<uint32_t, int> seen;
        for (int k = 0; k < n; ++k) {
            // select_task does nothing for an animal that already has a task, so without this step
            // only the first of the n draws would count.
            a.set_task(0, 0);
            // With an empty history no draw depends on the ones before it, and the counts can be
            // compared with the plain ratio of the frequencies.
            a.history_count = 0;
            a.select_task();
            ++seen[a.task.task];
        }
        a.set_task(0, 0);
        return seen;
    }

    test::BuiltTaskCatalogue catalogue; // before the world, whose animals bind their tasks into it
    test::AnimalWorld world;
    uint16_t zebras = 0, camels = 0, zebra_model = 0, camel_model = 0;
};

TEST_F(AnimalTaskChoice, OnlyTheHighestPriorityBandIsDrawnInTheRatioOfItsFrequencies) {
    list(zebras, "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency 1\n"
                 "task_code UNIT_TASK_ANIMAL_IDLE_STAND_LOOK_AROUND\npriority 4\nfrequency 100\n"
                 "task_code UNIT_TASK_ANIMAL_IDLE_YAWN\npriority 5\nfrequency 3\n");
    UAnimal& a = zebra();
    // A fixed seed makes the 4000 draws the same in each run, so the tolerance below cannot fail
    // by chance now and then.
    misc.set_seed(7);
    const auto seen = choices(a, 4000);
    // Looking around has frequency 100 but only priority 4. If the bands were mixed it would win
    // about 100 of 104 draws, some 3846 of the 4000.
    EXPECT_EQ(seen.count(look_around), 0u);
    EXPECT_EQ(seen.at(roar) + seen.at(yawn), 4000);
    // Frequencies 1 and 3 should give about 1000 roars and 3000 yawns. A ratio between 2.7 and 3.3
    // lets the roars lie between 931 and 1081.
    EXPECT_NEAR(seen.at(yawn) / static_cast<double>(seen.at(roar)), 3.0, 0.3);
}

// One row of the choice table: the zebra's own entries, an optional change to the animal or the
// world, and the task expected. set_up may be null when the animal is used as built.
struct ChoiceCase {
    const char* name;
    const char* list;
    std::function<void(UAnimal&, test::AnimalWorld&)> set_up;
    uint32_t chosen; // every draw
};

// Priority 1 holds the fall-back: looking around.
const char* const fall_back = "task_code UNIT_TASK_ANIMAL_IDLE_STAND_LOOK_AROUND\npriority 1\nfrequency 1\n";

// Tasks are added from left to right, so the last one in the braces is the one done most recently.
// In {roar, yawn} the roar is second to last.
void history(UAnimal& a, std::initializer_list<uint32_t> tasks) {
    for (uint32_t t : tasks) a.add_task_history(TaskHistoryEntry{t, 0, 0, 0});
}

// The fall-back is appended to each list at priority 1, so look_around as the result means that
// the row's own entries were all refused, and anything else shows which entry passed. The text "0
// - 1" is an expression that yields minus one. The last row expects 0 although the fall-back is
// there, because an animal inside an item chooses nothing at all.
const ChoiceCase choice_cases[] = {
    {"frequency_zero_and_below_never_take_part",
     "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 9\nfrequency 0\n"
     "task_code UNIT_TASK_ANIMAL_IDLE_YAWN\npriority 9\nfrequency 0 - 1\n",
     nullptr, look_around},
    {"condition_zero_refuses_and_minus_one_passes",
     "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency 1\ncondition 0\n"
     "task_code UNIT_TASK_ANIMAL_IDLE_YAWN\npriority 5\nfrequency 1\ncondition 0 - 1\n",
     nullptr, yawn},
    {"a_condition_reads_the_animals_hunger_above",
     "task_code UNIT_TASK_ANIMAL_EAT\npriority 5\nfrequency 1\ncondition hungry_level > 50\n",
     [](UAnimal& a, test::AnimalWorld&) { a.block.hungry_level = 60; }, eat},
    {"a_condition_reads_the_animals_hunger_below",
     "task_code UNIT_TASK_ANIMAL_EAT\npriority 5\nfrequency 1\ncondition hungry_level > 50\n",
     [](UAnimal& a, test::AnimalWorld&) { a.block.hungry_level = 40; }, look_around},
    {"a_frequency_reads_the_animals_age_and_sex",
     "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency is_female\n"
     "task_code UNIT_TASK_ANIMAL_IDLE_YAWN\npriority 5\nfrequency is_adult\n",
     nullptr, yawn},
    {"done_last_with_min_skip_2", "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency 1\nmin_skip_count 2\n",
     [](UAnimal& a, test::AnimalWorld&) { history(a, {roar}); }, look_around},
    {"done_second_to_last_with_min_skip_2",
     "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency 1\nmin_skip_count 2\n",
     [](UAnimal& a, test::AnimalWorld&) {
         // One other task has followed the roar, which still leaves it among the last two, so a
         // min_skip_count of 2 refuses it.
         history(a, {roar, yawn});
     },
     look_around},
    {"done_third_to_last_with_min_skip_2",
     "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency 1\nmin_skip_count 2\n",
     [](UAnimal& a, test::AnimalWorld&) {
         // Two tasks now follow the roar. It lies just outside the last two, so the same
         // min_skip_count lets it through.
         history(a, {roar, yawn, eat});
     },
     roar},
    {"not_under_water_while_in_the_pool",
     "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency 1\ncan_under_water 0\n",
     [](UAnimal& a, test::AnimalWorld&) { a.set_cell_position(9, 2); }, look_around},
    {"not_under_water_on_dry_ground",
     "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency 1\ncan_under_water 0\n", nullptr, roar},
    {"an_entry_naming_no_task_is_skipped", "task_code UNIT_TASK_NO_SUCH_THING\npriority 9\nfrequency 1\n", nullptr,
     look_around},
    {"another_species_task_is_refused", "task_code UNIT_TASK_CAMEL_LOOK_AROUND\npriority 9\nfrequency 1\n", nullptr,
     look_around},
    {"a_death_task_in_a_free_game", "task_code UNIT_TASK_ANIMAL_DIE_TOO_OLD\npriority 9\nfrequency 1\n", nullptr,
     die_too_old},
    {"no_death_task_in_scenario_level_1", "task_code UNIT_TASK_ANIMAL_DIE_TOO_OLD\npriority 9\nfrequency 1\n",
     [](UAnimal&, test::AnimalWorld& w) { w.clock.level = 1; }, look_around},
    {"no_death_task_while_a_front_end_screen_is_open",
     "task_code UNIT_TASK_ANIMAL_DIE_TOO_OLD\npriority 9\nfrequency 1\n",
     [](UAnimal& a, test::AnimalWorld& w) {
         w.game.front_end = true;
         a.block.health = 5;
     },
     look_around},
    {"no_fence_attack_in_scenario_level_1", "task_code UNIT_TASK_ANIMAL_ATTACK_FENCE\npriority 9\nfrequency 1\n",
     [](UAnimal&, test::AnimalWorld& w) { w.clock.level = 1; }, look_around},
    {"inside_an_item_nothing_is_chosen", "", [](UAnimal& a, test::AnimalWorld&) { a.inside_item = 99; }, 0},
};

// GoogleTest builds a new fixture for each row, so what set_up does to the level, the open screen
// or the animal does not reach the next row.
class AnimalTaskChoiceCases : public AnimalTaskChoice, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AnimalTaskChoiceCases, Chooses) {
    const ChoiceCase& c = GetParam();
    // The two texts are joined as they are. A row's list must be empty or end with a line break,
    // or the first line of the fall-back would run into its last line.
    list(zebras, std::string(c.list) + fall_back);
    UAnimal& a = zebra();
    // Calling an empty std::function throws, so rows with a null set_up have to be passed over
    // here.
    if (c.set_up) c.set_up(a, world);
    misc.set_seed(11);
    for (int k = 0; k < 20; ++k) {
        // The row with the roar third to last expects a roar in all 20 draws. That holds only if
        // the draws themselves leave the history alone, since a roar added by one draw would be
        // refused in the next.
        a.task = TaskRecord(); // idle again, the history as it was
        // Category draws depend on the frame, so each choice is made in a frame of its own, 0 to
        // 19.
        app_frame_counter = static_cast<uint32_t>(k);
        a.select_task();
        ASSERT_EQ(a.task.task, c.chosen) << "draw " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalTaskChoiceCases, ::testing::ValuesIn(choice_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalTaskChoice, ARoundingMissTakesTheLastCandidate) {
    // The weights add up to a little more than they take away again, so a draw of 0 lies below every
    // candidate's segment.
    list(zebras, "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency 0.00000001\n"
                 "task_code UNIT_TASK_ANIMAL_IDLE_YAWN\npriority 5\nfrequency 0.00000000000000000001\n");
    UAnimal& a = zebra();
    // The seed is set after the animal is made. A number drawn from misc between here and
    // select_task would use up the 0 that this test needs.
    misc.set_seed(0xD6DAEBE3u); // the next draw is 0
    a.select_task();
    // The yawn's weight is a million millionth of the roar's, so an ordinary draw would
    // practically never pick it. It wins here because it is the last candidate.
    EXPECT_EQ(a.task.task, yawn);
}

// The bounds low and high are both inclusive. Equal bounds mean that the outcome does not depend
// on the draw.
struct CategoryCase {
    const char* category;
    uint8_t activeness, playfulness;
    int low, high; // passes in 1000 frames
};

// A draw from 0 to 100 passes ACTIVE when it is not above the animal's value, and INACTIVE is the
// opposite. Value 100 therefore always passes, value 0 passes for 1 draw in 101 (about 10 of 1000
// frames), and value 50 for 51 in 101 (about 505). Two parts joined by & must both pass, and each
// has its own draw: 51/101 squared gives about 255 frames.
const CategoryCase category_cases[] = {
    {"DEFAULT", 0, 0, 1000, 1000},
    {"ACTIVE", 100, 0, 1000, 1000},
    {"INACTIVE", 100, 0, 0, 0},
    {"PLAYFUL", 0, 100, 1000, 1000},
    {"NOT_PLAYFUL", 0, 100, 0, 0},
    {"ACTIVE", 0, 0, 1, 30},              // only a draw of 0
    {"INACTIVE", 0, 0, 970, 999},         // all but a draw of 0
    {"ACTIVE", 50, 0, 430, 580},          // 51 of 101
    {"ACTIVE&PLAYFUL", 50, 50, 180, 340}, // both draws
    {"ACTIVE&NOT_PLAYFUL", 100, 100, 0, 0},
};

class AnimalTaskCategories : public AnimalTaskChoice, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(AnimalTaskCategories, PassIn1000Frames) {
    const CategoryCase& c = GetParam();
    list(zebras,
         std::string("task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency 1\ncategory ") + c.category + "\n");
    UAnimal& a = zebra();
    a.block.activeness = c.activeness;
    a.block.playfulness = c.playfulness;
    // The entry is put to can_start_entry directly, so that neither the priority band nor the
    // weighted draw has a part in the count.
    const AnimalTaskEntry& e = task_res.find_task_list(zebras)->entries[0];
    int passes = 0;
    for (uint32_t frame = 0; frame < 1000; ++frame) {
        // The frame is the only thing that changes from one round to the next, so the spread of
        // the passes comes from it alone.
        app_frame_counter = frame;
        const bool pass = a.can_start_entry(e);
        EXPECT_EQ(a.can_start_entry(e), pass) << "the draws repeat within a frame";
        passes += pass;
    }
    EXPECT_GE(passes, c.low);
    EXPECT_LE(passes, c.high);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalTaskCategories, ::testing::ValuesIn(category_cases));

TEST_F(AnimalTaskChoice, TheCategoryDrawsLeaveTheSharedGeneratorAlone) {
    list(zebras, "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 5\nfrequency 1\ncategory ACTIVE&PLAYFUL\n");
    UAnimal& a = zebra();
    misc.set_seed(1234);
    a.can_start_entry(task_res.find_task_list(zebras)->entries[0]);
    // Had the category been drawn from misc, its seed would have moved on. Starters may thus ask
    // the gate without changing the random numbers that others get afterwards.
    EXPECT_EQ(misc.get_seed(), 1234u);
}

// A running or saved task is interrupted only by a task of strictly higher priority.
struct InterruptCase {
    // A 0 in running or saved means that there is no such task. The asked task is only put to
    // can_do_task and never started.
    const char* name;
    uint32_t running, saved, asked;
    bool allowed;
};

// The list in the test gives roar and yawn priority 3, looking around 4 and eating 6. With a roar
// running and eating saved, looking around beats the 3 but not the 6 and is refused. With looking
// around running and a roar saved, eating beats both and is allowed. Task 26 has no entry in the
// list and is refused as well.
const InterruptCase interrupt_cases[] = {
    {"same_priority", roar, 0, yawn, false},
    {"higher_priority", roar, 0, look_around, true},
    {"the_same_task", look_around, 0, look_around, false},
    {"a_saved_task_of_higher_priority", roar, eat, look_around, false},
    {"a_saved_task_of_lower_priority", look_around, roar, eat, true},
    {"a_task_not_in_the_list", roar, 0, 26, false},
    {"idle", 0, 0, roar, true},
};

class AnimalTaskInterrupt : public AnimalTaskChoice, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(AnimalTaskInterrupt, Gate) {
    const InterruptCase& c = GetParam();
    list(zebras, "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 3\nfrequency 1\n"
                 "task_code UNIT_TASK_ANIMAL_IDLE_YAWN\npriority 3\nfrequency 1\n"
                 "task_code UNIT_TASK_ANIMAL_IDLE_STAND_LOOK_AROUND\npriority 4\nfrequency 1\n"
                 "task_code UNIT_TASK_ANIMAL_EAT\npriority 6\nfrequency 1\n");
    UAnimal& a = zebra();
    if (c.saved) {
        // The saved task is set and pushed before the running one is written. In the other order
        // push_task would put away the running task instead.
        a.set_task(c.saved, 0);
        a.push_task();
    }
    if (c.running) a.task.task = c.running;
    EXPECT_EQ(a.can_do_task(c.asked), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalTaskInterrupt, ::testing::ValuesIn(interrupt_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sitting animal does not look at its list again, however thirsty it grows: the sit runs to its end. Only a
// starter that asks the gate (a rule, an event, a cage mate's group drink) may cut its interruptible order
// short for the more urgent drink.
TEST_F(AnimalTaskChoice, AnUrgentTaskBreaksASitOnlyThroughTheGate) {
    constexpr uint32_t drink = 3, sit = 17;
    list(zebras, "task_code UNIT_TASK_ANIMAL_SIT\npriority 1\nfrequency 1\n"
                 "task_code UNIT_TASK_ANIMAL_DRINK\npriority 5\nfrequency 1\ncondition thirsty_level > 50\n");
    test::add_order("ORDER_SIT", {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    UAnimal& a = zebra();
    // Thirst 20 fails the condition thirsty_level > 50, which leaves only the sit, although its
    // priority is the lower one.
    a.block.thirsty_level = 20;
    a.select_task();
    ASSERT_EQ(a.task.task, sit);
    a.task.state = 99; // no step of its own
    ASSERT_GT(a.set_order("ORDER_SIT", 0, 0, 0, 1, -1, 0, 0, -999), 0);

    a.block.thirsty_level = 100;
    // The drink would now win on both counts, with thirst 100 and priority 5 against 1, but
    // select_task leaves an animal with a task alone.
    a.select_task();
    EXPECT_EQ(a.task.task, sit);
    EXPECT_FALSE(a.queue_empty());
    EXPECT_TRUE(a.can_do_task(drink));
    // can_do_task only answers. It is set_task that ends the sit and empties the order queue.
    a.set_task(drink, 0);
    EXPECT_EQ(a.task.task, drink);
    EXPECT_TRUE(a.queue_empty());
}

TEST_F(AnimalTaskChoice, WithoutAListTheGateAsksOnlyThePerformerAndTheDeathStop) {
    UAnimal& a = zebra();
    EXPECT_TRUE(a.can_do_task(roar));
    EXPECT_FALSE(a.can_do_task(74)); // a camel's task
    world.game.front_end = true;
    for (uint32_t t = 12; t <= 16; ++t) EXPECT_FALSE(a.can_do_task(t)) << t;
    EXPECT_TRUE(a.can_do_task(attack_fence)); // refused only in scenario level 1
    // The screen is closed before the level changes, so that the refusals below come from scenario
    // level 1 alone.
    world.game.front_end = false;
    world.clock.level = 1;
    EXPECT_FALSE(a.can_do_task(die_too_old));
    EXPECT_FALSE(a.can_do_task(attack_fence));
    a.inside_item = 5;
    // Back at level 0 the item is the only reason left to refuse the roar, which passed at the
    // start of this test.
    world.clock.level = 0;
    EXPECT_FALSE(a.can_do_task(roar));
}

TEST_F(AnimalTaskChoice, TheHealthCheckRunsFirstWhenDue) {
    list(zebras, fall_back);
    UAnimal& a = zebra();
    a.block.animal_flags |= UAnimal::flag_health_check;
    a.select_task();
    // The cleared flag shows that the check ran, and the task below shows that the same call went
    // on to choose.
    EXPECT_EQ(a.block.animal_flags & UAnimal::flag_health_check, 0);
    EXPECT_EQ(a.task.task, look_around);
    // With a task nothing happens, not even a due check.
    a.block.animal_flags |= UAnimal::flag_health_check;
    a.select_task();
    EXPECT_NE(a.block.animal_flags & UAnimal::flag_health_check, 0);
}

TEST_F(AnimalTaskChoice, TheListParameterOfAResponseRule) {
    list(zebras, "task_code UNIT_TASK_ANIMAL_IDLE_ROAR\npriority 3\nfrequency 1\ntask_para 65536 * 3 + 4\n"
                 "task_code UNIT_TASK_ANIMAL_IDLE_YAWN\npriority 3\nfrequency 1\n");
    UAnimal& a = zebra();
    // The starting value -1 occurs in no entry, so 196612 below must have been written by the
    // call.
    int32_t p = -1;
    ASSERT_TRUE(a.task_list_parameter(roar, p));
    EXPECT_EQ(p, 3 * 65536 + 4);
    // The yawn is in the list but has no task_para, and eating is not in the list. Both give
    // false, so a caller need not tell the two apart.
    EXPECT_FALSE(a.task_list_parameter(yawn, p));
    EXPECT_FALSE(a.task_list_parameter(eat, p));
}

} // namespace
