/*
 * Covers the text and memory helpers: a string with a fixed capacity, a pool of texts kept in
 * chained blocks, a byte buffer that grows and a plain sized block. The checks sit on the limits
 * where a size is cut, refused or rounded up. They also settle which pointers survive growth: pool
 * texts stay where they are, while the buffer's data may move.
 */
#include "engine/fixed_string.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(FixedStringTest, CutsAtFourHundredCharacters) {
    std::string long_text(450, 'x');
    FixedString s(long_text.c_str());
    EXPECT_EQ(s.length(), 400);

    std::string almost(399, 'y');
    s.set(almost.c_str());
    // Only one character still fits, so the a is kept and bc is dropped.
    s.append("abc");
    EXPECT_EQ(s.length(), 400);
    EXPECT_EQ(s.text[399], 'a');
    EXPECT_EQ(s.text[400], 0);

    s.set("Cash: ");
    s.append_number(1234567);
    EXPECT_STREQ(s.c_str(), "Cash: 1,234,567");
    s.set_number(-5);
    // Negative numbers are written in brackets, without a minus sign.
    EXPECT_STREQ(s.c_str(), "(5)");

    FixedString t;
    t.copy(s);
    EXPECT_STREQ(t.c_str(), "(5)");
    t.clear();
    EXPECT_STREQ(t.c_str(), "");
}

TEST(FixedStringTest, SubstrUpperAndFind) {
    FixedString s("abcdef");
    // Positions count from 0, and a length reaching past the end is cut to what is there.
    EXPECT_STREQ(s.substr(2, 3), "cde");
    EXPECT_STREQ(s.substr(6, 1), "");
    EXPECT_STREQ(s.substr(4, 10), "ef");
    // Such a pointer sees later changes to the string.
    EXPECT_EQ(s.substr(4, 10), s.text + 4); // a tail is the string's own
    // Length 0 means everything up to the end, not an empty text.
    EXPECT_STREQ(s.substr(1, 0), "bcdef");
    EXPECT_STREQ(s.upper(), "ABCDEF");
    EXPECT_STREQ(s.c_str(), "abcdef");
    EXPECT_EQ(s.find("cd"), 2);
    EXPECT_EQ(s.find("x"), -1);
}

TEST(StringPoolTest, ChainsBlocksAndRefusesTextsLargerThanABlock) {
    StringPool pool;
    char* a = pool.add("ninechars");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "ninechars");
    EXPECT_EQ(pool.last->used, 10u);
    // With its terminator this takes 4000 bytes, a full block. The first block already has 10 in
    // use, so a second one is chained.
    std::string big(3999, 'b');
    char* b = pool.add(big.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_NE(pool.first, pool.last);
    EXPECT_EQ(pool.last->used, 4000u);
    EXPECT_STREQ(a, "ninechars"); // earlier texts never move
    std::string too_big(4000, 'c');
    EXPECT_EQ(pool.add(too_big.c_str()), nullptr);
    // Without a text, the given length just reserves room.
    char* reserved = pool.add(nullptr, 5);
    ASSERT_NE(reserved, nullptr);
    // A given length longer than the text copies only the text.
    char* shortened = pool.add("ab", 6);
    EXPECT_STREQ(shortened, "ab");
    pool.clear();
    EXPECT_EQ(pool.first, nullptr);
}

TEST(ByteBufferTest, GrowsInPagesAndKeepsTheCursorOnItsByte) {
    ByteBuffer buf;
    uint8_t* first = buf.alloc(5000);
    EXPECT_EQ(buf.capacity, 8192u);
    EXPECT_EQ(buf.used, 5000u);
    first[100] = 0x5A;
    buf.cursor = buf.data + 100;
    // Growing may move the data, so the cursor has to be carried over to the same offset.
    buf.reserve(4096 * 40 + 1);
    EXPECT_EQ(buf.capacity, 4096u * 41);
    EXPECT_EQ(*buf.cursor, 0x5A);
    EXPECT_EQ(buf.cursor, buf.data + 100);
    uint8_t* next = buf.alloc(10);
    EXPECT_EQ(next, buf.data + 5000);

    ByteBuffer exact;
    exact.reserve(4096);
    // The size is rounded to the next page above it, so an exact multiple gets one page more.
    EXPECT_EQ(exact.capacity, 8192u);
}

// Sizes past the 32-bit fields would wrap to a small block and the caller would write past it.
TEST(ByteBufferTest, SizesBeyondFourGigabytesAreOutOfMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("TW_HEADLESS", "1", 1);
    // In 32 bits 100 + 0xFFFFFFF0 would wrap to 84.
    EXPECT_EXIT(
        {
            ByteBuffer buf;
            buf.alloc(100);
            buf.alloc(0xFFFFFFF0u);
        },
        ::testing::ExitedWithCode(254), "Insufficient Memory, execution interrupt\\.");
    // Rounding this up by a page would wrap to 0.
    EXPECT_EXIT(
        {
            ByteBuffer buf;
            buf.reserve(0xFFFFF000u);
        },
        ::testing::ExitedWithCode(254), "Insufficient Memory, execution interrupt\\.");
}

TEST(MemBlockTest, KeepsItsSize) {
    MemBlock block(300);
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.size, 300u);
    std::memset(block.data, 1, 300);
}

} // namespace
