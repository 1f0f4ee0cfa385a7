// The person base: the task choice from the HTASK list (priorities, history, frequency, condition, the
// weighted draw), the last road cell, the save block, the display name and the three tasks every person
// performs.
#include "data/living/model_human_res.h"
#include "data/living/name_table_res.h"
#include "data/living/order_res.h"
#include "engine/misc.h"
#include "people/human.h"
#include "platform/byte_stream.h"
#include "tests/support/people/people_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/generic_tasks.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// These numbers have to agree with the names in task_name: the list text names its tasks, while
// the checks compare numbers.
constexpr uint32_t walk_around = 517;
constexpr uint32_t talk = 518;
constexpr uint32_t idle_special = 519;
constexpr uint32_t visit_a = 460; // two visitor tasks with no operations bound
constexpr uint32_t visit_b = 461;
constexpr uint32_t rts_move = 546; // the one task with the gate flag

// Knows just the three tasks the lists here are written with. The nullptr of any other number must
// not reach entry(), which builds a std::string from it.
const char* task_name(uint32_t t) {
    switch (t) {
    case walk_around: return "UNIT_TASK_HUMAN_WALK_AROUND";
    case talk: return "UNIT_TASK_HUMAN_TALK";
    case idle_special: return "UNIT_TASK_HUMAN_IDLE_SPECIAL";
    default: return nullptr;
    }
}

// One entry of a list as HTASK.RES text.
std::string entry(const std::string& task, int priority, const std::string& frequency, const std::string& extra = "") {
    // The frequency is text because it is an expression: "0 - 2" is how a row writes minus two.
    // Extra lines must bring their own line ends.
    return "task_code " + task + "\npriority " + std::to_string(priority) + "\nfrequency " + frequency + "\n" + extra;
}

// ---- task choice ----------------------------------------------------------------------------------------

struct HumanChoiceCase {
    const char* name;
    std::string list;
    std::vector<uint32_t> history; // oldest first
    // A row with a running task expects that same task in chosen, even where usable is true: the
    // gate answers whether an entry could interrupt, and select_task leaves a running task where
    // it is.
    uint32_t running;              // the current task, 0 none
    uint32_t saved;                // a saved task under it, 0 none
    uint32_t probe;                // the entry asked of can_use_task_entry
    bool usable;
    uint32_t chosen; // what select_task leaves as the current task
};

// Two heavy entries of lower priority in front of the one under test. If priority did not shut
// them out before the draw, a last entry of frequency 1 would win about once in 201 draws.
std::string visits_then(const std::string& last) {
    return entry("UNIT_TASK_VISITOR_USE_PETTING_POOL", 5, "100") +
           entry("UNIT_TASK_VISITOR_USE_BALLOON_STAND", 5, "100") + last;
}

// The skip count looks at the newest end of the history. With min_skip_count 2 and the history
// walk, a, b, the last two are a and b, so the walk may run again; with a, walk, b it is among the
// last two and is refused. A count of 8 over three tasks takes in the whole history. The zero
// frequency row has usable true, since the gate does not weigh frequency; the draw drops the entry
// instead.
const HumanChoiceCase choice_cases[] = {
    {"HigherPriorityLastWinsAlone", visits_then(entry(task_name(talk), 7, "1")), {}, 0, 0, talk, true, talk},
    {"FrequencyZeroOrBelowIsNoCandidate",
     entry(task_name(walk_around), 5, "0") + entry(task_name(idle_special), 5, "0 - 2") +
         entry(task_name(talk), 1, "1"),
     {},
     0,
     0,
     walk_around,
     true,
     talk},
    {"ConditionZeroRefuses",
     entry(task_name(walk_around), 5, "1", "condition 0\n") + entry(task_name(talk), 1, "1"),
     {},
     0,
     0,
     walk_around,
     false,
     talk},
    {"ConditionMinusOnePasses",
     entry(task_name(walk_around), 5, "1", "condition 0 - 1\n") + entry(task_name(talk), 1, "1"),
     {},
     0,
     0,
     walk_around,
     true,
     walk_around},
    {"SkipCountShorterThanHistory",
     entry(task_name(walk_around), 5, "1", "min_skip_count 2\n") + entry(task_name(talk), 1, "1"),
     {walk_around, visit_a, visit_b},
     0,
     0,
     walk_around,
     true,
     walk_around},
    {"SkipCountCoversARecentTask",
     entry(task_name(walk_around), 5, "1", "min_skip_count 2\n") + entry(task_name(talk), 1, "1"),
     {visit_a, walk_around, visit_b},
     0,
     0,
     walk_around,
     false,
     talk},
    {"SkipCountLongerThanHistoryCountsItAll",
     entry(task_name(walk_around), 5, "1", "min_skip_count 8\n") + entry(task_name(talk), 1, "1"),
     {walk_around, visit_a, visit_b},
     0,
     0,
     walk_around,
     false,
     talk},
    {"EqualPriorityDoesNotInterrupt",
     entry(task_name(walk_around), 5, "1") + entry(task_name(talk), 5, "1"),
     {},
     walk_around,
     0,
     talk,
     false,
     walk_around},
    {"HigherPriorityInterrupts",
     entry(task_name(walk_around), 5, "1") + entry(task_name(talk), 6, "1"),
     {},
     walk_around,
     0,
     talk,
     true,
     walk_around},
    {"ASavedTaskOutranksToo",
     entry(task_name(walk_around), 7, "1") + entry(task_name(talk), 6, "1") + entry(task_name(idle_special), 1, "1"),
     {},
     idle_special,
     walk_around,
     talk,
     false,
     idle_special},
    {"TheRunningTaskItselfDoesNotRestart", entry(task_name(talk), 6, "1"), {}, talk, 0, talk, false, talk},
    {"AGateTaskIsNeverInterrupted", entry(task_name(talk), 9, "1"), {}, rts_move, 0, talk, false, rts_move},
    {"ATaskOutsideTheListIsInterrupted", entry(task_name(talk), 1, "1"), {}, visit_a, 0, talk, true, visit_a},
};

class TaskChoice : public testing::TestWithParam<HumanChoiceCase> {
protected:
    test::PeoplePark park;
};

// Asks the gate about one entry and then lets the person choose from the same list. The gate comes
// first because select_task may put a new task in place, which would change the answer.
TEST_P(TaskChoice, EntryGateAndSelection) {
    const HumanChoiceCase& c = GetParam();
    // The list belongs to human type 1, so the person added below must be of that type to find it.
    const HumanTaskList& list = park.task_list(1, c.list);
    UHuman& v = park.add_person(1, 10, 10);
    for (uint32_t t : c.history) v.add_task_history(TaskHistoryEntry{t, 0, 0, 0});
    if (c.saved) {
        // The saved task passes through the current slot: it is set, pushed, and then the running
        // task takes the slot. Setting the running task first would save the wrong one.
        v.task.task = c.saved;
        v.push_task();
    }
    v.task.task = c.running;
    const HumanTaskEntry* probe = list.find_task(c.probe);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(v.can_use_task_entry(*probe), c.usable);

    // The seed makes the draw repeatable, though no row hangs on it: where nothing runs, one
    // candidate is left at the highest priority.
    misc.set_seed(7);
    v.select_task();
    EXPECT_EQ(v.task.task, c.chosen);
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, TaskChoice, testing::ValuesIn(choice_cases),
                         [](const testing::TestParamInfo<HumanChoiceCase>& i) { return std::string(i.param.name); });

TEST(TaskDraw, WeightsShareTheDrawsAndASeedRepeatsThem) {
    test::PeoplePark park;
    park.task_list(1, entry(task_name(walk_around), 5, "1") + entry(task_name(talk), 5, "3"));
    UHuman& v = park.add_person(1, 10, 10);
    // Seeds once and then draws 400 times, so a run depends on its seed and the order of its
    // draws.
    auto draws = [&](uint32_t seed) {
        misc.set_seed(seed);
        std::vector<uint32_t> out;
        for (int k = 0; k < 400; ++k) {
            // The task has to be emptied before the next draw, as select_task does not replace a
            // running one; without this the first choice would be counted 400 times.
            v.task = TaskRecord();
            v.select_task();
            out.push_back(v.task.task);
        }
        return out;
    };
    const std::vector<uint32_t> first = draws(11);
    EXPECT_EQ(draws(11), first);
    const auto walks = std::count(first.begin(), first.end(), walk_around);
    const auto talks = std::count(first.begin(), first.end(), talk);
    // A sum of 400 shows that no draw came back without a task or with a stranger.
    EXPECT_EQ(walks + talks, 400);
    // Weights 1 and 3 give the walk 1 / 4 of 400, or 100. The spread is about 9, so 61 to 139
    // leaves room for more than four spreads on either side, and the fixed seed keeps the count
    // the same from run to run.
    EXPECT_GT(walks, 60); // a quarter of the draws, give or take
    EXPECT_LT(walks, 140);
}

TEST(TaskDraw, TheParameterIsTheEntrysExpressionCutTowardZero) {
    test::PeoplePark park;
    // The expression gives -7.9. Cutting toward zero makes it -7, where rounding down or to the
    // nearest would make it -8; a positive value could not tell cutting from rounding down.
    park.task_list(1, entry(task_name(idle_special), 5, "1", "task_para 0 - 7.9\n"));
    UHuman& v = park.add_person(1, 10, 10);
    v.select_task();
    EXPECT_EQ(v.task.task, idle_special);
    EXPECT_EQ(v.task.parameter, -7);
}

// Having no list leaves the choice empty but does not shut the gate: the person's class then
// decides which tasks pass.
TEST(TaskGate, WithoutAListEveryPerformedTaskIsAllowedAndNoneChosen) {
    test::PeoplePark park;
    UHuman& keeper = park.add_person(2, 10, 10);
    keeper.select_task();
    EXPECT_EQ(keeper.task.task, 0u);
    EXPECT_TRUE(keeper.can_do_task(talk));
    EXPECT_FALSE(keeper.can_do_task(visit_a)); // a visitor's task
    // Being inside an item refuses even the talk that passed two checks earlier, so this has to
    // come last.
    keeper.inside_item = 3;
    EXPECT_FALSE(keeper.can_do_task(talk));
}

// The four answers in order: not in the list, in the list with a failing condition, in the list
// and free, and not in the list but carrying the gate flag. The last shows that the flag is enough
// without an entry.
TEST(TaskGate, WithAListATaskOutsideItIsRefusedAndTheGateTaskAlwaysPasses) {
    test::PeoplePark park;
    park.task_list(2, entry(task_name(talk), 5, "1", "condition 0\n") + entry(task_name(walk_around), 5, "1"));
    UHuman& keeper = park.add_person(2, 10, 10);
    EXPECT_FALSE(keeper.can_do_task(idle_special));
    EXPECT_FALSE(keeper.can_do_task(talk));
    EXPECT_TRUE(keeper.can_do_task(walk_around));
    EXPECT_TRUE(keeper.can_do_task(rts_move));
}

// ---- the last road cell -----------------------------------------------------------------------------------

struct LastRoadCase {
    const char* name;
    int from_x, from_z, to_x, to_z;
    // What is remembered is the cell being left, so where a row expects a memory these equal
    // from_x and from_z.
    int16_t remembered_x, remembered_z; // -1, -1: nothing remembered
};

// A road tile covers more than one cell, so a step from 1,5 to 2,5 stays on the same tile and
// remembers nothing, while 3,5 to 4,5 crosses to another tile and remembers 3,5. Leaving a road
// for grass counts as well. Coming from grass does not, even when the step ends on a road, because
// the cell left is no road.
const LastRoadCase road_cases[] = {
    {"RoadTileAToRoadTileB", 3, 5, 4, 5, 3, 5}, {"RoadToGrass", 6, 7, 6, 8, 6, 7},
    {"WithinOneRoadTile", 1, 5, 2, 5, -1, -1},  {"GrassToGrass", 3, 12, 3, 13, -1, -1},
    {"GrassToRoad", 3, 8, 3, 7, -1, -1},
};

class LastRoadCell : public testing::TestWithParam<LastRoadCase> {};

TEST_P(LastRoadCell, SetCell) {
    const LastRoadCase& c = GetParam();
    test::PeoplePark park;
    // The rows depend on two separate road tiles lying in the park. Checking them first makes a
    // changed park layout fail here and not as a puzzling remembered cell.
    ASSERT_NE(park.road_a, 0);
    ASSERT_NE(park.road_b, 0);
    ASSERT_NE(park.road_a, park.road_b);
    UHuman& v = park.add_person(1, c.from_x, c.from_z);
    // Placing the person must not count as a step; otherwise the rows that expect -1 would start
    // from a stale cell.
    ASSERT_EQ(v.last_road_x, -1);
    v.set_cell(c.to_x, c.to_z);
    EXPECT_EQ(v.cell_x, c.to_x);
    EXPECT_EQ(v.cell_z, c.to_z);
    EXPECT_EQ(v.last_road_x, c.remembered_x);
    EXPECT_EQ(v.last_road_z, c.remembered_z);
}

INSTANTIATE_TEST_SUITE_P(Rows, LastRoadCell, testing::ValuesIn(road_cases),
                         [](const testing::TestParamInfo<LastRoadCase>& i) { return std::string(i.param.name); });

TEST(PersonCells, OnlyHumanPassableCellsAreEntered) {
    test::PeoplePark park;
    UHuman& v = park.add_person(1, 10, 10);
    // An empty cell starts out closed to people, so passability has to be granted before anyone
    // may enter.
    ZooCell cell{};
    EXPECT_FALSE(v.can_enter_cell(cell));
    cell.set_human_passable(true);
    EXPECT_TRUE(v.can_enter_cell(cell));
}

// ---- the factory and set-up -------------------------------------------------------------------------------

TEST(PersonFactory, EveryHumanTypeMakesAPersonOfItsClass) {
    test::PeoplePark park;
    // Human types count from 1, so type t is found at t - 1. The order here must follow the type
    // numbers, and a new type needs its class added at the matching place.
    const UnitClass classes[] = {UnitClass::visitor,
                                 UnitClass::zoo_keeper,
                                 UnitClass::marine_specialist,
                                 UnitClass::groundskeeper,
                                 UnitClass::maintenance_worker,
                                 UnitClass::facility_manager,
                                 UnitClass::curator,
                                 UnitClass::vet,
                                 UnitClass::tour_guide,
                                 UnitClass::visitor_service,
                                 UnitClass::education_director,
                                 UnitClass::player_zoo_keeper,
                                 UnitClass::player_marine_specialist};
    for (int t = 1; t <= human_type_count; ++t) {
        Unit* u = unit_array.add_staff(park.small.index, 2, 2, t, 'F', nullptr);
        // Both pointer checks are ASSERTs because the lines after them use the unit; the type is
        // printed to show which turn of the loop failed.
        ASSERT_NE(u, nullptr) << t;
        ASSERT_NE(u->as_UHuman(), nullptr) << t;
        EXPECT_EQ(u->unit_class(), classes[t - 1]) << t;
        EXPECT_EQ(u->human_type(), t);
        EXPECT_EQ(u->as_UHuman()->get_gender(), 'F');
        EXPECT_EQ(u->as_UHuman()->scale, 1.0f);
    }
    // A visitor is added without naming a human type and must come out as type 1.
    Unit* visitor = unit_array.add_visitor(park.small.index, 3, 3, 'M', nullptr, nullptr);
    ASSERT_NE(as_UHuman(visitor), nullptr);
    EXPECT_EQ(visitor->human_type(), 1);
    EXPECT_EQ(visitor->cell_x, 3);
    // The cast has to tell people from other units: an animal gives null and not a wrongly typed
    // pointer.
    test::FixtureUnit& animal = park.small.add_unit(species_class(3), 5, 5);
    EXPECT_EQ(as_UHuman(&animal), nullptr);
}

TEST(PersonSetUp, InitCopiesTheLookAndStartsWithoutARoadCell) {
    test::PeoplePark park;
    UHuman& v = park.add_person(1, 2, 5);
    // In order: model, body, head, the reserved word, second body, second head. The values differ
    // so that a swapped copy shows up, and model 0 means there is no record to take a size from.
    const HumanAppearance look{0, 2, 3, 9, 4, 5};
    // A road cell left over from earlier, so that the -1 below proves init clears it; a fresh
    // person holds -1 anyway.
    v.last_road_x = 1;
    v.init(park.small.index, 6, 12, 1, 'M', &look);
    EXPECT_EQ(v.cell_x, 6);
    EXPECT_EQ(v.appearance.reserved, 9);
    EXPECT_EQ(v.appearance.alt_head_texture, 5);
    EXPECT_EQ(v.scale, 1.0f); // no model record: nothing to draw a size from
    EXPECT_EQ(v.last_road_x, -1);
    EXPECT_EQ(v.last_road_z, -1);
    EXPECT_FLOAT_EQ(v.collision_box.half_extents[0], 63.9f);
    EXPECT_FLOAT_EQ(v.collision_box.half_extents[2], 32.0f);
}

// ---- the save block ---------------------------------------------------------------------------------------

class PersonRecord : public testing::Test {
protected:
    // One model for type 1, with lists of different lengths: three bodies, no heads, one second
    // body and no second heads. The tests below use these lengths to tell a full list from an
    // empty one.
    void SetUp() override {
        model_human_res.records.reset(1);
        HumanModelInfo* m = model_human_res.get(1);
        m->human_type = 1;
        m->gender = 'M';
        m->kind = 'A';
        m->min_scale = 0.9f;
        m->max_scale = 1.1f;
        m->bodies = {"BODY_A", "BODY_B", "BODY_C"};
        m->heads = {};
        m->bodies2 = {"SWIM_A"};
    }
    // The model table is shared by the whole program, so it is emptied again for tests that expect
    // no model.
    void TearDown() override { model_human_res.records.clear(); }

    // The person's own block, whatever class the human type makes.
    static std::vector<uint8_t> bytes_of(const UHuman& h) {
        std::vector<uint8_t> out;
        ByteWriter w(out);
        // Naming the base class skips the virtual call, so a derived class adds nothing and the
        // length can be held against UHuman::record_size.
        h.UHuman::write_record(w);
        return out;
    }

    test::PeoplePark park;
};

// Numbers are stored low byte first: the first name 0x0102 becomes 02 01 at bytes 2 and 3, and the
// reserved 0xBEEF starts with EF at byte 14. A road x of -1 starts with FF at byte 25, and z 300
// (0x012C) starts with 2C at byte 27. A change to these places breaks records already written.
TEST_F(PersonRecord, RoundTripsByteForByteInItsLayout) {
    UHuman& a = park.add_person(4, 2, 2, 'F');
    a.first_name = 0x0102;
    a.last_name = 0x0304;
    a.country = 7;
    // Body 2 lies inside the model's three, so reading leaves it alone. The second head 9 must
    // also survive although that list is empty; otherwise the bytes written again would differ.
    a.appearance = {1, 2, 0, 0xBEEF, 1, 9};
    a.scale = 1.05f;
    a.last_road_x = -1;
    a.last_road_z = 300;
    const std::vector<uint8_t> bytes = bytes_of(a);
    ASSERT_EQ(bytes.size(), UHuman::record_size);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[2], 0x02);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[14], 0xEF); // the reserved word
    EXPECT_EQ(bytes[24], 'F');
    EXPECT_EQ(bytes[25], 0xFF);
    EXPECT_EQ(bytes[27], 300 & 0xFF);

    // The reader starts with another type and gender, so the match at the end shows that both came
    // from the record and not from how the person was made.
    UHuman& b = park.add_person(9, 4, 4);
    ByteReader r(bytes.data(), bytes.size());
    ASSERT_TRUE(b.UHuman::read_record(r));
    EXPECT_EQ(bytes_of(b), bytes);
    EXPECT_EQ(b.human_type(), 4);
    EXPECT_EQ(b.get_gender(), 'F');
}

struct HumanTextureWordCase {
    const char* name;
    uint16_t body, head, alt_body;
    uint16_t body_read, head_read, alt_body_read;
};

// The model has three bodies and no heads. Body 9 comes down to 3, body 0 comes up to 1 and body 2
// stays. With an empty list a head of 4 or 1 becomes 0. The second body is read as written, even 7
// against a list of one.
const HumanTextureWordCase texture_word_cases[] = {
    {"PastTheListGivesTheLastEntry", 9, 0, 7, 3, 0, 7},
    {"ZeroComesUpToTheFirst", 0, 4, 0, 1, 0, 0},
    {"InsideTheListStays", 2, 1, 1, 2, 0, 1},
};

// WithParamInterface is used because PersonRecord is already a testing::Test; TestWithParam would
// bring in that base a second time.
class PersonTextureWords : public PersonRecord, public testing::WithParamInterface<HumanTextureWordCase> {};

TEST_P(PersonTextureWords, AreBroughtIntoTheModelsLists) {
    const HumanTextureWordCase& c = GetParam();
    UHuman& a = park.add_person(1, 2, 2);
    a.appearance = {1, c.body, c.head, 0, c.alt_body, 0};
    const std::vector<uint8_t> bytes = bytes_of(a);
    ByteReader r(bytes.data(), bytes.size());
    ASSERT_TRUE(a.UHuman::read_record(r));
    EXPECT_EQ(a.appearance.body_texture, c.body_read);
    EXPECT_EQ(a.appearance.head_texture, c.head_read); // the model has no head list
    EXPECT_EQ(a.appearance.alt_body_texture, c.alt_body_read);
}

INSTANTIATE_TEST_SUITE_P(Rows, PersonTextureWords, testing::ValuesIn(texture_word_cases),
                         [](const testing::TestParamInfo<HumanTextureWordCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(PersonRecord, AShortRecordOrAHumanTypeOutsideTheTypesFails) {
    UHuman& a = park.add_person(1, 2, 2);
    std::vector<uint8_t> bytes = bytes_of(a);
    // The types run from 1 to 13, so 0 and 14 are the nearest wrong values, and 0xFFFF is one that
    // would turn into -1 if taken as signed.
    for (uint16_t bad : {0, 14, 0xFFFF}) {
        std::vector<uint8_t> wrong = bytes;
        wrong[0] = static_cast<uint8_t>(bad & 0xFF);
        wrong[1] = static_cast<uint8_t>(bad >> 8);
        ByteReader r(wrong.data(), wrong.size());
        EXPECT_FALSE(a.read_record(r)) << bad;
    }
    ByteReader short_record(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(a.read_record(short_record));
    // A refused record must not leave its type behind: after four failures the person is still a
    // visitor.
    EXPECT_EQ(a.human_type(), 1);
}

TEST_F(PersonRecord, ChooseAppearanceDrawsOnlyWhatIsMissingFromListsThatHaveEntries) {
    UHuman& a = park.add_person(1, 2, 2);
    // A texture word of 0 means not chosen yet. The three bodies give a draw from 1 to 3 and the
    // single second body can only give 1, while the two empty head lists have nothing to draw and
    // stay 0.
    a.appearance = {1, 0, 0, 0, 0, 0};
    misc.set_seed(3);
    a.choose_appearance('A');
    EXPECT_GE(a.appearance.body_texture, 1);
    EXPECT_LE(a.appearance.body_texture, 3);
    EXPECT_EQ(a.appearance.head_texture, 0);
    EXPECT_EQ(a.appearance.alt_body_texture, 1);
    EXPECT_EQ(a.appearance.alt_head_texture, 0);
    EXPECT_GE(a.scale, 0.9f);
    EXPECT_LE(a.scale, 1.1f);

    // A word already set is kept by a second call, so a person does not change body when the look
    // is completed again.
    a.appearance.body_texture = 2;
    a.choose_appearance('A');
    EXPECT_EQ(a.appearance.body_texture, 2);
}

TEST_F(PersonRecord, AModelThatIsNotThereLeavesTheSizeAndTheLook) {
    UHuman& a = park.add_person(1, 2, 2);
    const HumanAppearance look{5, 0, 0, 0, 0, 0}; // past the one record
    a.init(park.small.index, 2, 2, 1, 'M', &look);
    a.choose_appearance('A');
    EXPECT_EQ(a.scale, 1.0f);
    EXPECT_EQ(a.appearance.body_texture, 0);

    // Unlike the first person, whose model number points past the table, this one has no number
    // and must look for a model; the one record is for type 1, so the search leaves 0.
    UHuman& b = park.add_person(2, 3, 3); // no record for a keeper: pick_model finds none
    b.choose_appearance('A');
    EXPECT_EQ(b.appearance.model, 0);
    EXPECT_EQ(b.scale, 1.0f);
}

// ---- the name -------------------------------------------------------------------------------------------

TEST(PersonName, FirstAndLastNameOrThePlayersNameTakenAsPlainText) {
    test::PeoplePark park;
    // Two names, counted from 1, so index 0 stands for no name and 9 lies past the end.
    unit_name_res.table.reset(2);
    std::strcpy(unit_name_res.table.get(1)->display_name, "Ana");
    std::strcpy(unit_name_res.table.get(2)->display_name, "Lima");
    // The table is filled by hand, so its count and loaded mark must be set by hand too.
    unit_name_res.count = unit_name_res.table.count();
    unit_name_res.loaded = 1;

    UHuman& a = park.add_person(1, 2, 2);
    EXPECT_EQ(a.get_display_name(), "");
    a.first_name = 1;
    a.last_name = 2;
    const std::string before = a.get_display_name();
    EXPECT_EQ(before, "Ana Lima");
    UHuman& b = park.add_person(1, 3, 3);
    b.first_name = 2;
    // A missing last name gives empty text, but the space between the names stays, hence "Lima "
    // with a space at its end.
    b.last_name = 9; // past the table
    EXPECT_EQ(b.get_display_name(), "Lima ");
    EXPECT_EQ(before, "Ana Lima"); // each answer is its own text

    // A name given by the player takes the place of first and last name. Its percent signs must
    // come out unchanged, which shows that the text is not used as a format.
    a.set_name("%s%n%x");
    EXPECT_EQ(a.get_display_name(), "%s%n%x");
    unit_name_res.deinit();
}

// ---- the tasks every person performs ------------------------------------------------------------------------

// Ends the unit's running order with a chosen result, as a finished order tells its task.
void finish_order(Unit& u, int result) {
    // Orders are cleared before the result is reported, so that an order the task gives in answer
    // would not be swept away with the old one.
    u.clear_orders();
    u.report_order_result(result);
}

TEST(WalkAround, ThreeFailedTriesEndTheTaskWithNothingFound) {
    test::PeoplePark park;
    UHuman& v = park.add_person(1, 10, 10);
    // Nowhere to go: every cell lies in the outside area, which the walk refuses.
    for (int x = 0; x < park.small.zoo.width; ++x)
        for (int z = 0; z < park.small.zoo.depth; ++z) park.small.zoo.cell(x, z)->set_flag(cell_outside_area, true);
    v.set_task(walk_around, 0);
    EXPECT_EQ(v.task.state, UHuman::step_walk_around);
    std::vector<int> counters;
    // The counter is noted before each tick: 0, 1 and 2 stand before the three failed tries, and
    // the tick that starts at 3 ends the task. The limit of six keeps a task that does not end
    // from hanging the test.
    for (int k = 0; k < 6 && v.task.task == walk_around; ++k) {
        counters.push_back(v.task.counter);
        v.process_task();
    }
    EXPECT_EQ(counters, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(v.task.task, 0u);
    ASSERT_GE(v.history_count, 1);
    EXPECT_EQ(v.history[v.history_count - 1].task, walk_around);
}

TEST(WalkAround, AWalkGoesWithinTwentyCellsOnRoadsAtTheFirstTryAndArrivingEndsTheTask) {
    test::PeoplePark park;
    UHuman& v = park.add_person(1, 6, 9);
    v.set_task(walk_around, 0);
    // Stops at the first order, since another tick could change the counter that tells which try
    // gave it.
    for (int k = 0; k < 3 && v.task.task == walk_around && v.order_count == 0; ++k) v.process_task();
    ASSERT_EQ(v.order_count, 1);
    const UnitOrder& o = v.orders[0].unit_order;
    EXPECT_EQ(o.id, static_cast<uint16_t>(find_unit_order("UNIT_ORDER_MOVE")));
    // A counter of 0 means the first try found the goal, and that try takes roads. After a failed
    // try the goal may lie off the road, so the check is left out then.
    if (v.task.counter == 0) {
        EXPECT_TRUE(park.small.zoo.is_road_rect({o.x, o.z, o.x, o.z})) << o.x << "," << o.z;
    }
    EXPECT_LE(std::abs(o.x - 6), 20);
    EXPECT_LE(std::abs(o.z - 9), 20);
    finish_order(v, 1);
    EXPECT_EQ(v.task.task, 0u);
}

class Talk : public testing::Test {
protected:
    void SetUp() override {
        bind_unit_tasks(); // the meeting
        test::add_order("ORDER_TALK", {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
        a.heading.set_octant(4); // facing away from b: the meeting turns it round
        b.heading.set_octant(0);
        // The link must stand both ways: a talk ends early when the partner's own partner is
        // someone else.
        a.set_partner(&b);
        b.set_partner(&a);
        a.set_task(talk, 0);
        b.set_task(talk, 0);
    }
    void TearDown() override { order_res.deinit(); }

    // One tick of each person's task; a walk or turn it was given is done at once, as is its talk.
    void tick() {
        for (UHuman* u : {&a, &b}) {
            // A removed person must not be touched again, though its pointer is still in this
            // loop.
            if (gone.count(u)) continue;
            u->process_task();
            // The walk is a task laid over the talk, so it has to be caught after process_task and
            // before the order is finished, while it is still the current one.
            if (u->task.task == base_task::walk_to_other) met.insert(u);
            if (test::finish_order_at_once(*u, "ORDER_TALK")) ++talks[u];
        }
    }

    test::PeoplePark park;
    // These references are made from park, so they must be declared after it. The two stand six
    // cells apart on x and one on z, so they are not yet in line and have to walk to face each
    // other.
    UHuman& a = park.add_person(1, 10, 10);
    UHuman& b = park.add_person(1, 16, 11);
    std::set<UHuman*> met, gone;
    std::map<UHuman*, int> talks;
};

// They first walk face to face with a cell between them (the meeting's leader hears 1, its partner 2), then both
// talk once and part.
TEST_F(Talk, BothMeetFaceToFaceTalkOnceAndPart) {
    // While the meeting runs, the talk lies among the saved tasks and is not the current one; the
    // saved count keeps the loop going through that time.
    for (int k = 0; k < 60 && (a.task.task == talk || b.task.task == talk || a.saved_task_count > 0); ++k) tick();
    EXPECT_EQ(met.size(), 2u) << "both walked to the other";
    EXPECT_EQ(talks[&a], 1);
    EXPECT_EQ(talks[&b], 1);
    for (UHuman* u : {&a, &b}) {
        EXPECT_EQ(u->task.task, 0u);
        EXPECT_EQ(u->saved_task_count, 0);
        ASSERT_GE(u->history_count, 1);
        EXPECT_EQ(u->history[u->history_count - 1].task, talk);
    }
    // Facing each other along one axis, two cells apart.
    EXPECT_EQ(std::abs(a.cell_x - b.cell_x) + std::abs(a.cell_z - b.cell_z), 2);
    // A sum of two would also fit a diagonal of one and one; sharing a row or column rules that
    // out.
    EXPECT_TRUE(a.cell_x == b.cell_x || a.cell_z == b.cell_z);
    // Opposite directions are four octants apart, and & 7 wraps the sum: 6 + 4 = 10 gives 2.
    EXPECT_EQ((a.heading.get_octant() + 4) & 7, b.heading.get_octant());
}

// A meeting that fails (the partner gone on the way) ends the talk through its last step without a word.
TEST_F(Talk, AFailedMeetingEndsTheTalkWithoutTalking) {
    for (int k = 0; k < 10 && met.empty(); ++k) tick();
    ASSERT_FALSE(met.empty());
    // Marked before the removal so that tick() passes over b from here on.
    gone.insert(&b);
    unit_array.remove(b.id);
    for (int k = 0; k < 20 && (a.task.task != 0 || a.saved_task_count > 0); ++k) tick();
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(talks[&a], 0);
    ASSERT_GE(a.history_count, 1);
    // A talk that came to nothing still enters the history, so it counts for a later skip count.
    EXPECT_EQ(a.history[a.history_count - 1].task, talk);
}

TEST_F(Talk, APartnerGoneOrTurnedToAnotherEndsThroughTheLastStep) {
    a.process_task();
    b.process_task();
    UHuman& c = park.add_person(1, 14, 10);
    // b still points at someone, but no longer at a. a notices on its next tick, moves to the last
    // step, and needs one more tick to end.
    b.set_partner(&c);
    a.process_task();
    EXPECT_EQ(a.task.state, UHuman::step_talk_done);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);

    // Both links and the task are set up again, as the second half tries the other way to lose a
    // partner: its removal from the unit array.
    b.set_partner(&a);
    a.set_task(talk, 0);
    a.set_partner(&b);
    a.process_task();
    unit_array.remove(b.id);
    a.process_task();
    EXPECT_EQ(a.task.state, UHuman::step_talk_done);
}

TEST(IdleSpecial, PlaysItsOrderAndEndsWithItsResult) {
    test::PeoplePark park;
    test::add_order("ORDER_IDLE_SPECIAL", {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
    UHuman& v = park.add_person(1, 10, 10);
    v.set_task(idle_special, 0);
    // One tick queues the order; after that the task waits, and it is the reported result that
    // ends it.
    v.process_task();
    EXPECT_TRUE(v.is_data_order_queued("ORDER_IDLE_SPECIAL", 1));
    finish_order(v, 1);
    EXPECT_EQ(v.task.task, 0u);
    order_res.deinit();
}

} // namespace
