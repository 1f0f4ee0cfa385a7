// The tools' drawings in the park: lines, cell grids, corner boxes, circles, brush areas, ground quads and
// track curves, all added to the park scene's dynamic mesh, which the frame empties after drawing. A call
// that would pass the mesh's limits adds nothing.
#include "view/modes/tool_draw.h"

#include "render3d/geometry.h"
#include "render3d/mesh/material.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "world/park/zoo_grid.h"
#include "world/rides/train_system.h"
#include "world/routes/path_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// World units along one cell edge, so corner (x, z) stands at (32x, 32z). draw_ground_quad undoes
// this with a shift by 5, so the two must change together.
constexpr float cell_size = 32.0f;
constexpr uint32_t tool_blend_mode = 6; // unlit, alpha-blended, depth tested
constexpr uint32_t line_pass = 1;
constexpr uint32_t quad_pass = 2;
constexpr uint32_t plain_colour_mode = 0; // colour and alpha from the vertices alone

// Packs the colour with alpha in the top byte, then red, green and blue: a 128, r 255, g 0, b 0
// becomes 0x80FF0000. draw_brush_area counts on that place for alpha when it masks it off.
uint32_t vertex_colour(Colour c) {
    return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

// Height is the third coordinate here, after the two ground axes. The vertex pointer is fetched on
// each call, so it does not go stale when add_vertices grows the mesh. There is no range check: i
// must come from an earlier add_vertices.
void put_vertex(plane& mesh, int32_t i, float x, float z, float height, uint32_t colour, float u, float v) {
    uint32_t stride = 0;
    auto* base = static_cast<uint8_t*>(mesh.get_vertices(&stride));
    UnlitVertex vertex{{x, z, height}, colour, u, v};
    std::memcpy(base + size_t(i) * stride, &vertex, sizeof vertex);
}

// A corner the grid does not have counts as height 0, so callers may ask for points past the edge.
float corner_height(const ZooGrid& zoo, int x, int z) {
    const ZooCorner* c = zoo.corner(x, z);
    return c ? c->height : 0.0f;
}

} // namespace

// Widened before multiplying, so the product of two floats keeps all its bits for the radius test
// in draw_brush_area.
double ToolDraw::square(float x) { return double(x) * double(x); }

// The mesh is made on the first drawing and then kept by the scene, so later calls add to the same
// one. Without a scene the result is null, which each caller has to test.
plane* ToolDraw::dynamic_mesh() {
    if (!scene) return nullptr;
    if (!scene->overlay_mesh) {
        auto* mesh = new plane(VERTEX_UNLIT, 1);
        mesh->create(0, 0, 0, 1);
        mesh->world_space = 1;
        mesh->set_owner(plane::owner_overlay, scene);
        scene->set_overlay_mesh(mesh);
    }
    return scene->overlay_mesh;
}

// Asked before anything is added, so a refused call leaves the mesh as it was. Reaching a limit
// exactly is allowed. The callers cast vertex indices to 16 bits, so the vertex limit must not go
// above 65536.
bool ToolDraw::tool_room(const plane& mesh, int32_t vertices, int32_t triangles) {
    return mesh.get_vertex_count() + vertices <= tool_vertex_limit &&
           mesh.get_triangle_count() + triangles <= tool_triangle_limit;
}

// Compares only with the last material in the mesh: a run of like drawings shares one, while a
// material equal to an earlier but not the last one is added again. The index returned goes into
// the line or triangle records.
uint16_t ToolDraw::tool_material(plane& mesh, uint32_t pass, Texture* texture, bool vertex_alpha) {
    Material m;
    m.blend_mode = tool_blend_mode;
    m.pass = pass;
    if (vertex_alpha) m.texture_mode = plain_colour_mode;
    if (texture) m.set_texture(0, texture);
    int32_t last = mesh.material_count() - 1;
    if (last < 0 || !mesh.materials[size_t(last)].equals(m)) {
        last = mesh.add_materials(1);
        mesh.materials[size_t(last)].assign(m);
    }
    m.release_textures();
    return uint16_t(last);
}

// The closing step of each drawing, run once its vertices and records are written: it groups the
// records by material and marks materials, vertices and records as changed.
void ToolDraw::tool_added(plane& mesh) {
    mesh.group_by_material(true);
    mesh.set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
}

// Lifts both ends by 2. Most callers already pass the ground height plus 1, so over ground at 10
// the line lies at 13, clear of the quads, which lie at 11.
bool ToolDraw::draw_line(const Vec3& a, const Vec3& b, Colour colour) {
    plane* mesh = dynamic_mesh();
    if (!mesh || !tool_room(*mesh, 2, 1)) return false;
    const uint16_t material = tool_material(*mesh, line_pass, nullptr);
    const int32_t first = mesh->add_vertices(2);
    const uint32_t c = vertex_colour(colour);
    put_vertex(*mesh, first, a.x, a.y, a.z + 2.0f, c, 0.0f, 0.0f);
    put_vertex(*mesh, first + 1, b.x, b.y, b.z + 2.0f, c, 0.0f, 0.0f);
    mesh->set_line(mesh->add_triangles(1), material, uint16_t(first), uint16_t(first + 1));
    tool_added(*mesh);
    return true;
}

bool ToolDraw::draw_segment(float ax, float az, float ah, float bx, float bz, float bh, Colour colour) {
    return draw_line({ax, az, ah}, {bx, bz, bh}, colour);
}

// The cell range is inclusive, so its lines reach corner x2 + 1 and z2 + 1. Without all_lines only
// the outline is drawn, and ring_only then has no effect. With both set, the edges of the border
// cells are drawn: for cells 2 to 5 each way, the line z = 4 appears only at x = 2 and x = 5. A
// false return leaves the segments already added in the mesh.
bool ToolDraw::cell_grid_lines(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour, uint8_t all_lines,
                               uint8_t ring_only, float offset) {
    if (!zoo) return false;
    // A range wholly off the map shrinks to the nearest border cells instead of vanishing: x from
    // -5 to -2 becomes column 0.
    x1 = int16_t(std::clamp<int>(x1, 0, zoo->width - 1));
    x2 = int16_t(std::clamp<int>(x2, 0, zoo->width - 1));
    z1 = int16_t(std::clamp<int>(z1, 0, zoo->depth - 1));
    z2 = int16_t(std::clamp<int>(z2, 0, zoo->depth - 1));
    if (x1 > x2) std::swap(x1, x2);
    if (z1 > z2) std::swap(z1, z2);
    const bool ring = all_lines && ring_only;
    // Lines along x, one row of corners at a time.
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2 + 1; ++z) {
            if (!all_lines && z > z1 && z < z2 + 1) continue;
            if (ring && !(z == z1 || z == z1 + 1 || z == z2 || z == z2 + 1 || x == x1 || x == x2)) continue;
            // The offset moves the line sideways only; its heights are still those of the corners.
            const float zz = cell_size * float(z) + offset;
            if (!draw_segment(cell_size * float(x), zz, corner_height(*zoo, x, z) + 1.0f, cell_size * float(x + 1), zz,
                              corner_height(*zoo, x + 1, z) + 1.0f, colour))
                return false;
        }
    // Lines along z.
    for (int z = z1; z <= z2; ++z)
        for (int x = x1; x <= x2 + 1; ++x) {
            if (!all_lines && x > x1 && x < x2 + 1) continue;
            if (ring && !(x == x1 || x == x1 + 1 || x == x2 || x == x2 + 1 || z == z1 || z == z2)) continue;
            const float xx = cell_size * float(x) + offset;
            if (!draw_segment(xx, cell_size * float(z), corner_height(*zoo, x, z) + 1.0f, xx, cell_size * float(z + 1),
                              corner_height(*zoo, x, z + 1) + 1.0f, colour))
                return false;
        }
    return true;
}

bool ToolDraw::draw_cell_grid(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour, uint8_t all_lines,
                              uint8_t ring_only) {
    return cell_grid_lines(x1, z1, x2, z2, colour, all_lines, ring_only, 0.0f);
}

// Repeats the grid at offsets from -width/2 up to, but not including, width/2: width 4 and step 1
// give -2, -1, 0 and 1. A width of 0 draws nothing and still returns true.
bool ToolDraw::draw_cell_grid_thick(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour, uint8_t all_lines,
                                    uint8_t ring_only, float step, float width) {
    if (!zoo) return false;
    for (float o = -width / 2.0f; o < width / 2.0f; o += step) {
        if (!cell_grid_lines(x1, z1, x2, z2, colour, all_lines, ring_only, o)) return false;
        // A step that is not above 0 would never reach the end, so one pass is drawn and the loop
        // stops.
        if (!(step > 0.0f)) break;
    }
    return true;
}

// Here the range counts corners, which run to width and depth inclusive, one more than the cells.
// The box lies half a cell outside them: corners 3 to 5 give sides at 80 and 176.
bool ToolDraw::draw_corner_box(int16_t x1, int16_t z1, int16_t x2, int16_t z2, Colour colour) {
    if (!zoo) return false;
    x1 = int16_t(std::clamp<int>(x1, 0, zoo->width));
    x2 = int16_t(std::clamp<int>(x2, 0, zoo->width));
    z1 = int16_t(std::clamp<int>(z1, 0, zoo->depth));
    z2 = int16_t(std::clamp<int>(z2, 0, zoo->depth));
    if (x1 > x2) std::swap(x1, x2);
    if (z1 > z2) std::swap(z1, z2);
    auto on_map = [&](int x, int z) { return x >= 0 && x <= zoo->width && z >= 0 && z <= zoo->depth; };
    // Pass 0 draws the far sides and pass 1 the near ones. A far side takes its heights from the
    // corners just beyond the box, so it is left out where those are off the map.
    const int rows[2] = {z2 + 1, z1}, columns[2] = {x2 + 1, x1};
    for (int pass = 0; pass < 2; ++pass) {
        const int row = rows[pass], column = columns[pass];
        for (int x = x1; x <= x2; ++x) {
            if (!on_map(x, row)) continue;
            // Each piece is level at its own corner's height, so on a slope the side goes in
            // steps.
            const float h = corner_height(*zoo, x, row) + 1.0f, z = cell_size * float(row) - 16.0f;
            if (!draw_segment(cell_size * float(x) - 16.0f, z, h, cell_size * float(x) + 16.0f, z, h, colour))
                return false;
        }
        for (int z = z1; z <= z2; ++z) {
            if (!on_map(column, z)) continue;
            const float h = corner_height(*zoo, column, z) + 1.0f, x = cell_size * float(column) - 16.0f;
            if (!draw_segment(x, cell_size * float(z) - 16.0f, h, x, cell_size * float(z) + 16.0f, h, colour))
                return false;
        }
    }
    return true;
}

bool ToolDraw::draw_circle(float cx, float cz, float r, Colour colour, int16_t segments) {
    if (!zoo) return false;
    // Fewer than one segment counts as drawn, and this also keeps the division below from meeting
    // 0.
    if (segments < 1) return true;
    const float step = 6.2831855f / float(segments);
    const float w = cell_size * float(zoo->width), d = cell_size * float(zoo->depth);
    auto on_map = [&](float x, float z) { return x >= 0.0f && x < w && z >= 0.0f && z < d; };
    float angle = 0.0f;
    for (int k = 0; k < segments; ++k, angle += step) {
        const float ax = cx + r * std::cos(angle), az = cz + r * std::sin(angle);
        const float bx = cx + r * std::cos(angle + step), bz = cz + r * std::sin(angle + step);
        // A chord with either end off the map is dropped whole, so ground_height is asked only for
        // points on the map and the circle stays open at the edge.
        if (!on_map(ax, az) || !on_map(bx, bz)) continue;
        if (!draw_segment(ax, az, zoo->ground_height(ax, az) + 1.0f, bx, bz, zoo->ground_height(bx, bz) + 1.0f, colour))
            return false;
    }
    return true;
}

// Covers the cells around the centre cell and lets vertex alpha shape the disc. With r = 40 the
// reach is 1 cell, so 3 by 3 cells are laid, needing 36 vertices and 18 triangles.
bool ToolDraw::draw_brush_area(float cx, float cz, float r, Colour colour) {
    plane* mesh = zoo ? dynamic_mesh() : nullptr;
    if (!mesh) return false;
    const int gx = int(cx / cell_size), gz = int(cz / cell_size), gr = int(r / cell_size);
    const int x1 = std::max(0, gx - gr), x2 = std::min(zoo->width - 1, gx + gr);
    const int z1 = std::max(0, gz - gr), z2 = std::min(zoo->depth - 1, gz + gr);
    const int32_t cells = x2 >= x1 && z2 >= z1 ? (x2 - x1 + 1) * (z2 - z1 + 1) : 0;
    // Room is checked once for the whole area, so the brush is drawn entirely or not at all.
    if (!tool_room(*mesh, 4 * cells, 2 * cells)) return false;
    const uint16_t material = tool_material(*mesh, quad_pass, nullptr);
    const double r2 = square(r);
    const uint32_t inside = vertex_colour(colour);
    // The same colour with alpha 0, so cells crossing the radius fade out without changing hue.
    const uint32_t outside = inside & 0x00FFFFFFu;
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z) {
            const int32_t first = mesh->add_vertices(4);
            const int corners[4][2] = {{x, z}, {x + 1, z}, {x, z + 1}, {x + 1, z + 1}};
            const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
            for (int k = 0; k < 4; ++k) {
                const float vx = cell_size * float(corners[k][0]), vz = cell_size * float(corners[k][1]);
                const double dist2 = square(vx - cx) + square(vz - cz);
                put_vertex(*mesh, first + k, vx, vz, corner_height(*zoo, corners[k][0], corners[k][1]) + 1.0f,
                           dist2 > r2 ? outside : inside, uv[k][0], uv[k][1]);
            }
            const int32_t t = mesh->add_triangles(2);
            auto v = [&](int k) { return uint16_t(first + k); };
            // The diagonal alternates like a chessboard: even cells split from corner 0 to 3, odd
            // ones from 1 to 2. All four triangles turn the same way round; keep that order when
            // editing.
            if ((x + z) % 2 == 0) {
                mesh->set_triangle(t, material, v(0), v(1), v(3));
                mesh->set_triangle(t + 1, material, v(0), v(3), v(2));
            } else {
                mesh->set_triangle(t, material, v(0), v(1), v(2));
                mesh->set_triangle(t + 1, material, v(2), v(1), v(3));
            }
        }
    tool_added(*mesh);
    return true;
}

bool ToolDraw::draw_ground_quad(float x1, float z1, float x2, float z2, Colour colour, const char* texture_name,
                                int16_t left, int16_t top, int16_t right, int16_t bottom) {
    plane* mesh = zoo ? dynamic_mesh() : nullptr;
    if (!mesh || !tool_room(*mesh, 4, 2)) return false;
    Texture* texture = texture_name && texture_name[0] ? texture_manager.load(texture_name, 1) : nullptr;
    // An untextured quad blends by its colour's own alpha.
    const uint16_t material = tool_material(*mesh, quad_pass, texture, texture == nullptr);
    float u_left = 0.0f, v_top = 0.0f, u_right = 1.0f, v_bottom = 1.0f;
    if (texture && texture->is_ready() && texture->width > 0 && texture->height > 0) {
        const float w = float(texture->width), h = float(texture->height);
        // Texel bounds are taken at texel centres, and a negative right or bottom means the last
        // texel. For a width of 64, left 0 and right -1 give 0.5/64 and 63.5/64.
        u_left = (float(std::max<int16_t>(left, 0)) + 0.5f) / w;
        v_top = (float(std::max<int16_t>(top, 0)) + 0.5f) / h;
        u_right = (float(right < 0 ? texture->width - 1 : right) + 0.5f) / w;
        v_bottom = (float(bottom < 0 ? texture->height - 1 : bottom) + 0.5f) / h;
    }
    // Released only after the material has been set up and the size read, since the texture is not
    // used below.
    if (texture) texture_manager.release(texture);
    // The corner at or below each point, kept on the map (markers may lie beyond it).
    auto height = [&](float x, float z) {
        const int cx = std::clamp(int(x) >> 5, 0, int(zoo->width)), cz = std::clamp(int(z) >> 5, 0, int(zoo->depth));
        return corner_height(*zoo, cx, cz) + 1.0f;
    };
    const uint32_t c = vertex_colour(colour);
    const int32_t first = mesh->add_vertices(4);
    // The picture lies turned on the ground: u grows along z and v along x.
    put_vertex(*mesh, first, x1, z1, height(x1, z1), c, u_left, v_top);
    put_vertex(*mesh, first + 1, x2, z1, height(x2, z1), c, u_left, v_bottom);
    put_vertex(*mesh, first + 2, x1, z2, height(x1, z2), c, u_right, v_top);
    put_vertex(*mesh, first + 3, x2, z2, height(x2, z2), c, u_right, v_bottom);
    const int32_t t = mesh->add_triangles(2);
    mesh->set_triangle(t, material, uint16_t(first), uint16_t(first + 1), uint16_t(first + 2));
    mesh->set_triangle(t + 1, material, uint16_t(first + 2), uint16_t(first + 1), uint16_t(first + 3));
    tool_added(*mesh);
    return true;
}

// The piece count follows the curve's length, with at least 10: length 240, width 2, width-height
// 1 and subdivision 4 give 30. A zero constant skips the division and leaves 10. Neighbouring
// pieces compute their shared point from the same fraction, so they meet without a gap.
bool ToolDraw::draw_curve(const PathCurve& curve, Colour colour) {
    const TrainConstants& k = train_constants;
    float n_float = 0.0f;
    if (k.track_width != 0.0f && k.track_width_height != 0.0f && k.track_subdivision != 0)
        n_float = curve.length / k.track_width / k.track_width_height / float(k.track_subdivision);
    const int n = std::max(10, int(n_float));
    for (int i = 0; i < n; ++i)
        if (!draw_line(curve.point_at(float(i) / float(n)), curve.point_at(float(i + 1) / float(n)), colour))
            return false;
    return true;
}

// Empties the mesh but keeps it for the next frame, and does not create one if nothing was drawn.
void ToolDraw::empty_dynamic_mesh() {
    if (scene && scene->overlay_mesh) scene->overlay_mesh->clear();
}
