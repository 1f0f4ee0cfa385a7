// The 15 game fonts made from the demo game folder: the nine .FIN fonts with their textures and the six
// grid textures scanned, each with the glyphs its codes promise.
#include "gx2d/game_fonts.h"
#include "tests/gx2d/font_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GameFonts : public test::FontBench {
protected:
    void SetUp() override {
        FontBench::SetUp();
        if (IsSkipped()) return;
        root = std::make_unique<test::GameDataRoot>();
    }
    void TearDown() override {
        free_game_fonts();
        root.reset();
        FontBench::TearDown();
    }
    std::unique_ptr<test::GameDataRoot> root;
};

TEST_F(GameFonts, AllFifteenLoadFromTheGameFolder) {
    make_game_fonts();
    for (const GameFontSpec& f : game_fonts) {
        const Font& font = *f.font;
        SCOPED_TRACE(f.name);
        ASSERT_EQ(font.loaded, 1);
        EXPECT_STREQ(font.name, f.name);
        ASSERT_NE(font.texture, nullptr);
        EXPECT_EQ(font.spacing, f.spacing);
        EXPECT_GT(font.line_height_value, 6);
        EXPECT_GE(font.box_height, font.line_height_value);
        ASSERT_NE(font.glyph('7'), nullptr);
        EXPECT_GT(font.text_width("12:30", -1, 0, 0, 1.0f), 0);
        if (f.grid) {
            EXPECT_EQ(font.first, f.first);
            EXPECT_EQ(font.last, f.last);
            EXPECT_EQ(font.space_width, font.glyph('1')->width);
            // Cells laid out as the scan walks them: the texture is exactly as wide as its cells.
            EXPECT_EQ(font.texture->width, uint32_t(f.gap + f.cells_per_row * (f.cell_width + f.gap)));
        }
        if (f.grid && f.last == 57) {
            EXPECT_EQ(font.glyph('A'), nullptr); // digits and punctuation only
        } else {
            EXPECT_NE(font.glyph('A'), nullptr);
            EXPECT_NE(font.glyph(0xE9), nullptr); // é
            EXPECT_NE(font.glyph(0x80), nullptr); // €
        }
        if (!f.grid) {
            EXPECT_EQ(font.first, 32);
            EXPECT_EQ(font.last, 255);
            EXPECT_GT(font.space_width, 0);
        }
    }
    // Bigger faces measure wider.
    EXPECT_LT(font_verdana_10.text_width("Harbour Park", -1, 0, 0, 1.0f),
              font_verdana_12.text_width("Harbour Park", -1, 0, 0, 1.0f));
    EXPECT_LT(font_verdana_12_bold.text_width("Harbour Park", -1, 0, 0, 1.0f),
              font_verdana_24_bold.text_width("Harbour Park", -1, 0, 0, 1.0f));
    free_game_fonts();
    for (const GameFontSpec& f : game_fonts) EXPECT_EQ(f.font->loaded, 0) << f.name;
}

} // namespace
