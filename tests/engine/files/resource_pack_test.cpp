/*
 * Checks the reader for resource packs in its two layouts, short and long names, and the tool code
 * that writes them. A pack is a count, a directory of names and offsets with one extra entry for
 * the end offset, and then the data. Typed tests write an image into a temporary directory and run
 * the same checks on both readers, which load either on demand or all at once. The corrupt packs
 * are opened in child processes, since a load error ends the program.
 */
#include "engine/files/resource_pack.h"
#include "platform/fs.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ::testing::ExitedWithCode;
using tools::PackEntryData;
using tools::PackKind;

// The names are not in alphabetical order, so an index taken from a sorted list instead of the
// file order gives a wrong number.
const std::vector<PackEntryData> bac = {{"B", "bee"}, {"A", "a"}, {"C", "seaside"}};

template <class Pack>
class PackTest : public ::testing::Test {
protected:
    // Picks the layout that the reader under test expects; count size and name length differ
    // between the two.
    static PackKind kind() { return std::is_same_v<Pack, LongNamePack> ? PackKind::long_names : PackKind::short_names; }
    void write(const std::vector<PackEntryData>& entries) { dir.write("DATA.RES", test::pack_image(entries, kind())); }
    // Entry data has no terminating zero, so the string takes its length from the directory.
    std::string entry(Pack& p, uint32_t i) {
        return std::string(reinterpret_cast<const char*>(p.load(i)), p.entry_size(i));
    }
    test::TempGameDir dir;
};

using PackKinds = ::testing::Types<ResourcePack, LongNamePack>;
TYPED_TEST_SUITE(PackTest, PackKinds);

TYPED_TEST(PackTest, FindsEntriesByExactNameInFileOrder) {
    this->write(bac);
    // 0 loads entries on demand and 1 loads them all on opening; apart from is_open, the results
    // must be the same.
    for (int all = 0; all <= 1; ++all) {
        TypeParam p;
        p.open("DATA.RES", all);
        EXPECT_EQ(p.count, 3u);
        // Indexes start at 1, which leaves 0 free to mean "not found". Passing that 0 on to load
        // gives null, so a failed lookup needs no check in between.
        EXPECT_EQ(p.find("C"), 3u);
        EXPECT_EQ(p.find("A"), 2u);
        EXPECT_EQ(p.find("B"), 1u);
        EXPECT_EQ(p.find("a"), 0u);
        EXPECT_EQ(p.find("D"), 0u);
        EXPECT_EQ(this->entry(p, 3), "seaside");
        EXPECT_EQ(this->entry(p, 1), "bee");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.load_named("A")), 1), "a");
        EXPECT_EQ(p.load_named("Z"), nullptr);
        EXPECT_EQ(p.load(0), nullptr);
        EXPECT_EQ(p.load(4), nullptr);
        EXPECT_EQ(p.entry(4), nullptr);
        EXPECT_STREQ(p.entry(1)->name, "B");
        EXPECT_EQ(p.is_open(), all == 0); // load-all closes the file at once
    }
}

TYPED_TEST(PackTest, OneEntryIsFoundAndNoEntriesFindNothing) {
    this->write({{"ONLY", "x"}});
    TypeParam p;
    p.open("DATA.RES", 0);
    EXPECT_EQ(p.find("ONLY"), 1u);
    this->write({});
    // Opens the same object again, so nothing of the first directory may remain: ONLY must no
    // longer be found.
    p.open("DATA.RES", 0);
    EXPECT_EQ(p.count, 0u);
    EXPECT_EQ(p.find("ONLY"), 0u);
    EXPECT_EQ(p.load_named("ONLY"), nullptr);
}

// "E" and the number: written by insertion, since `"E" + std::string` trips a false overlap warning in
// optimised builds.
std::string entry_name(int n) {
    std::string name = std::to_string(n);
    name.insert(name.begin(), 'E');
    return name;
}

TYPED_TEST(PackTest, ManyEntriesAreAllFound) {
    std::vector<PackEntryData> entries;
    // 7 and 100 have no common factor, so i * 7 % 100 gives each number from 0 to 99 once, out of
    // order. For i = 15 the name is E5, and it must be found at index 16 with the text "15".
    for (int i = 0; i < 100; ++i) entries.push_back({entry_name(i * 7 % 100), std::to_string(i)});
    this->write(entries);
    TypeParam p;
    p.open("DATA.RES", 1);
    for (int i = 0; i < 100; ++i) {
        uint32_t k = p.find(entry_name(i * 7 % 100).c_str());
        ASSERT_EQ(k, static_cast<uint32_t>(i + 1));
        EXPECT_EQ(this->entry(p, k), std::to_string(i));
    }
}

TYPED_TEST(PackTest, EntrySizeOfTheLastEntryReachesTheEndOffset) {
    this->write(bac);
    TypeParam p;
    p.open("DATA.RES", 0);
    // An entry's size is the next offset minus its own, so the last one needs the extra directory
    // entry. That entry is directory[3] here, as the array counts from 0 while entries count from
    // 1.
    EXPECT_EQ(p.entry_size(3), 7u);
    EXPECT_EQ(p.directory[3].offset, static_cast<uint32_t>(this->dir.read("DATA.RES").size()));
    EXPECT_EQ(p.entry_size(4), 0u);
}

TYPED_TEST(PackTest, OnDemandLoadsReadTheFileOnceForTheSameEntry) {
    this->write(bac);
    TypeParam p;
    p.open("DATA.RES", 0);
    const uint8_t* first = p.load(3);
    platform::fs_fail_next_reads(1); // a second read would fail and ask to retry
    test::ScriptedDialogs boxes;
    // The same pointer and no dialog show that the entry was served from memory. The armed failure
    // is still unused, so it is cleared before the next entry is really read.
    EXPECT_EQ(p.load(3), first);
    EXPECT_EQ(boxes.shown_count(), 0u);
    platform::fs_fail_next_reads(0);
    EXPECT_EQ(this->entry(p, 1), "bee");
    EXPECT_EQ(this->entry(p, 3), "seaside"); // the buffer grows for the longer entry
}

TYPED_TEST(PackTest, CloseFreesAndASecondCloseDoesNothing) {
    this->write(bac);
    TypeParam p;
    p.open("DATA.RES", 0);
    p.close();
    // A closed pack answers like an empty one, so lookups after close are harmless.
    EXPECT_EQ(p.find("A"), 0u);
    EXPECT_EQ(p.load(1), nullptr);
    p.close();
    p.open("DATA.RES", 1);
    p.open("DATA.RES", 0); // an open pack is closed first
    EXPECT_EQ(p.find("C"), 3u);
}

TEST(PackNames, LongNamesKeepUpTo33CharactersAndCase) {
    test::TempGameDir dir;
    // 33 characters and a terminating zero fill the 34-byte name field exactly.
    std::string long_name(33, 'n');
    dir.write("L.RES", test::pack_image({{long_name, "1"}, {"Lake7", "2"}, {"lake7", "3"}}, PackKind::long_names));
    LongNamePack p;
    p.open("L.RES", 1);
    EXPECT_EQ(p.find(long_name.c_str()), 1u);
    EXPECT_EQ(p.find("lake7"), 3u);
    EXPECT_EQ(p.find("Lake7"), 2u);
    EXPECT_EQ(p.find("LAKE7"), 0u);
}

TEST(PackWriter, RefusesNamesThatDoNotFit) {
    std::string image, error;
    // A short name field has 9 bytes including the zero, so 8 characters fit and 9 do not. Long
    // names stop at 33 for the same reason, and an empty name is refused.
    EXPECT_FALSE(tools::build_pack({{"NINECHARS", "x"}}, PackKind::short_names, image, error));
    EXPECT_FALSE(tools::build_pack({{std::string(34, 'x'), "x"}}, PackKind::long_names, image, error));
    EXPECT_FALSE(tools::build_pack({{"", "x"}}, PackKind::long_names, image, error));
    EXPECT_TRUE(tools::build_pack({{"EIGHTCHR", "x"}}, PackKind::short_names, image, error)) << error;
    // count, 2 directory entries of 13 bytes, 1 data byte; the first offset is the directory's end
    EXPECT_EQ(image.size(), 2u + 26u + 1u);
    EXPECT_EQ(image.substr(0, 2), test::le16(1));
    // Each offset follows its 9-byte name: 2 + 9 = 11 for the entry and 2 + 13 + 9 = 24 for the
    // end entry. The data starts at 28 and ends at 29.
    EXPECT_EQ(image.substr(11, 4), test::le32(28));
    EXPECT_EQ(image.substr(24, 4), test::le32(29));
}

// Corrupt packs: each is a load error naming the file, never a read outside it.
struct CorruptPack {
    const char* name;
    std::string bytes;
};

// The count and the offsets are given separately, so a test can make them disagree with each other
// or with the data. Names are left as zeros. The directory ends at 2 + 13 bytes for each offset.
std::string short_pack_of(uint32_t n, std::vector<uint32_t> offsets) {
    std::string s = test::le16(n);
    for (uint32_t o : offsets) s += std::string(9, '\0') + test::le32(o);
    return s;
}

class CorruptPacks : public ::testing::TestWithParam<CorruptPack> {
protected:
    void SetUp() override {
        ::setenv("TW_HEADLESS", "1", 1);
        // This style starts the test program again for each death test, so the child runs the
        // setup and the test body itself and writes its own BAD.RES.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_P(CorruptPacks, AreALoadErrorNamingTheFile) {
    test::TempGameDir dir;
    dir.write("BAD.RES", GetParam().bytes);
    // With loading on demand the error may come from open or only from load, so both calls are
    // inside. The second check expects open alone to fail, as it loads everything. Each must exit
    // with 254 and name the file on the error output.
    EXPECT_EXIT(
        {
            ResourcePack p;
            p.open("BAD.RES", 0);
            p.load(1);
        },
        ExitedWithCode(254), "Error reading file BAD\\.RES");
    EXPECT_EXIT(
        {
            ResourcePack p;
            p.open("BAD.RES", 1);
        },
        ExitedWithCode(254), "Error reading file BAD\\.RES");
}

// A count of 5 needs six directory entries, 78 bytes, but only 20 follow. With one entry the data
// starts at 28, so an offset of 2 points into the directory and an end of 1000 lies past the 29
// bytes present. With two entries it starts at 41, and the offsets 45 and 43 would give the second
// entry a size of -2.
INSTANTIATE_TEST_SUITE_P(Files, CorruptPacks,
                         ::testing::Values(CorruptPack{"Empty", ""}, CorruptPack{"HalfACount", "\x01"},
                                           CorruptPack{"NegativeCount", test::le16(0x8000)},
                                           CorruptPack{"DirectoryPastTheEnd", test::le16(5) + std::string(20, '\0')},
                                           CorruptPack{"EndOffsetPastTheEnd", short_pack_of(1, {28, 1000}) + "x"},
                                           CorruptPack{"FirstOffsetBeforeTheData", short_pack_of(1, {2, 29}) + "x"},
                                           CorruptPack{"OffsetsGoingBack", short_pack_of(2, {41, 45, 43}) + "abcd"},
                                           CorruptPack{"TruncatedData",
                                                       test::pack_image({{"A", "abcdef"}}).substr(0, 30)}),
                         [](const ::testing::TestParamInfo<CorruptPack>& info) { return info.param.name; });

TEST(CorruptLongPacks, AHugeCountIsALoadError) {
    ::setenv("TW_HEADLESS", "1", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempGameDir dir;
    // At 34 bytes or more per entry, the directory size for this count does not fit in 32 bits, so
    // a wrapped product could look small enough for the 104 bytes of the file.
    dir.write("BAD.RES", test::le32(0x7FFFFFFF) + std::string(100, '\0'));
    EXPECT_EXIT(
        {
            LongNamePack p;
            p.open("BAD.RES", 1);
        },
        ExitedWithCode(254), "Error reading file BAD\\.RES");
}

TEST(CorruptLongPacks, ANameWithoutTerminatorIsCutInsideTheEntry) {
    test::TempGameDir dir;
    std::string image = test::pack_image({{"ABC", "x"}}, PackKind::long_names);
    // Bytes 4 to 37 are the whole name field after the 4-byte count. With no zero in it, the
    // reader must stop at 33 characters and not run on into the offset.
    for (int i = 4; i < 4 + 34; ++i) image[static_cast<size_t>(i)] = 'N'; // no terminating zero
    dir.write("N.RES", image);
    LongNamePack p;
    p.open("N.RES", 1);
    EXPECT_EQ(p.find(std::string(33, 'N').c_str()), 1u);
}

} // namespace
