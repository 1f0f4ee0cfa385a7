/*
 * Checks that a 300-byte MemBlock reports its size and can be written throughout.
 */
#include "engine/files/mem_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MemBlockTest, KeepsItsSize) {
    MemBlock block(300);
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.size, 300u);
    std::memset(block.data, 1, 300);
}

} // namespace
