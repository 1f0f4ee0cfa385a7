#pragma once
// The tools' drawing in the park: lines, cell grids, corner boxes, circles, brush areas, ground quads and
// track curves, all added to the park scene's dynamic mesh (made on first use), which every frame empties
// after drawing. Points are x, z (ground) and height; lines are lifted 2.0 above their ends. Each returns
// false when it added nothing (or, for the multi-line drawers, not everything): no park scene, no zoo, or
// the mesh's limits of 16,384 vertices and 10,922 triangles would be passed.
#include "render3d/colour.h"

#include <cstdint>

class PathCurve;
struct Vec3;
class Scene;
class Texture;
class ZooGrid;
class plane;

class ToolDraw {
public:
    static constexpr int32_t tool_vertex_limit = 16384;
    static constexpr int32_t tool_triangle_limit = 10922;

    ToolDraw(Scene* scene, const ZooGrid* zoo) : scene(scene), zoo(zoo) {}

    plane* dynamic_mesh();
    void empty_dynamic_mesh();
    bool draw_line(const Vec3& a, const Vec3& b, Colour colour);
    bool draw_segment(float ax, float az, float ah, float bx, float bz, float bh, Colour colour);
    // all_lines 0: the outline; 1: every cell edge; with ring_only the edges of the outer ring of cells.
    bool draw_cell_grid(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour, uint8_t all_lines,
                        uint8_t ring_only);
    // The same repeated side by side every step across width.
    bool draw_cell_grid_thick(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour, uint8_t all_lines,
                              uint8_t ring_only, float step, float width);
    // A box half a cell outside the corners x1..x2, z1..z2.
    bool draw_corner_box(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour);
    // Chords on the ground; those with an end off the map are left out.
    bool draw_circle(float cx, float cz, float r, Colour colour, int16_t segments);
    // The cells under a round brush, fading out past the radius.
    bool draw_brush_area(float cx, float cz, float r, Colour colour);
    // A quad on the ground, plain (blended by the colour's alpha) or textured from source texels (negative:
    // the texture's edge).
    bool draw_ground_quad(float x1, float z1, float x2, float z2, Colour colour, const char* texture_name, int16_t left,
                          int16_t top, int16_t right, int16_t bottom);
    // A track curve as a chain of at least 10 lines.
    bool draw_curve(const PathCurve& curve, Colour colour);
    static double square(float x);

private:
    static bool tool_room(const plane& mesh, int32_t vertices, int32_t triangles);
    // vertex_alpha: colour and alpha come from the vertices only (else the texture's alpha is used).
    static uint16_t tool_material(plane& mesh, uint32_t pass, Texture* texture, bool vertex_alpha = false);
    static void tool_added(plane& mesh);
    bool cell_grid_lines(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour, uint8_t all_lines,
                         uint8_t ring_only, float offset);

    Scene* scene;
    const ZooGrid* zoo;
};
