/*
 * Checks how GAMEPLAY.RES text becomes sorted sections of keys, and how values are looked up and
 * converted. Most tests hand text entries to the fixture, which packs them into a temporary game
 * folder, loads them into the global game_play_res and queries it by section and key. Since that
 * object is shared by the whole program, what one test loads has to be released before the next.
 * Input that the format does not allow ends the process, so those cases run as death tests. The
 * last test reads the real game folder instead.
 */
#include "data/game_play_res.h"

#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GamePlay : public ::testing::Test {
protected:
    // Also runs after tests that released by themselves or loaded nothing, so it relies on
    // release() accepting an empty object.
    void TearDown() override { game_play_res.release(); }

    // Writes RESOURCE\GAMEPLAY.RES from entries (name, text) and loads it.
    void load(const std::vector<tools::PackEntryData>& entries, int long_names = 0) {
        // long_names picks the pack layout here and is handed to init() below; the two must agree
        // for the entry names to be read.
        dir.write("RESOURCE/GAMEPLAY.RES",
                  test::pack_image(entries, long_names ? tools::PackKind::long_names : tools::PackKind::short_names));
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", long_names);
    }
    // Null stands for a missing section as well as a missing key; tests that must tell them apart
    // ask section() directly.
    const char* value(const char* section, const char* key) {
        const GamePlaySection* s = game_play_res.section(section);
        const GamePlayEntry* e = s ? s->value(key) : nullptr;
        return e ? e->value : nullptr;
    }

    test::TempGameDir dir;
};

TEST_F(GamePlay, SectionsAndKeysAreSortedAndCaseSensitive) {
    load({{"CAMERA", test::crlf("{DEF_CAM}\n[mcamdist] 400\n[MCAMDIST] 9\n[angle]30\n{BOAT}\n[Speed] 2.5\n")},
          {"ZOO", test::crlf("{ZOO}\n[BorderSz]  12\n{alpha}\n[z]1\n")}});
    // Two pack entries with two sections each share one list, so the order checked below runs
    // across entries.
    EXPECT_EQ(game_play_res.section_count, 4);
    ASSERT_EQ(game_play_res.sections.size(), 4u);
    const char* order[] = {"BOAT", "DEF_CAM", "ZOO", "alpha"}; // byte order: capitals first
    for (size_t i = 0; i < 4; ++i) EXPECT_STREQ(game_play_res.sections[i]->name, order[i]);
    EXPECT_STREQ(value("DEF_CAM", "mcamdist"), " 400");
    EXPECT_STREQ(value("DEF_CAM", "MCAMDIST"), " 9");
    EXPECT_EQ(value("DEF_CAM", "Mcamdist"), nullptr);
    EXPECT_EQ(value("def_cam", "mcamdist"), nullptr);
    // A name one letter short and one letter long both miss, so the comparison covers the full
    // length.
    EXPECT_EQ(game_play_res.section("DEF_CA"), nullptr);
    EXPECT_EQ(game_play_res.section("DEF_CAMX"), nullptr);
    EXPECT_STREQ(value("BOAT", "Speed"), " 2.5");
    EXPECT_STREQ(value("alpha", "z"), "1");
    // mcamdist, MCAMDIST and angle: spellings that differ in case count as separate keys.
    EXPECT_EQ(game_play_res.section("DEF_CAM")->entry_count, 3);
}

TEST_F(GamePlay, ValuesKeepLeadingBlanksAndConvert) {
    load({{"A",
           test::crlf("{ZOO}\n[BorderSz]  12\n[Plain]12\n[Real] -0.25e1\n[Yes] yes\n[No]No\n[Vec](1.5, -2, 3.25)\n")}});
    EXPECT_STREQ(value("ZOO", "BorderSz"), "  12");
    EXPECT_EQ(game_play_res.get_int("ZOO", "BorderSz"), 12);
    EXPECT_EQ(game_play_res.get_int("ZOO", "Plain"), 12);
    EXPECT_FLOAT_EQ(game_play_res.get_float("ZOO", "Real"), -2.5f);
    EXPECT_TRUE(game_play_res.get_yes("ZOO", "Yes"));
    // " yes" begins with a blank: yes. "No" begins with N: no.
    EXPECT_FALSE(game_play_res.get_yes("ZOO", "No"));
    // The parentheses, commas and blanks of "(1.5, -2, 3.25)" are passed over, leaving three
    // numbers.
    float v[3];
    game_play_res.get_floats("ZOO", "Vec", v);
    EXPECT_FLOAT_EQ(v[0], 1.5f);
    EXPECT_FLOAT_EQ(v[1], -2.0f);
    EXPECT_FLOAT_EQ(v[2], 3.25f);
}

TEST(GamePlayConversions, Table) {
    // Expected results for one text. Numbers end at the first character that does not fit ("-7x"
    // gives -7) and are 0 without digits; whole numbers drop the fraction and stop at INT32_MAX,
    // while the float keeps the large value. Yes is the answer unless the text starts with n or N,
    // so even "" is yes.
    struct Case {
        const char* text;
        int32_t whole;
        float real;
        bool yes;
    } cases[] = {
        {"  12", 12, 12.0f, true}, {"-7x", -7, -7.0f, true},
        {"+3", 3, 3.0f, true},     {"abc", 0, 0.0f, true},
        {"", 0, 0.0f, true},       {"n", 0, 0.0f, false},
        {"1.75", 1, 1.75f, true},  {"99999999999", INT32_MAX, 99999999999.0f, true},
        {"\t4", 4, 4.0f, true},    {"Nope", 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game_play_to_int(c.text), c.whole) << c.text;
        EXPECT_FLOAT_EQ(game_play_to_float(c.text), c.real) << c.text;
        EXPECT_EQ(game_play_to_yes(c.text), c.yes) << c.text;
    }
}

TEST_F(GamePlay, CommentsIndentedLinesAndLineEnds) {
    // LF-only lines, a zero byte ending a line, comments and indented key lines.
    std::string text = "// comment\n{GROUP}\n  [Hidden]1\n\t[Tabbed]2\n/[Slash]3\n[Shown]4";
    // The zero byte is added as a std::string of length one, because a zero inside a plain literal
    // would end the text there. Both carriage returns before the line feed must be stripped from
    // "5".
    text += std::string(1, '\0') + "[After]5\r\r\n";
    load({{"A", text}});
    EXPECT_EQ(value("GROUP", "Hidden"), nullptr);
    EXPECT_EQ(value("GROUP", "Tabbed"), nullptr);
    EXPECT_EQ(value("GROUP", "Slash"), nullptr);
    EXPECT_STREQ(value("GROUP", "Shown"), "4");
    EXPECT_STREQ(value("GROUP", "After"), "5");
    // Shown and After; the indented lines and the one behind a slash are passed over without an
    // error.
    EXPECT_EQ(game_play_res.section("GROUP")->entry_count, 2);
}

TEST_F(GamePlay, SplitSectionsJoin) {
    load({{"A", test::crlf("{GROUP}\n[One]1\n{FIRM}\n[X]0\n{GROUP}\n[Two]2\n")},
          {"B", test::crlf("{GROUP}\n[Three]3\n")}});
    // GROUP is opened three times, twice in one entry and once in the next, yet counts once beside
    // FIRM.
    EXPECT_EQ(game_play_res.section_count, 2);
    const GamePlaySection* g = game_play_res.section("GROUP");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->entry_count, 3);
    EXPECT_STREQ(value("GROUP", "One"), "1");
    EXPECT_STREQ(value("GROUP", "Two"), "2");
    EXPECT_STREQ(value("GROUP", "Three"), "3");
}

// Each entry stops at a different line: the end mark, plain words, and bytes above 127. V sits in
// a later entry to show that loading goes on after each stop.
TEST_F(GamePlay, EndMarkAndUnknownLinesStopOnlyTheirEntry) {
    load({{"A", test::crlf("{S}\n[Before]1\n~\n[AfterEnd]2\n")},
          {"B", test::crlf("{T}\n[Kept]3\nStray words\n[Lost]4\n")},
          {"C", test::crlf("{U}\n[Bytes]5\n\xE9t\xE9\n[Gone]6\n")},
          {"D", test::crlf("{V}\n[Read]7\n")}});
    EXPECT_STREQ(value("S", "Before"), "1");
    EXPECT_EQ(value("S", "AfterEnd"), nullptr);
    EXPECT_STREQ(value("T", "Kept"), "3");
    EXPECT_EQ(value("T", "Lost"), nullptr);
    EXPECT_STREQ(value("U", "Bytes"), "5");
    EXPECT_EQ(value("U", "Gone"), nullptr);
    EXPECT_STREQ(value("V", "Read"), "7");
}

TEST_F(GamePlay, LongValuesAndLinesAreCut) {
    // "[Value]" takes 7 characters, and 7 + 258 = 265. The stored value is then cut to 255.
    std::string long_value(258, 'v'); // the longest value a 265-character line holds
    // A 300-character line: 265 characters judged as a line, the 266th dropped, the rest a new line.
    std::string line = "[Long]" + std::string(259, 'a') + "X" + "[Next]7";
    // 6 + 259 = 265 characters form the first line and X is the 266th. Were X kept, the next line
    // would start with it, count as an unknown line and end the entry before [Next].
    ASSERT_EQ(line.size(), 6u + 259 + 1 + 7);
    load({{"A", test::crlf("{S}\n[Value]" + long_value + "\n" + line + "\n")}});
    EXPECT_EQ(std::string(value("S", "Value")), std::string(255, 'v'));
    EXPECT_EQ(std::string(value("S", "Long")), std::string(255, 'a'));
    EXPECT_STREQ(value("S", "Next"), "7");
}

TEST_F(GamePlay, LongNamePacksAndRelease) {
    load({{"a rather long entry name", test::crlf("{INFO}\n[Year]2001\n")}}, 1);
    EXPECT_EQ(game_play_res.get_int("INFO", "Year"), 2001);
    game_play_res.release();
    EXPECT_EQ(game_play_res.section_count, 0);
    EXPECT_EQ(game_play_res.section("INFO"), nullptr);
    game_play_res.release(); // a second release finds nothing
}

using GamePlayDeathTest = GamePlay;

// EXPECT_EXIT runs its statement in a child process, so the data loaded here is still there for
// the second check. The first has the section without the key, the second lacks the section too.
TEST_F(GamePlayDeathTest, MissingConstantNamesSectionAndKey) {
    load({{"A", test::crlf("{ZOO}\n[BorderSz]8\n")}});
    EXPECT_EXIT(game_play_res.get_int("ZOO", "MinTankW"), ::testing::ExitedWithCode(254), "MinTankW.*ZOO");
    EXPECT_EXIT(game_play_res.get_float("BOAT", "Speed"), ::testing::ExitedWithCode(254), "Speed.*BOAT");
}

TEST_F(GamePlayDeathTest, MissingFileIsFatal) {
    EXPECT_EXIT(game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0), ::testing::ExitedWithCode(254), "GAMEPLAY.RES");
}

TEST_F(GamePlayDeathTest, LinesTheFormatDoesNotAllow) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{ZOO\n[A]1\n", "section header without"},
        {"{}\n", "section header without"},
        {"{TOOLONGNAME}\n", "section header without"},
        {"{ZOO}\n[Key 1\n", "key line without"},
        {"{ZOO}\n[]1\n", "key line without"},
        {"{ZOO}\n[KeyIsTooLong]1\n", "key line without"},
        {"[Early]1\n{ZOO}\n", "key line before any section"},
        {"{ZOO}\n[Twice]1\n[Twice]2\n", "key given twice"},
    };
    // load() runs inside the child, so the parent stays unloaded and each case starts afresh. The
    // message must name the pack and the entry.
    for (const Case& c : cases)
        EXPECT_EXIT(load({{"BROKEN", test::crlf(c.text)}}), ::testing::ExitedWithCode(254),
                    std::string("GAMEPLAY.RES, entry BROKEN: ") + c.message)
            << c.text;
}

} // namespace

namespace {

TEST(GamePlayContent, PanelsSlideInAndOutInAThirdOfASecond) {
    // Must exist before init(), which then finds the pack in the real game folder.
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    EXPECT_FLOAT_EQ(game_play_res.get_float("FRAME2D", "SLIDEINT"), 0.35f);
    game_play_res.release();
}

} // namespace
