// The exhibit list: both folders read, the order shown, new file names, and the career's questions.
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_array.h"
#include "platform/fs.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Works on real files in a temporary game folder, because the list is built by scanning the disk.
// The catalogue holds one item, and the global list is emptied after each test.
class ExhibitList : public ::testing::Test {
protected:
    void SetUp() override { test::build_item_catalogue({{"TREE", 3, 101, 1, 1}}); }
    void TearDown() override {
        cage_file_array.clear();
        item_res.deinit();
    }

    // A one-cell design saved at the game path (folders '\' separated) with that name and save time.
    void design_file(const std::string& path, const char* name, uint64_t saved) {
        // Creates each parent in turn, as in EXHIBIT and then EXHIBIT\UNLOCKED; the part after the
        // last separator is the file and is left out.
        for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
            platform::fs_make_dir(path.substr(0, at).c_str());
        CageData d;
        d.width = d.depth = 1;
        // Corners surround the cells, so one cell needs 2 × 2 of them.
        d.corners = std::make_unique<ExhibitCorner[]>(4);
        d.cells = std::make_unique<ExhibitCell[]>(1);
        CageFileRecord r;
        std::strcpy(r.path, path.c_str());
        ASSERT_TRUE(r.save(d, name));
        // The temporary folder is addressed with '/' while game paths use '\'.
        std::string host = path;
        for (char& c : host)
            if (c == '\\') c = '/';
        std::string bytes = dir.read(host);
        // Overwrites the save time in bytes 4 to 11, lowest byte first, so tests control the
        // order: 300 is stored as 44, 1, then zeros.
        for (int k = 0; k < 8; ++k) bytes[4 + k] = static_cast<char>(saved >> (8 * k));
        dir.write(host, bytes);
    }
    // List positions start at 1, and 0 is left for "not found".
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= cage_file_array.count(); ++i) out.push_back(cage_file_array.get(i)->exhibit_name);
        return out;
    }

    test::TempGameDir dir;
};

// Own designs sort by time, 300, 200, 100. Unlocked ones follow by name whatever their time: by
// age the zebra paddock, at 900, would come before the Dolphin tank at 50.
TEST_F(ExhibitList, OwnDesignsNewestFirstThenUnlockedByName) {
    design_file("EXHIBIT\\EXHI0000.XBT", "Old pen", 100);
    design_file("EXHIBIT\\EXHI0001.XBT", "New pen", 300);
    design_file("EXHIBIT\\EXHI0002.XBT", "Middle pen", 200);
    design_file("EXHIBIT\\UNLOCKED\\00ZEBRA.XBT", "zebra paddock", 900);
    design_file("EXHIBIT\\UNLOCKED\\00DOLPH.XBT", "Dolphin tank", 50);
    // Neither this file nor the folder below may enter the list, though both carry the right
    // extension.
    dir.write("EXHIBIT/EXHI0003.XBT", "not a design");
    platform::fs_make_dir("EXHIBIT\\FOLDER.XBT");

    cage_file_array.init();
    EXPECT_EQ(names(), (std::vector<std::string>{"New pen", "Middle pen", "Old pen", "Dolphin tank", "zebra paddock"}));
    EXPECT_EQ(cage_file_array.get(1)->unlocked, 0);
    EXPECT_EQ(cage_file_array.get(4)->unlocked, 1);
    EXPECT_STREQ(cage_file_array.get(4)->path, "EXHIBIT\\UNLOCKED\\00DOLPH.XBT");
    EXPECT_EQ(cage_file_array.find("exhibit\\unlocked\\00dolph.xbt"), 4);
    EXPECT_EQ(cage_file_array.find("EXHIBIT\\EXHI0003.XBT"), 0);

    cage_file_array.remove(1);
    EXPECT_EQ(names().front(), "Middle pen");
}

// A number is free only if it is neither listed nor on disk. That is why 1 stays taken after its
// file is removed, until a new scan drops the entry.
TEST_F(ExhibitList, NewFileNamesFillTheLowestFreeNumber) {
    std::string name;
    ASSERT_TRUE(cage_file_array.make_file_name(name, "EXHI"));
    EXPECT_EQ(name, "EXHIBIT\\EXHI0000.XBT");

    for (const char* p : {"EXHIBIT\\EXHI0000.XBT", "EXHIBIT\\EXHI0001.XBT", "EXHIBIT\\EXHI0002.XBT"})
        design_file(p, "x", 1);
    cage_file_array.init();
    ASSERT_TRUE(cage_file_array.make_file_name(name, "EXHI"));
    EXPECT_EQ(name, "EXHIBIT\\EXHI0003.XBT");

    platform::fs_remove("EXHIBIT\\EXHI0001.XBT"); // still listed until the next scan
    ASSERT_TRUE(cage_file_array.make_file_name(name, "EXHI"));
    EXPECT_EQ(name, "EXHIBIT\\EXHI0003.XBT");
    cage_file_array.init();
    ASSERT_TRUE(cage_file_array.make_file_name(name, "EXHI"));
    EXPECT_EQ(name, "EXHIBIT\\EXHI0001.XBT");

    // Files 0 and 2 remain on disk, so 1 is still the lowest free number.
    cage_file_array.clear(); // files on disk count though the list is empty
    ASSERT_TRUE(cage_file_array.make_file_name(name, "EXHI"));
    EXPECT_EQ(name, "EXHIBIT\\EXHI0001.XBT");

    ASSERT_TRUE(cage_file_array.make_file_name(name, "A%d"));
    EXPECT_EQ(name, "EXHIBIT\\A%d0000.XBT"); // the stem is never a format
}

TEST_F(ExhibitList, EveryNumberTakenIsRefused) {
    // Only list entries are made, no files, so the list alone must be enough to block a number.
    for (int n = 0; n <= CageFileArray::last_number; ++n)
        std::snprintf(cage_file_array.add()->path, CageFileRecord::path_size, "EXHIBIT\\EXHI%04d.XBT", n);
    // Preset to show that a refusal leaves the caller's string as it was.
    std::string name = "unchanged";
    EXPECT_FALSE(cage_file_array.make_file_name(name, "EXHI"));
    EXPECT_EQ(name, "unchanged");
}

// The career asks the list whether it holds a design file: only after a scan, letters compared without
// regard to case.
TEST_F(ExhibitList, AScanListsADesignTheCareerFindsWithoutRegardToCase) {
    design_file("EXHIBIT\\UNLOCKED\\00LION.XBT", "Lion", 1);
    // The file exists already, but find looks at the list alone, so it answers 0 before the scan.
    EXPECT_EQ(cage_file_array.find("EXHIBIT\\UNLOCKED\\00LION.XBT"), 0);
    cage_file_array.init();
    EXPECT_NE(cage_file_array.find("Exhibit\\Unlocked\\00lion.xbt"), 0);
    EXPECT_EQ(cage_file_array.find("EXHIBIT\\UNLOCKED\\00BEAR.XBT"), 0);
}

} // namespace
