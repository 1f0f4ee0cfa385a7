/*
 * Feeds small in-memory texts to a TextReader and compares the tokens, lines, blocks and floats it
 * hands back, along with the place where its cursor stops. The tests pass a string through
 * open_text and then call the read methods in sequence, since each advancing read goes on from
 * where the last one left the cursor. The tokens helper drains a whole text this way for the tests
 * that only look at the splitting. The last two tests go through open instead: one reads a real
 * file from a temporary folder, the other asks for a missing file and expects the process to exit.
 */
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ::testing::ExitedWithCode;

// The length is passed along with the pointer, so a text may hold an end mark in its middle and
// the reader is still given the bytes behind it.
void open_text(TextReader& r, const std::string& text) {
    r.open_buffer(text.data(), static_cast<uint32_t>(text.size()));
}

// Every token of a text, read with advancing reads.
std::vector<std::string> tokens(const std::string& text) {
    // Only a null pointer ends the loop below; an empty token does not. Keep '=' out of texts
    // given to this helper, because the reader returns "" there and leaves the cursor on the sign.
    TextReader r;
    open_text(r, text);
    std::vector<std::string> out;
    while (const char* t = r.read_token()) out.emplace_back(t);
    return out;
}

using Tokens = std::vector<std::string>;

TEST(TextReader, ReadsTokensAcrossLinesAndSeparators) {
    EXPECT_EQ(tokens("KEY value, 12:5\r\nNEXT\r\n"), (Tokens{"KEY", "value", "12", "5", "NEXT"}));
    EXPECT_EQ(tokens("\tA\r\n\r\n  \r\nB\r\n\r\n"), (Tokens{"A", "B"})); // empty and blank lines are skipped
}

TEST(TextReader, TheLastTokenBeforeTheEndMarkIsRead) {
    EXPECT_EQ(tokens("KEY value\r\nNEXT"), (Tokens{"KEY", "value", "NEXT"}));
    EXPECT_EQ(tokens(""), Tokens{});
    EXPECT_EQ(tokens("  , "), Tokens{});
}

TEST(TextReader, LinesEndAtCrAndTheTextAtTheEndMark) {
    EXPECT_EQ(tokens("A\rB"), (Tokens{"A", "B"}));
    EXPECT_EQ(tokens("A\nB"), (Tokens{"A\nB"})); // a lone LF does not end a line
    // The literal is split after \x1A because a hex escape takes in every hex digit that follows,
    // and the C would count as one.
    EXPECT_EQ(tokens(std::string("A B\x1A"
                                 "C D")),
              (Tokens{"A", "B"}));
}

TEST(TextReader, APeekReturnsTheTokenOfTheNextRead) {
    std::string text = "first second";
    TextReader r;
    open_text(r, text);
    // Argument 0 peeks and 1 advances: two peeks and the read after them give "first", and only
    // then does a peek show "second".
    EXPECT_STREQ(r.read_token(0), "first");
    EXPECT_STREQ(r.read_token(0), "first");
    EXPECT_STREQ(r.read_token(1), "first");
    EXPECT_STREQ(r.read_token(0), "second");
    EXPECT_STREQ(r.read_token(1), "second");
    EXPECT_EQ(r.read_token(0), nullptr);
    EXPECT_EQ(r.read_token(1), nullptr);
}

TEST(TextReader, LongTokensAreCutAt256Characters) {
    std::string text = std::string(300, 'x') + " after";
    Tokens t = tokens(text);
    // The 44 characters beyond the limit are dropped with their token. If they came back as a
    // token of their own, the count would be 3.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], std::string(256, 'x'));
    EXPECT_EQ(t[1], "after");
}

TEST(TextReader, EqualsSignStaysUnderTheCursor) {
    std::string text = "A=B";
    TextReader r;
    open_text(r, text);
    EXPECT_STREQ(r.read_token(), "A");
    EXPECT_STREQ(r.read_token(), "");
    EXPECT_EQ(*r.cursor, '=');
}

TEST(TextReader, ACommentTokenIsSkippedWithNextLine) {
    std::string text = "// a note, with words\r\nKEY 1 // tail\r\nEND\r\n";
    TextReader r;
    open_text(r, text);
    std::vector<std::string> kept;
    while (const char* t = r.read_token()) {
        // The mark is a token here because a blank follows it. next_line drops the rest of the
        // line, and a false result is taken to mean that no line is left.
        if (t[0] == '/' && t[1] == '/') {
            if (!r.next_line()) break;
            continue;
        }
        kept.emplace_back(t);
    }
    EXPECT_EQ(kept, (Tokens{"KEY", "1", "END"}));
}

TEST(TextReader, ReadLineCutsLongLinesAndMovesToTheNext) {
    std::string text = "  abcdefgh\r\nxyz\r\n";
    TextReader r;
    open_text(r, text);
    // Five characters, the limit passed to read_line, plus the terminator.
    char line[6];
    EXPECT_NE(r.read_line(line, 5), nullptr);
    EXPECT_STREQ(line, "abcde");
    // "fgh" was cut off and skipped together with its line end, so the next read starts on a fresh
    // line.
    EXPECT_EQ(*r.cursor, 'x');
    EXPECT_EQ(r.read_line(line, 5), nullptr); // the text ends after this line
    EXPECT_STREQ(line, "xyz");
    EXPECT_EQ(r.read_line(line, 5), nullptr);
    EXPECT_STREQ(line, "");
}

TEST(TextReader, ReadBlockJoinsLinesUpToTheTilde) {
    std::string text = "Line one\r\nline two~rest";
    TextReader r;
    open_text(r, text);
    char block[64];
    uint32_t n = r.read_block(block, sizeof block);
    EXPECT_STREQ(block, "Line one line two");
    // The count is two more than the length of the text: 17 + 2 = 19 here, and 4 + 2 = 6 for the
    // short buffer further down.
    EXPECT_EQ(n, std::string(block).size() + 2);
    EXPECT_STREQ(r.read_token(), "rest");
}

TEST(TextReader, ReadBlockTurnsVerticalTabsIntoLineFeeds) {
    std::string text = "  first\x0B\r\nsecond\rthird~";
    TextReader r;
    open_text(r, text);
    char block[64];
    r.read_block(block, sizeof block);
    // The line end right after the vertical tab adds nothing, whereas a plain CR LF between two
    // lines becomes a blank. A lone CR is kept as it is.
    EXPECT_STREQ(block, "first\nsecond\rthird");
}

TEST(TextReader, ReadBlockStopsShortOfItsBuffer) {
    std::string text = "abcdefghij~";
    TextReader r;
    open_text(r, text);
    char block[6];
    uint32_t n = r.read_block(block, sizeof block);
    // Two of the six bytes stay reserved, so four characters fit. The cursor rests on the first
    // one left out, and a further read can go on from there.
    EXPECT_STREQ(block, "abcd");
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(*r.cursor, 'e');
    // Without a '~' the block ends with the text.
    std::string open_end = "tail";
    open_text(r, open_end);
    char all[16];
    r.read_block(all, sizeof all);
    EXPECT_STREQ(all, "tail");
    EXPECT_TRUE(r.at_end());
}

TEST(TextReader, ReadBlockEndsAtTheEndMark) {
    // Bytes after an end mark inside the text are not part of it, for blocks as for tokens.
    std::string text = std::string("abc\x1A"
                                   "def~ghi");
    TextReader r;
    open_text(r, text);
    char block[16];
    EXPECT_EQ(r.read_block(block, sizeof block), 5u);
    EXPECT_STREQ(block, "abc");
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(r.read_token(), nullptr);
}

TEST(TextReader, ReadBlockWalksTwoByteCharacters) {
    test::TextEncodingGuard guard;
    // The range makes 0x82 a lead byte, so it forms one character with the '~' behind it, and the
    // second '~' is the one that closes the block.
    set_code_page(nullptr, 1234, 3, "81-9f");
    // The second byte of a pair may be '~'; it does not end the block.
    std::string text = "\x82~x~y";
    TextReader r;
    open_text(r, text);
    char block[16];
    r.read_block(block, sizeof block);
    EXPECT_STREQ(block, "\x82~x");
    // A lead byte at the very end of the text is a character of its own.
    std::string cut = "ab\x82";
    open_text(r, cut);
    r.read_block(block, sizeof block);
    EXPECT_STREQ(block, "ab\x82");
}

TEST(TextReader, ReadFloatParsesNumbersAndGivesZeroAtTheEnd) {
    std::string text = "1.5 -2.25e1 x";
    TextReader r;
    open_text(r, text);
    EXPECT_FLOAT_EQ(r.read_float(), 1.5f);
    EXPECT_FLOAT_EQ(r.read_float(), -22.5f);
    // A word that is not a number gives zero too, so the result alone does not tell it from the
    // end of the text.
    EXPECT_FLOAT_EQ(r.read_float(), 0.0f);
    EXPECT_FLOAT_EQ(r.read_float(), 0.0f); // nothing left to read
}

TEST(TextReader, ReadFloatIgnoresTheProcessLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"};
    // Copied into a string because a later setlocale call may overwrite the storage behind the
    // returned pointer.
    std::string old = std::setlocale(LC_NUMERIC, nullptr);
    const char* used = nullptr;
    for (const char* n : names) {
        if (std::setlocale(LC_NUMERIC, n)) {
            used = n;
            break;
        }
    }
    // A failed setlocale call changes nothing, so there is no locale to put back before skipping.
    if (!used) GTEST_SKIP() << "no locale with a decimal comma installed";
    std::string text = "3.75";
    TextReader r;
    open_text(r, text);
    float v = r.read_float();
    std::setlocale(LC_NUMERIC, old.c_str());
    EXPECT_FLOAT_EQ(v, 3.75f) << used;
}

TEST(TextReader, OpensAFileOfTheGameFolder) {
    test::TempGameDir dir;
    dir.write("RESOURCE/GAMEPLAY.RES", test::crlf("[ZOO]\nSPEED 3\n"));
    TextReader r;
    // Asked for in lower case with a backslash, while the file on disk has an upper-case name.
    r.open("resource\\gameplay.res");
    // "[ZOO]" and "SPEED 3" with two bytes of line end each: 7 + 9 = 16. The end mark sits just
    // behind them and is not counted.
    EXPECT_EQ(r.size, 16u);
    EXPECT_EQ(r.text[r.size], TextReader::end_mark);
    EXPECT_STREQ(r.read_token(), "[ZOO]");
    EXPECT_STREQ(r.read_token(), "SPEED");
    EXPECT_FLOAT_EQ(r.read_float(), 3.0f);
    EXPECT_EQ(r.read_token(), nullptr);
    r.close();
    EXPECT_EQ(r.text, nullptr);
}

TEST(TextReaderErrors, AMissingScriptIsFatal) {
    ::setenv("TW_HEADLESS", "1", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempGameDir dir;
    TextReader r;
    EXPECT_EXIT(r.open("RESOURCE\\NONE.RES"), ExitedWithCode(254), "Error opening file RESOURCE\\\\NONE\\.RES\\.");
}

} // namespace
