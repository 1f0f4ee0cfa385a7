// The task lists: the text of one list (keys, values, comments, the signed priority, categories, the
// trailing-blank rule of each file, the limits), and both packs loaded with their owners.
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/tasks/task_res.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using test::crlf;

// Hands the text of a single list straight to the parsers, without a pack or an owner. The visitor
// is the unit on which the parsed expressions are then evaluated.
class TaskListText : public testing::Test {
protected:
    // List is deduced from the parser that is passed in, so one helper serves both formats. The
    // parsers must stay static members of TaskRes with this signature to be taken as plain
    // function pointers.
    template <class List>
    static List parse(const std::string& text, void (*parse_list)(List&, const uint8_t*, uint32_t)) {
        List list;
        // This buffer is gone once parse returns, while the tests evaluate expressions afterwards.
        // A parsed list must therefore keep its own copy of whatever it needs and not point into
        // the text.
        const std::string bytes = crlf(text);
        parse_list(list, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        return list;
    }
    static AnimalTaskList animal(const std::string& text) { return parse(text, TaskRes::parse_animal_list); }
    static HumanTaskList human(const std::string& text) { return parse(text, TaskRes::parse_human_list); }

    test::BuiltTaskCatalogue catalogue;
    test::FixtureUnit visitor{UnitClass::visitor};
};

// A key applies to the entry opened by the latest task_code. Before the first one there is no
// entry, and the values are dropped instead of being saved up: the 5 and the 9 do not reach the
// idle entry that follows.
TEST_F(TaskListText, KeysBeforeTheFirstTaskCodeGoNowhere) {
    EXPECT_EQ(animal("priority 5\nfrequency 10\ncondition 1\n").count(), 0);
    // 0 is also the number an unknown task name gets, and looking for it in an empty list must
    // give null.
    EXPECT_EQ(animal("").find_task(0), nullptr);

    AnimalTaskList list = animal("priority 5\nwater_delta 9\ntask_code UNIT_TASK_IDLE\n");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entries[0].priority, 0);
    EXPECT_EQ(list.entries[0].water_delta, 0);
}

// A colon after the key separates it from its value just as a blank does. The second line
// overwrites the 5 with 7 and opens no new entry, and the entry's index counts from 1.
TEST_F(TaskListText, ALaterValueOfAKeyWinsWhateverSeparatesIt) {
    AnimalTaskList list = animal("task_code UNIT_TASK_ANIMAL_SLEEP\npriority: 5\npriority 7\n");
    ASSERT_EQ(list.count(), 1);
    const AnimalTaskEntry* e = list.find_task(unit_task::animal_sleep);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->index, 1);
    EXPECT_EQ(e->priority, 7);
}

// 200 does not fit into a signed byte and becomes 200 - 256 = -56, so the entry ranks below one of
// priority 0 instead of far above it.
TEST_F(TaskListText, PriorityIsASignedByte) {
    AnimalTaskList list =
        animal("task_code UNIT_TASK_IDLE\npriority 200\ntask_code UNIT_TASK_ANIMAL_EAT\npriority 0\n");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entries[0].priority, -56);
    EXPECT_LT(list.entries[0].priority, list.entries[1].priority);
}

// The key is in capitals here and still opens an entry, so the case of keys does not count, unlike
// that of category values.
TEST_F(TaskListText, AnEntryWithoutItsKeysHasTheDefaults) {
    AnimalTaskList list = animal("TASK_CODE UNIT_TASK_IDLE\n");
    ASSERT_EQ(list.count(), 1);
    const AnimalTaskEntry& e = list.entries[0];
    EXPECT_EQ(e.task, 538);
    // The one flag that defaults to 1: an entry is barred under water only when its list says so.
    EXPECT_EQ(e.can_under_water, 1);
    EXPECT_EQ(e.water_delta, 0);
    EXPECT_EQ(e.min_skip_count, 0);
    EXPECT_EQ(e.category[0], task_category_default);
    EXPECT_EQ(e.category[1], task_category_default);
    // No frequency: never a candidate; no condition: passes; no parameter: 0.
    EXPECT_EQ(e.frequency, nullptr);
    EXPECT_EQ(e.frequency_for(visitor), 0.0);
    EXPECT_TRUE(e.condition_holds(visitor));
    EXPECT_EQ(e.parameter_for(visitor), 0);
}

// With hunger at 30 the frequency is 30 * 2 = 60 and the condition 30 > 40 fails. The parameter 0
// - 7.9 = -7.9 is cut to -7, where rounding down would give -8.
TEST_F(TaskListText, NumbersAndExpressionsOfAnEntry) {
    visitor.fields[TaskField::hunger] = 30;
    AnimalTaskList list = animal("task_code UNIT_TASK_ANIMAL_EAT\n"
                                 "water_delta -70000\n" // kept to 16 bits
                                 "can_under_water 0\n"
                                 "min_skip_count 3\n"
                                 "frequency hungry_level * 2\n"
                                 "condition hungry_level > 40\n"
                                 "task_para 0 - 7.9\n");
    ASSERT_EQ(list.count(), 1);
    const AnimalTaskEntry& e = list.entries[0];
    // Only the low 16 bits are kept: -70000 + 65536 = -4464. The value wraps and is not held at
    // the smallest number that fits.
    EXPECT_EQ(e.water_delta, static_cast<int16_t>(-70000));
    EXPECT_EQ(e.can_under_water, 0);
    EXPECT_EQ(e.min_skip_count, 3);
    EXPECT_DOUBLE_EQ(e.frequency_for(visitor), 60.0);
    EXPECT_FALSE(e.condition_holds(visitor));
    EXPECT_EQ(e.parameter_for(visitor), -7); // toward zero
    // The list is not parsed again. Expressions are evaluated against the unit on every call, so
    // the condition turns true as soon as the field passes 40.
    visitor.fields[TaskField::hunger] = 41;
    EXPECT_TRUE(e.condition_holds(visitor));
}

// A category value as it stands in the list, and what it must leave in category[0] and
// category[1].
struct CategoryCase {
    const char* label;
    const char* value;
    uint32_t first, second;
};

// The value is split at the & and each part must match a category name exactly. "ACTIVE & PLAYFUL"
// gives "ACTIVE " and " PLAYFUL", and the blanks keep both from matching, so both stay at the
// default. With "&ACTIVE" the first part is empty and only the second is set.
const CategoryCase category_cases[] = {
    {"one", "PLAYFUL", task_category_playful, task_category_default},
    {"two", "NOT_PLAYFUL&INACTIVE", task_category_not_playful, task_category_inactive},
    {"blanks_belong_to_the_parts", "ACTIVE & PLAYFUL", task_category_default, task_category_default},
    {"second_only", "&ACTIVE", task_category_default, task_category_active},
    {"case_counts", "playful", task_category_default, task_category_default},
    {"unknown", "SLEEPY", task_category_default, task_category_default},
};

// Inherits the parsing helpers of TaskListText and adds the table row as the parameter.
class TaskListCategories : public TaskListText, public testing::WithParamInterface<CategoryCase> {};

TEST_P(TaskListCategories, CategoryValue) {
    const CategoryCase& c = GetParam();
    AnimalTaskList list = animal(std::string("task_code UNIT_TASK_IDLE\ncategory ") + c.value + "\n");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entries[0].category[0], c.first);
    EXPECT_EQ(list.entries[0].category[1], c.second);
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(TaskLists, TaskListCategories, testing::ValuesIn(category_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// The animal parser drops the blank before it looks the name up. The human parser keeps it as part
// of the name, finds no such task and stores 0. An unknown name still opens an entry, which is why
// at(0) finds one in each case.
TEST_F(TaskListText, ATrailingBlankAfterTheNameSpoilsItInTheHumanListOnly) {
    EXPECT_EQ(animal("task_code UNIT_TASK_VISITOR_MAIN \n").entries.at(0).task, 461);
    EXPECT_EQ(human("task_code UNIT_TASK_VISITOR_MAIN \n").entries.at(0).task, 0);
    EXPECT_EQ(human("task_code UNIT_TASK_VISITOR_MAIN\n").entries.at(0).task, 461);
    EXPECT_EQ(human("task_code NO_SUCH_TASK\n").entries.at(0).task, 0);
}

// Unknown words are skipped one at a time, so an unknown key does not cost the entry the keys that
// come after it.
TEST_F(TaskListText, TheAnimalOnlyKeysAreNoKeysInAHumanList) {
    // "category" is passed over and "ACTIVE" with it; the priority still lands.
    HumanTaskList list = human("task_code UNIT_TASK_VISITOR_MAIN\ncategory ACTIVE\npriority 3\nmin_skip_count 2\n");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entries[0].priority, 3);
    EXPECT_EQ(list.entries[0].min_skip_count, 2);
}

// The 7 would win as the later value if its line were read, so the 2 shows that // needs no blank
// behind it to open a comment. After the = nothing is read, and the second task_code opens no
// entry.
TEST_F(TaskListText, CommentsChangeNothingAndAnEqualsSignEndsTheList) {
    AnimalTaskList list = animal("// priority 9\n"
                                 "task_code UNIT_TASK_IDLE\n"
                                 "# priority 8\n"
                                 "priority 2\n"
                                 "//priority 7\n"
                                 "=\n"
                                 "task_code UNIT_TASK_ANIMAL_SLEEP\n");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entries[0].priority, 2);
}

TEST_F(TaskListText, AListKeepsItsFirst552EntriesAndCutsOverLongLines) {
    std::string text;
    // One entry more than a list may hold, each with its own priority.
    for (int k = 0; k < TaskRes::max_entries + 1; ++k) text += "task_code UNIT_TASK_IDLE\npriority 4\n";
    text += "priority 9\n"; // belongs to the dropped entry
    AnimalTaskList many = animal(text);
    ASSERT_EQ(many.count(), TaskRes::max_entries);
    EXPECT_EQ(many.entries.back().index, TaskRes::max_entries);
    // Still 4: the keys of the dropped entry go nowhere. Had they fallen to the last kept entry,
    // the 9 would have overwritten its priority.
    EXPECT_EQ(many.entries.back().priority, 4);

    // The expression is cut after 1234 characters, the task name of a human list after 1024.
    AnimalTaskList cut = animal("task_code UNIT_TASK_IDLE\nfrequency 7" + std::string(1300, ' ') + "+ 100\n");
    // After the 7 and 1300 blanks the plus is character 1302, past the cut at 1234, so only the 7
    // is left to evaluate.
    EXPECT_DOUBLE_EQ(cut.entries.at(0).frequency_for(visitor), 7.0);
    AnimalTaskList whole = animal("task_code UNIT_TASK_IDLE\nfrequency 7" + std::string(1200, ' ') + "+ 100\n");
    // With 1200 blanks the expression is 1 + 1200 + 5 = 1206 characters long and fits, so the sum
    // is taken in full.
    EXPECT_DOUBLE_EQ(whole.entries.at(0).frequency_for(visitor), 107.0);
    // What is cut off the name must not be taken for keys or for another entry: there is still one
    // entry, and the priority on the next line reaches it.
    HumanTaskList long_name = human("task_code " + std::string(1500, 'X') + "\npriority 5\n");
    ASSERT_EQ(long_name.count(), 1);
    EXPECT_EQ(long_name.entries[0].priority, 5);
}

// Both packs in a scratch game folder, the owners named in the species and human catalogues.
class TaskPacks : public testing::Test {
protected:
    // The catalogues are filled by hand with names only, as the lists need nothing else to find
    // their owners. Positions count from 1 and are the owner numbers: ZEBRA 1 and LION 2, VISITOR
    // 1 and KEEPER 2.
    TaskPacks() {
        species_res.subspecies.reset(2);
        std::strcpy(species_res.get_subspecies(1)->name, "ZEBRA");
        std::strcpy(species_res.get_subspecies(2)->name, "LION");
        human_res.types.reset(2);
        std::strcpy(human_res.types.get(1)->name, "VISITOR");
        std::strcpy(human_res.types.get(2)->name, "KEEPER");
    }
    // The catalogues are globals shared with the other suites, so the invented names must not
    // outlast the test.
    ~TaskPacks() override {
        task_res.clear();
        species_res.subspecies.clear();
        human_res.types.clear();
    }
    // Works on a copy, because the line ends are converted in place and the caller's lists are
    // const.
    void write(const char* file, const std::vector<tools::PackEntryData>& lists) {
        std::vector<tools::PackEntryData> entries = lists;
        for (tools::PackEntryData& e : entries) e.bytes = crlf(e.bytes);
        dir.write(file, test::pack_image(entries, tools::PackKind::long_names));
    }

    test::TempGameDir dir;
    test::BuiltTaskCatalogue catalogue;
};

TEST_F(TaskPacks, ListsAreFoundByOwnerInFileOrder) {
    write("RESOURCE/ATASK.RES", {{"NOBODY", "task_code UNIT_TASK_IDLE\n"},
                                 {"ZEBRA", "task_code UNIT_TASK_ANIMAL_SLEEP\ntask_code UNIT_TASK_IDLE\n"},
                                 {"zebra", "task_code UNIT_TASK_ANIMAL_EAT\n"}});
    write("RESOURCE/HTASK.RES", {{"VISITOR", "task_code UNIT_TASK_VISITOR_MAIN\n"}});
    // Reads both packs from the scratch folder, so they must be written and the owner names set
    // before this call.
    task_res.init();

    ASSERT_EQ(task_res.animal_lists.size(), 3u);
    EXPECT_EQ(task_res.animal_lists[0].owner, 0); // a name no subspecies has
    const AnimalTaskList* zebra = task_res.find_task_list(1);
    ASSERT_NE(zebra, nullptr);
    // The index is the list's place in the file, counted from 1, and NOBODY takes the first place
    // although it has no owner. The search stops at the first match, so the later zebra list is
    // never returned.
    EXPECT_EQ(zebra->index, 2); // the first of the two zebra lists
    EXPECT_EQ(zebra->count(), 2);
    EXPECT_NE(zebra->find_task(538), nullptr);
    // The task number exists, but this list has no entry for it.
    EXPECT_EQ(zebra->find_task(5), nullptr);
    EXPECT_EQ(task_res.find_task_list(2), nullptr); // a subspecies without a list

    const HumanTaskList* visitors = task_res.find_human_task_list(1);
    ASSERT_NE(visitors, nullptr);
    EXPECT_EQ(visitors->find_task(461)->index, 1);
    EXPECT_EQ(task_res.find_human_task_list(2), nullptr);

    // There is no clear in between. Without one inside init the count would grow to 6.
    task_res.init(); // again: the old lists go first
    EXPECT_EQ(task_res.animal_lists.size(), 3u);
}

} // namespace
