/*
 * Renders a range of Windows-1252 codes from a font face with FreeType, adds an optional outline
 * and shadow, and packs the glyphs into one picture with a rectangle and vertical offset for each.
 * A parsed FontDescription drives generate_font; its GeneratedFont then feeds fin_file for the
 * metrics file, or text_width and draw_text for writing into other pictures. These rely on one
 * glyph entry per code in unbroken order, so that code minus first code is the index, and on width
 * 0 meaning that a code has nothing to draw.
 */
#include "tools/font_gen.h"

#include "platform/byte_stream.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#ifndef TW_FONT_FACES
// A build can define its own folder; this one is the fallback.
#define TW_FONT_FACES "/usr/share/fonts/truetype/dejavu"
#endif

namespace tools {

namespace {

// A glyph drawn on its own: premultiplied RGBA floats, with where its top-left lies from the pen on the
// baseline, and the pen's advance.
struct Sprite {
    int32_t width = 0, height = 0;
    int32_t left = 0, top = 0; // top: rows above the baseline
    int32_t advance = 0;
    std::vector<float> rgba; // premultiplied
    // Looks at the alpha of each texel, the fourth float. A sprite can have a size and still be
    // fully transparent.
    bool inked() const {
        for (size_t i = 3; i < rgba.size(); i += 4)
            if (rgba[i] > 0.0f) return true;
        return false;
    }
};

// Undoes the premultiplication: red 0.25 at alpha 0.5 becomes 0x80800000. Returning early at alpha
// 0 avoids a division by zero and makes an empty texel exactly 0, which blit_sprite and ink_box
// test for.
uint32_t to_argb(const float* px) {
    float a = std::clamp(px[3], 0.0f, 1.0f);
    uint32_t alpha = uint32_t(std::lround(a * 255.0f));
    if (alpha == 0) return 0;
    auto channel = [&](float c) { return uint32_t(std::lround(std::clamp(c / a, 0.0f, 1.0f) * 255.0f)); };
    return alpha << 24 | channel(px[0]) << 16 | channel(px[1]) << 8 | channel(px[2]);
}

// The length and digit tests come first, so stoul cannot throw here or accept a sign or a 0x
// prefix.
bool hex_colour(const std::string& text, uint32_t& out) {
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    out = uint32_t(std::stoul(text, nullptr, 16));
    return true;
}

struct FaceCloser {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
struct LibraryCloser {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};

// Coverage (0..1) of the rendered bitmap, padded by pad on each side.
std::vector<float> coverage(const FT_Bitmap& b, int32_t pad, int32_t w, int32_t h) {
    // The array has the size of the finished sprite, so the margins for outline and shadow stay at
    // 0.
    std::vector<float> c(size_t(w) * size_t(h), 0.0f);
    for (uint32_t y = 0; y < b.rows; ++y)
        for (uint32_t x = 0; x < b.width; ++x) {
            // Rows are pitch bytes apart, which can be more than the width. One byte per pixel is
            // assumed; generate_font skips bitmaps of other modes.
            uint8_t v = b.buffer[ptrdiff_t(y) * b.pitch + ptrdiff_t(x)];
            c[size_t(y + uint32_t(pad)) * size_t(w) + x + uint32_t(pad)] = float(v) / 255.0f;
        }
    return c;
}

// Reads the glyph slot of the face, so the glyph must have been loaded and rendered just before;
// the next load overwrites the slot.
Sprite draw_sprite(FT_Face face, const FontDescription& d) {
    Sprite s;
    const FT_GlyphSlot slot = face->glyph;
    // FreeType advances are in 64ths of a pixel: 643 gives 10.
    s.advance = int32_t(slot->advance.x >> 6);
    const FT_Bitmap& b = slot->bitmap;
    // A blank glyph keeps its advance but has width 0, which later steps take as nothing to draw.
    if (b.rows == 0 || b.width == 0) return s;
    const int32_t ring = d.outline ? 1 : 0;
    const int32_t drop = d.shadow ? (d.size >= 16 ? 2 : 1) : 0;
    const int32_t pad = ring;
    // The ring needs room on both sides, the shadow only to the right and below: 10 texels of ink
    // at size 16 with both make 10 + 2 + 2 = 14.
    s.width = int32_t(b.width) + 2 * pad + drop;
    s.height = int32_t(b.rows) + 2 * pad + drop;
    // Moving the corner out by the padding keeps the ink itself where it was relative to the pen.
    s.left = slot->bitmap_left - pad;
    s.top = slot->bitmap_top + pad;
    std::vector<float> ink = coverage(b, pad, s.width, s.height);
    // The outline ring: the ink grown by one texel.
    std::vector<float> shape = ink;
    // Each texel takes the strongest ink among itself and its eight neighbours, which keeps the
    // soft edges of the glyph. Results go to shape while ink is read, or the growth would spread
    // on through the row.
    if (d.outline) {
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) {
                float m = 0.0f;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        int32_t sx = x + dx, sy = y + dy;
                        if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height)
                            m = std::max(m, ink[size_t(sy) * size_t(s.width) + size_t(sx)]);
                    }
                shape[size_t(y) * size_t(s.width) + size_t(x)] = m;
            }
    }
    s.rgba.assign(size_t(s.width) * size_t(s.height) * 4, 0.0f);
    // Lays a colour over what is there, in premultiplied form: alpha 0.5 over an existing 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    auto over = [&](size_t i, uint32_t rgb, float alpha) {
        float* px = &s.rgba[i * 4];
        float r = float((rgb >> 16) & 0xFF) / 255.0f, g = float((rgb >> 8) & 0xFF) / 255.0f,
              bl = float(rgb & 0xFF) / 255.0f;
        px[0] = r * alpha + px[0] * (1.0f - alpha);
        px[1] = g * alpha + px[1] * (1.0f - alpha);
        px[2] = bl * alpha + px[2] * (1.0f - alpha);
        px[3] = alpha + px[3] * (1.0f - alpha);
    };
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            size_t i = size_t(y) * size_t(s.width) + size_t(x);
            // Shadow, outline and ink are laid in this order, each over the one before. The shadow
            // is the outlined shape moved right and down at three quarters strength; the test on x
            // and y also keeps its index from going negative.
            if (drop && x >= drop && y >= drop) {
                float a = shape[size_t(y - drop) * size_t(s.width) + size_t(x - drop)] * 0.75f;
                if (a > 0.0f) over(i, d.shadow_colour, a);
            }
            if (d.outline && shape[i] > 0.0f) over(i, d.outline_colour, shape[i]);
            if (ink[i] > 0.0f) over(i, d.colour, ink[i]);
        }
    return s;
}

// The clip corners are inclusive and must lie within the picture. Texels replace what is there
// instead of blending, and empty ones are skipped so that they erase nothing.
void blit_sprite(const Sprite& s, Picture& p, int32_t x0, int32_t y0, int32_t clip_x1, int32_t clip_y1, int32_t clip_x2,
                 int32_t clip_y2) {
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            int32_t px = x0 + x, py = y0 + y;
            if (px < clip_x1 || py < clip_y1 || px > clip_x2 || py > clip_y2) continue;
            uint32_t v = to_argb(&s.rgba[(size_t(y) * size_t(s.width) + size_t(x)) * 4]);
            if (v) p.at(uint32_t(px), uint32_t(py)) = v;
        }
}

// The inked box of a rectangle of the picture; false when it holds no ink.
bool ink_box(const Picture& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, GeneratedGlyph& g) {
    // The box starts inside out, so the first inked pixel sets all four sides; if none is found, r
    // stays below l and g is left untouched.
    int32_t l = x2 + 1, t = y2 + 1, r = x1 - 1, b = y1 - 1;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            if (p.at(uint32_t(x), uint32_t(y))) {
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            }
    if (r < l) return false;
    g.tx1 = uint16_t(l), g.ty1 = uint16_t(t), g.tx2 = uint16_t(r), g.ty2 = uint16_t(b);
    g.width = int16_t(r - l + 1);
    g.height = int16_t(b - t + 1);
    return true;
}

} // namespace

// Codes 0x80 to 0x9F come from the table, with 0 for the five that have no character; the rest up
// to 0xFF equal their Unicode code points. Thus 0x80 gives 0x20AC, the euro sign, and 0xE9 stays
// 0xE9.
uint32_t windows_1252_code_point(uint32_t code) {
    static const uint16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (code >= 0x80 && code < 0xA0) return high[code - 0x80];
    return code <= 0xFF ? code : 0;
}

std::string default_face_folder() { return TW_FONT_FACES; }

namespace {

// Indexes by distance from the first code, which holds because generate_font makes an entry for
// each code of the range, drawn or not. The empty test must precede front().
const GeneratedGlyph* glyph_of(const GeneratedFont& font, unsigned char ch) {
    if (font.glyphs.empty() || ch < font.glyphs.front().code || ch > font.glyphs.back().code) return nullptr;
    return &font.glyphs[size_t(ch - font.glyphs.front().code)];
}

} // namespace

// Advances exactly as draw_text does, and the two must stay in step. Glyphs 5 and 7 wide give 6 +
// 8 = 14, which includes the gap after the last one; bytes outside the font's range add nothing.
int text_width(const GeneratedFont& font, const std::string& text) {
    int x = 0;
    for (unsigned char ch : text)
        if (const GeneratedGlyph* g = glyph_of(font, ch)) x += g->width ? g->width + 1 : font.space_width;
    return x;
}

// x and y are the left end and top of the text, since y_offset counts down from the highest glyph.
// Only the alpha of the font picture is used, so rgb replaces the colours it was drawn in.
void draw_text(Picture& out, const GeneratedFont& font, const std::string& text, int x, int y, uint32_t rgb) {
    for (unsigned char ch : text) {
        const GeneratedGlyph* g = glyph_of(font, ch);
        if (!g) continue;
        // A code without a drawn glyph, the blank among them, moves on by the space width.
        if (g->width == 0) {
            x += font.space_width;
            continue;
        }
        for (int ty = g->ty1; ty <= g->ty2; ++ty)
            for (int tx = g->tx1; tx <= g->tx2; ++tx) {
                uint32_t a = font.picture.at(uint32_t(tx), uint32_t(ty)) >> 24;
                int px = x + tx - g->tx1, py = y + g->y_offset + ty - g->ty1;
                // Clips pixel by pixel, so text may start or run outside the picture.
                if (!a || px < 0 || py < 0 || px >= int(out.width) || py >= int(out.height)) continue;
                uint32_t& d = out.at(uint32_t(px), uint32_t(py));
                // Weighs the two colours by alpha: 200 over 100 at alpha 51 gives (200 * 51 + 100
                // * 204) / 255 = 120.
                auto blend = [&](int shift) {
                    uint32_t s = (rgb >> shift) & 0xFF, t = (d >> shift) & 0xFF;
                    return ((s * a + t * (255 - a)) / 255) << shift;
                };
                // The three blends read d before the result is stored, and the alpha of the target
                // is kept.
                d = (d & 0xFF000000u) | blend(16) | blend(8) | blend(0);
            }
        x += g->width + 1;
    }
}

// Settings may come in any order and a repeated one replaces the former, except that style words
// add up. Only face and layout are required; the rest keep the defaults of FontDescription.
bool parse_font_description(const std::string& text, FontDescription& out, std::string& error) {
    out = FontDescription();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool have_face = false, have_layout = false;
    while (std::getline(lines, line)) {
        ++number;
        if (size_t c = line.find(';'); c != std::string::npos) line.erase(c);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        auto bad = [&](const char* what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (key == "face") {
            if (!(words >> out.face)) return bad("face needs a file name");
            have_face = true;
        } else if (key == "size") {
            if (!(words >> out.size) || out.size < 4 || out.size > 128) return bad("size must be 4 to 128");
        } else if (key == "style") {
            std::string s;
            while (words >> s) {
                if (s == "outline") out.outline = true;
                else if (s == "shadow") out.shadow = true;
                else if (s != "plain") return bad("style is plain, outline or shadow");
            }
        } else if (key == "codes") {
            // The range includes both ends and stops at 255 because codes are single bytes.
            if (!(words >> out.first >> out.last) || out.first > out.last || out.last > 255)
                return bad("codes needs a first and last code, 0 to 255");
        } else if (key == "colour" || key == "outline_colour" || key == "shadow_colour") {
            std::string v;
            uint32_t& target = key == "colour"           ? out.colour
                               : key == "outline_colour" ? out.outline_colour
                                                         : out.shadow_colour;
            if (!(words >> v) || !hex_colour(v, target)) return bad("a colour is RRGGBB");
        } else if (key == "layout") {
            std::string kind;
            words >> kind;
            if (kind == "table") {
                if (!(words >> out.texture_width) || out.texture_width < 16 || out.texture_width > 4096)
                    return bad("layout table needs a texture width of 16 to 4096");
                out.grid = false;
            } else if (kind == "grid") {
                if (!(words >> out.cell_width >> out.cell_height >> out.cells_per_row >> out.gap) ||
                    out.cell_width < 1 || out.cell_height < 1 || out.cells_per_row < 1 || out.gap < 0 ||
                    out.cell_width > 256 || out.cell_height > 256 || out.cells_per_row > 256 || out.gap > 16)
                    return bad("layout grid needs cell width, height, cells per row and gap");
                out.grid = true;
            } else {
                return bad("layout is table or grid");
            }
            have_layout = true;
        } else {
            // The temporary string lives until the call to bad has returned, so its c_str stays
            // valid while the message is built.
            return bad(("unknown setting " + key).c_str());
        }
    }
    if (!have_face) return (error = "no face line", false);
    if (!have_layout) return (error = "no layout line", false);
    return true;
}

// Works in two stages: each code is drawn into a sprite of its own, then the sprites are packed by
// the grid or the table layout. The result is cleared first, so a failure does not leave an
// earlier font in place.
bool generate_font(const FontDescription& d, const std::string& face_folder, GeneratedFont& out, std::string& error) {
    out = GeneratedFont();
    FT_Library raw_library = nullptr;
    // FreeType functions return 0 on success, so a non-zero result is the failure branch here and
    // below.
    if (FT_Init_FreeType(&raw_library)) return (error = "FreeType does not start", false);
    std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(raw_library);
    std::string path = face_folder + "/" + d.face;
    FT_Face raw_face = nullptr;
    if (FT_New_Face(library.get(), path.c_str(), 0, &raw_face)) return (error = "cannot open face " + path, false);
    // Declared after the library so that it is destroyed before it; FT_Done_FreeType also discards
    // the library's faces, and closing one after that would touch freed memory.
    std::unique_ptr<FT_FaceRec_, FaceCloser> face(raw_face);
    if (FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(d.size))) return (error = "face has no size " + path, false);

    // Both ends count: codes 32 to 255 make 224.
    const uint32_t count = d.last - d.first + 1;
    std::vector<Sprite> sprites(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t cp = windows_1252_code_point(d.first + i);
        // Codes without a character, control codes and characters the face lacks keep an empty
        // sprite, instead of showing the face's replacement box.
        if (cp == 0 || cp < 32 || FT_Get_Char_Index(face.get(), cp) == 0) continue;
        if (FT_Load_Char(face.get(), cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        if (face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        // Has to happen before the next load, which reuses the slot.
        sprites[i] = draw_sprite(face.get(), d);
    }
    // The blank is measured apart because it has no ink and may lie outside the chosen codes.
    int32_t space_advance = 0;
    if (FT_Get_Char_Index(face.get(), ' ') && !FT_Load_Char(face.get(), ' ', FT_LOAD_DEFAULT))
        space_advance = int32_t(face->glyph->advance.x >> 6);
    out.space_width = int16_t(std::max(1, space_advance));
    out.glyphs.resize(count);
    for (uint32_t i = 0; i < count; ++i) out.glyphs[i].code = d.first + i;

    if (d.grid) {
        // Rounds up, so a partly filled last row counts: 224 codes at 16 a row take 14 rows, 225
        // take 15.
        const int32_t rows = int32_t((count + uint32_t(d.cells_per_row) - 1) / uint32_t(d.cells_per_row));
        out.picture.width = uint32_t(d.gap + d.cells_per_row * (d.cell_width + d.gap));
        out.picture.height = uint32_t(d.gap + rows * (d.cell_height + d.gap));
        out.picture.argb.assign(size_t(out.picture.width) * out.picture.height, 0);
        // One baseline for every cell: as low as the tallest glyph needs, and the rest clipped to the cell.
        int32_t above = 0;
        for (const Sprite& s : sprites)
            if (s.width) above = std::max(above, s.top);
        above = std::min(above, d.cell_height);
        const int32_t tex_w = int32_t(out.picture.width);
        int32_t cx = d.gap, cy = d.gap, column = 0;
        int32_t smallest_top = d.cell_height;
        // Empty sprites also use up a cell, so the position of a cell gives its code.
        for (uint32_t i = 0; i < count; ++i) {
            const Sprite& s = sprites[i];
            if (s.width) {
                // The baseline lies above rows below the cell's top: with above 12, a sprite whose
                // top is 9 starts in row 3. A negative left is raised to 0, as it would otherwise
                // lose its first columns to the clip.
                blit_sprite(s, out.picture, cx + std::max(0, s.left), cy + above - s.top, cx, cy, cx + d.cell_width - 1,
                            cy + d.cell_height - 1);
                GeneratedGlyph& g = out.glyphs[i];
                // Measured from the picture after clipping, so the rectangle holds just the
                // visible ink; if nothing is visible the glyph keeps its width.
                if (ink_box(out.picture, cx, cy, cx + d.cell_width - 1, cy + d.cell_height - 1, g)) {
                    g.y_offset = int16_t(g.ty1 - cy);
                    smallest_top = std::min(smallest_top, int32_t(g.y_offset));
                }
            }
            // The next cell, as the scan walks them.
            if (cx + (d.cell_width + d.gap) + d.cell_width > tex_w) {
                cy += d.cell_height + d.gap, cx = d.gap, column = 0;
            } else if (++column, cx += d.cell_width + d.gap, column >= d.cells_per_row) {
                cy += d.cell_height + d.gap, cx = d.gap, column = 0;
            }
        }
        // A second pass, because the highest top is not known until the cells are drawn. Offsets 2
        // and 5 with heights 10 and 9 become 0 and 3, and the box is 13 - 2 + 1 = 12 high.
        int32_t largest_bottom = 0;
        for (GeneratedGlyph& g : out.glyphs) {
            if (g.width <= 0) continue;
            largest_bottom = std::max(largest_bottom, g.y_offset + g.height - 1);
            g.y_offset = int16_t(g.y_offset - smallest_top);
            out.max_width = std::max(out.max_width, g.width);
            out.max_height = std::max(out.max_height, g.height);
        }
        out.box_height = int16_t(largest_bottom - smallest_top + 1);
        return true;
    }

    // Table layout: glyphs side by side in rows, each rectangle as wide as its advance (less the spacing the
    // font adds) or its ink, whichever is wider, and as high as its ink.
    const int32_t ascent = int32_t(face->size->metrics.ascender >> 6);
    // Where a glyph goes in the picture: its rectangle, the ink's distance from the rectangle's
    // left edge, and its top counted down from the ascender line. A width of 0 marks a code that
    // is left out.
    struct Place {
        int32_t x = 0, y = 0, w = 0, h = 0, ink_x = 0, top = 0;
    };
    std::vector<Place> places(count);
    // Starting at 1 and stepping one further after each glyph and row leaves an empty texel around
    // each rectangle.
    int32_t x = 1, y = 1, row_height = 0;
    const int32_t width = d.texture_width;
    for (uint32_t i = 0; i < count; ++i) {
        const Sprite& s = sprites[i];
        if (!s.width || !s.inked()) continue;
        Place& pl = places[i];
        // With left 1, ink 8 and advance 10 the rectangle runs from 0 to 9; the texel added after
        // a glyph by draw_text brings the pen to 10. Ink left of the pen widens the rectangle
        // instead of being cut off.
        int32_t from = std::min(0, s.left);
        int32_t to = std::max(s.advance - 1, s.left + s.width);
        pl.w = to - from;
        pl.h = s.height;
        pl.ink_x = s.left - from;
        pl.top = ascent - s.top;
        // Counts the empty texel on both sides; a wider glyph would not fit even at the start of a
        // row.
        if (pl.w + 2 > width) return (error = "a glyph is wider than the texture", false);
        if (x + pl.w + 1 > width) {
            x = 1;
            y += row_height + 1;
            row_height = 0;
        }
        pl.x = x;
        pl.y = y;
        x += pl.w + 1;
        row_height = std::max(row_height, pl.h);
    }
    // The height is known once the last glyph has its place, so drawing waits for a second loop.
    uint32_t height = uint32_t(y + row_height + 1);
    out.picture.width = uint32_t(width);
    out.picture.height = height;
    out.picture.argb.assign(size_t(width) * height, 0);
    // Start values beyond any real offset; if no glyph is placed they stay crossed, which the test
    // after the loop turns into an error.
    int32_t smallest_top = 1 << 20, largest_bottom = -(1 << 20);
    for (uint32_t i = 0; i < count; ++i) {
        const Place& pl = places[i];
        if (!pl.w) continue;
        blit_sprite(sprites[i], out.picture, pl.x + pl.ink_x, pl.y, pl.x, pl.y, pl.x + pl.w - 1, pl.y + pl.h - 1);
        GeneratedGlyph& g = out.glyphs[i];
        // Unlike in the grid layout, the rectangle includes the blank columns of the advance, so
        // widths carry the face's own spacing.
        g.tx1 = uint16_t(pl.x), g.ty1 = uint16_t(pl.y);
        g.tx2 = uint16_t(pl.x + pl.w - 1), g.ty2 = uint16_t(pl.y + pl.h - 1);
        g.width = int16_t(pl.w), g.height = int16_t(pl.h);
        g.y_offset = int16_t(pl.top);
        smallest_top = std::min(smallest_top, pl.top);
        largest_bottom = std::max(largest_bottom, pl.top + pl.h - 1);
    }
    if (largest_bottom < smallest_top) return (error = "the face has no glyph for these codes", false);
    for (GeneratedGlyph& g : out.glyphs) {
        if (g.width <= 0) continue;
        // Makes the highest glyph start at 0, as in the grid layout, so draw_text can treat both
        // alike.
        g.y_offset = int16_t(g.y_offset - smallest_top);
        out.max_width = std::max(out.max_width, g.width);
        out.max_height = std::max(out.max_height, g.height);
    }
    out.box_height = int16_t(largest_bottom - smallest_top + 1);
    return true;
}

// Must be given the description the font was generated from: the codes in the header come from it,
// while the entries come from the font and carry no code of their own, so their order is what
// identifies them.
std::string fin_file(const GeneratedFont& font, const FontDescription& d, const std::string& texture_name) {
    ByteWriter w;
    // The field is zeroed and at most 31 bytes are copied, so a long name is cut and a closing
    // zero remains.
    char name[32] = {};
    texture_name.copy(name, sizeof name - 1);
    w.bytes(name, sizeof name);
    w.u16(uint16_t(d.first));
    w.u16(uint16_t(d.last));
    w.i16(font.max_width);
    w.i16(font.max_height);
    w.i16(font.box_height);
    w.i16(font.space_width);
    w.u32(0);
    // Seven 16-bit values make 14 bytes a glyph after a header of 48, so 224 glyphs give 3184
    // bytes. Codes without a glyph are written too, or later entries would shift.
    for (const GeneratedGlyph& g : font.glyphs) {
        w.i16(g.y_offset);
        w.u16(g.tx1);
        w.u16(g.ty1);
        w.u16(g.tx2);
        w.u16(g.ty2);
        w.i16(g.width);
        w.i16(g.height);
    }
    const std::vector<uint8_t>& b = w.buffer();
    return std::string(b.begin(), b.end());
}

} // namespace tools
