#pragma once
// The 2D overlay: every 2D draw of a frame (panels, sprites, glyphs, lines) appends its vertices in call
// order to one batch mesh, which is drawn over the 3D image in a single orthographic view at the end of
// the frame and emptied. Nothing is drawn at once, so later calls paint over earlier ones.
//
/// Owns its scene and, through it, the batch mesh. Textures of the batch's materials hold one reference
/// each until the batch is emptied.
#include "render3d/colour.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"

#include <cstdint>

class plane;
class Texture;

// The overlay's scene: one batch mesh drawn in both passes.
class OverlayScene : public Scene {
public:
    ~OverlayScene() override;
    void render(View3D& view) override;
    // Frees the batch mesh.
    void free_batch();

    plane* batch = nullptr;
};

class Overlay2D : public View3D {
public:
    static constexpr int32_t max_vertices = 16384;
    static constexpr int32_t max_records = 10922;
    static constexpr int32_t standard_blend_mode = 4;

    Overlay2D() = default;
    ~Overlay2D() { deinit(); }

    // Orthographic camera with one unit per pixel on the screen surfaces, no clears, the batch made empty.
    // The scene is made the first time only. Always 1.
    int32_t init();
    // Back to the constructed state; the scene and its batch are freed. Always 1.
    int32_t deinit();
    // Draws the batch over the frame, then empties it. Always 1.
    int32_t render();
    // Empties the batch (memory kept). Always 1.
    int32_t reset_batch();
    bool can_render() const { return View3D::can_render(); }

    // Each draw returns 1 when its primitive was added, 0 when refused (the batch is full, or the
    // texture is not ready); a refused draw adds nothing, except the end point of a line.
    int32_t draw_point(int32_t x, int32_t y, Colour colour);
    int32_t draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour1, Colour colour2);
    int32_t draw_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Colour colour1,
                          Colour colour2, Colour colour3);
    // A rectangle (x1, y1)-(x2, y2) inclusive, or with all of x3, y3, x4, y4 given (not -1) a free quad of
    // the corners (x1, y1), (x2, y2), (x3, y3), (x4, y4). Source values of -1 mean the texture's edge;
    // rotation turns the source rectangle by quarter turns. Selectors outside their range count as 0.
    int32_t draw_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour, Texture* texture = nullptr,
                      int32_t colour_selector = 0, int32_t alpha_selector = 0, int32_t filter_selector = 0,
                      int32_t source_left = -1, int32_t source_top = -1, int32_t source_right = -1,
                      int32_t source_bottom = -1, int32_t rotation = 0, int32_t x3 = -1, int32_t y3 = -1,
                      int32_t x4 = -1, int32_t y4 = -1);
    // The same with a blend-mode code in place of the standard one.
    int32_t draw_quad_blend(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour, Texture* texture,
                            int32_t blend_mode, int32_t colour_selector, int32_t alpha_selector,
                            int32_t filter_selector, int32_t source_left, int32_t source_top, int32_t source_right,
                            int32_t source_bottom, int32_t rotation, int32_t x3 = -1, int32_t y3 = -1, int32_t x4 = -1,
                            int32_t y4 = -1);

    // The batch mesh (null before init).
    plane* batch() const;

    OverlayScene* overlay_scene = nullptr;

private:
    bool has_room(int32_t vertices, int32_t records) const;
    // The index of the material for the next primitive: the last one when equal, else a new one.
    uint16_t material_for(Texture* texture, uint32_t blend_mode, uint32_t texture_mode, uint32_t filter_mode);
    int32_t add_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour, Texture* texture,
                     int32_t blend_mode, int32_t colour_selector, int32_t alpha_selector, int32_t filter_selector,
                     int32_t source_left, int32_t source_top, int32_t source_right, int32_t source_bottom,
                     int32_t rotation, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
};

extern Overlay2D overlay_2d;
