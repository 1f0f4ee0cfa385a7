/*
 * Checks that a fixed string cuts at 400 characters, formats numbers into itself, and searches,
 * cuts and upper-cases without changing its own text.
 */
#include "engine/text/fixed_string.h"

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
    // Only one of the three characters fits after 399, so the 'a' lands at index 399 and the
    // terminator at 400.
    s.append("abc");
    EXPECT_EQ(s.length(), 400);
    EXPECT_EQ(s.text[399], 'a');
    EXPECT_EQ(s.text[400], 0);

    s.set("Cash: ");
    s.append_number(1234567);
    EXPECT_STREQ(s.c_str(), "Cash: 1,234,567");
    s.set_number(-5);
    EXPECT_STREQ(s.c_str(), "(5)");

    FixedString t;
    t.copy(s);
    EXPECT_STREQ(t.c_str(), "(5)");
    t.clear();
    EXPECT_STREQ(t.c_str(), "");
}

TEST(FixedStringTest, SubstrUpperAndFind) {
    FixedString s("abcdef");
    EXPECT_STREQ(s.substr(2, 3), "cde");
    EXPECT_STREQ(s.substr(6, 1), "");
    EXPECT_STREQ(s.substr(4, 10), "ef");
    EXPECT_EQ(s.substr(4, 10), s.text + 4); // a tail is the string's own
    // A count of 0 means the whole rest from that position.
    EXPECT_STREQ(s.substr(1, 0), "bcdef");
    EXPECT_STREQ(s.upper(), "ABCDEF");
    EXPECT_STREQ(s.c_str(), "abcdef");
    EXPECT_EQ(s.find("cd"), 2);
    EXPECT_EQ(s.find("x"), -1);
}

} // namespace
