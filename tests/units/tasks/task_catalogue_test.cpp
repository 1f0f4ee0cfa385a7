// The task catalogue: its rows' names, flag and performing classes, the name look-up, and the operations a
// performing folder binds to a row.
#include "tests/support/units/unit_fixtures.h"
#include "units/tasks/task_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::BuiltTaskCatalogue;
using test::FixtureUnit;
using Strings = std::vector<std::string>;

struct NameCase {
    const char* label;
    const char* name;
    // The row's number, or 0 where the look-up must find nothing.
    int task;
};

// Case is ignored, but otherwise the whole name must match: a trailing blank or a missing prefix
// gives 0. The first and last rows, 1 and 552, pin both ends of the table.
const NameCase name_cases[] = {
    {"idle", "UNIT_TASK_IDLE", 538},
    {"idle_lower_case", "unit_task_idle", 538},
    {"trailing_blank", "UNIT_TASK_IDLE ", 0},
    {"suffix_only", "IDLE", 0},
    {"empty", "", 0},
    {"first_row", "UNIT_TASK_ANIMAL_SLEEP", 1},
    {"last_row", "UNIT_TASK_MARINES_CAPTURE_ANIMAL", 552},
    {"visitor_second_run", "UNIT_TASK_PICK_DOWN_UMBRELLA", 548},
    {"neutral_soda", "UNIT_TASK_POLAR_BEAR_STEAL_SODA", 73},
    {"neutral_ball", "UNIT_TASK_KANGAROO_PLAY_WITH_BALL", 173},
    {"neutral_ball_koala", "UNIT_TASK_KOALA_PLAY_BALL", 187},
    {"neutral_ball_panther", "UNIT_TASK_PANTHER_PLAY_BALL", 273},
    {"neutral_ball_rhino", "UNIT_TASK_RHINO_PLAY_BALL", 311},
};

class TaskNames : public testing::TestWithParam<NameCase> {
protected:
    // Built anew for each case, since the look-up finds nothing in an empty table.
    BuiltTaskCatalogue catalogue;
};

TEST_P(TaskNames, FindTaskIndex) { EXPECT_EQ(find_task_index(GetParam().name), GetParam().task); }

INSTANTIATE_TEST_SUITE_P(Catalogue, TaskNames, testing::ValuesIn(name_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TaskCatalogue, EveryRowIsBuiltWithItsOwnNameAndOnlyThePlayersMoveCarriesTheGateFlag) {
    // Has to come before the catalogue is declared on the next line, and counts on no earlier test
    // having left one built.
    EXPECT_EQ(find_task_index("UNIT_TASK_IDLE"), 0); // nothing before the catalogue is built
    BuiltTaskCatalogue catalogue;
    // Task numbers start at 1; 0 is the look-up's answer for "not found".
    for (uint32_t task = 1; task <= static_cast<uint32_t>(task_count); ++task) {
        TaskDescriptor* d = task_table.get(task);
        ASSERT_NE(d, nullptr) << task;
        // Looking up each row's own name must lead back to that row. This also proves the names
        // distinct: two rows sharing one would get the same number, and one of them would fail.
        EXPECT_EQ(find_task_index(d->name), static_cast<int>(task)) << d->name;
        EXPECT_EQ(std::string(d->name).rfind("UNIT_TASK_", 0), 0u) << d->name;
        // A row other than rts_move must have no flags at all, not merely lack the gate flag.
        EXPECT_EQ(d->flags, task == unit_task::rts_move ? TaskDescriptor::flag_gate : 0) << task;
    }
    EXPECT_EQ(std::string(task_table.get(unit_task::animal_walk_around)->name), "UNIT_TASK_ANIMAL_WALK_AROUND");
    EXPECT_EQ(std::string(task_table.get(unit_task::move_away)->name), "UNIT_TASK_MOVE_AWAY");
}

TEST(TaskCatalogue, ClearingEmptiesTheTable) {
    build_task_catalogue();
    // Building over a built table has to be allowed and must leave it usable; a single clear then
    // empties it.
    build_task_catalogue(); // again: afresh
    EXPECT_TRUE(task_catalogue_built());
    clear_task_catalogue();
    EXPECT_FALSE(task_catalogue_built());
    EXPECT_TRUE(task_table.empty());
}

struct PerformerCase {
    const char* label;
    uint32_t task;
    UnitClass unit;
    // Whether the unit's class, or a class it derives from, may perform the task.
    bool performs;
};

// Each task is tried with classes inside and outside its performers. A base class covers those
// derived from it, so a bear may sleep like any animal, and a player's keeper may do a keeper's
// main task. It does not work the other way: the plain animal class cannot do a bear's scratching.
const PerformerCase performer_cases[] = {
    {"sleep_animal_base", 1, UnitClass::animal, true},
    {"sleep_bear", 1, species_class(2), true},
    {"sleep_visitor", 1, UnitClass::visitor, false},
    {"sleep_keeper", 1, UnitClass::zoo_keeper, false},
    {"bear_scratch_bear", 47, species_class(2), true},
    {"bear_scratch_zebra", 47, species_class(49), false},
    {"bear_scratch_animal_base", 47, UnitClass::animal, false},
    {"idle_visitor", 538, UnitClass::visitor, true},
    {"idle_dolphin", 538, species_class(9), true},
    {"idle_no_class", 538, UnitClass::none, true},
    {"keeper_main_keeper", 528, UnitClass::zoo_keeper, true},
    {"keeper_main_player_keeper", 528, UnitClass::player_zoo_keeper, true},
    {"keeper_main_marine_specialist", 528, UnitClass::marine_specialist, false},
    {"keeper_main_groundskeeper", 528, UnitClass::groundskeeper, false},
    {"office_curator", 520, UnitClass::curator, true},
    {"office_vet", 520, UnitClass::vet, true},
    {"office_visitor_service", 520, UnitClass::visitor_service, true},
    {"office_education_director", 520, UnitClass::education_director, true},
    {"office_facility_manager", 520, UnitClass::facility_manager, true},
    {"office_keeper", 520, UnitClass::zoo_keeper, false},
    {"office_visitor", 520, UnitClass::visitor, false},
    {"human_walk_visitor", 517, UnitClass::visitor, true},
    {"human_walk_tour_guide", 517, UnitClass::tour_guide, true},
    {"human_walk_animal", 517, UnitClass::animal, false},
    {"marine_main_player_specialist", 549, UnitClass::player_marine_specialist, true},
    {"umbrella_visitor", 547, UnitClass::visitor, true},
    {"umbrella_keeper", 547, UnitClass::zoo_keeper, false},
    // Species 18 and 34 are both panthers.
    {"panther_18", 263, species_class(18), true},
    {"panther_34", 273, species_class(34), true},
    {"panther_puma", 263, species_class(36), false},
};

class TaskPerformers : public testing::TestWithParam<PerformerCase> {
protected:
    // is_performer is asked of a row in the table, so the catalogue must exist before the case
    // runs.
    BuiltTaskCatalogue catalogue;
};

TEST_P(TaskPerformers, IsPerformerAnswersByClassAndItsBases) {
    const PerformerCase& c = GetParam();
    FixtureUnit unit(c.unit);
    // The unit is made without a park; its class alone decides the answer.
    EXPECT_EQ(task_table.get(c.task)->is_performer(unit), c.performs);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TaskPerformers, testing::ValuesIn(performer_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// A performing class as a folder above would write it.
struct Sleeper : FixtureUnit {
    // The class is passed in, so the same C++ type can stand for a performer and for a unit that
    // must be refused.
    explicit Sleeper(UnitClass c) : FixtureUnit(c) {}
    // Each operation leaves one line in the log, which makes both the calls and their order
    // checkable.
    void begin() { log.push_back("begin"); }
    void step() { log.push_back("process"); }
    void finished(int16_t result) { log.push_back("finished " + std::to_string(result)); }
    Strings log;
};

TEST(TaskCatalogue, BoundOperationsRunForTheirClassOnlyAndUnboundRowsDoNothing) {
    // Binding needs the table's rows, so it is refused while no catalogue is built.
    EXPECT_FALSE(bind_task_operations(unit_task::animal_sleep, {})); // not built
    BuiltTaskCatalogue catalogue;
    // Wraps the member functions as operations in the order begin, process, finished, end. The
    // null leaves the end out, and changing away from the task must cope with that.
    constexpr TaskOperations sleep =
        member_task_operations<&Sleeper::begin, &Sleeper::step, &Sleeper::finished, nullptr>();
    EXPECT_TRUE(bind_task_operations(unit_task::animal_sleep, sleep));
    // Valid tasks run from 1 to task_count; this line and the next try the numbers just outside
    // both ends.
    EXPECT_FALSE(bind_task_operations(0, sleep));
    EXPECT_FALSE(bind_task_operations(task_count + 1, sleep));

    Sleeper zebra(species_class(49)), visitor(UnitClass::visitor);
    // Both units go through the same steps. The zebra performs the sleep, the visitor does not,
    // and the difference shows in their logs.
    for (Sleeper* u : {&zebra, &visitor}) {
        u->set_task(unit_task::animal_sleep, 0);
        u->process_task();
        // A negative result has to reach the finished operation unchanged, as -2.
        u->notify_task(-2);
        u->set_task(unit_task::animal_walk_around, 0); // ends the sleep (no end operation), begins an unbound row
        u->process_task();
    }
    // Three entries and no more: ending the sleep and running the unbound row added nothing.
    EXPECT_EQ(zebra.log, (Strings{"begin", "process", "finished -2"}));
    EXPECT_EQ(visitor.log, Strings{});
    EXPECT_EQ(zebra.task.task, unit_task::animal_walk_around); // an unbound row keeps its unit

    build_task_catalogue(); // afresh: the binding is gone
    zebra.set_task(unit_task::animal_sleep, 0);
    // Still the three entries from before. With the binding gone, starting the sleep again no
    // longer calls begin, which would have made a fourth.
    EXPECT_EQ(zebra.log.size(), 3u);
}

} // namespace
