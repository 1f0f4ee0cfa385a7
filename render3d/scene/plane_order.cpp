// A mesh handing its material groups to a render order instead of drawing them.
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/render_order.h"

// Runs once per pass: it settles which mesh and which list apply, then walks the triangle records
// group by group. For each group whose material belongs to the pass it completes the order's
// current key and adds the group's index range. The key is shared and changed in place, so its
// fields have to be filled before set_key, and set_key has to come before the add it belongs to.
void plane::render_ordered(RenderOrder& order, View3D* view, uint32_t pass) {
    if (pass == 2 && pass2_cache == 1) return;
    // A level other than 0 hands the whole call to that level's mesh, which then uses its own
    // materials, frames and cached keys. When get_lod gives null, this mesh carries on and adds
    // itself.
    if (lod_enabled > 0 && view) {
        int32_t level = select_lod(*view);
        if (level != 0) {
            if (plane* lod = get_lod(level, true)) {
                lod->render_ordered(order, view, pass);
                return;
            }
        }
    }
    build_buffers();
    if (pass == 1 && bump && !tangents_ready) compute_tangent_frames();
    if (!has_pass(pass) || !is_drawable()) return;
    if (pass == 1 && water_mode == 1) update_water_offsets(scene_sun.light);

    int32_t list = int32_t(owner_kind);
    if (owner_kind == owner_actor && owner) {
        uint32_t kind = static_cast<const Actor*>(owner)->kind;
        if (kind > 0) list = RenderOrder::actor_list_base + int32_t(kind);
    }
    order.select_list(list);
    OrderKey& key = order.current_key();
    key.vertex_kind = uint8_t(vertex_kind);
    key.shader_flags = feature_flags();
    // One cached key per material, 0 when fresh. A changed material count resets them all, since
    // old entries might no longer line up with their materials.
    if (order_keys.size() != materials.size()) order_keys.assign(materials.size(), 0);

    plane& s = source();
    // World-space vertices are already where they belong, so no frames go with them.
    TransformFrame* placed = world_space ? nullptr : frames;
    int32_t placed_count = world_space ? 0 : frame_count;
    d3d::IDirect3DVertexBuffer9* vb = vertex_buffer ? vertex_buffer : s.vertex_buffer;
    d3d::IDirect3DIndexBuffer9* ib = index_buffer ? index_buffer : s.index_buffer;
    static Material default_material; // for records whose material lies beyond the materials
    uint32_t default_key = 0;

    const int32_t count = s.triangle_count;
    for (int32_t start = 0; start < count;) {
        GroupRange g = group_at(start);
        const bool own = g.material < materials.size();
        const Material& m = own ? materials[g.material] : default_material;
        if (m.pass == pass) {
            uint32_t& cached = own ? order_keys[g.material] : default_key;
            cached = order.material_key(cached, m);
            key.material_key = cached;
            if (buffer_mode == 0) {
                key.primitive_type = 4;
                order.set_key();
                order.add_indexed_buffers(vb, g.low, g.high + 1, ib, 3 * g.start, 3 * g.end, g.end - g.start, placed,
                                          placed_count);
            } else if (!has_lines) {
                key.primitive_type = 4;
                order.set_key();
                order.add_indexed(s.vertices, g.low, g.high + 1, s.triangles, 3 * g.start, 3 * g.end, g.end - g.start,
                                  placed, placed_count);
            } else {
                // Runs of triangles as one; every point and every line on its own.
                for (int32_t r = g.start; r < g.end;) {
                    int type = primitive_type(s.triangles + 3 * r);
                    int32_t end = r + 1;
                    if (type == 4)
                        while (end < g.end && primitive_type(s.triangles + 3 * end) == 4) ++end;
                    key.primitive_type = uint32_t(type);
                    order.set_key();
                    // Indices are counted from the record: triangles in records 10 to 13 cover
                    // indices 30 up to but not including 42, as 4 primitives, while a line in
                    // record 14 takes only 42 and 43.
                    int32_t indices = type == 4 ? 3 * (end - r) : type == 2 ? 2 : 1;
                    order.add_indexed(s.vertices, max_mesh_vertices, 0, s.triangles, 3 * r, 3 * r + indices, end - r,
                                      placed, placed_count);
                    r = end;
                }
            }
        }
        start = g.end;
    }
}
