// The frame of a scene: sky, sun, lit sectors in an opaque and a sorted translucent pass, stencil shadow
// volumes with their darkening quad, per-sector light shadows and the planar-mirror pass.
#include "render3d/scene/scene.h"

#include "engine/config_options.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/park_scene_side.h"
#include "render3d/particles/billboard.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/fog_block.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/render_order.h"
#include "render3d/scene/view3d.h"
#include "render3d/screen_side.h"
#include "render3d/states/device_object.h"
#include "render3d/states/shader.h"
#include "render3d/transform_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace d3d;

namespace {

constexpr uint32_t kind_item = 3;
constexpr uint32_t kind_unit = 7;
constexpr uint32_t kind_tall = 23;
// At shadow detail 2 an actor farther away than this gets no built volume and falls back to its
// prebuilt shadow mesh; details 3 and 4 ignore the distance.
constexpr float stencil_volume_distance = 1000.0f;
constexpr float shadow_mesh_distance = 4096.0f;

// Goes straight to the device, so a caller that changes a state for one draw has to put it back by
// hand, as draw_darkening does with the depth function.
void rs(D3DRENDERSTATETYPE state, uint32_t value) { device_object.device->SetRenderState(state, value); }

// When this is false, Scene::render leaves out render_shadows altogether, and with it the shadows
// of the sectors' own lights.
bool stencil_usable(const Scene& scene) { return scene.stencil_marks() && device_object.stencil_bits >= 4; }

bool can_mask_colour() { return (device_object.caps.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE) != 0; }

void colour_writes(bool on) {
    // 15 sets all four channel bits. On a device without the capability neither call reaches it.
    if (can_mask_colour()) rs(D3DRS_COLORWRITEENABLE, on ? 15u : 0u);
}

void set_world(const Matrix44& world) {
    D3DMATRIX m;
    // The byte copy relies on Matrix44 starting with the sixteen floats of D3DMATRIX in the same
    // order, translation in the last row.
    std::memcpy(&m, &world, sizeof m);
    device_object.device->SetTransform(D3DTS_WORLD, &m);
}

// Stencil states for counting volumes: every pixel passes, the reference is 1.
void volume_stencil_states() {
    // STENCILPASS is missing here on purpose of the callers' loop: draw_shadow_volumes sets it for
    // each side, once to increment and once to decrement.
    rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    // Faces hidden behind the drawn scene leave the count alone, so only volume faces in front of
    // a surface count. A camera inside a volume therefore misses its front face, which the
    // camera_inside count makes up for.
    rs(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILREF, 1);
    rs(D3DRS_STENCILMASK, 0xFFFFFFFF);
    rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
}

// Darkens the viewport where the stencil value lies above the reference; a reference below 0 is
// clamped to 0.
void draw_darkening(View3D& view, uint8_t alpha, int64_t reference) {
    struct ScreenVertex {
        float x, y, z, rhw;
        uint32_t diffuse;
        float u, v;
    };
    // The view's right and bottom edges are inclusive, so one is added: x0 = 0 and x1 = 639 give a
    // quad from 0 to 640.
    float x0 = float(view.x0), y0 = float(view.y0), x1 = float(view.x1 + 1), y1 = float(view.y1 + 1);
    // Black with the alpha in the top byte: alpha 128 gives 0x80000000.
    uint32_t colour = uint32_t(alpha) << 24;
    // Counter-clockwise on the screen: raster mode 16 culls clockwise triangles.
    const ScreenVertex quad[6] = {{x0, y0, 1, 1, colour, 0, 0}, {x0, y1, 1, 1, colour, 0, 0},
                                  {x1, y1, 1, 1, colour, 0, 0}, {x0, y0, 1, 1, colour, 0, 0},
                                  {x1, y1, 1, 1, colour, 0, 0}, {x1, y0, 1, 1, colour, 0, 0}};
    // Many volumes around the camera can push the reference below 0; cast unclamped it would wrap
    // to a large value and the test would miss the shadowed pixels.
    rs(D3DRS_STENCILREF, uint32_t(std::max<int64_t>(reference, 0)));
    // The test passes where the reference is less than the stored value. All three outcomes then
    // replace, so each pixel under the quad ends up holding the reference, darkened or not.
    rs(D3DRS_STENCILFUNC, D3DCMP_LESS);
    rs(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    rs(D3DRS_STENCILFAIL, D3DSTENCILOP_REPLACE);
    rs(D3DRS_STENCILZFAIL, D3DSTENCILOP_REPLACE);
    // The quad lies at depth 1, so it passes only where something nearer was drawn; background
    // still at the far depth is not darkened.
    rs(D3DRS_ZFUNC, D3DCMP_GREATER);
    device_object.set_blend_mode(13);
    device_object.set_texture_mode(0x20011);
    device_object.set_raster_mode(16);
    device_object.set_feature_flags(0);
    uint32_t first = device_object.put_screen_vertices(quad, 6);
    device_object.flush_states(0);
    device_object.draw_dynamic(4, first, 2);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
}

// The length of the colour vector with its fraction dropped: (3, 4, 12) gives 13 and (1, 1, 1)
// gives 1.
uint32_t magnitude(const Light& l) {
    return uint32_t(
        std::sqrt(double(l.colour.r) * l.colour.r + double(l.colour.g) * l.colour.g + double(l.colour.b) * l.colour.b));
}

bool is_balsam(const Actor* a) { return a->kind == kind_item && a->owner_record && a->owner_record->is_balsam(); }

// The null and enabled tests come first, so the view's box tests run only for sectors that are
// attached to a scene. Both loops of render_shadows use the same test.
bool passes_sector_tests(View3D& view, Sector* s) {
    return s && s->is_enabled() && view.classify_box(s->bounds) != 0 && view.distance_left_box(s->bounds, 2) != 0.0f;
}

// Offers the actor to its model's instance queue and draws it directly when the queue does not take it.
// Baked frame meshes hang under the actor while drawn, so those actors are always drawn directly.
void draw_actor(Actor* a, View3D& view, uint32_t pass, ModelBatchList& queued) {
    ++view.draw_count;
    // A true result from add_instance means nothing has to be drawn now: the instance waits for
    // flush_queued at the end of the sector's pass.
    if (a->model && !a->in_baked_action() && a->model->add_instance(a, &view, pass, &queued)) return;
    a->draw(view, pass);
}

// The queued model handles draw their instances.
void flush_queued(ModelBatchList& queued, View3D& view, uint32_t pass) {
    for (ModelHandle* h = queued.first; h;) {
        // Read before the flush, so the walk does not depend on what the flush does to the
        // handle's link.
        ModelHandle* next = h->next;
        h->flush(&view, pass, -1);
        h = next;
    }
    queued.first = queued.last = nullptr;
}

// Accepts null, so callers can pass a sector's or an actor's mesh unchecked. One material with
// blend mode 14 is enough.
bool mesh_has_mirror(const plane* mesh) {
    if (!mesh || !mesh->is_drawable()) return false;
    for (const Material& m : mesh->materials)
        if (m.blend_mode == 14) return true;
    return false;
}

// Whether the camera lies inside the shadow volume of a mesh drawn under a world matrix: the mesh stands
// between the camera and the light.
bool camera_in_volume(plane& mesh, const Matrix44& world, const Light& light, const Vec3& eye, float length) {
    // Sends a segment from the eye back toward the light and reports whether it hits the mesh.
    // With the light straight above, a mesh at height 4 and the eye at height 1, the segment runs
    // upward through the mesh, so the eye is in its shadow.
    Vec3 direction = light.direction();
    if (light.kind == Light::point) {
        // A point light has no single direction, so the line from the light to the mesh's origin
        // stands for the whole mesh. A light hung under a frame takes its place from the frame,
        // not from its own position.
        Vec3 at = matrix_get_translation(world);
        const float* p = light.position;
        if (light.frame) {
            Vec3 lp = matrix_get_translation(light.frame->world_matrix());
            direction = {at.x - lp.x, at.y - lp.y, at.z - lp.z};
        } else {
            direction = {at.x - p[0], at.y - p[1], at.z - p[2]};
        }
    }
    // Unit length makes the length parameter a distance in world units.
    vector_normalize(direction);
    Matrix44 inverse;
    // A world matrix without an inverse, such as one with zero scale, counts as the camera being
    // outside.
    if (!matrix_inverse(inverse, world)) return false;
    Segment toward_light{eye,
                         {eye.x - direction.x * length, eye.y - direction.y * length, eye.z - direction.z * length}};
    // Both ends are moved into the mesh's own space after the segment was laid out in world space,
    // so the mesh can be tested untransformed and any scale is accounted for.
    point_transform(toward_light.p0, inverse);
    point_transform(toward_light.p1, inverse);
    float t = 0.0f;
    return mesh.intersect_segment(t, toward_light) != 0;
}

// Hangs a mesh under a temporary frame for one draw and gives it its own frames back afterwards.
class BorrowedFrame {
public:
    // The mesh points into this object until the destructor runs, so the object must outlive every
    // draw that is to use the given matrix, and the mesh must outlive the object.
    BorrowedFrame(plane& mesh, const Matrix44& world)
        : mesh(mesh), kept(mesh.frames), kept_count(mesh.frame_count), kept_owns(mesh.owns_frames) {
        frame.local = world;
        frame.set_dirty();
        mesh.frames = &frame;
        mesh.frame_count = 1;
        // The borrowed frame is a member here, so the mesh must not regard it as its own to free.
        mesh.owns_frames = 0;
    }
    // Runs on every way out of the scope, including a continue in the actor loops, so the mesh is
    // not left with a pointer to a dead frame.
    ~BorrowedFrame() {
        mesh.frames = kept;
        mesh.frame_count = kept_count;
        mesh.owns_frames = kept_owns;
    }
    // A copy would give the mesh its frames back a second time, while the mesh still pointed at
    // the first object's frame.
    BorrowedFrame(const BorrowedFrame&) = delete;
    BorrowedFrame& operator=(const BorrowedFrame&) = delete;

private:
    plane& mesh;
    TransformFrame frame;
    TransformFrame* kept;
    int32_t kept_count;
    uint8_t kept_owns;
};

} // namespace

// Translucent units come before everything else. Among items and tall actors the order is balsam
// items, then tall actors, then other items. Pairs that no rule settles go by depth.
int translucency_compare(Actor* a, Actor* b) {
    // Two translucent units are equal whatever their depth, so the stable sort in Sector::render
    // leaves them in list order.
    if (a->kind == kind_unit && a->translucency) return b->kind == kind_unit && b->translucency ? 0 : -1;
    if (b->kind == kind_unit && b->translucency) return 1;
    bool ab = is_balsam(a), bb = is_balsam(b);
    if (a->kind == kind_item && b->kind == kind_item) {
        if (ab != bb) return ab ? -1 : 1;
    } else if (a->kind == kind_tall && b->kind == kind_tall) {
        // Two tall actors go by height, not by depth: the lower sphere centre first, then the
        // larger ground distance. The return of 0 keeps them from reaching the depth test.
        float za = a->get_bounding_sphere(true).centre.z, zb = b->get_bounding_sphere(true).centre.z;
        if (za != zb) return za < zb ? -1 : 1;
        if (a->ground_distance != b->ground_distance) return a->ground_distance > b->ground_distance ? -1 : 1;
        return 0;
    } else if (a->kind == kind_tall && b->kind == kind_item) {
        return bb ? 1 : -1;
    } else if (a->kind == kind_item && b->kind == kind_tall) {
        return ab ? -1 : 1;
    }
    // Far before near: depth 90 is drawn before depth 40.
    if (a->depth != b->depth) return a->depth > b->depth ? -1 : 1;
    return 0;
}

// ---- Scene ----

void Scene::render(View3D& view) {
    // The sky comes first, before the user clip planes are set, so they do not cut it. Opaque
    // sectors then fill the depth buffer, the shadows darken what is there, and the scene's own
    // actors and the translucent pass follow, so the darkening quad does not touch them.
    if (sky && sky->is_drawable()) {
        if (TransformFrame* f = sky->frame_count ? &sky->get_frame(0) : nullptr) {
            Vec3 eye = matrix_get_translation(view.camera_world_matrix());
            // The frame is rebuilt at the camera's position on each draw, so the camera cannot
            // move closer to any side of the sky. A rotation or scale stored in it is lost.
            f->local = Matrix44::identity();
            matrix_multiply_translation(f->local, eye);
            f->set_dirty();
        }
        if (!sky->materials.empty() && sky->materials[0].texture_mode == 14 && device_object.shader) {
            ScatteringParams params;
            if (park_scene_side().scattering(*this, params)) device_object.shader->set_scattering(params);
        }
        sky->draw(&view, 1);
    }
    view.apply_user_clip_planes();
    lights_on();
    // Has to agree with the call above, because follow_unlit compares against this flag to decide
    // whether the lights need switching.
    lights_switched_off = 0;
    park_scene_side().draw_sky_layer(*this, view);
    if (sky) {
        Billboard* sun = park_scene_side().sun_billboard(*this);
        if (sun && sun->mesh()) {
            sun->update(view);
            // Half the larger side, so 40 by 60 gives 30: the sun is still drawn when its centre
            // has just left the view.
            float radius = std::max(sun->width, sun->height) * 0.5f;
            int32_t fog = view.fog_enabled();
            view.set_fog_enabled(0);
            Vec3 shown;
            if (view.classify_point(sun->effective_position(shown, view), radius) != 0) sun->mesh()->draw(&view, 2);
            view.set_fog_enabled(fog);
        }
    }

    collect_visible(&view);
    const uint32_t bits = device_object.stencil_bits;
    const bool stencil = stencil_usable(*this);
    if (stencil) {
        rs(D3DRS_STENCILENABLE, 1);
        rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        rs(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
        rs(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
        rs(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
        rs(D3DRS_STENCILMASK, 0xFFFFFFFF);
        rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    }
    view.draw_count = 0;

    // Switches the scene lights only when a sector differs from the state left by the one before:
    // unlit values 0, 1, 1, 0 cause two switches, off and on again.
    auto follow_unlit = [this](Sector* s) {
        if (s->unlit == lights_switched_off) return;
        if (s->unlit) lights_off();
        else lights_on();
        lights_switched_off = s->unlit ? 1 : 0;
    };
    // The order is filled from the farthest sector and closed with end before it draws. It takes
    // over the static meshes of pass 1, which Sector::render then leaves out.
    if (view.order) {
        view.order->reset();
        for (size_t i = visible.size(); i-- > 0;) visible[i]->collect_ordered(*view.order, view);
        view.order->end();
        view.order->render(*this, view, 1);
    }
    for (size_t i = visible.size(); i-- > 0;) {
        follow_unlit(visible[i]);
        visible[i]->render(view, 1);
    }
    // Needs the depth of the opaque sectors, since the volumes are counted against it.
    if (stencil) render_shadows(view, visible.data(), int32_t(visible.size()), bits);

    // These actors are drawn in list order after the overlay mesh, without the sorting that actors
    // in sectors get in pass 2.
    auto scene_actors = [&](uint32_t pass) {
        if (overlay_mesh && overlay_mesh->is_drawable()) overlay_mesh->draw(&view, pass);
        for (Actor* a : actors) {
            if (!a->may_draw()) continue;
            a->pre_draw(view, pass);
            a->draw(view, pass);
        }
    };
    scene_actors(1);
    view.draw_count = 0;
    for (size_t i = visible.size(); i-- > 0;) {
        follow_unlit(visible[i]);
        visible[i]->render(view, 2);
    }
    scene_actors(2);
    // The last sector may have left the scene lights on or off; either way the frame ends with
    // them off and the flag set.
    if (!lights_switched_off) {
        lights_off();
        lights_switched_off = 1;
    }
    view.remove_user_clip_planes();
}

void Scene::render_shadows(View3D& view, Sector* const* list, int32_t count, uint32_t bits) {
    rs(D3DRS_STENCILENABLE, 1);
    // The device and device_object's record of the bound textures are cleared together; clearing
    // only one would leave the record disagreeing with the device.
    for (int i = 0; i < 4; ++i) {
        device_object.device->SetTexture(uint32_t(i), nullptr);
        device_object.stage_textures[i] = nullptr;
    }
    const int32_t fog = view.fog_enabled();
    view.set_fog_enabled(0);
    if (view.fog) view.fog->disable();

    for (Light* light : lights) {
        // An ambient light has no direction to throw a shadow along.
        if (!light->casts_shadow || light->kind == Light::ambient) continue;
        volume_stencil_states();
        colour_writes(false);
        bool drawn = false;
        int32_t inside = 0;
        // The volumes of all sectors for one light are counted before a single darkening, so
        // overlapping shadows of the same light do not darken twice. Each call starts its own
        // count from 0, hence the sum.
        for (int32_t i = 0; i < count; ++i) {
            if (!passes_sector_tests(view, list[i])) continue;
            int32_t n = 0;
            if (list[i]->draw_shadow_volumes(view, *light, n)) drawn = true;
            inside += n;
        }
        colour_writes(true);
        // The middle of the stencil range is the base: 8 bits give 128, and a camera inside two
        // volumes lowers the reference to 126. The 64-bit type lets the difference go below 0.
        if (drawn) draw_darkening(view, 128, (int64_t(1) << (bits - 1)) - inside);
    }
    view.set_fog_enabled(fog);
    // The fog block's state on the device was switched off above: draws after the shadows set it again.
    if (view.fog) view.fog->apply_cached();
    // Switched off before the sectors' own lights are handled, as render_light_shadows turns the
    // test on and off itself.
    rs(D3DRS_STENCILENABLE, 0);

    for (int32_t i = 0; i < count; ++i)
        if (passes_sector_tests(view, list[i]))
            list[i]->render_light_shadows(view, lights.data(), int32_t(lights.size()), bits);
}

void Scene::render_mirrors(View3D& view) {
    // Walks all sectors instead of the visible list, so it does not depend on an earlier
    // collect_visible; each sector tests its box itself.
    for (Sector* s : sectors)
        if (s->is_enabled()) s->render_mirrors(view);
}

// ---- Sector ----

void Sector::render(View3D& view, uint32_t pass) {
    // The sector's lights are on only while it is drawn and go off in reverse order at the end, so
    // they do not shine on the next sector.
    for (Light* l : lights)
        if (l->is_usable()) l->enable();
    const plane* reflecting = scene ? scene->reflecting : nullptr;
    if (mesh && mesh != reflecting && mesh->is_drawable() && !(pass == 1 && view.order)) mesh->draw(&view, pass);
    ModelBatchList queued;
    if (pass == 1) {
        for (Actor* a = oldest_actor; a; a = a->newer) {
            // Outside a reflection the pointer is null, so this test also drops actors without a
            // mesh.
            if (a->mesh == reflecting || !a->is_visible(view, 1)) continue;
            a->pre_draw(view, 1);
            draw_actor(a, view, 1, queued);
        }
        flush_queued(queued, view, 1);
    } else if (scene) {
        // The buffer belongs to the scene and is shared by its sectors to reuse the memory, so
        // only one sector may be drawing at a time.
        std::vector<Actor*>& buffer = scene->sort_buffer;
        buffer.clear();
        for (Actor* a = oldest_actor; a; a = a->newer) {
            if (!a->is_visible(view, 2)) continue;
            a->pre_draw(view, 2);
            if (buffer.size() == buffer.capacity()) buffer.reserve(buffer.capacity() + 128);
            buffer.push_back(a);
        }
        // Stable, so actors that compare equal keep their list order, oldest first, and do not
        // swap places from frame to frame.
        std::stable_sort(buffer.begin(), buffer.end(),
                         [](Actor* a, Actor* b) { return translucency_compare(a, b) < 0; });
        for (Actor* a : buffer) {
            if (!a->mesh || !a->mesh->has_pass(2)) continue;
            draw_actor(a, view, 2, queued);
        }
        flush_queued(queued, view, 2);
        // Actors are borrowed, so no pointers to them are kept beyond the pass.
        buffer.clear();
    }
    for (size_t i = lights.size(); i-- > 0;)
        if (lights[i]->is_usable()) lights[i]->disable();
}

bool Sector::draw_shadow_volumes(View3D& view, const Light& light, int32_t& camera_inside) {
    // Set anew on each call, so callers add up the results themselves.
    camera_inside = 0;
    if (light.kind == Light::ambient) return false;
    bool drawn = false;
    const Vec3 eye = matrix_get_translation(view.camera_world_matrix());
    for (Actor* a = oldest_actor; a; a = a->newer) {
        if (!a->visible || !a->casts_shadow || !a->mesh) continue;
        if (a->owner_record && a->owner_record->parent) continue;
        if (a->anim_template && !a->pose_valid) continue;
        // A translucent actor casts a shadow only when nearly opaque: alpha 221 casts none, 222
        // does.
        if (a->translucency && a->mesh->get_colour().a <= 221) continue;
        if (!a->may_draw() || !a->mesh->is_drawable()) continue;
        if (a->owner_record && a->owner_record->animal_on_tree()) continue;
        // Items of these two classes cast shadows only while the setup panel is open.
        if (a->kind == kind_item && a->owner_record && !screen_side().setup_panel_open()) {
            uint16_t item_class = 0, item_type = 0;
            if (a->owner_record->item_record(item_class, item_type) && (item_class == 37 || item_class == 12)) continue;
        }
        Sphere sphere = a->get_bounding_sphere(true);
        // A shadow reaches beyond its caster, so an actor of radius 2 is tested as 6 and can still
        // cast into the view from just outside it.
        sphere.radius *= 3.0f;
        if (view.classify_sphere(sphere, 0.0f) == 0) continue;
        const Vec3 at = a->get_position();
        const float d = length(Vec3{at.x - eye.x, at.y - eye.y, at.z - eye.z});

        const bool stencil_volume = config_shadow_detail == 3 || config_shadow_detail == 4 ||
                                    (config_shadow_detail == 2 && d <= stencil_volume_distance);
        TransformFrame* pose_frame = nullptr;
        // Null, either from the detail setting or because the actor has no pose to offer, leads to
        // the prebuilt mesh below.
        plane* posed = stencil_volume ? a->update_shadow_pose(pose_frame) : nullptr;
        if (posed) {
            const void* vertices = nullptr;
            const uint16_t* indices = nullptr;
            int32_t vertex_count = 0, triangle_count = 0;
            uint32_t flag = 0;
            Matrix44 world = Matrix44::identity();
            // Declared outside the condition so that the borrowed frame lasts through the build,
            // the camera test and the draws, until the iteration ends.
            std::unique_ptr<BorrowedFrame> placed;
            if (pose_frame) placed = std::make_unique<BorrowedFrame>(*posed, pose_frame->world_matrix());
            posed->build_shadow_volume(view, light, vertices, vertex_count, indices, triangle_count, flag, world);
            // An empty volume ends the actor's turn; the prebuilt mesh is not tried instead.
            if (!vertex_count || !triangle_count) continue;
            if (camera_in_volume(*posed, world, light, eye, view.far_plane)) ++camera_inside;
            device_object.set_blend_mode(12);
            device_object.set_texture_mode(1);
            device_object.set_vertex_kind(VERTEX_STANDARD);
            device_object.set_feature_flags(0);
            set_world(world);
            // The same triangles are drawn twice with the raster mode changed between. Pixels
            // crossed by both sides return to their old value; those whose surface lies between
            // the two keep the increment.
            for (int side = 0; side < 2; ++side) {
                device_object.set_raster_mode(side);
                rs(D3DRS_STENCILPASS, side ? D3DSTENCILOP_DECRSAT : D3DSTENCILOP_INCRSAT);
                device_object.put_vertices(VERTEX_STANDARD, vertices, uint32_t(vertex_count));
                device_object.put_indices(indices, uint32_t(triangle_count) * 3, 0);
                device_object.flush_states(0);
                device_object.draw_dynamic_indexed(4, 0, uint32_t(triangle_count));
            }
            drawn = true;
            continue;
        }
        plane* shadow = a->mesh->get_shadow_mesh();
        if (d > shadow_mesh_distance || !shadow) continue;
        Matrix44 world = a->world_matrix();
        // A posed skeleton's shadow goes with its first bone.
        if (a->anim_template && a->pose_valid && a->mesh->frames && a->mesh->frame_count > 0)
            matrix_set_translation(world, matrix_get_translation(a->mesh->frames[0].world_matrix()));
        // The offset is given in the actor's own axes, so it is rotated with the actor before it
        // is taken off the world position.
        Vec3 offset{};
        if (a->owner_record && a->owner_record->shadow_offset(offset)) {
            vector_transform(offset, a->get_rotation_matrix());
            world.m[3][0] -= offset.x;
            world.m[3][1] -= offset.y;
            world.m[3][2] -= offset.z;
        }
        BorrowedFrame placed(*shadow, world);
        for (uint32_t side = 0; side < 2; ++side) {
            // The side is written into the shared materials and the mesh is told of the change
            // before each draw. The value stays afterwards, so each use has to set it again.
            for (Material& m : shadow->materials) m.raster_flags = side;
            rs(D3DRS_STENCILPASS, side ? D3DSTENCILOP_DECRSAT : D3DSTENCILOP_INCRSAT);
            shadow->set_changed(plane::changed_materials);
            shadow->draw(&view, 1);
        }
        drawn = true;
    }
    return drawn;
}

void Sector::render_light_shadows(View3D& view, Light* const* scene_lights, int32_t scene_light_count, uint32_t bits) {
    std::vector<Light*> own;
    // Ambient lights are kept in this list too: they draw no volumes but count in the brightness
    // sums below.
    for (Light* l : lights)
        if (l->is_usable() && l->casts_shadow) own.push_back(l);
    const int32_t fog = view.fog_enabled();
    if (!own.empty()) {
        uint32_t scene_ambient = 0, scene_other = 0, own_ambient = 0, own_other = 0;
        for (int32_t i = 0; i < scene_light_count; ++i)
            (scene_lights[i]->kind == Light::ambient ? scene_ambient : scene_other) += magnitude(*scene_lights[i]);
        for (Light* l : own) (l->kind == Light::ambient ? own_ambient : own_other) += magnitude(*l);
        // Scene lights weigh half as much as the sector's own. Scene ambient 100, scene other 100
        // and one own light of 100 give ambient 50 and other 150.
        const uint32_t ambient = scene_ambient / 2 + own_ambient;
        const uint32_t other = scene_other / 2 + own_other;
        const uint32_t top = 1u << (bits - 1);
        for (Light* l : own) {
            if (l->kind == Light::ambient) continue;
            // Each light starts from the middle value, 128 with 8 bits, which leaves room for
            // counting both up and down.
            device_object.device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, top);
            rs(D3DRS_STENCILENABLE, 1);
            volume_stencil_states();
            colour_writes(false);
            int32_t inside = 0;
            // This way out leaves colour writes off; the next light wants them off anyway, and the
            // end of the function turns them on.
            if (!draw_shadow_volumes(view, *l, inside)) continue;
            colour_writes(true);
            device_object.set_render_state(RenderStates::slot_cull_mode, D3DCULL_CW);
            // Without any light there is nothing to darken against (the alpha divides by L and A + L).
            if (other == 0) continue;
            const double m = std::sqrt(double(l->colour.r) * l->colour.r + double(l->colour.g) * l->colour.g +
                                       double(l->colour.b) * l->colour.b);
            // The light's share of the directed light, reduced by the ambient share; 0.5 rounds.
            // With ambient 50, other 150 and m = 100 it is 170 * 0.75 + 0.5 = 128.
            const double alpha = m * 255.0 / other * (1.0 - double(ambient) / double(ambient + other)) + 0.5;
            uint32_t saved_fog = 0;
            device_object.device->GetRenderState(D3DRS_FOGENABLE, &saved_fog);
            rs(D3DRS_FOGENABLE, 0);
            // With the camera inside one volume the reference is 127. A lit pixel beyond the
            // volume lost one to the back face and reads 127; a shadowed one still reads 128 and
            // is darkened.
            draw_darkening(view, uint8_t(std::clamp(alpha, 0.0, 255.0)), int64_t(top) - inside);
            rs(D3DRS_FOGENABLE, saved_fog);
        }
    }
    // Runs even when the sector has no shadow-casting lights, so the states are the same on every
    // way out.
    rs(D3DRS_STENCILENABLE, 0);
    view.set_fog_enabled(fog);
    colour_writes(true);
}

void Sector::render_mirrors(View3D& view) {
    // A sector outside the view skips its actors' mirrors as well, without testing them one by
    // one.
    if (view.classify_box(bounds) == 0) return;
    if (mesh_has_mirror(mesh)) mesh->render_mirror(view);
    for (Actor* a = oldest_actor; a; a = a->newer) {
        if (!a->may_draw() || !mesh_has_mirror(a->mesh)) continue;
        if (view.classify_sphere(a->get_bounding_sphere(true), 0.0f) == 0) continue;
        a->mesh->render_mirror(view);
    }
}
