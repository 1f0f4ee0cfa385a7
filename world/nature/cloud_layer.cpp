/*
 * Scatters clouds around a centre, gives each two puffs and turns the puffs into camera-facing
 * quads. build fixes the arrays, triangles, material and atlas corners once; update then moves
 * clouds and puffs and rewrites the vertices, and draw submits what the last update left. Puffs
 * refer to their cloud by index, and the order list points into the puff array, so that array must
 * not be resized while the list is in use. Until build succeeds, update and draw do nothing.
 */
#include "world/nature/cloud_layer.h"

#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/camera.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "world/nature/environment_system.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float near_turn_speed = 5e-6f; // radians per millisecond at the near radius
constexpr float turn_speed_drop = 3e-6f; // less at the far radius
constexpr float degrees = 0.017453292519943295f;

// Written straight into the mesh's vertex memory, so its fields must match the layout of
// VERTEX_STANDARD in order and size.
struct CloudVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};

// The faces count as inside.
bool inside(const Box& b, const Vec3& p) {
    return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z && p.z <= b.max.z;
}

float sign() { return misc.random(2) ? 1.0f : -1.0f; }

float view_depth(const Vec3& p, const Matrix44& view) {
    Vec3 v = p;
    point_transform(v, view);
    return v.z;
}

} // namespace

float CloudLayer::turn_speed_at(float r) {
    const float mnd = environment_constants.cl_mnd, mxd = environment_constants.cl_mxd;
    if (!(mxd > mnd)) return near_turn_speed; // equal or reversed radii: no span to spread over
    r = std::clamp(r, mnd, mxd);
    // Falls linearly from 5e-6 at cl_mnd through 3.5e-6 halfway to 2e-6 at cl_mxd; the clamp holds
    // those end values beyond the radii.
    return near_turn_speed - (r - mnd) / (mxd - mnd) * turn_speed_drop;
}

bool CloudLayer::build(int32_t n, const Box& inner_box, const Box& outer_box, const char* texture_name,
                       uint8_t number) {
    // Comes before the checks, so a refused build also leaves the layer empty.
    release();
    if (!device_object.use_vertex_shaders || n < 1) return false;
    inner = inner_box;
    outer = outer_box;
    layer = number;
    const float mnd = environment_constants.cl_mnd, mxd = environment_constants.cl_mxd;
    const Vec3 centre = outer.centre();
    const float size[3] = {outer.max.x - outer.min.x, outer.max.y - outer.min.y, outer.max.z - outer.min.z};

    // Anchors: the clouds gather around a third as many points outside the inner box.
    const int32_t k = n / 3 + 1;
    std::vector<Vec3> anchors(static_cast<size_t>(k));
    for (Vec3& a : anchors) {
        // The limit ends the loop even when the inner box fills most of the outer one; the last
        // draw is then kept, wherever it lies.
        for (int tries = 0; tries < redraw_limit; ++tries) {
            // The upper limit is itself random, which crowds the anchors towards the centre. s is
            // a percentage of half the box: 100 * 0.005 is 0.5 of its size. The same s serves all
            // three axes, so an anchor lies on a diagonal of the box.
            float s = static_cast<float>(misc.random(misc.random(10) * 10));
            a.x = centre.x + sign() * s * size[0] * 0.005f;
            a.y = centre.y + sign() * s * size[1] * 0.005f;
            a.z = centre.z + sign() * s * size[2] * 0.005f;
            if (!inside(inner, a)) break;
        }
    }

    clouds.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        Cloud& c = clouds[static_cast<size_t>(i)];
        c.index = static_cast<uint32_t>(i);
        // Clouds are dealt to the anchors in turn: ten clouds share four anchors, so clouds 0, 4
        // and 8 gather at anchor 0.
        const Vec3& a = anchors[static_cast<size_t>(i % k)];
        for (int tries = 0; tries < redraw_limit; ++tries) {
            c.centre.x = a.x + misc.random_unit() * (size[0] / static_cast<float>(k));
            c.centre.y = a.y + misc.random_unit() * (size[1] / static_cast<float>(k));
            c.centre.z = a.z + misc.random_unit() * (size[2] / static_cast<float>(k));
            if (!inside(inner, c.centre)) break;
        }
        // The inner max keeps the clamp's bounds in order when cl_mxd is below cl_mnd; std::clamp
        // is undefined for reversed bounds.
        float r = std::clamp(std::sqrt(c.centre.x * c.centre.x + c.centre.y * c.centre.y), mnd, std::max(mnd, mxd));
        c.turn_speed = turn_speed_at(r);
        // Farther clouds are larger: before the random part, the first size is 250 at reach 0.2
        // and 450 at reach 1.
        const float reach = mxd > 0 ? r / mxd : 0.0f;
        c.size[0] = reach * 250.0f + 200.0f + static_cast<float>(misc.random(100));
        c.size[1] = reach * 250.0f + 200.0f + static_cast<float>(misc.random(100));
        c.size[2] = reach * 100.0f + 100.0f + static_cast<float>(misc.random(100));
        c.puff_count = puffs_per_cloud;
        // Replaces the z drawn above, which served only the test against the inner box. The height
        // is measured from the floor of the outer box and rises with reach.
        c.centre.z = size[2] * reach * 0.25f + (misc.random_unit() + 1.0f) * size[2] * 0.5f + outer.min.z;
    }

    // Sized in full before the loop takes addresses for the draw order, since a later resize could
    // move the puffs and leave those pointers dangling.
    puffs.resize(static_cast<size_t>(n) * puffs_per_cloud);
    uint32_t p = 0;
    for (Cloud& c : clouds) {
        for (uint32_t j = 0; j < c.puff_count; ++j, ++p) {
            CloudPuff& f = puffs[p];
            f.index = p;
            f.cloud = c.index;
            f.offset.x = static_cast<float>(misc.random(1000)) * c.size[1] * 0.001f;
            f.offset.y = static_cast<float>(misc.random(1000)) * c.size[0] * 0.001f;
            // The nested draw favours small values, so puffs gather near the bottom of the cloud;
            // the + 1 keeps the outer limit above zero.
            f.offset.z = static_cast<float>(misc.random(misc.random(1000) + 1)) * c.size[2] * 0.001f;
            f.position = {c.centre.x + f.offset.x, c.centre.y + f.offset.y, c.centre.z + f.offset.z};
            f.width = c.size[0] * 0.64f + 150.0f + static_cast<float>(misc.random(40));
            f.height = c.size[1] * 0.64f + 150.0f + static_cast<float>(misc.random(40));
            order.push_back(&f);
        }
    }

    const int32_t count = static_cast<int32_t>(puffs.size());
    mesh = new plane(VERTEX_STANDARD, 0);
    mesh->create(4 * count, 2 * count, 1, 1);
    for (int32_t i = 0; i < count; ++i) {
        // Four vertices and two triangles per puff: puff 1 owns vertices 4 to 7 with triangles 4,
        // 5, 6 and 4, 6, 7. Indices are 16 bits wide, which covers 16384 puffs, or 8192 clouds.
        const auto v = static_cast<uint16_t>(4 * i);
        mesh->set_triangle(2 * i, 0, v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2));
        mesh->set_triangle(2 * i + 1, 0, v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3));
    }
    Material& m = mesh->materials[0];
    Texture* t = texture_manager.load(texture_name, 1);
    m.set_texture(0, t);
    texture_manager.release(t); // the material holds its own reference
    m.texture_mode = 21;
    m.filter_mode = 15;
    m.blend_mode = 0;
    m.pass = 3;
    mesh->set_changed(plane::changed_materials | plane::changed_vertices | plane::changed_records);
    if (layer == 1) mesh->set_tinted(true);
    else mesh->set_scattering(true);

    for (int i = 0; i < 16; ++i) {
        // Cell 5 is column 1, row 1, so it starts at u = 0.25, v = 0.25. The corners run in the
        // same order as the quad corners in update.
        const float u0 = static_cast<float>(i % 4) * 0.25f, v0 = static_cast<float>(i / 4) * 0.25f;
        const float corners[8] = {u0, v0, u0 + 0.25f, v0, u0 + 0.25f, v0 + 0.25f, u0, v0 + 0.25f};
        std::copy(corners, corners + 8, rects[i]);
    }
    built = 1;
    return true;
}

// Can be called repeatedly: the mesh pointer is nulled and the arrays emptied. The draw order is
// cleared along with the puffs it points to.
void CloudLayer::release() {
    if (mesh) {
        mesh->free_all();
        delete mesh;
        mesh = nullptr;
    }
    clouds.clear();
    puffs.clear();
    order.clear();
    drawn = 0;
    built = 0;
}

void CloudLayer::update(View3D& view) {
    if (!built || !mesh) return;
    const float t_ms = static_cast<float>(app_last_frame_ms);
    Camera camera;
    view.get_camera(camera);
    const Matrix44& view_matrix = view.view_matrix();
    const Vec3 eye = matrix_get_translation(view.camera_world_matrix());
    // Layer space is world space moved to the camera.
    auto depth_of = [&](const Vec3& p) { return view_depth({p.x + eye.x, p.y + eye.y, p.z + eye.z}, view_matrix); };

    // This light grey stays when the scene has no directional light; otherwise the first one found
    // gives the colour, with alpha forced to full.
    Colour colour = {240, 240, 240, 255};
    if (view.scene)
        for (Light* l : view.scene->lights)
            if (l && l->kind == Light::directional) {
                colour = l->colour;
                colour.a = 255;
                break;
            }
    uint32_t diffuse = 0;
    colour.to_argb(diffuse);

    for (Cloud& c : clouds) {
        c.depth = depth_of(c.centre);
        // The angle is only this frame's step, because the turned centre is stored back. A 20 ms
        // frame at 5e-6 turns a cloud by 0.0001 radians.
        const float angle = t_ms * c.turn_speed, s = std::sin(angle), co = std::cos(angle);
        const float x = c.centre.x * co - c.centre.y * s, y = c.centre.x * s + c.centre.y * co;
        c.centre.x = x;
        c.centre.y = y;
    }

    const uint32_t residue = misc.random(20);
    for (CloudPuff& f : puffs) {
        const Cloud& c = clouds[f.cloud];
        // Picks one index in twenty: residue 3 moves puffs 3, 23, 43 and so on. The depth tested
        // here is still that of the previous frame, as it is refreshed below; puffs behind the
        // camera drift faster.
        if (f.index % 20 == residue) {
            const float d = (misc.random_unit() - 0.5f) * t_ms * (f.depth < 0 ? 0.04f : 0.016f);
            f.offset.x = std::clamp(f.offset.x + d, 0.0f, c.size[0]);
            f.offset.y = std::clamp(f.offset.y + d, 0.0f, c.size[1]);
            f.offset.z = std::clamp(f.offset.z + d, 0.0f, c.size[2]);
        }
        f.position = {c.centre.x + f.offset.x, c.centre.y + f.offset.y, c.centre.z + f.offset.z};
        f.depth = depth_of(f.position);
    }

    auto* out = static_cast<CloudVertex*>(mesh->get_vertices());
    const float forward[2] = {std::cos(camera.yaw), std::sin(camera.yaw)};
    // Horizontal and at right angles to the view direction, so the quads turn with the camera's
    // yaw.
    const Vec3 right{forward[1], -forward[0], 0.0f};
    const float max_x = outer.max.x != 0 ? outer.max.x : 1.0f;
    drawn = 0;
    for (const CloudPuff* f : order) {
        if (f->depth < 0) continue;
        // In degrees before the conversion: a puff at depth max_x gets 10 - 85 = -75 in layer 1
        // and 10 - 25 = -15 in the others. A negative tilt leans the top of the quad towards the
        // camera.
        const float tilt = (f->depth * 10.0f / max_x - (layer == 1 ? 85.0f : 25.0f)) * degrees;
        const Vec3 up{forward[0] * std::sin(tilt), forward[1] * std::sin(tilt), std::cos(tilt)};
        const float hw = f->width * 0.5f, hh = f->height * 0.5f;
        const float* uv = rects[f->index % 16];
        const float sx[4] = {-1, 1, 1, -1}, sy[4] = {1, 1, -1, -1};
        for (int k = 0; k < 4; ++k) {
            // Indexed by drawn and not by puff, so skipped puffs leave no gaps and the fixed
            // triangle list still fits.
            CloudVertex& v = out[4 * drawn + k];
            v.x = f->position.x + right.x * hw * sx[k] + up.x * hh * sy[k];
            v.y = f->position.y + right.y * hw * sx[k] + up.y * hh * sy[k];
            v.z = f->position.z + right.z * hw * sx[k] + up.z * hh * sy[k];
            v.nx = -forward[0];
            v.ny = -forward[1];
            v.nz = 0.0f;
            v.diffuse = diffuse;
            v.u = uv[2 * k];
            v.v = uv[2 * k + 1];
        }
        ++drawn;
    }
    // Only the filled front part counts; build made room for all puffs.
    mesh->vertex_count = 4 * drawn;
    mesh->triangle_count = 2 * drawn;
    mesh->set_changed(plane::changed_vertices | plane::changed_records);
    if (mesh->frame_count > 0) {
        TransformFrame& frame = mesh->get_frame(0);
        // Puts the layer's origin at the camera, matching the shift used for the depths.
        matrix_set_translation(frame.local, eye);
        frame.set_dirty();
    }
}

void CloudLayer::draw(View3D& view, uint32_t phase) {
    if (phase != 3 || !built || !mesh || drawn == 0 || !mesh->is_drawable()) return;
    mesh->draw(&view, 3);
}
