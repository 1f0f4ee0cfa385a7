// The staff base: salaries that accrue every half hour and are paid at the day's end, morale that follows
// the firm's rating, the animals and the colleagues, resignation, training, and the save records.
#include "people/staff/staff.h"

#include "data/game_play_res.h"
#include "data/game_side.h"
#include "data/living/species_res.h"
#include "people/staff/groundskeeper.h"
#include "people/staff/maintenance_worker.h"
#include "people/staff/manager.h"
#include "people/staff/marine_spec.h"
#include "people/staff/staff_game_side.h"
#include "people/staff/tour_guide.h"
#include "people/staff/zoo_keeper.h"
#include "platform/byte_stream.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"
#include "tests/support/platform/record_fields.h"
#include "tests/support/platform/test_env.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/human_side.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A staff member of a class of its own whose skill the test sets.
class StaffClerk : public UWorker {
public:
    StaffClerk() : UWorker(UnitClass::groundskeeper) {}
    // The thresholds compare the firm's rating with this value, so a plain settable field lets a
    // test place a member above, between or below them without building real skills.
    float get_skill() const override { return skill; }
    float skill = 50;
};

// Accounts that log what is booked on them: "<category> <amount>".
class StaffLedger : public ZooAccounts {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int category, float amount) override {
        // std::to_string prints a float with six decimals, so 96 in category 4 is logged as "4
        // 96.000000". Expected strings have to be built with the same call to match.
        booked.push_back(std::to_string(category) + " " + std::to_string(amount));
    }
    void add_income(int, float) override {}
    std::vector<std::string> booked;
};

// Firm and group each keep a log of their own: the inherited one holds what is booked on the firm,
// group_ledger what is booked on its group. A payment that reaches only one of them therefore
// shows.
class StaffLedgerFirm : public StaffLedger, public ZooFirm {
public:
    void move_asset(int, int, float) override {}
    // Forwards to the logging base so that an expense arriving through the ZooFirm interface lands
    // in the same log as one arriving through StaffLedger.
    void add_expense(int category, float amount) override { StaffLedger::add_expense(category, amount); }
    void add_income(int, float) override {}
    // A null answer stands for a firm without a group. The group's log still exists then and must
    // stay empty.
    ZooAccounts* group() override { return has_group ? &group_ledger : nullptr; }
    StaffLedger group_ledger;
    bool has_group = true;
};

struct StaffEconomy : EconomySide {
    // Only id 1 has a firm, which is why SetUp gives the small zoo firm_id 1. With another id the
    // zoo would have no accounts to pay from.
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &the_firm : nullptr; }
    float group_cash(const Zoo&) override { return cash; }
    float firm_rating(const Zoo&) override { return rating; }
    StaffLedgerFirm the_firm;
    float cash = 0, rating = 0;
};

// One object answers both interfaces, so it is installed twice in the fixture. A test changes
// front_end or level in one place and both sides see it.
struct StaffGame : StaffGameSide, GameSide {
    bool front_end_open() override { return front_end; }
    uint16_t scenario_level() override { return level; }
    bool front_end = false;
    uint16_t level = 0;
};

class Staff : public testing::Test {
protected:
    // Runs after the fixture's members are built, so the clerk has already been through init when
    // these values are set. The rates are globals shared by all tests, so each test starts from
    // the same set and overrides only what it is about.
    void SetUp() override {
        days_a_month(30);
        ustaff_moraincm = 1.0f;
        ustaff_moradecm = 0.5f;
        ustaff_morainsk = 0.01f;
        ustaff_moradesk = 0.02f;
        ustaff_moracons = 0.1f;
        ustaff_retiremm = 20.0f;
        ustaff_moredens = 5.0f;
        ustaff_morainab = 2.0f;
        ustaff_moradead = 0.5f;
        ustaff_morainff = 0.4f;
        ustaff_moradeff = 0.3f;
        ustaff_moradefv = 10.0f;
        ustaff_trainmax = 100.0f;
        // Ties the zoo to the one firm StaffEconomy knows; salaries are booked there.
        park.small.zoo.firm_id = 1;
        // A steady member: the rating sits between the thresholds and morale stays.
        economy.rating = 40.0f;
        // Overwrites the morale the clerk drew in init, which depended on whatever the rates and
        // the rating were at that time. With skill 50 the thresholds are 25 and 50, so a rating of
        // 40 moves nothing.
        clerk.morale = clerk.long_term_morale = 60.0f;
    }
    void TearDown() override { game_play_res.release(); }

    // Writes a fresh gameplay file and loads it again. The old data is released first, so a test
    // can call this after SetUp has already loaded 30 days, as the salary rows do.
    void days_a_month(int days) {
        dir.write("RESOURCE/GAMEPLAY.RES",
                  test::pack_image({{"INFO", "{INFO}\r\n[GM/GD] " + std::to_string(days) + "\r\n"}}));
        game_play_res.release();
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    }

    // Builds a member the way the zoo expects one: registered in unit_array first, then
    // initialised, then listed in the zoo, which is how events for the whole staff reach it.
    // Morale is set last because init draws a start value of its own.
    StaffClerk& add_clerk(int human_type, int x) {
        auto* c = new StaffClerk();
        unit_array.add(c);
        c->init(park.small.index, x, 10, human_type, 'M', nullptr);
        park.small.list_unit(*c);
        c->morale = c->long_term_morale = 60.0f;
        return *c;
    }

    // Member order matters here. The economy and the game exist before the scopes that install
    // them and are destroyed after those scopes, so the installed pointers never outlive their
    // objects.
    test::TempGameDir dir;
    test::PeoplePark park;
    StaffEconomy economy;
    StaffGame game;
    test::Installed<EconomySide> economy_scope{economy};
    test::Installed<StaffGameSide> game_scope{game};
    test::Installed<GameSide> shell_scope{game};
    // Declared last because add_clerk uses the park, and init asks the installed economy for the
    // rating.
    StaffClerk& clerk = add_clerk(4, 10);
};

// ---- salary ------------------------------------------------------------------------------------------------

struct PayCase {
    // Becomes the suffix of the generated test's name, so it may hold only letters, digits and
    // underscores and must be unique within its table. The same holds for the other tables.
    const char* name;
    int days; // GM/GD
    float salary, cash;
    bool group;
    float owed;   // after one game day of half hours
    bool paid;    // booked on the firm and the group at the day's end
    float morale; // after the day's end
};

class SalaryDay : public Staff, public testing::WithParamInterface<PayCase> {};

// Runs one game day of accrual and then the payment, checking the debt before and after. The two
// steps are separate so that a row can show a debt that was built up correctly but not paid.
TEST_P(SalaryDay, AccruesEveryHalfHourAndIsPaidAtTheDaysEnd) {
    const PayCase& c = GetParam();
    days_a_month(c.days);
    clerk.salary = c.salary;
    economy.cash = c.cash;
    economy.the_firm.has_group = c.group;
    ustaff_retiremm = 0.0f; // nobody resigns
    // Forty-eight half hours make one day. With a salary of 2880 and 30 days a month each call
    // adds 2880 / 30 / 48 = 2, which comes to 96.
    for (int k = 0; k < 48; ++k) clerk.half_hourly();
    EXPECT_FLOAT_EQ(clerk.salary_owed, c.owed);
    // This is the call that settles what is owed, all at once; the half-hourly calls only add to
    // the debt.
    clerk.monthly();
    // An unpaid row expects no entry at all, not an entry of zero. That also covers the rows where
    // nothing was owed.
    const std::vector<std::string> booked =
        c.paid ? std::vector<std::string>{"4 " + std::to_string(c.owed)} : std::vector<std::string>{};
    EXPECT_EQ(economy.the_firm.booked, booked);
    EXPECT_EQ(economy.the_firm.group_ledger.booked, booked);
    EXPECT_FLOAT_EQ(clerk.salary_owed, c.paid ? 0.0f : c.owed) << "what is not paid stays owed";
    EXPECT_FLOAT_EQ(clerk.morale, c.morale);
}

// Payment needs cash of at least the whole debt: 96 pays 96, while 95.5 pays nothing, keeps the 96
// and takes ustaff_moredens, 5 points, from morale (60 to 55). A zoo without a group also keeps
// the debt, but morale stays at 60. Zero days a month must accrue nothing, although the monthly
// salary is divided by the days.
const PayCase pay_cases[] = {
    {"ADaysShareOfTheMonthIsPaid", 30, 2880, 1000, true, 96, true, 60},
    {"CashExactlyTheOwedSumPays", 30, 2880, 96, true, 96, true, 60},
    {"CashShortKeepsItOwedAndCostsMorale", 30, 2880, 95.5f, true, 96, false, 55},
    {"NoSalaryAccruesNothing", 30, 0, 1000, true, 0, false, 60},
    {"NoDaysInTheDataAccrueNothing", 0, 2880, 1000, true, 0, false, 60},
    {"AZooWithoutAGroupNeverPays", 30, 2880, 1000, false, 96, false, 60},
};

INSTANTIATE_TEST_SUITE_P(Rows, SalaryDay, testing::ValuesIn(pay_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- morale ------------------------------------------------------------------------------------------------

struct MoraleCase {
    const char* name;
    float rating, skill, morale, long_term;
    bool front_end;
    float morale_after, long_term_after;
};

class MoraleUpdate : public Staff, public testing::WithParamInterface<MoraleCase> {};

TEST_P(MoraleUpdate, FollowsTheRatingAgainstTheSkillAndDriftsSlowly) {
    const MoraleCase& c = GetParam();
    economy.rating = c.rating;
    game.front_end = c.front_end;
    // Level 1 keeps members whose long-term morale is under ustaff_retiremm. Without it, rows that
    // end low, such as the one falling to 7, could turn into resignations.
    game.level = 1; // no resignation here
    clerk.skill = c.skill;
    clerk.morale = c.morale;
    clerk.long_term_morale = c.long_term;
    clerk.update_morale();
    EXPECT_NEAR(clerk.morale, c.morale_after, 1e-4f);
    EXPECT_NEAR(clerk.long_term_morale, c.long_term_after, 1e-4f);
}

// Rates per minute, thirty minutes at a time: above 1 x skill +0.3 a point, below 0.5 x skill -0.6 a point;
// the long-term morale moves 3 toward the morale.
const MoraleCase morale_cases[] = {
    {"AboveTheUpperThresholdRises", 60, 50, 40, 40, false, 43, 43},
    {"AtTheUpperThresholdStays", 50, 50, 40, 40, false, 40, 40},
    {"AtTheLowerThresholdStays", 25, 50, 40, 40, false, 40, 40},
    {"BelowTheLowerThresholdFalls", 20, 50, 40, 40, false, 37, 37},
    {"RisesNoHigherThanAHundred", 100, 10, 95, 95, false, 100, 98},
    {"FallsNoLowerThanNothing", 0, 100, 10, 10, false, 0, 7},
    {"TheLongTermFollowsButNeverOvershoots", 40, 50, 40, 41, false, 40, 40},
    {"TheLongTermRisesTowardIt", 40, 50, 40, 20, false, 40, 23},
    {"NoDriftWhileAFrontEndScreenIsOpen", 60, 50, 40, 20, true, 43, 20},
};

INSTANTIATE_TEST_SUITE_P(Rows, MoraleUpdate, testing::ValuesIn(morale_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ResignCase {
    const char* name;
    float retire, long_term;
    uint16_t level;
    bool leaves, warned;
};

class Resignation : public Staff, public testing::WithParamInterface<ResignCase> {};

// Checks who leaves for low long-term morale and who is only warned. Both morale values start
// equal and the rating is neutral, so neither the update nor the drift shifts the value under
// test.
TEST_P(Resignation, LowLongTermMoraleEndsInAResignation) {
    const ResignCase& c = GetParam();
    ustaff_retiremm = c.retire;
    game.level = c.level;
    clerk.morale = clerk.long_term_morale = c.long_term;
    // With skill 50 this gives 37.5, between 25 and 50.
    economy.rating = 0.75f * clerk.skill; // between the thresholds
    clerk.update_morale();
    EXPECT_EQ(clerk.leaving(), c.leaves);
    // The warning flag matters only for a member who stays, so the rows that leave do not pin it.
    if (!c.leaves) {
        EXPECT_EQ((clerk.staff_flags & UStaff::flag_resign_warning) != 0, c.warned);
    }
}

const ResignCase resign_cases[] = {
    {"NoMoraleLeftAlwaysResigns", 20, 0, 0, true, false},
    {"TheFirstScenarioLevelKeepsEveryoneButWarns", 20, 0, 1, false, true},
    {"WithoutAThresholdOnlyNoMoraleResigns", 0, 0.5f, 0, false, false},
    {"AboveTheThresholdNeverResigns", 20, 20.5f, 0, false, false},
    {"AtTheThresholdInTheFirstLevelIsWarned", 20, 20, 1, false, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, Resignation, testing::ValuesIn(resign_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Staff, AResignationIsADismissalTheZooAsksOfTheFirm) {
    // A local economy that records the ids it is asked to dismiss. It is installed over the
    // fixture's own, and its rating starts at 0, which can only push morale down; at zero morale
    // that changes nothing.
    struct DismissingEconomy : StaffEconomy {
        void dismiss(Zoo&, UnitBody* u) override { dismissed.push_back(unit_of(u)->id); }
        std::vector<int16_t> dismissed;
    } firing;
    test::Installed<EconomySide> scope{firing};
    clerk.long_term_morale = clerk.morale = 0.0f;
    clerk.update_morale();
    // The request to the firm is checked after the zoo has ticked, not straight after
    // update_morale. The list must hold exactly one id, so asking twice would fail too.
    park.small.tick();
    EXPECT_EQ(firing.dismissed, std::vector<int16_t>{clerk.id});
}

struct EventCase {
    const char* name;
    int event; // 0 new animal, 1 animal death, 2 colleague hired, 3 colleague fired
    float other_skill;
    float morale_before;
    int human_type;
    float morale_after;
};

class MoraleEvents : public Staff, public testing::WithParamInterface<EventCase> {};

TEST_P(MoraleEvents, MoveMoraleWithinNoneToAHundred) {
    const EventCase& c = GetParam();
    // species_res is global, so the test fills one subspecies for itself and clears the table at
    // the end to leave nothing for the next test.
    species_res.subspecies.reset(1);
    SubspeciesInfo* sub = species_res.get_subspecies(1);
    sub->rarity = 3;
    sub->max_age = 30.0f;
    test::FixtureUnit& animal = park.small.add_unit(UnitClass::none, 2, 2);
    animal.subspecies_index = 1;
    // The age is read from the animal's task fields. Against max_age 30 an age of 10 leaves 20
    // years lost, the figure the death rows use.
    animal.fields[TaskField::age] = 10.0f;
    // Type 4 rows reuse the fixture's clerk; the others need a new member, because the human type
    // is given to init.
    StaffClerk& member = c.human_type == 4 ? clerk : add_clerk(c.human_type, 14);
    // The colleague is built for every row, but its skill counts only in the hired and fired
    // events.
    StaffClerk& other = add_clerk(4, 16);
    other.skill = c.other_skill;
    member.morale = c.morale_before;
    switch (c.event) {
    case 0: member.on_new_animal(animal); break;
    case 1: member.on_animal_death(animal); break;
    case 2: member.on_colleague_hired(other); break;
    default: member.on_colleague_fired(other); break;
    }
    EXPECT_NEAR(member.morale, c.morale_after, 1e-4f);
    species_res.subspecies.clear();
}

// Own skill 50. A birth: rarity 3 x 2; a death at 10 of 30 years: 20 x 3 x 0.5; a better newcomer: 0.4 a
// point above; a leaver: 0.3 a point above, at least 10 points.
const EventCase event_cases[] = {
    {"ABirthCheersByTheRarity", 0, 0, 60, 4, 66},
    {"ABirthCheersNoHigherThanAHundred", 0, 0, 97, 4, 100},
    {"ADeathSaddensByTheYearsLostAndTheRarity", 1, 0, 60, 4, 30},
    {"ADeathSaddensNoLowerThanNothing", 1, 0, 10, 4, 0},
    {"ABetterNewcomerCheers", 2, 70, 60, 4, 68},
    {"AWeakerNewcomerChangesNothing", 2, 30, 60, 4, 60},
    {"ALeaverBetterThanTheMemberSaddensByTheGap", 3, 80, 60, 4, 51},
    {"AWeakerLeaverStillCostsTheSmallestGap", 3, 20, 60, 4, 57},
    {"ALeaverNeverTakesMoraleBelowNothing", 3, 80, 5, 4, 0},
    {"ALeaverLeavesMoraleNoHigherThanAHundred", 3, 20, 150, 4, 100},
    {"ThePlayersKeeperIsNeverMoved", 1, 0, 60, 12, 60},
    {"ThePlayersSpecialistIsNeverMoved", 2, 70, 60, 13, 60},
};

INSTANTIATE_TEST_SUITE_P(Rows, MoraleEvents, testing::ValuesIn(event_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through human_side instead of calling the members directly, so it checks that the news
// reaches each listed member. The two events follow one another on the same morale: 60 + 3 x 2 =
// 66, then 66 - 15 = 51.
TEST_F(Staff, EveryMemberOfTheZooHearsOfABirthAndADeathThroughThePeoplesAnswers) {
    species_res.subspecies.reset(1);
    SubspeciesInfo* sub = species_res.get_subspecies(1);
    sub->rarity = 3;
    sub->max_age = 30.0f;
    test::FixtureUnit& animal = park.small.add_unit(UnitClass::none, 2, 2);
    animal.subspecies_index = 1;
    animal.fields[TaskField::age] = 20.0f;
    StaffClerk& other = add_clerk(4, 14);
    human_side().animal_born(park.small.zoo, animal);
    EXPECT_FLOAT_EQ(clerk.morale, 66.0f);
    EXPECT_FLOAT_EQ(other.morale, 66.0f);
    human_side().animal_died(park.small.zoo, animal);
    EXPECT_FLOAT_EQ(clerk.morale, 51.0f) << "10 years lost x rarity 3 x 0.5";
    EXPECT_FLOAT_EQ(other.morale, 51.0f);
    species_res.subspecies.clear();
}

// ---- training ----------------------------------------------------------------------------------------------

struct TrainingCase {
    const char* name;
    float skill, budget, rate, cost_before;
    float skill_after, cost_after;
};

class TrainingGain : public Staff, public testing::WithParamInterface<TrainingCase> {};

TEST_P(TrainingGain, RaisesTheSkillByTheBudgetsShareAndKeepsTheLargestHourlyCost) {
    const TrainingCase& c = GetParam();
    // The cost goes in and comes out through the same variable: training_gain raises it to its own
    // hourly cost if that is larger and otherwise leaves it alone.
    float cost = c.cost_before;
    EXPECT_NEAR(UStaff::training_gain(c.skill, c.budget, c.rate, cost), c.skill_after, 1e-4f);
    EXPECT_NEAR(cost, c.cost_after, 1e-4f);
}

// TrainMax 100: a budget of 48 a day at rate 2 gains 0.96 a point an hour for 2 an hour.
const TrainingCase training_cases[] = {
    {"AFullHour", 40, 48, 2, 0, 40.96f, 2},
    {"ALargerShareAlreadyCountedStays", 40, 48, 2, 3, 40.96f, 3},
    {"StopsAtAHundredAndPaysOnlyWhatItGained", 99.52f, 48, 2, 0, 100, 1},
    {"AtAHundredNothingIsGainedOrPaid", 100, 48, 2, 0, 100, 0},
    {"NoBudgetNoTraining", 40, 0, 2, 0.5f, 40, 0.5f},
};

INSTANTIATE_TEST_SUITE_P(Rows, TrainingGain, testing::ValuesIn(training_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Staff, WithoutAFullRateBudgetInTheDataTrainingChangesNothing) {
    // The gain is a share of this value, so zero would make the share meaningless. Skill and cost
    // must then come back exactly as they went in, hence the exact comparisons.
    ustaff_trainmax = 0.0f;
    float cost = 0;
    EXPECT_EQ(UStaff::training_gain(40, 48, 2, cost), 40.0f);
    EXPECT_EQ(cost, 0.0f);
}

// ---- start and records -------------------------------------------------------------------------------------

TEST_F(Staff, StartMoraleIsTheDrawnShareOfTheRatingOrItsFloor) {
    // Equal bounds take the chance out of the draw: the share is always 1.5, and the expected
    // morale follows from the rating alone.
    ustaff_morarmin = ustaff_morarmax = 1.5f;
    ustaff_moravmin = 30.0f;
    economy.rating = 50.0f;
    auto* fresh = new StaffClerk();
    unit_array.add(fresh);
    // Set before init to show that a new start wipes an old warning.
    fresh->staff_flags = UStaff::flag_resign_warning;
    fresh->init(park.small.index, 14, 10, 4, 'F', nullptr);
    EXPECT_FLOAT_EQ(fresh->morale, 75.0f);
    EXPECT_FLOAT_EQ(fresh->long_term_morale, 75.0f);
    EXPECT_EQ(fresh->staff_flags, 0);
    // A rating of 10 is lifted to the floor of 30 before the share is applied: 30 x 1.5 = 45. At
    // 90 the product is 135 and is cut to 100.
    economy.rating = 10.0f;
    fresh->init(park.small.index, 14, 10, 4, 'F', nullptr);
    EXPECT_FLOAT_EQ(fresh->morale, 45.0f) << "the rating's floor";
    economy.rating = 90.0f;
    fresh->init(park.small.index, 14, 10, 4, 'F', nullptr);
    EXPECT_FLOAT_EQ(fresh->morale, 100.0f) << "clamped";
}

// The queries give the same object back when it is of the kind asked for and null otherwise.
// as_UStaff also accepts null, so a caller can pass on a pointer that may be empty.
TEST_F(Staff, KindQueriesAnswerForStaffAndWorkersOnly) {
    EXPECT_EQ(as_UStaff(&clerk), &clerk);
    EXPECT_EQ(as_UWorker(&clerk), &clerk);
    UHuman& visitor = park.add_person(1, 3, 3);
    EXPECT_EQ(as_UStaff(&visitor), nullptr);
    EXPECT_EQ(as_UWorker(&visitor), nullptr);
    EXPECT_EQ(as_UStaff(nullptr), nullptr);
}

// Pins the save layout: the person's block, then the staff block, then the worker's training
// budget. The sizes are checked first, so the readers below start at the right offset.
TEST_F(Staff, TheRecordsFollowTheHumansFieldByField) {
    clerk.diligence = 12.5f;
    clerk.morale = 61.25f;
    clerk.long_term_morale = 58.5f;
    clerk.salary = 1200;
    clerk.salary_owed = 33.75f;
    clerk.staff_flags = UStaff::flag_resign_warning;
    clerk.training_budget = 40;
    std::vector<uint8_t> bytes;
    {
        ByteWriter out(bytes);
        clerk.write_record(out);
    }
    ASSERT_EQ(bytes.size(), UHuman::record_size + UStaff::record_size + UWorker::worker_record_size);
    ByteReader fields(bytes.data() + UHuman::record_size, bytes.size() - UHuman::record_size);
    // The values can be held exactly in a float, so the comparisons can be exact. The reads have
    // to follow the write order, with the flags as a single byte between two floats.
    EXPECT_EQ(fields.f32(), 12.5f);
    EXPECT_EQ(fields.f32(), 61.25f);
    EXPECT_EQ(fields.f32(), 58.5f);
    EXPECT_EQ(fields.f32(), 1200.0f);
    EXPECT_EQ(fields.f32(), 33.75f);
    EXPECT_EQ(fields.u8(), UStaff::flag_resign_warning);
    EXPECT_EQ(fields.f32(), 40.0f);

    StaffClerk& copy = add_clerk(4, 20);
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(copy.read_record(in));
    std::vector<uint8_t> again;
    {
        ByteWriter out(again);
        copy.write_record(out);
    }
    // Comparing the rewritten bytes covers the person's part too, which the reads above skip.
    EXPECT_EQ(again, bytes);
    // One byte short of the worker's block fails.
    ByteReader short_in(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(add_clerk(4, 22).read_record(short_in));
}

TEST_F(Staff, TheAdviceReadsAMemberAsStaffOfItsTypeAndName) {
    StaffClerk& vet = add_clerk(8, 14);
    vet.gender = 'F';
    // The %s is there on purpose: the name must come out unchanged and never be treated as a
    // format string.
    vet.set_name("Dr %s Ng");
    const StaffAdvice advice(vet);
    EXPECT_EQ(advice.advice_kind(), advice_staff);
    EXPECT_STREQ(advice.display_name(), "Dr %s Ng");
    EXPECT_EQ(advice.gender(), 'F');
    EXPECT_EQ(advice.human_type(), 8);
    // The cast compares the pointers as the Unit base, the type the advice hands out.
    EXPECT_EQ(advice.expression_context(), static_cast<const Unit*>(&vet));
    EXPECT_EQ(advice.subspecies(), 0);
}

// ---- every kind's record, field by field --------------------------------------------------------------------

// A kind's own fields after the staff's (and a worker's) in the order they are written.
struct StaffRecordCase {
    const char* name;
    int human_type;
    // Adds the kind's own fields in save order. The casts inside are to references, so a human
    // type that builds another class throws instead of reading wrong memory.
    void (*own)(UHuman&, test::RecordFields&);
};

const StaffRecordCase staff_record_cases[] = {
    {"Keeper", 2,
     [](UHuman& h, test::RecordFields& f) {
         auto& k = dynamic_cast<UZooKeeper&>(h);
         f.add(&k.skills.subdue).add(&k.skills.animal_care).add(&k.skills.feed).add(&k.skills.cure);
         f.add(&k.feed_cage).add(&k.stop_cage).add(&k.stop_count);
         // The food choices are written one after another, directly before their count.
         for (uint16_t& choice : k.food_choices) f.add(&choice);
         f.add(&k.food_choice_count, 3).add(&k.car_part_item).add(&k.car_item).add(&k.shots);
     }},
    {"MarineSpecialist", 3,
     [](UHuman& h, test::RecordFields& f) {
         auto& m = dynamic_cast<UMarineSpec&>(h);
         f.add(&m.skills.subdue).add(&m.skills.animal_care).add(&m.skills.feed).add(&m.skills.cure);
         f.add(&m.feed_tank).add(&m.stop_cage).add(&m.stop_count).add(&m.car_part_item).add(&m.car_item);
         f.add(&m.shots).add(&m.stop_tank).add(&m.stop_tank_count).add(&m.carried_food).add(&m.bucket_item);
         // The fixed zeros are bytes in the record that no field fills here; they keep the fields
         // after them at their offsets.
         f.fixed({0, 0, 0, 0}).add(&m.bottle_item).fixed({0, 0, 0, 0, 0, 0}).add(&m.climbing).add(&m.stair_item);
     }},
    {"Groundskeeper", 4,
     [](UHuman& h, test::RecordFields& f) {
         auto& g = dynamic_cast<UGroundsKeeper&>(h);
         f.add(&g.cleaning).add(&g.last_rubbish_id).add(&g.last_road_tile_id).add(&g.search_count);
     }},
    {"MaintenanceWorker", 5,
     [](UHuman& h, test::RecordFields& f) {
         auto& w = dynamic_cast<UMaintWorker&>(h);
         f.add(&w.technical_skill).add(&w.tool_item_info).add(&w.second_prop_item_info).add(&w.work_sign_id);
         f.add(&w.last_target_id).add(&w.same_target_visits);
     }},
    {"Manager", 6,
     [](UHuman& h, test::RecordFields& f) {
         auto& m = dynamic_cast<UManager&>(h);
         // No research slots: their word and count are 0.
         f.add(&m.management).add(&m.knowledge).fixed({0, 0, 0, 0, 0, 0}).add(&m.office_id).add(&m.office_time);
     }},
    {"TourGuide", 9,
     [](UHuman& h, test::RecordFields& f) {
         auto& t = dynamic_cast<UTourGuide&>(h);
         f.add(&t.communication).add(&t.guide_block_x).add(&t.guide_block_y).add(&t.guide_block_value);
     }},
};

class StaffRecordFields : public Staff, public testing::WithParamInterface<StaffRecordCase> {};

// Every field gets a value of its own: the bytes after the person's record are those fields in their order, and
// the record read back writes the same bytes, so a field swapped, dropped or written as 0 shows.
TEST_P(StaffRecordFields, EveryFieldIsWrittenInItsPlaceAndReadsBack) {
    const StaffRecordCase& c = GetParam();
    UHuman& a = park.add_person(c.human_type, 3, 3);
    UStaff& staff = *as_UStaff(&a);
    test::RecordFields fields;
    fields.add(&staff.diligence).add(&staff.morale).add(&staff.long_term_morale).add(&staff.salary);
    fields.add(&staff.salary_owed).add(&staff.staff_flags);
    // Only workers have a training budget, and it sits between the staff block and the kind's own
    // fields. For other staff the own fields follow directly.
    if (UWorker* worker = as_UWorker(&a)) fields.add(&worker->training_budget);
    c.own(a, fields);
    // Must come after the last field is listed and before the record is written, or the record
    // would not carry the values the list expects.
    fields.fill();
    auto bytes_of = [](const UHuman& h) {
        std::vector<uint8_t> bytes;
        ByteWriter out(bytes);
        h.write_record(out);
        return bytes;
    };
    const std::vector<uint8_t> bytes = bytes_of(a);
    // The slice below starts at record_size, so a shorter record has to stop the test first.
    ASSERT_GE(bytes.size(), UHuman::record_size);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + UHuman::record_size, bytes.end()), fields.bytes());

    UHuman& copy = park.add_person(c.human_type, 20, 20);
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(copy.read_record(in));
    // Nothing may be left over: a reader that skips the last field could otherwise go unnoticed
    // until a record follows it in a save.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(bytes_of(copy), bytes);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StaffRecordFields, testing::ValuesIn(staff_record_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
