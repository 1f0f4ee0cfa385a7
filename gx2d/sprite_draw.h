#pragma once
// Image drawing of the interface over the 2D overlay: a texture rectangle, a named sprite, a sprite into a
// free quadrilateral, a nine-piece frame and a rectangle outline; and the scaling of rectangles from the
// 640 x 480 design space, or from one screen layout, to the current screen. Drawing only looks textures up
// (it never loads one): some holder must keep a sprite's texture loaded. Each draw returns 0 and adds
// nothing when a name, set, entry or texture is missing, the texture is not ready or the batch is full.
//
// Colours are 0xAARRGGBB (0xFFFFFFFF: the image's own colours); colour_op, alpha_op and sampling are the
// overlay's three material selectors. A source, part, right or bottom value of -1 (or 65535) is not given.
#include <cstdint>

class SpriteSet;
class Texture;

struct Rect2D {
    int32_t x1, y1, x2, y2; // inclusive
};

// A texture's rectangle at (x, y), its size from the source rectangle (turned by odd rotations) unless
// right and bottom are given. Edges not given are the texture's.
int32_t draw_texture(int32_t x, int32_t y, Texture* texture, uint32_t colour = 0xFFFFFFFFu, int32_t colour_op = 0,
                     int32_t alpha_op = 0, int32_t sampling = 0, int32_t src_left = -1, int32_t src_top = -1,
                     int32_t src_right = -1, int32_t src_bottom = -1, int32_t rotation = 0, int32_t right = -1,
                     int32_t bottom = -1);
// The named sprite of the set at (x, y); the part rectangle cuts it (right and bottom relative to the
// sprite's left and top), the rotation adds to the sprite's own quarter turns.
int32_t draw_sprite(int32_t x, int32_t y, const char* name, const SpriteSet* set, uint32_t colour = 0xFFFFFFFFu,
                    int32_t colour_op = 0, int32_t alpha_op = 0, int32_t sampling = 0, int32_t part_left = -1,
                    int32_t part_top = -1, int32_t part_right = -1, int32_t part_bottom = -1, int32_t rotation = 0,
                    int32_t right = -1, int32_t bottom = -1);
// The sprite's (part) rectangle into the quadrilateral of the four corners, round it from the texture's
// top-left, turned by the sprite's own rotation.
int32_t draw_sprite_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                         const char* name, const SpriteSet* set, uint32_t colour = 0xFFFFFFFFu, int32_t colour_op = 0,
                         int32_t alpha_op = 0, int32_t sampling = 0, int32_t part_left = -1, int32_t part_top = -1,
                         int32_t part_right = -1, int32_t part_bottom = -1);
// A box of the nine sprites prefix + "0" .. prefix + "8" (corners 0, 2, 6, 8 at their own size; edges
// 1 top, 3 left, 5 right, 7 bottom and the centre 4 stretched between them). The number of pieces drawn.
int32_t draw_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* prefix, const SpriteSet* set,
                   uint32_t colour = 0xFFFFFFFFu, int32_t colour_op = 0, int32_t alpha_op = 0, int32_t sampling = 0);
// Four bars of the thickness round the rectangle, without overlap; non-zero when all four were added.
int32_t draw_outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t thickness,
                     Texture* texture = nullptr, int32_t colour_op = 0, int32_t alpha_op = 0, int32_t sampling = 0,
                     int32_t src_left = -1, int32_t src_top = -1, int32_t src_right = -1, int32_t src_bottom = -1,
                     int32_t rotation = 0);

// The rectangle's corner scaled by the factors, its size scaled by itself (equal sizes stay equal).
Rect2D scale_rect(const Rect2D& r, float sx, float sy);
// From a design space (640 x 480 for every caller) to the screen; the factors go to sx and sy when given.
Rect2D scale_from_design(const Rect2D& r, int32_t design_width, int32_t design_height, float* sx = nullptr,
                         float* sy = nullptr);
// From the layout of that index (0: 800 x 600, 1: 1024 x 768) to the current one; false, and the rectangle
// unchanged, for another index.
bool scale_from_layout(Rect2D& r, int32_t layout_index);
