/*
 * Exercises the switchable text encoding: single bytes, pairs found through a lead byte table,
 * units of two bytes, and code pages looked up on the platform. Tests select a mode with
 * set_code_page and then walk, search, compare or write text through a cursor or the encoding's
 * functions, which count in characters and not bytes. The mode and the lead byte table are global
 * state, so the fixture holds a guard and every test picks the mode it needs. The conversion from
 * DOS text stands apart and works byte by byte.
 */
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Bytes as a writable, terminated buffer with room to spare.
struct Text {
    // The spare room is filled with zeros, which terminates the text in every mode, two-byte units
    // included. With a room of 0 only the string's own terminator follows, so a test can see which
    // bytes were written.
    explicit Text(const std::string& bytes, size_t room = 32) : b(bytes.size() + room, '\0') {
        std::memcpy(b.data(), bytes.data(), bytes.size());
    }
    char* p() { return b.data(); }
    std::string b;
};

class TextEncodingTest : public ::testing::Test {
protected:
    test::TextEncodingGuard guard;
};

TEST_F(TextEncodingTest, SingleByteIsTheStartUpMode) {
    Text t("hello");
    TextCursor c(t.p());
    EXPECT_EQ(text_encoding_mode, 0u);
    EXPECT_EQ(c.length(), 5u);
    EXPECT_EQ(c.byte_size(), 5u);
    TextCursor l;
    c.find(l, 'l');
    // The first of the two 'l' characters is found, at index 2, and a miss gives a null cursor.
    EXPECT_EQ(l.get(), t.p() + 2);
    c.find(l, 'x');
    EXPECT_EQ(l.get(), nullptr);
    EXPECT_EQ(to_upper_char('a'), static_cast<uint32_t>('A'));
}

TEST_F(TextEncodingTest, LeadTableModeStepsOverPairs) {
    set_code_page(nullptr, 1234, 3, "81-9f");
    ASSERT_EQ(text_encoding_mode, 3u);
    Text t("\x82\xA0\x41");
    TextCursor c(t.p());
    EXPECT_EQ(c.length(), 2u);
    EXPECT_EQ(c.byte_size(), 3u);
    // A pair reads as one value with the lead byte high: 0x82 and 0xA0 give 0x82A0.
    EXPECT_EQ(c.current(), 0x82A0u);
    c.next();
    EXPECT_EQ(c.get(), t.p() + 2);
    EXPECT_EQ(c.current(), 0x41u);
    c.next();
    EXPECT_EQ(c.current(), 0u);

    // A lead byte just before the terminator is a character of its own; a step stops on the terminator.
    Text end("\x82");
    TextCursor e(end.p());
    EXPECT_EQ(e.length(), 1u);
    EXPECT_EQ(e.current(), 0x82u);
    e.next();
    EXPECT_EQ(e.get(), end.p() + 1);
    EXPECT_EQ(e.current(), 0u);
}

TEST_F(TextEncodingTest, LeadTablePutStoresOneOrTwoBytes) {
    set_code_page(nullptr, 1234, 3, "81-9f");
    Text t("");
    TextCursor c(t.p()), after;
    c.put(after, 0x82A0);
    EXPECT_EQ(after.get(), t.p() + 2);
    EXPECT_EQ(static_cast<uint8_t>(t.b[0]), 0x82);
    EXPECT_EQ(static_cast<uint8_t>(t.b[1]), 0xA0);
    // The cursor may be its own result: it writes one byte at its place and then moves to the byte
    // behind it.
    after.put(after, 0x41);
    EXPECT_EQ(after.get(), t.p() + 3);
    EXPECT_EQ(c.length(), 2u);
}

TEST_F(TextEncodingTest, LeadTableFindsAndComparesByCharacter) {
    set_code_page(nullptr, 1234, 3, "81-9f");
    // 0x82 0x41 is one character: the 'A' inside it is not found; the lone 'A' after it is.
    Text t("\x82\x41\x41z");
    TextCursor c(t.p()), r;
    c.find(r, 'A');
    EXPECT_EQ(r.get(), t.p() + 2);
    // The pair is found as the single character 0x8241, at its lead byte.
    EXPECT_EQ(text_encoding.find_last(t.p(), 0x8241), t.p());
    // Searching for 0 gives the terminator, here after the four bytes of text.
    EXPECT_EQ(text_encoding.find(t.p(), 0), t.p() + 4);
    // The last argument limits the comparison to that many characters, so the difference in the
    // second one is not seen.
    EXPECT_EQ(text_encoding.compare_chars("ab", "ac", 1), 0);
    EXPECT_EQ(text_encoding.compare_chars("ab", "ac", 2), 1);
    EXPECT_EQ(text_encoding.compare_chars("ac", "ab", 2), 1); // tells only equal or not
    EXPECT_LT(text_encoding.collate("ab", "ac"), 0);
    EXPECT_EQ(text_encoding.compare_ignore_case("HeLLo", "hello"), 0);
    EXPECT_EQ(to_lower_char(0xC9), 0xC9u); // only A-Z change in this mode

    Text up("ab\x82\x61");
    text_encoding.upper_text(up.p());
    EXPECT_EQ(up.b.substr(0, 4), std::string("AB\x82\x61")); // the pair's second byte stays
    Text copy("");
    // Two characters are three bytes here, since the pair counts as one.
    text_encoding.copy_chars(copy.p(), "\x82\xA0xyz", 2);
    EXPECT_EQ(std::string(copy.p()), std::string("\x82\xA0x"));
}

TEST_F(TextEncodingTest, TwoByteUnitsAreHighByteFirst) {
    set_code_page(nullptr, 1234, 2, "");
    ASSERT_EQ(text_encoding.unit_size, 2u);
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end. The first unit is 0x30 * 256 + 0x42, or 0x3042.
    Text t(std::string("\x30\x42\x00\x41", 4), 8);
    TextCursor c(t.p());
    EXPECT_EQ(c.current(), 0x3042u);
    EXPECT_EQ(c.length(), 2u);
    EXPECT_EQ(c.byte_size(), 4u);

    // copy_range ends the copy with two zero bytes.
    Text out(std::string(8, 'x'), 0);
    TextCursor o(out.p()), end;
    o.copy_range(end, t.p(), t.p() + 2);
    // The end cursor rests on the terminator and not behind it, so more text can be joined on
    // there.
    EXPECT_EQ(end.get(), out.p() + 2);
    EXPECT_EQ(out.b.substr(0, 4), std::string("\x30\x42\x00\x00", 4));
    // The byte after the two-byte terminator is untouched.
    EXPECT_EQ(out.b[4], 'x');
}

TEST_F(TextEncodingTest, CopyRangeWithoutEndCopiesTheWholeSource) {
    Text out(std::string(10, 'x'), 0);
    TextCursor o(out.p()), end;
    o.copy_range(end, "abc", nullptr);
    EXPECT_EQ(std::string(out.p()), "abc");
    EXPECT_EQ(end.get(), out.p() + 3);
    const char* source = "abcdef";
    // The end pointer is exclusive: from index 1 up to 3 copies "bc".
    o.copy_range(end, source + 1, source + 3);
    EXPECT_EQ(std::string(out.p()), "bc");
    TextCursor p;
    TextCursor(out.p()).plus(p, 2);
    EXPECT_EQ(p.get(), out.p() + 2);
}

struct RangeCase {
    const char* ranges;
    int first, last; // flagged bytes; first > last: none
};

class LeadRanges : public TextEncodingTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(LeadRanges, FlagExactlyTheNamedBytes) {
    const RangeCase& c = GetParam();
    set_code_page(nullptr, 1234, 3, c.ranges);
    for (int b = 0; b < 256; ++b) {
        // A row with first 1 and last 0 is true for no byte, which is how the table says that
        // nothing is flagged.
        bool want = b >= c.first && b <= c.last;
        EXPECT_EQ(lead_byte_table[b] != 0, want) << "byte " << b;
    }
}

// A range that runs backwards flags nothing, and one that goes past 0xFF is clipped there. A
// single value above 0xFF is dropped altogether.
INSTANTIATE_TEST_SUITE_P(Texts, LeadRanges,
                         ::testing::Values(RangeCase{"e0", 0xE0, 0xE0}, RangeCase{"fc-e0", 1, 0},
                                           RangeCase{"f0-1ff", 0xF0, 0xFF}, RangeCase{"81-9f", 0x81, 0x9F},
                                           RangeCase{"zz", 1, 0}, RangeCase{"1ff", 1, 0}, RangeCase{"", 1, 0}));

TEST_F(TextEncodingTest, ShiftJisLikeRangesFlagBothBlocks) {
    set_code_page(nullptr, 1234, 3, "81-9f,e0-fc");
    EXPECT_TRUE(lead_byte_table[0x81] && lead_byte_table[0x9F] && lead_byte_table[0xE0] && lead_byte_table[0xFC]);
    EXPECT_FALSE(lead_byte_table[0xA0] || lead_byte_table[0xFD] || lead_byte_table[0x80]);
}

TEST_F(TextEncodingTest, UnsupportedCodePageIsReportedOnceAndKeepsTheTableForABadMode) {
    test::ScriptedDialogs boxes;
    // The return value is 0 for a refused code page, and the mode stays at the single-byte one.
    EXPECT_EQ(set_code_page(nullptr, 1234, 7, ""), 0u);
    ASSERT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.text(0), "Code Page 1234 not supported");
    EXPECT_EQ(text_encoding_mode, 0u);
    EXPECT_EQ(text_encoding.unit_size, 1u);
}

TEST_F(TextEncodingTest, AKnownCodePageGivesThePlatformMode) {
    test::ScriptedDialogs boxes;
    EXPECT_EQ(set_code_page("No Such Locale", 1252, 0, ""), 1u);
    EXPECT_EQ(boxes.shown_count(), 0u);
    Text t("caf\xE9");
    EXPECT_EQ(TextCursor(t.p()).length(), 4u);

    // A double-byte code page of the platform pairs its lead bytes.
    EXPECT_EQ(set_code_page(nullptr, 932, 0, ""), 1u);
    // The literal is split because a hex escape takes all hex digits that follow, so an 'a' right
    // after \xA0 would become part of the number.
    Text j("\x82\xA0"
           "a");
    TextCursor c(j.p());
    EXPECT_EQ(c.current(), 0x82A0u);
    EXPECT_EQ(c.length(), 2u);
    EXPECT_EQ(c.byte_size(), 3u);
}

TEST_F(TextEncodingTest, TheContentCodePageFileSelectsASingleByteCodePage) {
    // RESOURCE\CODEPAGE.RES of the demo data names a code page the platform knows: no box.
    test::ScriptedDialogs boxes;
    std::string path = test::game_data_dir() + "/RESOURCE/CODEPAGE.RES";
    TextReader r;
    r.open(path.c_str());
    // Each buffer is one byte larger than the limit passed to read_line, which leaves room for the
    // terminator.
    char locale[81], code_page[11], mode[11], ranges[121] = "";
    r.read_line(locale, 80);
    r.read_line(code_page, 10);
    bool more = r.read_line(mode, 10) != nullptr;
    if (more) r.read_line(ranges, 120);
    // The file of the demo data ends after the locale and the code page, so there is no mode line.
    EXPECT_FALSE(more);
    set_code_page(locale, static_cast<uint32_t>(std::atoi(code_page)), static_cast<uint32_t>(std::atoi(mode)), ranges);
    EXPECT_EQ(boxes.shown_count(), 0u);
    EXPECT_EQ(text_encoding.unit_size, 1u);
}

TEST(DosToWinText, ConvertsCodePage850ToWindows1252) {
    char t[] = "\x82\x87\xE7\xB3";
    dos_to_win_text(t, 4);
    EXPECT_EQ(std::string(t), "\xE9\xE7\xDE\xB3");

    char one[] = "\x82\x82";
    // The count limits the conversion: the second byte keeps its old value.
    dos_to_win_text(one, 1);
    EXPECT_EQ(std::string(one), "\xE9\x82");

    // A zero byte ends the conversion even though the count of 3 would reach further, so the last
    // byte stays 0x82.
    char stop[] = "\x82\0\x82";
    dos_to_win_text(stop, 3);
    EXPECT_EQ(static_cast<uint8_t>(stop[2]), 0x82);
}

TEST(DosToWinText, FollowsTheTableForEveryHighByte) {
    struct Pair {
        uint8_t from, to;
    };
    // Pairs with two equal values are bytes the conversion leaves alone, among them 0x41 as a
    // sample of plain ASCII.
    const Pair pairs[] = {
        {0x80, 0xC7}, {0x81, 0xFC}, {0x9C, 0xA3}, {0x9F, 0x83}, {0xA4, 0xF1}, {0xD5, 0x27}, {0xE1, 0xDF},
        {0xE8, 0xFE}, {0xF0, 0xB7}, {0xF2, 0x3D}, {0xEE, 0xEE}, {0xF7, 0xF7}, {0xFA, 0xFA}, {0xFF, 0xFF},
        {0xB0, 0xB0}, {0xC5, 0xC5}, {0xDB, 0xDB}, {0xFE, 0xFE}, {0x41, 0x41},
    };
    for (const Pair& p : pairs) {
        // The second byte terminates the text, so each value is converted on its own.
        char t[2] = {static_cast<char>(p.from), 0};
        dos_to_win_text(t, 1);
        EXPECT_EQ(static_cast<uint8_t>(t[0]), p.to) << std::hex << int(p.from);
    }
}

} // namespace
