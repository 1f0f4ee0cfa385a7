#pragma once
// The game's 15 fonts: empty until make_game_fonts, freed by free_game_fonts.
#include "gx2d/font2d.h"

extern Font font_test;
extern Font font_verdana_10;
extern Font font_verdana_10_bold;
extern Font verdana10_bold_outline;
extern Font verdana10_bold_outline_shadow;
extern Font font_verdana_10_bold_italic;
extern Font font_verdana_10_italic;
extern Font font_verdana_12;
extern Font font_verdana_12_bold;
extern Font verdana12_bold_outline;
extern Font font_verdana_12_italic;
extern Font font_verdana_12_bold_italic;
extern Font font_futura_shadow;
extern Font font_verdana_24_bold;
extern Font font_large;

// How one game font is made: from its .FIN table, or by scanning a grid texture.
struct GameFontSpec {
    Font* font;
    const char* name;
    bool grid;
    int32_t cell_width, cell_height, cells_per_row, first, last, gap;
    int16_t spacing, width_trim;
};

constexpr int game_font_count = 15;
extern const GameFontSpec game_fonts[game_font_count];

// Makes the 15 fonts in their order (a missing file or texture is fatal).
void make_game_fonts();
// Frees them in reverse order.
void free_game_fonts();
