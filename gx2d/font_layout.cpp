// Texts laid out in boxes: word wrap with scrolling and reveal, aligned lines, and line counts.
#include "engine/misc.h"
#include "engine/text/text_encoding.h"
#include "gx2d/font2d.h"

#include <algorithm>
#include <cstring>

namespace {

// Ends the text just as a zero does in draw_wrapped and count_lines.
constexpr uint32_t end_mark = 26;
constexpr uint32_t backquote = 0x60;
constexpr size_t line_buffer_size = 512;

int32_t scaled(int32_t length, float scale) { return Misc::round(double(length) * double(scale)); }
const char* next_char(const char* p) { return text_encoding.advance(p); }
uint32_t char_at(const char* p) { return text_encoding.current_char(p); }
// Underscores and backquotes belong to the word around them, so neither is a place to wrap.
bool is_word_char(uint32_t c) { return c != ' ' && c != '\t' && c != '\n' && c != 0 && c != end_mark; }

} // namespace

// Works word by word. Each turn measures the word at p from the current x, then places it together
// with its separator, or moves to a new line and measures it again, or splits it when it already
// starts at the left edge. count_lines runs this same code with draw off, so counted and drawn
// lines agree for equal boxes and scales.
int32_t Font::draw_wrapped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                           int32_t line_gap, int32_t first_line, uint8_t draw, int32_t colour_selector,
                           int32_t alpha_selector, int32_t filter_selector, float sx, float sy,
                           uint8_t underscore_highlight, int32_t reveal, uint32_t highlight) const {
    if (!loaded || !text) return 0;
    const int32_t line = scaled(line_height_value, sy);
    // This return leaves the shared line count and resume position of an earlier call in place, so
    // read them only after a result of 1.
    if (y1 + line - 1 > y2) return 0;
    font_wrapped_lines = 0;
    if (draw && (x1 > x2 || y1 > y2)) return 0;

    const int32_t sp = scaled(spacing, sx), space = scaled(space_width, sx);
    // The line pitch is rounded once, from the sum. At scale 0.5 a height of 15 and a gap of 3
    // give 9, while rounding them apart would give 8 + 2 = 10.
    const int32_t advance = scaled(line_height_value + line_gap, sy);
    // Refers to the shared counter itself. During the layout it is the index of the current line,
    // and the increment at the end turns it into a count.
    int32_t& lines = font_wrapped_lines;
    int32_t x = x1, y = y1;
    bool indent = false, placed_any = false;
    uint32_t current = colour;
    int32_t underscores = 0, glyphs_counted = 0;
    const char* p = text;
    const char* resume = nullptr;

    // One more line; false when it would end below the box.
    auto new_line = [&] {
        // Lines before first_line use no height. With first_line 3 the steps to indexes 1 and 2
        // leave y at y1, so the third line lands at the top of the box.
        if (lines >= first_line - 1) {
            y += advance;
            // On failure the index stays on the line just filled, which the final increment then
            // counts.
            if (y + line - 1 > y2) return false;
        }
        ++lines;
        x = x1;
        return true;
    };

    // Places [from, to): glyphs, blanks and the separator; false when a character ended the chunk early.
    auto place = [&](const char* from, const char* to) {
        for (const char* q = from; q != to; q = next_char(q)) {
            uint32_t c = char_at(q);
            if (underscore_highlight) {
                if (c == '_') {
                    ++underscores;
                    current = highlight;
                    continue;
                }
                // The colour returns at the first character after the second underscore: in "_ab_
                // c" the a and b are highlighted and the blank switches back. The state lives
                // outside the lambda, so a highlighted phrase can span several words.
                if (underscores >= 2) {
                    current = colour;
                    underscores = 0;
                }
            }
            if (c == backquote) {
                indent = true;
                continue;
            }
            if (c == '\n') {
                // Handled after the chunk.
            } else if (c == ' ' || c == '\t') {
                x += c == '\t' ? 8 * space : space;
                // A blank at the line's end may push x past x2; the next word then overflows at
                // once and starts a new line.
                if (x > x2) return false;
            } else if (const Glyph* g = glyph(c)) {
                int32_t w = scaled(g->width, sx), h = scaled(g->height, sy);
                // Tested at the left edge of each line, so wrapped lines keep the indent of two
                // blanks until a line feed clears the flag.
                if (indent && x == x1) x += 2 * space;
                if (x + w - 1 > x2) return false;
                if (w > 0) {
                    // Glyphs on lines scrolled out above the box count towards reveal too, so the
                    // count runs from the start of the text passed in. A reveal of 3 allows glyphs
                    // 0, 1 and 2.
                    if (draw && lines >= first_line - 1 && (reveal == -1 || glyphs_counted < reveal))
                        draw_glyph(*g, x, y + scaled(g->y_offset, sy), w, h, current, colour_selector, alpha_selector,
                                   filter_selector);
                    ++glyphs_counted;
                    x += w;
                }
            }
            x += sp;
            placed_any = true;
        }
        return true;
    };

    for (;;) {
        const char* chunk = p;
        // Measure the word from x; stop at the first character that would pass x2.
        int32_t end = x;
        const char* q = chunk;
        const char* overflow = nullptr;
        while (is_word_char(char_at(q))) {
            uint32_t c = char_at(q);
            const Glyph* g = glyph(c);
            int32_t w = g ? scaled(g->width, sx) : space;
            // The last column is inclusive. With x 0, x2 9, glyphs 4 wide and spacing 1, two
            // glyphs fill 0..3 and 5..8; the third would end at 13 and becomes the overflow.
            if (end + w - 1 > x2) {
                overflow = q;
                break;
            }
            end += w + sp;
            q = next_char(q);
        }
        if (overflow) {
            if (x == x1) {
                // A word longer than a line: what fits is placed, the rest goes on.
                if (overflow == chunk) {
                    // Not even one character fits at the left edge. A further line would be just
                    // as narrow, so the layout stops instead of looping.
                    resume = chunk;
                    break;
                }
                place(chunk, overflow);
                p = overflow;
                if (!new_line()) {
                    resume = p;
                    break;
                }
                continue;
            }
            if (!new_line()) {
                resume = chunk;
                break;
            }
            // p has not moved, so the same word is measured again from the left edge.
            continue;
        }
        // The whole word fits: place it with its separator.
        uint32_t separator = char_at(q);
        // A blank or line feed is consumed with its word, but the end of the text is not: the
        // resume position then points at the terminator, where count_lines stops.
        const char* after = separator == 0 || separator == end_mark ? q : next_char(q);
        place(chunk, after);
        p = after;
        if (separator == 0 || separator == end_mark) {
            resume = q;
            break;
        }
        if (separator == '\n') {
            indent = false;
            if (!new_line()) {
                resume = p;
                break;
            }
        }
    }
    // Steps over one character when nothing was placed, so that a caller looping on the resume
    // position still moves forward.
    if (!placed_any && resume == text && char_at(text) != 0) resume = next_char(text);
    font_resume_position = resume;
    ++lines;
    return 1;
}

// The end must lie on a character boundary counted from begin, because the copy loop compares for
// equality.
int32_t Font::draw_line_of(const char* begin, const char* end, int32_t x1, int32_t y, int32_t x2, uint32_t colour,
                           uint8_t upper, int32_t colour_selector, int32_t alpha_selector, int32_t filter_selector,
                           float sx, float sy, int32_t alignment) const {
    // The line in a buffer of its own, cut at whole characters when longer than the buffer.
    char buffer[line_buffer_size + 4] = {};
    size_t used = 0;
    for (const char* q = begin; q != end;) {
        const char* n = next_char(q);
        size_t bytes = size_t(n - q);
        // Leaves room for a whole terminator of the encoding; the buffer starts zeroed, so none
        // has to be written.
        if (used + bytes > line_buffer_size - text_encoding.unit_size) break;
        std::memcpy(buffer + used, q, bytes);
        used += bytes;
        q = n;
    }
    switch (alignment) {
    case 1:
        return draw_text(x1, y, buffer, colour, x2, upper, colour_selector, alpha_selector, filter_selector, sx, sy, -1,
                         0, 0, 0);
    case 2: {
        int32_t line_end = x1 + text_width(buffer, -1, 0, upper, sx) - 1;
        // Half of the free width goes to the left: with x1 10, x2 109 and a text 40 wide, line_end
        // is 49 and the text starts at 10 + 60 / 2 = 40.
        return draw_text(x1 + (x2 - line_end) / 2, y, buffer, colour, x2, upper, colour_selector, alpha_selector,
                         filter_selector, sx, sy, -1, 0, 0, 0);
    }
    case 3:
        return draw_text_right(x2, y, buffer, colour, upper, colour_selector, alpha_selector, filter_selector, sx, sy);
    default: return 0;
    }
}

// Runs the same line breaking twice: a dry pass from y1 finds the top of the last line, then the
// drawing pass starts lower by half of the free height.
void Font::draw_aligned(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                        int32_t line_gap, uint8_t upper, int32_t colour_selector, int32_t alpha_selector,
                        int32_t filter_selector, float sx, float sy, int32_t alignment) const {
    if (!loaded || !text) return;
    const int32_t sp = scaled(spacing, sx), space = scaled(space_width, sx);
    const int32_t line = scaled(line_height_value, sy);
    const int32_t advance = scaled(line_height_value + line_gap, sy);

    auto width_of = [&](uint32_t c) {
        if (c == '\t') return 8 * space;
        // A character without a glyph takes the width of a blank.
        const Glyph* g = c == ' ' ? nullptr : glyph(c);
        return g ? scaled(g->width, sx) : space;
    };

    // One pass over the lines from y; returns the top of the last line.
    auto pass = [&](int32_t y, bool drawing) {
        int32_t last_top = y;
        const char* p = text;
        for (;;) {
            while (char_at(p) == ' ') p = next_char(p);
            const char* start = p;
            const char* line_end = nullptr;
            const char* next = nullptr;
            const char* break_point = nullptr;
            bool previous_blank = false, finished = false;
            int32_t w = 0;
            for (const char* q = start;;) {
                uint32_t c = char_at(q);
                // Capitals can differ in width, so the case is changed before measuring, to match
                // what draw_line_of draws.
                if (upper == 1) c = to_upper_char(c);
                if (c == 0) {
                    line_end = next = q;
                    finished = true;
                    break;
                }
                if (c == '\n') {
                    line_end = q;
                    next = next_char(q);
                    break;
                }
                int32_t cw = width_of(c);
                if (c == ' ') {
                    // Remembers the first blank of a run, so a line broken there carries no
                    // trailing blanks; the next line skips the run at its start.
                    if (!previous_blank) break_point = q;
                    previous_blank = true;
                    if (x1 + w + cw - 1 > x2) {
                        line_end = break_point;
                        next = q;
                        break;
                    }
                } else {
                    previous_blank = false;
                    if (x1 + w + cw - 1 > x2) {
                        if (break_point) {
                            line_end = next = break_point;
                        } else if (q == start) {
                            // Taking the character anyway keeps the loop moving; breaking before
                            // it would give an empty line again and again.
                            line_end = next = next_char(q); // a character wider than the box goes alone
                        } else {
                            line_end = next = q;
                        }
                        break;
                    }
                }
                w += cw + sp;
                q = next_char(q);
            }
            last_top = y;
            if (drawing)
                draw_line_of(start, line_end, x1, y, x2, colour, upper, colour_selector, alpha_selector,
                             filter_selector, sx, sy, alignment);
            if (finished) break;
            p = next;
            y += advance;
            // Tested after a line is handled, so the first line is drawn however low the box is.
            if (y + line > y2) break;
        }
        return last_top;
    };

    int32_t last_top = pass(y1, false);
    // With y1 0, y2 99, a box height of 10 and the last line at 24, the free height is 99 - 24 -
    // 10 + 1 = 66, so drawing starts at 33. A block too tall for the box starts at y1.
    int32_t y = std::max(y1, y1 + (y2 - last_top - scaled(box_height, sy) + 1) / 2);
    pass(y, true);
}

// Lays the text out box after box without drawing, each call continuing where the last one
// stopped. Seven lines in boxes of three add up as 3 + 3 + 1, with 3 reported for the first box.
void Font::count_lines(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, int32_t line_gap,
                       int32_t& total_lines, int32_t& first_box_lines, float sx, float sy) const {
    total_lines = 0;
    first_box_lines = 0;
    if (!text) return;
    const char* p = text;
    bool first_call = true;
    while (char_at(p) != 0 && char_at(p) != end_mark) {
        // A box lower than one line places nothing and never moves on: no lines.
        if (!draw_wrapped(x1, y1, x2, y2, p, 0xFFFFFFFF, line_gap, 1, 0, 1, 2, 0, sx, sy, 0, -1, 0)) {
            total_lines = first_box_lines = 0;
            return;
        }
        if (first_call) first_box_lines = font_wrapped_lines;
        first_call = false;
        total_lines += font_wrapped_lines;
        // Without progress the same call would repeat for ever.
        if (!font_resume_position || font_resume_position == p) break;
        p = font_resume_position;
    }
}
