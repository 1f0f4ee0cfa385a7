#pragma once
// One-colour test meshes for whole-frame scenes: a closed box and a quad of standard vertices with a plain
// material. Shared by the frame test and the frame benchmark.
#include "render3d/scene/plane.h"

#include <cstdint>

namespace test {

struct StandardVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t diffuse;
    float u, v;
};

// The colour as the vertices', the material's (lit by the white ambient light) and, for the sky, drawn
// before the lights are on, its own glow.
inline void plain_material(plane& p, uint32_t colour, uint32_t blend = 0, bool glow = false) {
    Material& m = p.materials[0];
    const Colour c{uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 255};
    m.diffuse = m.ambient = glow ? Colour{0, 0, 0, 255} : c;
    if (glow) m.emissive = c;
    m.texture_mode = 0;
    m.blend_mode = blend;
    m.raster_flags = 2; // both sides
    m.pass = 1;
    p.set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
}

// A closed box between two corners (faces outward), in one colour, with the given number of frames.
inline plane* box(Vec3 lo, Vec3 hi, uint32_t colour, int32_t frames, bool glow = false) {
    static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    auto* p = new plane(VERTEX_STANDARD, 1);
    p->create(8, 12, 1, frames);
    auto* v = static_cast<StandardVertex*>(p->get_vertices());
    for (int i = 0; i < 8; ++i) {
        Vec3 c{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        v[i] = {c, {0, 0, 1}, colour, 0, 0};
    }
    for (int f = 0; f < 6; ++f) {
        p->set_triangle(f * 2, 0, uint16_t(faces[f][0]), uint16_t(faces[f][1]), uint16_t(faces[f][2]));
        p->set_triangle(f * 2 + 1, 0, uint16_t(faces[f][0]), uint16_t(faces[f][2]), uint16_t(faces[f][3]));
    }
    plain_material(*p, colour, 0, glow);
    return p;
}

// A quad through four corners in order, in one colour.
inline plane* quad(const Vec3 (&c)[4], Vec3 normal, uint32_t colour, uint32_t blend) {
    auto* p = new plane(VERTEX_STANDARD, 1);
    p->create(4, 2, 1, 1);
    auto* v = static_cast<StandardVertex*>(p->get_vertices());
    for (int i = 0; i < 4; ++i) v[i] = {c[i], normal, colour, 0, 0};
    p->set_triangle(0, 0, 0, 1, 2);
    p->set_triangle(1, 0, 0, 2, 3);
    plain_material(*p, colour, blend);
    return p;
}

} // namespace test
