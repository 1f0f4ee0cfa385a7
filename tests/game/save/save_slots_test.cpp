/*
 * Checks how the list of saved games behaves against real files in a temporary folder: what a scan
 * lists and in which order, how free slot names are found, which subfolders may be entered and how
 * the message text is kept. The tests drive the one global game_file_array, so its folder,
 * records, message and quiet flag carry over from one call to the next within a test. Records are
 * numbered from 1, and a path the list gives back starts with SAVE and uses backslashes.
 */
#include "tests/game/save/save_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

using test::SaveGame;

TEST_F(SaveGame, AMissingSaveFolderIsMadeAndAnEmptyOneListsNothing) {
    std::filesystem::remove_all(dir.path() + "/SAVE");
    game_file_array.init();
    EXPECT_TRUE(exists("SAVE"));
    EXPECT_EQ(game_file_array.count(), 0);
    EXPECT_STREQ(game_file_array.folder, "SAVE\\");
}

TEST_F(SaveGame, SlotsAreListedNewestFirstAndFoundInAnyCase) {
    ASSERT_NE(save_slot("SAVE\\A.SAV", "a"), nullptr);
    const std::string bytes = dir.read("SAVE/A.SAV");
    // The same save with other save times (UTC at header offset 1).
    const size_t header = bytes.size() - 8 - SaveHeader::size;
    const uint64_t times[] = {500, 900, 100};
    const char* names[] = {"B.SAV", "C.SAV", "D.SAV"};
    for (int i = 0; i < 3; ++i) {
        std::string b = bytes;
        // The header lies just before the last 8 bytes of the file, so its place is counted from
        // the end. The time starts at the odd offset 1, hence the memcpy.
        std::memcpy(b.data() + header + 1, &times[i], 8);
        dir.write(std::string("SAVE/") + names[i], b);
    }
    // The junk file and the folder both end in .SAV, so the name alone must not get them listed:
    // the count stays 4.
    dir.write("SAVE/JUNK.SAV", "not a save");
    std::filesystem::create_directory(dir.path() + "/SAVE/FOLDER.SAV");
    game_file_array.scan(".\\", 1);
    ASSERT_EQ(game_file_array.count(), 4);
    // A.SAV carries the current time, far above the small times of the copies. Those then follow
    // as 900, 500, 100, which is C, B, D.
    EXPECT_STREQ(game_file_array.record(1)->file_name, "SAVE\\A.SAV"); // saved now
    EXPECT_STREQ(game_file_array.record(2)->file_name, "SAVE\\C.SAV");
    EXPECT_STREQ(game_file_array.record(3)->file_name, "SAVE\\B.SAV");
    EXPECT_STREQ(game_file_array.record(4)->file_name, "SAVE\\D.SAV");
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(game_file_array.record(i)->id, i);
    EXPECT_STREQ(game_file_array.message, "");
    EXPECT_EQ(game_file_array.find("save\\c.sav"), game_file_array.record(2));
    EXPECT_EQ(game_file_array.find("SAVE\\E.SAV"), nullptr);
}

TEST_F(SaveGame, ANewNameTakesTheFirstNumberNeitherListedNorOnDisk) {
    char name[GameFileArray::name_size];
    ASSERT_NE(game_file_array.make_name("ZOO", name), nullptr);
    EXPECT_STREQ(name, "SAVE\\ZOO0000.SAV");
    ASSERT_NE(save_slot("SAVE\\ZOO0000.SAV", "first"), nullptr);
    // This file is on disk but was never added to the list, so number 1 is passed over only if the
    // disk is checked too.
    dir.write("SAVE/ZOO0001.SAV", "unreadable, but there");
    ASSERT_NE(save_slot("SAVE\\ZOO0002.SAV", "third"), nullptr);
    ASSERT_NE(game_file_array.make_name("ZOO", name), nullptr);
    EXPECT_STREQ(name, "SAVE\\ZOO0003.SAV");
    // The prefix is text, never a format.
    ASSERT_NE(game_file_array.make_name("%s%n", name), nullptr);
    EXPECT_STREQ(name, "SAVE\\%s%n0000.SAV");
}

TEST_F(SaveGame, WithEveryNumberTakenNoNameIsMadeAndThePlayerIsTold) {
    char name[GameFileArray::name_size];
    for (int n = 0; n <= GameFileArray::last_number; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "SAVE\\P%04d.SAV", n);
        // No file is written here: listed names alone use up the numbers.
        ASSERT_NE(game_file_array.add(file, 0), nullptr);
    }
    EXPECT_EQ(game_file_array.make_name("P", name), nullptr);
    EXPECT_EQ(std::string(game_file_array.message), text(save_text_names_taken));
    EXPECT_FALSE(std::string(game_file_array.message).empty());
}

TEST_F(SaveGame, SubfoldersStayInsideTheSaveFolder) {
    std::filesystem::create_directory(dir.path() + "/SAVE/OLD");
    // At the top, a step up succeeds but leads nowhere.
    EXPECT_EQ(game_file_array.scan("..\\", 1), 1);
    EXPECT_STREQ(game_file_array.folder, "SAVE\\");
    EXPECT_EQ(game_file_array.scan("OLD\\", 1), 1);
    EXPECT_STREQ(game_file_array.folder, "SAVE\\OLD\\");
    EXPECT_EQ(game_file_array.scan("..\\", 1), 1);
    EXPECT_STREQ(game_file_array.folder, "SAVE\\");
    // One call takes one step with its closing backslash. Double steps, bare dots, absolute paths
    // and drives return 0 and leave the folder unchanged.
    for (const char* refused : {"..\\..\\", "A\\B\\", "..", ".", "/etc", "C:"}) {
        EXPECT_EQ(game_file_array.scan(refused, 1), 0) << refused;
        EXPECT_STREQ(game_file_array.folder, "SAVE\\") << refused;
    }
}

TEST_F(SaveGame, TheThumbnailIsNamedAfterTheSlot) {
    GameFileRecord r;
    ASSERT_EQ(r.set_file("SAVE\\AUTOSAV.SAV", 0), 1);
    char name[GameFileArray::name_size];
    EXPECT_STREQ(r.thumbnail_name(name), "SAVE\\AUTOSAV.JPG");
}

TEST_F(SaveGame, TheMessageKeepsTheFirstTextAndAQuietListKeepsNone) {
    game_file_array.record_text(save_text_damaged);
    game_file_array.record_text(save_text_read_failed);
    EXPECT_EQ(std::string(game_file_array.message), text(save_text_damaged));
    // Emptied first, since a standing text would also keep the new one out.
    game_file_array.set_message("");
    game_file_array.quiet = 1;
    game_file_array.record_text(save_text_damaged);
    EXPECT_STREQ(game_file_array.message, "");
    game_file_array.quiet = 0;
    game_file_array.set_message(std::string(400, 'x').c_str());
    // 400 characters are cut to 260.
    EXPECT_EQ(std::strlen(game_file_array.message), 260u);
}

} // namespace
