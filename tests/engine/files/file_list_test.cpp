/*
 * Scans folders by wildcard into a FileList, whose entries count from 1, and checks order, stored
 * details and the running total.
 */
#include "engine/files/file_list.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(FileListTest, ScanSortedListsNamesWithoutRegardToCase) {
    test::TempGameDir dir;
    dir.write("SAVE/gamma.sav", "");
    dir.write("SAVE/Beta.sav", "123");
    dir.write("SAVE/alpha.sav", "");
    dir.write("SAVE/notes.txt", "");
    FileList list;
    EXPECT_EQ(list.scan("SAVE\\*.SAV", 1), 3);
    ASSERT_EQ(list.count, 3);
    EXPECT_STREQ(list.entry(1)->name, "alpha.sav");
    EXPECT_STREQ(list.entry(2)->name, "Beta.sav");
    EXPECT_STREQ(list.entry(3)->name, "gamma.sav");
    // gtest takes its arguments by reference, which cannot bind to packed fields.
    uint32_t size = list.entry(2)->size, time_high = list.entry(2)->write_time_high; // packed fields: copy first
    EXPECT_EQ(size, 3u);
    EXPECT_NE(time_high, 0u);
    // Not cleared first; the folder's own entries are not filtered out.
    EXPECT_EQ(list.scan("SAVE\\*", 0), 3 + 6);
    // The six new entries are the four files and the two folder entries.
    EXPECT_STREQ(list.entry(4)->name, ".");
    EXPECT_STREQ(list.entry(5)->name, "..");
    // A scan that finds nothing adds nothing and returns the total so far.
    EXPECT_EQ(list.scan("NOPE\\*", 0), 9);
}

} // namespace
