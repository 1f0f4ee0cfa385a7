/*
 * Loads bitmap fonts, either from a .FIN metrics file or by scanning a picture laid out as a grid,
 * then measures and draws single lines of text with them. Both loaders fill the same glyph table
 * and metrics and set loaded last; until then measuring gives 0 and drawing does nothing. Drawing
 * walks the text character by character, looks each one up with glyph and hands a textured quad to
 * overlay_2d. The right-aligned and centred variants measure first, then call draw_text.
 * text_width also leaves its line count in a global that block_height reads, so those two calls
 * must stay together.
 */
#include "gx2d/font2d.h"

#include "engine/display_preset.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "engine/text/fixed_string.h"
#include "engine/text/text_encoding.h"
#include "gx2d/help_text.h"
#include "platform/byte_stream.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The line count of the last text measured by whichever font, not a property of one font. An early
// return from text_width, for an unloaded font or null text, leaves the previous count standing.
int32_t font_last_line_count = 0;
int32_t font_wrapped_lines = 0;
const char* font_resume_position = nullptr;

void reset_font_state() {
    font_last_line_count = 0;
    font_wrapped_lines = 0;
    font_resume_position = nullptr;
}

namespace {

constexpr const char* source_name = "gx2d/font2d";
constexpr size_t fin_header_size = 48;
constexpr size_t fin_record_size = 14;

// Each length is rounded to whole pixels on its own. Measuring and drawing both add up lengths
// rounded this way; scaling a finished sum instead would let the two drift apart over a long text.
int32_t scaled(int32_t length, float scale) { return Misc::round(double(length) * double(scale)); }

// The font's report, then what is wrong in the player's words.
[[noreturn]] void cannot_initialise(const char* name, const std::string& why) {
    // Must not return: the loaders go straight on to use the texture, the header values or the
    // grid they have just checked.
    error_reporter.fatal("Warning! Cannot initialize font \"%s\"! %s", name, why.c_str());
}

std::string no_picture(const char* name) {
    return std::string("Its picture ") + name + " (.DDS, .TGA, .BMP or .JPG) is in none of the texture folders.";
}

[[noreturn]] void device_failure(d3d::HRESULT hr, int line) {
    error_reporter.assert_fail(DeviceObject::error_text(hr), source_name, line);
}

Colour to_colour(uint32_t argb) {
    Colour c{};
    c.set_argb(argb);
    return c;
}

// Text is stepped through only by these two helpers, since text_encoding decides where the next
// character starts. Adding 1 to the pointer could land inside a character.
const char* next_char(const char* p) { return text_encoding.advance(p); }
uint32_t char_at(const char* p) { return text_encoding.current_char(p); }

// The texture of a font's name with the manager's mode word at 1 for the load.
Texture* load_font_texture(const char* name) {
    // The setting is shared by the whole texture manager, so it is put back whether or not the
    // load gave a texture.
    int32_t mode = texture_manager.load_setting();
    texture_manager.set_load_setting(1);
    Texture* t = texture_manager.load(name, Texture::kind_2d);
    texture_manager.set_load_setting(mode);
    return t;
}

} // namespace

// ---- Making and freeing ----

void Font::set_name(const char* font_name) {
    // Clearing first and copying at most name_size - 1 characters keeps the name terminated. A
    // longer name is cut, and the cut form is what the texture is looked up by; null gives an
    // empty name.
    std::memset(name, 0, sizeof name);
    if (font_name) std::strncpy(name, font_name, name_size - 1);
}

void Font::free() {
    // Glyphs are owned and deleted; the texture belongs to the manager and is only released.
    // Clearing the pointers lets a second call pass harmlessly, but a Glyph pointer obtained from
    // glyph earlier is dead after this.
    delete[] glyphs;
    glyphs = nullptr;
    glyph_count = 0;
    if (texture) texture_manager.release(texture);
    texture = nullptr;
    loaded = 0;
    std::memset(name, 0, sizeof name);
    first = last = 0;
    max_width = max_height = box_height = line_height_value = space_width = spacing = width_trim = 0;
}

int32_t Font::load(const char* font_name, int16_t new_spacing, int16_t trim) {
    if (loaded) free();
    FixedString path;
    path.set("FONT\\");
    path.append(font_name);
    path.append(".FIN");
    File file;
    file.open(path.c_str(), 1, 0);
    // The whole file is read into memory first, so its real size can be compared with what the
    // header claims. An empty file skips the read and is reported by the header check below.
    std::vector<uint8_t> bytes(file.size());
    if (!bytes.empty()) file.read(bytes.data(), uint32_t(bytes.size()));
    file.close();

    set_name(font_name);
    texture = load_font_texture(name);
    if (!texture) cannot_initialise(name, no_picture(name));

    ByteReader r(bytes.data(), bytes.size());
    r.skip(32); // the texture name the file was made for: the font's own name is used
    uint16_t first_code = r.u16(), last_code = r.u16();
    int16_t widest = r.i16(), tallest = r.i16(), box = r.i16(), space = r.i16();
    // Read only to move past it: 32 name bytes, six 16-bit values and these 4 bytes make the 48 of
    // fin_header_size, which leaves the reader on the first record.
    r.u32();
    // A cut header, a reversed range or records the file does not hold: refused before anything is allocated.
    auto damaged = [&](const std::string& what) { cannot_initialise(name, path.c_str() + (" " + what)); };
    if (!r.ok())
        damaged("is cut short: it holds " + std::to_string(bytes.size()) + " bytes, less than its " +
                std::to_string(fin_header_size) + "-byte header.");
    // Has to come before the count, whose unsigned subtraction would wrap round to a huge number
    // for a reversed range.
    if (last_code < first_code)
        damaged("is damaged: its characters run backwards, from " + std::to_string(first_code) + " down to " +
                std::to_string(last_code) + ".");
    size_t count = size_t(last_code) - size_t(first_code) + 1;
    // glyph_count is a signed 16-bit value, so 0x7FFF is the most it can hold.
    if (count > 0x7FFF)
        damaged("is damaged: it claims " + std::to_string(count) + " characters, more than a font can hold.");
    // Codes 32 to 126 make 95 characters, which need 48 + 95 x 14 = 1378 bytes. With this checked,
    // the record loop needs no test of its own.
    size_t needed = fin_header_size + count * fin_record_size;
    if (bytes.size() < needed)
        damaged("is cut short: its " + std::to_string(count) + " characters need " + std::to_string(needed) +
                " bytes, but it holds " + std::to_string(bytes.size()) + ".");

    glyphs = new Glyph[count]();
    glyph_count = int16_t(count);
    for (size_t i = 0; i < count; ++i) {
        Glyph& g = glyphs[i];
        g.y_offset = r.i16();
        g.tx1 = r.u16();
        g.ty1 = r.u16();
        g.tx2 = r.u16();
        g.ty2 = r.u16();
        g.width = r.i16();
        g.height = r.i16();
        g.code = uint32_t(first_code + i);
    }
    first = first_code;
    last = last_code;
    max_width = widest;
    max_height = tallest;
    box_height = box;
    space_width = space;
    spacing = new_spacing;
    line_height_value = max_height;
    width_trim = trim;
    // Trim narrows the drawn width and the advance but not the texture rectangle, so the full
    // glyph is squeezed into fewer pixels: a 10-wide glyph with trim 2 is drawn 8 wide. A width
    // that falls below 1 makes glyph return null, and the character then advances like a space.
    // max_width keeps the untrimmed value.
    if (trim != 0)
        for (size_t i = 0; i < count; ++i) glyphs[i].width = int16_t(glyphs[i].width - trim);
    loaded = 1;
    return 1;
}

int32_t Font::init_from_image(const char* font_name, int32_t cell_width, int32_t cell_height, int32_t cells_per_row,
                              int32_t first_code, int32_t last_code, int32_t gap, int16_t new_spacing, int16_t trim) {
    if (loaded) free();
    set_name(font_name);
    texture = load_font_texture(name);
    if (!texture) cannot_initialise(name, no_picture(name));
    if (!texture->is_ready()) cannot_initialise(name, std::string("Its picture ") + name + " holds no image.");
    if (last_code < first_code || first_code < 0 || last_code > 0xFFFF || cell_width < 1 || cell_height < 1)
        cannot_initialise(name, "Its grid of characters is not a grid.");

    size_t count = size_t(last_code - first_code + 1);
    glyphs = new Glyph[count]();
    glyph_count = int16_t(count);

    // The cast relies on load_font_texture asking for kind_2d.
    auto* t2d = static_cast<Texture2D*>(texture);
    d3d::IDirect3DTexture9* level_owner = t2d->texture;
    if (!level_owner) device_failure(d3d::D3DERR_INVALIDCALL, __LINE__);
    d3d::D3DSURFACE_DESC desc{};
    d3d::HRESULT hr = level_owner->GetLevelDesc(0, &desc);
    if (d3d::FAILED(hr)) device_failure(hr, __LINE__);
    d3d::D3DLOCKED_RECT locked{};
    // The level stays locked until the UnlockRect near the end, because the scan reads its texels
    // directly. A new early return in between would have to unlock it first.
    hr = level_owner->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY);
    if (d3d::FAILED(hr)) device_failure(hr, __LINE__);
    const int32_t bpp = int32_t(format_bytes_per_pixel(desc.Format));
    const int32_t tex_w = int32_t(desc.Width), tex_h = int32_t(desc.Height);
    const auto* bits = static_cast<const uint8_t*>(locked.pBits);

    // A texel counts as ink when one of its bytes is non-zero, alpha included, so the background
    // has to be zero in every channel. Rows are stepped by Pitch, which may be larger than width
    // times bytes per pixel.
    auto ink = [&](int32_t x, int32_t y) {
        const uint8_t* p = bits + ptrdiff_t(locked.Pitch) * y + ptrdiff_t(x) * bpp;
        for (int32_t b = 0; b < bpp; ++b)
            if (p[b]) return true;
        return false;
    };

    // The gap also lies before the first column and above the first row.
    int32_t cx = gap, cy = gap, column = 0;
    int32_t widest = 0, tallest = 0, smallest_top = cell_height, largest_bottom = 0;
    bool any = false;
    for (int32_t code = first_code; code <= last_code; ++code) {
        // A cell outside the texture gets no glyph.
        if (bpp > 0 && cx >= 0 && cy >= 0 && cx + cell_width <= tex_w && cy + cell_height <= tex_h) {
            auto row_inked = [&](int32_t row) {
                for (int32_t i = 0; i < cell_width; ++i)
                    if (ink(cx + i, cy + row)) return true;
                return false;
            };
            // Shrinks the cell to its inked box, rows first so that the column tests look only at
            // rows between top and bottom. An empty cell does not vanish: both clamps leave it as
            // a single texel in its bottom right corner, with width and height 1.
            int32_t top = 0, bottom = cell_height - 1, left = 0, right = cell_width - 1;
            while (top <= bottom && !row_inked(top)) ++top;
            if (top > bottom) top = bottom;
            while (bottom > top && !row_inked(bottom)) --bottom;
            auto column_inked = [&](int32_t col) {
                for (int32_t j = top; j <= bottom; ++j)
                    if (ink(cx + col, cy + j)) return true;
                return false;
            };
            while (left <= right && !column_inked(left)) ++left;
            if (left > right) left = right;
            while (right > left && !column_inked(right)) --right;

            Glyph& g = glyphs[code - first_code];
            g.y_offset = int16_t(top);
            g.tx1 = uint16_t(cx + left);
            g.ty1 = uint16_t(cy + top);
            g.tx2 = uint16_t(cx + right);
            g.ty2 = uint16_t(cy + bottom);
            g.width = int16_t(right - left + 1);
            g.height = int16_t(bottom - top + 1);
            widest = std::max(widest, int32_t(g.width));
            tallest = std::max(tallest, int32_t(g.height));
            smallest_top = std::min(smallest_top, top);
            largest_bottom = std::max(largest_bottom, bottom);
            any = true;
        }
        glyphs[code - first_code].code = uint32_t(code);

        // A row ends at cells_per_row or earlier, when the next cell would not fit. With gap 1,
        // cells 16 wide and a texture 64 wide, cells start at 1, 18 and 35; the next would end at
        // 68, so the row holds three even if four were asked for.
        if (cx + (cell_width + gap) + cell_width > tex_w) {
            cy += cell_height + gap;
            cx = gap;
            column = 0;
        } else {
            ++column;
            cx += cell_width + gap;
            if (column >= cells_per_row) {
                cy += cell_height + gap;
                cx = gap;
                column = 0;
            }
        }
    }
    if (!any) smallest_top = 0;
    box_height = int16_t(largest_bottom - smallest_top + 1);
    // Offsets become relative to the highest ink in the font. With a smallest top of 3 and a
    // largest bottom of 14, box_height is 12 and a glyph whose top was 5 gets offset 2. Cells
    // outside the texture still have width 0 and are left alone.
    for (size_t i = 0; i < count; ++i)
        if (glyphs[i].width > 0) glyphs[i].y_offset = int16_t(glyphs[i].y_offset - smallest_top);
    first = uint16_t(first_code);
    last = uint16_t(last_code);
    max_width = int16_t(widest);
    max_height = int16_t(tallest);
    line_height_value = max_height;
    // The picture has no width for a space, so the digit 1 lends its own. The lookup needs first
    // and last already set, and comes before the trim, so space_width is untrimmed; without that
    // digit it is 0.
    const Glyph* one = glyph('1');
    space_width = one ? one->width : 0;
    spacing = new_spacing;
    width_trim = trim;
    if (trim != 0)
        for (size_t i = 0; i < count; ++i) glyphs[i].width = int16_t(glyphs[i].width - trim);

    hr = level_owner->UnlockRect(0);
    if (d3d::FAILED(hr)) device_failure(hr, __LINE__);
    loaded = 1;
    return 1;
}

// ---- Metrics ----

const Glyph* Font::glyph(uint32_t c) const {
    // Null covers both a code outside the range and a glyph with no width. Callers treat null as a
    // blank with the advance of a space, not as an error.
    if (!glyphs || c < first || c > last) return nullptr;
    const Glyph& g = glyphs[c - first];
    return g.width < 1 ? nullptr : &g;
}

int16_t Font::line_height(float scale) const { return int16_t(scaled(line_height_value, scale)); }

int16_t Font::text_width(const char* text, int32_t n, int32_t wrap, uint8_t upper, float scale) const {
    if (!loaded || !text) return 0;
    const int32_t sp = scaled(spacing, scale), space = scaled(space_width, scale);
    // w is the current line's width and k that of its last word, both with trailing spacing; best
    // is the widest line finished so far.
    int32_t lines = 1, w = 0, k = 0, best = 0;
    bool last_was_line_feed = false;
    auto wrap_test = [&] {
        // Runs before each character is added and once after the last. On overflow the unfinished
        // word moves down, so the new line starts at k, and the result becomes wrap. With letters
        // 5 wide, a space of 4, spacing 1 and wrap 20, "ab cd" reaches w = 23 after the c; 22
        // exceeds 20, so a second line starts with w = 6.
        if (wrap != 0 && w - sp - 1 > wrap - 1) {
            ++lines;
            best = wrap;
            w = k;
        }
    };
    const char* p = text;
    // n counts characters, not bytes, and a negative n measures to the terminator.
    for (int32_t i = 0; n < 0 || i < n; ++i) {
        uint32_t c = char_at(p);
        if (c == 0) break;
        p = next_char(p);
        if (upper == 1) c = to_upper_char(c);
        last_was_line_feed = c == '\n';
        wrap_test();
        if (c == '\n') {
            best = std::max(best, w);
            w = k = 0;
            ++lines;
        } else {
            if (c == ' ') {
                w += space;
                k = 0;
            } else if (c == '\t') {
                w += 8 * space;
                k = 0;
            } else if (const Glyph* g = glyph(c)) {
                int32_t gw = scaled(g->width, scale);
                w += gw;
                k += gw;
            } else {
                w += space;
                k += space;
            }
            if (wrap != 0 && k > wrap) {
                w += wrap - k;
                k = wrap;
            } else if (k > 0) {
                k += sp;
            }
        }
        w += sp;
    }
    wrap_test();
    w -= sp;
    // A line feed at the very end opens no further line: "ab" followed by one still counts as 1.
    if (last_was_line_feed) --lines;
    font_last_line_count = lines;
    return int16_t(std::max(best, w));
}

int16_t Font::block_height(int32_t line_gap, float scale) const {
    int32_t lines = font_last_line_count;
    return int16_t(lines * scaled(line_height_value, scale) + (lines - 1) * scaled(line_gap, scale));
}

// ---- One line ----

void Font::draw_glyph(const Glyph& g, int32_t x, int32_t top, int32_t w, int32_t h, uint32_t colour,
                      int32_t colour_selector, int32_t alpha_selector, int32_t filter_selector) const {
    // The quad's corners are inclusive, hence the - 1: a glyph 8 wide at x 10 covers 10 to 17.
    overlay_2d.draw_quad(x, top, x + w - 1, top + h - 1, to_colour(colour), texture, colour_selector, alpha_selector,
                         filter_selector, g.tx1, g.ty1, g.tx2, g.ty2, 0);
}

int32_t Font::draw_text(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t right, uint8_t upper,
                        int32_t colour_selector, int32_t alpha_selector, int32_t filter_selector, float sx, float sy,
                        int32_t left_clip, uint8_t no_ellipsis, uint8_t underscore_highlight,
                        uint32_t highlight) const {
    if (!loaded || !text) return x;
    const int32_t start_x = x;
    const int32_t screen_width = current_display.width;
    const int32_t sp = scaled(spacing, sx), space = scaled(space_width, sx);
    bool cut = false;
    int32_t cut_at = 0;
    // A limit off the screen means the screen edge, where text simply stops without dots. Only a
    // limit on the screen is measured against, and room for three dots is kept back: with right
    // 100, dots 2 wide and spacing 1, text must end by 91.
    if (right < 0 || right >= screen_width) {
        right = screen_width - 1;
    } else if (text_width(text, -1, 0, upper, sx) > right - x + 1) {
        cut = true;
        if (no_ellipsis) {
            cut_at = right;
        } else {
            const Glyph* dot = glyph('.');
            int32_t dot_width = dot ? scaled(dot->width, sx) : 0;
            cut_at = std::max(0, right - 3 * (dot_width + sp));
        }
    }

    uint32_t current = colour;
    int32_t underscores = 0;
    const char* p = text;
    bool ran_out = false;
    while (x <= right) {
        uint32_t c = char_at(p);
        if (c == 0) break;
        p = next_char(p);
        if (upper == 1) c = to_upper_char(c);
        const Glyph* g = glyph(c);
        if (cut) {
            if (x > cut_at || (c == ' ' && x + space - 1 > cut_at) ||
                (g && c != ' ' && x + scaled(g->width, sx) - 1 > cut_at)) {
                ran_out = true;
                break;
            }
        }
        // Underscores are marks here, neither drawn nor advanced over. The first switches to the
        // highlight colour, and the character after the second switches back, so in "a_b_c" only b
        // is highlighted.
        if (underscore_highlight) {
            if (c == '_') {
                ++underscores;
                current = highlight;
                continue;
            }
            if (underscores >= 2) {
                current = colour;
                underscores = 0;
            }
        }
        if (c == ' ') {
            if (x + space - 1 > right) return x - 1;
            x += space;
        } else if (g) {
            int32_t w = scaled(g->width, sx), h = scaled(g->height, sy), top = y + scaled(g->y_offset, sy);
            if (x + w - 1 > right) return x - 1;
            // A glyph starting more than one pixel left of left_clip is skipped but still advances
            // x, so the visible rest keeps its place.
            if (w > 0 && !(left_clip != -1 && x < left_clip - 1))
                draw_glyph(*g, x, top, w, h, current, colour_selector, alpha_selector, filter_selector);
            x += w;
        } else {
            // There is no line breaking here: a line feed without a glyph advances like a space.
            x += c == '\t' ? 8 * space : space;
        }
        x += sp;
    }
    if (!ran_out || no_ellipsis) return x - 1;

    // The dots where the text stopped, and the whole text on hover.
    int32_t dots_end = x - 1;
    // The nested call cannot add dots of its own, since it passes -1 as the limit and sets
    // no_ellipsis.
    if (glyph('.'))
        dots_end = draw_text(x, y, "...", current, -1, upper, colour_selector, alpha_selector, filter_selector, sx, sy,
                             -1, 1, 0, 0);
    help_text.hover_text(start_x, y, std::max(right, dots_end), y + scaled(line_height_value, sx), text, nullptr);
    return x - 1;
}

int32_t Font::draw_text_right(int32_t x_right, int32_t y, const char* text, uint32_t colour, uint8_t upper,
                              int32_t colour_selector, int32_t alpha_selector, int32_t filter_selector, float sx,
                              float sy) const {
    // The width makes the text end exactly on x_right: 30 wide with x_right 100 starts at 71. It
    // then fits its limit, so no dots appear while x_right is on the screen.
    int32_t w = text_width(text, -1, 0, upper, sx);
    draw_text(x_right - w + 1, y, text, colour, x_right, upper, colour_selector, alpha_selector, filter_selector, sx,
              sy, -1, 0, 0, 0);
    return x_right - w + 1;
}

void Font::draw_text_centred(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
                             uint8_t upper, int32_t colour_selector, int32_t alpha_selector, int32_t filter_selector,
                             float sx, float sy) const {
    if (!loaded) return;
    int32_t w = text_width(text, -1, 0, upper, sx);
    // Between 10 and 109, a text 40 wide starts at 40 and leaves 30 pixels on each side. One wider
    // than the span starts at x1 and is cut at x2 instead of spilling out to the left.
    int32_t x = std::max(x1, x1 + (x2 - x1 - w + 1) / 2);
    int32_t y = y1 + (y2 - y1 - scaled(line_height_value, sy) + 1) / 2;
    draw_text(x, y, text, colour, x2, upper, colour_selector, alpha_selector, filter_selector, sx, sy, -1, 0, 0, 0);
}

void Font::draw_text_vcentred(int32_t x, int32_t y1, int32_t y2, const char* text, uint32_t colour, int32_t right,
                              uint8_t upper, int32_t colour_selector, int32_t alpha_selector, int32_t filter_selector,
                              float sx, float sy) const {
    if (!loaded) return;
    // Centres box_height, where draw_text_centred uses the line height, so the two can place the
    // same text differently. Between 10 and 29, a box 12 high starts at 14, with 4 pixels free
    // above and below.
    int32_t y = (y1 + y2 - scaled(box_height, sy) + 1) / 2;
    draw_text(x, y, text, colour, right, upper, colour_selector, alpha_selector, filter_selector, sx, sy, -1, 0, 0, 0);
}
