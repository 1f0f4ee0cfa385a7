/*
 * Runs the text formatter over directives that pick an argument by number, such as "%2s", and over
 * alternatives in braces. A table of cases feeds one parameterised test through the array form of
 * the call, while the separate tests use the variadic form. Those cover what a table cannot show:
 * when the caller's own pointer comes back, how long a result stays valid, where long results are
 * cut and how two-byte characters are kept whole. Results live in a shared ring of buffers, so a
 * result must be used or copied before eight more calls are made.
 */
#include "engine/text/format_text.h"
#include "engine/text/text_encoding.h"
#include "tests/support/engine/pack_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct FormatCase {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* text;
    std::vector<FormatArg> args;
    std::string expected;
};

class FormatText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatText, WritesTheExpectedText) {
    const FormatCase& c = GetParam();
    // The count passed is the number of arguments in the row, so a directive with a higher number
    // finds no argument.
    const char* out = format_text_va(c.text, c.args.data(), static_cast<int>(c.args.size()));
    EXPECT_EQ(std::string(out), c.expected) << c.text;
}

// In DisplayModeNoRate the fourth argument is 0: "%4z" writes nothing and "%4?{Hz|}" picks its
// empty second alternative, so the result ends with the blank after 32. The p rows take the
// singular for both 0 and 1, and the plural for -1. The j rows count from 1, and a number outside
// the list, 0 included, gives the last alternative.
INSTANTIATE_TEST_SUITE_P(
    Directives, FormatText,
    ::testing::Values(
        FormatCase{"DisplayMode", "%1d x %2d x %3d %4z%4?{Hz|}", {1024, 768, 32, 75}, "1,024 x 768 x 32 75Hz"},
        FormatCase{"DisplayModeNoRate", "%1d x %2d x %3d %4z%4?{Hz|}", {1024, 768, 32, 0}, "1,024 x 768 x 32 "},
        FormatCase{"PercentAndBlank", "%1d% done", {5}, "5%done"}, FormatCase{"DoublePercent", "%%", {}, "%"},
        FormatCase{"Reordered", "%2s and %1s", {"A", "B"}, "B and A"},
        FormatCase{"PluralOne", "%1p{animal|animals}", {1}, "animal"},
        FormatCase{"PluralZero", "%1p{animal|animals}", {0}, "animal"},
        FormatCase{"PluralTwo", "%1p{animal|animals}", {2}, "animals"},
        FormatCase{"PluralMinus", "%1p{animal|animals}", {-1}, "animals"},
        FormatCase{"QNone", "%1q{none|one|many}", {0}, "none"}, FormatCase{"QOne", "%1q{none|one|many}", {1}, "one"},
        FormatCase{"QMany", "%1q{none|one|many}", {7}, "many"},
        FormatCase{"JSecond", "%1j{red|green|blue}", {2}, "green"},
        FormatCase{"JThird", "%1j{red|green|blue}", {3}, "blue"},
        FormatCase{"JAbove", "%1j{red|green|blue}", {9}, "blue"},
        FormatCase{"JZero", "%1j{red|green|blue}", {0}, "blue"},
        FormatCase{"JFirst", "<%1j{red|green|blue}>", {1}, "<red>"}, FormatCase{"OnOff", "%1?{on|off}", {3}, "on"},
        FormatCase{"OnOffZero", "%1?{on|off}", {0}, "off"}, FormatCase{"Roman14", "%1r", {14}, "XIV"},
        FormatCase{"Roman2025", "%1r", {2025}, "MMXXV"}, FormatCase{"Roman3999", "%1r", {3999}, "MMMCMXCIX"},
        FormatCase{"RomanZero", "[%1r]", {0}, "[]"}, FormatCase{"RomanNegative", "[%1r]", {-4}, "[]"},
        FormatCase{"Money", "%1,2d", {-1234}, "($1,234)"}, FormatCase{"Plain", "%1,4d", {1234567}, "1234567"},
        FormatCase{"RealPercent", "%1,3f", {12.5}, "12.50%"}, FormatCase{"RealLarge", "%1f", {12345.0}, "12,345"},
        FormatCase{"ZeroStyleIsOne", "%1,0d", {1234}, "1,234"},
        FormatCase{"ArgumentElevenIsNothing", "[%11d]", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "[]"},
        FormatCase{"ArgumentTen", "%10d", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "10"},
        FormatCase{"UnknownLetter", "[%1x]", {1}, "[]"},
        FormatCase{"NoExpansionInsideAlternatives", "%1p{one|%1d items}", {3}, "%1d items"},
        FormatCase{"RestAfterBraces", "%1?{on|off} and more", {1}, "on and more"},
        FormatCase{"FirstWithoutBar", "%1?{yes at the end", {1}, "yes at the end"},
        FormatCase{"SecondWithoutBar", "%1?{yes} rest", {0}, "{yes} rest"}, FormatCase{"NoBraces", "%1?x", {1}, "x"},
        FormatCase{"AlternativesOnBadNumber", "a%12?{x|y}b", {1}, "ab"},
        FormatCase{"PercentAtTheEnd", "%1d%", {7}, "7"}, FormatCase{"CutBeforeTheLetter", "%1d %2,", {7, 8}, "7 "},
        FormatCase{"ZWritesNonZero", "%1z|%2z", {0, -5}, "|(5)"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(FormatTextSame, ATextWithoutDirectivesIsReturnedItself) {
    const char* plain = "Open the gate.";
    // Comparing two char pointers with EXPECT_EQ compares addresses, so the very pointer passed in
    // must come back, not a copy with the same characters.
    EXPECT_EQ(format_text(plain), plain);
    const char* blank = "100 % sure";
    EXPECT_EQ(format_text(blank, 1), blank);
    // Arguments are numbered from 1, so "%0" starts no directive.
    const char* zero = "%0d";
    EXPECT_EQ(format_text(zero, 1), zero);
}

TEST(FormatTextArgs, MissingOrMismatchedArgumentsWriteNothing) {
    // Never read past the arguments passed, never take a number for a text or the other way round.
    EXPECT_STREQ(format_text("[%1s|%2d]"), "[|]");
    EXPECT_STREQ(format_text("[%1s]", 42), "[]");
    EXPECT_STREQ(format_text("[%1d]", "text"), "[]");
    // Kinds are not converted into each other: an integer is refused by f just as a real number is
    // refused by d.
    EXPECT_STREQ(format_text("[%1f]", 3), "[]");
    EXPECT_STREQ(format_text("[%1d]", 2.5), "[]");
    EXPECT_STREQ(format_text("[%1p{a|b}]", "x"), "[]");
    EXPECT_STREQ(format_text("[%2d]", 1), "[]");
    // The typed variable makes the null pointer a text argument, which then writes nothing.
    const char* none = nullptr;
    EXPECT_STREQ(format_text("[%1s]", none), "[]");
}

TEST(FormatTextRing, EightResultsStayValid) {
    const char* results[8];
    // All eight pointers are collected before any is checked; checking each one at once would not
    // show that later calls leave earlier results alone.
    for (int i = 0; i < 8; ++i) results[i] = format_text("n%1d", i);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(results[i][0], 'n');
        EXPECT_EQ(std::string(results[i] + 1), std::to_string(i)); // ("n" + string warns falsely at -O3)
    }
    // The ninth call takes the first buffer again, so from then on results[0] reads "n8" instead
    // of "n0".
    const char* ninth = format_text("n%1d", 8);
    EXPECT_EQ(ninth, results[0]);
}

TEST(FormatTextRing, LongResultsAreCutAtTheBufferEnd) {
    std::string big(600, 'x');
    // One 600-character argument is already more than the buffer holds, so the cut falls inside
    // the first "%1s".
    const char* out = format_text("%1s%1s", big.c_str());
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(format_buffer_size - 1));
    // The closing "%%" makes this a text with a directive. Without one the 700 characters would be
    // returned as they are, uncut.
    std::string text = std::string(700, 'y') + "%%";
    out = format_text(text.c_str());
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(format_buffer_size - 1));
    // A number too long for the number ring is cut there, not past it.
    out = format_text("%1f", 1e300);
    EXPECT_EQ(std::strlen(out), 31u);
}

TEST(FormatTextEncoding, TwoByteCharactersAreNeverSplit) {
    test::TextEncodingGuard guard;
    // Bytes 0x81 to 0x9F now lead a pair, so the 0x82 in the texts below takes the byte after it
    // along.
    set_code_page(nullptr, 1234, 3, "81-9f");
    // The second byte of a pair may be '%' or '|': it is part of the character, not a directive.
    EXPECT_STREQ(format_text("\x82%%1d", 5), "\x82%5");
    // The first '|' belongs to the pair 0x82 0x7C. The separator is therefore the second one, and
    // the argument 0 picks "y" after it.
    EXPECT_STREQ(format_text("%1?{\x82|x|y}", 0), "y");
    std::string pairs;
    for (int i = 0; i < 300; ++i) pairs += "\x82\xA0";
    const char* out = format_text("a%1s", pairs.c_str());
    EXPECT_EQ(std::strlen(out), 511u); // 'a' and 255 pairs; the 256th pair would not leave room
}

TEST(RomanText, Patterns) {
    char out[16];
    roman_text(out, 4000);
    EXPECT_STREQ(out, "");
    // The 4000 adds nothing: 4014 gives the numeral of 14, just as 4000 alone gives an empty text.
    roman_text(out, 4014);
    EXPECT_STREQ(out, "XIV");
    roman_text(out, 1999);
    EXPECT_STREQ(out, "MCMXCIX");
}

} // namespace
