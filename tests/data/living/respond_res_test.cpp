/*
 * Follows a unit's reaction to a world event from script text to the chosen rule. A script is
 * parsed into groups of rules by event; choose then filters one group by tick, distance, condition
 * and tasks, keeps the best priority and draws among the remaining rules by weight. Fake units
 * supply positions, ids and refused tasks, and a fake script side turns task names into numbers,
 * so it must be installed before a script is read. Draws use the shared generator in misc, which
 * the fixture seeds before each test. The last tests look up the list for a unit and the number
 * for an event name.
 */
#include "data/living/respond_res.h"

#include "engine/misc.h"
#include "engine/text/text_reader.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "units/script/unit_scripts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A unit whose answers are plain fields that a test can change between calls; by default it covers
// one cell at 0, 0.
struct FakeUnit : RespondUnit {
    uint16_t id = 1;
    int sub = 0, human = 0;
    int32_t x = 0, z = 0, cells = 1;
    // Task 0 is refused by default. Rules without a task still fire in these tests, so choose must
    // not ask about task 0.
    int task_refused = 0;
    uint16_t unit_id() const override { return id; }
    int subspecies() const override { return sub; }
    int human_type() const override { return human; }
    int32_t cell_x() const override { return x; }
    int32_t cell_z() const override { return z; }
    int32_t size() const override { return cells; }
    bool can_do_task(int task) const override { return task != task_refused; }
    const void* expression_context() const override { return this; }
};

// The expression engine, with task names of its own.
struct TaskScripts : UnitScripts {
    // Returns 0 for an unknown name, the same value a rule holds when it has no task.
    int task_index(const char* name) override {
        if (std::strcmp(name, "Eat") == 0) return 4;
        if (std::strcmp(name, "Flee") == 0) return 7;
        return 0;
    }
};

// The number that GO_EVENT_UNIT_MOVE_AWAY is read as.
constexpr uint32_t move_away = 5;

class RespondListTest : public ::testing::Test {
protected:
    // A fixed seed makes the random draws, and so the counts in WeightsShareTheDraws, the same on
    // each run.
    void SetUp() override { misc.set_seed(12345); }

    // The text buffer dies when this returns, so the list must own all it needs later, conditions
    // included.
    RespondList read(const std::string& script) {
        RespondList list;
        std::string text = test::crlf(script);
        TextReader reader;
        reader.open_buffer(text.data(), static_cast<uint32_t>(text.size()));
        list.read_script(reader);
        return list;
    }
    // Works by pointer distance, so the rule must come from the first group of this very list and
    // not from a copy. Null gives -1.
    int index_of(const RespondList& list, const RespondRule* rule) {
        if (!rule) return -1;
        const std::vector<RespondRule>& rules = list.groups[0].rules;
        return static_cast<int>(rule - rules.data());
    }

    TaskScripts scripts;
    test::Installed<UnitScriptSide> scripts_scope{scripts};
    FakeUnit self, other;
};

TEST_F(RespondListTest, ReadsGroupsAndRules) {
    RespondList list = read(R"(// Zebras shy away
GoEventId GO_EVENT_UNIT_MOVE_AWAY
Condition 1 + \
 1 == 2
This.TaskId Flee
Other.TaskId N/A
UnitDist 3
Priority 5
Frequency 2
CheckFrequency 4
Condition 0
GOEVENTID nothing_like_an_event
condition 1
)");
    ASSERT_EQ(list.groups.size(), 2u);
    EXPECT_EQ(list.groups[0].event, move_away);
    // An unknown event name still opens a group, with event 0. The rule after it goes there and
    // not into the group before.
    EXPECT_EQ(list.groups[1].event, 0u);
    ASSERT_EQ(list.groups[0].rules.size(), 2u);
    const RespondRule& r = list.groups[0].rules[0];
    // The backslash joins two lines into 1 + 1 == 2. The expression mentions no unit, so null can
    // be passed for both.
    EXPECT_DOUBLE_EQ(r.condition->evaluate_for_pair(nullptr, nullptr), 1);
    EXPECT_EQ(r.this_task, 7);
    EXPECT_EQ(r.other_task, 0);
    EXPECT_EQ(r.distance, 3);
    EXPECT_EQ(r.priority, 5);
    EXPECT_EQ(r.frequency, 2);
    EXPECT_EQ(r.check_frequency, 4);
    const RespondRule& defaults = list.groups[0].rules[1];
    EXPECT_EQ(defaults.distance, -1);
    EXPECT_EQ(defaults.check_frequency, 1);
    // A rule without a Frequency line has weight 0 and therefore never fires.
    EXPECT_EQ(defaults.frequency, 0);
}

TEST_F(RespondListTest, AnEleventhRuleIsIgnored) {
    std::string script = "GoEventId GO_EVENT_UNIT_MOVE_AWAY\n";
    // Each rule's frequency is its own position, which identifies it after parsing.
    for (int i = 0; i < 11; ++i) script += "Condition 1\nFrequency " + std::to_string(i + 1) + "\n";
    RespondList list = read(script);
    ASSERT_EQ(list.groups[0].rules.size(), 10u);
    // The tenth rule still has 10: the Frequency 11 line of the dropped rule must not overwrite
    // it.
    EXPECT_EQ(list.groups[0].rules[9].frequency, 10);
}

TEST_F(RespondListTest, RulesThatCannotFire) {
    struct Row {
        const char* name;
        const char* rule;
    };
    const Row rows[] = {
        {"frequency 0", "Condition 1\nFrequency 0\n"},
        {"false condition", "Condition 1 > 2\nFrequency 1\n"},
        {"task refused", "Condition 1\nFrequency 1\nThis.TaskId Eat\n"},
        {"other task refused", "Condition 1\nFrequency 1\nOther.TaskId Eat\n"},
    };
    // Both units refuse task 4, which is Eat, so the last two rows fail on one unit each.
    self.task_refused = 4;
    other.task_refused = 4;
    for (const Row& row : rows) {
        RespondList list = read(std::string("GoEventId GO_EVENT_UNIT_MOVE_AWAY\n") + row.rule);
        for (uint32_t t = 0; t < 20; ++t) EXPECT_EQ(list.choose(move_away, self, other, t), nullptr) << row.name;
        // The list has no group for event 1.
        EXPECT_EQ(list.choose(1, self, other, 0), nullptr) << row.name;
    }
}

TEST_F(RespondListTest, CheckFrequencyByTickUnitAndPosition) {
    RespondList list = read("GoEventId GO_EVENT_UNIT_MOVE_AWAY\nCondition 1\nFrequency 1\nCheckFrequency 5\n"
                            "Condition 1\nFrequency 1\nCheckFrequency 5\n");
    // Collects the ticks at which the given rule wins for a unit with this id. The two rules are
    // never due on the same tick, so chance has no influence.
    auto fired = [&](uint16_t id, int rule) {
        self.id = id;
        std::vector<uint32_t> ticks;
        for (uint32_t t = 0; t < 20; ++t) {
            const RespondRule* chosen = list.choose(move_away, self, other, t);
            if (index_of(list, chosen) == rule) ticks.push_back(t);
        }
        return ticks;
    };
    // Unit 1, rule 0 falls on (1 + 0 + t) % 5 == 0; rule 1 one tick earlier; unit 2 one earlier still.
    EXPECT_EQ(fired(1, 0), (std::vector<uint32_t>{4, 9, 14, 19}));
    // The rule's position shifts its turn: (1 + 1 + 3) % 5 == 0.
    EXPECT_EQ(fired(1, 1), (std::vector<uint32_t>{3, 8, 13, 18}));
    // (2 + 0 + 3) % 5 == 0, so a higher id has the same effect as a later position.
    EXPECT_EQ(fired(2, 0), (std::vector<uint32_t>{3, 8, 13, 18}));
}

TEST_F(RespondListTest, CheckFrequencyZeroCountsAsOne) {
    RespondList list = read("GoEventId GO_EVENT_UNIT_MOVE_AWAY\nCondition 1\nFrequency 1\nCheckFrequency 0\n");
    // An interval of 0 must not reach the remainder operation; taken as 1 it makes the rule due on
    // each tick.
    for (uint32_t t = 0; t < 5; ++t) EXPECT_NE(list.choose(move_away, self, other, t), nullptr);
}

TEST_F(RespondListTest, OnlyTheBestPriorityCanBeChosen) {
    RespondList list = read("GoEventId GO_EVENT_UNIT_MOVE_AWAY\n"
                            "Condition 1\nPriority 2\nFrequency 50\n"
                            "Condition 1\nPriority 5\nFrequency 1\n"
                            "Condition 1\nPriority 2\nFrequency 50\n");
    // The lower priority rules hold 100 of the 101 weights, yet weights only count within the best
    // priority.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(index_of(list, list.choose(move_away, self, other, 0)), 1);
}

TEST_F(RespondListTest, WeightsShareTheDraws) {
    RespondList list = read("GoEventId GO_EVENT_UNIT_MOVE_AWAY\n"
                            "Condition 1\nFrequency 1\n"
                            "Condition 1\nFrequency 3\n");
    int counts[2] = {};
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) ++counts[index_of(list, list.choose(move_away, self, other, 0))];
    // Weights 1 and 3 should give about 2000 and 6000 of 8000 draws; the tolerance is 200.
    EXPECT_NEAR(counts[0], draws / 4, draws / 40);
    EXPECT_NEAR(counts[1], draws * 3 / 4, draws / 40);
}

TEST_F(RespondListTest, DistanceBetweenFootprints) {
    RespondList list = read("GoEventId GO_EVENT_UNIT_MOVE_AWAY\nCondition 1\nFrequency 1\nUnitDist 0\n");
    struct Row {
        const char* name;
        int32_t other_x, other_z, other_size;
        bool fires;
    };
    self.x = 10;
    self.z = 10;
    self.cells = 2; // cells 10..11
    const Row rows[] = {
        {"same cell", 10, 10, 1, true},
        {"overlapping corner", 11, 11, 2, true},
        {"side by side", 12, 10, 1, false},
        {"diagonal neighbour", 9, 9, 1, false},
        {"large footprint reaching in", 5, 5, 6, true},
    };
    // UnitDist 0 asks for a shared cell. A unit at 12 starts just past cell 11 and fails, while
    // size 6 from 5 covers 5..10 and touches cell 10.
    for (const Row& row : rows) {
        other.x = row.other_x;
        other.z = row.other_z;
        other.cells = row.other_size;
        EXPECT_EQ(list.choose(move_away, self, other, 0) != nullptr, row.fires) << row.name;
    }
}

TEST_F(RespondListTest, NotApplicableTaskLeavesThisUnitAlone) {
    RespondList list = read("GoEventId GO_EVENT_UNIT_MOVE_AWAY\nCondition 1\nFrequency 1\n"
                            "This.TaskId N/A\nOther.TaskId Flee\n");
    const RespondRule* rule = list.choose(move_away, self, other, 0);
    ASSERT_NE(rule, nullptr);
    // 0 leaves this unit without a task, yet the rule is chosen and still carries task 7 for the
    // other.
    EXPECT_EQ(rule->this_task, 0);
    EXPECT_EQ(rule->other_task, 7);
}

TEST(RespondRes, FindsTheListOfTheUnitsKind) {
    RespondRes res;
    res.lists.resize(3);
    res.lists[0].human_type = 1;
    res.lists[1].subspecies = 2;
    // A second list for the same subspecies: the first one has to win.
    res.lists[2].subspecies = 2;
    FakeUnit zebra;
    zebra.sub = 2;
    FakeUnit visitor;
    visitor.human = 1;
    FakeUnit keeper;
    keeper.human = 3;
    FakeUnit object;
    EXPECT_EQ(res.find_for_unit(zebra), &res.lists[1]);
    EXPECT_EQ(res.find_for_unit(visitor), &res.lists[0]);
    EXPECT_EQ(res.find_for_unit(keeper), nullptr);
    // A unit that is neither animal nor human has 0 in both fields. Lists also hold 0 in the field
    // they don't use, and the two zeros must not count as a match.
    EXPECT_EQ(res.find_for_unit(object), nullptr);
}

TEST(RespondRes, EventNames) {
    EXPECT_EQ(world_event_id("go_event_start_rain"), 9u);
    EXPECT_EQ(world_event_id("GO_EVENT_RECALC_Z"), 1u);
    // Part of an event name is not enough, and 0 means no event.
    EXPECT_EQ(world_event_id("GO_EVENT_RAIN"), 0u);
}

} // namespace
