// Planar mirrors: the mirror's surface is marked in the stencil buffer, then the scene is drawn again,
// reflected about the mirror's plane, where the mark is.
#include "render3d/geometry.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/d3d_values.h"
#include "render3d/states/device_object.h"
#include "render3d/states/shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace d3d;

namespace {

// Reflection about a plane of unit normal, for row vectors (as D3DXMatrixReflect builds it).
Matrix44 reflection(const Plane& p) {
    const float n[4] = {p.a, p.b, p.c, p.d};
    Matrix44 r = Matrix44::identity();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) r.m[row][col] -= 2.0f * n[row] * n[col];
    return r;
}

Vec3 row_of(const Matrix44& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

// The camera seen in the mirror: the reflected eye looking along the reflected view direction, rolled so
// that its up row is the reflected one.
Camera reflected_camera(const Camera& c, const Matrix44& r) {
    Matrix44 m;
    camera_matrix(m, c.yaw, c.pitch, c.roll, c.distance);
    matrix_multiply_translation(m, c.centre);
    Vec3 eye = matrix_get_translation(m), forward = row_of(m, 2), up = row_of(m, 1);
    point_transform(eye, r);
    vector_transform(forward, r);
    vector_transform(up, r);
    Camera out = c;
    out.centre = eye;
    out.distance = 0.0f;
    out.yaw = std::atan2(forward.y, forward.x);
    out.pitch = std::asin(std::clamp(-forward.z, -1.0f, 1.0f));
    Matrix44 unrolled;
    camera_matrix(unrolled, out.yaw, out.pitch, 0.0f, 0.0f);
    Vec3 up0 = row_of(unrolled, 1), turn;
    cross_product(turn, up0, up);
    float angle = std::atan2(dot_product(turn, forward), dot_product(up0, up));
    // Which way a positive roll turns depends on the camera's rows: keep the candidate that lands on up.
    float best = 0.0f, best_error = 1e30f;
    for (float candidate : {angle, -angle}) {
        Matrix44 rolled;
        camera_matrix(rolled, out.yaw, out.pitch, candidate, 0.0f);
        Vec3 d = vec3_sub(row_of(rolled, 1), up);
        float error = dot_product(d, d);
        if (error < best_error) {
            best_error = error;
            best = candidate;
        }
    }
    out.roll = best;
    return out;
}

} // namespace

bool plane::mirror_plane(Plane& out) {
    int32_t m = -1;
    for (int32_t i = material_count(); i-- > 0;)
        if (materials[size_t(i)].blend_mode == 14) {
            m = i;
            break;
        }
    if (m < 0) return false;
    const plane& s = source();
    int32_t record = -1;
    if (material_count() < 2) {
        record = s.triangle_count > 0 ? 0 : -1;
    } else if (!s.group_ends.empty()) {
        record = int32_t(s.group_ends[size_t(m)]) - 1;
    } else {
        for (int32_t i = s.triangle_count; i-- > 0;)
            if (s.triangle_materials[i] == m) {
                record = i;
                break;
            }
    }
    if (record < 0 || record >= s.triangle_count) return false; // the material has no record
    switch (vertex_kind) {
    case VERTEX_STANDARD:
    case VERTEX_UV4:
    case VERTEX_UV2:
    case VERTEX_UNLIT:
    case VERTEX_BUMP:
    case VERTEX_BLEND: break;
    default: return false;
    }
    if (int64_t(record) * 3 + 2 >= s.vertex_count || !s.vertices) return false;
    const uint32_t stride = vertex_kinds[vertex_kind].stride;
    Vec3 p[3];
    for (int k = 0; k < 3; ++k) std::memcpy(&p[k], s.vertices + size_t(record * 3 + k) * stride, sizeof(Vec3));
    if (const Matrix44* w = placement())
        for (Vec3& v : p) point_transform(v, *w);
    Vec3 normal;
    cross_product(normal, vec3_sub(p[1], p[0]), vec3_sub(p[2], p[0]));
    float length = std::sqrt(dot_product(normal, normal));
    if (!(length > 1e-12f)) return false; // the points span no plane (or are not numbers)
    plane_from_points(out, p[0], p[1], p[2]);
    return true;
}

void plane::render_mirror(View3D& view) {
    IDirect3DDevice9* d = device_object.device;
    Plane mirror;
    if (!d || !view.scene || !mirror_plane(mirror)) return;
    const Matrix44 r = reflection(mirror);

    // What is kept of the reflected scene lies on the viewer's side of the mirror.
    Vec3 eye = matrix_get_translation(view.camera_world_matrix());
    if (plane_value(mirror, eye) < 0.0f) mirror = {-mirror.a, -mirror.b, -mirror.c, -mirror.d};

    View3D mirrored;
    mirrored.init();
    mirrored.set_viewport(view.target, view.depth_target, view.x0, view.y0, view.x1, view.y1);
    mirrored.set_clip_planes(view.near_plane, view.perspective_far, view.ortho_far);
    mirrored.set_clear(0, 1, view.clear_colour);
    mirrored.set_scene(view.scene);
    mirrored.setting = view.setting;
    std::copy(std::begin(view.bounds), std::end(view.bounds), std::begin(mirrored.bounds));
    mirrored.set_fog_mode(view.fog_mode());
    mirrored.set_fog_enabled(view.fog_enabled());
    mirrored.set_fog_colour(view.fog_colour.r, view.fog_colour.g, view.fog_colour.b, view.fog_colour.a);
    mirrored.set_fog_range(view.fog_start, view.fog_end);
    mirrored.set_fog_density(view.fog_density, view.fog_p2, view.fog_p3);
    Camera camera;
    view.get_camera(camera);
    mirrored.set_camera(reflected_camera(camera, r));
    mirrored.update_matrices();

    // The mirror's mark owns the stencil buffer while the reflection is drawn: the scene's own stencil
    // marks (and with them its stencil shadows) pause, or they would overwrite the mark.
    const bool scene_marks = view.scene->stencil_marks();
    view.scene->enable_stencil_marks(false);
    d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
    d->SetRenderState(D3DRS_STENCILENABLE, 1);
    d->SetRenderState(D3DRS_STENCILREF, 1);
    d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);

    if (SUCCEEDED(d->BeginScene())) {
        // The mark: the mirror itself, in stencil and depth only.
        draw(&view, 1);
        draw(&view, 2);
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        Matrix44 reflected_view;
        matrix_multiply(reflected_view, r, view.device_view_matrix());
        D3DMATRIX m = to_d3d(reflected_view);
        d->SetTransform(D3DTS_VIEW, &m);
        if (device_object.shader) device_object.shader->view_changed[0] = device_object.shader->view_changed[1] = 1;
        d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        mirrored.add_clip_plane(mirror);
        // A reflection turns the faces' winding over.
        device_object.set_render_state(RenderStates::slot_cull_mode, D3DCULL_CCW);
        const plane* outer = view.scene->reflecting;
        view.scene->reflecting = this;
        view.scene->render(mirrored);
        view.scene->reflecting = outer;
        device_object.set_render_state(RenderStates::slot_cull_mode, D3DCULL_CW);
        m = to_d3d(view.device_view_matrix());
        d->SetTransform(D3DTS_VIEW, &m);
        if (device_object.shader) device_object.shader->view_changed[0] = device_object.shader->view_changed[1] = 1;
        d->SetRenderState(D3DRS_STENCILENABLE, 0);
        d->EndScene();
    }
    view.scene->enable_stencil_marks(scene_marks);
    mirrored.deinit();
}
