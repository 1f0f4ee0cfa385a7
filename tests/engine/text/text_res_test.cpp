/*
 * Writes small .TXR tables into a temporary folder, loads them with TextRes and checks lookup by
 * id, lookup by section and number, formatting with arguments, and the errors that end the
 * process. The txr helper builds the bytes of a file, and the fixtures write and load them. Lookup
 * by id is a binary search, so the entries are listed with ascending ids. The texts of all tables
 * lie in one common pool, which means that freeing one table takes away the texts of the others as
 * well.
 */
#include "engine/text/text_encoding.h"
#include "engine/text/text_res.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ::testing::ExitedWithCode;

// A .TXR file: a title line, the count, a comment block ended by '#', then the entries.
std::string txr(int count, const std::string& entries) {
    // The count is written as given and not derived from the entries, so a test can state a wrong
    // one on purpose.
    return test::crlf("Text table\n" + std::to_string(count) + "\nnotes for translators\n# entries\n" + entries);
}

class TextResTest : public ::testing::Test {
protected:
    // The pool is shared by all tables and outlives the fixture, so blocks left here would carry
    // over into the next test.
    void TearDown() override { table.free(); }
    void load(const std::string& bytes) {
        dir.write("RESOURCE/T_TEST.TXR", bytes);
        table.load("RESOURCE\\T_TEST.TXR");
    }
    test::TempGameDir dir;
    TextRes table;
};

TEST_F(TextResTest, FindsTextsByIdAndTheNearestEntryForMissingIds) {
    load(txr(3, "1|A|1|one\n5|A|2|five\n9|B|1|nine\n"));
    ASSERT_EQ(table.loaded, 1);
    ASSERT_EQ(table.count, 3);
    EXPECT_STREQ(table.get(5), "five");
    EXPECT_STREQ(table.get(9), "nine");
    EXPECT_STREQ(table.get(1), "one");
    // The entry where the binary search ended.
    EXPECT_STREQ(table.get(6), "nine");
    // With the ids 1, 5 and 9, a search for 3 goes below the middle entry and ends at 1, while 6
    // goes above it and ends at 9, although 5 is closer. Ids outside the range get the first or
    // the last entry.
    EXPECT_STREQ(table.get(3), "one");
    EXPECT_STREQ(table.get(10), "nine");
    EXPECT_STREQ(table.get(0), "one");
}

TEST_F(TextResTest, FindsTextsBySectionAndNumber) {
    load(txr(4, "1|DATE|1|first\n2|DATE|2|second\n3|TIP|2|tip\n4|DATE|2|later\n"));
    EXPECT_STREQ(table.get_in_section("DATE", 2), "second"); // the first match in file order
    EXPECT_STREQ(table.get_in_section("TIP", 2), "tip");
    // Section names are compared with their case. Unlike get, this lookup has no nearest entry to
    // fall back on and answers with an empty text.
    EXPECT_STREQ(table.get_in_section("date", 2), "");
    EXPECT_STREQ(table.get_in_section("DATE", 3), "");
    EXPECT_EQ(table.entries[2].number, 2);
    EXPECT_STREQ(table.entries[2].section, "TIP");
}

TEST_F(TextResTest, TextsAreFormattedWithTheCallersArguments) {
    // The digit in a directive is the position of its argument. %1d groups thousands, and
    // %1p{..|..} picks the second word for 4. The '%' of "100% sure" starts no directive and
    // stays.
    load(txr(3, "10|M|1|%1d animals in %2s\n11|M|2|100% sure|really\n12|M|3|%1p{visitor|visitors}\n"));
    EXPECT_STREQ(table.get(10, 1500, "Cage 1"), "1,500 animals in Cage 1");
    EXPECT_STREQ(table.get_in_section("M", 3, 4), "visitors");
    // A text without directives is the stored text itself, every time; '|' after the third stays.
    const char* plain = table.get(11);
    EXPECT_STREQ(plain, "100% sure|really");
    EXPECT_EQ(table.get(11), plain);
    // Text from the table is never an argument's format: a %s argument is copied as it is.
    EXPECT_STREQ(table.get(10, 2, "%1d%s%n"), "2 animals in %1d%s%n");
}

TEST_F(TextResTest, AnEmptyTableGivesEmptyTexts) {
    load(txr(0, ""));
    EXPECT_EQ(table.count, 0);
    EXPECT_STREQ(table.get(1), "");
    EXPECT_STREQ(table.get_in_section("A", 1), "");
}

// Answers without a text end where they start in the two-byte encoding too (a one-byte "" would be walked
// past its end).
TEST_F(TextResTest, EmptyAnswersAreEmptyTwoByteTexts) {
    test::TextEncodingGuard encoding;
    load(txr(1, "1|A|1|one\n"));
    TextRes never_loaded;
    // The switch comes after the load, so the table is read under the earlier encoding and only
    // the lookups below run under the two-byte one.
    set_code_page(nullptr, 1234, text_mode_two_byte, "");
    ASSERT_EQ(text_encoding.unit_size, 2u);
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {{"id of an empty table", never_loaded.get(1)},
                 {"missing section", table.get_in_section("B", 1)},
                 {"missing number", table.get_in_section("A", 2)},
                 {"null format", format_text_va(nullptr, nullptr, 0)}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.text[0], 0) << c.what;
        EXPECT_EQ(c.text[1], 0) << c.what;
        EXPECT_EQ(TextCursor(c.text).byte_size(), 0u) << c.what;
    }
}

TEST_F(TextResTest, AnEntryLineOf599CharactersLoads) {
    std::string head = "7|LONG|1|";
    // The head has 9 characters, so 590 more make a line of 599, the longest that loads. The line
    // end is not part of this length.
    std::string line = head + std::string(599 - head.size(), 'w');
    load(txr(1, line + "\n"));
    EXPECT_EQ(std::string(table.get(7)).size(), 599 - head.size());
}

TEST_F(TextResTest, TheLastLineMayLackItsLineEnd) {
    // Put together without txr, because crlf would not leave the last entry open. It also shows
    // that '#' may follow the count directly.
    load(test::crlf("T\n2\n#\n1|A|1|one\n") + "2|A|2|two");
    EXPECT_STREQ(table.get(2), "two");
}

TEST_F(TextResTest, ThePoolGrowsPastTwentyBlocks) {
    // 200 texts of 500 bytes need about 25 blocks of 4 KB.
    std::string entries;
    // Eight texts of 490 characters plus terminator fit into 4 KB, so 200 of them fill 25 blocks.
    // Neighbouring entries use different letters, which makes a text overwritten by the next one
    // show up.
    for (int i = 1; i <= 200; ++i)
        entries += std::to_string(i) + "|S|" + std::to_string(i) + "|" + std::string(490, 'a' + i % 26) + "\n";
    load(txr(200, entries));
    EXPECT_GT(text_pool::block_count(), 20u);
    for (int i = 1; i <= 200; ++i) ASSERT_EQ(std::string(table.get(i)), std::string(490, 'a' + i % 26)) << i;
}

TEST_F(TextResTest, TablesShareThePoolAndAreFreedTogether) {
    load(txr(1, "1|A|1|first table\n"));
    TextRes other;
    dir.write("RESOURCE/T_OTHER.TXR", txr(1, "1|A|1|second table\n"));
    other.load("RESOURCE\\T_OTHER.TXR");
    EXPECT_STREQ(table.get(1), "first table");
    EXPECT_STREQ(other.get(1), "second table");
    // This empties the whole pool, so the texts of the fixture's table are gone too and must not
    // be read after this call.
    other.free();
    EXPECT_EQ(text_pool::block_count(), 0u);
    other.free(); // a second free finds nothing
}

TEST(TextResContent, TheGameTablesLoad) {
    // Every table of the demo data follows the format.
    const char* names[] = {"T_BASIC", "T_INTER", "T_ANIMAL", "T_REPORT"};
    test::TempGameDir scratch;
    for (const char* n : names) {
        TextRes t;
        std::string path = test::game_data_dir() + "/RESOURCE/" + n + ".TXR";
        t.load(path.c_str());
        EXPECT_GT(t.count, 0) << n;
        // Strictly ascending ids are what the binary search depends on; a duplicate would fail
        // here as well.
        for (int32_t i = 1; i < t.count; ++i) EXPECT_LT(t.entries[i - 1].id, t.entries[i].id) << n;
        t.free();
    }
}

class TextResErrors : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TW_HEADLESS", "1", 1);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void expect_fatal(const std::string& bytes, const char* pattern) {
        dir.write("RESOURCE/T_BAD.TXR", bytes);
        // The load runs in a child process, so its exit does not end the test and several calls
        // can follow one another. In the threadsafe style the child runs the test again from its
        // start up to this statement.
        EXPECT_EXIT(
            {
                TextRes t;
                t.load("RESOURCE\\T_BAD.TXR");
            },
            ExitedWithCode(254), pattern);
    }
    test::TempGameDir dir;
};

TEST_F(TextResErrors, ALineOf600CharactersIsTooLong) {
    std::string head = "7|LONG|1|";
    // One character more than the longest line that loads: 9 + 591 = 600.
    expect_fatal(txr(1, head + std::string(600 - head.size(), 'w') + "\n"),
                 "Text too long!\nText Resource File name : RESOURCE\\\\T_BAD\\.TXR\nText : 7\\|LONG\\|1\\|www");
}

TEST_F(TextResErrors, MoreLinesThanTheCountAreReportedNamingTheFile) {
    expect_fatal(txr(2, "1|A|1|a\n2|A|2|b\n3|A|3|c\n"), "T_BAD\\.TXR");
}

TEST_F(TextResErrors, FewerLinesThanTheCountAreReported) {
    expect_fatal(txr(5, "1|A|1|a\n"), "Wrong text count!\nText Resource File name : RESOURCE\\\\T_BAD\\.TXR");
    // A negative count is refused even though there are no entries to compare it with.
    expect_fatal(txr(-1, ""), "T_BAD\\.TXR");
}

TEST_F(TextResErrors, MalformedEntriesAreReported) {
    // Only two bars, so the third separator, the one in front of the text, is missing.
    expect_fatal(txr(1, "1|A|no number bar\n"), "Bad text entry!\nText Resource File name : RESOURCE\\\\T_BAD\\.TXR");
    // All three bars are there; the nine characters of the section name are too many.
    expect_fatal(txr(1, "1|NINECHARS|1|x\n"), "Bad text entry!");
}

TEST_F(TextResErrors, AMissingTableIsFatal) {
    EXPECT_EXIT(
        {
            TextRes t;
            t.load("RESOURCE\\T_NONE.TXR");
        },
        ExitedWithCode(254), "Error opening file RESOURCE\\\\T_NONE\\.TXR\\.");
}

} // namespace
