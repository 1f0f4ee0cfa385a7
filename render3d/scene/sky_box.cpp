/*
 * Builds the geometry of a sky box and appends it to the mesh inherited from plane, either as
 * eight shared corners for one cube map or as four separate corners per face for six textures.
 * create picks the form and has to run before build, which reads it. Both forms write their
 * vertices through one helper in one 28-byte layout and scale constant sign tables by the half
 * edge.
 */
#include "render3d/scene/sky_box.h"

#include <cstring>

namespace {

constexpr uint32_t opaque_white = 0xFFFFFFFF;

// Direction signs of the cube form's corners; the texture coordinate is (-y, z, x) of the corner.
constexpr float cube_corners[8][3] = {
    {-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1},
};
constexpr uint16_t cube_triangles[12][3] = {
    {1, 4, 3}, {3, 4, 6}, {0, 5, 1}, {1, 5, 4}, {2, 7, 0}, {0, 7, 5},
    {3, 6, 2}, {2, 6, 7}, {0, 1, 2}, {2, 1, 3}, {4, 5, 6}, {6, 5, 7},
};

// Corner signs of each face of the six-texture form, at texture coordinates (0, 0), (0, 1), (1, 0), (1, 1).
constexpr float face_corners[6][4][3] = {
    {{1, -1, 1}, {1, -1, -1}, {-1, -1, 1}, {-1, -1, -1}}, // side y = -r
    {{1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {1, -1, -1}},     // side x = r
    {{-1, 1, 1}, {-1, 1, -1}, {1, 1, 1}, {1, 1, -1}},     // side y = r
    {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, 1}, {-1, 1, -1}}, // side x = -r
    {{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},     // top
    {{1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}, // bottom
};
constexpr float face_uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

// VERTEX_UVW: position, diffuse, three-component texture coordinate.
void put_vertex(uint8_t* v, float x, float y, float z, float u, float tv, float w) {
    // Fills 28 bytes: position at 0, colour at 12, coordinate at 16. The mesh must already use
    // VERTEX_UVW when this runs.
    const float position[3] = {x, y, z}, coordinate[3] = {u, tv, w};
    std::memcpy(v, position, sizeof position);
    std::memcpy(v + 12, &opaque_white, 4);
    std::memcpy(v + 16, coordinate, sizeof coordinate);
}

} // namespace

SkyBox::SkyBox() : plane(VERTEX_STANDARD, 0) {}

SkyBox::~SkyBox() {
    free_all();
    deinit();
}

void SkyBox::create(bool cube_map) {
    plane::create(0, 0, 0, 1);
    cube = cube_map ? 1 : 0;
    if (cube) set_vertex_kind(VERTEX_UVW);
}

void SkyBox::build(float box_radius, uint16_t material, uint32_t face_mask) {
    radius = box_radius;
    // Has to precede the writes below, which assume this layout; create sets it early only for the
    // cube form.
    set_vertex_kind(VERTEX_UVW);
    const float r = box_radius;
    uint32_t stride = 0;
    if (cube) {
        int32_t first = add_vertices(8);
        auto* v = static_cast<uint8_t*>(get_vertices(&stride));
        for (int i = 0; i < 8; ++i) {
            const float* c = cube_corners[i];
            // A cube map is looked up by direction alone, so the factor r does not matter in the
            // coordinate. With r = 10, corner 0 lies at (-10, 10, 10) and gets (-10, 10, -10).
            put_vertex(v + size_t(first + i) * stride, c[0] * r, c[1] * r, c[2] * r, -c[1] * r, c[2] * r, c[0] * r);
        }
        int32_t t = add_triangles(12);
        for (int i = 0; i < 12; ++i)
            set_triangle(t + i, material, uint16_t(first + cube_triangles[i][0]),
                         uint16_t(first + cube_triangles[i][1]), uint16_t(first + cube_triangles[i][2]));
    } else {
        uint16_t face_material = material;
        for (int f = 0; f < 6; ++f) {
            // A skipped face uses up no material: mask 0x05 with material 10 gives face 0 material
            // 10 and face 2 material 11.
            if (!(face_mask & (1u << f))) continue;
            int32_t b = add_vertices(4);
            auto* v = static_cast<uint8_t*>(get_vertices(&stride));
            for (int i = 0; i < 4; ++i) {
                const float* c = face_corners[f][i];
                put_vertex(v + size_t(b + i) * stride, c[0] * r, c[1] * r, c[2] * r, face_uv[i][0], face_uv[i][1],
                           1.0f);
            }
            int32_t t = add_triangles(2);
            // The triangles share the edge b + 1, b + 2 and run the same way round, so the face
            // has one front side.
            set_triangle(t, face_material, uint16_t(b), uint16_t(b + 1), uint16_t(b + 2));
            set_triangle(t + 1, face_material, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3));
            ++face_material;
        }
    }
    set_changed(changed_vertices | changed_records);
}
