// The task layer with recording descriptors: starting, stopping, ending, saving and resuming tasks, the
// history, and the descriptors' performer test.
#include "data/unit_script_side.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/script/unit_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::FixtureUnit;
using test::RecordingTasks;
using Strings = std::vector<std::string>;

// A unit with id 1 outside any zoo.
struct TaskFixture : testing::Test {
    // The id is set by hand because no array or zoo hands one out here; it is the "1: " that
    // starts each expected log line.
    TaskFixture() { unit.id = 1; }
    // A descriptor for each listed id writes its calls to tasks.log, so the tests use these ids
    // alone.
    RecordingTasks tasks{1, 2, 5, 6, 7, 8, 9};
    FixtureUnit unit{UnitClass::visitor};
};

using TaskLayer = TaskFixture;

// Saved tasks are ended as a stack is emptied: 5 and 6 are saved in that order and 7 is current,
// so the ends run 7, 6, 5, and only then does 8 begin.
TEST_F(TaskLayer, SetTaskEndsTheCurrentThenTheSavedFromTheMostRecentThenBegins) {
    unit.set_task(5, 0);
    unit.push_task();
    unit.set_task(6, 0);
    unit.push_task();
    unit.set_task(7, 0);
    // Clearing the log drops the begin and end lines of the setup, so the exact comparison below
    // sees one call's work.
    tasks.log.clear();

    unit.set_task(8, 42);

    EXPECT_EQ(tasks.log, (Strings{"1: end 7", "1: end 6", "1: end 5", "1: begin 8"}));
    EXPECT_EQ(unit.saved_task_count, 0);
    EXPECT_EQ(unit.task.task, 8u);
    EXPECT_EQ(unit.task.parameter, 42);
    // The last task is the one ended last, the oldest saved task 5, and not the task 7 that was
    // current when the call was made.
    EXPECT_EQ(unit.last_task.task, 5u);
}

// The ended task does not hear the result. Task 6 gets its end call, then 5 comes off the saved
// stack as the current task and receives -1. It is resumed, not restarted, so the log holds no
// second begin for it.
TEST_F(TaskLayer, EndTaskHandsItsResultToTheSavedTask) {
    FixtureUnit other(UnitClass::animal);
    other.id = 2;
    unit.set_task(5, 0);
    unit.push_task();
    unit.set_task(6, 0);
    unit.set_partner(&other);
    tasks.log.clear();

    unit.end_task(-1);

    EXPECT_EQ(tasks.log, (Strings{"1: end 6", "1: finished 5 -1"}));
    EXPECT_EQ(unit.task.task, 5u);
    EXPECT_EQ(unit.saved_task_count, 0);
}

TEST_F(TaskLayer, EndTaskWithNothingSavedLeavesNoTaskAndNoPartner) {
    FixtureUnit other(UnitClass::animal);
    other.id = 2;
    unit.set_task(6, 0);
    unit.set_partner(&other);
    // This must hold first, or the zero checked after the end would prove nothing.
    ASSERT_EQ(unit.partner_id, 2);
    unit.end_task(-1);
    EXPECT_EQ(unit.task.task, 0u);
    EXPECT_EQ(unit.partner_id, 0);
    EXPECT_EQ(tasks.log.back(), "1: end 6");
}

TEST_F(TaskLayer, AResultIsCutToEightBitsWhenItResumesATask) {
    unit.set_task(5, 0);
    unit.push_task();
    unit.set_task(6, 0);
    // 0x1FF keeps its low eight bits, 0xFF, which read as a signed byte are -1.
    unit.end_task(0x1FF);
    EXPECT_EQ(tasks.log.back(), "1: finished 5 -1");
}

TEST_F(TaskLayer, TheNinthFinishedTaskDropsTheOldestFromTheHistory) {
    // Nine tasks go into a history of eight. The parameter is ten times the id, so an entry can be
    // checked for carrying its own parameter along with its task.
    for (uint32_t t : {1, 2, 5, 6, 7, 8, 9, 1, 2}) {
        unit.set_task(t, static_cast<int32_t>(t) * 10);
        unit.finish_task();
    }
    ASSERT_EQ(unit.history_count, 8);
    std::vector<uint32_t> ids;
    for (const TaskHistoryEntry& e : unit.history) ids.push_back(e.task);
    // The entries run from oldest to newest: the first 1 has been dropped, and the later 1 and 2
    // stand at the end as entries of their own.
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 5, 6, 7, 8, 9, 1, 2}));
    EXPECT_EQ(unit.history[7].parameter, 20);
}

// Pushing leaves the unit without a current task. The first tick therefore only brings 6 back and
// logs nothing, and the second tick processes it. Task 5 stays saved throughout, since a tick
// takes a saved task only when none is current.
TEST_F(TaskLayer, ProcessPopsOneSavedTaskPerTickAndRunsItOnTheNext) {
    unit.set_task(5, 0);
    unit.push_task();
    unit.set_task(6, 0);
    unit.push_task();
    tasks.log.clear();

    unit.process_task();
    EXPECT_EQ(unit.task.task, 6u);
    EXPECT_EQ(unit.saved_task_count, 1);
    EXPECT_TRUE(tasks.log.empty());

    unit.process_task();
    EXPECT_EQ(tasks.log, (Strings{"1: process 6"}));
    EXPECT_EQ(unit.saved_task_count, 1);
}

TEST_F(TaskLayer, NothingRunsWhileAnOrderIsQueued) {
    unit.set_task(5, 0);
    // The count alone is set and no order entry is filled in; that is enough to hold back the
    // current task 5.
    unit.order_count = 1;
    tasks.log.clear();
    unit.process_task();
    EXPECT_TRUE(tasks.log.empty());
}

// Three tasks fit on the saved stack. With 1, 2 and 5 saved, pushing 6 changes nothing: it stays
// current and no saved task is lost. The next set_task then has four tasks to end, the current one
// first and the saved ones from 5 down to 1.
TEST_F(TaskLayer, AFullStackKeepsTheCurrentTaskAndTheNextSetTaskEndsAllFour) {
    for (uint32_t t : {1, 2, 5}) {
        unit.set_task(t, 0);
        unit.push_task();
    }
    unit.set_task(6, 0);
    unit.push_task(); // full: nothing happens
    EXPECT_EQ(unit.task.task, 6u);
    EXPECT_EQ(unit.saved_task_count, 3);
    tasks.log.clear();

    unit.set_task(7, 0);
    EXPECT_EQ(tasks.log, (Strings{"1: end 6", "1: end 5", "1: end 2", "1: end 1", "1: begin 7"}));
}

TEST_F(TaskLayer, NotifyRemembersTheStateTheResultArrivedIn) {
    unit.set_task(5, 0);
    // The state is written directly so that the copy in result_state can be told from a default
    // value.
    unit.task.state = 1855;
    unit.notify_task(1);
    EXPECT_EQ(unit.task.result_state, 1855u);
    EXPECT_EQ(tasks.log.back(), "1: finished 5 1");

    unit.finish_task();
    tasks.log.clear();
    unit.notify_task(1); // no task: nothing hears it
    EXPECT_TRUE(tasks.log.empty());
}

TEST_F(TaskLayer, StoppingWithQueuedOrdersClearsThemAndIdles) {
    // The fields below are filled with values that differ from what stopping leaves, so each check
    // shows a real reset.
    unit.set_task(5, 0);
    unit.order_count = 2;
    unit.head_targets[1] = 0.5f;
    unit.floor_item = 7;
    unit.action.kind = 1;
    unit.stop_task(2);
    EXPECT_EQ(unit.task.task, 0u);
    EXPECT_TRUE(unit.queue_empty());
    EXPECT_EQ(unit.head_targets[1], 0.0f);
    EXPECT_EQ(unit.floor_item, 0u);
    EXPECT_EQ(unit.action.kind, 0);
    // A cleared action has the height -999, not 0, so 0 cannot be taken for the empty value.
    EXPECT_EQ(unit.action.height, -999);
    // The argument of stop_task ends up in the blend bits of the flags, shifted left by five: 2
    // becomes 64.
    EXPECT_EQ(unit.flags & Unit::flag_blend_mask, 2 << 5);
    EXPECT_NE(unit.flags & Unit::flag_loop_action, 0);
}

// One start of a task by a sleeping unit, with the state of its asleep flag afterwards.
struct SleepCase {
    const char* name;
    UnitClass cls;
    uint32_t task;
    bool asleep_after;
};

class SleepingAnimal : public testing::TestWithParam<SleepCase> {};

TEST_P(SleepingAnimal, OnlyTheSleepTaskKeepsItAsleep) {
    const SleepCase& c = GetParam();
    RecordingTasks tasks{1, 2};
    FixtureUnit u(c.cls);
    // The flag is set before the task starts, because set_task is the step that may clear it.
    u.asleep = true;
    u.set_task(c.task, 0);
    EXPECT_EQ(u.asleep, c.asleep_after);
    EXPECT_EQ(u.task.task, c.task);
}

// Task 1 is the one an animal sleeps in. The last case keeps the flag although task 2 starts,
// because only animals are woken.
constexpr SleepCase sleep_cases[] = {
    {"sleep_task_keeps_it_asleep", species_class(23), 1, true},
    {"another_task_wakes_it", species_class(23), 2, false},
    {"a_human_is_never_woken", UnitClass::visitor, 2, true},
};

INSTANTIATE_TEST_SUITE_P(Tasks, SleepingAnimal, testing::ValuesIn(sleep_cases),
                         [](const testing::TestParamInfo<SleepCase>& info) { return std::string(info.param.name); });

// Descriptors

struct Performer : Unit {
    // The class must be zoo_keeper, since as_performer decides by it whether the cast is valid.
    Performer() : Unit(UnitClass::zoo_keeper) {}
    void begin() { calls.push_back("begin"); }
    void step() { calls.push_back("process"); }
    void finished(int16_t r) { calls.push_back("finished " + std::to_string(r)); }
    void end() { calls.push_back("end"); }
    Strings calls;
};

// The cast is unchecked beyond the class, so a unit of class zoo_keeper passed here has to be a
// Performer. Other classes give null, which makes the descriptor skip the call.
Performer* as_performer(Unit& u) {
    return u.unit_class() == UnitClass::zoo_keeper ? static_cast<Performer*>(&u) : nullptr;
}

TEST(PerformerTaskDescriptor, CallsTheClassOperationsOnlyOnItsOwnClass) {
    // The last argument leaves out the end operation, so the loop below also covers a descriptor
    // that lacks one.
    PerformerTaskDescriptor<Performer> d("UNIT_TASK_ZOOKEEPER_TEST", 0xFF, as_performer, &Performer::begin,
                                         &Performer::step, &Performer::finished, nullptr);
    EXPECT_EQ(d.flags, TaskDescriptor::flag_gate);
    Performer keeper;
    FixtureUnit visitor(UnitClass::visitor);
    // Both pointers are cast to Unit* because a braced list in a range-for needs one common
    // element type.
    for (Unit* u : {static_cast<Unit*>(&keeper), static_cast<Unit*>(&visitor)}) {
        d.invoke_begin(*u);
        d.invoke_process(*u);
        d.invoke_order_finished(*u, -3);
        d.invoke_end(*u); // no end operation: nothing
    }
    EXPECT_EQ(keeper.calls, (Strings{"begin", "process", "finished -3"}));
    EXPECT_TRUE(d.is_performer(keeper));
    EXPECT_FALSE(d.is_performer(visitor));
}

// Lookup by name ignores case, and 0 is the answer for the name of no task. Id 552 can be stored
// and 553 cannot: set ignores it, so get returns null there, as it does for id 0.
TEST(TaskTable, NamesAreFoundInAnyCaseAndIdsOutsideTheCatalogueHoldNothing) {
    RecordingTasks tasks{7, 552};
    UnitScripts scripts;
    EXPECT_EQ(scripts.task_index("unit_task_test_552"), 552);
    EXPECT_EQ(scripts.task_index("UNIT_TASK_TEST_7"), 7);
    EXPECT_EQ(scripts.task_index("UNIT_TASK_NONE"), 0);
    task_table.set(553, task_table.get(7));
    EXPECT_EQ(task_table.get(553), nullptr);
    EXPECT_EQ(task_table.get(0), nullptr);
}

} // namespace
