#pragma once
// Bitmap fonts: glyph rectangles of one texture, made from a .FIN glyph table or by scanning a texture laid
// out as a grid of cells. A font measures texts, draws them on one line into the 2D overlay (clipped,
// with an ellipsis, right-aligned or centred) and lays longer texts out in boxes (wrapped with scrolling
// and a reveal count, or aligned line by line).
//
// Lengths are scaled by the horizontal (sx) or vertical (sy) scale and rounded half away from zero.
// Colours are 0xAARRGGBB. The three selectors are the overlay quad's colour, alpha and filter selectors.
//
/// A font owns its glyph array and one reference on its texture.
#include <cstdint>

class Texture;

struct Glyph {
    int16_t y_offset;            // from the top of the line
    uint16_t tx1, ty1, tx2, ty2; // source rectangle in texels, inclusive
    int16_t width;
    int16_t height;
    uint32_t code;
    uint8_t reserved[8];
};

class Font {
public:
    static constexpr int name_size = 32; // 31 characters and a terminator

    Font() = default;
    ~Font() { free(); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // From FONT\<name>.FIN and the texture of that name. A missing file or texture, or a table whose code
    // range is reversed or whose records the file does not hold, is fatal. 1 on success.
    int32_t load(const char* font_name, int16_t new_spacing, int16_t trim);
    // By scanning the texture of that name as a grid of cells, one per code from first to last. 1 on success.
    int32_t init_from_image(const char* font_name, int32_t cell_width, int32_t cell_height, int32_t cells_per_row,
                            int32_t first_code, int32_t last_code, int32_t gap, int16_t new_spacing, int16_t trim);
    // Back to the empty font.
    void free();

    // The glyph of a code, null outside first..last or when its width is below 1.
    const Glyph* glyph(uint32_t c) const;
    int16_t line_height(float scale) const;

    // Width of the first n characters (all when n < 0); wrap 0 keeps one line per line feed. Sets the line
    // count that block_height reads.
    int16_t text_width(const char* text, int32_t n, int32_t wrap, uint8_t upper, float scale) const;
    // lines × line height + (lines - 1) × line gap for the last measured text.
    int16_t block_height(int32_t line_gap, float scale) const;

    // Draws on one line from (x, y); right -1 is the screen's right edge. A text wider than right - x + 1 is
    // cut, with "..." and a hover area carrying the whole text unless no_ellipsis is set. With underscore
    // highlight an underscore is not drawn and switches to the highlight colour (a _word_ shows in it).
    // Returns the x after the last character drawn, minus 1.
    int32_t draw_text(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t right = -1, uint8_t upper = 0,
                      int32_t colour_selector = 1, int32_t alpha_selector = 2, int32_t filter_selector = 0,
                      float sx = 1.0f, float sy = 1.0f, int32_t left_clip = -1, uint8_t no_ellipsis = 0,
                      uint8_t underscore_highlight = 0, uint32_t highlight = 0) const;
    // Ends the text at x_right; returns where it starts.
    int32_t draw_text_right(int32_t x_right, int32_t y, const char* text, uint32_t colour, uint8_t upper = 0,
                            int32_t colour_selector = 1, int32_t alpha_selector = 2, int32_t filter_selector = 0,
                            float sx = 1.0f, float sy = 1.0f) const;
    void draw_text_centred(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                           uint8_t upper = 0, int32_t colour_selector = 1, int32_t alpha_selector = 2,
                           int32_t filter_selector = 0, float sx = 1.0f, float sy = 1.0f) const;
    void draw_text_vcentred(int32_t x, int32_t y1, int32_t y2, const char* text, uint32_t colour, int32_t right = -1,
                            uint8_t upper = 0, int32_t colour_selector = 1, int32_t alpha_selector = 2,
                            int32_t filter_selector = 0, float sx = 1.0f, float sy = 1.0f) const;

    // Word-wraps the text in the box, drawing when draw is set: lines before first_line are laid out but
    // neither drawn nor given height; a reveal count other than -1 draws only that many glyphs. A backquote
    // indents the following glyphs at the left edge up to the next line feed. Sets the wrapped line count
    // and the resume position (where the text continues after the box). 0 when nothing can be placed.
    int32_t draw_wrapped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                         int32_t line_gap, int32_t first_line, uint8_t draw, int32_t colour_selector,
                         int32_t alpha_selector, int32_t filter_selector, float sx, float sy,
                         uint8_t underscore_highlight, int32_t reveal, uint32_t highlight) const;
    // Line by line, each left-aligned (1), centred (2) or right-aligned (3), the block centred vertically.
    void draw_aligned(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                      int32_t line_gap, uint8_t upper, int32_t colour_selector, int32_t alpha_selector,
                      int32_t filter_selector, float sx, float sy, int32_t alignment) const;
    // Lines the text takes in boxes like this one, and lines of the first box. A box lower than one line
    // counts zero lines.
    void count_lines(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, int32_t line_gap,
                     int32_t& total_lines, int32_t& first_box_lines, float sx, float sy) const;

    uint8_t loaded = 0;
    char name[name_size] = {};
    Texture* texture = nullptr;
    uint16_t first = 0, last = 0;
    int16_t max_width = 0;
    int16_t max_height = 0;
    int16_t box_height = 0;
    int16_t line_height_value = 0;
    int16_t space_width = 0;
    int16_t spacing = 0;
    int16_t width_trim = 0;
    Glyph* glyphs = nullptr;
    int16_t glyph_count = 0;

private:
    void set_name(const char* font_name);
    // The line's (x .. x + w - 1, top ..) quad of a glyph into the overlay.
    void draw_glyph(const Glyph& g, int32_t x, int32_t top, int32_t w, int32_t h, uint32_t colour,
                    int32_t colour_selector, int32_t alpha_selector, int32_t filter_selector) const;
    int32_t draw_line_of(const char* begin, const char* end, int32_t x1, int32_t y, int32_t x2, uint32_t colour,
                         uint8_t upper, int32_t colour_selector, int32_t alpha_selector, int32_t filter_selector,
                         float sx, float sy, int32_t alignment) const;
};

// Shared by every font: the line count of the last measured text; the line count and the resume position
// of the last wrapped text. Read right after the call that set them.
extern int32_t font_last_line_count;
extern int32_t font_wrapped_lines;
extern const char* font_resume_position;
// Back to the start values (tests).
void reset_font_state();
