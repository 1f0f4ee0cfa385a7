/*
 * Checks File and MemFile, which read and write either plain bytes or tagged records that carry
 * their size in front. Shared typed tests run the same reading rules over both classes: size
 * conversion, zero filling and files that end early. Byte-exact tests then fix the format on disk
 * and show that gathered writes do not change it. The error tests inject read and write failures
 * through the platform layer and tell apart three outcomes: a return of 0, a retry box, and an
 * exit with code 254.
 */
#include "engine/files/file.h"
#include "platform/dialog.h"
#include "platform/fs.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ::testing::ExitedWithCode;

// Builds a string from byte values, so that zeros can stand in the middle of it.
std::string bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += static_cast<char>(b);
    return s;
}

// Neighbouring bytes differ by 7 modulo 256, so a read that is shifted by a few bytes does not
// match; another seed gives another sequence.
std::string pattern(size_t n, int seed = 1) {
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed)) & 0xFF);
    return s;
}

void write_tagged_record(const char* name, const std::string& data) {
    File f;
    f.create(name, 1, 1);
    f.write(data.data(), static_cast<uint32_t>(data.size()));
    f.write_u32(0xCAFEF00D); // a marker to check where the next read starts
}

// The tagged rules hold the same for a File and for a MemFile over the same bytes.
template <class T>
class TaggedReads : public ::testing::Test {
protected:
    // The two flags turn on error reporting and the tagged form.
    void open(T& f, const char* name) { f.open(name, 1, 1); }
};
using Readers = ::testing::Types<File, MemFile>;
TYPED_TEST_SUITE(TaggedReads, Readers);

TYPED_TEST(TaggedReads, RecordSizesDifferingFromTheAskedSizeStayInStep) {
    test::TempGameDir dir;
    struct Case {
        // A longer record is cut to the asked size and its rest skipped, and a shorter one is
        // filled up with zeros; both count as success. 70000 does not fit a 16-bit tag, so that
        // record is read with exactly the size it was written with.
        uint32_t stored, asked;
    } cases[] = {{12, 8}, {12, 16}, {12, 12}, {70000, 70000}};
    for (const Case& c : cases) {
        std::string data = pattern(c.stored);
        write_tagged_record("rec.bin", data);
        TypeParam f;
        this->open(f, "REC.BIN");
        // The four extra bytes keep 0x55 unless the read runs past the asked size.
        std::vector<char> buf(c.asked + 4, '\x55');
        EXPECT_EQ(f.read(buf.data(), c.asked), 1);
        uint32_t kept = c.stored < c.asked ? c.stored : c.asked;
        EXPECT_EQ(std::string(buf.data(), kept), data.substr(0, kept)) << c.stored << "/" << c.asked;
        for (uint32_t i = kept; i < c.asked; ++i) EXPECT_EQ(buf[i], 0) << "zero fill at " << i;
        EXPECT_EQ(buf[c.asked], '\x55') << "nothing written past the asked size";
        // Finding the marker shows that the whole stored record was passed over, however much of
        // it was asked for.
        EXPECT_EQ(f.read_u32(), 0xCAFEF00Du) << c.stored << "/" << c.asked;
    }
}

TYPED_TEST(TaggedReads, ArraysAreConvertedToTheAskedElementSize) {
    test::TempGameDir dir;
    struct Case {
        // Count and element size vary separately: {10, 8, 10, 4} narrows each record, {3, 4, 3, 8}
        // widens it, {4, 4, 6, 4} asks for two records too many, and {5, 6, 8, 3} mixes both. The
        // last case needs the long header, since 70000 is over 16 bits.
        uint32_t stored_count, stored_size, count, size;
    } cases[] = {{10, 8, 10, 4}, {3, 4, 3, 8},  {4, 4, 6, 4},        {10, 4, 4, 4},
                 {5, 6, 8, 3},   {0, 4, 10, 4}, {2, 70000, 2, 70000}};
    for (const Case& c : cases) {
        std::vector<std::string> records;
        {
            File f;
            f.create("arr.bin", 1, 1);
            std::string all;
            for (uint32_t i = 0; i < c.stored_count; ++i) {
                // A seed for each record makes a mix-up between records visible.
                records.push_back(pattern(c.stored_size, static_cast<int>(i) + 3));
                all += records.back();
            }
            f.write_array(all.data(), c.stored_count, c.stored_size);
            f.write_u32(0xCAFEF00D);
        }
        TypeParam f;
        this->open(f, "arr.bin");
        std::vector<char> buf(static_cast<size_t>(c.count) * c.size + 1, '\x55');
        ASSERT_EQ(f.read_array(buf.data(), c.count, c.size), 1);
        for (uint32_t i = 0; i < c.count; ++i) {
            std::string got(buf.data() + static_cast<size_t>(i) * c.size, c.size);
            std::string want(c.size, 0);
            if (i < c.stored_count) {
                // Only the part common to the stored and the asked size comes from the file; the
                // rest of want stays zero, as do records past the stored count.
                uint32_t k = c.size < c.stored_size ? c.size : c.stored_size;
                want.replace(0, k, records[i].substr(0, k));
            }
            EXPECT_EQ(got, want) << "record " << i << " of case " << c.stored_count << "x" << c.stored_size;
        }
        EXPECT_EQ(buf.back(), '\x55');
        EXPECT_EQ(f.read_u32(), 0xCAFEF00Du);
    }
}

// A file that ends inside what was asked: the read fails without a retry box, delivers what was there and
// zeroes the rest of the buffer (nothing past it).
struct ShortCase {
    const char* what;
    uint8_t tagged;
    std::string file;
    uint32_t asked;
    std::string delivered; // the whole asked buffer after the read
};

// The size in the tag is given apart from the data, so a case can promise 12 bytes and hold 5.
std::string record(uint16_t size, const std::string& data) { return bytes({size & 0xFF, size >> 8}) + data; }

// The lengths are passed explicitly because the expected buffers contain zero bytes. In the fourth
// case the tag promises 12 bytes, 5 exist and 8 are asked for, so 5 arrive and 3 are zeroed. Half
// a tag is not data, so its single byte is not delivered.
const ShortCase short_cases[] = {
    {"plain, 3 of 8 bytes", 0, "abc", 8, std::string("abc\0\0\0\0\0", 8)},
    {"plain, empty file", 0, "", 4, std::string(4, '\0')},
    {"tagged, record cut after 5 of 12 bytes", 1, record(12, "hello"), 12, std::string("hello") + std::string(7, '\0')},
    {"tagged, record cut, fewer bytes asked", 1, record(12, "hello"), 8, std::string("hello\0\0\0", 8)},
    {"tagged, no record left", 1, "", 6, std::string(6, '\0')},
    {"tagged, half a tag", 1, "\x05", 6, std::string(6, '\0')},
};

TYPED_TEST(TaggedReads, ShortReadsFailWithoutAskingAndZeroWhatIsMissing) {
    test::TempGameDir dir;
    for (const ShortCase& c : short_cases) {
        dir.write("short.bin", c.file);
        test::ScriptedDialogs boxes;
        TypeParam f;
        // Reporting is on, so the missing box shows that the end of a file is not treated as an
        // I/O error.
        f.open("short.bin", 1, c.tagged);
        std::vector<char> buf(c.asked + 1, '#');
        EXPECT_EQ(f.read(buf.data(), c.asked), 0) << c.what;
        EXPECT_EQ(std::string(buf.data(), c.asked), c.delivered) << c.what;
        EXPECT_EQ(buf[c.asked], '#') << c.what;
        EXPECT_EQ(boxes.shown_count(), 0u) << c.what;
    }
}

// Arrays the file ends inside: the whole records there are delivered (converted), everything after is zero.
TYPED_TEST(TaggedReads, ShortArrayReadsFailAndZeroFromTheFirstMissingRecord) {
    test::TempGameDir dir;
    std::string all = pattern(40);
    // Plain files keep the bytes of a partial record, tagged ones drop it: from the same 10 bytes
    // the plain case delivers 10, the tagged one two whole records of 4. In the third case 14
    // bytes hold one 8-byte record and 6 bytes of the next, and that next one becomes zero
    // although its first 4 bytes were there.
    struct Case {
        const char* what;
        uint8_t tagged;
        std::string file;
        uint32_t count, size;
        std::string delivered;
    } cases[] = {
        {"plain, 10 of 16 bytes", 0, all.substr(0, 10), 4, 4, all.substr(0, 10) + std::string(6, '\0')},
        {"tagged, 2.5 of 4 records read in one piece", 1, bytes({4, 0, 4, 0}) + all.substr(0, 10), 4, 4,
         all.substr(0, 8) + std::string(8, '\0')},
        {"tagged, 8-byte records cut, kept to 4", 1, bytes({4, 0, 8, 0}) + all.substr(0, 14), 4, 4,
         all.substr(0, 4) + std::string(12, '\0')},
        {"tagged, 2-byte records cut, widened to 4", 1, bytes({4, 0, 2, 0}) + all.substr(0, 5), 4, 4,
         all.substr(0, 2) + std::string(2, '\0') + all.substr(2, 2) + std::string(10, '\0')},
        {"tagged, records read one by one", 1, bytes({4, 0, 8, 0}) + all.substr(0, 20), 3, 6,
         all.substr(0, 6) + all.substr(8, 6) + std::string(6, '\0')},
    };
    for (const auto& c : cases) {
        dir.write("short.bin", c.file);
        test::ScriptedDialogs boxes;
        TypeParam f;
        f.open("short.bin", 1, c.tagged);
        std::vector<char> buf(c.count * c.size + 1, '#');
        EXPECT_EQ(f.read_array(buf.data(), c.count, c.size), 0) << c.what;
        EXPECT_EQ(std::string(buf.data(), c.count * c.size), c.delivered) << c.what;
        EXPECT_EQ(buf.back(), '#') << c.what;
        EXPECT_EQ(boxes.shown_count(), 0u) << c.what;
    }
}

// Stored record sizes too large for a signed move end the read at the end of the file, never before it.
TYPED_TEST(TaggedReads, SkipsPastTheEndStopAtTheEnd) {
    test::TempGameDir dir;
    // Two zero words announce the long header with a 32-bit count of 2 and an element size of
    // 0xFFFFFFF0. After the 4 bytes asked for, the rest to skip would be negative as a signed
    // number and move the position backwards.
    dir.write("huge.bin", bytes({0, 0, 0, 0, 2, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}) + "abcdwxyz");
    TypeParam f;
    f.open("huge.bin", 1, 1);
    char buf[4] = {};
    EXPECT_EQ(f.read_array(buf, 1, 4), 1);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    // 12 header bytes and 8 data bytes: the skip stopped at the end of the file.
    EXPECT_EQ(f.tell(), 20u);
}

TEST(FileBytes, TaggedFormsOnDisk) {
    test::TempGameDir dir;
    {
        File f;
        f.create("a.bin", 1, 1);
        f.write("abc", 3);
        // Single integers are written without a tag, even in a tagged file.
        f.write_u16(0x1234);
        f.write_u32(0x89ABCDEF);
        uint32_t four[1] = {0};
        f.write_array(four, 0, 4);
        // Count and size are both zero here, which in the short header is the mark of the long
        // one, so this array is stored in the long form as twelve zero bytes.
        f.write_array(nullptr, 0, 0);
        f.write_array("xy", 2, 1);
    }
    // In order: tag 3 and its data, the two bare integers low byte first, the short header for 0
    // elements of 4 bytes, the long header of zeros, then the short header for 2 elements of 1
    // byte with its data.
    EXPECT_EQ(dir.read("a.bin"), bytes({3, 0, 'a', 'b', 'c', 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0, 0, 4, 0,   0,  0,
                                        0, 0, 0,   0,   0,   0,    0,    0,    0,    0,    2,    0, 1, 0, 'x', 'y'}));
    {
        File f;
        f.create("big.bin", 1, 1);
        std::string big(70000, 'z');
        f.write(big.data(), 70000);
        f.write_array(big.data(), 70000, 1);
    }
    std::string big = dir.read("big.bin");
    EXPECT_EQ(big.substr(0, 2), bytes({0, 0}));
    // Offset 70002 lies just past the zero tag and the first 70000 bytes. The long header follows:
    // two zero words, the count 0x00011170 = 70000 and the element size 1.
    EXPECT_EQ(big.substr(70002, 12), bytes({0, 0, 0, 0, 0x70, 0x11, 0x01, 0, 1, 0, 0, 0}));
    EXPECT_EQ(big.size(), 70002u + 12u + 70000u);
    {
        File f;
        // A plain file gets neither tags nor array headers, so the two writes simply join up.
        f.create("plain.bin", 1, 0);
        f.write("abc", 3);
        f.write_array("xy", 2, 1);
    }
    EXPECT_EQ(dir.read("plain.bin"), "abcxy");
}

// Gathered writes reach the disk as the same bytes, in the same order, as writes made one by one; the
// position read part-way counts the bytes still held in memory.
TEST(FileBytes, GatheredWritesGiveTheSameBytes) {
    test::TempGameDir dir;
    struct Case {
        uint8_t tagged;
        uint32_t big; // one write around the size held in memory
    } cases[] = {{1, 0}, {1, 3}, {0, 65530}, {1, 65530}, {0, 65536}, {0, 65537}, {1, 200000}};
    for (const Case& c : cases) {
        const std::string big = pattern(c.big, 5);
        uint32_t middle[2] = {};
        // Writes the same sequence either directly or gathered; half picks the place in middle
        // where the position is kept. The file closes when the lambda returns, so bytes still held
        // then must reach the disk before the two files are compared.
        auto write_all = [&](const char* name, bool gather, int half) {
            File f;
            f.create(name, 1, c.tagged);
            if (gather) f.gather_writes();
            for (int k = 0; k < 40; ++k) {
                f.write("abc", 3);
                f.write_u16(static_cast<uint16_t>(k));
                f.write_u32(0x89ABCDEFu + static_cast<uint32_t>(k));
            }
            f.write_array(big.data(), c.big, 1);
            middle[half] = f.tell();
            f.write(big.data(), c.big);
            f.write_array("xyz", 3, 1);
            if (gather) {
                EXPECT_TRUE(f.flush());
            }
            f.write_u16(0x0102); // after a flush, gathering goes on until close
        };
        write_all("plain.bin", false, 0);
        write_all("gathered.bin", true, 1);
        const std::string plain = dir.read("plain.bin");
        EXPECT_EQ(dir.read("gathered.bin"), plain) << int(c.tagged) << " " << c.big;
        EXPECT_EQ(middle[1], middle[0]) << int(c.tagged) << " " << c.big;
        // Keeps the comparison from passing on two files that are equally cut short; big goes in
        // twice, so the size has to exceed twice its length.
        EXPECT_GT(plain.size(), 2u * c.big);
    }
}

TEST(FileOps, SeekTellSizeAndAppend) {
    test::TempGameDir dir;
    dir.write("s.bin", "0123456789");
    File f;
    f.open("S.BIN", 1, 0);
    EXPECT_EQ(f.size(), 10u);
    // Origin 0, the default, counts from the start, 1 from the current position and 2 from the
    // end: 4, then 4 + 2 = 6, then 10 - 1 = 9.
    EXPECT_EQ(f.seek(4), 4u);
    EXPECT_EQ(f.seek(2, 1), 6u);
    EXPECT_EQ(f.seek(-1, 2), 9u);
    EXPECT_EQ(f.tell(), 9u);
    EXPECT_EQ(f.seek(3, 7), 0xFFFFFFFFu);   // no such origin: the position stays
    EXPECT_EQ(f.seek(-20, 0), 0xFFFFFFFFu); // before the start
    EXPECT_EQ(f.tell(), 9u);
    char c[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(f.read(c, 4), 0); // the file ends after one byte: a failure, the rest zeroed
    EXPECT_EQ(std::string(c, 4), std::string("9\0\0\0", 4));
    EXPECT_EQ(f.read_u16(), 0);
    f.close();
    // Closing a file that is already closed is allowed.
    f.close();
    EXPECT_FALSE(f.is_open());

    f.append("s.bin", 1, 0);
    f.write("AB", 2);
    f.close();
    EXPECT_EQ(dir.read("s.bin"), "0123456789AB");
    // Appending to a file that does not exist creates it.
    f.append("new.bin", 1, 0);
    f.write("n", 1);
    f.close();
    EXPECT_EQ(dir.read("new.bin"), "n");
}

class FileErrors : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TW_HEADLESS", "1", 1);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(FileErrors, FailuresToOpenCreateOrAppendAreFatalWhateverTheFlag) {
    test::TempGameDir dir;
    File f;
    // Reporting is off in these calls and they still end the process, because a caller has no file
    // to go on with.
    EXPECT_EXIT(f.open("missing.bin", 0, 0), ExitedWithCode(254), "Error opening file missing\\.bin\\.");
    EXPECT_EXIT(f.create("nofolder\\x.bin", 0, 0), ExitedWithCode(254), "Error creating file nofolder");
    EXPECT_EXIT(f.append("nofolder\\x.bin", 0, 0), ExitedWithCode(254), "Error appending file nofolder");
    std::string long_name(261, 'a');
    EXPECT_EXIT(f.open(long_name.c_str(), 0, 0), ExitedWithCode(254), "File : file name is too long\\.");
}

TEST_F(FileErrors, FailedWriteIsFatalOnlyWhenReporting) {
    test::TempGameDir dir;
    File f;
    f.create("w.bin", 0, 0);
    platform::fs_fail_next_writes(1);
    // Without reporting, the failed write comes back as 0 and the caller has to check it.
    EXPECT_EQ(f.write("x", 1), 0);
    f.create("w.bin", 1, 0);
    // The failure is armed inside the statement, which runs only in the child; armed outside, it
    // would stay pending in the parent and hit a later write.
    EXPECT_EXIT(
        {
            platform::fs_fail_next_writes(1);
            f.write("x", 1);
        },
        ExitedWithCode(254), "Error writing file w\\.bin");
}

TEST_F(FileErrors, RefusedGatheredWriteShowsInTheFlush) {
    test::TempGameDir dir;
    File f;
    f.create("w.bin", 0, 0);
    f.gather_writes();
    platform::fs_fail_next_writes(1);
    EXPECT_EQ(f.write("x", 1), 1); // held in memory
    // A gathered write reports success before the disk is touched, so flush is the first place
    // where the failure can show. The refused bytes are dropped, which is why the second flush
    // succeeds.
    EXPECT_FALSE(f.flush());
    EXPECT_TRUE(f.flush()); // nothing left to write
    f.create("w.bin", 1, 0);
    f.gather_writes();
    f.write("x", 1);
    EXPECT_EXIT(
        {
            platform::fs_fail_next_writes(1);
            f.flush();
        },
        ExitedWithCode(254), "Error writing file w\\.bin");
}

TEST_F(FileErrors, FailedReadAsksToRetry) {
    test::TempGameDir dir;
    write_tagged_record("r.bin", "payload!");
    test::ScriptedDialogs boxes;
    File f;
    f.open("r.bin", 1, 1);
    char buf[8] = {};

    // Yes: the read starts again from the record's tag and succeeds. The tag read passes, the data read fails once.
    boxes.answer(platform::IDYES);
    // The first argument is the number of reads that fail, the second how many pass before that.
    platform::fs_fail_next_reads(1, 1);
    EXPECT_EQ(f.read(buf, 8), 1);
    EXPECT_EQ(std::string(buf, 8), "payload!");
    EXPECT_EQ(f.read_u32(), 0xCAFEF00Du);
    ASSERT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.text(0), "Error reading file r.bin, Retry ?");
    EXPECT_EQ(boxes.caption(0), "Tidewild");

    // No: the read returns 0 and the caller decides.
    boxes.answer(platform::IDNO);
    // Back to the record's tag, so that the armed failure again lets the tag through and hits the
    // data.
    f.seek(0);
    platform::fs_fail_next_reads(1, 1);
    EXPECT_EQ(f.read(buf, 8), 0);
    EXPECT_EQ(boxes.shown_count(), 2u);

    // Not reporting: 0 without a box.
    f.report_errors = 0;
    f.seek(0);
    platform::fs_fail_next_reads(1, 1);
    EXPECT_EQ(f.read(buf, 8), 0);
    EXPECT_EQ(boxes.shown_count(), 2u);
}

// 10 stored records of 8 bytes read as 4-byte records: the first 5 come in one read, the rest one by one.
// Either kind of read that fails asks to retry it; no gives 0.
TEST_F(FileErrors, FailedArrayReadsAskToRetry) {
    test::TempGameDir dir;
    std::string all = pattern(80);
    {
        File f;
        f.create("arr.bin", 1, 1);
        f.write_array(all.data(), 10, 8);
        f.write_u32(0xCAFEF00D);
    }
    struct Case {
        const char* what;
        // The 40-byte buffer holds five stored records of 8 bytes, which is what the bulk read
        // brings in. The value 2 passes the header and fails that bulk read; 2 + 1 + 2 also passes
        // the bulk read and two single records, and fails the third.
        int reads_before; // the two u16 of the header come first
        int answer;
        int result;
    } cases[] = {{"bulk read, retried", 2, platform::IDYES, 1},
                 {"record read, retried", 2 + 1 + 2, platform::IDYES, 1},
                 {"bulk read, given up", 2, platform::IDNO, 0},
                 {"record read, given up", 2 + 1 + 2, platform::IDNO, 0}};
    for (const Case& c : cases) {
        test::ScriptedDialogs boxes;
        boxes.answer(c.answer);
        File f;
        f.open("arr.bin", 1, 1);
        char buf[40] = {};
        platform::fs_fail_next_reads(1, c.reads_before);
        EXPECT_EQ(f.read_array(buf, 10, 4), c.result) << c.what;
        ASSERT_EQ(boxes.shown_count(), 1u) << c.what;
        EXPECT_EQ(boxes.text(0), "Error reading file arr.bin, Retry ?");
        if (c.result) {
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(std::string(buf + i * 4, 4), all.substr(static_cast<size_t>(i) * 8, 4)) << c.what << " " << i;
            // After a retry the position must still end up just behind the array, which the marker
            // shows.
            EXPECT_EQ(f.read_u32(), 0xCAFEF00Du) << c.what;
        }
    }
}

// The whole-file read of a memory file is an ordinary read: a failure asks to retry it.
TEST_F(FileErrors, FailedMemFileLoadAsksToRetry) {
    test::TempGameDir dir;
    dir.write("m.bin", "0123456789");
    struct Case {
        int answer;
        int result;
        const char* content;
    } cases[] = {{platform::IDYES, 1, "0123456789"}, {platform::IDNO, 0, "\0\0\0\0\0\0\0\0\0\0"}};
    for (const Case& c : cases) {
        test::ScriptedDialogs boxes;
        boxes.answer(c.answer);
        MemFile m;
        platform::fs_fail_next_reads(1);
        EXPECT_EQ(m.open("m.bin", 1, 0), c.result);
        ASSERT_EQ(boxes.shown_count(), 1u);
        EXPECT_EQ(boxes.text(0), "Error reading file m.bin, Retry ?");
        // Even when the load is given up, the memory file keeps the size of the file on disk, with
        // zeros as its content.
        ASSERT_EQ(m.size(), 10u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data()), 10), std::string(c.content, 10));
    }
}

TEST_F(FileErrors, FailedTagReadIsFatalWhenReporting) {
    test::TempGameDir dir;
    write_tagged_record("t.bin", "abc");
    File f;
    f.open("t.bin", 1, 1);
    char buf[3];
    // The failing read is the tag itself, as no read is let through first. That is fatal at once,
    // while a failed read of the data only asks to retry.
    EXPECT_EXIT(
        {
            platform::fs_fail_next_reads(1);
            f.read(buf, 3);
        },
        ExitedWithCode(254), "Error reading file t\\.bin");
}

TEST(MemFileTest, ShortReadsTakeWhatRemainsAndFailAndSeeksStayInside) {
    test::TempGameDir dir;
    dir.write("m.bin", "0123456789");
    MemFile m;
    ASSERT_EQ(m.open("M.BIN", 1, 0), 1);
    EXPECT_EQ(m.size(), 10u);
    // From position 6 just four bytes remain, so the read of ten delivers 6789, zeroes the other
    // six and returns 0.
    m.seek(6);
    char buf[10];
    std::fill(buf, buf + 10, '#');
    EXPECT_EQ(m.read(buf, 10), 0);
    EXPECT_EQ(std::string(buf, 10), std::string("6789\0\0\0\0\0\0", 10));
    EXPECT_EQ(m.read_u16(), 0);
    EXPECT_EQ(m.read_u32(), 0u);

    struct SeekCase {
        int32_t offset;
        int origin;
        // The cases run in order on one position: {2, 1} moves from 3 to 5. Origin -1 counts from
        // the start like 0, an offset outside the file is clamped to 0 or 10, and the unknown
        // origin 7 leaves the position at 10. File differs here and returns 0xFFFFFFFF for a bad
        // seek.
        uint32_t result;
    } cases[] = {{3, -1, 3}, {3, 0, 3}, {2, 1, 5}, {-4, 2, 6}, {-50, 0, 0}, {50, 0, 10}, {1, 7, 10}};
    for (const SeekCase& c : cases) EXPECT_EQ(m.seek(c.offset, c.origin), c.result) << c.offset << "," << c.origin;
    m.close();
    EXPECT_EQ(m.size(), 0u);
}

TEST(MemFileTest, AttachedReadsGoToTheFile) {
    test::TempGameDir dir;
    write_tagged_record("att.bin", "hello world");
    File f;
    f.open("att.bin", 1, 1);
    MemFile m;
    EXPECT_EQ(m.attach(nullptr), 0);
    // Attaching takes over the file's tagged setting and name, and reads then move the file's own
    // position.
    ASSERT_EQ(m.attach(&f), 1);
    EXPECT_EQ(m.tagged, 1);
    EXPECT_STREQ(m.name, "att.bin");
    char buf[5];
    EXPECT_EQ(m.read(buf, 5), 1);
    EXPECT_EQ(std::string(buf, 5), "hello");
    // Five bytes were asked for, but the whole record is consumed: a 2-byte tag and 11 bytes of
    // data make 13.
    EXPECT_EQ(f.tell(), 13u);
    EXPECT_EQ(m.read_u32(), 0xCAFEF00Du);
    EXPECT_EQ(m.size(), f.size());
}

} // namespace
