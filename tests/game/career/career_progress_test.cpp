/*
 * Sends wins and losses of scenarios through the career's working profile and checks what they
 * leave in memory and on disk. CareerSteps extends the Career fixture with scenario levels, a
 * group with cash and a selected profile loaded into player_profile; its tests mostly call
 * scenario_won or scenario_lost and then compare the working profile, the profile array, the group
 * and the files. Tutorial results go to the shared profile instead. The state is global, so
 * TearDown resets it before the base fixture clears its own part. ExhibitDesigns needs only the
 * base fixture and tests how design files are written from packs.
 */
#include "data/career/scenario_res.h"
#include "game/app/game_shell_side.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "tests/game/career/career_fixture.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "world/animal_profile_side.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::Career;

// An award or goal condition with a fixed answer.
class FixedCondition : public Condition {
public:
    explicit FixedCondition(double v) : value(v) {}
    double evaluate_for(const void*) override { return 0; }
    double evaluate_for_pair(const void*, const void*) override { return 0; }
    // The flag form alone returns the fixed value, the two forms above answer 0. An award built on
    // this condition therefore holds only when the walk asks through evaluate_flag.
    double evaluate_flag(uint8_t) override { return value; }
    double value;
};

class Moods : public AnimalProfileSide {
public:
    // An animal that is not in the map has happiness 0, below the unlock limit of 80. The keys are
    // addresses, so an entry is good only while its unit stays in the park.
    float happiness(const UnitBody* animal) override {
        auto found = of.find(animal);
        return found == of.end() ? 0.0f : found->second;
    }
    std::map<const UnitBody*, float> of;
};

constexpr int career_level = 7;
constexpr int tutorial_level = 2;

// Profile 1 current and loaded as the working profile; the scenarios of levels 1 to 9 (one variant each
// matters), level 7 with a goal that is not met; the player's group with 10,000 cash; the score is the
// career cash in percent of 1,000 (cash weight 1).
class CareerSteps : public Career {
protected:
    void SetUp() override {
        Career::SetUp();
        // 9 levels with 3 variants each make 27 entries. This has to come before the first call of
        // level(), which dereferences the result of get_scenario without a check.
        scenario_res.scenarios.resize(27);
        ScenarioGoal goal;
        goal.target = 1; // a goal value of 0 is not above 1
        level().goals.push_back(std::move(goal));
        scenario_res.award_money = 1000;
        player_constants.score_cash = 1;
        firm_constants.min_unlock_happiness = 80;
        group_array.add(10000.0f);
        game.scenario_level = career_level;
        game.scenario_variant = 1;
        player_profile_array.init(true);
        // The order matters: the profile is created as number 1, then selected, and only then can
        // load_working fill player_profile from it.
        ASSERT_EQ(player_profile_array.create("Robin"), 1);
        player_profile_array.select(1);
        player_profile_array.load_working(player_profile);
    }
    void TearDown() override {
        scenario_res.scenarios.clear();
        scenario_res.award_money = 0;
        player_constants = PlayerConstants();
        group_array.clear();
        game.scenario_level = game.scenario_variant = 0;
        game.all_goals_met = 0;
        Career::TearDown();
    }

    static ScenarioInfo& level(int n = career_level) { return *scenario_res.get_scenario(n, 1); }
    // Appends an award to the level and returns it for further setup. The reference points into
    // the level's vector, so the next award() for the same level may move the storage and leave it
    // dangling: finish with one award before adding another.
    static ScenarioAward& award(uint16_t id, double holds, int n = career_level) {
        ScenarioAward a;
        a.award = id;
        a.condition = std::make_unique<FixedCondition>(holds);
        level(n).awards.push_back(std::move(a));
        return level(n).awards.back();
    }
    static Group& group() { return *group_array.get(1); }
    // The current profile as its file holds it.
    static PlayerProfile on_disk(int number = 1) {
        // The number alone picks the file to read: 0 is the shared profile, 1 the player's. A
        // failed read is reported as a test failure but still returns the object.
        PlayerProfile p;
        p.number = static_cast<uint16_t>(number);
        EXPECT_TRUE(p.read());
        return p;
    }
};

TEST_F(CareerSteps, ASecondWinWithALowerScoreKeepsTheBestAndTheCount) {
    player_profile.cash = 600;
    player_profile.scenario_won(career_level, 1);
    ASSERT_EQ(player_profile.find_scenario(career_level), 1);
    EXPECT_EQ(player_profile.progress[0].status, 1);
    EXPECT_FLOAT_EQ(player_profile.progress[0].best_score, 60.0f);
    EXPECT_EQ(player_profile.completed_count, 1);
    // 400 of 1,000 would score 40, less than the 60 from the first win, so the stored best must
    // not move.
    player_profile.cash = 400;
    player_profile.scenario_won(career_level, 1);
    ASSERT_EQ(player_profile.progress.size(), 1u);
    EXPECT_FLOAT_EQ(player_profile.progress[0].best_score, 60.0f);
    EXPECT_EQ(player_profile.completed_count, 1);

    // Stored in the current profile and its file, with the career's serial and level.
    EXPECT_EQ(player_profile.last_level, career_level);
    const PlayerProfile disk = on_disk();
    EXPECT_EQ(disk.completed_count, 1);
    EXPECT_EQ(disk.last_level, career_level);
    EXPECT_EQ(player_profile_array.current()->progress.size(), 1u);
    EXPECT_FALSE(dir.read("PLAYER.DAT").empty());
}

TEST_F(CareerSteps, APerfectWinIsKeptByALaterNormalWin) {
    // The three values are level, status and best score. Status 0 means tried, 1 won and 2 won
    // with all goals met; a later result may raise it but not lower it.
    player_profile.progress.push_back({career_level, 0, 0});
    player_profile.scenario_won(career_level, 1);
    EXPECT_EQ(player_profile.progress[0].status, 1);
    EXPECT_EQ(player_profile.completed_count, 1) << "tried before: now won";
    // The flag makes the win perfect although the level's own goal is still unmet.
    game.all_goals_met = 1;
    player_profile.scenario_won(career_level, 1);
    EXPECT_EQ(player_profile.progress[0].status, 2);
    game.all_goals_met = 0;
    player_profile.scenario_won(career_level, 1);
    EXPECT_EQ(player_profile.progress[0].status, 2);
    EXPECT_EQ(player_profile.completed_count, 1);
    // A level without an unmet goal is perfect at once.
    player_profile.scenario_won(8, 1);
    EXPECT_EQ(player_profile.progress[1].status, 2);
}

// A career level adds to the completed count on its first win only, whereas a tutorial level adds
// on each win. The progress list still keeps a single entry for it, and the working profile stays
// untouched.
TEST_F(CareerSteps, ATutorialWonTwiceCountsTwiceOnTheSharedProfile) {
    player_profile.scenario_won(tutorial_level, 1);
    player_profile.scenario_won(tutorial_level, 1);
    const PlayerProfile& shared = player_profile_array.shared;
    EXPECT_EQ(shared.completed_count, 2);
    ASSERT_EQ(shared.progress.size(), 1u);
    EXPECT_EQ(shared.progress[0].status, 2);
    EXPECT_TRUE(player_profile.progress.empty());
    EXPECT_EQ(on_disk(0).completed_count, 2);

    // Level 4 also belongs to the shared profile. find_scenario counts from 1, so its result 2 is
    // progress[1]; 0 would mean not found.
    player_profile.scenario_lost(4, 1);
    EXPECT_EQ(on_disk(0).find_scenario(4), 2);
    EXPECT_EQ(player_profile_array.shared.progress[1].status, 0);
}

// The walk follows the order of the level's list: 2 does not hold and is passed over, 3 is granted
// with 250 cash, 4 is held already and ends the walk. Award 5 holds too but is never reached,
// which leaves two awards in the profile.
TEST_F(CareerSteps, TheAwardWalkGrantsCashAndStopsAtAnAwardAlreadyHeld) {
    award(2, 0).gives_money = 1; // does not hold: skipped
    ScenarioAward& first = award(3, 1);
    first.gives_money = 1;
    first.money = 250;
    award(4, 1);
    award(5, 1).gives_money = 1;
    player_profile.awards.push_back({career_level, 4, 0, 0, 0, 0, 1});
    player_profile.scenario_won(career_level, 1);
    ASSERT_EQ(player_profile.awards.size(), 2u);
    EXPECT_EQ(player_profile.awards[1].award, 3);
    EXPECT_EQ(player_profile.awards[1].level, career_level);
    EXPECT_EQ(player_profile.awards[1].seen, 0);
    EXPECT_EQ(player_profile.cash, 250.0f);
    EXPECT_EQ(on_disk().awards.size(), 2u);

    // Held awards of another level do not stop the walk.
    player_profile.awards.erase(player_profile.awards.begin());
    player_profile.awards[0].level = 5;
    player_profile.scenario_won(career_level, 1);
    // The one entry left now belongs to level 5, so awards 3, 4 and 5 are all granted for level 7:
    // 1 + 3 = 4.
    EXPECT_EQ(player_profile.awards.size(), 4u);
}

TEST_F(CareerSteps, AnAnimalAwardWithOneFreePlaceGrantsTheMaleAndBooksOnePrice) {
    // Five of the 6 places are taken, so only one animal of the pair fits. Pandas fill them so
    // that the snow cat can be told apart.
    for (int k = 0; k < 5; ++k) player_profile.animals.add_copy(stored(3, 'F', k + 1, 2008, 1, 1));
    ScenarioAward& pair = award(6, 1);
    pair.gives_animal = 1;
    pair.subspecies = 2;
    const float property = group().accounts[1];
    player_profile.scenario_won(career_level, 1);
    ASSERT_EQ(player_profile.animals.count(), 6);
    EXPECT_EQ(player_profile.animals.get(6)->subspecies, 2);
    EXPECT_EQ(player_profile.animals.get(6)->gender, 'M');
    // The fixture prices a subspecies at 1,000 times its number: 2,000 for number 2, booked once
    // for the one animal stored.
    EXPECT_EQ(group().accounts[1], property + 2000.0f);
    ASSERT_EQ(player_profile.awards.size(), 1u);
    EXPECT_EQ(player_profile.awards[0].gives_animal, 1);
    EXPECT_EQ(player_profile.animal_serial, unit_array.serial);
    EXPECT_EQ(on_disk().animals.count(), 6);
}

TEST_F(CareerSteps, HappyAnimalsUnlockDesignsNotYetListed) {
    Moods moods;
    // Installs the test's moods as the animal profile side for the length of this scope. It is
    // declared after moods and so is destroyed before it.
    test::Installed<AnimalProfileSide> mood_scope(moods);
    listed_design("EXHIBIT\\UNLOCKED\\00LION.XBT");
    moods.of[&animal(1, 'M')] = 95; // already unlocked
    // The limit is inclusive: 80 unlocks, 79 does not. Both snow cats pass, yet the group's list
    // names the subspecies once.
    moods.of[&animal(2, 'F')] = 80; // happy enough
    moods.of[&animal(2, 'M')] = 90; // the same subspecies once
    moods.of[&animal(3, 'F')] = 79; // not happy enough
    group().happy_exhibit_count = 0;
    player_profile.scenario_won(career_level, 1);
    EXPECT_EQ(group().happy_exhibit_count, 1);
    EXPECT_EQ(group().happy_exhibits[0], 2);
    EXPECT_EQ(cage_file_array.find("EXHIBIT\\UNLOCKED\\00LION.XBT"), 0) << "the folders were scanned again";
}

TEST_F(CareerSteps, BredLockedSubspeciesAndUnlockableZooNamesStayForLaterGames) {
    player_data.unlock_subspecies(3);
    Group& g = group();
    // The win must filter this list in place: 1 and 3 drop out, 2 moves to the front and the count
    // falls from 3 to 1.
    g.bred_locked[0] = 1; // open anyway
    g.bred_locked[1] = 2;
    g.bred_locked[2] = 3; // unlocked before
    g.bred_locked_count = 3;
    std::strcpy(park.zoo.name, "Harbour");
    ScenarioZoo& entry = level().zoos[0];
    // The names differ in case on purpose: the match ignores it, and what is kept is the park's
    // own spelling.
    std::strcpy(entry.name, "HARBOUR");
    entry.can_be_unlocked = 1;
    level().zoo_count = 1;
    player_profile.scenario_won(career_level, 1);
    EXPECT_EQ(g.bred_locked_count, 1);
    EXPECT_EQ(g.bred_locked[0], 2);
    EXPECT_TRUE(player_data.is_subspecies_available(2));
    EXPECT_EQ(g.unlocked_name_count, 1);
    EXPECT_STREQ(g.unlocked_names[0], "Harbour");
    EXPECT_TRUE(player_data.has_zoo_name("harbour"));
    PlayerData disk;
    ASSERT_TRUE(disk.read());
    EXPECT_TRUE(disk.has_zoo_name("Harbour"));
    EXPECT_TRUE(disk.is_subspecies_available(2));

    player_profile.scenario_won(career_level, 1);
    EXPECT_EQ(g.unlocked_name_count, 1) << "the name is held already";
}

TEST_F(CareerSteps, ALossKeepsAnEntryOrAddsATriedOne) {
    player_profile.progress.push_back({8, 1, 70});
    // A loss starts again from the stored profile, so the entry pushed above has to be stored
    // first or it would vanish together with the cash.
    ASSERT_TRUE(player_profile_array.store_working(player_profile));
    player_profile.cash = 999; // what the game changed is dropped
    player_profile.scenario_lost(8, 1);
    ASSERT_EQ(player_profile.progress.size(), 1u);
    EXPECT_EQ(player_profile.progress[0].status, 1);
    EXPECT_EQ(player_profile.progress[0].best_score, 70.0f);
    EXPECT_EQ(player_profile.cash, 0.0f);

    player_profile.scenario_lost(9, 1);
    ASSERT_EQ(player_profile.find_scenario(9), 2);
    EXPECT_EQ(player_profile.progress[1].status, 0);
    EXPECT_EQ(player_profile.progress[1].best_score, 0.0f);
    EXPECT_EQ(on_disk().find_scenario(9), 2);
    EXPECT_EQ(player_profile_array.current()->find_scenario(9), 2);
    EXPECT_EQ(player_profile.completed_count, 0);
}

TEST_F(CareerSteps, TheGameShellRecordsTheRunningScenario) {
    install_game_shell();
    // The shell takes level and variant from the game object; true records a win and false a loss.
    // That is why the level is changed before the second call.
    game_shell_side().record_scenario(true);
    EXPECT_EQ(player_profile.find_scenario(career_level), 1);
    game.scenario_level = 9;
    game_shell_side().record_scenario(false);
    EXPECT_EQ(player_profile.find_scenario(9), 2);
    EXPECT_EQ(player_profile.progress[1].status, 0);
    uninstall_game_shell();
}

TEST_F(CareerSteps, SpentCashMovesIntoTheGroup) {
    player_profile.cash = 500;
    player_profile.spend_cash(200);
    EXPECT_EQ(player_profile.cash, 300.0f);
    EXPECT_EQ(group().cash(), 10200.0f);
}

class ExhibitDesigns : public Career {};

TEST_F(ExhibitDesigns, AreWrittenFromThePacksEntryOfTheirCode) {
    // Entries are looked up by 00 and the subspecies code as a whole name. 00PANDAS is there to
    // show that a longer name starting with 00PANDA does not match.
    dir.write("RESOURCE/EXHIBIT.RES",
              test::pack_image({{"00LION", "lion design"}, {"00PANDAS", "x"}}, tools::PackKind::long_names));
    dir.write("RESOURCE/EXHIBITJ.RES", test::pack_image({{"00LION", "jpeg"}}, tools::PackKind::long_names));
    // A lower-case code must still find the entry 00LION.
    std::strcpy(species_res.get_subspecies(1)->name, "lion");
    EXPECT_EQ(player_profile.unlock_exhibits(1), 1);
    EXPECT_EQ(dir.read("EXHIBIT/UNLOCKED/00LION.XBT"), "lion design");
    EXPECT_EQ(dir.read("EXHIBIT/UNLOCKED/00LION.JPG"), "jpeg");

    // The result 1 means that the design was not listed yet, not that a file was written; 0 is
    // returned for a listed design, an unusable code or an unknown subspecies.
    EXPECT_EQ(player_profile.unlock_exhibits(3), 1) << "no entry of the code: nothing written";
    EXPECT_EQ(dir.read("EXHIBIT/UNLOCKED/00PANDA.XBT"), "");

    listed_design("EXHIBIT\\UNLOCKED\\00LION.XBT");
    EXPECT_EQ(player_profile.unlock_exhibits(1), 0) << "listed already";

    // A code that is no plain name forms no file name.
    std::strcpy(species_res.get_subspecies(2)->name, "..\\X");
    // Dots and a backslash in the code would lead the path out of the unlocked folder, so it is
    // refused before a file name is built.
    EXPECT_EQ(player_profile.unlock_exhibits(2), 0);
    EXPECT_EQ(player_profile.unlock_exhibits(9), 0) << "no such subspecies";

    // Every subspecies at once, then a scan: "lion design" is no design the list takes.
    unlock_every_exhibit();
    EXPECT_EQ(cage_file_array.find("EXHIBIT\\UNLOCKED\\00LION.XBT"), 0) << "the folders were scanned again";
}

} // namespace
