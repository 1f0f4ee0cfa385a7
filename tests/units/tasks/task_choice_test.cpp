// The weighted task choice shared by the animals and the people: which entries become candidates, in what
// order their weight and gate are asked, and how the one draw falls.
#include "units/tasks/task_choice.h"

#include "engine/misc.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct ChoiceEntry {
    int8_t priority;
    double weight;
    bool usable;
};

struct ChoiceCase {
    const char* name;
    std::vector<ChoiceEntry> entries;
    std::set<uint16_t> candidates; // by task (the entry's place from 1)
    std::vector<uint16_t> asked;   // the entries whose weight is asked, in order
    std::vector<uint16_t> gated;   // the entries whose gate is asked, in order
};

// A band of n entries of one priority after a band of first entries of another, every entry a candidate of
// weight 1 while its band stands: more candidates than a choice keeps on the stack.
ChoiceCase two_bands(const char* name, int first, int8_t first_priority, int n, int8_t priority) {
    ChoiceCase c{name, {}, {}, {}, {}};
    for (int k = 1; k <= first + n; ++k) {
        c.entries.push_back({k <= first ? first_priority : priority, 1.0, true});
        c.asked.push_back(static_cast<uint16_t>(k));
        c.gated.push_back(static_cast<uint16_t>(k));
        if (k > first || priority <= first_priority) c.candidates.insert(static_cast<uint16_t>(k));
    }
    return c;
}

const ChoiceCase choice_cases[] = {
    {"no_entries", {}, {}, {}, {}},
    {"single", {{1, 2.0, true}}, {1}, {1}, {1}},
    {"zero_negative_and_refused_are_no_candidates",
     {{1, 0.0, true}, {1, -3.0, true}, {1, 1.0, false}, {1, 1.0, true}},
     {4},
     {1, 2, 3, 4},
     {3, 4}},
    {"a_higher_priority_drops_the_band",
     {{1, 5.0, true}, {3, 1.0, true}, {3, 2.0, true}},
     {2, 3},
     {1, 2, 3},
     {1, 2, 3}},
    {"a_lower_priority_is_passed_over_unasked",
     {{2, 1.0, true}, {1, 9.0, true}, {2, 1.0, true}},
     {1, 3},
     {1, 3},
     {1, 3}},
    {"a_refused_high_entry_keeps_the_lower_band",
     {{1, 1.0, true}, {5, 1.0, false}, {1, 1.0, true}},
     {1, 3},
     {1, 2, 3},
     {1, 2, 3}},
    {"every_entry_refused", {{1, 1.0, false}, {2, 0.0, true}}, {}, {1, 2}, {1}},
    two_bands("twenty_candidates_of_one_priority", 10, 1, 10, 1),
    two_bands("a_higher_priority_after_many_drops_them_all", 18, 1, 18, 2),
    two_bands("a_higher_priority_after_few_keeps_only_the_many_after", 3, 1, 20, 4),
};

std::vector<TaskListEntry> entries_of(const ChoiceCase& c) {
    std::vector<TaskListEntry> out(c.entries.size());
    for (size_t k = 0; k < c.entries.size(); ++k) {
        out[k].task = static_cast<uint16_t>(k + 1);
        out[k].priority = c.entries[k].priority;
    }
    return out;
}

class TaskChoiceRows : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(TaskChoiceRows, CandidatesQuestionsAndDraws) {
    const ChoiceCase& c = GetParam();
    const std::vector<TaskListEntry> entries = entries_of(c);
    std::vector<uint16_t> asked, gated;
    std::set<uint16_t> drawn;
    misc.set_seed(77);
    for (int n = 0; n < 200; ++n) {
        asked.clear();
        gated.clear();
        const uint32_t seed = misc.get_seed();
        const ChosenTask<TaskListEntry> choice = choose_task(
            entries,
            [&](const TaskListEntry& e) {
                asked.push_back(e.task);
                return c.entries[e.task - 1].weight;
            },
            [&](const TaskListEntry& e) {
                gated.push_back(e.task);
                return c.entries[e.task - 1].usable;
            });
        ASSERT_EQ(asked, c.asked);
        ASSERT_EQ(gated, c.gated);
        if (c.candidates.empty()) {
            // No candidate: nothing drawn and the generator untouched.
            ASSERT_EQ(choice.drawn, nullptr);
            ASSERT_EQ(choice.last, nullptr);
            ASSERT_EQ(misc.get_seed(), seed);
            continue;
        }
        ASSERT_NE(misc.get_seed(), seed); // one draw
        ASSERT_NE(choice.last, nullptr);
        EXPECT_EQ(choice.last->task, *c.candidates.rbegin());
        ASSERT_NE(choice.drawn, nullptr);
        drawn.insert(choice.drawn->task);
    }
    EXPECT_EQ(drawn, c.candidates);
}

INSTANTIATE_TEST_SUITE_P(Rows, TaskChoiceRows, ::testing::ValuesIn(choice_cases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

TEST(TaskChoiceDraw, WeightsShareTheRangeInListOrder) {
    // Weights 1 and 3: the first entry owns the top quarter of the range, the second the rest.
    std::vector<TaskListEntry> entries(2);
    entries[0].task = 1;
    entries[1].task = 2;
    const double weights[] = {1.0, 3.0};
    int first = 0;
    misc.set_seed(5);
    for (int n = 0; n < 4000; ++n) {
        Misc twin;
        twin.set_seed(misc.get_seed());
        const float r = twin.random_float(0.0f, 4.0f);
        const auto choice = choose_task(
            entries, [&](const TaskListEntry& e) { return weights[e.task - 1]; },
            [](const TaskListEntry&) { return true; });
        ASSERT_NE(choice.drawn, nullptr);
        EXPECT_EQ(choice.drawn->task, r >= 3.0f ? 1 : 2) << r;
        first += choice.drawn->task == 1;
    }
    EXPECT_NEAR(first, 1000, 150);
}

TEST(TaskChoiceDraw, ARoundingMissDrawsNothingAndNamesTheLast) {
    // Weights that do not add back up to their total exactly: a draw of 0 falls below every bound.
    TaskDraw draw;
    TaskListEntry a, b, c;
    a.task = 1, b.task = 2, c.task = 3;
    draw.add(a, 0.1);
    draw.add(b, 0.2);
    draw.add(c, 0.3);
    misc.set_seed(0xD6DAEBE3u); // the next draw is 0
    ASSERT_EQ(draw.last(), &c);
    EXPECT_EQ(draw.draw(), nullptr);
}

} // namespace
