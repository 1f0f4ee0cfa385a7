/*
 * Turns texture rectangles and named sprites into quads for the 2D overlay. A sprite name goes
 * through find_source, which finds its entry, its ready texture and its source edges in texels.
 * place then works out the screen rectangle and hands both to overlay_2d. Nine-piece frames are
 * built from draw_sprite calls, while outlines and free quadrilaterals go to the overlay directly.
 * The scaling functions at the end are separate arithmetic that draws nothing, and they read
 * current_display for the target size. Sets must be loaded and textures ready beforehand, or the
 * sprite calls return 0.
 */
#include "gx2d/sprite_draw.h"

#include "engine/display_preset.h"
#include "engine/misc.h"
#include "gx2d/sprite_set.h"
#include "platform/fs.h"
#include "render3d/overlay_2d.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr int32_t edge = 65535; // a table's "the texture's edge"

// Both marks count as absent: -1 from callers and 65535 from the 16-bit fields of a sprite entry.
// 0 is a real coordinate and counts as given.
bool given(int32_t v) { return v != -1 && v != edge; }
// Folds the two marks into one, so that the overlay receives -1 for an absent edge and not 65535.
int32_t or_not_given(int32_t v) { return given(v) ? v : -1; }

Colour colour_of(uint32_t argb) {
    Colour c;
    c.set_argb(argb);
    return c;
}

// A sprite found, its texture held and ready, and its source rectangle cut by the part rectangle.
struct SpriteSource {
    const SpriteEntry* entry = nullptr;
    Texture* texture = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Only a bare texture name (no folder, no path) is looked up.
Texture* held_texture(const char* texture_name) {
    std::string bare;
    if (!platform::fs_safe_join(bare, "", texture_name)) return nullptr;
    Texture* t = texture_manager.find(bare.c_str());
    return t && t->is_ready() ? t : nullptr;
}

// Part edges are offsets from the sprite's own left and top, not texture coordinates. With a
// sprite at left 100, part_left 10 and part_right 19 give texels 110 to 119, ten wide. They are
// not clamped to the sprite's right and bottom. On false, s may be partly filled, so callers use
// it only after true.
bool find_source(const char* name, const SpriteSet* set, int32_t part_left, int32_t part_top, int32_t part_right,
                 int32_t part_bottom, SpriteSource& s) {
    if (!name || !set || !set->loaded) return false;
    s.entry = set->find(name);
    if (!s.entry) return false;
    s.texture = held_texture(s.entry->texture_name);
    if (!s.texture) return false;
    const SpriteEntry& e = *s.entry;
    // The edge mark means 0 on the left and top but the last texel on the right and bottom: 255 in
    // a texture 256 wide. It has to be resolved before the part offsets are added to it.
    const int32_t left = e.left == edge ? 0 : e.left;
    const int32_t top = e.top == edge ? 0 : e.top;
    s.left = given(part_left) ? left + part_left : left;
    s.top = given(part_top) ? top + part_top : top;
    s.right = given(part_right) ? left + part_right : e.right == edge ? int32_t(s.texture->width) - 1 : e.right;
    s.bottom = given(part_bottom) ? top + part_bottom : e.bottom == edge ? int32_t(s.texture->height) - 1 : e.bottom;
    return true;
}

// Draws a source rectangle of w x h texels at (x, y), turned by rotation and stretched to right/bottom.
int32_t place(int32_t x, int32_t y, int32_t w, int32_t h, Texture* texture, uint32_t colour, int32_t colour_op,
              int32_t alpha_op, int32_t sampling, int32_t src_left, int32_t src_top, int32_t src_right,
              int32_t src_bottom, int32_t rotation, int32_t right, int32_t bottom) {
    // An odd number of quarter turns exchanges width and height on screen. Testing the low bit
    // also works for unreduced sums: 1 + 3 = 4 leaves the size as it was. The source rectangle is
    // passed on unturned, with the rotation beside it.
    if (rotation & 1) std::swap(w, h);
    // Edges are inclusive, hence the - 1: x = 10 and w = 32 end at 41. A given right or bottom is
    // an absolute screen coordinate, not a size.
    const int32_t x2 = given(right) ? right : x + w - 1;
    const int32_t y2 = given(bottom) ? bottom : y + h - 1;
    return overlay_2d.draw_quad(x, y, x2, y2, colour_of(colour), texture, colour_op, alpha_op, sampling, src_left,
                                src_top, src_right, src_bottom, rotation);
}

} // namespace

int32_t draw_texture(int32_t x, int32_t y, Texture* texture, uint32_t colour, int32_t colour_op, int32_t alpha_op,
                     int32_t sampling, int32_t src_left, int32_t src_top, int32_t src_right, int32_t src_bottom,
                     int32_t rotation, int32_t right, int32_t bottom) {
    if (!texture || !texture->is_ready()) return 0;
    // These resolved edges serve to measure the size. The overlay gets the caller's own edges,
    // with -1 where none was given.
    const int32_t l = given(src_left) ? src_left : 0, t = given(src_top) ? src_top : 0;
    const int32_t r = given(src_right) ? src_right : int32_t(texture->width) - 1;
    const int32_t b = given(src_bottom) ? src_bottom : int32_t(texture->height) - 1;
    return place(x, y, r - l + 1, b - t + 1, texture, colour, colour_op, alpha_op, sampling, or_not_given(src_left),
                 or_not_given(src_top), or_not_given(src_right), or_not_given(src_bottom), rotation, right, bottom);
}

int32_t draw_sprite(int32_t x, int32_t y, const char* name, const SpriteSet* set, uint32_t colour, int32_t colour_op,
                    int32_t alpha_op, int32_t sampling, int32_t part_left, int32_t part_top, int32_t part_right,
                    int32_t part_bottom, int32_t rotation, int32_t right, int32_t bottom) {
    SpriteSource s;
    if (!find_source(name, set, part_left, part_top, part_right, part_bottom, s)) return 0;
    // The sprite's own rotation is part of the sum, so a sprite stored with one turn and drawn
    // with one more has two, and place keeps its width and height unswapped.
    return place(x, y, s.right - s.left + 1, s.bottom - s.top + 1, s.texture, colour, colour_op, alpha_op, sampling,
                 s.left, s.top, s.right, s.bottom, s.entry->rotation + rotation, right, bottom);
}

int32_t draw_sprite_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                         const char* name, const SpriteSet* set, uint32_t colour, int32_t colour_op, int32_t alpha_op,
                         int32_t sampling, int32_t part_left, int32_t part_top, int32_t part_right,
                         int32_t part_bottom) {
    SpriteSource s;
    if (!find_source(name, set, part_left, part_top, part_right, part_bottom, s)) return 0;
    return overlay_2d.draw_quad(x1, y1, x2, y2, colour_of(colour), s.texture, colour_op, alpha_op, sampling, s.left,
                                s.top, s.right, s.bottom, s.entry->rotation, x3, y3, x4, y4);
}

int32_t draw_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* prefix, const SpriteSet* set,
                   uint32_t colour, int32_t colour_op, int32_t alpha_op, int32_t sampling) {
    if (!prefix || !set || !set->loaded) return 0;
    char names[9][16];
    const SpriteEntry* e[9];
    for (int k = 0; k < 9; ++k) {
        // At most 14 characters of the prefix, one digit and the terminator fill the 16 bytes
        // exactly. A longer prefix is cut, which keeps the digit in the name.
        std::snprintf(names[k], sizeof names[k], "%.14s%d", prefix, k);
        e[k] = set->find(names[k]);
    }
    Rect2D r[9];
    bool has[9] = {};
    // Corners take their size on screen from the entry's width and height, not from its texels.
    // has[k] marks the pieces that received a rectangle, and the drawing loop skips the others.
    auto corner = [&](int k, int32_t left, int32_t top) {
        if (!e[k]) return;
        r[k] = {left, top, left + e[k]->width - 1, top + e[k]->height - 1};
        has[k] = true;
    };
    corner(0, x1, y1);
    // The test has to stand outside corner here, because the arguments already read the entry.
    // With x2 = 199 and a width of 16 the piece covers 184 to 199.
    if (e[2]) corner(2, x2 - e[2]->width + 1, y1);
    if (e[6]) corner(6, x1, y2 - e[6]->height + 1);
    if (e[8]) corner(8, x2 - e[8]->width + 1, y2 - e[8]->height + 1);
    // A stretched piece depends on its two corners being present, not on its own entry. If its own
    // sprite is missing, draw_sprite returns 0 for it and the count stays the same.
    auto between = [&](int k, int a, int b, Rect2D rect) {
        if (!has[a] || !has[b]) return;
        r[k] = rect;
        has[k] = true;
    };
    // Each stretched piece starts one pixel after one corner and stops one before the other. In a
    // frame from 0 to 199 with corners 16 wide, the top edge covers 16 to 183.
    between(1, 0, 2, {r[0].x2 + 1, r[0].y1, r[2].x1 - 1, r[2].y2});
    between(3, 0, 6, {r[0].x1, r[0].y2 + 1, r[6].x2, r[6].y1 - 1});
    between(5, 2, 8, {r[2].x1, r[2].y2 + 1, r[8].x2, r[8].y1 - 1});
    between(7, 6, 8, {r[6].x2 + 1, r[6].y1, r[8].x1 - 1, r[8].y2});
    between(4, 0, 8, {r[0].x2 + 1, r[0].y2 + 1, r[8].x1 - 1, r[8].y1 - 1});
    int32_t drawn = 0;
    // A box with no room between its corners gives inverted rectangles, such as 16 to 15, and
    // those are skipped. The != 0 makes each successful draw count as one, whatever value it
    // returned.
    for (int k = 0; k < 9; ++k)
        if (has[k] && r[k].x1 <= r[k].x2 && r[k].y1 <= r[k].y2)
            drawn += draw_sprite(r[k].x1, r[k].y1, names[k], set, colour, colour_op, alpha_op, sampling, -1, -1, -1, -1,
                                 0, r[k].x2, r[k].y2) != 0;
    return drawn;
}

int32_t draw_outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t thickness,
                     Texture* texture, int32_t colour_op, int32_t alpha_op, int32_t sampling, int32_t src_left,
                     int32_t src_top, int32_t src_right, int32_t src_bottom, int32_t rotation) {
    const int32_t t = thickness;
    // Each bar stops short of the corner that the next one covers. For 0,0 to 9,9 and thickness 2
    // they are 0,0-7,1, then 0,2-1,9, then 2,8-9,9, then 8,0-9,7. An overlap would blend a
    // translucent colour twice.
    const Rect2D bars[4] = {{x1, y1, x2 - t, y1 + t - 1},
                            {x1, y1 + t, x1 + t - 1, y2},
                            {x1 + t, y2 - t + 1, x2, y2},
                            {x2 - t + 1, y1, x2, y2 - t}};
    // The first bar refused ends the call with 0, but the bars added before it stay in the
    // overlay.
    for (const Rect2D& b : bars)
        if (!overlay_2d.draw_quad(b.x1, b.y1, b.x2, b.y2, colour_of(colour), texture, colour_op, alpha_op, sampling,
                                  or_not_given(src_left), or_not_given(src_top), or_not_given(src_right),
                                  or_not_given(src_bottom), rotation))
            return 0;
    return 1;
}

Rect2D scale_rect(const Rect2D& r, float sx, float sy) {
    // The size is scaled apart from the corner, so that rounding does not depend on position. At
    // 1.6, 3..12 becomes 5..20 and 4..13 becomes 6..21, both 16 wide. Rounding both corners
    // instead would make them 15 and 16 wide.
    const int32_t w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
    Rect2D out;
    out.x1 = Misc::round(double(r.x1) * sx);
    out.y1 = Misc::round(double(r.y1) * sy);
    out.x2 = out.x1 + Misc::round(double(w) * sx) - 1;
    out.y2 = out.y1 + Misc::round(double(h) * sy) - 1;
    return out;
}

Rect2D scale_from_design(const Rect2D& r, int32_t design_width, int32_t design_height, float* sx, float* sy) {
    // The conversion to float comes before the division: 800 over 640 must give 1.25, not the
    // integer 1. The two axes have separate factors, so the shape may change.
    const float fx = float(current_display.width) / float(design_width);
    const float fy = float(current_display.height) / float(design_height);
    if (sx) *sx = fx;
    if (sy) *sy = fy;
    return scale_rect(r, fx, fy);
}

bool scale_from_layout(Rect2D& r, int32_t layout_index) {
    const DisplayPreset* from = display_preset(layout_index);
    if (!from) return false;
    // A rectangle already in the current layout is left as it is. From a layout 800 wide to a
    // screen 1024 wide the factor is 1.28, so a width of 100 becomes 128.
    if (layout_index != current_display.resolution_index) r = scale_from_design(r, from->width, from->height);
    return true;
}
