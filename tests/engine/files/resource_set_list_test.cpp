/*
 * Temporary game folders are filled with generated .SET files, and the global resource_set_list is
 * run over them: init() scans the folder, find() turns a set name into an index, select() picks
 * that set and load_table() reads a table out of its file. The order matters, since tables come
 * from the selected set. Because the list is shared by the whole program, the tests put a
 * SetListScope on the stack to empty it again. Broken sets are expected to end the process, so
 * those calls run in death-test children.
 */
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ::testing::ExitedWithCode;

// Deinitialises the global list when a test ends.
struct SetListScope {
    // Declared after the folder object, so it runs before that folder goes away, also when a
    // failed ASSERT leaves the test early.
    ~SetListScope() { resource_set_list.deinit(); }
};

// The first line gives each column as name:type:width. In a record the name takes bytes 0 to 11
// and the code bytes 12 and 13, hence the + 12 when reading it.
const char country_source[] = "NAME:C:12|CODE:C:2\nAustralia|AU\nKenya|KE\n";

TEST(ResourceSetList, ListsTheSetsByTheirHeaderAndLoadsTablesByName) {
    test::TempGameDir dir;
    dir.write("RESOURCE/STD.SET",
              test::set_image("STD", "Standard data", {{"COUNTRY", test::dbf_image(country_source)}}));
    dir.write("RESOURCE/INTERFAC.SET", test::set_image("INTERFAC", "Sprites", {}));
    // Lacks the .SET extension, so the count below stays at 2.
    dir.write("RESOURCE/NOTASET.RES", "x");
    SetListScope scope;
    resource_set_list.init();
    ASSERT_EQ(resource_set_list.set_count, 2u);
    EXPECT_STREQ(resource_set_list.set(1)->name, "INTERFAC"); // in file name order
    EXPECT_STREQ(resource_set_list.set(2)->name, "STD");
    EXPECT_STREQ(resource_set_list.set(2)->description, "Standard data");
    EXPECT_EQ(resource_set_list.find("STD"), 2u);
    // Names match by exact case, and 0 means not found, which is why set indices start at 1.
    EXPECT_EQ(resource_set_list.find("std"), 0u);
    EXPECT_EQ(resource_set_list.find("OTHER"), 0u);

    resource_set_list.select(resource_set_list.find("STD"));
    ResourceTable* t = resource_set_list.load_table("COUNTRY");
    ASSERT_EQ(t->record_count(), 2u);
    EXPECT_STREQ(misc.field_text(t->record(2), 12), "Kenya");
    EXPECT_STREQ(misc.field_text(t->record(2) + 12, 2), "KE");
    resource_set_list.close_set();
    EXPECT_EQ(resource_set_list.set_open, 0);
}

TEST(ResourceSetList, OpensTheScannedFileWhateverTheHeaderSays) {
    // A header naming a path does not change which file is opened: the one the scan found.
    test::TempGameDir dir;
    dir.write("RESOURCE/odd.set",
              test::set_image("../EVIL", "Redirect", {{"COUNTRY", test::dbf_image(country_source)}}));
    SetListScope scope;
    resource_set_list.init();
    ASSERT_EQ(resource_set_list.set_count, 1u);
    EXPECT_STREQ(resource_set_list.set(1)->name, "../EVIL");
    resource_set_list.select(1);
    EXPECT_EQ(resource_set_list.load_table("COUNTRY")->record_count(), 2u);
}

TEST(ResourceSetList, NoSetsInstalledListsNothing) {
    test::TempGameDir dir;
    SetListScope scope;
    resource_set_list.init();
    EXPECT_EQ(resource_set_list.set_count, 0u);
    EXPECT_EQ(resource_set_list.find("STD"), 0u);
    resource_set_list.deinit();
    resource_set_list.deinit(); // a second one does nothing
}

class ResourceSetErrors : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TW_HEADLESS", "1", 1);
        // The threadsafe style runs the test again from its start in a new process, so the child
        // builds its own folder and list before the fatal call.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    test::TempGameDir dir;
};

TEST_F(ResourceSetErrors, AMissingTableIsFatal) {
    dir.write("RESOURCE/STD.SET", test::set_image("STD", "Standard data", {}));
    SetListScope scope;
    resource_set_list.init();
    resource_set_list.select(1);
    EXPECT_EXIT(resource_set_list.load_table("ITEMTYPE"), ExitedWithCode(254), "Error Loading ITEMTYPE");
}

TEST_F(ResourceSetErrors, ASetWithoutHeaderOrWithACorruptTableIsFatal) {
    dir.write("RESOURCE/NOHEAD.SET", test::pack_image({{"COUNTRY", test::dbf_image(country_source)}}));
    // init() exits only in the child; the list in this process stays unscanned and can be
    // initialised below.
    EXPECT_EXIT(resource_set_list.init(), ExitedWithCode(254), "Error Loading RESOURCE\\\\NOHEAD\\.SET");

    std::string cut = test::dbf_image(country_source);
    // A record is 1 + 12 + 2 = 15 bytes, so this removes the end byte and the last 9 bytes of
    // Kenya's record.
    cut.resize(cut.size() - 10);
    dir.write("RESOURCE/NOHEAD.SET", test::set_image("STD", "", {{"COUNTRY", cut}}));
    SetListScope scope;
    // The set's header is intact, so the scan succeeds and the damage shows only when the table is
    // loaded. The message names the file and table, not the header's STD.
    resource_set_list.init();
    resource_set_list.select(1);
    EXPECT_EXIT(resource_set_list.load_table("COUNTRY"), ExitedWithCode(254),
                "Error reading file RESOURCE\\\\NOHEAD\\.SET:COUNTRY");
}

TEST(ResourceSetContent, TheGeneratedSetsAreInstalled) {
    // The game folder built from content/.
    test::GameDataRoot root;
    SetListScope scope;
    resource_set_list.init();
    uint16_t std_set = resource_set_list.find("STD");
    ASSERT_NE(std_set, 0u);
    EXPECT_NE(resource_set_list.find("INTERFAC"), 0u);
    resource_set_list.select(std_set);
    ResourceTable* header = resource_set_list.load_table("HEADER");
    ASSERT_GE(header->record_count(), 1u);
    // A HEADER record holds the set name in its first 8 bytes and the description in the next 60.
    EXPECT_STREQ(misc.field_text(header->record(1), 8), "STD");
    EXPECT_STRNE(misc.field_text(header->record(1) + 8, 60), "");
    resource_set_list.close_set();
}

} // namespace
