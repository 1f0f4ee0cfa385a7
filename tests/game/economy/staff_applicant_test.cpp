/*
 * Checks how job applicants are generated from the staff, model, country and name tables, and how
 * a firm keeps and renews its lists of them. Generation draws from the shared random source, so
 * the fixture seeds it and fills small tables by hand that leave few valid results. The first
 * tests look at single applicants, then one at a list that generates on demand. The last fixture
 * goes through the firm, where the game clock and a stored stamp decide when lists are emptied.
 */
#include "game/economy/staff_applicant.h"

#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/name_table_res.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "tests/game/economy/economy_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Human types 1..11; type 2 (zoo keeper) with skill ranges and wage factors. Models: 1 a male keeper with two
// heads and one body, 2 a female keeper without variants. Countries 1 and 2, each with a man's and a
// woman's first name and a surname.
class Applicants : public ::testing::Test {
protected:
    void SetUp() override {
        human_res.types.reset(11);
        HumanType& keeper = *human_res.get_human_type(2);
        // The ranges do not overlap, so a value drawn for the wrong skill would show: skill 3 runs
        // from 30 to 35, skill 4 from 40 to 45.
        for (int s = 0; s < skill_count; ++s) keeper.skills[s] = {10.0f * s, 10.0f * s + 5.0f};
        // The wage base becomes diligence times 2 plus 100 times 1, and the result is then scaled
        // by a factor between 0.9 and 1.1.
        keeper.salary_factors[skill_diligence] = 2.0f;
        keeper.salary_100_factor = 1.0f;
        keeper.salary_min_factor = 0.9f;
        keeper.salary_max_factor = 1.1f;
        model_human_res.records.reset(2);
        model(1, 2, 'M').heads = {"H1", "H2"};
        model_human_res.get(1)->bodies = {"B1"};
        model(2, 2, 'F');
        // Count and loaded are set by hand because the table is filled here and not by a loader;
        // the name table below is treated alike.
        country_res.table.reset(2);
        country_res.count = 2;
        country_res.loaded = 1;
        unit_name_res.table.reset(6);
        unit_name_res.count = 6;
        unit_name_res.loaded = 1;
        const char* names[] = {"Tom", "Ann", "Berg", "Jan", "Eva", "Holm"};
        // Each group of three is one country: man's name, woman's name, surname. For i = 6, k is
        // 2, so "Holm" becomes a surname of country 2, with first_name 0.
        for (int i = 1; i <= 6; ++i) {
            PersonName& n = *unit_name_res.table.get(i);
            std::strcpy(n.display_name, names[i - 1]);
            n.country = static_cast<int16_t>(i <= 3 ? 1 : 2);
            const int k = (i - 1) % 3;
            n.first_name = k < 2 ? 1 : 0;
            n.gender = k == 0 ? 'M' : (k == 1 ? 'F' : 'M');
        }
        misc.set_seed(1234);
    }
    void TearDown() override {
        human_res.deinit();
        model_human_res.records.clear();
        country_res.deinit();
        country_res.table.clear();
        unit_name_res.deinit();
        unit_name_res.table.clear();
    }
    // Returns the record so that the caller can add heads or bodies. The index must be 1 or 2, as
    // it is used without a null check.
    static HumanModelInfo& model(int i, int type, char gender) {
        HumanModelInfo& m = *model_human_res.get(i);
        m.human_type = static_cast<int16_t>(type);
        m.gender = gender;
        return m;
    }
};

TEST_F(Applicants, TheSameSeedGivesTheSameApplicant) {
    StaffApplicant a, b;
    a.generate(human_zoo_keeper);
    // Generating the first applicant advanced the random sequence; without seeding again the
    // second would continue from there and differ.
    misc.set_seed(1234);
    b.generate(human_zoo_keeper);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.variant1, b.variant1);
    EXPECT_EQ(a.country, b.country);
    // Held as strings so that the comparison is of the text and not of two pointers.
    const std::string name_a = a.full_name();
    const std::string name_b = b.full_name();
    EXPECT_EQ(name_a, name_b);
    // A lone space is what comes out when both names are unknown.
    EXPECT_NE(name_a, " ");
    EXPECT_EQ(a.subdue, b.subdue);
    EXPECT_EQ(a.wage, b.wage);
    EXPECT_TRUE(a.research.empty()) << "a keeper researches nothing";
}

TEST_F(Applicants, GeneratedFieldsStayInsideTheirTables) {
    // The sequence runs on without seeding again, so the 40 rounds try different draws.
    for (int k = 0; k < 40; ++k) {
        StaffApplicant a;
        a.generate(human_zoo_keeper);
        ASSERT_TRUE(a.model == 1 || a.model == 2);
        EXPECT_EQ(a.gender, a.model == 1 ? 'M' : 'F');
        // Variant numbers start at 1, and 0 means the model has none to choose from.
        if (a.model == 1) {
            EXPECT_GE(a.variant1, 1);
            EXPECT_LE(a.variant1, 2);
            EXPECT_EQ(a.variant2, 1);
        } else {
            EXPECT_EQ(a.variant1, 0) << "a model without heads";
        }
        ASSERT_TRUE(a.country == 1 || a.country == 2);
        const PersonName* first = unit_name_res.get(a.first_name);
        const PersonName* last = unit_name_res.get(a.surname);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(first->country, a.country);
        EXPECT_EQ(first->gender, static_cast<uint8_t>(a.gender));
        EXPECT_EQ(first->first_name, 1);
        EXPECT_EQ(last->first_name, 0);
        EXPECT_GE(a.subdue, 30.0f);
        EXPECT_LE(a.subdue, 35.0f);
        // A diligence of 10 would give a base of 120 and a wage between 108 and 132. The 0.01
        // allows for float rounding.
        const float base = a.diligence * 2.0f + 100.0f;
        EXPECT_GE(a.wage, base * 0.9f - 0.01f);
        EXPECT_LE(a.wage, base * 1.1f + 0.01f);
    }
}

// Subspecies 1 and 3 have no research amount and 4 is already researched, which leaves 2 as the
// one slot. The size is asserted first because the next lines index the list.
TEST_F(Applicants, ACuratorListsTheSubspeciesThatStillNeedResearch) {
    species_res.subspecies.reset(4);
    species_res.get_subspecies(2)->research_speed = 1.0f;
    species_res.get_subspecies(4)->research_speed = 1.0f;
    const uint16_t researched = 4;
    game.researched_species.add(&researched);
    StaffApplicant curator;
    curator.generate(human_curator);
    ASSERT_EQ(curator.research.size(), 1u);
    EXPECT_EQ(curator.research[0].kind, 0u);
    EXPECT_EQ(curator.research[0].id, 2u);
    StaffApplicant keeper;
    keeper.generate(human_zoo_keeper);
    EXPECT_TRUE(keeper.research.empty());
    // The fixture's TearDown does not touch the species table, so the test that filled it empties
    // it.
    species_res.deinit();
}

TEST_F(Applicants, WageIsTheBaseWhenOnlyTheHundredFactorCounts) {
    HumanType& keeper = *human_res.get_human_type(2);
    keeper.salary_factors[skill_diligence] = 0;
    // Equal limits take the random spread out of the wage: 100 times 1, scaled by 1, is 100
    // whatever the draw.
    keeper.salary_min_factor = keeper.salary_max_factor = 1.0f;
    for (int k = 0; k < 5; ++k) {
        StaffApplicant a;
        a.generate(human_zoo_keeper);
        EXPECT_FLOAT_EQ(a.wage, 100.0f);
    }
}

// Positions start at 1, so 0 yields null and generates nothing, while asking for 4 fills every
// place up to it. Removing a position past the end changes nothing.
TEST_F(Applicants, ListsGenerateOnDemandAndCloseUpOnRemoval) {
    StaffApplicantList list;
    list.set_type(human_zoo_keeper);
    EXPECT_EQ(list.get(0), nullptr);
    EXPECT_EQ(list.count(), 0);
    ASSERT_NE(list.get(4), nullptr);
    EXPECT_EQ(list.count(), 4);
    // Kept to show that removal shifts positions but leaves the applicants where they are: the one
    // at 2 answers at 1 with the same address.
    StaffApplicant* second = list.get(2);
    StaffApplicant* third = list.get(3);
    EXPECT_EQ(list.count(), 4) << "asking again generates none";
    list.remove(1);
    EXPECT_EQ(list.get(1), second);
    EXPECT_EQ(list.get(2), third);
    list.remove(9);
    EXPECT_EQ(list.count(), 3);
    list.refresh(true);
    EXPECT_EQ(list.count(), 3) << "kept while the staff panel is open";
    list.refresh(false);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(Applicants, TheFullNameIsBoundedAndTheSkillFollowsTheType) {
    StaffApplicant a;
    a.first_name = 1;
    a.surname = 3;
    EXPECT_STREQ(a.full_name(), "Tom Berg");
    a.human_type = human_groundskeeper;
    a.cleaning = 42.0f;
    EXPECT_FLOAT_EQ(a.skill(), 42.0f);
    a.human_type = human_tour_guide;
    a.communication = 17.0f;
    EXPECT_FLOAT_EQ(a.skill(), 17.0f);
    // A type without a main skill answers zero.
    a.human_type = human_visitor;
    EXPECT_FLOAT_EQ(a.skill(), 0.0f);
    a.first_name = 999;
    EXPECT_STREQ(a.full_name(), " Berg") << "an unknown name is empty";
}

} // namespace

namespace {

class FirmApplicants : public test::Economy {};

// Types 2 to 11 have a list each; the numbers on either side give null, so callers must check.
TEST_F(FirmApplicants, EachStaffTypeHasAListRenewedAfterTheInterval) {
    Firm& firm = firm_in_group(100.0f);
    EXPECT_EQ(firm.applicants(1), nullptr);
    EXPECT_EQ(firm.applicants(12), nullptr);
    for (int t = 2; t <= 11; ++t) {
        ASSERT_NE(firm.applicants(t), nullptr);
        EXPECT_EQ(firm.applicants(t)->human_type, t);
    }
    // Renewal needs more than this many minutes: 60 after the stamp keeps the list, 61 empties it.
    firm_constants.applicant_renewal = 60;
    // Stamp, time of day, panel open → applicants left of three, stamp after.
    struct Row {
        const char* name;
        float stamp, now;
        bool open;
        int left;
        float stamp_after;
    };
    // Times are minutes of a 1440-minute day. From 1400 to 100 is 40 + 100 = 140 minutes, so the
    // list is renewed; from 1420 to 30 is 20 + 30 = 50, so it is kept. With the panel open the
    // stamp moves on but the applicants stay.
    const Row rows[] = {
        {"not more than RSTAFINT", 500, 560, false, 3, 500},
        {"past the interval", 500, 561, false, 0, 561},
        {"the panel was already open", 500, 561, true, 3, 561},
        {"before midnight, the next day", 1400, 100, false, 0, 100},
        {"before midnight, not yet the interval", 1420, 30, false, 3, 1420},
        {"a stamp later in the day: a new day began", 700, 100, false, 0, 100},
    };
    for (const Row& r : rows) {
        // Emptied and refilled to three, so that a row does not depend on what the one before
        // left.
        firm.applicants(2)->clear();
        firm.applicants(2)->get(3);
        firm.applicants_renewed = r.stamp;
        game_clock.minutes = r.now;
        firm.renew_applicants(r.open);
        EXPECT_EQ(firm.applicants(2)->count(), r.left) << r.name;
        EXPECT_FLOAT_EQ(firm.applicants_renewed, r.stamp_after) << r.name;
    }
}

} // namespace
