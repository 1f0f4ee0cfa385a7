/*
 * Checks DynArray, a growable array of fixed-size elements numbered from 1 with a current index,
 * and SlotArray, which adds a list of freed slots for reuse. In-memory behaviour comes first:
 * growing, shrinking, inserting and sorting. The file tests then write arrays, compare the bytes
 * and read them back, and feed in damaged headers and cut files that must leave the target array
 * untouched. Growth past the storage limit has to end the process, so those cases run as death
 * tests. The shared scratch_list is checked last.
 */
#include "engine/dyn_array.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Copies the elements out through get, whose indices run from 1 to count, so whole contents can be
// compared at once.
std::vector<uint32_t> values(const DynArray& a) {
    std::vector<uint32_t> v;
    for (int32_t i = 1; i <= a.count; ++i) v.push_back(*static_cast<uint32_t*>(a.get(i)));
    return v;
}

// Wraps init and free in a constructor and destructor for 4-byte elements, so a test that returns
// early still releases the storage.
struct Array : DynArray {
    Array(uint32_t grow = 4, uint32_t initial = 0) { init(4, grow, initial); }
    ~Array() { free(); }
    void push(uint32_t v) { add(&v); }
};

TEST(DynArrayTest, AddGrowsByOneStepAndLeavesTheNewElementCurrent) {
    Array a(4);
    EXPECT_EQ(a.capacity, 4u);
    EXPECT_EQ(a.reserved_word, -1);
    for (uint32_t v = 10; v < 14; ++v) a.push(v);
    EXPECT_EQ(a.capacity, 4u);
    // The fifth element does not fit in 4, so the capacity goes up by one grow step to 8.
    a.push(14);
    EXPECT_EQ(a.capacity, 8u);
    EXPECT_EQ(a.current, 5u);
    EXPECT_EQ(values(a), (std::vector<uint32_t>{10, 11, 12, 13, 14}));
    // Index 0 and an index past count give null instead of an element.
    EXPECT_EQ(a.get(0), nullptr);
    EXPECT_EQ(a.get(6), nullptr);
    // Adding from a null pointer appends a zeroed element.
    a.add(nullptr);
    EXPECT_EQ(*static_cast<uint32_t*>(a.get(6)), 0u);
}

TEST(DynArrayTest, RemoveMovesDownAndShrinksWithHysteresis) {
    Array a(2);
    // With a grow step of 2 the capacity goes 2, 4, 6, 8, 10 over these nine adds.
    for (uint32_t v = 1; v <= 9; ++v) a.push(v);
    EXPECT_EQ(a.capacity, 10u);
    a.remove(-1); // the current element, the last one
    EXPECT_EQ(a.current, 8u);
    EXPECT_EQ(a.capacity, 10u); // 8 < 10 - 4 is false
    // Storage shrinks only once count is below capacity minus two grow steps, so adds and removes
    // around one boundary do not reallocate each time. Here count becomes 7, and the current
    // index, which was 8, is pulled back to the new last element.
    a.remove(1);
    EXPECT_EQ(values(a), (std::vector<uint32_t>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(a.current, 7u);
    EXPECT_EQ(a.capacity, 10u);
    a.remove(1);
    EXPECT_EQ(a.capacity, 10u); // 6 < 10 - 4 is false
    a.remove(1);
    EXPECT_EQ(a.capacity, 8u); // 5 < 10 - 4: one grow step less
    EXPECT_EQ(values(a), (std::vector<uint32_t>{4, 5, 6, 7, 8}));
    // Index 0 and an index one past the end are ignored, so count stays 5.
    a.remove(0);
    a.remove(6);
    EXPECT_EQ(a.count, 5);
}

TEST(DynArrayTest, InsertSetAddZeroedAndAddUnique) {
    Array a(3);
    uint32_t v = 5;
    a.insert(1, &v); // empty: an add
    EXPECT_EQ(a.current, 1u);
    a.push(7);
    v = 6;
    // The new element goes in front of position 2 and 7 moves up. The current index stays 2, so it
    // now names the inserted 6.
    a.insert(2, &v);
    EXPECT_EQ(values(a), (std::vector<uint32_t>{5, 6, 7}));
    EXPECT_EQ(a.current, 2u); // insert keeps the current index
    v = 9;
    // Index -1 means the current element, here number 2.
    a.set(&v, -1);
    a.set(&v, 0);
    // A null source zeroes the element instead of copying.
    a.set(nullptr, 3);
    EXPECT_EQ(values(a), (std::vector<uint32_t>{5, 9, 0}));
    // The return value is 0 on this success. The current index moves to the first of the new
    // elements, number 4, and the capacity becomes 7 + 3 = 10.
    EXPECT_EQ(a.add_zeroed(4), 0);
    EXPECT_EQ(a.count, 7);
    EXPECT_EQ(a.current, 4u);
    EXPECT_EQ(a.capacity, 10u); // new count + one grow step
    v = 9;
    // 9 is already element 2, so nothing is added and only the current index moves there; 42 below
    // is not found and is appended.
    a.add_unique(&v);
    EXPECT_EQ(a.count, 7);
    EXPECT_EQ(a.current, 2u);
    v = 42;
    a.add_unique(&v);
    EXPECT_EQ(a.count, 8);
    EXPECT_EQ(a.current, 8u);
}

TEST(DynArrayTest, ClearShrinksToOneGrowStep) {
    Array a(4, 20);
    a.push(1);
    // With 0 the storage is kept for refilling; with 1, further down, it drops to one grow step.
    a.clear(0);
    EXPECT_EQ(a.capacity, 20u);
    a.push(1);
    a.clear(1);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.current, 0u);
    EXPECT_EQ(a.capacity, 4u);
}

TEST(DynArrayTest, SortUsesTheComparator) {
    Array a(4);
    for (uint32_t v : {5u, 1u, 4u, 2u}) a.push(v);
    a.sort([](const void* x, const void* y) {
        uint32_t p = *static_cast<const uint32_t*>(x), q = *static_cast<const uint32_t*>(y);
        // Compares instead of subtracting, because the difference of two unsigned values can wrap
        // and give the wrong sign.
        return p < q ? -1 : p > q;
    });
    EXPECT_EQ(values(a), (std::vector<uint32_t>{1, 2, 4, 5}));
}

std::string u32le(uint32_t v) {
    ByteWriter w;
    w.u32(v);
    return std::string(w.buffer().begin(), w.buffer().end());
}

TEST(DynArrayFile, TaggedFormIsTheHeaderRecordThenTheElements) {
    test::TempGameDir dir;
    Array a(4);
    a.push(0x11111111);
    a.push(0x22222222);
    a.push(0x33333333);
    // Moved off the last element so that the stored current index differs from count.
    a.current = 2;
    {
        File f;
        f.create("arr.sav", 1, 1);
        ASSERT_EQ(a.write(f), 1);
    }
    // The header record is 29 bytes (0x1D): capacity, grow step, current index, count, element
    // size, the reserved word, one byte and a last word. The element record is 3 * 4 = 12 bytes
    // (0x0C). Lengths are passed for the tag literals because they contain a zero byte.
    std::string want = std::string("\x1D\x00", 2) + u32le(4) + u32le(4) + u32le(2) + u32le(3) + u32le(4) +
                       u32le(0xFFFFFFFF) + std::string(1, 0) + u32le(0) + std::string("\x0C\x00", 2) +
                       u32le(0x11111111) + u32le(0x22222222) + u32le(0x33333333);
    EXPECT_EQ(dir.read("arr.sav"), want);

    // A grow step of 7 shows that reading takes over the stored one.
    Array b(7);
    File f;
    f.open("arr.sav", 1, 1);
    ASSERT_EQ(b.read(f), 1);
    EXPECT_EQ(values(b), (std::vector<uint32_t>{0x11111111, 0x22222222, 0x33333333}));
    // The file stores 2, but after a read the first element is current.
    EXPECT_EQ(b.current, 1u);
    EXPECT_EQ(b.grow_step, 4u);
    EXPECT_EQ(b.capacity, 4u);
}

TEST(DynArrayFile, EmptyArrayHasNoElementRecordAndReadsBackWithNoCurrent) {
    test::TempGameDir dir;
    Array a(4);
    {
        File f;
        f.create("e.sav", 1, 1);
        a.write(f);
    }
    // 31 bytes are the 2-byte tag and the 29-byte header; no tag follows for the elements.
    EXPECT_EQ(dir.read("e.sav").size(), 31u);
    Array b(4);
    // Gives the read something to throw away, since a successful read of an empty array must also
    // empty the target.
    b.push(1);
    File f;
    f.open("e.sav", 1, 1);
    ASSERT_EQ(b.read(f), 1);
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.current, 0u);
}

// The fields are unsigned so that the table can state raw stored words; 0xFFFFFFFF in count stands
// for -1.
struct BadHeader {
    const char* what;
    uint32_t capacity, grow, count, size;
};

// gtest finds this by argument-dependent lookup and prints the case's text in place of its raw
// bytes.
void PrintTo(const BadHeader& h, std::ostream* os) { *os << h.what; }

class DynArrayBadHeaders : public ::testing::TestWithParam<BadHeader> {};

// A stored header that does not describe this array is refused, leaving the array as it was.
TEST_P(DynArrayBadHeaders, AreRefused) {
    const BadHeader& h = GetParam();
    test::TempGameDir dir;
    // The 64 filler bytes cover the elements of the small counts, so those cases fail on their
    // header and not on a short file. A count of 90 needs 360 bytes and is refused for that
    // reason.
    std::string file = u32le(h.capacity) + u32le(h.grow) + u32le(1) + u32le(h.count) + u32le(h.size) +
                       u32le(0xFFFFFFFF) + std::string(1, 0) + u32le(0) + std::string(64, '\x7F');
    dir.write("bad.sav", file);
    Array a(4);
    a.push(77);
    File f;
    f.open("bad.sav", 1, 0);
    EXPECT_EQ(a.read(f), 0) << h.what;
    EXPECT_EQ(values(a), (std::vector<uint32_t>{77}));
    EXPECT_EQ(a.capacity, 4u);
}

// The last three rows aim at the size arithmetic: 4 + 0xFFFFFFFF wraps to 3 in 32 bits, 0x20000000
// elements of 4 bytes are exactly 2 GiB, and 0x1FFFFFF0 + 0x10 reaches that same number of
// elements.
INSTANTIATE_TEST_SUITE_P(
    Table, DynArrayBadHeaders,
    ::testing::Values(BadHeader{"count above capacity", 4, 4, 5, 4}, BadHeader{"grow step 0", 4, 0, 2, 4},
                      BadHeader{"other element size", 4, 4, 2, 8}, BadHeader{"negative count", 4, 4, 0xFFFFFFFF, 4},
                      BadHeader{"more elements than the file holds", 100, 4, 90, 4},
                      BadHeader{"storage beyond any address space", 0xFFFFFFF0, 4, 1, 4},
                      BadHeader{"grow step that wraps the capacity", 4, 0xFFFFFFFF, 2, 4},
                      BadHeader{"grow step of 2 GiB", 4, 0x20000000, 2, 4},
                      BadHeader{"capacity and grow step past 2 GiB together", 0x1FFFFFF0, 0x10, 2, 4}));

// Builds the 29-byte header with current index 1 and element size 4; callers choose just the three
// fields they test.
std::string header(uint32_t capacity, uint32_t grow, uint32_t count) {
    return u32le(capacity) + u32le(grow) + u32le(1) + u32le(count) + u32le(4) + u32le(0xFFFFFFFF) + std::string(1, 0) +
           u32le(0);
}

// Puts the two-byte length in front of a record. The high byte is fixed at 0, so records must be
// shorter than 256 bytes.
std::string tagged(const std::string& record) {
    return std::string(1, static_cast<char>(record.size())) + std::string(1, 0) + record;
}

// A header may claim room for half a billion elements and hold none (37 bytes of file): the room is
// kept as a number and written back, but storage follows the elements actually there.
TEST(DynArrayFile, StoredRoomIsKeptWithoutAllocatingIt) {
    test::TempGameDir dir;
    // 0x1FFFFFF0 elements of 4 bytes are 0x7FFFFFC0 bytes, and adding the grow step of 4 still
    // stays under 2 GiB, so this header is accepted.
    const std::string head = tagged(header(0x1FFFFFF0, 4, 0));
    dir.write("room.sav", head + std::string(6, '\x7F'));
    ASSERT_EQ(dir.read("room.sav").size(), 37u);
    Array a(4);
    {
        File f;
        f.open("room.sav", 1, 1);
        ASSERT_EQ(a.read(f), 1);
    }
    EXPECT_EQ(a.capacity, 0x1FFFFFF0u);
    EXPECT_EQ(a.allocated, 0u);
    {
        File f;
        f.create("back.sav", 1, 1);
        ASSERT_EQ(a.write(f), 1);
    }
    // Ten bytes cover the tag, the capacity and the grow step; the current index that follows is
    // left out of the comparison.
    EXPECT_EQ(dir.read("back.sav").substr(0, 10), head.substr(0, 10)); // room and grow step as read

    for (uint32_t v = 1; v <= 100; ++v) a.push(v);
    EXPECT_EQ(a.count, 100);
    EXPECT_EQ(a.capacity, 0x1FFFFFF0u);
    // allocated counts the elements with real storage, so it follows the 100 adds while capacity
    // keeps the number from the file.
    EXPECT_LT(a.allocated, 256u);
    EXPECT_EQ(*static_cast<uint32_t*>(a.get(100)), 100u);
    for (int i = 0; i < 95; ++i) a.remove(1); // shrinking the room never asks for the stored room
    EXPECT_EQ(values(a), (std::vector<uint32_t>{96, 97, 98, 99, 100}));
    EXPECT_LT(a.allocated, 256u);
    // Clearing with 1 drops the stored room as well, and from here capacity and allocated agree
    // again.
    a.clear(1);
    EXPECT_EQ(a.capacity, 4u);
    EXPECT_EQ(a.allocated, 4u);
}

struct ShortFile {
    const char* what;
    uint8_t tagged;
    std::string bytes;
    int fail_read_after; // an I/O error on this read (after that many), or -1
};

void PrintTo(const ShortFile& c, std::ostream* os) { *os << c.what; }

class DynArrayShortFiles : public ::testing::TestWithParam<ShortFile> {};

// Nothing of a header or its elements that could not be read is used: the array stays exactly as it was.
TEST_P(DynArrayShortFiles, LeaveTheArrayAsItWas) {
    const ShortFile& c = GetParam();
    test::TempGameDir dir;
    dir.write("short.sav", c.bytes);
    Array a(4);
    a.push(77);
    File f;
    // Error reporting is off, so a failed read returns 0 without a retry box.
    f.open("short.sav", 0, c.tagged);
    if (c.fail_read_after >= 0) platform::fs_fail_next_reads(1, c.fail_read_after);
    EXPECT_EQ(a.read(f), 0);
    // Disarms the failure, so one that was not used up cannot hit a later test.
    platform::fs_fail_next_reads(0);
    EXPECT_EQ(values(a), (std::vector<uint32_t>{77}));
    EXPECT_EQ(a.capacity, 4u);
    EXPECT_EQ(a.grow_step, 4u);
    EXPECT_EQ(a.current, 1u);
    EXPECT_EQ(a.reserved_word, -1);
}

// The stored capacity and grow step are mostly 8 while the array has 4, so taking over part of a
// header would show. In the last row three reads pass, the header's tag and data and the elements'
// tag, and the read of the elements fails.
INSTANTIATE_TEST_SUITE_P(
    Table, DynArrayShortFiles,
    ::testing::Values(ShortFile{"empty plain file", 0, "", -1}, ShortFile{"empty tagged file", 1, "", -1},
                      ShortFile{"plain header cut", 0, header(8, 8, 0).substr(0, 20), -1},
                      ShortFile{"tagged header cut", 1, tagged(header(8, 8, 0)).substr(0, 12), -1},
                      ShortFile{"elements record cut", 1,
                                tagged(header(8, 8, 3)) + tagged(std::string(12, 'e')).substr(0, 12), -1},
                      ShortFile{"failed element read", 1, tagged(header(8, 8, 3)) + tagged(std::string(12, 'e')), 3}));

// Growth is computed in 64 bits: storage past the 2 GiB limit is out of memory, never a wrapped size.
TEST(DynArrayGrowth, PastTheStorageLimitIsOutOfMemory) {
    ::setenv("TW_HEADLESS", "1", 1);
    // This style runs the test again in a fresh process for each death check, instead of
    // continuing in a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lambdas capture nothing and so convert to plain function pointers. The qualified
    // DynArray::add picks the base version, while a.add goes through SlotArray's own.
    struct Case {
        const char* what;
        uint32_t grow;
        void (*grow_it)(SlotArray&);
    } cases[] = {
        {"add with a grow step that wraps", 0xFFFFFFFF, [](SlotArray& a) { a.DynArray::add(nullptr); }},
        {"add with a grow step of 2 GiB", 0x20000000, [](SlotArray& a) { a.DynArray::add(nullptr); }},
        {"insert with a grow step that wraps", 0xFFFFFFFF, [](SlotArray& a) { a.insert(1, nullptr); }},
        {"slot add with a grow step that wraps", 0xFFFFFFFF, [](SlotArray& a) { a.add(nullptr); }},
        {"zeroed elements past the count's range", 4, [](SlotArray& a) { a.add_zeroed(0xFFFFFFFF); }},
        {"free list with a grow step that wraps", 0xFFFFFFFF, [](SlotArray& a) { a.remove(1); }},
    };
    // With one element stored, a grow step of 0xFFFFFFFF would wrap the new capacity to 0 in 32
    // bits. If the growth went through, the statement would reach exit(0), and the expected code
    // 254 would not match.
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                SlotArray a;
                a.init(4, c.grow, 1); // one element of storage, full after the first add
                a.DynArray::add(nullptr);
                c.grow_it(a);
                std::exit(0);
            },
            ::testing::ExitedWithCode(254), "Insufficient Memory")
            << c.what;
    }
}

struct Slots : SlotArray {
    Slots() { init(4, 2, 0); }
    ~Slots() { free(); }
    void push(uint32_t v) { add(&v); }
};

TEST(SlotArrayTest, FreedSlotsAreReusedMostRecentFirstAndIdsNeverMove) {
    Slots s;
    s.push(0xA);
    s.push(0xB);
    s.push(0xC);
    // Removing a slot zeroes it and puts it on the free list, but count stays 3, so the other
    // elements keep their numbers.
    s.remove(1);
    s.remove(3);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(values(s), (std::vector<uint32_t>{0, 0xB, 0}));
    // Slot 3 was freed last and is filled first, then slot 1. Once the list is empty, the add of
    // 0xF appends slot 4.
    s.push(0xD);
    EXPECT_EQ(s.current, 3u);
    s.push(0xE);
    EXPECT_EQ(s.current, 1u);
    EXPECT_EQ(values(s), (std::vector<uint32_t>{0xE, 0xB, 0xD}));
    s.push(0xF);
    EXPECT_EQ(s.current, 4u);
    // Neither 0 nor 9 is an existing slot, so nothing may reach the free list.
    s.remove(0);
    s.remove(9);
    EXPECT_EQ(s.free_count, 0u);
    s.remove(1);
    s.remove(2);
    s.remove(4); // the free list grows past its first grow step
    EXPECT_EQ(s.free_count, 3u);
    s.clear();
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.free_count, 0u);
}

TEST(SlotArrayTest, FreeListRoundTripsAndBadListsAreRefused) {
    test::TempGameDir dir;
    Slots s;
    for (uint32_t v = 1; v <= 4; ++v) s.push(v);
    s.remove(2);
    s.remove(4);
    {
        File f;
        f.create("slots.sav", 1, 1);
        ASSERT_EQ(s.write_free_list(f), 1);
    }
    // The entry count stands alone without a tag. Then comes one 16-byte record (0x10) of two
    // entries, each a slot number and a zero word.
    EXPECT_EQ(dir.read("slots.sav"), u32le(2) + std::string("\x10\x00", 2) + u32le(2) + u32le(0) + u32le(4) + u32le(0));

    Slots r;
    // The free list is stored apart from the elements, so the reader needs its four slots first,
    // or the slot numbers would lie outside the array.
    r.add_zeroed(4);
    {
        File f;
        f.open("slots.sav", 1, 1);
        ASSERT_EQ(r.read_free_list(f), 1);
    }
    // The order survives the file: slot 4 was freed last, so it is reused before slot 2.
    r.push(40);
    EXPECT_EQ(r.current, 4u);
    r.push(20);
    EXPECT_EQ(r.current, 2u);

    struct Case {
        const char* what;
        std::string bytes;
    } bad[] = {{"slot 0", u32le(1) + u32le(0) + u32le(0)},
               {"slot past the array", u32le(1) + u32le(9) + u32le(0)},
               {"more free slots than slots", u32le(5) + std::string(40, '\x01')}};
    // Opened untagged, so the bytes hold just the count and entries. The third case carries the
    // full 40 bytes for its five entries, so it is not a short file that gets it refused.
    for (const Case& c : bad) {
        dir.write("bad.sav", c.bytes);
        Slots t;
        t.add_zeroed(4);
        File f;
        f.open("bad.sav", 1, 0);
        EXPECT_EQ(t.read_free_list(f), 0) << c.what;
        EXPECT_EQ(t.free_count, 0u) << c.what;
    }

    // An empty free list is just its count.
    Slots e;
    {
        File f;
        f.create("empty.sav", 1, 1);
        e.write_free_list(f);
    }
    EXPECT_EQ(dir.read("empty.sav"), u32le(0));
}

TEST(ScratchList, GuardEmptiesTheListButKeepsItsStorage) {
    {
        // scratch_list outlives this scope, so the guard has to leave it empty for the next user;
        // the kept capacity spares that user the allocation.
        SCRATCH_LIST_GUARD();
        for (uint32_t v = 0; v < 150; ++v) scratch_list.add(&v);
        EXPECT_EQ(scratch_list.count, 150);
    }
    EXPECT_EQ(scratch_list.count, 0);
    EXPECT_EQ(scratch_list.capacity, 200u);
    EXPECT_EQ(scratch_list.element_size, 4u);
}

} // namespace
