/*
 * Saves and loads a career and checks what comes back: the working profile and its backup, the
 * animal serial counter that the game shares with the selected profile, and the photos. The
 * fixture fills the global game state, and the tests then save it, change the globals and load it
 * again, so a match has to come from the load. Some tests use the bare record stream, others a
 * named slot that goes through game.load_game. The last suite needs no save and checks how a
 * profile decides that a level is won.
 */
#include "tests/game/save/save_fixture.h"

#include "game/career/player_data.h"
#include "game/career/player_profile.h"
#include "game/media/photo_collection.h"
#include "units/unit_array.h"

namespace {

using test::SaveGame;

// A career in the game: two profiles on disk, the first selected (it has won level 8 and tried level 9) and
// copied into the working profile; the world is groups and goods alone.
class CareerSave : public SaveGame {
protected:
    void SetUp() override {
        SaveGame::SetUp();
        firm_array.clear();
        zoo_list.clear();
        // Set before any profile is created, because the first one takes this serial: Robin gets
        // 40, which HeaderSerial checks.
        player_data.next_serial = 40;
        ASSERT_EQ(player_profile_array.create("Robin"), 1);
        ASSERT_EQ(player_profile_array.create("Sam"), 2);
        player_profile_array.select(1);
        player_profile_array.current()->progress = {{8, 1, 70.0f}, {9, 0, 0.0f}};
        // The progress goes into the selected profile and is saved before load_working, so the
        // working copy starts with both entries.
        player_profile_array.save_current();
        player_profile_array.load_working(player_profile);
        // Cash and the animal are set after the copy, so they belong to the working profile and
        // not to the selected one it was copied from.
        player_profile.cash = 2500.0f;
        AnimalRecord stored;
        stored.set_name("Snowy");
        player_profile.animals.add_copy(stored);
        player_profile_backup.copy_from(player_profile);
        // The backup differs from the working profile only in its cash, 900 against 2500, so a
        // load that mixed up the two records would show.
        player_profile_backup.cash = 900.0f;
        game.game_kind = 1;
        game.scenario_level = 8;
        game.scenario_variant = 2;
    }
    void TearDown() override {
        // These are globals that outlive the fixture; whatever is left in them would leak into the
        // next test.
        game.clear_world();
        game.game_kind = 0;
        game.scenario_level = 0;
        game.first_attempt = 0;
        unit_array.reset_serial();
        current_photos.clear();
        player_profile_array.clear();
        player_data.clear();
        player_data.next_serial = 0;
        SaveGame::TearDown();
    }
};

TEST_F(CareerSave, BothProfilesComeBackInTheirRecords) {
    const std::string first = write_stream("career.bin");
    // Both profiles are emptied and the cash is set to a wrong value, so the values expected below
    // can only come from the stream.
    player_profile.clear();
    player_profile.cash = 1.0f;
    player_profile_backup.clear();
    ASSERT_TRUE(read_stream("career.bin"));
    EXPECT_STREQ(player_profile.name(), "Robin");
    EXPECT_FLOAT_EQ(player_profile.cash, 2500.0f);
    ASSERT_EQ(player_profile.progress.size(), 2u);
    EXPECT_EQ(player_profile.progress[0].level, 8);
    ASSERT_EQ(player_profile.animals.count(), 1);
    EXPECT_EQ(player_profile.animals.get(1)->own_name(), "Snowy");
    EXPECT_FLOAT_EQ(player_profile_backup.cash, 900.0f);
    // Writing the loaded state again must give the same bytes, which also covers fields that have
    // no check of their own.
    EXPECT_EQ(write_stream("again.bin"), first);
}

struct SerialRow {
    const char* name;
    uint16_t level;
    bool has_serial;
};

class HeaderSerial : public CareerSave, public ::testing::WithParamInterface<SerialRow> {};

// The boundary lies between levels 5 and 6: levels 0 and 5 store 0xFFFFFFFF, meaning no profile,
// while 6 and 8 store the working profile's serial.
TEST_P(HeaderSerial, IsTheProfilesFromLevelSixOn) {
    game.scenario_level = GetParam().level;
    GameFileRecord* slot = save_slot("SAVE\\CAREER.SAV", "career");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->header.profile_serial, GetParam().has_serial ? player_profile.serial : 0xFFFFFFFFu);
    // Pins the serial to a known number, so the comparison above cannot pass on two unset values.
    EXPECT_EQ(player_profile.serial, 40u);
}

INSTANTIATE_TEST_SUITE_P(Rows, HeaderSerial,
                         ::testing::Values(SerialRow{"free_game", 0, false}, SerialRow{"tutorial_five", 5, false},
                                           SerialRow{"tutorial_six", 6, true}, SerialRow{"career", 8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Saving at level 8 copies the unit counter into the selected profile, so 77 arrives there without
// a load.
TEST_F(CareerSave, ACareerSaveKeepsTheAnimalSerialsInTheProfile) {
    unit_array.serial = 77;
    ASSERT_NE(save_slot("SAVE\\CAREER.SAV", "career"), nullptr);
    EXPECT_EQ(player_profile_array.current()->animal_serial, 77u);
    // A tutorial save leaves the profile alone.
    game.scenario_level = 5;
    // A value other than 77, so a tutorial save that wrote to the profile would be noticed.
    unit_array.serial = 90;
    ASSERT_NE(save_slot("SAVE\\TUTOR.SAV", "tutorial"), nullptr);
    EXPECT_EQ(player_profile_array.current()->animal_serial, 77u);
}

// One level to save at and the first_attempt flag expected after loading. Level 8 is won in the
// fixture and gives 0; level 9 has an entry but no win, and level 10 has no entry, so both give 1.
struct LoadRow {
    const char* name;
    uint16_t level;
    uint8_t first_attempt;
};

class CareerLoad : public CareerSave, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(CareerLoad, SelectsItsProfileAgainTakesItsSerialsAndKnowsAWonLevel) {
    game.scenario_level = GetParam().level;
    ASSERT_NE(save_slot("SAVE\\CAREER.SAV", "career"), nullptr);
    // Meanwhile another profile was selected, and the saved one's serials moved on.
    player_profile_array.current()->animal_serial = 120;
    // Moves the selection and the working profile to Sam, so the load has to find Robin again by
    // itself.
    player_profile_array.select(2);
    player_profile_array.load_working(player_profile);
    // Neither 0 nor 1, so the load must really set the flag for either row to pass.
    game.first_attempt = 7;
    game.world_created = 1;
    ASSERT_TRUE(game.load_game(*game_file_array.find("SAVE\\CAREER.SAV")));
    EXPECT_EQ(player_profile_array.current_index, 1);
    EXPECT_STREQ(player_profile.name(), "Robin");
    EXPECT_FLOAT_EQ(player_profile.cash, 2500.0f);
    // The 120 was put only into the profile, so the unit counter must be taken from there.
    EXPECT_EQ(unit_array.serial, 120u);
    EXPECT_EQ(game.first_attempt, GetParam().first_attempt);
}

INSTANTIATE_TEST_SUITE_P(Rows, CareerLoad,
                         ::testing::Values(LoadRow{"won_before", 8, 0}, LoadRow{"tried_before", 9, 1},
                                           LoadRow{"never_tried", 10, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The larger number wins and is stored: 30 against 55 gives 55, and a later 20 still gives 55.
// Going back to a lower number could hand out a serial twice.
TEST_F(CareerSave, AGameSerialAboveTheProfilesIsKeptInTheProfile) {
    player_profile_array.current()->animal_serial = 30;
    EXPECT_EQ(player_profile_array.reconcile_animal_serial(55), 55u);
    EXPECT_EQ(player_profile_array.current()->animal_serial, 55u);
    EXPECT_EQ(player_profile_array.reconcile_animal_serial(20), 55u);
    EXPECT_EQ(player_profile_array.current()->animal_serial, 55u);
    // Index 0 selects no profile, so there is nothing to compare with and the game's own number
    // comes back unchanged.
    player_profile_array.select(0);
    EXPECT_EQ(player_profile_array.reconcile_animal_serial(20), 20u) << "no profile selected";
}

TEST_F(CareerSave, ALoadedGameTakesBackItsPhotos) {
    dir.write("PHOTO/CURRENT/OLD.JPG", "old");
    // The folder has the slot's file name without its extension; loading CAREER.SAV replaces the
    // current photos with these.
    dir.write("PHOTO/CAREER/SNAP0001.JPG", "snap");
    game.scenario_level = 3;
    ASSERT_NE(save_slot("SAVE\\CAREER.SAV", "career"), nullptr);
    game.world_created = 1;
    ASSERT_TRUE(game.load_game(*game_file_array.find("SAVE\\CAREER.SAV")));
    EXPECT_EQ(dir.read("PHOTO/CURRENT/SNAP0001.JPG"), "snap");
    EXPECT_FALSE(exists("PHOTO\\CURRENT\\OLD.JPG"));
    EXPECT_EQ(player_profile_array.current_index, 1) << "a tutorial selects no profile";
}

struct CompletedRow {
    const char* name;
    std::vector<PlayerProfile::Progress> progress;
    bool completed;
};

class LevelCompleted : public ::testing::TestWithParam<CompletedRow> {};

// Only the entry for level 8 counts, wherever it stands in the list: a won level 7 does not help,
// a result of 0 means tried, and 1 or 2 means won.
TEST_P(LevelCompleted, FollowsTheLevelsProgressEntry) {
    PlayerProfile p;
    p.progress = GetParam().progress;
    EXPECT_EQ(p.level_completed(8), GetParam().completed);
}

INSTANTIATE_TEST_SUITE_P(Rows, LevelCompleted,
                         ::testing::Values(CompletedRow{"no_entry", {{7, 1, 0}}, false},
                                           CompletedRow{"tried", {{8, 0, 0}}, false},
                                           CompletedRow{"won", {{8, 1, 0}}, true},
                                           CompletedRow{"won_with_every_goal", {{7, 0, 0}, {8, 2, 0}}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
