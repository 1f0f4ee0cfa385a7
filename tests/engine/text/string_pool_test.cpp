/*
 * Checks that the pool packs texts into chained blocks, keeps their addresses, and returns null
 * for a text no block can hold.
 */
#include "engine/text/string_pool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringPoolTest, ChainsBlocksAndRefusesTextsLargerThanABlock) {
    StringPool pool;
    char* a = pool.add("ninechars");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "ninechars");
    // Nine characters and the terminator.
    EXPECT_EQ(pool.last->used, 10u);
    // With its terminator this fills a 4000-byte block exactly, so it cannot share the first one;
    // 4000 characters would need 4001.
    std::string big(3999, 'b');
    char* b = pool.add(big.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_NE(pool.first, pool.last);
    EXPECT_EQ(pool.last->used, 4000u);
    EXPECT_STREQ(a, "ninechars"); // earlier texts never move
    std::string too_big(4000, 'c');
    EXPECT_EQ(pool.add(too_big.c_str()), nullptr);
    char* reserved = pool.add(nullptr, 5);
    ASSERT_NE(reserved, nullptr);
    // A given length longer than the text copies only the text.
    char* shortened = pool.add("ab", 6);
    EXPECT_STREQ(shortened, "ab");
    pool.clear();
    EXPECT_EQ(pool.first, nullptr);
}

} // namespace
