// Hiring an applicant: the new member stands in the firm's zoo with the applicant's look and values, the
// applicant leaves its list, and the colleagues react to the newcomer.
#include "data/living/human_res.h"
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "people/staff/manager.h"
#include "tests/game/economy/economy_fixture.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A staff member whose skill the test sets.
class HiringColleague : public UWorker {
public:
    HiringColleague() : UWorker(UnitClass::groundskeeper) {}
    float get_skill() const override { return skill; }
    float skill = 50;
};

// The park's firm in a group; a manager's skill is its management; a better newcomer cheers a colleague by
// 0.5 a point of skill.
class Hiring : public test::Economy {
protected:
    void SetUp() override {
        test::Economy::SetUp();
        human_res.types.reset(11);
        group_array.add(1000.0f);
        park.small.zoo.group_id = 1;
        firm = firm_array.add(park.small.index, "Park");
        // With factors of 1 and 0 the skill equals the management value, so an applicant with
        // management 60 becomes a manager of skill 60.
        umanager_skillcna = 1.0f;
        umanager_skillcnb = 0.0f;
        ustaff_morainff = 0.5f;
    }
    void TearDown() override {
        test::Economy::TearDown();
        human_res.deinit();
        // These are globals that outlive the fixture, so they are set back for the tests that
        // follow.
        umanager_skillcna = umanager_skillcnb = ustaff_morainff = 0;
    }

    // Adds a colleague to the unit array, which takes over the raw pointer, and to the zoo's
    // lists. Skill and morale are written after init(), so nothing it sets can replace them.
    HiringColleague& colleague(float skill, int x) {
        auto* c = new HiringColleague();
        unit_array.add(c);
        c->init(park.small.index, x, 10, human_groundskeeper, 'M', nullptr);
        park.small.list_unit(*c);
        c->skill = skill;
        c->morale = c->long_term_morale = 50.0f;
        return *c;
    }

    test::PeoplePark park;
    GameEconomy economy;
    test::Installed<EconomySide> economy_scope{economy};
    Firm* firm = nullptr;
};

TEST_F(Hiring, TheNewManagerTakesTheApplicantsValuesAndTheApplicantLeavesTheList) {
    StaffApplicantList& list = *firm->applicants(human_curator);
    ASSERT_NE(list.get(3), nullptr);
    // The addresses are kept to check later that the list closes the gap by moving the same
    // applicants up, not by making new ones.
    StaffApplicant* first = list.get(1);
    StaffApplicant* third = list.get(3);
    // The reference is not used after the hire, when this applicant has left the list. The checks
    // below compare with the literal values instead.
    StaffApplicant& a = *list.get(2);
    a.first_name = 4;
    a.surname = 5;
    a.country = 2;
    a.gender = 'F';
    a.diligence = 61;
    a.management = 70;
    a.knowledge = 33;
    a.wage = 250;
    a.research = {{0, 3}, {0, 9}};

    // Cleared first, so the exact comparison after the hire shows any flag it sets.
    firm->state = 0;
    // The arguments are the staff type, the cell's x and z, and the applicant's place in the list
    // counted from 1.
    Unit* unit = firm->hire_staff(human_curator, 6, 7, 2);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(firm->state, 0x08) << "the firm's staff-change flag, and no other";
    UManager* m = as_UManager(unit);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->as_UCurator(), nullptr);
    EXPECT_EQ(unit->cell_x, 6);
    EXPECT_EQ(unit->cell_z, 7);
    EXPECT_EQ(m->get_gender(), 'F');
    EXPECT_EQ(m->first_name, 4);
    EXPECT_EQ(m->last_name, 5);
    EXPECT_EQ(m->country, 2);
    EXPECT_FLOAT_EQ(m->diligence, 61);
    EXPECT_FLOAT_EQ(m->salary, 250);
    EXPECT_FLOAT_EQ(m->management, 70);
    EXPECT_FLOAT_EQ(m->knowledge, 33);
    ASSERT_EQ(m->research_slots.size(), 2u);
    EXPECT_EQ(m->research_slots[1].topic.kind, 0u);
    EXPECT_EQ(m->research_slots[1].topic.index, 9);
    // Only the topic comes from the applicant; a research slot starts without progress and
    // inactive.
    EXPECT_FLOAT_EQ(m->research_slots[1].progress, 0);
    EXPECT_EQ(m->research_slots[1].active, 0);

    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.get(1), first);
    EXPECT_EQ(list.get(2), third) << "the later applicants move up";
    EXPECT_EQ(park.small.zoo.staff_member(1), m) << "the newcomer is on the zoo's staff list";
    EXPECT_EQ(park.small.zoo.list(list_units).count, 1);
}

TEST_F(Hiring, AWorkerKeepsTheApplicantsSkillsItsClassHasFieldsFor) {
    // The order matters: it matches the values 11 to 17 given to the applicant below, so skill k
    // is expected to be 11 + k.
    const StaffSkill all[] = {StaffSkill::subdue,        StaffSkill::animal_care, StaffSkill::feed,    StaffSkill::cure,
                              StaffSkill::communication, StaffSkill::technical,   StaffSkill::cleaning};
    // A staff type with the skills that its class is expected to keep.
    struct Row {
        int type;
        std::vector<StaffSkill> kept;
    };
    const Row rows[] = {
        {human_zoo_keeper, {StaffSkill::subdue, StaffSkill::animal_care, StaffSkill::feed, StaffSkill::cure}},
        {human_groundskeeper, {StaffSkill::cleaning}},
        {human_maintenance, {StaffSkill::technical}},
        {human_tour_guide, {StaffSkill::communication}},
    };
    for (const Row& row : rows) {
        StaffApplicant& a = *firm->applicants(row.type)->get(1);
        a.subdue = 11, a.animal_care = 12, a.feed = 13, a.cure = 14, a.communication = 15, a.technical = 16,
        a.cleaning = 17;
        // The type is added to x so that the hires stand on different cells.
        Unit* unit = firm->hire_staff(row.type, 3 + row.type, 3, 1);
        ASSERT_NE(unit, nullptr) << "type " << row.type;
        for (int k = 0; k < 7; ++k) {
            const bool kept = std::find(row.kept.begin(), row.kept.end(), all[k]) != row.kept.end();
            // A skill the class has no field for must read as 0, even though the applicant had a
            // value for it.
            EXPECT_FLOAT_EQ(unit->staff_skill(all[k]), kept ? 11.0f + static_cast<float>(k) : 0.0f)
                << "type " << row.type << " skill " << k;
        }
    }
}

TEST_F(Hiring, ColleaguesLessSkilledThanTheNewcomerAreCheered) {
    HiringColleague& weak = colleague(40, 2);
    HiringColleague& strong = colleague(90, 3);
    firm->applicants(human_facility_manager)->get(1)->management = 60;
    UStaff* newcomer = as_UStaff(firm->hire_staff(human_facility_manager, 5, 5, 1));
    ASSERT_NE(newcomer, nullptr);
    // The gap is 60 - 40 = 20 points, and 20 x 0.5 lifts the morale from 50 to 60.
    EXPECT_FLOAT_EQ(weak.morale, 60.0f) << "20 points below the newcomer, half a point each";
    EXPECT_FLOAT_EQ(strong.morale, 50.0f) << "a more skilled colleague is not moved";
    EXPECT_EQ(park.small.zoo.list(list_staff).count, 3);
}

TEST_F(Hiring, AHiredMemberFiredLeavesTheZooAndItsColleaguesReact) {
    HiringColleague& stays = colleague(40, 2);
    // The factor for a colleague's leaving is not among the globals TearDown sets back, so this
    // test resets it at its end.
    ustaff_moradeff = 0.5f;
    firm->applicants(human_curator)->get(1)->management = 60;
    Unit* newcomer = firm->hire_staff(human_curator, 5, 5, 1);
    ASSERT_NE(newcomer, nullptr);
    // The id is copied because the unit must not be touched once it has been fired.
    const int16_t id = newcomer->id;
    // The hire has already lifted this morale from 50 to 60, so it is read again here. The firing
    // then takes it back to 50.
    const float before = stays.morale;
    firm->fire_staff(*newcomer, false);
    EXPECT_EQ(unit_array.get(id), nullptr);
    EXPECT_EQ(park.small.zoo.list(list_staff).count, 1);
    EXPECT_FLOAT_EQ(stays.morale, before - 10.0f) << "20 points more skilled, half a point each";
    ustaff_moradeff = 0;
}

// A hire that must fail: the staff type, the place in the list, and whether the firm still has its
// zoo.
struct RefusedHire {
    const char* name;
    int human_type;
    int n;
    bool zoo;
};

class HiringRefused : public Hiring, public testing::WithParamInterface<RefusedHire> {};

TEST_P(HiringRefused, MakesNoUnitAndKeepsTheList) {
    const RefusedHire& c = GetParam();
    // A zoo index of 0 leaves the firm without a zoo, so there is nowhere to place the newcomer.
    if (!c.zoo) firm->zoo_index = 0;
    EXPECT_EQ(firm->hire_staff(c.human_type, 5, 5, c.n), nullptr);
    // The fixture creates no units of its own, so any unit left behind by a refused hire would
    // show up here.
    EXPECT_EQ(unit_array.live_count(), 0);
    // A type that is not hired has no list at all, so the count is only checked where a list
    // exists.
    if (StaffApplicantList* list = firm->applicants(c.human_type)) {
        EXPECT_EQ(list->count(), 0);
    }
}

const RefusedHire refused_hires[] = {
    {"AVisitorHasNoApplicants", 1, 1, true},
    {"NoApplicantBeforeTheFirst", human_curator, 0, true},
    {"AFirmWithoutItsZoo", human_curator, 1, false},
};

// The row's name becomes part of the test's name, so it must be unique and contain only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Hire, HiringRefused, testing::ValuesIn(refused_hires),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
