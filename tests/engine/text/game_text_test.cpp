/*
 * Checks the date, clock and time span texts made from the loaded text tables, and that the tables
 * hold each entry the program asks for. One fixture loads the tables of the built game folder
 * before a test and frees them after it. Another writes a small table of its own, loads it as
 * single bytes and only then switches to the two-byte encoding, because the table texts have to be
 * re-terminated in between. The tables and the encoding are global, so each test depends on its
 * fixture's set-up and clean-up order.
 */
#include "engine/calendar.h"
#include "engine/text/game_text.h"
#include "engine/text/text_encoding.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tables of the built game folder.
class GameTexts : public ::testing::Test {
protected:
    // The game folder member is built before SetUp runs, so it is in place when the tables are
    // loaded, and TearDown frees them while it still exists.
    void SetUp() override { load_game_texts(); }
    void TearDown() override { free_game_texts(); }
    test::GameDataRoot root;
};

TEST_F(GameTexts, DateTexts) {
    int32_t leap_day = calendar.day_number(2004, 2, 29);
    EXPECT_STREQ(date_text(leap_day, true, 1), "February 29, 2004 (Sunday)");
    EXPECT_STREQ(date_text(leap_day, false, 2), "2/29/2004 (Sun)");
    EXPECT_STREQ(date_text(calendar.day_number(1999, 12, 31), false, 0), "12/31/1999");
    // This day number gives an empty text, not a null pointer.
    EXPECT_STREQ(date_text(1721424, true, 1), "");

    EXPECT_STREQ(t_basic.date_month(3, true, false), "March");
    EXPECT_STREQ(t_basic.date_month(3, false, false), "Mar");
    EXPECT_STREQ(t_basic.date_month(12, true, true), "DECEMBER");
    EXPECT_STREQ(t_basic.date_month(1, false, true), "JAN");
    // Weekdays are numbered from 1 for Monday to 7 for Sunday.
    EXPECT_STREQ(t_basic.date_weekday(7, false), "Sunday");
    EXPECT_STREQ(t_basic.date_weekday(1, true), "Mon");
}

struct ClockCase {
    // Minutes since midnight, with seconds as the fraction: 754.5 is 12 * 60 + 34 and half a
    // minute, so 12:34:30. Likewise 785 is 13 * 60 + 5, which the twelve-hour clock shows as 1:05
    // PM.
    float minutes;
    bool seconds, twelve;
    const char* text;
};

TEST_F(GameTexts, ClockTexts) {
    const ClockCase cases[] = {
        {754.5f, true, true, "12:34:30 PM"}, {754.5f, true, false, "12:34:30"}, {0.0f, false, true, "12:00 AM"},
        {65.0f, false, false, "1:05"},       {785.0f, false, true, "1:05 PM"},  {719.0f, false, true, "11:59 AM"},
        {1439.5f, true, false, "23:59:30"},
    };
    // One buffer serves all cases, since each text is compared before the next call overwrites it.
    char buffer[64];
    for (const auto& c : cases)
        EXPECT_STREQ(time_text(buffer, sizeof buffer, c.minutes, c.seconds, c.twelve), c.text) << c.minutes;
}

struct SpanCase {
    int a, b, c;
    // With pick set, the entry depends on which units are zero; without it the full three-unit
    // entry is used. When brief is set the units read "hr", "min" and "sec", otherwise "h", "m"
    // and "s". The no_last flag drops the smallest unit, so 1, 5, 30 becomes "1h 5m".
    bool pick, brief, no_last;
    const char* text;
};

TEST_F(GameTexts, TimeSpansPickTheirEntry) {
    // Only leading zero units are left out: 0, 5, 30 loses its hours, but 2, 0, 0 keeps "0 min 0
    // sec" because the hours are not zero.
    const SpanCase cases[] = {
        {0, 5, 30, true, true, false, "5 min 30 sec"},    // TS 2
        {2, 0, 0, true, true, false, "2 hr 0 min 0 sec"}, // TS 3
        {0, 0, 9, true, true, false, "9 sec"},            // TS 1
        {0, 5, 30, true, false, true, "5m"},              // TSA 4, the minutes alone
        {1, 5, 30, true, false, true, "1h 5m"},           // TSA 3
        {1, 5, 30, false, false, false, "1h 5m 30s"},     // T-A 1
        {1, 5, 30, false, true, false, "1 hr 5 min 30 sec"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(t_basic.time_span_text(c.a, c.b, c.c, c.pick, c.brief, c.no_last), c.text) << c.text;
    EXPECT_STREQ(t_basic.date_span_text(0, 0, 1, true, true, false), "1 day");
    EXPECT_STREQ(t_basic.date_span_text(2, 3, 4, true, false, true), "2y 3m");
    // The span is the distance between the two times in minutes, so both orders give the same
    // text: 90.5 is 1 hour, 30 minutes and half a minute.
    EXPECT_STREQ(t_basic.minute_span_text(90.5, 0.0, true, true, false), "1 hr 30 min 30 sec");
    EXPECT_STREQ(t_basic.minute_span_text(0.0, 90.5, true, true, false), "1 hr 30 min 30 sec");
}

TEST_F(GameTexts, DaySpansAndGameYears) {
    int32_t a = calendar.day_number(2010, 7, 4);
    // 400 days after 1 January 2000 is 4 February 2001.
    EXPECT_STREQ(t_basic.day_span_text(a, a + 400, true, true, false), "1 years 1 months 3 days");
    // Neither the order of the days nor the starting date matters, only the distance. Counted on
    // from 4 July 2010 itself, 400 days would come to 1 year, 1 month and 4 days instead of 3.
    EXPECT_STREQ(t_basic.day_span_text(a + 400, a, true, true, false), "1 years 1 months 3 days");
    // Counted from 1 January, 45 days are the 31 of that month and 14 more.
    EXPECT_STREQ(t_basic.day_span_text(a, a + 45, true, false, false), "1m 14d");

    // The game year counts the first year as 1 and is padded to two digits: 2007 - 2005 + 1 gives
    // 03, and 2016 - 2005 + 1 gives 12.
    EXPECT_STREQ(month_year_text(2005, 3, 2007, false), "Mar Year 03");
    EXPECT_STREQ(month_year_text(2005, 11, 2016, true), "November Year 12");
}

// Texts of the two-byte encoding: the blanks, brackets and digits the date texts add are characters of
// the encoding, and a text cut at its 400 bytes still ends with a whole zero unit.
struct TwoByteRow {
    const char* name;
    // A function and not a finished text, because the text may only be made once SetUp has loaded
    // the table and switched the encoding.
    const char* (*make)();
    std::vector<uint32_t> characters; // the whole text, or its first ones when it was cut
    // The size without the two-byte terminator.
    uint32_t bytes;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TwoByteRow. It makes a failure print the row's name instead of its raw bytes.
void PrintTo(const TwoByteRow& r, std::ostream* out) { *out << r.name; }

class TwoByteDates : public ::testing::TestWithParam<TwoByteRow> {
protected:
    void SetUp() override {
        // Read as two-byte characters these are 225 times 0x7777, or 450 bytes, which is more than
        // the 400 bytes a text has room for.
        const std::string cut(450, 'w');
        // Every text has an even number of bytes, so it splits into whole characters: "dd" is read
        // as the one character 0x6464.
        dir.write("RESOURCE/T_BASIC.TXR", test::crlf("T\n6\n#\n1|DATE|1|" + cut + "\n2|DATE|2|dd\n3|DATE|3|" + cut +
                                                     "\n4|DATE|4|mm\n5|DATE|6|ss\n6|YEAR|1|yy\n"));
        t_basic.load("RESOURCE\\T_BASIC.TXR");
        // The table's texts as a two-byte table holds them: each ends with a whole zero unit.
        texts.reserve(size_t(t_basic.count));
        for (int32_t i = 0; i < t_basic.count; ++i) texts.push_back(t_basic.entries[i].text + std::string(2, '\0'));
        // The entries are pointed at the copies only after the last copy is stored, as a growing
        // vector could move the strings. From here on the table borrows from texts, which must
        // outlive its use.
        for (int32_t i = 0; i < t_basic.count; ++i) t_basic.entries[i].text = texts[size_t(i)].c_str();
        // The switch comes last, since the table file above is written and loaded as single-byte
        // text.
        set_code_page(nullptr, 1234, text_mode_two_byte, "");
    }
    // Runs before the members are destroyed, so the table is freed while the strings its entries
    // point into still exist.
    void TearDown() override { t_basic.free(); }
    test::TempGameDir dir;
    test::TextEncodingGuard encoding;
    std::vector<std::string> texts;
};

TEST_P(TwoByteDates, AreWholeTextsOfTheEncoding) {
    const TwoByteRow& r = GetParam();
    const char* text = r.make();
    TextCursor walk(text);
    // Taken before the loop below, which moves the cursor along the text.
    const uint32_t bytes = walk.byte_size();
    EXPECT_EQ(bytes, r.bytes);
    EXPECT_EQ(text[bytes], 0);
    EXPECT_EQ(text[bytes + 1], 0);
    std::vector<uint32_t> seen;
    // Stops after as many characters as the row lists. For a cut text only the beginning is
    // compared, and the byte count above covers the rest.
    for (; walk.current() && seen.size() < r.characters.size(); walk.next()) seen.push_back(walk.current());
    EXPECT_EQ(seen, r.characters);
}

// Month 3 gives "mm", a blank, "yy", a blank and "03": six characters, 12 bytes. The weekday date
// is "dd (ss)" with five characters, 10 bytes. The cut rows end at 400 bytes, which is 200 whole
// characters.
const TwoByteRow two_byte_rows[] = {
    {"MonthAndGameYear",
     [] { return month_year_text(2005, 3, 2007, false); },
     {0x6D6D, 0x20, 0x7979, 0x20, 0x30, 0x33},
     12},
    {"MonthCutAtItsRoom", [] { return month_year_text(2005, 3, 2007, true); }, {0x7777, 0x7777}, 400},
    {"DateWithWeekday",
     [] { return date_text(calendar.day_number(2004, 2, 29), true, 1); },
     {0x6464, 0x20, 0x28, 0x7373, 0x29},
     10},
    {"DateCutAtItsRoom", [] { return date_text(calendar.day_number(2004, 2, 29), false, 1); }, {0x7777}, 400},
};
INSTANTIATE_TEST_SUITE_P(Table, TwoByteDates, ::testing::ValuesIn(two_byte_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// What the program reads of each table: ids and section numbers.
struct Required {
    TextRes* table;
    const char* ids;
    const char* sections; // "NAME:1-2,4;OTHER:1"
};

// An empty text gives no pieces at all, so a table without ids or sections simply skips its
// checks. A separator at the very end adds no empty piece.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// "1-3,7" gives 1, 2, 3, 7.
std::vector<int> numbers(const std::string& spec) {
    std::vector<int> out;
    for (const std::string& part : split(spec, ',')) {
        size_t dash = part.find('-');
        // Without a dash the position is npos and substr takes the whole part, so a single number
        // becomes a range of one. "55-57" gives 55, 56 and 57.
        int lo = std::stoi(part.substr(0, dash));
        int hi = dash == std::string::npos ? lo : std::stoi(part.substr(dash + 1));
        for (int k = lo; k <= hi; ++k) out.push_back(k);
    }
    return out;
}

// Walks the entries itself instead of using the table's own lookup, and wants name and number to
// match in the same entry.
bool has_section_entry(const TextRes& t, const std::string& section, int number) {
    for (int32_t i = 0; i < t.count; ++i)
        if (section == t.entries[i].section && t.entries[i].number == number) return true;
    return false;
}

TEST_F(GameTexts, EveryTableHoldsWhatTheProgramReads) {
    // The rows must stand in the order of game_text_tables, because the loop below pairs the two
    // lists by index.
    const Required required[] = {
        {&t_basic, "51,55-57,77",
         "AMPM:1-2;DATE:1-8;MESSAGE:1-2;NAME:1,4;PHOTOALB:1-7;RENAMEIN:1;SPEED4:1-2;SUFFIX:1;TIP:1-3;WEBSITE:1-8;"
         "YEAR:1;ZOOVIEW:1-4;T:1;TS:1-3;T-A:1;TSA:1-4;D:1;DS:1-3;D-A:1;DSA:1-4"},
        {&t_gameop, "1-3,6-19,21-23,25,27-28,30-33,35-38,41-44,46-54,56-58,60-66,68-75", ""},
        {&t_terrai, "1-11", ""},
        {&t_opmenu, "1-25", ""},
        {&t_mainme, "7", ""},
        {&t_error, "9-13,15-16", ""},
        {&t_report,
         "1-10,12-13,15,17-23,25-26,28-33,35,41-48,61-62,79-95,97-102,105-108,110-112,114,116-117,132-143,161,163-169,"
         "172-175,177-186,188,190-200",
         "HELP:1-2;RANK:1-6;ATTR:4;COLUMN:1"},
        {&t_animal, "1-3,17-19,24-25,27-34,49-59,62,64-71,75-81,83-88,90,95-105,152-156,162-168,176-180",
         "PROPERTY:1;PROPH:1;PREF:1;PREFH:1;WATERDEP:1-5;SORT:1;ATTRIB:1;ATTRIBH:1"},
        {&t_visin, "1-2,16,18-25,33-36,57", "VPANEL2:1-24,26-39;ATTRIB:1;ATTRIBH:1"},
        {&t_idetai, "1-3,5,11-12,14-16", ""},
        {&t_tourin, "1,3,11-14", ""},
        {&t_anshow, "1-8,10-11", ""},
        {&t_botbar, "1-3", ""},
        {&t_inter, "1-8,10-15,17-37,39-54,56,58-64,66-86,88-97,99-111,113-127,133-134,136-137,143-157,159-170,173-174",
         ""},
        {&t_resear, "2-4,6-7,10,12-15,25-35,48-50", "HELP:1-2,4-12;RESEARCH:5,11;FILTER:1"},
        {&t_good, "1,4-5,8-10,12-14", ""},
        {&t_endmon, "18", "ENDMONTH:1-4,6-10,12-14,16-20"},
        {&t_winlos, "", "WINLOSIN:1-5,7-8,16-18"},
        {&t_freeg, "3-6,8,10-12,14,16-25", "FREEGAME:7,15;SPECIAL:1"},
        {&t_stafin, "1-2,4-8,14-26,33-35,37-38,41-57,65-72,77-83,85", "ZKEEPER:1"},
        {&t_additv, "1", ""},
        {&t_educen, "1-4,6-14", ""},
        {&t_career, "1-24,27-30,32-37", ""},
        {&t_scenar, "1,3-10,12-16,18-21,25-26,29-33,59,65-71,73-91,94-119,121-122", ""},
        {&t_tutor, "4,6", ""},
        {&t_notein, "4,6", ""},
    };
    // A table added to the game without a row here stops the build, and the pointer comparison in
    // the loop then catches rows in the wrong order.
    static_assert(sizeof required / sizeof required[0] == game_text_table_count);
    for (int i = 0; i < game_text_table_count; ++i) {
        const Required& r = required[i];
        const char* path = game_text_tables[i].path;
        ASSERT_EQ(r.table, game_text_tables[i].table) << path;
        EXPECT_EQ(r.table->loaded, 1) << path;
        for (int id : numbers(r.ids)) {
            const TextRes::Entry* e = r.table->find_entry(id);
            // The id is compared as well, so an entry returned for some other id does not count as
            // found, and an empty text counts as missing.
            EXPECT_TRUE(e && e->id == id && e->text[0]) << path << " id " << id;
        }
        for (const std::string& item : split(r.sections, ';')) {
            // Every item needs its colon. Without one the name would be parsed as a number and
            // std::stoi would throw.
            size_t colon = item.find(':');
            std::string name = item.substr(0, colon);
            for (int n : numbers(item.substr(colon + 1)))
                EXPECT_TRUE(has_section_entry(*r.table, name, n)) << path << " " << name << " " << n;
        }
    }
}

TEST_F(GameTexts, TextsWithArguments) {
    EXPECT_STREQ(t_basic.get(basic_text::cage_name, 3), "Enclosure 3");
    EXPECT_STREQ(t_basic.get(basic_text::autosave_name, "Lakeside"), "Autosave Lakeside");
    EXPECT_STREQ(t_basic.get_in_section("ZOOVIEW", 1, "Keeper", "Alex"), "Dismiss Keeper Alex?");
    // The caller passes the number and, separately, which ending to take: 22 comes with 2 for
    // "nd", while 13 comes with 4 and not 3, since it takes "th". A choice of 0 gives "th" as
    // well.
    EXPECT_STREQ(t_basic.get_in_section("SUFFIX", 1, 22, 2), "22nd");
    EXPECT_STREQ(t_basic.get_in_section("SUFFIX", 1, 13, 4), "13th");
    EXPECT_STREQ(t_basic.get_in_section("SUFFIX", 1, 20, 0), "20th");
    EXPECT_STREQ(t_basic.get(basic_text::tank_name, 12), "Tank 12");
    EXPECT_STREQ(t_good.get(8, "Zebra"), "Zebra plush toy");
}

} // namespace
