// Fonts: loading .FIN tables and scanning grid textures, measuring, and drawing one line into the 2D
// overlay (clipping, ellipsis with its hover area, underscore highlight, right and centred text).
#include "gx2d/font2d.h"
#include "gx2d/help_text.h"
#include "tests/gx2d/font_fixture.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::DrawnQuad;

// Gives the plain font tests their own suite name and is the base of the fixtures below.
class FontTest : public test::FontBench {};

// ---- Measuring ----

struct Measure {
    // One call of text_width with its expected width and line count. An n of -1 takes the whole
    // text, a wrap of 0 does not wrap, and upper measures the text as capitals.
    const char* name;
    const char* text;
    int32_t n, wrap;
    int16_t spacing;
    uint8_t upper;
    float scale;
    int16_t width;
    int32_t lines;
};

// GoogleTest finds this overload by the type's namespace and prints the case's name with it, not
// the raw bytes of the struct.
void PrintTo(const Measure& m, std::ostream* out) { *out << m.name; }

class FontMeasure : public FontTest, public ::testing::WithParamInterface<Measure> {};

TEST_P(FontMeasure, WidthAndLines) {
    const Measure& m = GetParam();
    load_test_font();
    // Set after loading, because load stores a spacing of its own.
    font.spacing = m.spacing;
    EXPECT_EQ(font.text_width(m.text, m.n, m.wrap, m.upper, m.scale), m.width);
    // text_width leaves its line count in this global, so it has to be read before the next
    // measurement.
    EXPECT_EQ(font_last_line_count, m.lines);
}

// In the test font a letter is 10 wide, a space 5 and an underscore 8. "ab" is 10 + 1 + 10 = 21,
// the tab case 10 + 1 + 8 * 5 + 1 + 10 = 62, and "a_bc_d" is 4 * 10 + 2 * 8 + 5 * 1 = 61. Capitals
// have no glyph and take a space each: 5 + 1 + 5 = 11. Two words of 50 do not fit in 60 with the
// space between them, so they make two lines and the width reported is the wrap.
INSTANTIATE_TEST_SUITE_P(
    Texts, FontMeasure,
    ::testing::Values(Measure{"two_glyphs", "ab", -1, 0, 1, 0, 1.0f, 21, 1},
                      Measure{"tab_is_eight_spaces", "a\tb", -1, 0, 1, 0, 1.0f, 62, 1},
                      Measure{"blank", "a b", -1, 0, 1, 0, 1.0f, 27, 1},
                      Measure{"glyphless_capital_advances_a_space", "aBc", -1, 0, 1, 0, 1.0f, 27, 1},
                      Measure{"code_below_first",
                              "a\x01"
                              "c",
                              -1, 0, 1, 0, 1.0f, 27, 1},
                      Measure{"first_n_characters", "abc", 1, 0, 1, 0, 1.0f, 10, 1},
                      Measure{"widest_line", "ab\nabc", -1, 0, 1, 0, 1.0f, 33, 2}, // a line feed keeps its spacing,
                      Measure{"trailing_line_feed_counts_no_line", "ab\n", -1, 0, 1, 0, 1.0f, 22, 1},
                      Measure{"word_wider_than_wrap_counts_as_wrap", "aaaaaaaaaaaaaaa", -1, 100, 0, 0, 1.0f, 100, 1},
                      Measure{"wrapped_words", "aaaaa aaaaa", -1, 60, 0, 0, 1.0f, 60, 2},
                      Measure{"scaled", "ab", -1, 0, 1, 0, 2.0f, 42, 1},
                      Measure{"upper_case_has_no_glyphs_here", "ab", -1, 0, 1, 1, 1.0f, 11, 1},
                      Measure{"underscores_count_when_measured", "a_bc_d", -1, 0, 1, 0, 1.0f, 61, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontTest, BlockHeightOfThreeLines) {
    load_test_font();
    // Called for its side effect: block_height uses the line count this leaves behind. Three lines
    // of 12 and two gaps of 4 make 44.
    font.text_width("a\nb\nc", -1, 0, 0, 1.0f);
    EXPECT_EQ(font.block_height(4, 1.0f), 3 * 12 + 2 * 4);
    EXPECT_EQ(font.line_height(1.5f), 18);
}

// Codes 31 and 128 lie just outside the font's range of 32 to 127. 'B' is inside it but has no
// width, and glyph reports both in the same way, with null.
TEST_F(FontTest, GlyphsOutsideTheRangeOrWithoutWidthAreAbsent) {
    load_test_font();
    EXPECT_EQ(font.glyph(31), nullptr);
    EXPECT_EQ(font.glyph(128), nullptr);
    EXPECT_EQ(font.glyph('B'), nullptr);
    ASSERT_NE(font.glyph('q'), nullptr);
    // The letters stand 11 texels apart, so 'q', sixteen places after 'a', starts at 176.
    EXPECT_EQ(font.glyph('q')->tx1, ('q' - 'a') * 11);
    EXPECT_EQ(font.glyph('q')->code, uint32_t('q'));
}

// Calls on a font that was not loaded must be harmless: the width is 0, draw_text hands back its
// starting x of 40, and no quad is added.
TEST_F(FontTest, AnUnloadedFontDrawsAndMeasuresNothing) {
    EXPECT_EQ(font.text_width("abc", -1, 0, 0, 1.0f), 0);
    EXPECT_EQ(font.draw_text(40, 10, "abc", 0xFFFFFFFF), 40);
    EXPECT_EQ(font.draw_wrapped(0, 0, 100, 100, "abc", 0xFFFFFFFF, 0, 1, 1, 1, 2, 0, 1, 1, 0, -1, 0), 0);
    EXPECT_TRUE(quads().empty());
}

// ---- Loading ----

TEST_F(FontTest, LoadTakesTheTableAndTheTextureOfTheFontsName) {
    load_test_font();
    EXPECT_EQ(font.loaded, 1);
    EXPECT_STREQ(font.name, "TESTFONT");
    EXPECT_EQ(font.first, 32);
    EXPECT_EQ(font.last, 127);
    EXPECT_EQ(font.line_height_value, 12);
    EXPECT_EQ(font.box_height, 14);
    EXPECT_EQ(font.space_width, 5);
    ASSERT_NE(font.texture, nullptr);
    EXPECT_EQ(font.texture->width, 288u);
    EXPECT_EQ(texture_manager.load_setting(), 5); // the mode word is back
    // Loading again frees first; a width trim comes off every glyph.
    ASSERT_EQ(font.load("TESTFONT", 2, 3), 1);
    // The third argument of load is the trim: 10 - 3 = 7.
    EXPECT_EQ(font.glyph('a')->width, 7);
    EXPECT_EQ(font.spacing, 2);
    font.free();
    EXPECT_EQ(font.texture, nullptr);
    EXPECT_EQ(font.glyph('a'), nullptr);
}

// The table is opened under the full name, but the texture under the name the font keeps, which
// holds 31 characters. The two files are therefore written under different names, and the load
// succeeds only if both are looked up that way.
TEST_F(FontTest, ANameIsCutAt31Characters) {
    const std::string long_name = "a_font_name_of_forty_characters_long_abc";
    ASSERT_EQ(long_name.size(), 40u);
    dir.write("FONT/" + long_name + ".FIN", test::test_font_fin("x"));
    dir.write("TEXTURE/" + long_name.substr(0, 31) + ".TGA", tools::tga_file(test::test_font_data().picture, 32));
    ASSERT_EQ(font.load(long_name.c_str(), 1, 0), 1);
    EXPECT_EQ(std::string(font.name), long_name.substr(0, 31));
}

// A damaged .FIN table and the fault that must be reported for it.
struct BadFin {
    const char* name;
    std::string bytes;
    // A regular expression, not plain text: a bare dot stands for the path separator and an
    // escaped one for a real full stop.
    const char* report; // what the report says after the font's name
};

void PrintTo(const BadFin& b, std::ostream* out) { *out << b.name; }

class FontBadFiles : public FontTest, public ::testing::WithParamInterface<BadFin> {
protected:
    void SetUp() override {
        ::setenv("TW_HEADLESS", "1", 1);
        // The threadsafe style starts the test program anew for the child process, which avoids
        // forking while other threads may be running.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        FontTest::SetUp();
    }
};

// The font's own report, then the file and what is wrong with it.
TEST_P(FontBadFiles, EndWithTheFontsReportNamingTheFileAndTheFault) {
    dir.write("FONT/TESTFONT.FIN", GetParam().bytes);
    // load has to end the process with exit code 254. The pattern is anchored at the start, so the
    // font's own warning must come before the fault.
    EXPECT_EXIT(font.load("TESTFONT", 1, 0), ::testing::ExitedWithCode(254),
                std::string("^Warning! Cannot initialize font \"TESTFONT\"! ") + GetParam().report + "\n");
}

// Returns a valid table with only its character range changed. The two codes are 16-bit values at
// bytes 32 to 35, low byte first: 200 is stored as 0xC8, 0x00.
std::string with_range(uint16_t first, uint16_t last) {
    std::string b = test::test_font_fin("TESTFONT");
    b[32] = char(first & 0xFF);
    b[33] = char(first >> 8);
    b[34] = char(last & 0xFF);
    b[35] = char(last >> 8);
    return b;
}

// The numbers in the reports follow from the layout of a 48-byte header and 14 bytes for each
// character. The codes 32 to 127 are 96 characters and need 48 + 96 * 14 = 1392 bytes; a table cut
// after ten records has 48 + 140 = 188. The range 0 to 65535 counts 65536 characters, one more
// than 16 bits can hold.
INSTANTIATE_TEST_SUITE_P(
    Tables, FontBadFiles,
    ::testing::Values(
        BadFin{"reversed_range", with_range(200, 127),
               "FONT.TESTFONT\\.FIN is damaged: its characters run backwards, from 200 down to 127\\."},
        BadFin{"too_many_characters", with_range(0, 65535),
               "FONT.TESTFONT\\.FIN is damaged: it claims 65536 characters, more than a font can hold\\."},
        BadFin{"records_missing", test::test_font_fin("TESTFONT").substr(0, 48 + 14 * 10),
               "FONT.TESTFONT\\.FIN is cut short: its 96 characters need 1392 bytes, but it holds 188\\."},
        BadFin{"header_cut", test::test_font_fin("TESTFONT").substr(0, 40),
               "FONT.TESTFONT\\.FIN is cut short: it holds 40 bytes, less than its 48-byte header\\."}),
    [](const auto& info) { return std::string(info.param.name); });

// The table is sound here and only the texture is absent. This test runs without a parameter, so
// it must not call GetParam.
TEST_F(FontBadFiles, AMissingTextureEndsWithTheFontsReport) {
    dir.write("FONT/NOTEX.FIN", test::test_font_fin("NOTEX"));
    EXPECT_EXIT(font.load("NOTEX", 1, 0), ::testing::ExitedWithCode(254),
                "Cannot initialize font \"NOTEX\"! Its picture NOTEX .* is in none of the texture folders\\.");
}

// ---- Grid fonts ----

class GridFont : public FontTest {
protected:
    // Digits and punctuation in cells of 16, ten to a row, drawn by the font generator.
    void generate() {
        // The 25 codes from 33 to 57, ten to a row, fill two rows and half of a third. The picture
        // goes into the texture folder, and the glyph boxes stay in generated to be compared with
        // what the font scans.
        std::string error;
        ASSERT_TRUE(tools::parse_font_description(
            "face DejaVuSans-Bold.ttf\nsize 12\nstyle outline\ncodes 33 57\nlayout grid 16 16 10 1\n", description,
            error))
            << error;
        ASSERT_TRUE(tools::generate_font(description, tools::default_face_folder(), generated, error)) << error;
        dir.write("TEXTURE/GRID.TGA", tools::tga_file(generated.picture, 32));
    }
    tools::FontDescription description;
    tools::GeneratedFont generated;
};

// The font sees only the picture, and has to find by its inked texels the same boxes the generator
// placed. The width of 171 is one border column plus ten cells of 16 with a column after each.
TEST_F(GridFont, AScannedTextureGivesBackTheGeneratorsGlyphBoxes) {
    generate();
    ASSERT_EQ(generated.picture.width, 1u + 10 * 17);
    ASSERT_EQ(font.init_from_image("GRID", 16, 16, 10, 33, 57, 1, 1, 0), 1);
    int inked = 0;
    for (uint32_t c = 33; c <= 57; ++c) {
        const tools::GeneratedGlyph& g = generated.glyphs[c - 33];
        // A glyph without ink has no box to compare. The count of 25 after the loop makes sure
        // that no code was passed over this way.
        if (g.width <= 0) continue;
        ++inked;
        const Glyph* s = font.glyph(c);
        ASSERT_NE(s, nullptr) << c;
        EXPECT_EQ(s->tx1, g.tx1) << c;
        EXPECT_EQ(s->ty1, g.ty1) << c;
        EXPECT_EQ(s->tx2, g.tx2) << c;
        EXPECT_EQ(s->ty2, g.ty2) << c;
        EXPECT_EQ(s->width, g.width) << c;
        EXPECT_EQ(s->height, g.height) << c;
        EXPECT_EQ(s->y_offset, g.y_offset) << c;
    }
    EXPECT_EQ(inked, 25);
    EXPECT_EQ(font.max_width, generated.max_width);
    EXPECT_EQ(font.max_height, generated.max_height);
    EXPECT_EQ(font.box_height, generated.box_height);
    // A scanned font has no stored line height, so it takes the tallest glyph's.
    EXPECT_EQ(font.line_height_value, font.max_height);
    // The space is as wide as the '1'; letters have no glyph and advance by it.
    EXPECT_EQ(font.space_width, font.glyph('1')->width);
    EXPECT_EQ(font.glyph('A'), nullptr);
    EXPECT_EQ(font.text_width("A", -1, 0, 0, 1.0f), font.space_width);
}

TEST_F(GridFont, CellsOutsideTheTextureGetNoGlyph) {
    generate();
    // Three rows of ten cells: codes 33 to 62 lie inside, the rest of 33..90 beyond the bottom.
    ASSERT_EQ(font.init_from_image("GRID", 16, 16, 10, 33, 90, 1, 1, 0), 1);
    EXPECT_NE(font.glyph('9'), nullptr);
    const Glyph* empty = font.glyph(60); // an empty cell inside: one texel at its bottom right
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->width, 1);
    EXPECT_EQ(empty->height, 1);
    // Code 60 is number 27 in the grid, so it stands in column 7 of the third row. That cell
    // starts at 1 + 7 * 17 = 120, and its last texel is 15 further on.
    EXPECT_EQ(empty->tx1, 1 + 7 * 17 + 15);
    // Code 63 is number 30, the first cell of a fourth row that the picture does not have.
    for (uint32_t c = 63; c <= 90; ++c) EXPECT_EQ(font.glyph(c), nullptr) << c;
}

// The headless setting and the death test style are set here because this fixture does not share
// the SetUp of FontBadFiles.
TEST_F(GridFont, AMissingTextureEndsWithTheFontsReport) {
    ::setenv("TW_HEADLESS", "1", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(font.init_from_image("NOGRID", 16, 16, 10, 33, 57, 1, 1, 0), ::testing::ExitedWithCode(254),
                "Cannot initialize font \"NOGRID\"! Its picture NOGRID .* is in none of the texture folders\\.");
}

// ---- Drawing one line ----

TEST_F(FontTest, GlyphsBecomeQuadsAtTheirOffsets) {
    load_test_font();
    // a covers 20 to 29 and b 31 to 40. The pen then stands at 42, and the return value is one
    // less.
    EXPECT_EQ(font.draw_text(20, 30, "ab", 0xFF00FF00), 41); // after b's spacing, less one
    auto q = quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].x1, 20);
    EXPECT_EQ(q[0].x2, 29);
    // The glyph's offset of 2 is added to the line's top of 30, and its height of 12 ends it at
    // 43.
    EXPECT_EQ(q[0].y1, 32);
    EXPECT_EQ(q[0].y2, 43);
    EXPECT_EQ(q[0].colour, 0xFF00FF00u);
    EXPECT_EQ(q[0].tx, 0);
    EXPECT_EQ(q[1].x1, 31);
    EXPECT_EQ(q[1].tx, 11);
    EXPECT_EQ(overlay_2d.batch()->material_count(), 1);
    EXPECT_EQ(overlay_2d.batch()->materials[0].texture_mode, 0x10000u | 1u | 0x00u); // selectors 1, 2
}

// With highlighting on, an underscore is not drawn and takes no room; it switches the colour
// instead. The first one turns the highlight on for b and c, the second turns it off for d.
TEST_F(FontTest, UnderscoresSwitchToTheHighlightColour) {
    load_test_font();
    // The same text without highlighting gives the end position to compare with, underscores
    // included.
    int32_t plain = font.draw_text(0, 0, "a_bc_d", 0xFFFFFFFF, -1, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 0, 0);
    // Removes the quads of the first call, so that the four counted below are the letters of the
    // second.
    overlay_2d.reset_batch();
    int32_t highlighted = font.draw_text(0, 0, "a_bc_d", 0xFFFFFFFF, -1, 0, 1, 2, 0, 1.0f, 1.0f, -1, 0, 1, 0xFFFF0000);
    EXPECT_EQ(plain - highlighted, 2 * (8 + 1)); // two underscores narrower
    auto q = quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(q[1].colour, 0xFFFF0000u);
    EXPECT_EQ(q[2].colour, 0xFFFF0000u);
    EXPECT_EQ(q[3].colour, 0xFFFFFFFFu);
}

TEST_F(FontTest, ATextTooLongEndsWithDotsAndAHoverAreaHoldingItAll) {
    load_test_font();
    // Cut at 60 - 3 × (2 + 1) = 51: a, b and c fit; d would end at 52.
    EXPECT_EQ(font.draw_text(10, 5, "abcdefghij", 0xFFFFFFFF, 60), 42);
    auto q = quads();
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[2].x2, 41);
    EXPECT_EQ(q[3].x1, 43); // the dots
    EXPECT_EQ(q[3].x2, 44);
    EXPECT_EQ(q[5].x2, 50);
    // The area covers the text's place up to its right edge and one line down, and holds the uncut
    // text as its title.
    ASSERT_EQ(help_text.areas.size(), 1u);
    const HelpText::Area& a = help_text.areas[0];
    EXPECT_EQ(a.title, "abcdefghij");
    EXPECT_EQ(a.text, "");
    EXPECT_EQ(a.x1, 10);
    EXPECT_EQ(a.y1, 5);
    EXPECT_EQ(a.x2, 60);
    EXPECT_EQ(a.y2, 5 + 12);
    EXPECT_EQ(a.x3, -1);
}

// The last argument turns the dots off, so no room is kept for them: d ends at 52 and still fits,
// while e would end at 63, past 60.
TEST_F(FontTest, WithoutEllipsisATextStopsAtTheRightEdge) {
    load_test_font();
    EXPECT_EQ(font.draw_text(10, 5, "abcdefghij", 0xFFFFFFFF, 60, 0, 1, 2, 0, 1.0f, 1.0f, -1, 1), 53);
    EXPECT_EQ(quads().size(), 4u);
    EXPECT_TRUE(help_text.areas.empty());
}

// A right edge of -1 means the edge of the screen. Text running past it is cut without dots and
// without a hover area.
TEST_F(FontTest, TheScreenEdgeNeverShowsAnEllipsis) {
    load_test_font();
    font.draw_text(770, 5, "abcdefghij", 0xFFFFFFFF, -1);
    auto q = quads();
    ASSERT_EQ(q.size(), 2u); // 770..779, 781..790; the third would pass 799
    EXPECT_EQ(q[1].x2, 790);
    EXPECT_TRUE(help_text.areas.empty());
}

// b covers 11 to 20 and is hidden because it starts left of 20. The result is 32, the same as if
// the three letters had been drawn.
TEST_F(FontTest, TheLeftClipHidesGlyphsButKeepsTheirPlace) {
    load_test_font();
    EXPECT_EQ(font.draw_text(0, 0, "abc", 0xFFFFFFFF, -1, 0, 1, 2, 0, 1.0f, 1.0f, 20), 32);
    auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].x1, 22);
}

TEST_F(FontTest, RightAlignedTextEndsAtItsEdge) {
    load_test_font();
    // The text is 21 wide, so it starts at 200 - 21 + 1 = 180, which is also the value returned.
    EXPECT_EQ(font.draw_text_right(200, 0, "ab", 0xFFFFFFFF), 180);
    auto q = quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].x2, 200);
}

TEST_F(FontTest, CentredTextSitsInTheMiddleAndAWideOneStartsAtTheLeft) {
    load_test_font();
    font.draw_text_centred(100, 0, 140, 20, "ab", 0xFFFFFFFF);
    auto q = quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].x1, 110);   // 100 + (40 - 21 + 1) / 2
    EXPECT_EQ(q[0].y1, 4 + 2); // (20 - 12 + 1) / 2, then the glyph's offset
    overlay_2d.reset_batch();
    // Ten letters are 109 wide, far more than the 40 available. Centring them would start left of
    // the box, so the text begins at its left edge and ends in dots, which registers the hover
    // area.
    font.draw_text_centred(100, 0, 140, 20, "abcdefghij", 0xFFFFFFFF);
    q = quads();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q[0].x1, 100);
    EXPECT_EQ(help_text.areas.size(), 1u);
}

TEST_F(FontTest, VerticallyCentredTextUsesTheBoxHeight) {
    load_test_font();
    font.draw_text_vcentred(5, 0, 40, "a", 0xFFFFFFFF);
    auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    // The box height of 14 gives 27 / 2 = 13, plus the glyph's offset of 2. With the line height
    // of 12 it would be 14 + 2, so the two cannot be confused.
    EXPECT_EQ(q[0].y1, (0 + 40 - 14 + 1) / 2 + 2);
}

// ---- On GL ----

class FontPixels : public test::FontBench {
protected:
    void SetUp() override {
        // Has to be set before the bench's SetUp, which prepares the device.
        use_gl = true;
        FontBench::SetUp();
    }
};

TEST_F(FontPixels, ADrawnWordShowsTheGlyphTexelsWhereTheMetricsPutThem) {
    load_test_font();
    // Only fills the batch; nothing reaches the target until render, so the clear that follows
    // does not wipe the text out.
    font.draw_text(20, 30, "ab", 0xFFFFFFFF, -1, 0, 1, 2, 0);
    device_object.device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    overlay_2d.render();
    test::Image image;
    ASSERT_TRUE(test::read_back(device_object.device, image));
    // White through the texel's alpha over black: the texel alpha is 0x80 + the glyph's code.
    const tools::GeneratedFont data = test::test_font_data();
    for (int32_t k = 0; k < 2; ++k) {
        const Glyph* g = font.glyph(uint32_t('a' + k));
        // Each letter starts 11 pixels after the one before, 10 for its width and 1 for the
        // spacing.
        int32_t left = 20 + k * 11, top = 30 + g->y_offset;
        // Runs one texel past the glyph on every side. That ring must stay black, so a quad
        // shifted or stretched by a pixel is noticed.
        for (int32_t j = -1; j <= g->height; ++j)
            for (int32_t i = -1; i <= g->width; ++i) {
                bool inside = i >= 0 && j >= 0 && i < g->width && j < g->height;
                // Outside the glyph the expected alpha is 0 and the picture is not read, as the
                // ring could lie beyond its edge.
                uint32_t alpha = inside ? data.picture.at(uint32_t(g->tx1 + i), uint32_t(g->ty1 + j)) >> 24 : 0;
                // White blended over black leaves the alpha as the grey level: 'a' is 0x61, its
                // texels have alpha 0xE1, and the pixel is 0xFFE1E1E1.
                uint32_t grey = 0xFF000000u | alpha << 16 | alpha << 8 | alpha;
                ASSERT_TRUE(test::pixel_near(image, uint32_t(left + i), uint32_t(top + j), grey, 3))
                    << "glyph " << k << " texel " << i << "," << j;
            }
    }
}

} // namespace
