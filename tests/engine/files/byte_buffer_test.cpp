/*
 * Checks ByteBuffer, a block that grows in 4096-byte pages while its cursor keeps its offset, and
 * that sizes beyond 32 bits end the process.
 */
#include "engine/files/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ByteBufferTest, GrowsInPagesAndKeepsTheCursorOnItsByte) {
    ByteBuffer buf;
    uint8_t* first = buf.alloc(5000);
    EXPECT_EQ(buf.capacity, 8192u);
    EXPECT_EQ(buf.used, 5000u);
    first[100] = 0x5A;
    buf.cursor = buf.data + 100;
    // 40 pages and one byte need 41 pages. The block may move, so the cursor is compared through
    // the new data pointer, and first must not be used after this.
    buf.reserve(4096 * 40 + 1);
    EXPECT_EQ(buf.capacity, 4096u * 41);
    EXPECT_EQ(*buf.cursor, 0x5A);
    EXPECT_EQ(buf.cursor, buf.data + 100);
    uint8_t* next = buf.alloc(10);
    EXPECT_EQ(next, buf.data + 5000);

    ByteBuffer exact;
    exact.reserve(4096);
    // An exact multiple of the page size still gets one page more.
    EXPECT_EQ(exact.capacity, 8192u);
}

// Sizes past the 32-bit fields would wrap to a small block and the caller would write past it.
TEST(ByteBufferTest, SizesBeyondFourGigabytesAreOutOfMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("TW_HEADLESS", "1", 1);
    // 100 + 0xFFFFFFF0 passes 32 bits; below, 0xFFFFF000 plus the extra page is exactly 2^32.
    EXPECT_EXIT(
        {
            ByteBuffer buf;
            buf.alloc(100);
            buf.alloc(0xFFFFFFF0u);
        },
        ::testing::ExitedWithCode(254), "Insufficient Memory, execution interrupt\\.");
    EXPECT_EXIT(
        {
            ByteBuffer buf;
            buf.reserve(0xFFFFF000u);
        },
        ::testing::ExitedWithCode(254), "Insufficient Memory, execution interrupt\\.");
}

} // namespace
