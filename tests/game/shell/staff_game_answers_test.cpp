// A staff member's dismissal by the game: the departure message, the colleagues' reaction, the last pay and
// the member taken out of the zoo.
#include "game/shell/staff_game_answers.h"

#include "data/career/scenario_res.h"
#include "data/living/human_res.h"
#include "data/media/message_res.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_install.h"
#include "game/economy/group.h"
#include "game/interface_side.h"
#include "game/shell/game.h"
#include "game/shell/message_log.h"
#include "game/shell/message_system.h"
#include "people/staff/staff.h"
#include "tests/game/career/career_fixture.h"
#include "tests/game/economy/economy_fixture.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"
#include "world/unit_side.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A staff member whose skill the test sets.
class LeavingClerk : public UWorker {
public:
    LeavingClerk() : UWorker(UnitClass::groundskeeper) {}
    // Replaces the skill the base class would report, so the gaps between colleagues are exact
    // numbers.
    float get_skill() const override { return skill; }
    float skill = 50;
};

// A zoo with its firm in a group holding 1000, message 37 reading "%2s (%1s) left" and colleagues losing
// 0.3 morale a point of skill gap, at least 10 points.
class StaffLeaving : public test::Economy {
protected:
    // The base SetUp comes first, and the message type and constants are then set on top of it.
    // Forty message types are made so that number 37 exists.
    void SetUp() override {
        test::Economy::SetUp();
        firm_constants.max_messages = 20;
        message_res.types.reset(40);
        MessageType& m = *message_res.types.get(37);
        // The arguments are numbered, and the text uses them in swapped order: the second, the
        // name, comes first, and the first, the staff type, goes in the brackets.
        std::strcpy(m.text, "%2s (%1s) left");
        m.repeat = repeat_skip;
        group = group_array.get(group_array.add(1000.0f));
        firm = firm_array.add(park.small.index, "Park");
        park.small.zoo.open_flag = 1;
        // The loss is the gap times 0.3, with the gap raised to at least 10: a gap of 30 costs 9
        // morale, and a gap of 0 costs 3.
        ustaff_moradeff = 0.3f;
        ustaff_moradefv = 10.0f;
    }
    // The two morale constants are globals and go back to zero, so that later tests see no
    // reaction from colleagues.
    void TearDown() override {
        test::Economy::TearDown();
        message_res.deinit();
        ustaff_moradeff = ustaff_moradefv = 0;
    }

    // Registers the new clerk in unit_array and in the zoo's lists, since the dismissal looks at
    // both. Skill and morale are set after init, so the test's values are the ones that stand. The
    // reference must not be used once the clerk has left.
    LeavingClerk& clerk(float skill, float morale) {
        auto* c = new LeavingClerk();
        unit_array.add(c);
        // The counter moves each clerk one cell along: the first stands at x 2, the second at x 3.
        c->init(park.small.index, 2 + clerks++, 10, 4, 'M', nullptr);
        park.small.list_unit(*c);
        c->skill = skill;
        c->morale = c->long_term_morale = morale;
        return *c;
    }
    // Builds the expected text from the member itself, so it must be called while the member still
    // exists. The title is a fixed-size array, and strnlen stops at its end if no terminator comes
    // earlier.
    std::string left_text(const UStaff& s) const {
        const HumanType* t = human_res.get_human_type(s.type);
        const std::string type_name = t ? std::string(t->title, strnlen(t->title, sizeof t->title)) : "";
        return s.get_display_name() + " (" + type_name + ") left";
    }

    test::PeoplePark park;
    GameEconomy economy;
    // Declared after economy, so it is destroyed before the object it installs.
    test::Installed<EconomySide> economy_scope{economy};
    Group* group = nullptr;
    Firm* firm = nullptr;
    int clerks = 0;
};

TEST_F(StaffLeaving, AResignationLeavesWithTheMessageAfterColleaguesReactAndTheLastPay) {
    LeavingClerk& weak = clerk(50, 60);
    LeavingClerk& strong = clerk(90, 60);
    LeavingClerk& low = clerk(50, 2);
    LeavingClerk& leaver = clerk(80, 40);
    leaver.salary_owed = 50;
    // The text and the id are taken before the tick, because the leaver is gone afterwards.
    const std::string expected = left_text(leaver);
    const int16_t leaver_id = leaver.id;
    // This only marks the member as leaving; the tick that follows carries out the departure.
    leaver.set_leaving();
    park.small.tick();
    ASSERT_EQ(firm->message_count(), 1);
    EXPECT_EQ(firm->message(1)->type, 37);
    EXPECT_EQ(firm->message(1)->text, expected) << "the name is an argument, never the format";
    // The gap is 80 - 50 = 30, times 0.3 is 9, and 60 - 9 = 51.
    EXPECT_FLOAT_EQ(weak.morale, 51.0f) << "30 points of gap";
    // The gap of 80 - 90 is negative, so the least gap of 10 applies: 60 - 3 = 57.
    EXPECT_FLOAT_EQ(strong.morale, 57.0f) << "a more skilled member counts the least gap";
    // The same loss of 9 taken from a morale of 2 stops at zero.
    EXPECT_FLOAT_EQ(low.morale, 0.0f) << "never below none";
    EXPECT_FLOAT_EQ(group->cash(), 950.0f) << "what was owed is paid";
    // Looked up by id, since the reference to the leaver no longer refers to a live unit.
    EXPECT_EQ(unit_array.get(leaver_id), nullptr);
    EXPECT_EQ(park.small.zoo.list(list_staff).count, 3);
}

TEST_F(StaffLeaving, ADismissalWithoutTheMessagePostsNothingAndKeepsWhatTheGroupCannotPay) {
    LeavingClerk& colleague = clerk(50, 60);
    LeavingClerk& leaver = clerk(50, 40);
    leaver.salary_owed = 5000;
    // Calls the dismissal directly, with no tick; the last argument, false, turns the message off
    // but not the colleagues' reaction.
    fire_staff(park.small.zoo, leaver, false);
    EXPECT_EQ(firm->message_count(), 0);
    EXPECT_EQ(message_log.slot_count(), 0);
    // Equal skills give a gap of 0, which counts as 10, so 60 - 3 = 57.
    EXPECT_FLOAT_EQ(colleague.morale, 57.0f);
    // The 5000 owed is more than the 1000 held, and no part of it is taken.
    EXPECT_FLOAT_EQ(group->cash(), 1000.0f) << "the group cannot pay what is owed";
    EXPECT_EQ(park.small.zoo.list(list_staff).count, 1);
}

} // namespace

namespace {

// What the interface is asked to show.
struct ShownPopups : InterfaceSide {
    // Only the number of calls is kept; the text is ignored.
    void show_popup(const char*) override { ++shown; }
    void refresh_facility_catalogue() override { ++catalogue_refreshed; }
    int shown = 0;
    int catalogue_refreshed = 0;
};

// The park's firm in a group holding 5000; the lions of the career fixture (price 1000) and a store of six.
class ResearchedAnimals : public test::Career {
protected:
    void SetUp() override {
        test::Career::SetUp();
        group = group_array.get(group_array.add(5000.0f));
        // Ties the zoo to the group added just above, the first one, so that the price is booked
        // to that group's accounts.
        park.zoo.group_id = 1;
        firm_array.add(park.index, "Park");
    }
    void TearDown() override {
        // Clears the group and firm added here before the base fixture takes down its own state.
        clear_economy();
        test::Career::TearDown();
    }

    Group* group = nullptr;
    StaffGameAnswers answers;
    ShownPopups popups;
    test::Installed<InterfaceSide> popup_scope{popups};
};

TEST_F(ResearchedAnimals, JoinTheStoreWithTheMissingGenderAndTheirPriceAsAnAsset) {
    // The return value is the animal's place in the store, counted from 1, so the researched
    // animal below gets 2 and 0 is left to mean that nothing was added.
    ASSERT_EQ(player_profile.animals.add_generated(1, 'M'), 1);
    EXPECT_EQ(answers.add_researched_animal(park.zoo, 1), 2);
    ASSERT_EQ(player_profile.animals.count(), 2);
    EXPECT_EQ(player_profile.animals.get(2)->gender, 'F') << "the lion stored is male";
    // The lion's price goes into account 1 while the cash stays at 5000.
    EXPECT_FLOAT_EQ(group->accounts[1], 1000.0f);
    EXPECT_FLOAT_EQ(group->cash(), 5000.0f) << "an asset, not a payment";
    EXPECT_EQ(popups.shown, 0);
}

TEST_F(ResearchedAnimals, AFullStoreTellsThePlayerAndMakesNoRecord) {
    // Six animals fill the store, so the next one must be refused with 0, one popup and nothing
    // booked.
    for (int k = 0; k < 6; ++k) ASSERT_NE(player_profile.animals.add_generated(1, 'M'), 0);
    EXPECT_EQ(answers.add_researched_animal(park.zoo, 1), 0);
    EXPECT_EQ(player_profile.animals.count(), 6);
    EXPECT_FLOAT_EQ(group->accounts[1], 0.0f);
    EXPECT_EQ(popups.shown, 1);
}

TEST_F(ResearchedAnimals, AResearchedItemRefreshesTheFacilityCatalogue) {
    answers.item_researched();
    EXPECT_EQ(popups.catalogue_refreshed, 1);
}

} // namespace

namespace {

// The player's profile as the player's own character reads it: its name always, its career in a scenario.
TEST(PlayerProfileAnswers, GiveTheNameAndInAScenarioTheSkillsAndTheCareersProgress) {
    StaffGameAnswers answers;
    // The profile and the level are globals, so both are copied here and put back at the end.
    const PlayerProfile saved_profile = player_profile;
    const uint16_t saved_level = game.scenario_level;
    player_profile.set_name("Ada");
    // Gives the four skills 10, 20, 30 and 40, all different, so a mixed-up order would show.
    for (int k = 0; k < 4; ++k) player_profile.skills[k] = 10.0f * static_cast<float>(k + 1);
    player_profile.completed_count = 3;

    EXPECT_EQ(answers.player_name(), "Ada");
    // Level 0 stands for a free game, where there is no career to report and the answer is false.
    game.scenario_level = 0;
    PlayerCareer career;
    EXPECT_FALSE(answers.scenario_career(career)) << "a free game";
    game.scenario_level = 2;
    ASSERT_TRUE(answers.scenario_career(career));
    EXPECT_EQ(career.base_skills[0], 10.0f);
    EXPECT_EQ(career.base_skills[3], 40.0f);
    EXPECT_EQ(career.completed, 3);
    // Compared with the loaded table's own count, so the check holds whatever number of scenarios
    // is loaded.
    EXPECT_EQ(career.scenarios, scenario_res.count());

    game.scenario_level = saved_level;
    player_profile = saved_profile;
}

} // namespace
