/*
 * Drives the platform file layer with Windows-style paths and checks the outcome in a temporary
 * folder. A test that needs files makes a TempGameDir first, and the relative paths it then hands
 * to the fs_ calls resolve inside that folder. Files are laid down through dir.write, or touched
 * directly through dir.path() and POSIX calls, so that what the layer reports can be held against
 * what is there. Wildcard matching and safe joining need no files and run from tables of cases.
 */
#include "platform/fs.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps the order of the entries, so comparing the result checks sorting as well as contents.
std::vector<std::string> names_of(const std::vector<platform::FindEntry>& v) {
    std::vector<std::string> out;
    for (const auto& e : v) out.push_back(e.name);
    return out;
}

TEST(FsPaths, ResolvesEveryComponentWithoutRegardToCase) {
    test::TempGameDir dir;
    dir.write("Resource/T_Basic.txr", "hello");
    int h = platform::fs_open_read("RESOURCE\\t_basic.TXR");
    ASSERT_NE(h, -1);
    // The buffer is longer than the five-byte file: a read that reaches the end still succeeds and
    // reports the shorter count.
    char buf[8] = {};
    uint32_t got = 0;
    EXPECT_TRUE(platform::fs_read(h, buf, 8, &got));
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(std::string(buf, got), "hello");
    platform::fs_close(h);
    // The host path carries the spelling found on disk, not the one asked for, with forward
    // slashes.
    EXPECT_EQ(platform::fs_host_path("resource\\t_basic.txr"), dir.path() + "/Resource/T_Basic.txr");
}

TEST(FsPaths, NewFileKeepsTheCaseItWasGivenInsideTheExistingFolder) {
    test::TempGameDir dir;
    // Writing a file is what brings the SAVE folder into being.
    dir.write("SAVE/keep", "");
    // The folder part must resolve to the existing SAVE, while the last part matches nothing and
    // so keeps its own spelling.
    int h = platform::fs_create("save\\Game01.SAV");
    ASSERT_NE(h, -1);
    EXPECT_TRUE(platform::fs_write(h, "ab", 2));
    platform::fs_close(h);
    EXPECT_EQ(dir.read("SAVE/Game01.SAV"), "ab");
}

TEST(FsPaths, FolderIsNotOpenedAsAFile) {
    test::TempGameDir dir;
    dir.write("MODEL/x", "");
    // A folder that exists and a name that does not give the same -1.
    EXPECT_EQ(platform::fs_open_read("MODEL"), -1);
    EXPECT_EQ(platform::fs_open_read("missing.bin"), -1);
}

// Lookups without regard to case read a folder's names; they must see the folder as it is now, whether it
// changed a moment ago or long after it was last read.
TEST(FsPaths, LookupsWithoutRegardToCaseSeeTheFolderAsItIsNow) {
    test::TempGameDir dir;
    platform::FindEntry e;
    dir.write("TEX/A.DDS", "a");
    // This miss makes the lookup read the folder, so names remembered from it would be stale after
    // the next write.
    EXPECT_FALSE(platform::fs_stat("tex\\other.tga", e));
    dir.write("TEX/OTHER.TGA", "o"); // within the same clock step as the failed lookup
    ASSERT_TRUE(platform::fs_stat("tex\\other.tga", e)) << "a file added right after a failed lookup";
    EXPECT_EQ(e.name, "OTHER.TGA");

    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // long past the folder's last change
    ASSERT_TRUE(platform::fs_stat("tex\\a.dds", e));
    EXPECT_FALSE(platform::fs_stat("tex\\b.dds", e));
    dir.write("TEX/B.DDS", "b");
    ASSERT_TRUE(platform::fs_stat("tex\\b.dds", e)) << "a file added after the folder was read";
    EXPECT_EQ(e.name, "B.DDS");
    // Removed behind the file layer's back, so the layer has to notice the change by itself.
    ASSERT_EQ(::unlink((dir.path() + "/TEX/A.DDS").c_str()), 0);
    EXPECT_FALSE(platform::fs_stat("tex\\a.dds", e)) << "a file removed after the folder was read";
    std::vector<platform::FindEntry> found;
    // A pattern search must agree with the single lookups: A.DDS is gone and OTHER.TGA does not
    // fit the pattern.
    ASSERT_TRUE(platform::fs_find("tex\\*.dds", found));
    EXPECT_EQ(names_of(found), std::vector<std::string>{"B.DDS"});
}

struct WildCase {
    const char* pattern;
    const char* name;
    bool match;
};

class Wildcards : public ::testing::TestWithParam<WildCase> {};

TEST_P(Wildcards, MatchAsWindowsDoes) {
    const WildCase& c = GetParam();
    EXPECT_EQ(platform::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// "*.*" and "GAME.*" also match names without a dot, and "*." matches just those. A question mark
// at the end may stand for nothing, so "ab?" takes "ab", but one in the middle takes a character:
// in "b?ar.*" it uses up the a of "bar.smo", and the next a then meets r.
INSTANTIATE_TEST_SUITE_P(Table, Wildcards,
                         ::testing::Values(WildCase{"*", "anything.txt", true}, WildCase{"*.*", "noext", true},
                                           WildCase{"*.AM1", "bear.am1", true}, WildCase{"*.AM1", "bear.am2", false},
                                           WildCase{"*.AM1", "bear.am1x", false}, WildCase{"b?ar.*", "BEAR.SMO", true},
                                           WildCase{"b?ar.*", "bar.smo", false}, WildCase{"*.", "README", true},
                                           WildCase{"*.", "readme.txt", false}, WildCase{"GAME.*", "game", true},
                                           WildCase{"T_*.TXR", "t_basic.txr", true},
                                           WildCase{"T_*.TXR", "x_basic.txr", false},
                                           WildCase{"a*b*c", "aXXbYYc", true}, WildCase{"a*b*c", "aXXbYY", false},
                                           WildCase{"ab?", "ab", true}));

TEST(FsFind, ListsDotEntriesFirstThenNamesInCaseInsensitiveOrder) {
    test::TempGameDir dir;
    dir.write("D/gamma", "");
    dir.write("D/Beta", "12345");
    dir.write("D/alpha.txt", "");
    dir.write("D/sub/x", "");
    std::vector<platform::FindEntry> found;
    ASSERT_TRUE(platform::fs_find("d\\*", found));
    // Byte order would put "Beta" before "alpha.txt", as capitals have lower codes. The folder
    // "sub" is sorted among the files.
    EXPECT_EQ(names_of(found), (std::vector<std::string>{".", "..", "alpha.txt", "Beta", "gamma", "sub"}));
    EXPECT_TRUE(found[0].is_dir);
    EXPECT_TRUE(found[5].is_dir);
    EXPECT_EQ(found[3].size, 5u);

    // The same vector is passed again: each search replaces the earlier results rather than adding
    // to them.
    ASSERT_TRUE(platform::fs_find("D\\*.", found));
    EXPECT_EQ(names_of(found), (std::vector<std::string>{".", "..", "Beta", "gamma", "sub"}));

    ASSERT_TRUE(platform::fs_find("D\\*.TXT", found));
    EXPECT_EQ(names_of(found), (std::vector<std::string>{"alpha.txt"}));

    // A search without a match returns false and also empties the list.
    EXPECT_FALSE(platform::fs_find("D\\*.zzz", found));
    EXPECT_TRUE(found.empty());
    // A pattern without wildcards finds the one entry and returns its spelling on disk.
    ASSERT_TRUE(platform::fs_find("d\\BETA", found));
    EXPECT_EQ(names_of(found), (std::vector<std::string>{"Beta"}));
}

TEST(FsFind, FileTimeIsWindowsFiletime) {
    test::TempGameDir dir;
    dir.write("stamp", "x");
    // 2001-09-09 01:46:40 UTC = Unix 1e9 s.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 5000000}};
    // The second entry is the modification time; its 5,000,000 ns are 5 ms, or 50,000 units of 100
    // ns.
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir.path() + "/stamp").c_str(), times, 0), 0);
    platform::FindEntry e;
    ASSERT_TRUE(platform::fs_stat("STAMP", e));
    // FILETIME counts 100 ns units from 1601. The first number is the distance to 1970, so the sum
    // is 126444736000050000.
    EXPECT_EQ(e.write_time, 116444736000000000ull + 1000000000ull * 10000000ull + 50000ull);
}

struct JoinCase {
    const char* folder;
    const char* name;
    const char* result; // null: refused
};

class SafeJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(SafeJoin, KeepsNamesInsideTheirFolder) {
    const JoinCase& c = GetParam();
    // A marker value, to show that a refused join leaves the output alone.
    std::string out = "untouched";
    bool ok = platform::fs_safe_join(out, c.folder, c.name);
    if (c.result) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(out, c.result);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(out, "untouched");
    }
}

// A separator is added where the folder lacks one, and none after an empty folder. Dots inside a
// longer name are allowed; a name that is just dots, or holds a slash, backslash or colon, is
// refused.
INSTANTIATE_TEST_SUITE_P(Table, SafeJoin,
                         ::testing::Values(JoinCase{"SAVE", "game1.sav", "SAVE\\game1.sav"},
                                           JoinCase{"SAVE\\", "game1.sav", "SAVE\\game1.sav"},
                                           JoinCase{"", "CONFIG.DAT", "CONFIG.DAT"}, JoinCase{"SAVE", "..", nullptr},
                                           JoinCase{"SAVE", ".", nullptr}, JoinCase{"SAVE", "", nullptr},
                                           JoinCase{"SAVE", "..\\boot.ini", nullptr}, JoinCase{"SAVE", "a/b", nullptr},
                                           JoinCase{"SAVE", "/etc/passwd", nullptr},
                                           JoinCase{"SAVE", "C:evil", nullptr},
                                           JoinCase{"SAVE", "name..with.dots", "SAVE\\name..with.dots"}));

TEST(FsFiles, ReplaceSwapsTheTargetInOneStep) {
    test::TempGameDir dir;
    dir.write("CONFIG.DAT", "old");
    dir.write("CONFIG.TMP", "new");
    EXPECT_TRUE(platform::fs_replace("config.tmp", "config.dat"));
    EXPECT_EQ(dir.read("CONFIG.DAT"), "new");
    platform::FindEntry e;
    // The source name must be gone, which tells a rename from a copy.
    EXPECT_FALSE(platform::fs_stat("CONFIG.TMP", e));
}

TEST(FsFiles, AppendStartsAtTheEndAndInjectedFailuresFail) {
    test::TempGameDir dir;
    dir.write("log.txt", "abc");
    int h = platform::fs_open_append("LOG.TXT");
    ASSERT_NE(h, -1);
    // Moving by 0 from the current position (1 is SEEK_CUR) returns that position, here the end of
    // "abc".
    EXPECT_EQ(platform::fs_seek(h, 0, 1), 3);
    // The failure is used up by one call and must write nothing, or the file would not end up as
    // "abcd".
    platform::fs_fail_next_writes(1);
    EXPECT_FALSE(platform::fs_write(h, "d", 1));
    EXPECT_TRUE(platform::fs_write(h, "d", 1));
    platform::fs_close(h);
    EXPECT_EQ(dir.read("log.txt"), "abcd");

    h = platform::fs_open_read("log.txt");
    char b[4];
    uint32_t got = 0;
    // The failed read must not move the position, or the next one could not deliver all four
    // bytes.
    platform::fs_fail_next_reads(1);
    EXPECT_FALSE(platform::fs_read(h, b, 4, &got));
    EXPECT_TRUE(platform::fs_read(h, b, 4, &got));
    EXPECT_EQ(got, 4u);
    platform::fs_close(h);
}

} // namespace
