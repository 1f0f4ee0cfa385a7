// Texts in boxes: word wrap with scrolling, reveal and broken long words, resume positions and line
// counts, and aligned lines centred as a block.
#include "gx2d/font2d.h"
#include "tests/gx2d/font_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::DrawnQuad;

class FontLayout : public test::FontBench {
protected:
    void SetUp() override {
        FontBench::SetUp();
        if (IsSkipped()) return;
        load_test_font();
    }
    int32_t wrap(int32_t x2, int32_t y2, const char* text, int32_t first_line = 1, int32_t reveal = -1,
                 uint8_t draw = 1) {
        return font.draw_wrapped(0, 0, x2, y2, text, 0xFFFFFFFF, 2, first_line, draw, 1, 2, 0, 1.0f, 1.0f, 0, reveal,
                                 0);
    }
    // Tops and lefts of the drawn glyphs, and the glyphs' letters by their texture column.
    std::string letters() const {
        std::string out;
        for (const DrawnQuad& q : quads()) out += q.ty == 0 ? char('a' + q.tx / 11) : '?';
        return out;
    }
};

// Lines are 12 high with a gap of 2: line n's glyphs start at y = 14 × n + 2.

TEST_F(FontLayout, FirstLineThreeSkipsTwoLinesAndDrawsTheThirdAtTheTop) {
    ASSERT_EQ(wrap(99, 99, "ab\ncd\nef\ngh", 3), 1);
    EXPECT_EQ(letters(), "efgh");
    auto q = quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].y1, 2);
    EXPECT_EQ(q[2].y1, 16);
    EXPECT_EQ(font_wrapped_lines, 4);
}

TEST_F(FontLayout, ARevealCountDrawsOnlyThatManyGlyphs) {
    ASSERT_EQ(wrap(99, 99, "abc def", 1, 5), 1);
    EXPECT_EQ(letters(), "abcde");
}

TEST_F(FontLayout, ALongWordIsBrokenAtTheEdge) {
    // 50 wide: four glyphs (0, 11, 22, 33) fit, the fifth would end at 53.
    ASSERT_EQ(wrap(49, 99, "aaaaaaa"), 1);
    auto q = quads();
    ASSERT_EQ(q.size(), 7u);
    EXPECT_EQ(q[3].x1, 33);
    EXPECT_EQ(q[3].y1, 2);
    EXPECT_EQ(q[4].x1, 0);
    EXPECT_EQ(q[4].y1, 16);
    EXPECT_EQ(font_wrapped_lines, 2);
}

TEST_F(FontLayout, WordsMoveToTheNextLineWhole) {
    ASSERT_EQ(wrap(49, 99, "ab cd ef"), 1);
    auto q = quads();
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[2].x1, 28); // "cd" after "ab" and a blank
    EXPECT_EQ(q[4].x1, 0);  // "ef" on the second line
    EXPECT_EQ(q[4].y1, 16);
    EXPECT_EQ(font_wrapped_lines, 2);
}

TEST_F(FontLayout, TheBoxBottomStopsTheLayoutAndTellsWhereToResume) {
    const char* text = "ab\ncd\nef";
    // Two lines fit: 0..11 and 14..25.
    ASSERT_EQ(wrap(99, 25, text), 1);
    EXPECT_EQ(letters(), "abcd");
    EXPECT_EQ(font_resume_position, text + 6);
    EXPECT_EQ(font_wrapped_lines, 2);
}

TEST_F(FontLayout, ABoxLowerThanOneLinePlacesNothing) {
    EXPECT_EQ(wrap(99, 10, "ab"), 0);
    EXPECT_TRUE(quads().empty());
}

TEST_F(FontLayout, ABackquoteIndentsTheLeftEdgeUntilTheLineFeed) {
    ASSERT_EQ(wrap(49, 99, "`ab cd ef\ngh"), 1);
    auto q = quads();
    ASSERT_EQ(q.size(), 8u);
    EXPECT_EQ(q[0].x1, 10); // two blanks in
    EXPECT_EQ(q[4].x1, 10); // the wrapped line too
    EXPECT_EQ(q[6].x1, 0);  // after the line feed
}

TEST_F(FontLayout, CountLinesAddsUpBoxesAndStopsOnATinyBox) {
    int32_t total = -1, first = -1;
    // Two lines to a box, five lines of text.
    font.count_lines(0, 0, 99, 25, "a\nb\nc\nd\ne", 2, total, first, 1.0f, 1.0f);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(first, 2);
    EXPECT_TRUE(quads().empty());
    font.count_lines(0, 0, 99, 5, "a\nb\nc", 2, total, first, 1.0f, 1.0f);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(first, 0);
}

TEST_F(FontLayout, CountLinesMovesOnPastAWordWiderThanTheBox) {
    int32_t total = -1, first = -1;
    font.count_lines(0, 0, 5, 99, "ab", 2, total, first, 1.0f, 1.0f);
    EXPECT_GE(total, 1);
}

struct Aligned {
    const char* name;
    int32_t alignment;
    const char* text;
    // Left x and top y of the first glyph of each line.
    std::vector<std::pair<int32_t, int32_t>> starts;
};

void PrintTo(const Aligned& a, std::ostream* out) { *out << a.name; }

class FontAligned : public FontLayout, public ::testing::WithParamInterface<Aligned> {};

TEST_P(FontAligned, LinesSitWhereTheirAlignmentPutsThem) {
    const Aligned& a = GetParam();
    font.draw_aligned(0, 0, 199, 99, a.text, 0xFFFFFFFF, 2, 0, 1, 2, 0, 1.0f, 1.0f, a.alignment);
    std::vector<std::pair<int32_t, int32_t>> starts;
    int32_t last_top = -1;
    for (const DrawnQuad& q : quads())
        if (q.y1 != last_top) {
            starts.emplace_back(q.x1, q.y1);
            last_top = q.y1;
        }
    EXPECT_EQ(starts, a.starts);
}

// Two lines: the first pass ends with its last line at 14, so the block starts at (99 - 14 - 14 + 1) / 2 = 36.
INSTANTIATE_TEST_SUITE_P(Alignments, FontAligned,
                         ::testing::Values(Aligned{"left", 1, "ab\nabc", {{0, 38}, {0, 52}}},
                                           Aligned{"centred", 2, "ab\nabc", {{89, 38}, {84, 52}}},
                                           Aligned{"right_pair_centred", 3, "ab\nabc", {{179, 38}, {168, 52}}},
                                           Aligned{"one_line_centred_vertically", 1, "ab", {{0, 45}}},
                                           Aligned{"blanks_break_lines",
                                                   1,
                                                   "abcdefghij abcdefghij", // 109 each: the second goes below
                                                   {{0, 38}, {0, 52}}},
                                           Aligned{"leading_blanks_dropped", 1, "   ab", {{0, 45}}},
                                           Aligned{"unknown_alignment_draws_nothing", 7, "ab", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontLayout, AlignedRightLinesEndAtTheEdge) {
    font.draw_aligned(0, 0, 199, 99, "ab\nabc", 0xFFFFFFFF, 2, 0, 1, 2, 0, 1.0f, 1.0f, 3);
    auto q = quads();
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[1].x2, 199);
    EXPECT_EQ(q[4].x2, 199);
}

TEST_F(FontLayout, AnAlignedLineLongerThanItsBufferIsCut) {
    std::string text(700, 'a');
    font.draw_aligned(0, 0, 20000, 99, text.c_str(), 0xFFFFFFFF, 2, 0, 1, 2, 0, 1.0f, 1.0f, 1);
    // The line is cut at 511 characters; the screen edge stops the drawing before that.
    EXPECT_EQ(quads().size(), 72u); // at 0, 11, ... 781
}

} // namespace
