#pragma once
// Bitmap fonts drawn at build time with FreeType from a TrueType face: glyphs for Windows-1252 codes
// rendered into a 32-bit picture (coverage in alpha, all bytes zero where there is no ink), either packed
// row by row with a .FIN glyph table, or laid out cell by cell in the order a grid scan walks them.
// Outline and shadow variants are drawn here.
//
// A description, one setting a line (';' starts a comment):
//   face DejaVuSans-Bold.ttf   the face file, in the face folder
//   size 11                    pixel size of the em
//   style outline shadow       any of plain, outline (a 1-pixel ring), shadow (an offset copy)
//   codes 32 255               first and last character code
//   colour FFFFFF              ink (RRGGBB); outline_colour and shadow_colour likewise
//   layout table 256           packed rows in a texture this wide, with a .FIN table
//   layout grid 14 14 69 1     cells of 14 × 14, 69 per row, 1 texel apart and from the edges
#include "tools/image_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct FontDescription {
    std::string face;
    int32_t size = 12;
    bool outline = false;
    bool shadow = false;
    uint32_t first = 32, last = 255;
    uint32_t colour = 0xFFFFFF, outline_colour = 0x000000, shadow_colour = 0x000000;
    bool grid = false;
    int32_t texture_width = 256;                                         // table layout
    int32_t cell_width = 0, cell_height = 0, cells_per_row = 0, gap = 1; // grid layout
};

// One glyph as placed in the picture: its inked rectangle (inclusive) and, for the table layout, its
// record. Codes without ink have width 0.
struct GeneratedGlyph {
    uint32_t code = 0;
    int16_t y_offset = 0;
    uint16_t tx1 = 0, ty1 = 0, tx2 = 0, ty2 = 0;
    int16_t width = 0, height = 0;
};

struct GeneratedFont {
    Picture picture;
    std::vector<GeneratedGlyph> glyphs; // first..last
    int16_t max_width = 0, max_height = 0, box_height = 0, space_width = 0;
};

bool parse_font_description(const std::string& text, FontDescription& out, std::string& error);
// face_folder holds the face files.
bool generate_font(const FontDescription& description, const std::string& face_folder, GeneratedFont& out,
                   std::string& error);
// The .FIN glyph table of a table-layout font.
std::string fin_file(const GeneratedFont& font, const FontDescription& description, const std::string& texture_name);
// Text in one colour (RRGGBB) drawn onto a picture with a table-layout font's glyphs, left to right from x,
// y at the top of the line; characters the font lacks are skipped. text_width measures it.
void draw_text(Picture& out, const GeneratedFont& font, const std::string& text, int x, int y, uint32_t rgb);
int text_width(const GeneratedFont& font, const std::string& text);
// The folder of the DejaVu faces the build uses.
std::string default_face_folder();
// The Unicode code point of a Windows-1252 code (0 for the five undefined ones).
uint32_t windows_1252_code_point(uint32_t code);

} // namespace tools
