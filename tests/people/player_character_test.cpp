// The player's own keeper and marine specialist: skills from the profile and the career's progress, the
// profile's name, no pay, no morale change and no training, and their save records.
#include "people/player_character.h"

#include "data/game_play_res.h"
#include "data/living/human_res.h"
#include "engine/files/file.h"
#include "people/staff/staff_game_side.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"
#include "tests/support/people/staff_ledger.h"
#include "tests/support/platform/test_env.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int player_keeper_type = 12, player_marine_type = 13;

// The profile as the game would answer: its name, and the career when the game is a scenario.
struct ProfileAnswers : StaffGameSide {
    std::string player_name() override { return name; }
    bool scenario_career(PlayerCareer& out) override {
        // The career is handed over even when the answer is false, so the free game row shows that
        // the returned flag, not the numbers in out, decides whether skills are given.
        out = career;
        return scenario;
    }
    std::string name = "Ada";
    PlayerCareer career;
    bool scenario = true;
};

class PlayerCharacters : public testing::Test {
protected:
    // Type 13, the player's marine specialist, is the highest person type created in these tests.
    void SetUp() override { human_res.types.reset(13); }
    void TearDown() override {
        // The day test writes global staff and worker constants, which would otherwise carry over
        // into the next test.
        clear_unit_constants();
        human_res.deinit();
    }
    UStaff& avatar(int type, int x = 3, int z = 3) { return *as_UStaff(&park.add_person(type, x, z)); }
    // s must be a keeper or a marine specialist: when the first cast gives null, the second is
    // dereferenced unchecked. The skills are returned by value, so a later change of s does not
    // reach the result.
    static CarerSkills skills_of(UStaff& s) {
        if (UZooKeeper* k = s.as_UZooKeeper()) return k->skills;
        return s.as_UMarineSpec()->skills;
    }

    test::PeoplePark park;
    ProfileAnswers profile;
    // Must stay below profile: members are built in the order they are declared and destroyed in
    // reverse, so profile outlives the scope that refers to it.
    test::Installed<StaffGameSide> profile_scope{profile};
};

struct CareerCase {
    const char* name;
    int completed, scenarios;
    bool scenario;
    float base;     // every base skill
    // Holds for subdue, animal_care and feed. Cure starts from half the base and is worked out in
    // the test.
    float expected; // every skill
};

class CareerSkills : public PlayerCharacters, public testing::WithParamInterface<CareerCase> {};

TEST_P(CareerSkills, FollowTheProfileAndTheCareersProgress) {
    const CareerCase& c = GetParam();
    // The answers are filled in before avatar() is called, because the skills are checked straight
    // after creation, with no task or hour run in between.
    profile.scenario = c.scenario;
    profile.career.completed = c.completed;
    profile.career.scenarios = c.scenarios;
    for (float& b : profile.career.base_skills) b = c.base;
    profile.career.base_skills[3] = c.base / 2; // cure is read from its own place
    for (int type : {player_keeper_type, player_marine_type}) {
        UStaff& s = avatar(type);
        const CarerSkills got = skills_of(s);
        EXPECT_FLOAT_EQ(got.subdue, c.expected) << "type " << type;
        EXPECT_FLOAT_EQ(got.animal_care, c.expected) << "type " << type;
        EXPECT_FLOAT_EQ(got.feed, c.expected) << "type " << type;
        const float half = c.base / 2;
        // Same rule as the other skills, base + (100 - base) * completed / scenarios, but from the
        // halved base: at base 40 with 4 of 8 done, cure is 20 + 80 * 0.5 = 60 where the others
        // reach 70. The cast keeps 4 / 8 from becoming 0, and a career of no scenarios skips the
        // division.
        const float cure = c.scenario ? half + (100 - half) * (c.scenarios ? float(c.completed) / c.scenarios : 0) : 0;
        EXPECT_FLOAT_EQ(got.cure, cure) << "type " << type;
        EXPECT_EQ(s.country, UPlayerZooKeeper::player_country);
        EXPECT_FLOAT_EQ(s.diligence, c.scenario ? 100.0f : 0.0f);
        if (c.scenario) {
            EXPECT_FLOAT_EQ(s.morale, 100.0f);
            EXPECT_FLOAT_EQ(s.long_term_morale, 100.0f);
        }
        EXPECT_FLOAT_EQ(s.salary, 0.0f);
    }
}

const CareerCase career_cases[] = {
    {"ANewCareerStartsFromTheBaseSkills", 0, 8, true, 40, 40},
    {"HalfTheCareerDoneGoesHalfWayToAHundred", 4, 8, true, 40, 70},
    {"AFinishedCareerHasEverySkillAtAHundred", 8, 8, true, 40, 100},
    {"ACareerWithoutScenariosCountsNoProgress", 3, 0, true, 40, 40},
    {"AFreeGameKeepsTheSkillsAtNothing", 4, 8, false, 40, 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, CareerSkills, testing::ValuesIn(career_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerCharacters, TheNameIsTheProfilesAndFollowsItsRenaming) {
    UStaff& keeper = avatar(player_keeper_type);
    UStaff& specialist = avatar(player_marine_type, 4, 3);
    // The keeper gets a first name of its own, which must not show through. Renaming the profile
    // after both were created then proves that the name is asked for at each call.
    keeper.first_name = 1;
    EXPECT_EQ(keeper.get_display_name(), "Ada");
    EXPECT_EQ(specialist.display_name(), "Ada");
    profile.name = "Grace";
    EXPECT_EQ(keeper.get_display_name(), "Grace");
    EXPECT_EQ(StaffAdvice(specialist).display_name(), std::string("Grace"));
}

// A day of half hours, hours and the day's end in a firm whose poor rating lowers a hired keeper's morale.
TEST_F(PlayerCharacters, ADayOfWorkPaysNothingMovesNoMoraleAndTrainsNothing) {
    test::TempGameDir dir;
    dir.write("RESOURCE/GAMEPLAY.RES", test::pack_image({{"INFO", "{INFO}\r\n[GM/GD] 30\r\n"}}));
    game_play_res.release();
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    test::StaffEconomy economy;
    test::Installed<EconomySide> economy_scope{economy};
    park.small.zoo.firm_id = 1;
    economy.cash = 1000;
    economy.rating = 0;
    ustaff_trainmax = 100;
    ustaff_traincon = 10;
    ustaff_traidcon = 10;
    ustaff_moradecm = 1;
    ustaff_moradesk = 0.01f;
    uworker_zkskilca = uworker_zkskilcb = uworker_zkskilcc = uworker_zkskilcd = 0.25f;
    // No scenario done out of 8 leaves the skills at their base of 50, the value feed must still
    // have after the day.
    profile.career = {{50, 50, 50, 50}, 0, 8};
    UStaff& hired = avatar(2, 8, 8);
    hired.morale = hired.long_term_morale = 100;
    hired.as_UZooKeeper()->skills = {50, 50, 50, 50};
    for (int type : {player_keeper_type, player_marine_type}) {
        UStaff& s = avatar(type);
        UWorker& w = *s.as_UWorker();
        w.training_budget = 48;
        // 48 half hours make the day; the hour is called after the odd ones (1, 3 ... 47), so 24
        // times, each after its two half hours.
        for (int half_hour = 0; half_hour < 48; ++half_hour) {
            s.half_hourly();
            if (half_hour % 2 == 1) s.hourly();
        }
        s.monthly();
        s.on_new_animal(s);
        s.on_colleague_hired(s);
        EXPECT_FLOAT_EQ(s.morale, 100.0f) << "type " << type;
        EXPECT_FLOAT_EQ(s.salary_owed, 0.0f) << "type " << type;
        EXPECT_FLOAT_EQ(skills_of(s).feed, 50.0f) << "type " << type;
        EXPECT_FLOAT_EQ(s.diligence, 100.0f) << "type " << type;
    }
    EXPECT_EQ(economy.the_firm.ledger.training, 0.0f);
    // The control: without it, a morale that stays at 100 could merely mean that nothing in this
    // setup lowers morale.
    hired.half_hourly();
    EXPECT_LT(hired.morale, 100.0f) << "the same half hour lowers a hired keeper's morale";
    game_play_res.release();
}

TEST_F(PlayerCharacters, TheRecordIsTheParentsWithAnEmptyPieceAndRoundTrips) {
    test::TempGameDir dir;
    for (int type : {player_keeper_type, player_marine_type}) {
        UStaff& s = avatar(type);
        const std::string file = "p" + std::to_string(type) + ".sav";
        {
            File f;
            f.create(file.c_str(), 1, 1);
            ASSERT_EQ(s.write(f), 1);
        }
        const std::string bytes = dir.read(file.c_str());
        UStaff& copy = avatar(type, 10, 10);
        {
            File f;
            f.open(file.c_str(), 1, 1);
            ASSERT_EQ(copy.read(f), 1) << "type " << type;
        }
        EXPECT_FLOAT_EQ(skills_of(copy).subdue, skills_of(s).subdue);
        {
            File f;
            f.create("again.sav", 1, 1);
            ASSERT_EQ(copy.write(f), 1);
        }
        // Comparing the bytes of the copy's record with the first one also covers the saved fields
        // that the skill check above does not look at.
        EXPECT_EQ(dir.read("again.sav"), bytes) << "type " << type;
        // Without the empty piece the record is refused.
        dir.write("cut.sav", bytes.substr(0, bytes.size() - 4));
        File cut;
        cut.open("cut.sav", 1, 1);
        EXPECT_EQ(avatar(type, 12, 12).read(cut), 0) << "type " << type;
    }
}

} // namespace
