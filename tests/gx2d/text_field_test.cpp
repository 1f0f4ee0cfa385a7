// Text fields: editing keys at the caret and over a selection, the capacity and the box's width, key
// repeat, selection by the mouse, one focus among fields, the code page, and the blinking caret. The test
// font's letters are 10 wide with 1 between them, so character i starts 11 × i to the right of the text's
// start; scripted input frames and a fake clock drive the field.
#include "gx2d/text_field.h"

#include "engine/input/input.h"
#include "engine/text/text_encoding.h"
#include "platform/clock.h"
#include "render3d/scene/plane.h"
#include "tests/gx2d/font_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test plays frames by hand: a helper fills the global input state, one call of detect lets
// a field act on it, and the test then reads the field's text, caret, anchor and focus. Time
// stands still unless a test changes this variable, which the field sees through the installed
// clock source. Drawing is checked by reading the lines back out of the overlay's vertex batch.
// Input, clock source, code page and focus are global, so they have to be put back after each
// test.
uint32_t field_clock_now = 0;
uint32_t field_clock() { return field_clock_now; }

constexpr uint16_t shift = 1;

// The fields share one font, one input state and one focus. A second field is there for the tests
// in which the focus passes between fields or a box is laid out.
class TextFields : public test::FontBench {
protected:
    void SetUp() override {
        FontBench::SetUp();
        // The base may skip the test; nothing below may then run, as the font bench is not ready.
        // TearDown still runs after a skip.
        if (IsSkipped()) return;
        load_test_font();
        clock.ms = &field_clock;
        platform::set_clock_source(&clock);
        // The variable outlives the fixture, so each test starts it afresh and counts its own
        // times from here.
        field_clock_now = 100000;
        quiet();
    }
    // The fields go first, while the font they were given still exists. The clock source is a
    // member of this fixture, so it is taken out before the fixture is destroyed. The held key is
    // cleared by hand because quiet leaves it alone.
    void TearDown() override {
        a.free();
        b.free();
        platform::set_clock_source(nullptr);
        input.held_key_code = 0;
        quiet();
        reset_text_encoding();
        FontBench::TearDown();
    }

    // A field from x 100 to 299 at y 50 holding at most max characters.
    void make(TextField& f, const char* text, int16_t max = 8, int32_t right = 299) {
        // The right edge is the last pixel of the box, so 100 to 299 is 200 pixels. Setting up a
        // field takes the focus away from any field, so focus must be called after this.
        f.init(100, 50, right, text, max, &font, 0xFFFFFFFF, 1, 2, 0, 1, 0);
    }

    // A frame without an event (a held key stays held).
    void quiet() {
        // Only the event is cleared. The mouse position, the held buttons and the modifiers stay
        // as the frame before left them.
        input.key_code = 0;
        input.key_value = 0;
        input.mouse_event = 0;
        input.event_kind = 0;
    }
    // A frame whose event is the press of a key, held from now on.
    void press_key(uint16_t value, uint16_t modifiers = 0) {
        quiet();
        input.key_code = 30; // any key code: the value is what the field reads
        input.key_value = value;
        input.event_modifiers = input.modifiers = modifiers;
        input.held_key_code = 30;
        input.held_key_value = value;
        // Key repeats are counted from this time, so a test that moves the clock on makes repeats
        // fall due.
        input.held_key_time = field_clock_now;
    }
    // A press is both an event and a record with its place, click count and time. The button also
    // stays held, which lets the frames after it continue as a drag.
    void press_left(int32_t x, int32_t y, int32_t clicks = 1) {
        quiet();
        input.mouse_x = x, input.mouse_y = y;
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT;
        input.buttons[BUTTON_LEFT] = {x, y, 0, 0, clicks, field_clock_now, 0};
        input.held[BUTTON_LEFT] = 1;
    }
    // A drag frame has no event: only the held button and the new position tell the field that the
    // mouse moved.
    void hold_left_at(int32_t x, int32_t y) {
        quiet();
        input.mouse_x = x, input.mouse_y = y;
        input.held[BUTTON_LEFT] = 1;
    }
    void release_left(int32_t x, int32_t y) {
        quiet();
        input.mouse_x = x, input.mouse_y = y;
        input.mouse_event = 1;
        // A release differs from the press of the same button by a kind 5 higher.
        input.event_kind = BUTTON_LEFT + 5;
        input.held[BUTTON_LEFT] = 0;
    }

    // The lines the overlay holds, as their two end points (a line's end pixel is a point of its own).
    struct Line {
        int32_t x1, y1, x2, y2;
    };
    // Vertices are measured from the middle of the screen, so half the display size is added to
    // get pixels: on a display 800 wide, x -300 becomes 100.
    std::vector<Line> lines_drawn() const {
        // The batch hands out untyped memory, so this must match its vertex layout field by field;
        // otherwise the pattern test below compares the wrong numbers.
        struct Vertex {
            float x, y, z;
            uint32_t diffuse;
            float u, v;
        };
        std::vector<Line> out;
        plane* batch = overlay_2d.batch();
        const auto* v = static_cast<const Vertex*>(batch->get_vertices());
        const float hw = float(current_display.width) * 0.5f, hh = float(current_display.height) * 0.5f;
        // A line's two vertices carry u 0 and u 1 with v 0; a point's or a quad's do not follow that pattern.
        for (int32_t i = 0; i + 1 < batch->get_vertex_count(); ++i)
            if (v[i].u == 0.0f && v[i + 1].u == 1.0f && v[i].v == 0.0f && v[i + 1].v == 0.0f)
                out.push_back(
                    {int32_t(v[i].x + hw), int32_t(v[i].y + hh), int32_t(v[i + 1].x + hw), int32_t(v[i + 1].y + hh)});
        return out;
    }

    platform::ClockSource clock;
    TextField a, b;
};

struct KeyStep {
    uint16_t value;
    uint16_t modifiers;
};

// Caret and anchor are character indices; when they are equal nothing is selected, and the anchor
// may lie on either side of the caret. The keys are pressed one per frame, and the result is
// checked after the last.
struct EditCase {
    const char* name;
    const char* text;
    int16_t caret, anchor;
    std::vector<KeyStep> keys;
    const char* result;
    int16_t result_caret, result_anchor;
    int32_t returned; // by the last key
    bool allow_escape = false;
    int32_t right = 299;
};

TEST_F(TextFields, EditingKeys) {
    // The returned value says that the field took the key, not that the text changed: a refused
    // letter still comes back, while an unknown key or a forbidden escape gives 0. In the width
    // case "abc" covers 100 to 131 and a fourth letter would end at 142, past the edge at 139. In
    // the full field, x replaces the three letters cde, leaving 8 - 3 + 1 = 6.
    const EditCase cases[] = {
        {"a letter at the caret", "abd", 2, 2, {{'c', 0}}, "abcd", 3, 3, 'c'},
        {"shift and arrows select, a letter replaces",
         "abcdef",
         1,
         1,
         {{TextField::key_right, shift}, {TextField::key_right, shift}, {'x', 0}},
         "axdef",
         2,
         2,
         'x'},
        {"shift and home select to the start",
         "abc",
         2,
         2,
         {{TextField::key_home, shift}},
         "abc",
         0,
         2,
         TextField::key_home},
        {"home alone collapses the selection",
         "abc",
         1,
         3,
         {{TextField::key_home, 0}},
         "abc",
         0,
         0,
         TextField::key_home},
        {"end", "abc", 1, 1, {{TextField::key_end, 0}}, "abc", 3, 3, TextField::key_end},
        {"left stops at the start", "abc", 0, 0, {{TextField::key_left, 0}}, "abc", 0, 0, TextField::key_left},
        {"right stops at the end", "abc", 3, 3, {{TextField::key_right, 0}}, "abc", 3, 3, TextField::key_right},
        {"a full field refuses a letter", "abcdefgh", 8, 8, {{'i', 0}}, "abcdefgh", 8, 8, 'i'},
        {"a full field takes a letter over a selection", "abcdefgh", 5, 2, {{'x', 0}}, "abxfgh", 3, 3, 'x'},
        {"a letter that would pass the box's width", "abc", 3, 3, {{'d', 0}}, "abc", 3, 3, 'd', false, 139},
        {"backspace at the start", "abc", 0, 0, {{TextField::key_backspace, 0}}, "abc", 0, 0, TextField::key_backspace},
        {"backspace", "abc", 2, 2, {{TextField::key_backspace, 0}}, "ac", 1, 1, TextField::key_backspace},
        {"backspace over a selection",
         "abcde",
         1,
         4,
         {{TextField::key_backspace, 0}},
         "ae",
         1,
         1,
         TextField::key_backspace},
        {"delete", "abc", 1, 1, {{TextField::key_delete, 0}}, "ac", 1, 1, TextField::key_delete},
        {"delete at the end", "abc", 3, 3, {{TextField::key_delete, 0}}, "abc", 3, 3, TextField::key_delete},
        {"delete over a selection", "abcde", 4, 1, {{TextField::key_delete, 0}}, "ae", 1, 1, TextField::key_delete},
        {"escape allowed clears", "abc", 2, 2, {{TextField::key_escape, 0}}, "", 0, 0, TextField::key_escape, true},
        {"escape not allowed", "abc", 2, 2, {{TextField::key_escape, 0}}, "abc", 2, 2, 0},
        {"another key", "abc", 2, 2, {{0x3B00, 0}}, "abc", 2, 2, 0},
    };
    for (const EditCase& c : cases) {
        make(a, c.text, 8, c.right);
        a.focus();
        // Placed after the set-up and the focus so that the case's own positions are the ones the
        // keys start from.
        a.caret = c.caret, a.anchor = c.anchor;
        // No key has the value -1, so a case whose keys were left out would fail.
        int32_t returned = -1;
        for (const KeyStep& k : c.keys) {
            press_key(k.value, k.modifiers);
            returned = a.detect(c.allow_escape);
        }
        EXPECT_STREQ(a.text(), c.result) << c.name;
        EXPECT_EQ(a.caret, c.result_caret) << c.name;
        EXPECT_EQ(a.anchor, c.result_anchor) << c.name;
        EXPECT_EQ(returned, c.returned) << c.name;
        EXPECT_TRUE(a.focused) << c.name;
        a.unfocus();
    }
}

// Enter is still reported to the caller in the frame that drops the focus; from then on keys give
// 0.
TEST_F(TextFields, EnterDropsTheFocus) {
    make(a, "abc");
    a.focus();
    press_key(TextField::key_enter);
    EXPECT_EQ(a.detect(false), TextField::key_enter);
    EXPECT_FALSE(a.focused);
    EXPECT_EQ(focused_field, nullptr);
    press_key('x');
    EXPECT_EQ(a.detect(false), 0) << "keys go to a focused field only";
    EXPECT_STREQ(a.text(), "abc");
}

// Repeats fall due at 250, 300, 350, 400 and 450 ms. The jump from 300 to 450 leaves three owing,
// and each call of detect types just one of them: lengths 4, 5, 6. The last call at 450 adds
// nothing, as the press and its five repeats are all typed.
TEST_F(TextFields, AHeldKeyRepeatsOnceAFrameAsTheKeyboardCounts) {
    // The keyboard repeats after 250 ms, then every 50 ms.
    struct Step {
        uint32_t at_ms;
        size_t length;
    } steps[] = {{0, 1}, {100, 1}, {249, 1}, {250, 2}, {299, 2}, {300, 3}, {450, 4}, {450, 5}, {450, 6}, {450, 6}};
    make(a, "", 8);
    a.focus();
    const uint32_t start = field_clock_now;
    press_key('x');
    for (const Step& s : steps) {
        field_clock_now = start + s.at_ms;
        a.detect(false);
        EXPECT_EQ(std::string(a.text()), std::string(s.length, 'x')) << "at " << s.at_ms << " ms";
        // Removes the press event after the first frame, so that later letters can come only from
        // the held key.
        quiet();
    }
    // By now 36 repeats are due and ten frames would allow ten more letters, but only two places
    // are left.
    field_clock_now = start + 2000;
    for (int i = 0; i < 10; ++i) a.detect(false);
    EXPECT_STREQ(a.text(), "xxxxxxxx") << "never past the capacity";
    press_key('y');
    a.detect(false);
    // The count is 1 even though the full field has no room for the y: it follows the key, not the
    // text.
    EXPECT_EQ(a.key_repeats, 1) << "a new press starts the count again";
}

// Both ways of giving a text are covered: the set-up cuts twelve letters to the first eight, and a
// null pointer empties the field.
TEST_F(TextFields, SetTextNeverPassesTheCapacity) {
    make(a, "abcdefghijkl", 8);
    EXPECT_STREQ(a.text(), "abcdefgh");
    a.set_text("xyz");
    EXPECT_STREQ(a.text(), "xyz");
    a.set_text(nullptr);
    EXPECT_STREQ(a.text(), "");
}

TEST_F(TextFields, AMouseDragSelectsAndATypedKeyReplacesTheSelection) {
    make(a, "abcdef");
    press_left(112, 55); // between b's start (111) and c's (122)
    EXPECT_EQ(a.detect(false), 1);
    EXPECT_TRUE(a.focused);
    EXPECT_EQ(a.caret, 1);
    EXPECT_EQ(a.anchor, 1);
    // The first press only gave the focus and placed the caret. It takes a press on a field that
    // already has the focus to start a drag.
    press_left(112, 55);
    EXPECT_EQ(a.detect(false), 1);
    EXPECT_TRUE(a.selecting);
    // Index 4 lies at 143 and index 5 at 154, so 145 puts the caret at 4 while the anchor stays at
    // 1.
    hold_left_at(145, 55);
    EXPECT_EQ(a.detect(false), 1);
    EXPECT_EQ(a.caret, 4);
    // 400 is far beyond the box, yet the release still belongs to the drag and carries the caret
    // to the end of the text.
    release_left(400, 55);
    EXPECT_EQ(a.detect(false), 1);
    EXPECT_FALSE(a.selecting);
    EXPECT_EQ(a.caret, 6) << "the caret follows the mouse to the end";
    EXPECT_EQ(a.anchor, 1);
    press_key('z');
    EXPECT_EQ(a.detect(false), 'z');
    EXPECT_STREQ(a.text(), "az");
    EXPECT_EQ(a.caret, 2);
}

// Index 3 lies at 132 and index 4 at 143, so a press at 140 gives 3. The field covers the rows 50
// to 63, which makes y 60 a hit and y 70 a miss.
TEST_F(TextFields, MousePresses) {
    struct Case {
        const char* name;
        bool focused_before;
        int32_t x, y, clicks;
        bool right_button;
        int32_t returned;
        bool focused_after;
        int16_t caret, anchor;
    } cases[] = {
        {"a press gives the focus", false, 140, 60, 1, false, 1, true, 3, 3},
        {"a press beside an unfocused field", false, 90, 60, 1, false, 0, false, 1, 1},
        {"a double press selects all", true, 140, 60, 2, false, 1, true, 6, 0},
        {"a press outside drops the focus", true, 140, 70, 1, false, 0, false, 1, 1},
        {"a right press drops the focus", true, 140, 60, 1, true, 0, false, 1, 1},
    };
    for (const Case& c : cases) {
        make(a, "abcdef");
        if (c.focused_before) a.focus();
        // Starting at 1 shows that a press the field does not take leaves caret and anchor where
        // they were.
        a.caret = a.anchor = 1;
        press_left(c.x, c.y, c.clicks);
        // Turns the prepared left press into a right one at the same place, so that only the
        // button differs.
        if (c.right_button) input.event_kind = BUTTON_RIGHT, input.buttons[BUTTON_RIGHT] = input.buttons[BUTTON_LEFT];
        EXPECT_EQ(a.detect(false), c.returned) << c.name;
        EXPECT_EQ(a.focused, c.focused_after) << c.name;
        EXPECT_EQ(a.caret, c.caret) << c.name;
        EXPECT_EQ(a.anchor, c.anchor) << c.name;
        a.unfocus();
    }
}

TEST_F(TextFields, OneFieldHasTheFocus) {
    make(a, "abc");
    b.init(100, 100, 299, "xyz", 8, &font, 0xFFFFFFFF, 1, 2, 0, 1, 0);
    a.focus();
    b.focus();
    EXPECT_FALSE(a.focused) << "the field that had the focus loses it";
    EXPECT_TRUE(b.focused);
    EXPECT_EQ(focused_field, &b);
    // Both fields see the same frame, but only the second may type. Its caret is still at the
    // start, so the letter goes in front.
    press_key('q');
    a.detect(false);
    b.detect(false);
    EXPECT_STREQ(a.text(), "abc");
    EXPECT_STREQ(b.text(), "qxyz");

    // A click moves the focus: the first field lets go of the press outside it, the second takes it.
    press_left(150, 55);
    b.detect(false);
    a.detect(false);
    EXPECT_TRUE(a.focused);
    EXPECT_FALSE(b.focused);
    EXPECT_EQ(focused_field, &a);

    // Setting up any field takes the focus away; a freed field lets go of it.
    TextField c;
    c.init(100, 150, 299, "", 8, &font, 0xFFFFFFFF, 1, 2, 0, 1, 0);
    EXPECT_FALSE(a.focused);
    EXPECT_EQ(focused_field, nullptr);
    c.focus();
    // The field is a local variable, so the global focus pointer must let go of it before it goes
    // out of scope.
    c.free();
    EXPECT_EQ(focused_field, nullptr);
}

TEST_F(TextFields, ACharacterOutsideTheCodePageIsIgnored) {
    set_code_page(nullptr, 1234, 3, "81-9f"); // 0x81 .. 0x9f start two-byte characters
    make(a, "ab", 8);
    a.focus();
    a.caret = a.anchor = 1;
    // 0x85 lies in the range of lead bytes. The letter typed next lands at index 1, so the ignored
    // key did not move the caret either.
    press_key(0x85);
    EXPECT_EQ(a.detect(false), 0);
    EXPECT_STREQ(a.text(), "ab");
    press_key('c');
    EXPECT_EQ(a.detect(false), 'c');
    EXPECT_STREQ(a.text(), "acb");
}

TEST_F(TextFields, PlacesAndAlignments) {
    make(a, "abc");
    EXPECT_EQ(a.bottom(), 50 + 14 - 1) << "as high as the font's ink";
    EXPECT_EQ(a.x_of_index(0), 100);
    // An index past the first stands on the gap pixel before its letter: 10 + 1 + 10 = 21, one
    // less than the letter's own start at 22.
    EXPECT_EQ(a.x_of_index(2), 121);
    a.alignment = 2; // (199 - 32) / 2 = 83
    EXPECT_EQ(a.x_of_index(0), 183);
    a.alignment = 3;
    // The text is 32 wide, so it starts at 299 - 32 = 267; the index after the last letter has no
    // gap added and falls on the edge itself.
    EXPECT_EQ(a.x_of_index(3), 299);
    a.set_caret_from_x(288); // the text starts at 267; the caret before c at 267 + 21
    EXPECT_EQ(a.caret, 2);
    // The caret takes the last index that is not to the right of x, so one pixel less than 288
    // gives the index before.
    a.set_caret_from_x(287);
    EXPECT_EQ(a.caret, 1);
    a.set_caret_from_x(0);
    EXPECT_EQ(a.caret, 0);

    struct Case {
        uint8_t flags;
        int32_t top;
        uint8_t alignment;
    } boxes[] = {{0x11, 40, 1}, {0x22, 40 + (79 - 40 - 14 + 1) / 2, 2}, {0x33, 79 - 14 + 1, 3}};
    for (const Case& c : boxes) {
        b.init_box(100, 40, 299, 79, "x", 8, &font, 0xFFFFFFFF, 1, 2, 0, c.flags, 0);
        // The middle case has 79 - 40 - 14 + 1 = 26 rows to spare and starts 13 down, at 53; the
        // lowest starts at 66.
        EXPECT_EQ(b.y1, c.top) << int(c.flags);
        // The bottom is that of the box, wherever in it the text stands.
        EXPECT_EQ(b.bottom(), 79) << int(c.flags);
        EXPECT_EQ(b.alignment, c.alignment) << int(c.flags);
    }
    // With true the position is an offset, and -1 for an edge lets it follow: the top goes from 66
    // to 71 and the bottom from 79 to 84.
    b.move(10, 5, -1, -1, true);
    EXPECT_EQ(b.x1, 110);
    EXPECT_EQ(b.x2, 309);
    EXPECT_EQ(b.bottom(), 84);
    // With false the position is absolute. The height kept is counted from the text's top at 71,
    // not from the top of the box, so the bottom becomes 13.
    b.move(0, 0, 50, -1, false);
    EXPECT_EQ(b.x2, 50);
    EXPECT_EQ(b.bottom(), 84 - 71) << "the height kept";
}

TEST_F(TextFields, TheCaretShowsAtOnceAfterAKeyThenBlinks) {
    make(a, "abc");
    a.focus();
    a.caret = a.anchor = 3;
    press_key(TextField::key_left);
    a.detect(false);
    const uint32_t start = field_clock_now;
    struct Step {
        // The caret is still lit 250 ms after the key, dark at 300 and 449, and lit again at
        // exactly 450.
        uint32_t at_ms;
        bool shown;
    } steps[] = {{0, true}, {150, true}, {250, true}, {300, false}, {449, false}, {450, true}};
    for (const Step& s : steps) {
        field_clock_now = start + s.at_ms;
        // Without this a caret drawn in an earlier step would still be in the batch and be found
        // again.
        overlay_2d.reset_batch();
        a.draw(true, true);
        bool caret = false;
        for (const Line& l : lines_drawn())
            if (l.x1 == a.x_of_index(2) && l.y1 == 50 && l.y2 == 63) caret = true;
        EXPECT_EQ(caret, s.shown) << "at " << s.at_ms << " ms";
    }
}

TEST_F(TextFields, ASelectionIsUnderlinedWhileFocused) {
    make(a, "abcdef");
    // Set before the focus is given, so the underline found later also shows that taking the focus
    // keeps the selection.
    a.caret = 4, a.anchor = 1;
    a.draw(true, false);
    EXPECT_TRUE(lines_drawn().empty()) << "not focused";
    a.focus();
    overlay_2d.reset_batch();
    a.draw(true, false);
    const std::vector<Line> lines = lines_drawn();
    ASSERT_EQ(lines.size(), 1u);
    // The line runs from index 1 at 100 + 10 to index 4 at 100 + 43, on the last row of the field,
    // 50 + 14 - 1 = 63.
    EXPECT_EQ(lines[0].x1, 110);
    EXPECT_EQ(lines[0].x2, 143);
    EXPECT_EQ(lines[0].y1, 63);
}

} // namespace
