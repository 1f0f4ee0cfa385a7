/*
 * Defines the game's font objects and builds or frees them all from one table. Each row points at
 * its font and says whether it comes from a glyph table or from a grid texture, so a new font
 * needs an object, a row and a higher game_font_count.
 */
#include "gx2d/game_fonts.h"

Font font_test;
Font font_verdana_10;
Font font_verdana_10_bold;
Font verdana10_bold_outline;
Font verdana10_bold_outline_shadow;
Font font_verdana_10_bold_italic;
Font font_verdana_10_italic;
Font font_verdana_12;
Font font_verdana_12_bold;
Font verdana12_bold_outline;
Font font_verdana_12_italic;
Font font_verdana_12_bold_italic;
Font font_futura_shadow;
Font font_verdana_24_bold;
Font font_large;

// Rows with grid false leave the cell and code fields at zero, since load takes only the name,
// spacing and trim. In the rows with codes 33 to 57 the 25 codes fill a single row of 25 cells.
const GameFontSpec game_fonts[game_font_count] = {
    {&font_test, "FontTest", true, 16, 16, 37, 33, 255, 1, 1, 0},
    {&font_verdana_10, "font_verdana_10", false, 0, 0, 0, 0, 0, 0, 1, 0},
    {&font_verdana_10_bold, "font_verdana_10_bold", false, 0, 0, 0, 0, 0, 0, 1, 0},
    {&verdana10_bold_outline, "verdana10_bold_outline", true, 14, 14, 69, 33, 255, 1, 0, 0},
    {&verdana10_bold_outline_shadow, "verdana10_bold_outline_shadow", true, 17, 17, 56, 33, 255, 1, 0, 0},
    {&font_verdana_10_bold_italic, "font_verdana_10_bold_italic", false, 0, 0, 0, 0, 0, 0, 1, 0},
    {&font_verdana_10_italic, "font_verdana_10_italic", false, 0, 0, 0, 0, 0, 0, 1, 0},
    {&font_verdana_12, "font_verdana_12", false, 0, 0, 0, 0, 0, 0, 1, 0},
    {&font_verdana_12_bold, "font_verdana_12_bold", false, 0, 0, 0, 0, 0, 0, 1, 0},
    {&verdana12_bold_outline, "verdana12_bold_outline", true, 16, 16, 60, 33, 255, 1, 0, 0},
    {&font_verdana_12_italic, "font_verdana_12_italic", false, 0, 0, 0, 0, 0, 0, 1, 0},
    {&font_verdana_12_bold_italic, "font_verdana_12_bold_italic", false, 0, 0, 0, 0, 0, 0, 1, 0},
    {&font_futura_shadow, "FUTURA XBLK 20 BOLD SHADOW crop", true, 28, 28, 25, 33, 57, 1, 1, 0},
    {&font_verdana_24_bold, "font_verdana_24_bold", false, 0, 0, 0, 0, 0, 0, 1, 0},
    {&font_large, "large font", true, 28, 28, 25, 33, 57, 1, 1, 0},
};

void make_game_fonts() {
    for (const GameFontSpec& f : game_fonts) {
        if (f.grid)
            f.font->init_from_image(f.name, f.cell_width, f.cell_height, f.cells_per_row, f.first, f.last, f.gap,
                                    f.spacing, f.width_trim);
        else f.font->load(f.name, f.spacing, f.width_trim);
    }
}

void free_game_fonts() {
    // The test reads i before lowering it, so the body sees 14 down to 0.
    for (int i = game_font_count; i-- > 0;) game_fonts[i].font->free();
}
