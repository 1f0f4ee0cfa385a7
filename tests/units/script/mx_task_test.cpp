// The task expressions' variables and functions: the clock and the zoo, the unit's own fields read by
// kind, the named constants, and the visitor surplus the departing visitors read.
#include "data/game_side.h"
#include "engine/misc.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/script/mx_task.h"
#include "units/tasks/task_constants.h"
#include "world/park/zoo.h"
#include "world/visitor_side.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using test::FixtureUnit;
using test::SmallZoo;

// The game shell's clock at a minute and a season the test sets.
class Clock : public GameSide {
public:
    float minute_of_day() override { return minute; }
    uint32_t season() override { return season_now; }
    // Tests write these two directly, and the next expression evaluated sees the new time or
    // season.
    float minute = 600;
    uint32_t season_now = 0;
};

class TaskExpressions : public testing::Test {
protected:
    // Parses afresh on each call, so constants set beforehand are picked up. Without a unit the
    // expression runs with a null context.
    double eval(const std::string& text, Unit* unit = nullptr) {
        MXTask e;
        e.parse(text.c_str());
        return e.evaluate_for(unit);
    }

    Clock clock;
    // Declared after clock, so it is destroyed first and the clock is still alive when its
    // installation ends.
    test::Installed<GameSide> clock_scope{clock};
    test::BuiltTaskCatalogue catalogue;
};

struct ClockCase {
    const char* label;
    float minute;
    const char* text;
    double value;
};

// Night is after minute 1200 or before 120, both bounds excluded. info_duration counts forward
// through midnight: from 1430 to 10 is 10 + 10 = 20 minutes, and an equal start gives 0, not a
// whole day. Functions called with the wrong number of arguments give 0. Task and health names
// match in any case but variables do not: IS_NIGHT at minute 1300 counts as 0 and leaves the 5.
// fmodf keeps the sign of its first argument, hence -1 for -7 and 3.
const ClockCase clock_cases[] = {
    {"night_from_after_1200", 1200.0f, "is_night", 0},
    {"night_just_after_1200", 1200.5f, "is_night", 1},
    {"night_before_120", 119.0f, "is_night", 1},
    {"day_at_120", 120.0f, "is_night", 0},
    {"minute", 612.5f, "info.game_minute", 612.5},
    {"duration_through_midnight", 10.0f, "info_duration(1430)", 20},
    {"duration_none", 10.0f, "info_duration(10)", 0},
    {"if_else_false", 0, "if_else(0, 5, 7)", 7},
    {"if_else_true", 0, "if_else(0.5, 5, 7)", 5},
    {"if_else_two_arguments", 0, "if_else(1, 5)", 0},
    {"fmodf", 0, "fmodf(7, 3)", 1},
    {"fmodf_negative", 0, "fmodf(0 - 7, 3)", -1},
    {"fmodf_three_arguments", 0, "fmodf(7, 3, 1)", 0},
    {"task_name", 0, "UNIT_TASK_IDLE", 538},
    {"task_name_any_case", 0, "unit_task_idle == 538", 1},
    {"condition_name", 0, "COND_DEFAULT + 100", 100},
    {"health_name", 0, "HEALTH_SICK", 3},
    {"health_name_any_case", 0, "health_weak", 7},
    {"shelter_reason", 0, "LIVE_INSIDE_SHELTER_REASON_RAIN_OR_SNOW", -1},
    {"names_are_case_sensitive", 1300.0f, "IS_NIGHT + 5", 5},
    {"unknown_name", 0, "no_such_name + 2", 2},
};

class ClockExpressions : public TaskExpressions, public testing::WithParamInterface<ClockCase> {};

TEST_P(ClockExpressions, Value) {
    clock.minute = GetParam().minute;
    EXPECT_NEAR(eval(GetParam().text), GetParam().value, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(TaskExpressions, ClockExpressions, testing::ValuesIn(clock_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TaskExpressions, SeasonsAndTaskConstants) {
    // The season names act as flags for the current season rather than as numbers: with season 2,
    // SEASON_AUTUMN is 1 and the other three add up to 0.
    clock.season_now = 2;
    EXPECT_EQ(eval("SEASON_AUTUMN"), 1);
    EXPECT_EQ(eval("SEASON_SPRING + SEASON_SUMMER + SEASON_WINTER"), 0);
    // Set before the expressions below are parsed, as the named levels take their values from
    // here.
    task_constants.eat = 40;
    task_constants.mating = 75;
    EXPECT_EQ(eval("TASK_START_EAT_LEVEL"), 40);
    EXPECT_EQ(eval("TASK_START_MATE_LEVEL"), 75);
}

TEST_F(TaskExpressions, RandomRangeDrawsAFloatFromTheSharedGenerator) {
    misc.set_seed(12345);
    // A second generator with the same seed runs in step with the shared one, so a missing or
    // extra draw shows as a difference.
    Misc copy;
    copy.set_seed(12345);
    MXTask e;
    e.parse("random_range(10, 20)");
    // Becomes true once a draw has a fractional part, which rules out whole numbers being drawn
    // from the range.
    bool fraction = false;
    for (int k = 0; k < 20; ++k) {
        const double v = e.evaluate_for(nullptr);
        EXPECT_EQ(v, copy.random_float(10, 20)); // one draw per evaluation
        EXPECT_GE(v, 10);
        // The upper bound itself is excluded.
        EXPECT_LT(v, 20);
        fraction = fraction || v != std::floor(v);
    }
    EXPECT_TRUE(fraction);
    // Both branches of if_else are worked out, so both draw.
    eval("if_else(1, random_range(0, 1), random_range(0, 1))");
    // Two raw steps bring the copy level with the two draws made above, the unused branch's
    // included; equal seeds then prove that there were no others.
    copy.random_raw();
    copy.random_raw();
    EXPECT_EQ(misc.get_seed(), copy.get_seed());
    // With one argument it is no function: nothing drawn.
    eval("random_range(5)");
    EXPECT_EQ(misc.get_seed(), copy.get_seed());
}

// Reads a visitor's field as a visitor and as 0 for any other kind.
struct KindCase {
    const char* label;
    const char* text;
    UnitClass cls;
    TaskField field;
    double value;
};

// The expected value is 33 where the name applies to the unit's kind and 0 elsewhere: sleepy_level
// gives 33 for an animal but 0 for a visitor, and tired_level the reverse.
const KindCase kind_cases[] = {
    {"visitor_hunger", "hungry_level", UnitClass::visitor, TaskField::hunger, 33},
    {"animal_hunger", "hungry_level", species_class(49), TaskField::hunger, 33},
    {"keeper_hunger", "hungry_level", UnitClass::zoo_keeper, TaskField::hunger, 0},
    {"visitor_thirst", "thirsty_level", UnitClass::visitor, TaskField::thirst, 33},
    {"visitor_tired", "tired_level", UnitClass::visitor, TaskField::tiredness, 33},
    {"animal_tired", "tired_level", species_class(49), TaskField::tiredness, 0},
    {"visitor_umbrella", "visitor_has_umbrella", UnitClass::visitor, TaskField::carried_umbrella, 33},
    {"animal_sleepy", "sleepy_level", species_class(9), TaskField::sleepiness, 33},
    {"visitor_sleepy", "sleepy_level", UnitClass::visitor, TaskField::sleepiness, 0},
    {"animal_age", "age", UnitClass::animal, TaskField::age, 33},
    {"animal_compatibility", "comfort_by_compatibility", species_class(2), TaskField::compatibility_comfort, 33},
    {"animal_female", "is_female", species_class(2), TaskField::is_female, 33},
    {"koala_on_tree", "koala_is_on_tree", species_class(21), TaskField::koala_is_on_tree, 33},
    {"visitor_species_field", "koala_is_on_tree", UnitClass::visitor, TaskField::koala_is_on_tree, 0},
    {"zebra_leader", "is_leader", species_class(49), TaskField::is_leader, 33},
};

class KindExpressions : public TaskExpressions, public testing::WithParamInterface<KindCase> {};

TEST_P(KindExpressions, AFieldReadsOnlyForItsKind) {
    const KindCase& c = GetParam();
    FixtureUnit u(c.cls);
    // The field is filled in even for kinds that must read 0, so a 0 comes from the check of the
    // kind and not from missing data.
    u.fields[c.field] = 33;
    EXPECT_EQ(eval(c.text, &u), c.value);
    EXPECT_EQ(eval(c.text), 0); // no unit
}

INSTANTIATE_TEST_SUITE_P(TaskExpressions, KindExpressions, testing::ValuesIn(kind_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TaskExpressions, VisitorNeedsTogetherAndAnimalHealth) {
    FixtureUnit visitor(UnitClass::visitor);
    visitor.fields = {
        {TaskField::hunger, 10}, {TaskField::thirst, 40}, {TaskField::natural_call, 5}, {TaskField::tiredness, 20}};
    // The total is 10 + 40 + 5 + 20 = 75, and the largest of the four is the thirst of 40.
    EXPECT_EQ(eval("total_needs_level", &visitor), 75);
    EXPECT_EQ(eval("max_needs_level", &visitor), 40);

    FixtureUnit zebra(species_class(49)), keeper(UnitClass::zoo_keeper);
    // Health 2 still counts as healthy and 3, the value of HEALTH_SICK, does not.
    zebra.fields[TaskField::health] = 2;
    EXPECT_EQ(eval("is_healthy", &zebra), 1);
    zebra.fields[TaskField::health] = 3;
    EXPECT_EQ(eval("is_healthy", &zebra), 0);
    EXPECT_EQ(eval("is_healthy", &keeper), 0); // no animal: no health
}

TEST_F(TaskExpressions, HungerOfAnAnimalById) {
    SmallZoo park(16, 16);
    FixtureUnit& zebra = park.add_unit(species_class(49), 2, 2);
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 4, 4);
    zebra.fields = {{TaskField::hunger, 70}, {TaskField::thirst, 20}};
    visitor.fields[TaskField::hunger] = 55;
    // The ids come from the park, so the texts are put together at run time.
    const std::string zebra_id = std::to_string(zebra.id), visitor_id = std::to_string(visitor.id);
    // The visitor's own hunger is 55, so 70 shows that the argument decides, not the unit the
    // expression runs for.
    EXPECT_EQ(eval("hungry_level(" + zebra_id + ")", &visitor), 70);
    EXPECT_EQ(eval("thirsty_level(" + zebra_id + ".9)", &visitor), 20); // the id truncated
    EXPECT_EQ(eval("hungry_level(" + visitor_id + ")", &zebra), 0);     // no animal
    // No unit in this park has the id 999, and an id that is not found gives 0.
    EXPECT_EQ(eval("hungry_level(999)", &zebra), 0);
    EXPECT_EQ(eval("this", &zebra), zebra.id);
}

TEST_F(TaskExpressions, ThePlaceOfTheUnit) {
    {
        // This zoo has a block of its own, so it is gone before the second one is built.
        SmallZoo caged(8, 8);
        caged.cage(0, 0, 3, 3);
        EXPECT_EQ(eval("is_in_cage", &caged.add_unit(species_class(49), 2, 2)), 1);
        EXPECT_EQ(eval("is_in_cage", &caged.add_unit(species_class(49), 5, 5)), 0);
    }
    SmallZoo park(16, 16);
    park.road(8, 8);
    FixtureUnit& on_road = park.add_unit(UnitClass::visitor, 8, 8);
    FixtureUnit& off_road = park.add_unit(UnitClass::visitor, 2, 2);
    EXPECT_EQ(eval("is_on_road", &on_road), 1);
    EXPECT_EQ(eval("is_on_road", &off_road), 0);

    // A pond deep enough to swim in.
    park.heights(10, 10, 13, 13, -40.0f);
    // The pond covers cells 10 to 13 both ways. The unit at 11 lies wholly within it, while the
    // one at 13 reaches past the last cell, so is_in_water needs the whole unit over water.
    for (int x = 10; x <= 13; ++x)
        for (int z = 10; z <= 13; ++z) park.zoo.cell(x, z)->set_water_kind(water_pond);
    FixtureUnit& swimmer = park.add_unit(species_class(9), 11, 11, 2);
    FixtureUnit& at_shore = park.add_unit(species_class(9), 13, 13, 2); // half on dry ground
    EXPECT_EQ(eval("is_in_water", &swimmer), 1);
    EXPECT_EQ(eval("is_in_water", &at_shore), 0);
    // is_swimming is checked after this field is set, whereas the tests of is_in_water above
    // already ran without it.
    swimmer.in_water = 1;
    EXPECT_EQ(eval("is_swimming", &swimmer), 1);
    swimmer.action.kind = 47; // a sitting pose
    EXPECT_EQ(eval("is_sitting", &swimmer), 1);
    swimmer.action.kind = 57;
    EXPECT_EQ(eval("is_sitting", &swimmer), 0);
}

// The visitors' groups as their units tell them.
class UnitGroups : public VisitorSide {
public:
    UnitBody* group_leader(const UnitBody* visitor) override {
        // unit_of gives back a const unit here, but its group_leader call needs a mutable one.
        return const_cast<Unit*>(unit_of(visitor))->group_leader();
    }
};

TEST_F(TaskExpressions, TooManyVisitorsCountsEachLeavingGroupOnce) {
    SmallZoo park(16, 16);
    UnitGroups groups;
    // Declared after groups so that the installation ends before the object it refers to is
    // destroyed.
    test::Installed<VisitorSide> groups_scope(groups);
    FixtureUnit& leader = park.add_unit(UnitClass::visitor, 1, 1);
    for (int k = 0; k < 3; ++k) {
        FixtureUnit& member = park.add_unit(UnitClass::visitor, 2 + k, 1);
        member.leader = &leader;
        // Their own leaving must not count while the leader stays: the surplus below is still the
        // full 7 - 4 = 3.
        member.task.task = 462; // members leave with their leader
    }
    FixtureUnit& alone = park.add_unit(UnitClass::visitor, 8, 8);
    Zoo& zoo = park.zoo;

    // Target and count are written directly after the units are added, so they need not agree with
    // the five visitors standing in the park.
    zoo.visitor_target = 4;
    zoo.visitor_count = 4;
    EXPECT_EQ(eval("zoo_too_many_visitor", &alone), 0); // at the target
    zoo.visitor_count = 7;
    EXPECT_EQ(zoo.too_many_visitors(), 3);
    leader.task.task = 462; // the group of four leaves
    // A leaving group takes one off the surplus however many members it has: 3 - 1 = 2, and once
    // the lone visitor leaves as well, 3 - 2 = 1.
    EXPECT_EQ(eval("zoo_too_many_visitor", &alone), 2);
    alone.task.task = 462;
    EXPECT_EQ(zoo.too_many_visitors(), 1);
    zoo.visitor_count = 5;
    // The surplus of 5 - 4 = 1 less two leaving groups would be -1; the result stops at 0, as it
    // does below when the count is under the target.
    EXPECT_EQ(zoo.too_many_visitors(), 0); // the leaving groups cover the surplus
    zoo.visitor_count = 3;
    EXPECT_EQ(zoo.too_many_visitors(), 0);
}

} // namespace
