// The list of zoo maps in ZOO\ and the zoo names of ZOONAME.
#include "engine/files/resource_set_list.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_name_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

// A map header: format 1, version, width, depth, group id.
std::string header(uint16_t version, uint16_t w, uint16_t d, uint16_t group) {
    // Five 16-bit numbers, ten bytes in all. A header starting with 0 instead is the short one and
    // ends after its version.
    return le16(1) + le16(version) + le16(w) + le16(d) + le16(group);
}

TEST(ZooFileList, EmptyFolderGivesAnEmptyListAndNoMap) {
    TempGameDir dir;
    zoo_file_array.init();
    EXPECT_EQ(zoo_file_array.count(), 0);
    EXPECT_EQ(zoo_file_array.find("MAINMENU"), nullptr);
}

TEST(ZooFileList, ListsMapsWithTheirHeadersAndFindsThemByName) {
    TempGameDir dir;
    // The file name is in mixed case while the lookup below asks for MAINMENU: finding ignores
    // case, and the record's path keeps the spelling on disk.
    dir.write("ZOO/MainMenu.zoo", header(26, 48, 40, 2));
    dir.write("ZOO/Old.Harbour.ZOO", le16(0) + le16(3));         // the short header: no size
    dir.write("ZOO/Clipped.ZOO", le16(1) + le16(26) + le16(20)); // ends inside its header
    dir.write("ZOO/notes.txt", "not a map");
    zoo_file_array.init();
    ASSERT_EQ(zoo_file_array.count(), 3);

    const ZooFileRecord* menu = zoo_file_array.find("MAINMENU");
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->path, "ZOO\\MainMenu.zoo");
    EXPECT_EQ(menu->version, 26);
    EXPECT_EQ(menu->width, 48);
    EXPECT_EQ(menu->depth, 40);
    EXPECT_EQ(menu->group_id, 2);

    const ZooFileRecord* old = zoo_file_array.find("old.harbour");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->header_format, 0);
    EXPECT_EQ(old->version, 3);
    EXPECT_EQ(old->width, 0);
    // Just the last extension is cut from a map's name, so Old.Harbour.ZOO is known as Old.Harbour
    // and its first part alone finds nothing.
    EXPECT_EQ(zoo_file_array.find("OLD"), nullptr);

    // Six of the ten header bytes are present. The version 26 is kept, but the width of 20 is not
    // reported without the rest: it stays 0.
    const ZooFileRecord* clipped = zoo_file_array.find("Clipped");
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(clipped->version, 26);
    EXPECT_EQ(clipped->width, 0);

    // The folder's order reversed: a lookup from the last record meets them in folder order.
    EXPECT_EQ(zoo_file_array.record(1)->map_name(), "Old.Harbour");
    // Clipped, MainMenu, Old.Harbour is the folder order, so reversed they are records 1 to 3 with
    // MainMenu in the middle.
    EXPECT_EQ(zoo_file_array.record(3)->map_name(), "Clipped");
    zoo_file_array.clear();
}

TEST(ZooFileList, FoldersNamedLikeMapsAreSkipped) {
    TempGameDir dir;
    dir.write("ZOO/HARBOUR.ZOO", header(26, 8, 8, 1));
    // Writing a file below ZOO/TRAP.ZOO makes TRAP.ZOO a folder, whose name alone would pass for a
    // map.
    dir.write("ZOO/TRAP.ZOO/inside.txt", "a folder, not a map");
    zoo_file_array.init();
    EXPECT_EQ(zoo_file_array.count(), 1);
    EXPECT_EQ(zoo_file_array.find("TRAP"), nullptr);
    EXPECT_NE(zoo_file_array.find("harbour"), nullptr);
    zoo_file_array.clear();
}

TEST(ZooFileList, RemoveAndClearDropRecords) {
    TempGameDir dir;
    // A null path adds a blank record with version 0 and needs no file, while a path to a file
    // that does not exist gives null and leaves the count at 2.
    ASSERT_NE(zoo_file_array.add(nullptr), nullptr);
    ASSERT_NE(zoo_file_array.add(nullptr), nullptr);
    EXPECT_EQ(zoo_file_array.add("ZOO\\NONE.ZOO"), nullptr);
    EXPECT_EQ(zoo_file_array.count(), 2);
    EXPECT_EQ(zoo_file_array.record(1)->version, 0);
    zoo_file_array.remove(1);
    EXPECT_EQ(zoo_file_array.count(), 1);
    // Records are numbered from 1, and one is left here, so removing number 5 must change nothing.
    zoo_file_array.remove(5);
    EXPECT_EQ(zoo_file_array.count(), 1);
    zoo_file_array.clear();
    EXPECT_EQ(zoo_file_array.count(), 0);
    EXPECT_EQ(zoo_file_array.record(1), nullptr);
}

TEST(ZooNames, DemoTableLoadsInOrderAndDeinitEmptiesIt) {
    GameDataRoot root;
    with_std_set([] { zoo_name_res.init(); });
    ASSERT_EQ(zoo_name_res.count, 12);
    EXPECT_EQ(zoo_name_res.name(1)->number, 1);
    EXPECT_STREQ(zoo_name_res.name(1)->key, "ZOO01");
    EXPECT_STREQ(zoo_name_res.name(1)->text, "Saltwind Menagerie");
    EXPECT_STREQ(zoo_name_res.name(8)->text, "Blue Anchor Aquarium & Zoo");
    EXPECT_EQ(zoo_name_res.name(13), nullptr);
    zoo_name_res.deinit();
    EXPECT_EQ(zoo_name_res.count, 0);
    EXPECT_EQ(zoo_name_res.name(1), nullptr);
}

// A table of 130 names: the first 127 are taken, converted from code page 850.
TEST(ZooNames, LongTableKeepsTheFirstHundredTwentySeven) {
    TempGameDir dir;
    // The first line declares the columns, a key of 8 characters and a name of 64; the lines the
    // loop adds are the rows.
    std::string source = "KEY:C:8|NAME:C:64\n";
    for (int i = 1; i <= 130; ++i) {
        source += 'N';
        source += std::to_string(i);
        source += "|Zoo ";
        source += std::to_string(i);
        source += " Caf\xC3\xA9\n";
    }
    dir.write("RESOURCE/STD.SET", set_image("STD", "Test set", {{"ZOONAME", dbf_image(source)}}));
    with_std_set([] { zoo_name_res.init(); });
    // Rows 128 to 130 are dropped. Row 127 is checked next because it is the last one that fits.
    ASSERT_EQ(zoo_name_res.count, ZooNameRes::max_names);
    EXPECT_STREQ(zoo_name_res.name(127)->key, "N127");
    // The source spells the accented letter as two UTF-8 bytes, C3 A9; the loaded name must hold
    // it as the single byte E9.
    EXPECT_STREQ(zoo_name_res.name(127)->text, "Zoo 127 Caf\xE9");
    zoo_name_res.deinit();
}

} // namespace
} // namespace test
