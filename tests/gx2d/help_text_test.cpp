// Hover help: areas registered with copies of their texts; HELP.RES read into key and numbered entries; the
// hover timer by the player's help level; which help wins; numbered areas by layout; the boxes kept on
// screen; a frame's areas gone the next frame.
#include "gx2d/help_text.h"

#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"
#include "gx2d/game_fonts.h"
#include "gx2d/panel_settings.h"
#include "render3d/mouse_cursor.h"
#include "tests/gx2d/font_fixture.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Registers two overlapping rectangles straight on the global help_text and asks area_at what lies
// under a point. They share x 40 to 50 and y 15 to 20, so (45, 18) is in both and the later one
// must answer.
TEST(HelpText, AreasKeepCopiesAndTheLatestOnTopWins) {
    help_text.init();
    std::string title = "Harbour Park";
    // The null text has to be stored as an empty string, which the check on areas[0].text relies
    // on.
    help_text.hover_text(10, 10, 50, 20, title.c_str(), nullptr);
    help_text.hover_text(40, 15, 80, 30, "Dolphin pool", "Open from nine");
    // Changing the caller's string after registering shows that the area holds its own copy and
    // not the pointer.
    title = "changed";
    ASSERT_EQ(help_text.areas.size(), 2u);
    EXPECT_EQ(help_text.areas[0].title, "Harbour Park");
    EXPECT_EQ(help_text.areas[0].text, "");
    // An x3 of -1 marks an area given by two corners as a rectangle; a triangle passes a real
    // third point.
    EXPECT_EQ(help_text.areas[0].x3, -1);
    ASSERT_NE(help_text.area_at(45, 18), nullptr);
    EXPECT_EQ(help_text.area_at(45, 18)->title, "Dolphin pool");
    // Edges are inclusive: (10, 10) is the first area's own corner and still hits, while (9, 10)
    // is one pixel out and finds nothing.
    EXPECT_EQ(help_text.area_at(10, 10)->title, "Harbour Park");
    // y 21 is one row below the first area's bottom edge at 20, so just the second area holds this
    // point although x 50 is in both.
    EXPECT_EQ(help_text.area_at(50, 21)->title, "Dolphin pool");
    EXPECT_EQ(help_text.area_at(9, 10), nullptr);
    help_text.clear_areas();
    EXPECT_EQ(help_text.area_at(45, 18), nullptr);
    help_text.deinit();
}

// Two key entries in mixed case, a numbered rectangle (one shape per layout: 640 x 480, 800 x 600,
// 1024 x 768) and a numbered triangle.
const char help_file[] = "Ok\r\n"
                         "okay title\r\n"
                         "press to go on~\r\n"
                         "SAVEgame\r\n"
                         "save title\r\n"
                         "keeps the park\r\nfor later\v\r\nnext line~\r\n"
                         "1 100 100 199 149 -1 -1  200 200 299 249 -1 -1  300 300 399 349 -1 -1\r\n"
                         "box\r\n"
                         "a rectangle~\r\n"
                         "2 0 0 0 0 0 0  20 400 120 400 20 500  0 0 0 0 0 0\r\n"
                         "tri\r\n"
                         "a triangle~\r\n";

std::string upper(std::string s) {
    // The cast keeps bytes above 127 from turning negative where char is signed, so accented
    // letters reach to_upper_char as 128 to 255.
    for (char& c : s) c = char(to_upper_char(uint8_t(c)));
    return s;
}

// Parses a help file held in memory into the global help_text. A read has to replace the entries
// of the one before, since EdgeFiles reads several files in a row and expects exact counts after
// each.
void read_help(const std::string& file) {
    TextReader reader;
    reader.open_buffer(file.data(), uint32_t(file.size()));
    help_text.read(reader);
}

// help_text is one global object, so the entries are dropped after each test to keep them out of
// the next one. No device or font is needed for parsing alone.
class HelpFile : public ::testing::Test {
protected:
    void TearDown() override { help_text.deinit(); }
};

TEST_F(HelpFile, KeyAndNumberedEntriesStandInTheirRanges) {
    read_help(help_file);
    ASSERT_EQ(help_text.entries.size(), 4u);
    // The ranges are half open and index the one entries vector: keys fill 0 and 1, numbered areas
    // 2 and 3, and an end is one past the last entry.
    EXPECT_EQ(help_text.first_key_entry, 0u);
    EXPECT_EQ(help_text.key_entry_end, 2u);
    EXPECT_EQ(help_text.first_area_entry, 2u);
    EXPECT_EQ(help_text.area_entry_end, 4u);
    const HelpText::Entry& save = help_text.entries[1];
    EXPECT_EQ(save.key, "SAVEgame");
    EXPECT_EQ(save.title, "save title");
    // The line break after "park" turns into a blank, but the one right behind the vertical tab
    // adds nothing, so "next line" starts without a leading blank.
    EXPECT_EQ(save.text, "keeps the park for later\nnext line") << "CR LF a blank, the vertical tab a line";
    const HelpText::Entry& box = help_text.entries[2];
    EXPECT_EQ(box.key, "");
    EXPECT_EQ(box.title, "box");
    EXPECT_EQ(box.text, "a rectangle");
    // The file's -1 for a missing third point comes back as 65535, the same 16 bits read as
    // unsigned. shapes[1] is the second group of six numbers on the entry's line.
    const uint16_t middle[6] = {200, 200, 299, 249, 65535, 65535};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box.shapes[1][i], middle[i]) << i;
    EXPECT_EQ(box.shapes[2][0], 300);
    // The six numbers are three x, y pairs, so index 5 is the y of the triangle's third corner,
    // (20, 500).
    EXPECT_EQ(help_text.entries[3].shapes[1][5], 500);
    EXPECT_EQ(help_text.find_key("ok"), &help_text.entries[0]);
    EXPECT_EQ(help_text.find_key("SaveGame"), &help_text.entries[1]);
    EXPECT_EQ(help_text.find_key("box"), nullptr) << "numbered entries have no key";
    // A longer name that merely starts with an existing key must not match it.
    EXPECT_EQ(help_text.find_key("Oka"), nullptr);
}

// Reads odd files one after another and checks the last entry of each. Keys are cut to 8
// characters and titles to 60, and a text without a closing tilde runs to the end of the file. A
// heading such as "-x" still makes an entry, but with an empty key and outside the key range, so
// key_end stays at 1 of 2 entries.
TEST_F(HelpFile, EdgeFiles) {
    std::string many;
    for (int i = 0; i < 1500; ++i) {
        many += 'K';
        many += std::to_string(i);
        many += "\r\nt\r\nx~\r\n";
    }
    const std::string long_title(70, 't');
    struct Case {
        const char* name;
        std::string file;
        size_t entries;
        uint32_t key_end;
        const char* last_key;
        std::string last_title;
        const char* last_text;
    } cases[] = {
        {"empty", "", 0, 0, nullptr, "", nullptr},
        {"no tilde at the end", "Last\r\nlast title\r\nruns to the end", 1, 1, "Last", "last title", "runs to the end"},
        {"long key and title", "LongKeyName\r\n" + long_title + "\r\nx~\r\n", 1, 1, "LongKeyN", std::string(60, 't'),
         "x"},
        {"neither letter nor digit", "Ok\r\na\r\nb~\r\n-x\r\nc\r\nd~\r\n", 2, 1, "", "c", "d"},
        {"more than a thousand", many, 1500, 1500, "K1499", "t", "x"},
    };
    for (const Case& c : cases) {
        read_help(c.file);
        ASSERT_EQ(help_text.entries.size(), c.entries) << c.name;
        EXPECT_EQ(help_text.key_entry_end, c.key_end) << c.name;
        // None of these files has a numbered entry, and the end of that range then stays 0 instead
        // of following the key entries.
        EXPECT_EQ(help_text.area_entry_end, 0u) << c.name;
        // back() on an empty vector is undefined, so the empty file stops here.
        if (!c.entries) continue;
        const HelpText::Entry& last = help_text.entries.back();
        EXPECT_EQ(last.key, c.last_key) << c.name;
        EXPECT_EQ(last.title, c.last_title) << c.name;
        EXPECT_EQ(last.text, c.last_text) << c.name;
    }
    // This uses the entries left by the last case, so the file of 1500 keys must stay last in the
    // table. It also shows that a lookup reaches the final entry in another case.
    EXPECT_EQ(help_text.find_key("k1499"), &help_text.entries.back());
}

TEST_F(HelpFile, TheGameFolderExplainsTheKeysOfTheMenusAndBoxes) {
    // Binary mode keeps the CR LF pairs as they are on disk, because the parser is what must turn
    // them into blanks.
    std::ifstream in(test::game_data_dir() + "/RESOURCE/HELP.RES", std::ios::binary);
    ASSERT_TRUE(in) << "no HELP.RES in the game folder";
    read_help(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_GT(help_text.entries.size(), 100u);
    std::set<std::string> keys;
    for (const HelpText::Entry& e : help_text.entries) {
        // Lookup ignores case, so two keys that differ just in case would hide one another;
        // folding them before the insert catches that. Entries without a key all fold to the same
        // empty string, so more than one of them would fail here too.
        EXPECT_TRUE(keys.insert(upper(e.key)).second) << e.key << " twice";
        EXPECT_FALSE(e.title.empty()) << e.key;
        EXPECT_FALSE(e.text.empty()) << e.key;
        EXPECT_EQ(e.text.find('\r'), std::string::npos) << e.key;
    }
    // Keys that the game's help must answer. They are at most 8 characters long, the length a key
    // is cut to when read.
    for (const char* key : {"VideoSet", "GraphSet", "AudioSet", "InputSet", "LoadMen",  "SaveMen",  "ReGame", "ReTut",
                            "QSceTOSS", "QTutTOTS", "PlayNSCE", "PlayNTUT", "FreeMain", "QuitGame", "CloseD", "PopUpNo",
                            "PopUpYes", "PopUpOk",  "TickD",    "WrongD",   "Opmenu",   "BStop",    "BPlay"})
        EXPECT_NE(help_text.find_key(key), nullptr) << key;
}

// Panel settings whose help level the test sets directly: 0 shows nothing, 1 the title alone, 2
// the title and later the text.
class HelpLevel : public PanelSettings {
public:
    int32_t context_help() override { return level; }
    int32_t level = 2;
};

// The test font as the help font on the null device at 800 x 600, the help file read, a cursor image 20
// high, the clock and the mouse in the test's hands.
class HoverHelp : public test::FontBench {
protected:
    void SetUp() override {
        FontBench::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before the font is loaded without a device.
        if (IsSkipped()) return;
        ASSERT_EQ(font_test.load("TESTFONT", 1, 0), 1);
        help_text.init();
        read_help(help_file);
        // The boxes open this many pixels below the mouse, which TheBoxesStayOnScreen adds to y.
        mouse_cursor.height = 20;
        app_real_time_ms = 10000;
    }
    // The font, cursor, mouse and clock are globals, so they are put back for later tests. The
    // font goes before the base class shuts down the texture manager that its texture came from.
    void TearDown() override {
        help_text.deinit();
        font_test.free();
        mouse_cursor.height = 0;
        input.mouse_x = input.mouse_y = 0;
        input.left_button = input.right_button = input.middle_button = 0;
        app_real_time_ms = 0;
        FontBench::TearDown();
    }

    // One frame: the mouse at (x, y), the registrations, the help drawn into an empty batch.
    template <class Register>
    void frame(int32_t x, int32_t y, uint32_t at_ms, Register registrations) {
        // The mouse and clock are set before anything is registered or drawn, and the batch is
        // emptied so that the quads read afterwards belong to this frame alone. draw() comes last
        // because it uses up the frame's areas.
        input.mouse_x = x, input.mouse_y = y;
        app_real_time_ms = at_ms;
        overlay_2d.reset_batch();
        registrations();
        help_text.draw();
    }

    // The letters drawn in that colour, in drawing order (blanks are no quads).
    std::string drawn(uint32_t colour) const {
        std::string out;
        for (const test::BatchQuad& q : test::batch_quads(font_test.texture)) {
            if (q.colour != colour) continue;
            // Turns a texel back into its character by the layout of test_font_data: letters stand
            // 11 apart in row 0, digits 9 apart in row 16. A tx of 198 in row 0 gives 198 / 11 =
            // 18, an 's'. From column 100 on, both '.' and '_' read as a dot.
            out += q.ty[0] == 0 ? char('a' + q.tx[0] / 11) : q.tx[0] >= 100 ? '.' : char('0' + q.tx[0] / 9);
        }
        return out;
    }
    // The untextured box of that colour, or x1 -1.
    test::BatchQuad box(uint32_t colour) const {
        for (const test::BatchQuad& q : test::batch_quads())
            if (q.colour == colour && q.tx[0] == 0 && q.x2 - q.x1 > 12) return q;
        // Callers compare x1 with -1 to learn that no such box was drawn.
        return {-1, -1, -1, -1, 0, {}, {}};
    }
    std::string title_drawn() const { return drawn(0xFFFFFFFFu); }
    std::string text_drawn() const { return drawn(0xFF000000u); }

    // Declared before installed, which refers to it: members are destroyed in reverse order, so
    // the settings outlive their installation.
    HelpLevel settings;
    test::Installed<PanelSettings> installed{settings};
};

// Quads are told apart by these colours alone, so they must equal the ones the help draws with.
constexpr uint32_t title_box = 0xCC666666u, text_box = 0xCCCCCCCCu, frame_edge = 0xFF001C26u;

TEST_F(HoverHelp, TheTitleAndTextWaitForTheirTimeAtEachLevel) {
    // Each limit is tested on both sides: the title appears at 200 ms and not at 199, the text at
    // 800 ms and not at 799. Level 1 stays at the title even after a minute.
    struct Case {
        int32_t level;
        uint32_t after_ms;
        int32_t stage;
    } cases[] = {{0, 5000, 0}, {1, 199, 0}, {1, 200, 1}, {1, 800, 1}, {1, 60000, 1},
                 {2, 199, 0},  {2, 200, 1}, {2, 799, 1}, {2, 800, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " after " << c.after_ms);
        settings.level = c.level;
        auto control = [] { help_text.hover_text(100, 100, 199, 129, "stop", "the tour"); };
        frame(150, 110, 20000, control); // a new area: the timer starts
        EXPECT_EQ(help_text.stage, 0);
        // The mouse moves within the same control: the timer keeps running.
        frame(160, 120, 20000 + c.after_ms, control);
        EXPECT_EQ(help_text.stage, c.stage);
        EXPECT_EQ(title_drawn(), c.stage ? "stop" : "");
        // Blanks make no quads, so "the tour" reads back as "thetour".
        EXPECT_EQ(text_drawn(), c.stage == 2 ? "thetour" : "");
        EXPECT_EQ(box(text_box).x1 != -1, c.stage == 2);
        frame(0, 0, 30000, [] {}); // away, so the next case starts afresh
    }
}

// The second frame comes 300 ms after the first, past the 200 ms for a title, so a stage of 0 can
// only mean that the timer was restarted. One pixel of difference in x2 is enough to count as
// another area.
TEST_F(HoverHelp, AnotherAreaOrAHeldButtonRestartsTheTimer) {
    struct Case {
        const char* name;
        int32_t x2; // the second frame's area ends here
        int32_t button;
        int32_t stage;
    } cases[] = {
        {"the same area", 199, 0, 1},
        {"another area", 198, 0, 0},
        {"the left button held", 199, 1, 0},
        {"the middle button held", 199, 4, 0},
    };
    for (const Case& c : cases) {
        frame(150, 110, 20000, [] { help_text.hover_key(100, 100, 199, 129, "Ok"); });
        input.middle_button = c.button == 4 ? 4 : 0;
        input.left_button = c.button == 1 ? 1 : 0;
        frame(150, 110, 20300, [&] { help_text.hover_key(100, 100, c.x2, 129, "Ok"); });
        input.left_button = input.middle_button = 0;
        EXPECT_EQ(help_text.stage, c.stage) << c.name;
        frame(0, 0, 30000, [] {});
    }
}

// The control is first seen at 20000 and again at 21200. Had the old timer survived, 1200 ms would
// show help at once; instead it counts anew from 21200, giving 199 ms at 21399 and 200 ms at
// 21400.
TEST_F(HoverHelp, ComingBackToAControlAfterRestingBesideItStartsAfresh) {
    auto control = [] { help_text.hover_key(100, 100, 199, 129, "Ok"); };
    frame(150, 110, 20000, control);
    frame(250, 110, 20100, [] {});
    frame(250, 110, 21100, [] {}); // resting beside it
    frame(150, 110, 21200, control);
    EXPECT_EQ(help_text.stage, 0);
    frame(150, 110, 21399, control);
    EXPECT_EQ(help_text.stage, 0);
    frame(150, 110, 21400, control);
    EXPECT_EQ(help_text.stage, 1);
}

TEST_F(HoverHelp, TheLastRegistrationUnderTheMouseDecides) {
    // The mouse stands at (130, 110) for two frames 300 ms apart, long enough for a title but not
    // for a text. The first triangle, with corners (100, 100), (300, 100) and (100, 300), contains
    // that point; the second begins at x 150, to the right of it.
    struct Case {
        const char* name;
        void (*registrations)();
        const char* title;
    } cases[] = {
        {"a key in any case", [] { help_text.hover_key(100, 100, 199, 129, "sAvEgAmE"); }, "savetitle"},
        {"an unknown key", [] { help_text.hover_key(100, 100, 199, 129, "Nokey"); }, ""},
        {"an explicit text over a key",
         [] {
             help_text.hover_key(100, 100, 199, 129, "Ok");
             help_text.hover_text(120, 100, 199, 129, "mine", nullptr);
         },
         "mine"},
        {"a key over an explicit text",
         [] {
             help_text.hover_text(100, 100, 199, 129, "mine", nullptr);
             help_text.hover_key(120, 100, 199, 129, "Ok");
         },
         "okaytitle"},
        {"an unknown key over an explicit text keeps the text",
         [] {
             help_text.hover_text(100, 100, 199, 129, "mine", nullptr);
             // An unknown key leaves what lies behind it showing, unlike the empty key in the next
             // case, which blanks it.
             help_text.hover_key(120, 100, 199, 129, "Nokey");
         },
         "mine"},
        {"an empty key hides the key behind",
         [] {
             help_text.hover_key(100, 100, 199, 129, "Ok");
             // An empty key over the whole screen acts as a cover, as a box in front of other
             // controls would need.
             help_text.hover_key(0, 0, 799, 599, "");
         },
         ""},
        {"an area away from the mouse", [] { help_text.hover_key(0, 0, 99, 99, "Ok"); }, ""},
        {"a triangle holding the mouse", [] { help_text.hover_key(100, 100, 300, 100, "Ok", 100, 300, -1); },
         "okaytitle"},
        {"a triangle beside the mouse", [] { help_text.hover_key(150, 100, 300, 100, "Ok", 150, 300, -1); }, ""},
    };
    for (const Case& c : cases) {
        frame(130, 110, 20000, c.registrations);
        frame(130, 110, 20300, c.registrations);
        EXPECT_EQ(title_drawn(), c.title) << c.name;
        frame(0, 0, 30000, [] {});
    }
}

TEST_F(HoverHelp, NumberedAreasFollowTheLayout) {
    // Layout 0 uses the second shape of an entry, 1 the third and -999 the first, while 5 matches
    // none. The box opens at the middle of the shape's x range: (200 + 299) / 2 = 249, and (20 +
    // 120) / 2 = 70 for the triangle. The point (110, 490) is within the triangle's bounding box
    // but beyond its slanted side.
    struct Case {
        const char* name;
        int32_t layout;
        int32_t x, y;
        const char* title;
        int32_t box_left; // the box opens at the shape's centre
    } cases[] = {
        {"800 x 600", 0, 250, 220, "box", 249},         {"1024 x 768", 1, 350, 320, "box", 349},
        {"neither layout", -999, 150, 120, "box", 149}, {"another layout's place", 0, 150, 120, "", -1},
        {"an unknown layout", 5, 250, 220, "", -1},     {"in the triangle", 0, 30, 420, "tri", 70},
        {"beside the triangle", 0, 110, 490, "", -1},
    };
    // The layout index is global and is restored after the loop. The loop uses EXPECT and not
    // ASSERT, so a failed check cannot return before that.
    const int32_t saved = current_display.resolution_index;
    for (const Case& c : cases) {
        current_display.resolution_index = c.layout;
        // Nothing registered: the timer runs only while the mouse rests.
        frame(c.x, c.y, 20000, [] {});
        frame(c.x, c.y, 20300, [] {});
        EXPECT_EQ(title_drawn(), c.title) << c.name;
        EXPECT_EQ(box(title_box).x1, c.box_left) << c.name;
        // One pixel on, the mouse is still inside the shape, yet the title goes. A registered
        // control differs: there, moving within the area keeps the timer running.
        frame(c.x + 1, c.y, 20600, [] {});
        EXPECT_EQ(title_drawn(), "") << c.name << ": a move restarts the timer";
        frame(0, 0, 30000, [] {});
    }
    current_display.resolution_index = saved;
}

// Both boxes are shown, 900 ms after the start at the default level 2. Near the right edge they
// slide left until they end at 799; near the bottom they move above the mouse, since at y 590 a
// box below the cursor would start at 610.
TEST_F(HoverHelp, TheBoxesStayOnScreen) {
    struct Case {
        const char* name;
        int32_t x, y;
        bool above;
        bool at_right;
    } cases[] = {
        {"middle", 300, 200, false, false},
        {"top left corner", 0, 0, false, false},
        {"right edge", 790, 200, false, true},
        {"bottom edge", 300, 590, true, false},
        {"bottom right corner", 799, 599, true, true},
    };
    for (const Case& c : cases) {
        auto control = [] { help_text.hover_key(0, 0, 799, 599, "SAVEGAME"); };
        frame(c.x, c.y, 20000, control);
        frame(c.x, c.y, 20900, control);
        const test::BatchQuad title = box(title_box), text = box(text_box);
        ASSERT_NE(title.x1, -1) << c.name;
        ASSERT_NE(text.x1, -1) << c.name;
        EXPECT_EQ(title.x1, text.x1) << c.name << ": one width for both";
        EXPECT_EQ(title.x2, text.x2) << c.name;
        // x2 - x1 is the width less one, so this left edge puts the inclusive right edge exactly
        // on 799.
        EXPECT_EQ(title.x1, c.at_right ? 799 - (title.x2 - title.x1) : c.x) << c.name;
        EXPECT_LE(title.x2, 799) << c.name;
        // One 12 high line of the test font plus 9 pixels of margin makes a title box 21 high.
        EXPECT_EQ(title.y2 - title.y1 + 1, 12 + 9) << c.name;
        if (c.above) {
            EXPECT_EQ(title.y2, c.y - 1) << c.name;
            // Above the mouse the order is turned round: the title stays next to the mouse and the
            // text box stacks on top of it.
            EXPECT_EQ(text.y2, title.y1 - 1) << c.name;
            EXPECT_GE(text.y1, 0) << c.name;
        } else {
            EXPECT_EQ(title.y1, c.y + 20) << c.name << ": below the cursor";
            EXPECT_EQ(text.y1, title.y2 + 1) << c.name;
            EXPECT_LE(text.y2, 599) << c.name;
        }
        EXPECT_EQ(text_drawn(), "keepstheparkforlaternextline") << c.name;
        // Each box framed by four bars along its inside edge.
        int frame_bars = 0;
        for (const test::BatchQuad& q : test::batch_quads())
            if (q.colour == frame_edge) {
                ++frame_bars;
                EXPECT_TRUE((q.x1 >= title.x1 && q.x2 <= title.x2 && q.y1 >= title.y1 && q.y2 <= title.y2) ||
                            (q.x1 >= text.x1 && q.x2 <= text.x2 && q.y1 >= text.y1 && q.y2 <= text.y2))
                    << c.name;
            }
        // Four bars for the title box and four for the text box.
        EXPECT_EQ(frame_bars, 8) << c.name;
        frame(0, 0, 30000, [] {});
    }
}

TEST_F(HoverHelp, AFramesAreasAreGoneTheNextFrame) {
    frame(150, 110, 20000, [] { help_text.hover_text(100, 100, 199, 129, "stop", nullptr); });
    // draw() has emptied the list by the time the frame ends, so a control must register again in
    // each frame to keep its help.
    EXPECT_TRUE(help_text.areas.empty());
    frame(150, 110, 20300, [] {});
    // The mouse has rested for 300 ms, so a leftover area would show its title now. The point must
    // also lie outside the numbered shapes of the current layout: the 640 x 480 rectangle would
    // contain (150, 110), the 800 x 600 one does not.
    EXPECT_EQ(title_drawn(), "") << "nothing registered this frame";
    EXPECT_EQ(help_text.area_at(150, 110), nullptr);
}

} // namespace
