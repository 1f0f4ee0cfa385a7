// Chasing and mating between two units, meetings, and the state queries of one unit.
#include "data/game_side.h"
#include "data/living/action_names.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "engine/calendar.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/moves_park.h"
#include "units/orders/unit_order_table.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

namespace {

using test::FixtureUnit;
using test::MovesPark;

// The default class of lion(). Its chases follow the relation table, whereas classes 22 and 37
// also chase their own subspecies.
constexpr UnitClass lion_class = species_class(23);

// Subspecies 1 kills subspecies 2 (and not the other way round); both mate from March to May.
class SpeciesRelations {
public:
    // Fills the global species tables for the life of the object. The nine relations form a 3 by 3
    // table of hunter and prey, addressed with ids from 1. A relation has a direction: setting (1,
    // 2) leaves (2, 1) at none.
    SpeciesRelations() {
        species_res.subspecies.reset(3);
        species_res.relations.assign(9, relation_none);
        *species_res.get_relation(1, 2) = relation_kill;
        for (int s = 1; s <= 3; ++s) {
            species_res.get_subspecies(s)->start_mating_month = 3;
            species_res.get_subspecies(s)->end_mating_month = 5;
        }
    }
    ~SpeciesRelations() { species_res.deinit(); }
};

// Supplies the date that can_mate checks against the mating months. It starts on 10 April, inside
// the March to May season, and a test moves it by assigning day.
class CalendarDay : public GameSide {
public:
    uint32_t day = static_cast<uint32_t>(calendar.day_number(2024, 4, 10));
    uint32_t clock_date() override { return day; }
};

class PairTest : public ::testing::Test {
protected:
    // These limits are globals, so they are set before every test. A chase needs a distance below
    // 4 and a strength and fierceness that together reach 100, each with weight 1.
    void SetUp() override {
        unit_maxchase = 4;
        uanimal_chasestm = 1;
        uanimal_chasefim = 1;
        uanimal_chasecmp = 100;
    }

    // An adult lion (or another class) of the subspecies, fit to chase.
    FixtureUnit& lion(int x, int z, uint16_t subspecies = 1, UnitClass cls = lion_class) {
        FixtureUnit& u = moves.park.add_unit(cls, x, z);
        u.species_model_row = MovesPark::land_model;
        u.subspecies_index = subspecies;
        u.adult = true;
        u.stamina_value = 50;
        u.strength_value = 60;
        u.fierceness_value = 50;
        u.health = 1;
        return u;
    }

    // Declared before the park, so the species tables exist before any unit is made and are
    // released only after the park has been destroyed.
    SpeciesRelations relations;
    MovesPark moves;
    Zoo& zoo = moves.park.zoo;
};

// The chaser (subspecies 1) in the cage at (1, 1); the other (subspecies 2) where the row puts it.
struct ChaseCase {
    const char* name;
    int other_x, other_z;
    bool chases;
};

class ChaseDistance : public PairTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(ChaseDistance, OnlyWithinOneCageAndUnderMaxChase) {
    // Adds a second cage beside the one that MovesPark provides, for the row whose prey stands
    // across the fence.
    moves.park.cage(6, 1, 7, 5);
    FixtureUnit& chaser = lion(1, 1);
    FixtureUnit& prey = lion(GetParam().other_x, GetParam().other_z, 2);
    // From x 1 to x 4 is a distance of 3 and allowed, while x 5 is exactly 4 and refused. The prey
    // at (1, 0) is only one cell away, so there the cage and not the distance refuses the chase.
    EXPECT_EQ(chaser.can_chase(&prey), GetParam().chases);
}

INSTANTIATE_TEST_SUITE_P(Places, ChaseDistance,
                         ::testing::Values(ChaseCase{"same_cage_under_max_chase", 4, 1, true},
                                           ChaseCase{"same_cage_at_max_chase", 5, 1, false},
                                           ChaseCase{"neighbouring_cage_beside_the_fence", 6, 1, false},
                                           ChaseCase{"outside_every_cage", 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PairTest, ChaseNeedsStaminaAboveThirtyAndEnoughStrength) {
    FixtureUnit& chaser = lion(2, 2);
    FixtureUnit& prey = lion(3, 2, 2);
    // Exactly 30 is refused and 30.5 is enough, so the limit itself does not count as fit.
    chaser.stamina_value = 30;
    EXPECT_FALSE(chaser.can_chase(&prey));
    chaser.stamina_value = 30.5f;
    EXPECT_TRUE(chaser.can_chase(&prey));
    // Fierceness stays at 50, so strength 49 gives 99, one short of the limit. Strength 50 gives
    // exactly 100, which is accepted.
    chaser.strength_value = 49;
    EXPECT_FALSE(chaser.can_chase(&prey));
    chaser.strength_value = 50;
    EXPECT_TRUE(chaser.can_chase(&prey));
    chaser.adult = false;
    EXPECT_FALSE(chaser.can_chase(&prey));
}

TEST_F(PairTest, ChaseFollowsTheRelationOfTheSubspecies) {
    FixtureUnit& a = lion(2, 2);
    FixtureUnit& b = lion(3, 2, 2);
    FixtureUnit& c = lion(2, 3);
    // Only the entry (1, 2) is a kill, so the same pair is allowed one way and refused the other.
    // The unit itself and a null target are refused as well, so callers need not filter them out
    // first.
    EXPECT_TRUE(a.can_chase(&b));
    EXPECT_FALSE(b.can_chase(&a));
    EXPECT_FALSE(a.can_chase(&c)); // one subspecies has no relation with itself
    EXPECT_FALSE(a.can_chase(&a));
    EXPECT_FALSE(a.can_chase(nullptr));
}

TEST_F(PairTest, LeopardsAndRhinosChaseTheirOwnKind) {
    // Subspecies 3 has no kill relation with any other, so the relation table cannot explain this
    // chase. It is allowed because both have the same class and subspecies.
    FixtureUnit& leopard = lion(2, 2, 3, species_class(22));
    FixtureUnit& other = lion(3, 2, 3, species_class(22));
    EXPECT_TRUE(leopard.can_chase(&other));
    // Only the subspecies changes here. Sharing the class is not enough.
    other.subspecies_index = 21;
    EXPECT_FALSE(leopard.can_chase(&other));
    FixtureUnit& rhino = lion(2, 4, 3, species_class(37));
    FixtureUnit& rhino2 = lion(3, 4, 3, species_class(37));
    EXPECT_TRUE(rhino.can_chase(&rhino2));
    rhino2.subspecies_index = 2;
    EXPECT_FALSE(rhino.can_chase(&rhino2));
}

// The conditions that stop a chase, by their names; the codes are the names' 0-based positions.
struct ConditionCase {
    const char* condition;
    bool chases;
};

class ChaseCondition : public PairTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ChaseCondition, ExcludedConditionsStopTheChase) {
    FixtureUnit& chaser = lion(2, 2);
    FixtureUnit& prey = lion(3, 2, 2);
    chaser.condition = find_condition_index(GetParam().condition);
    // A name that is not found must stop the row here. Otherwise a row that expects a chase could
    // pass without having tested its condition.
    ASSERT_GE(chaser.condition, 0);
    EXPECT_EQ(chaser.can_chase(&prey), GetParam().chases);
}

// The exclusions are picked one by one and form no simple range: tired may chase but sleepy may
// not, and riding an adult stops a chase while its sick variant does not.
INSTANTIATE_TEST_SUITE_P(Conditions, ChaseCondition,
                         ::testing::Values(ConditionCase{"COND_DEFAULT", true}, ConditionCase{"COND_EXCITED", false},
                                           ConditionCase{"COND_TIRED", true}, ConditionCase{"COND_SLEEPY", false},
                                           ConditionCase{"COND_KOALA_RIDING_ADULT", false},
                                           ConditionCase{"COND_KOALA_RIDING_ADULT_SICK", true},
                                           ConditionCase{"COND_KOALA_ON_TREE", false}),
                         [](const auto& info) { return std::string(info.param.condition); });

TEST_F(PairTest, VisitorsNeverChaseAndStaffChaseOnlyAnimals) {
    FixtureUnit& keeper = moves.park.add_unit(UnitClass::zoo_keeper, 2, 2);
    FixtureUnit& visitor = moves.visitor(3, 2);
    FixtureUnit& prey = lion(2, 3);
    // The class rules differ by direction. A keeper chases the animal but not the visitor, and the
    // animal chases the visitor but not the keeper, so swapping chaser and target changes the
    // answer.
    EXPECT_TRUE(keeper.can_chase(&prey));
    EXPECT_FALSE(keeper.can_chase(&visitor));
    EXPECT_FALSE(visitor.can_chase(&prey));
    EXPECT_TRUE(prey.can_chase(&visitor)); // an animal may chase a person
    EXPECT_FALSE(prey.can_chase(&keeper));
}

TEST_F(PairTest, FreeUnitOffTheMapNeverChasesOrIsChased) {
    FixtureUnit& chaser = lion(2, 2);
    FixtureUnit& prey = lion(3, 2, 2);
    // This takes the prey's mark off the map while its cell stays as it was. A land unit without
    // that mark is refused as a target, although it is adjacent and otherwise suitable.
    prey.clear_occupancy();
    EXPECT_FALSE(chaser.can_chase(&prey));
    prey.in_water = 1; // not free: the missing mark does not matter
    EXPECT_TRUE(chaser.can_chase(&prey));
}

TEST_F(PairTest, PartnerThatIsGoneIsNotChased) {
    FixtureUnit& chaser = lion(2, 2);
    FixtureUnit& prey = lion(3, 2, 2);
    chaser.set_partner(&prey);
    ASSERT_TRUE(chaser.can_chase(chaser.partner()));
    // The id is copied first because prey must not be used once it has been removed.
    const int16_t id = prey.id;
    unit_array.remove(id);
    FixtureUnit& newcomer = lion(3, 2, 2); // takes the same id
    // Without the reuse of the id the test would prove nothing. The newcomer is a fit target in
    // the same cell, so the refusal below can only come from partner() not taking it for the old
    // partner.
    ASSERT_EQ(newcomer.id, id);
    EXPECT_FALSE(chaser.can_chase(chaser.partner()));
}

class MatingTest : public PairTest {
protected:
    void SetUp() override {
        PairTest::SetUp();
        male.gender = 'M';
        female.gender = 'F';
    }
    CalendarDay date;
    // This holds a reference to date, so date has to be declared before it and is destroyed after
    // it.
    test::Installed<GameSide> date_scope{date};
    // The pair is made while the fixture is constructed, before SetUp runs. lion() needs only the
    // base's park and tables, which exist by then; the genders follow in SetUp.
    FixtureUnit& male = lion(2, 2);
    FixtureUnit& female = lion(3, 2);
};

TEST_F(MatingTest, IdealPairMatesOnlyInItsMonths) {
    EXPECT_TRUE(male.can_mate(&female));
    // The first of June is refused and the first of March accepted, so the start month counts from
    // its first day.
    date.day = static_cast<uint32_t>(calendar.day_number(2024, 6, 1));
    EXPECT_FALSE(male.can_mate(&female));
    date.day = static_cast<uint32_t>(calendar.day_number(2024, 3, 1));
    EXPECT_TRUE(male.can_mate(&female));
}

TEST_F(MatingTest, PairMustBeHealthyAdultsOfTwoGendersOfOneSubspecies) {
    // Each row breaks a single condition, so every refusal can be traced to one cause. The lambdas
    // capture nothing and therefore convert to plain function pointers.
    struct Spoil {
        const char* name;
        void (*apply)(FixtureUnit& female);
    };
    const Spoil spoils[] = {
        {"same gender", [](FixtureUnit& f) { f.gender = 'M'; }},
        {"young", [](FixtureUnit& f) { f.adult = false; }},
        {"sick", [](FixtureUnit& f) { f.health = 3; }},
        {"injured", [](FixtureUnit& f) { f.injury_value = 0.5f; }},
        {"other subspecies", [](FixtureUnit& f) { f.subspecies_index = 2; }},
    };
    for (const Spoil& s : spoils) {
        // A fresh female is made for each row, so the damage from one row does not carry over into
        // the next.
        FixtureUnit& f = lion(3, 3);
        f.gender = 'F';
        // Health 2 still passes, while the "sick" row sets 3, which puts the limit between the
        // two.
        f.health = 2;
        // The pair is first shown to be able to mate. Without this, the refusal after spoiling
        // could have some other cause.
        ASSERT_TRUE(male.can_mate(&f)) << s.name;
        s.apply(f);
        EXPECT_FALSE(male.can_mate(&f)) << s.name;
    }
}

TEST_F(MatingTest, PlaceTestFollowsTheSpeciesModel) {
    female.set_cell_position(7, 7); // outside the cage
    EXPECT_FALSE(male.can_mate(&female));
    FixtureUnit& m = moves.animal(MovesPark::marine_model, 9, 2);
    FixtureUnit& f = moves.animal(MovesPark::marine_model, 12, 5);
    // These animals are not made by lion(), so the fields that mating depends on are filled in
    // here.
    for (FixtureUnit* u : {&m, &f}) {
        u->adult = true;
        u->health = 1;
        u->subspecies_index = 1;
    }
    m.gender = 'M';
    f.gender = 'F';
    EXPECT_TRUE(m.can_mate(&f));
    f.set_cell_position(14, 5); // out of the tank
    EXPECT_FALSE(m.can_mate(&f));
    // Only the male's model changes; the female stays marine. The pair that was just refused
    // outside the tank is now accepted, so the rule for the place comes from the unit that is
    // asked.
    m.species_model_row = MovesPark::amphibious_model;
    f.set_cell_position(14, 6);
    m.set_cell_position(14, 8);
    EXPECT_TRUE(m.can_mate(&f)); // no tank and no cage for either
}

// The follower's offset and facing for each facing of the leader (sizes 1 and 2: d = 1).
struct MeetingCase {
    uint8_t facing;
    int16_t dx, dz;
    uint8_t follower_facing;
};

class Meeting : public PairTest, public ::testing::WithParamInterface<MeetingCase> {};

TEST_P(Meeting, FollowerTakesTheTurnedOffset) {
    // Both ids are registered: 5 is the leader's earlier task and 542 the meeting task that
    // start_meeting gives to both units.
    test::RecordingTasks tasks({5, 542});
    FixtureUnit& leader = lion(1, 1);
    FixtureUnit& follower = moves.park.add_unit(lion_class, 3, 1, 2);
    leader.set_task(5, 0);
    leader.start_meeting(follower, 3, -2, GetParam().facing, 7);
    EXPECT_EQ(leader.meeting.leader, 1);
    EXPECT_EQ(follower.meeting.leader, 0);
    EXPECT_EQ(leader.meeting.offset_x, 3);
    EXPECT_EQ(leader.meeting.facing, GetParam().facing);
    EXPECT_EQ(follower.meeting.offset_x, GetParam().dx);
    EXPECT_EQ(follower.meeting.offset_z, GetParam().dz);
    EXPECT_EQ(follower.meeting.facing, GetParam().follower_facing);
    EXPECT_EQ(follower.meeting.flag, 7);
    EXPECT_EQ(leader.task.task, 542u);
    EXPECT_EQ(follower.task.task, 542u);
    // The leader's earlier task is kept beneath the meeting and can resume when it ends.
    ASSERT_EQ(leader.saved_task_count, 1);
    EXPECT_EQ(leader.saved_tasks[0].task, 5u);
    EXPECT_EQ(leader.partner(), &follower);
    EXPECT_EQ(follower.partner(), &leader);
}

INSTANTIATE_TEST_SUITE_P(Facings, Meeting,
                         ::testing::Values(MeetingCase{0, -3, 2, 0}, MeetingCase{2, 2, 4, 6}, MeetingCase{4, 4, -1, 4},
                                           MeetingCase{6, -1, -3, 2}),
                         [](const auto& info) { return "facing" + std::to_string(info.param.facing); });

TEST_F(PairTest, MeetingWithAnOddFacingStartsNothing) {
    FixtureUnit& leader = lion(1, 1);
    FixtureUnit& follower = lion(3, 1);
    leader.start_meeting(follower, 3, -2, 3, 7);
    // The facing is stored even though the meeting is refused, so a filled field in meeting does
    // not prove that one is running. The task and the partner do.
    EXPECT_EQ(leader.meeting.facing, 3);
    EXPECT_EQ(follower.meeting.offset_x, 0);
    EXPECT_EQ(leader.task.task, 0u);
    EXPECT_EQ(leader.partner(), nullptr);
}

// Running and fighting read only the running order (entry 1) of the queue.
TEST_F(PairTest, RunningAndFightingOnlyByTheRunningOrder) {
    FixtureUnit& u = lion(2, 2);
    EXPECT_FALSE(u.is_running());
    EXPECT_FALSE(u.is_fighting());
    OrderDef attacking;
    std::strcpy(attacking.name, "ORDER_ATTACKING");
    OrderQueueEntry fight;
    // The entry holds only a pointer, so the definition must outlive its time in the queue.
    fight.order.definition = &attacking;
    OrderQueueEntry chase;
    chase.kind = OrderQueueEntry::built_in_order;
    chase.unit_order.id = unit_order_id::chased;
    // append_order returns a position counted from 1. The fight is therefore the running order and
    // the chase waits behind it without counting as running.
    ASSERT_EQ(u.append_order(fight), 1);
    ASSERT_EQ(u.append_order(chase), 2);
    EXPECT_TRUE(u.is_fighting());
    EXPECT_FALSE(u.is_running());
    // Removing the first entry moves the chase into its place, and both answers swap.
    u.remove_order(1);
    EXPECT_TRUE(u.is_running());
    EXPECT_FALSE(u.is_fighting());
}

struct RunTaskCase {
    uint32_t task;
    bool saved; // the task is the saved one, under another current task
    bool running;
};

class RunAroundTask : public PairTest, public ::testing::WithParamInterface<RunTaskCase> {};

TEST_P(RunAroundTask, RunningByTheTaskInQuestion) {
    FixtureUnit& u = lion(2, 2);
    if (GetParam().saved) {
        u.task.task = GetParam().task;
        // push_task saves the current task, and another is then put on top. The row with 278 must
        // count as running through the saved task alone; the row that saves 3 shows that merely
        // having a saved task is not enough.
        u.push_task();
        u.task.task = 3;
    } else {
        u.task.task = GetParam().task;
    }
    EXPECT_EQ(u.is_running(), GetParam().running);
}

INSTANTIATE_TEST_SUITE_P(Tasks, RunAroundTask,
                         ::testing::Values(RunTaskCase{8, false, true}, RunTaskCase{125, false, true},
                                           RunTaskCase{278, true, true}, RunTaskCase{279, false, true},
                                           RunTaskCase{7, false, false}, RunTaskCase{3, true, false}));

TEST_F(PairTest, SleepingAndSittingByTaskAndAction) {
    FixtureUnit& u = lion(2, 2);
    u.asleep = true;
    // The asleep flag does not count by itself. The unit's task must be animal_sleep as well.
    EXPECT_FALSE(u.is_sleeping());
    u.task.task = unit_task::animal_sleep;
    EXPECT_TRUE(u.is_sleeping());
    u.asleep = false;
    u.action.kind = 742;
    EXPECT_TRUE(u.is_sleeping());
    FixtureUnit& young = lion(3, 3);
    // The young has neither the flag nor the sleep task, so its answer comes from its mother's
    // action: 11 is shared, 742 is not.
    young.mother = &u;
    EXPECT_FALSE(young.is_sleeping()); // her action 742 is no sleep the young shares
    u.action.kind = 11;
    EXPECT_TRUE(young.is_sleeping());
    // The values lie on and just outside both ends of the two ranges, 46 to 56 and 121 to 123,
    // whose ends are included.
    for (uint16_t kind : {45, 46, 56, 57, 120, 121, 123, 124}) {
        u.action.kind = kind;
        EXPECT_EQ(u.is_sitting(), (kind >= 46 && kind <= 56) || (kind >= 121 && kind <= 123)) << kind;
    }
}

TEST_F(PairTest, ReachAndOctantSteps) {
    FixtureUnit& u = lion(2, 2);
    for (int size : {1, 2, 3}) {
        u.size = static_cast<int16_t>(size);
        // The reach is not the size itself. The three values equal size * 3 / 2 in whole numbers:
        // 1, 3 and 4.
        EXPECT_EQ(u.reach(), size == 1 ? 1 : size == 2 ? 3 : 4);
    }
    const int16_t expected[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int d = 0; d < 8; ++d) {
        // No step contains a 9, so an output that octant_step failed to write would show up.
        int16_t dx = 9, dz = 9;
        Unit::octant_step(d, dx, dz);
        EXPECT_EQ(dx, expected[d][0]) << d;
        EXPECT_EQ(dz, expected[d][1]) << d;
    }
    int16_t dx = 9, dz = 9;
    // An octant outside 0 to 7 leaves both outputs untouched, so a caller that may pass one has to
    // initialise them.
    Unit::octant_step(8, dx, dz);
    EXPECT_EQ(dx, 9);
    EXPECT_EQ(dz, 9);
}

TEST_F(PairTest, WaterSurfaceOfPoolWaterUnderTheFootprint) {
    FixtureUnit& u = moves.animal(MovesPark::marine_model, 7, 3, 2); // one column of the tank: x 8
    // Starts at a value other than the expected 0, so the check below proves that the surface was
    // written.
    float surface = 1;
    ASSERT_TRUE(u.get_water_surface(surface));
    EXPECT_FLOAT_EQ(surface, 0.0f);
    FixtureUnit& pond = lion(2, 9); // pond water is no pool
    EXPECT_FALSE(pond.get_water_surface(surface));
}

} // namespace
