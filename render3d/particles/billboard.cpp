/*
 * Builds a four-corner textured quad once and afterwards only rewrites the matrix that scales,
 * turns and places it. create fills the vertices at unit size and sets the material; update passes
 * the eye point and camera to placement and stores the result as the local matrix of the mesh's
 * frame 0. effective_position uses the same position calculation, so both agree for the same eye.
 */
#include "render3d/particles/billboard.h"

#include "engine/error_reporter.h"
#include "render3d/camera.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"

#include <cmath>
#include <cstring>

namespace {

struct QuadVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(QuadVertex) == 24);

Vec3 eye_of(View3D& view) { return matrix_get_translation(view.camera_world_matrix()); }

// toward is a distance, follow a share of the eye's absolute coordinates. With p at the origin,
// eye (10, 0, 0), toward 2 and follow.x 0.5, x becomes 0 + 2 + 5 = 7.
Vec3 follow_offset(const Vec3& p, const Vec3& eye, float toward, const Vec3& follow) {
    Vec3 out = p;
    if (toward != 0.0f) {
        Vec3 d{eye.x - p.x, eye.y - p.y, eye.z - p.z};
        vector_normalize(d); // the eye on the point: no move
        out = Vec3{out.x + d.x * toward, out.y + d.y * toward, out.z + d.z * toward};
    }
    if (follow.x != 0.0f || follow.y != 0.0f || follow.z != 0.0f)
        out = Vec3{out.x + eye.x * follow.x, out.y + eye.y * follow.y, out.z + eye.z * follow.z};
    return out;
}

} // namespace

void Billboard::create(const Vec3& at, float new_width, float new_height, const char* texture_name, int32_t mode,
                       uint8_t r, uint8_t g, uint8_t b, uint8_t a, float toward, float follow_x, float follow_y,
                       float follow_z, uint32_t blend_mode, uint32_t texture_mode, uint32_t pass, uint32_t filter_mode,
                       uint32_t raster_flags) {
    if (created) return;
    position = at;
    width = new_width;
    height = new_height;
    facing_mode = mode;
    toward_camera = toward;
    follow = Vec3{follow_x, follow_y, follow_z};
    Texture* texture = texture_name && texture_name[0] ? texture_manager.load(texture_name, 1) : nullptr;

    plane* mesh = new (std::nothrow) plane(VERTEX_UNLIT, 1);
    if (!mesh) error_reporter.out_of_memory();
    if (quad) delete quad;
    quad = mesh;
    mesh->create(4, 2, 1, 1);
    mesh->set_owner(plane::owner_billboard, this);
    Material& m = mesh->materials[0];
    m.set_texture(0, texture);
    m.blend_mode = blend_mode;
    m.texture_mode = texture_mode;
    m.pass = pass;
    m.filter_mode = filter_mode;
    m.raster_flags = raster_flags;

    // The corners are one unit apart because placement applies width and height, so a new size
    // shows at the next update without touching vertices. The table is picked once, so switching
    // facing_mode between 1 and another value needs the quad rebuilt.
    static const float flat[4][3] = {
        {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}};
    static const float upright[4][3] = {
        {0.0f, -0.5f, 0.5f}, {0.0f, -0.5f, -0.5f}, {0.0f, 0.5f, 0.5f}, {0.0f, 0.5f, -0.5f}};
    static const float uv[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    const float(*corners)[3] = mode == 1 ? flat : upright;
    uint32_t argb = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    uint32_t stride = 0;
    auto* base = static_cast<uint8_t*>(mesh->get_vertices(&stride));
    for (int i = 0; i < 4; ++i) {
        QuadVertex v{corners[i][0], corners[i][1], corners[i][2], argb, uv[i][0], uv[i][1]};
        std::memcpy(base + size_t(i) * stride, &v, sizeof v);
    }
    mesh->set_triangle(0, 0, 0, 1, 2);
    mesh->set_triangle(1, 0, 2, 1, 3);
    mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    if (texture) texture_manager.release(texture);
    created = 1;
}

void Billboard::deinit(bool keep_mesh) {
    if (!keep_mesh) delete quad;
    quad = nullptr;
    created = 0;
}

void Billboard::set_mesh(plane* new_mesh) {
    // Without this test, passing the current mesh would delete it and keep a dangling pointer.
    if (quad == new_mesh) return;
    delete quad;
    quad = new_mesh;
}

Vec3& Billboard::effective_position(Vec3& out, View3D& view) const {
    out = follow_offset(position, eye_of(view), toward_camera, follow);
    return out;
}

Matrix44 Billboard::placement(const Vec3& eye, const Matrix44& camera_world, float yaw, float roll) {
    Vec3 p = follow_offset(position, eye, toward_camera, follow);
    Matrix44 s = Matrix44::identity();
    // Mode 1's mesh spans x and y, the others y and z, so height moves to another axis while width
    // stays on y.
    if (facing_mode == 1) {
        s.m[0][0] = height;
        s.m[1][1] = width;
    } else {
        s.m[1][1] = width;
        s.m[2][2] = height;
    }
    Matrix44 r = Matrix44::identity();
    if (facing_mode == 3) {
        Vec3 d{eye.x - p.x, eye.y - p.y, eye.z - p.z};
        vector_normalize(d);
        float flat = std::sqrt(d.x * d.x + d.y * d.y);
        // Straight above or below the point there is no heading to face: keep the last one.
        if (flat > 0.0f) {
            // acos covers only 0 to pi, so the sign of d.y picks the side: d (0, -1) gives acos(0)
            // = 1.571 and a turn of -1.571. The clamp keeps a quotient rounded past 1 from
            // yielding NaN.
            float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, d.x / flat)));
            upright_turn = d.y < 0.0f ? -a : a;
        }
        matrix_rotation_z(r, upright_turn);
    } else {
        Matrix44 c = camera_world;
        // Modes 1 and 2 replace the real camera matrix with one built from yaw and roll alone, so
        // looking up or down does not tilt the quad.
        if (facing_mode == 1 || facing_mode == 2) camera_matrix(c, yaw, 0.0f, roll, 0.0f);
        for (int k = 0; k < 3; ++k) {
            r.m[0][k] = -c.m[2][k];
            r.m[1][k] = c.m[0][k];
            r.m[2][k] = -c.m[1][k];
        }
    }
    Matrix44 local;
    // Scaling comes before rotation so that it stretches the quad's own axes; the translation is
    // set last and stays unscaled.
    matrix_multiply(local, s, r);
    matrix_set_translation(local, p);
    return local;
}

void Billboard::update(View3D& view) {
    if (!quad || quad->frame_count < 1) return;
    Camera camera;
    view.get_camera(camera);
    const Matrix44& world = view.camera_world_matrix();
    TransformFrame& frame = quad->get_frame(0);
    frame.local = placement(matrix_get_translation(world), world, camera.yaw, camera.roll);
    frame.set_dirty();
}
