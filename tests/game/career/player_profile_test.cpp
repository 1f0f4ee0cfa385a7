/*
 * Checks how player profiles are saved, listed, selected and scored. The fixture builds one fully
 * populated profile, and the tests pass it through two byte formats: the numbered profile file and
 * the record embedded in a saved game. Parameterised suites then damage the file, move the serial
 * counter and walk the star and grade limits. The formulas under test read global objects such as
 * scenario_res and player_constants, so a test sets those before it calls them.
 */
#include "data/career/scenario_res.h"
#include "engine/files/file.h"
#include "game/shell/game.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "tests/game/career/career_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test::Career;

class Profiles : public Career {
protected:
    // A value left in these globals would change the reputation or score computed by a later test,
    // so they go back to zero or their defaults here.
    void TearDown() override {
        scenario_res.level_count_minus_6 = 0;
        scenario_res.award_kinds = 0;
        scenario_res.award_money = 0;
        game.scenario_level = 0;
        player_constants = PlayerConstants();
        Career::TearDown();
    }

    // A profile with every table filled: two progress entries, an award and two stored animals.
    static PlayerProfile filled(int number, uint32_t serial, const char* name) {
        PlayerProfile p;
        p.number = static_cast<uint16_t>(number);
        p.serial = serial;
        p.set_name(name);
        p.gender = 'F';
        p.character = 'M';
        p.creation_value = 100;
        p.skills[0] = 20, p.skills[1] = 30, p.skills[2] = 25, p.skills[3] = 25;
        p.cash = 1500;
        p.progress = {{7, 1, 55.5f}, {9, 2, 80}};
        p.completed_count = 2;
        p.awards = {{7, 3, 1, 0, 0, 2, 1}};
        p.last_level = 9;
        p.animal_serial = 321;
        p.animals.add_copy(stored(1, 'M', 1, 2008, 1, 1));
        p.animals.add_copy(stored(2, 'F', 2, 2009, 5, 5));
        // Only the second animal gets a name, so both the named and the unnamed layout are
        // written. Its five letters are the 5 in the size sums below.
        p.animals.get(2)->set_name("Snowy");
        return p;
    }
    // Returns the raw bytes of a numbered profile file. file_name gives a backslash path, so the
    // separators are turned first. The tests take an empty string to mean that there is no file.
    std::string file(int number) const {
        std::string name = PlayerProfile::file_name(number);
        std::replace(name.begin(), name.end(), '\\', '/');
        return dir.read(name);
    }
    // The saved-game record of a profile as written on a tagged file, and read back from such bytes.
    std::string record_bytes(const PlayerProfile& p) const {
        File f;
        EXPECT_TRUE(f.create("RECORD.BIN", 1, 1));
        EXPECT_EQ(p.write_record(f), 1);
        f.close();
        return dir.read("RECORD.BIN");
    }
    // An open that fails and a record that is refused both give false; after a failed open, p is
    // not touched.
    bool read_back(PlayerProfile& p, const std::string& bytes) const {
        dir.write("RECORD.BIN", bytes);
        File f;
        return f.open("RECORD.BIN", 1, 1) && p.read_record(f) == 1;
    }
    void put_file(int number, const std::string& bytes) const {
        std::string name = PlayerProfile::file_name(number);
        std::replace(name.begin(), name.end(), '\\', '/');
        dir.write(name, bytes);
    }
};

TEST_F(Profiles, FileNamesHaveFourDigitsAndStopPast9999) {
    EXPECT_EQ(PlayerProfile::file_name(0), "PROFILE\\PROF0000.DAT");
    EXPECT_EQ(PlayerProfile::file_name(7), "PROFILE\\PROF0007.DAT");
    EXPECT_EQ(PlayerProfile::file_name(1234), "PROFILE\\PROF1234.DAT");
    EXPECT_EQ(PlayerProfile::file_name(9999), "PROFILE\\PROF9999.DAT");
    EXPECT_EQ(PlayerProfile::file_name(10000), "");
    PlayerProfile past;
    past.number = 10000;
    EXPECT_FALSE(past.write());
    EXPECT_FALSE(past.read());
}

TEST_F(Profiles, WriteReadWriteGivesTheSameBytes) {
    const PlayerProfile p = filled(3, 44, "Robin");
    ASSERT_TRUE(p.write());
    const std::string written = file(3);
    // Fixed fields, 2 progress entries, the completed count, an award, the last level, the animals.
    EXPECT_EQ(written.size(), 62 + 2 + 14 + 2 + 2 + 13 + 2 + 2 + 2 * 110 + 5u);

    PlayerProfile q;
    // The number chooses the file to read. The 9 is a marker that must survive, because the
    // profile written above had 321 and the file does not carry it.
    q.number = 3;
    q.animal_serial = 9;
    ASSERT_TRUE(q.read());
    EXPECT_EQ(q.serial, 44u);
    EXPECT_STREQ(q.name(), "Robin");
    EXPECT_EQ(q.character, 'M');
    EXPECT_EQ(q.cash, 1500.0f);
    ASSERT_EQ(q.find_scenario(9), 2);
    EXPECT_EQ(q.progress[0].best_score, 55.5f);
    ASSERT_NE(q.award(1), nullptr);
    EXPECT_EQ(q.award(1)->subspecies, 2);
    EXPECT_EQ(q.award(2), nullptr);
    EXPECT_EQ(q.animals.count(), 2);
    EXPECT_EQ(q.animals.get(2)->own_name(), "Snowy");
    EXPECT_EQ(q.animal_serial, 9u) << "not in the file";
    ASSERT_TRUE(q.write());
    EXPECT_EQ(file(3), written);
}

TEST_F(Profiles, SavedRecordsReadBackToTheSameBytes) {
    const PlayerProfile p = filled(2, 8, "Sam");
    const std::string bytes = record_bytes(p);
    // Each piece carries its u16 length: the image, the animal count, each animal's image, name length and
    // name (the second only), the progress table and the award table.
    EXPECT_EQ(bytes.size(), (2 + 85) + (2 + 2) + 2 * (2 + 108 + 2 + 2) + (2 + 5) + (2 + 14) + (2 + 13u));
    PlayerProfile q;
    ASSERT_TRUE(read_back(q, bytes));
    EXPECT_EQ(q.number, 2);
    EXPECT_EQ(q.serial, 8u);
    EXPECT_STREQ(q.name(), "Sam");
    // Unlike the profile file, the saved-game record does carry animal_serial.
    EXPECT_EQ(q.animal_serial, 321u);
    ASSERT_EQ(q.find_scenario(9), 2);
    EXPECT_EQ(q.progress[1].status, 2);
    ASSERT_NE(q.award(1), nullptr);
    EXPECT_EQ(q.award(1)->subspecies, 2);
    EXPECT_EQ(q.animals.get(2)->own_name(), "Snowy");
    EXPECT_FALSE(q.animals.get(1)->has_name());
    EXPECT_EQ(record_bytes(q), bytes);

    // The image piece ends at byte 87 and the animal count piece at 91. Cutting at 84 breaks the
    // image, 90 breaks the animal count, and the last cut takes one byte off the award table. Even
    // that late failure must leave the tables already held by q alone.
    for (size_t cut : {size_t(84), size_t(90), bytes.size() - 1}) {
        EXPECT_FALSE(read_back(q, bytes.substr(0, cut))) << cut;
        EXPECT_EQ(q.animals.count(), 2) << "left as it was";
        EXPECT_EQ(q.progress.size(), 2u) << "left as it was";
    }
}

TEST_F(Profiles, ASavedRecordWithoutTablesHasNoneAfterReading) {
    // The counts of a table the image says is absent are not read: no piece follows for it.
    PlayerProfile p = filled(2, 8, "Sam");
    p.progress.clear();
    p.awards.clear();
    p.animals.clear();
    const std::string bytes = record_bytes(p);
    EXPECT_EQ(bytes.size(), (2 + 85) + (2 + 2u));
    // q starts with full tables so that the read has something to clear. An empty profile would
    // pass even if stale entries were kept.
    PlayerProfile q = filled(4, 1, "Kept");
    ASSERT_TRUE(read_back(q, bytes));
    EXPECT_TRUE(q.progress.empty());
    EXPECT_TRUE(q.awards.empty());
    EXPECT_EQ(q.animals.count(), 0);
    EXPECT_STREQ(q.name(), "Sam");
}

// A sound file spoiled: each row refuses the whole file and leaves the profile as it was.
struct SpoiledRow {
    const char* name;
    // Edits the bytes of a valid file in place. The lambdas in the table capture nothing, so they
    // convert to this plain function pointer.
    void (*spoil)(std::string&);
};

// Stores a 16-bit value low byte first: 900 is 0x0384 and becomes 84 03, and -1 becomes FF FF. The
// caller keeps at + 1 inside the string.
void put_i16(std::string& b, size_t at, int16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

class SpoiledProfiles : public Profiles, public ::testing::WithParamInterface<SpoiledRow> {};

TEST_P(SpoiledProfiles, AreRefusedWithNothingChanged) {
    ASSERT_TRUE(filled(1, 44, "Robin").write());
    std::string bytes = file(1);
    GetParam().spoil(bytes);
    put_file(1, bytes);
    PlayerProfile p = filled(1, 5, "Kept");
    // The file holds two progress entries, so dropping one here makes a partly applied read
    // visible: the count would go from 1 to 2.
    p.progress.pop_back();
    EXPECT_FALSE(p.read());
    EXPECT_STREQ(p.name(), "Kept");
    EXPECT_EQ(p.serial, 5u);
    EXPECT_EQ(p.progress.size(), 1u);
    EXPECT_EQ(p.animals.count(), 2);
}

// The offsets follow from the size sum in the round-trip test. The progress count sits at 62, two
// 7-byte entries run from 64 to 78, the completed count is at 78, the award count at 80, one
// 13-byte award runs from 82 to 95, the last level is at 95 and the animal count at 97. A cut at
// 70 thus falls inside the first progress entry, and 40 animals of 110 bytes would need 4400 bytes
// where 225 remain. Adding entries to filled() moves the later offsets.
INSTANTIATE_TEST_SUITE_P(
    Rows, SpoiledProfiles,
    ::testing::Values(SpoiledRow{"empty", [](std::string& b) { b.clear(); }},
                      SpoiledRow{"cut_in_the_fixed_part", [](std::string& b) { b.resize(40); }},
                      SpoiledRow{"cut_in_the_progress", [](std::string& b) { b.resize(70); }},
                      SpoiledRow{"cut_in_the_animals", [](std::string& b) { b.resize(b.size() - 3); }},
                      SpoiledRow{"a_byte_too_many", [](std::string& b) { b += '\0'; }},
                      SpoiledRow{"negative_progress_count", [](std::string& b) { put_i16(b, 62, -1); }},
                      SpoiledRow{"progress_count_past_the_bytes", [](std::string& b) { put_i16(b, 62, 900); }},
                      SpoiledRow{"progress_count_past_the_limit", [](std::string& b) { put_i16(b, 62, 30000); }},
                      SpoiledRow{"award_count_past_the_bytes", [](std::string& b) { put_i16(b, 80, 500); }},
                      SpoiledRow{"animal_count_past_the_bytes", [](std::string& b) { put_i16(b, 97, 40); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Profiles, ASharedProfileWithoutAFileWritesOne) {
    PlayerProfile& shared = player_profile_array.shared;
    shared.progress = {{2, 1, 0}};
    ASSERT_TRUE(shared.read());
    EXPECT_TRUE(shared.progress.empty());
    // The 62 fixed bytes are followed by five 16-bit fields, three of them table counts of zero:
    // 62 + 10 = 72.
    EXPECT_EQ(file(0).size(), 72u);
    PlayerProfile other;
    other.number = 4;
    EXPECT_FALSE(other.read()) << "a player's missing file is no profile";
}

TEST_F(Profiles, NamesAreCutAt32) {
    PlayerProfile p;
    p.set_name("Someone with a name of more than thirty-two letters");
    EXPECT_STREQ(p.name(), "Someone with a name of more than");
}

TEST_F(Profiles, TheListingTakesNumberedFilesAndFreesTheGaps) {
    ASSERT_TRUE(filled(1, 2, "One").write());
    ASSERT_TRUE(filled(3, 3, "Three").write());
    // Four entries that the listing must skip: a file too short to be a profile, a letter among
    // the digits, two digits instead of four, and a directory. The two misnamed files hold valid
    // bytes, so only the name rules them out.
    put_file(4, "short");
    dir.write("PROFILE/PROFX005.DAT", file(1));
    dir.write("PROFILE/PROF12.DAT", file(1));
    std::filesystem::create_directories(dir.path() + "/PROFILE/PROF0006.DAT");
    player_data.next_serial = 10;
    player_profile_array.init(true);
    ASSERT_EQ(player_profile_array.slot_count(), 3);
    EXPECT_STREQ(player_profile_array.get(1)->name(), "One");
    EXPECT_EQ(player_profile_array.get(1)->number, 1);
    EXPECT_EQ(player_profile_array.get(2), nullptr);
    EXPECT_STREQ(player_profile_array.get(3)->name(), "Three");
    EXPECT_TRUE(player_profile_array.get(3)->progress.empty()) << "the summary only";
    EXPECT_EQ(player_profile_array.free_numbers(), std::vector<uint16_t>{2});
    EXPECT_EQ(file(0).size(), 72u) << "the shared profile written";
    EXPECT_EQ(dir.read("PLAYER.DAT"), "") << "every serial below the counter: not written";

    // create copies the traits of the working profile but takes the name from its argument, so
    // this name must not appear.
    player_profile.set_name("ignored");
    player_profile.character = 'M';
    player_profile.skills[2] = 40;
    // The gap at 2 is filled before the list grows to 4. The two calls take serials 10 and 11,
    // which leaves 12 next.
    EXPECT_EQ(player_profile_array.create("Two"), 2);
    EXPECT_EQ(player_profile_array.create("Four"), 4);
    const PlayerProfile& two = *player_profile_array.get(2);
    EXPECT_EQ(two.serial, 10u);
    EXPECT_EQ(two.character, 'M');
    EXPECT_EQ(two.skills[2], 40.0f);
    EXPECT_EQ(player_profile_array.get(4)->serial, 11u);
    EXPECT_EQ(player_data.next_profile_serial(), 12u);
    EXPECT_FALSE(dir.read("PLAYER.DAT").empty());
    EXPECT_EQ(player_profile_array.find(two), 2);
    // A copy that differs only in its serial is not recognised, and 0 stands for not found.
    PlayerProfile stranger = two;
    stranger.serial = 99;
    EXPECT_EQ(player_profile_array.find(stranger), 0);

    player_profile_array.remove_profile(2);
    EXPECT_EQ(player_profile_array.get(2), nullptr);
    EXPECT_EQ(file(2), "");
    EXPECT_EQ(player_profile_array.create("Again"), 2);
}

struct SerialRow {
    const char* name;
    uint32_t counter;
    uint32_t expected; // 0: PLAYER.DAT not written
};

class SerialCounter : public Profiles, public ::testing::WithParamInterface<SerialRow> {};

// The highest serial on disk is 7. A counter of 3 or 7 could hand out a serial already in use, so
// init moves it and saves PLAYER.DAT; the rows expect 9 next, not 8. A counter of 8 is already
// past 7 and stays, with nothing written.
TEST_P(SerialCounter, MovesPastTheHighestSerialOnlyWhenNeeded) {
    ASSERT_TRUE(filled(1, 4, "One").write());
    ASSERT_TRUE(filled(2, 7, "Two").write());
    player_data.next_serial = GetParam().counter;
    player_profile_array.init(true);
    if (GetParam().expected) {
        EXPECT_EQ(player_data.next_profile_serial(), GetParam().expected);
        PlayerData read_back;
        ASSERT_TRUE(read_back.read());
        EXPECT_EQ(read_back.next_profile_serial(), GetParam().expected);
    } else {
        EXPECT_EQ(player_data.next_profile_serial(), GetParam().counter);
        EXPECT_EQ(dir.read("PLAYER.DAT"), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SerialCounter,
                         ::testing::Values(SerialRow{"below_every_serial", 3, 9}, SerialRow{"at_the_highest", 7, 9},
                                           SerialRow{"past_the_highest", 8, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Profiles, SelectingWritesThePreviousAndReadsTheNext) {
    ASSERT_TRUE(filled(1, 2, "One").write());
    ASSERT_TRUE(filled(2, 3, "Two").write());
    player_profile_array.init(true);
    EXPECT_EQ(player_profile_array.current(), nullptr);
    player_profile_array.select(1);
    ASSERT_NE(player_profile_array.current(), nullptr);
    EXPECT_EQ(player_profile_array.current()->progress.size(), 2u) << "read in full";
    player_profile_array.load_working(player_profile);
    EXPECT_EQ(player_profile.animals.count(), 2);
    player_profile.cash = 7;
    ASSERT_TRUE(player_profile_array.store_working(player_profile));
    // This changes the current profile only, after 7 was stored. Finding 8 on disk once select(2)
    // has run shows that leaving a profile writes it.
    player_profile_array.current()->cash = 8;
    player_profile_array.select(2);
    PlayerProfile one;
    one.number = 1;
    ASSERT_TRUE(one.read());
    EXPECT_EQ(one.cash, 8.0f) << "written when left";
    EXPECT_STREQ(player_profile_array.current()->name(), "Two");
    // A working copy of another number is stored under the current profile's own.
    const std::string shared = file(0);
    // The working copy still holds the data of One with cash 7. The number 0 belongs to the shared
    // profile, so the test can tell that storing goes by the current slot: file 2 changes and file
    // 0 does not.
    player_profile.number = 0;
    ASSERT_TRUE(player_profile_array.store_working(player_profile));
    EXPECT_EQ(player_profile_array.current()->number, 2);
    EXPECT_EQ(file(0), shared);
    PlayerProfile two;
    two.number = 2;
    ASSERT_TRUE(two.read());
    EXPECT_STREQ(two.name(), "One");
    EXPECT_EQ(two.cash, 7.0f);

    // No profile has number 5, so nothing is current afterwards and the store has no target.
    player_profile_array.select(5);
    EXPECT_EQ(player_profile_array.current(), nullptr);
    EXPECT_FALSE(player_profile_array.store_working(player_profile));
}

struct StarRow {
    const char* name;
    float reputation;
    int stars;
};

class Stars : public Profiles, public ::testing::WithParamInterface<StarRow> {};

TEST_P(Stars, FollowTheReputation) {
    // All 100 scenarios count as completed, a share of 100 percent, so the reputation is 100 times
    // the weight: a row of 80 sets 0.8 and gets 80 back.
    scenario_res.level_count_minus_6 = 100;
    PlayerProfile p;
    p.completed_count = 100;
    player_constants.reputation_scenarios = GetParam().reputation / 100.0f;
    EXPECT_EQ(p.reputation_stars(), GetParam().stars) << p.reputation();
}

// One star to start with and another for each full 20 points, held between 1 and 5: 79.99 gives 1
// + 3 = 4, 80 gives 5, and 300 would give 16 without the limit.
INSTANTIATE_TEST_SUITE_P(Rows, Stars,
                         ::testing::Values(StarRow{"nothing", 0, 1}, StarRow{"below_20", 19.99f, 1},
                                           StarRow{"at_20", 20, 2}, StarRow{"below_80", 79.99f, 4},
                                           StarRow{"at_80", 80, 5}, StarRow{"clamped", 300, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Profiles, NoCareerNoAwardsIsNoReputation) {
    scenario_res.level_count_minus_6 = 20;
    scenario_res.award_kinds = 10;
    player_constants.reputation_scenarios = 0.5f;
    player_constants.reputation_awards = 0.5f;
    PlayerProfile p;
    EXPECT_EQ(p.reputation(), 0.0f);
    EXPECT_EQ(p.reputation_stars(), 1);
    // 4 of 20 scenarios is 20 percent and 5 awards of 10 kinds is 50 percent; at half weight each,
    // 10 + 25 = 35.
    p.completed_count = 4;
    p.awards.resize(5);
    EXPECT_FLOAT_EQ(p.scenario_share(), 20.0f);
    EXPECT_FLOAT_EQ(p.award_share(), 50.0f);
    EXPECT_FLOAT_EQ(p.reputation(), 35.0f);
    // The completions and awards remain while both divisors become zero, so each share has to come
    // out as 0 instead of dividing by zero.
    scenario_res.level_count_minus_6 = 0;
    scenario_res.award_kinds = 0;
    EXPECT_EQ(p.reputation(), 0.0f) << "no career scenarios, no awards to share";
}

struct GradeRow {
    const char* name;
    float score;
    char grade;
};

class Grades : public Profiles, public ::testing::WithParamInterface<GradeRow> {};

TEST_P(Grades, FollowTheScore) {
    // The reputation is pinned at 100, so the score is 100 times score_reputation, which is the
    // value in the row.
    scenario_res.level_count_minus_6 = 100;
    player_constants.reputation_scenarios = 1;
    player_constants.score_reputation = GetParam().score / 100.0f;
    PlayerProfile p;
    p.completed_count = 100;
    EXPECT_EQ(p.grade(), GetParam().grade) << p.score();
}

INSTANTIATE_TEST_SUITE_P(Rows, Grades,
                         ::testing::Values(GradeRow{"at_95", 95, 'S'}, GradeRow{"below_95", 94.99f, 'A'},
                                           GradeRow{"at_80", 80, 'A'}, GradeRow{"at_70", 70, 'B'},
                                           GradeRow{"at_60", 60, 'C'}, GradeRow{"below_60", 59.99f, 'D'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Profiles, TheScoreCountsTheAnimalsOnlyInAScenario) {
    uanimal_ratirari = 2; // every record is worth its rarity 5 × 2
    player_constants.score_animals = 1;
    player_constants.score_animal_value = 1;
    player_constants.score_species = 0.1f;
    player_constants.score_cash = 0.2f;
    scenario_res.award_money = 1000;
    PlayerProfile p;
    p.cash = 500;
    p.animals.add_copy(stored(1, 'M', 1, 2008, 1, 1));
    p.animals.add_copy(stored(2, 'F', 1, 2008, 1, 1));
    // Cash of 500 is half the award money of 1000, so 0.5 × 0.2 × 100 = 10. The stored animals add
    // nothing while scenario_level is 0.
    EXPECT_FLOAT_EQ(p.score(), 10.0f) << "outside a scenario: cash alone";
    game.scenario_level = 8;
    // Mean value 10; one of two locked subspecies kept: 0.5 × 0.1 × 100.
    EXPECT_FLOAT_EQ(p.score(), 10.0f + 5.0f + 10.0f);
}

} // namespace
