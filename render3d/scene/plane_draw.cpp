// Drawing a mesh: its world transform and bone matrices, its buffers on the device, the material states
// of each material group and the draw calls of a group's triangles, lines and points.
#include "render3d/scene/plane.h"

#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "render3d/scene/fog_block.h"
#include "render3d/scene/light.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/shader.h"
#include "render3d/textures/animated_water.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace d3d;

// Does nothing while device_link.owner is set, so every place that creates or borrows a buffer can
// call it without checking whether the mesh is already linked.
void plane::register_link() {
    if (!device_link.owner) {
        device_link.callback = &plane::device_lost;
        device_link.argument = this;
        device_object.add_lost_callback(&device_link);
    }
}

// Called with the mesh as argument. Restore 0 lets the buffers go, because Direct3D 9 cannot reset
// a device while default-pool buffers are still held. Restore 1 marks vertices and records as
// changed and fills new buffers from the arrays in memory. A shared mesh rebuilds nothing here:
// prepare_draw borrows the source's buffers again at its next draw.
void plane::device_lost(void* argument, int restore, uint32_t) {
    auto* p = static_cast<plane*>(argument);
    if (restore == 0) p->free_buffers();
    else if (restore == 1 && !p->shared) {
        p->change_bits |= changed_vertices | changed_records;
        p->build_buffers();
    }
}

// Brings the frames, the pass 2 cache and the static buffers up to date before a draw. Returns 1
// when it got to the end and cleared the change bits, 0 when it stopped early, which is not a
// failure. Failed Direct3D calls go to the error reporter as fatal.
int32_t plane::build_buffers() {
    // The frames come before every early return, since shared and unchanged meshes can still have
    // moved and the draws read their world matrices next.
    for (int32_t i = 0; i < frame_count && frames; ++i) frames[i].update();
    if (shared) return 0;
    if (change_bits & changed_materials) {
        // The cache holds 1 when no material is in pass 2 and 0 when at least one is. The draws
        // leave early only on 1, so the initial -1 (not worked out yet) lets them go on.
        pass2_cache = 1;
        for (const Material& m : materials)
            if (m.pass == 2) pass2_cache = 0;
    }
    // Unchanged geometry still goes on when a static mesh lacks either buffer. That is how the
    // index buffer dropped by follow_strip_switch gets made again without a change bit.
    if (!(change_bits & (changed_vertices | changed_records)) && (buffer_mode != 0 || (vertex_buffer && index_buffer)))
        return 0;
    if (buffer_mode == 0) {
        IDirect3DDevice9* device = device_object.device;
        // Leaves change_bits as they are, so the work is still due once there is a device.
        if (!device) return 0;
        uint32_t stride = vertex_kind_stride(vertex_kind);
        uint32_t size = uint32_t(vertex_count) * stride;
        if (vertex_buffer) {
            D3DVERTEXBUFFER_DESC desc{};
            vertex_buffer->GetDesc(&desc);
            // A buffer that is large enough is kept and refilled. With a stride of 32, a mesh that
            // shrinks from 100 to 80 vertices needs 2560 bytes and keeps its 3200-byte buffer;
            // growing to 120 needs 3840 and replaces it.
            if (desc.Size < size || desc.Format != D3DFMT_VERTEXDATA) {
                vertex_buffer->Release();
                vertex_buffer = nullptr;
            }
        }
        if (!vertex_buffer && size > 0) {
            // Takes the device's usual usage flags without the dynamic one, as these buffers are
            // filled only when the geometry changes.
            uint32_t usage = device_object.dynamic_usage & ~D3DUSAGE_DYNAMIC;
            if (vertex_kind == VERTEX_POINT) usage |= D3DUSAGE_POINTS;
            // Bump vertices get a buffer without a fixed vertex format code, so the creation call
            // is given 0 for them.
            uint32_t fvf = vertex_kind == VERTEX_BUMP ? 0 : vertex_kinds[vertex_kind].fvf;
            HRESULT hr = device->CreateVertexBuffer(size, usage, fvf, D3DPOOL_DEFAULT, &vertex_buffer, nullptr);
            if (hr != D3D_OK) error_reporter.fatal("Cannot create vertex buffer (%s)", DeviceObject::error_text(hr));
            register_link();
        }
        if (vertex_buffer && size > 0) {
            void* data = nullptr;
            HRESULT hr = vertex_buffer->Lock(0, size, &data, D3DLOCK_NOSYSLOCK);
            if (hr != D3D_OK) error_reporter.fatal("Cannot lock vertex buffer (%s)", DeviceObject::error_text(hr));
            std::memcpy(data, vertices, size);
            vertex_buffer->Unlock();
        }
        uint32_t index_count = 0;
        // Either the plain records or the strips, so the size needed can change with the strip
        // switch even when the records do not.
        const uint16_t* indices = index_data(index_count);
        uint32_t bytes = index_count * uint32_t(sizeof(uint16_t));
        if (index_buffer) {
            D3DINDEXBUFFER_DESC desc{};
            index_buffer->GetDesc(&desc);
            if (desc.Size < bytes || desc.Format != D3DFMT_INDEX16) {
                index_buffer->Release();
                index_buffer = nullptr;
            }
        }
        if (!index_buffer && bytes > 0) {
            uint32_t usage = device_object.dynamic_usage & ~D3DUSAGE_DYNAMIC;
            HRESULT hr =
                device->CreateIndexBuffer(bytes, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &index_buffer, nullptr);
            if (hr != D3D_OK) error_reporter.fatal("Cannot create index buffer (%s)", DeviceObject::error_text(hr));
            register_link();
        }
        if (index_buffer && bytes > 0) {
            void* data = nullptr;
            HRESULT hr = index_buffer->Lock(0, bytes, &data, D3DLOCK_NOSYSLOCK);
            if (hr != D3D_OK) error_reporter.fatal("Cannot lock index buffer (%s)", DeviceObject::error_text(hr));
            std::memcpy(data, indices, bytes);
            index_buffer->Unlock();
        }
    }
    // Also reached in the other buffer modes, which have nothing to build here; mode 1 sends its
    // arrays to the device at each draw instead.
    change_bits = 0;
    return 1;
}

// Start must be a valid record index, as its material is read at once. The geometry comes from the
// share source, but the material count is this mesh's own. A mesh with fewer than two records or
// fewer than two materials is one group to the end of its records.
plane::GroupRange plane::group_at(int32_t start) const {
    const plane& s = source();
    int32_t nm = material_count(), count = s.triangle_count;
    uint16_t m = s.triangle_materials[start];
    GroupRange g{start, count, m, 0, uint16_t(std::max(s.vertex_count - 1, 0))};
    if (count < 2 || nm < 2) return g;
    if (m < nm && !s.group_ends.empty()) {
        // The stored end is exclusive: with group_ends {10, 25}, start 10 of material 1 gives
        // records 10 to 24. The lower bound of start + 1 keeps the loop in draw moving forward
        // whatever the table holds.
        g.end = std::max<int32_t>(s.group_ends[m], start + 1);
    } else {
        // Without a table entry the group is the run of neighbouring records with the same
        // material, so one material can come up in several groups.
        g.end = start + 1;
        while (g.end < count && s.triangle_materials[g.end] == m) ++g.end;
    }
    if (m < nm && !s.group_vertex_ranges.empty()) {
        g.low = s.group_vertex_ranges[size_t(m) * 2];
        g.high = s.group_vertex_ranges[size_t(m) * 2 + 1];
    }
    return g;
}

// Splits the records by primitive type, keeping their order. For two triangles, a line and points
// at vertices 5, 6 and 9, the calls are triangles from index 0 (count 2), a line from index 6
// (count 1), points from vertex 5 (count 2) and points from vertex 9 (count 1).
std::vector<plane::DrawCall> plane::dynamic_calls(int32_t start, int32_t end) const {
    std::vector<DrawCall> calls;
    const uint16_t* r = source().triangles;
    if (!source().has_lines) {
        if (end > start) calls.push_back({D3DPT_TRIANGLELIST, true, 3 * start, end - start});
        return calls;
    }
    int32_t i = start;
    while (i < end) {
        int type = primitive_type(r + i * 3);
        if (type == D3DPT_LINELIST) {
            // Each record takes three indices but a line uses two, so a longer line list would
            // read the unused third index as an end point.
            calls.push_back({type, true, 3 * i, 1});
            ++i;
        } else if (type == D3DPT_POINTLIST) {
            int32_t first = r[i * 3], n = 1;
            ++i;
            // Points are drawn from the vertices without indices, so a run lasts only while each
            // vertex index is one above the last.
            while (i < end && primitive_type(r + i * 3) == D3DPT_POINTLIST && r[i * 3] == first + n) {
                ++n;
                ++i;
            }
            calls.push_back({type, false, first, n});
        } else {
            int32_t j = i + 1;
            while (j < end && primitive_type(r + j * 3) == D3DPT_TRIANGLELIST) ++j;
            calls.push_back({type, true, 3 * i, j - i});
            i = j;
        }
    }
    return calls;
}

// For 90 frames the batches are frames 0 to 39 at register 0 (120 registers), 40 to 79 at 120 (120
// registers) and 80 to 89 at 240 (30 registers). No frames give no batches.
std::vector<plane::BoneBatch> plane::bone_batches(int32_t frame_count) {
    std::vector<BoneBatch> batches;
    for (int32_t b = 0; b * 40 < frame_count; ++b) {
        int32_t k = std::min(40, frame_count - b * 40);
        batches.push_back({b * 40, k, 120 * b, 3 * k});
    }
    return batches;
}

// World-space meshes and meshes without frames get the identity. When this returns true, the
// vertex blend state stays on and the caller has to switch it off after its draw calls.
bool plane::set_world_transform() {
    IDirect3DDevice9* device = device_object.device;
    Matrix44 world = Matrix44::identity();
    if (frames && frame_count && !world_space) world = frames[0].world_matrix();
    D3DMATRIX m;
    std::memcpy(&m, &world, sizeof m);
    device->SetTransform(D3DTS_WORLD, &m);
    // Blending needs a second frame and a device with more than one blend matrix; otherwise the
    // mesh is drawn with frame 0 alone.
    if (vertex_kind != VERTEX_BLEND || !frames || frame_count < 2 || device_object.caps.MaxVertexBlendMatrices <= 1)
        return false;
    std::memcpy(&m, &frames[1].world_matrix(), sizeof m);
    device->SetTransform(D3DTS_WORLD1, &m);
    // One weight is stored per vertex; the second matrix gets the remainder up to 1.
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    return true;
}

// Updates buffers and frames first, since the world matrix set further down depends on them, then
// binds the geometry for all the groups of this draw. After a true result the caller must look at
// blending and reset the render state.
bool plane::prepare_draw(uint32_t pass) {
    if (pass == 2 && pass2_cache == 1) return false;
    build_buffers();
    if (pass == 1 && bump && !tangents_ready) compute_tangent_frames();
    if (!has_pass(pass) || !is_drawable()) return false;
    if (pass == 1 && water_mode == 1) update_water_offsets(scene_sun.light);
    IDirect3DDevice9* device = device_object.device;
    if (!device) return false;
    blending = set_world_transform();
    plane& s = source();
    uint32_t stride = vertex_kind_stride(vertex_kind);
    if (buffer_mode == 0) {
        // A shared mesh takes its own reference to the source's buffer, so it can release it like
        // one it created. The link makes sure that reference is also dropped when the device is
        // lost.
        if (shared && !vertex_buffer && s.vertex_buffer) {
            vertex_buffer = s.vertex_buffer;
            vertex_buffer->AddRef();
            register_link();
        }
        if (shared && !index_buffer && s.index_buffer) {
            index_buffer = s.index_buffer;
            index_buffer->AddRef();
            register_link();
        }
        HRESULT hr = device->SetStreamSource(0, vertex_buffer, 0, stride);
        if (hr != D3D_OK) error_reporter.fatal("Cannot set vertex buffer (%s)", DeviceObject::error_text(hr));
        hr = device->SetIndices(index_buffer);
        if (hr != D3D_OK) error_reporter.fatal("Cannot set index buffer (%s)", DeviceObject::error_text(hr));
        device_object.set_vertex_kind(uint8_t(vertex_kind));
    } else if (buffer_mode == 1) {
        // Mode 1 sends the whole vertex and index arrays once per draw; the groups then pick their
        // part by offset.
        device_object.put_vertices(uint8_t(vertex_kind), s.vertices, uint32_t(s.vertex_count));
        uint32_t index_count = 0;
        const uint16_t* indices = index_data(index_count);
        device_object.put_indices(indices, index_count, 0);
        device_object.set_vertex_kind(uint8_t(vertex_kind));
    } else {
        return false;
    }
    return true;
}

// States supplies colours and modes, textures the texture stages. They are the same material in
// draw, while draw_group can pass an override for states and keep the mesh's own textures. The
// states are only gathered until flush_states, which also yields the shader variant that
// upload_bones needs.
void plane::apply_material(View3D* view, const Material& states, Material& textures) {
    // Texture stages and codes first; the fog and the clip planes follow once the states are flushed.
    IDirect3DDevice9* device = device_object.device;
    D3DMATERIAL9 block;
    states.to_d3d(block);
    device->SetMaterial(&block);
    for (int stage = 0; stage < Material::stage_count; ++stage) {
        Texture* t = textures.textures[stage];
        device_object.set_stage_texture(stage, t ? t->device_texture : nullptr);
    }
    device_object.set_blend_mode(int32_t(states.blend_mode));
    device_object.set_texture_mode(int32_t(states.texture_mode));
    device_object.set_texgen_mode(texgen_mode);
    device_object.set_filter_mode(int32_t(states.filter_mode));
    if (tinted) {
        // Multiplies the material colour by the mesh colour in whole numbers: 200 with 128 gives
        // 25600 / 255 = 100. A mesh value of 255 leaves the material's value as it is. The result
        // is packed with alpha in the top byte.
        uint32_t r = states.colour.r * colour.r / 255, g = states.colour.g * colour.g / 255;
        uint32_t b = states.colour.b * colour.b / 255, a = states.colour.a * colour.a / 255;
        device_object.set_texture_factor(a << 24 | r << 16 | g << 8 | b);
    }
    device_object.set_feature_flags((view ? view->render_flags() : 0u) | feature_flags());
    if (undersea) device_object.set_projection_offset(projection_offset.x, projection_offset.y, projection_offset.z);
    device_object.set_raster_mode(int32_t(states.raster_flags));
    // The scale follows the view distance only for texture mode 21 with a view: a far plane of
    // 2000 gives 1.0, one of 4000 gives 2.0. Everything else sets it back to 1, so no value is
    // left over from an earlier material.
    if (device_object.shader)
        device_object.shader->scattering_scale = states.texture_mode == 21 && view ? view->far_plane * 0.0005f : 1.0f;
    uint32_t effect = textures.animate_texture_effect(Misc::time_ms(), water_mode);
    // The stages were bound before the effect was animated, so they are bound again from the
    // material's current textures.
    if (effect) {
        for (int stage = 0; stage < Material::stage_count; ++stage) {
            Texture* t = textures.textures[stage];
            device_object.set_stage_texture(stage, t ? t->device_texture : nullptr);
        }
    } else if (owner_kind == owner_water && owner) {
        update_lake_frame();
    }
    ShaderVariant* variant = device_object.flush_states(int32_t(effect));
    if (view && view->fog) {
        // Fog is applied only when one of these flag bits is on in the device object after the
        // flush; otherwise it is switched off for this material.
        if (device_object.feature_flags() & 0x00E) view->apply_fog(float(device_object.fog_stage()));
        else view->fog->disable();
    }
    // The planes' space follows the vertex path the flush chose, so they are set after it.
    if (view) view->apply_device_clip_planes();
    upload_bones(variant);
}

// Needs the variant returned by flush_states for the same draw; does nothing for kinds other than
// skin vertices. The world matrices must already have been updated by build_buffers.
void plane::upload_bones(ShaderVariant* variant) {
    if (vertex_kind == VERTEX_SKIN && variant && device_object.shader && frames) {
        for (const BoneBatch& b : bone_batches(frame_count)) {
            float registers[40 * 12];
            for (int32_t k = 0; k < b.frames; ++k) {
                // Writes each matrix transposed and without its last column, giving three
                // registers of four values. For bone 1 of a batch, row 2 and column 3, element
                // m[3][2] goes to place 12 + 8 + 3 = 23.
                const Matrix44& w = frames[b.first_frame + k].world_matrix();
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 4; ++col) registers[k * 12 + row * 4 + col] = w.m[col][row];
            }
            device_object.shader->set_constant(variant, sc_hardware_bone_matrix, registers, uint32_t(b.registers),
                                               uint32_t(b.register_offset));
        }
    }
}

// Runs after the material's textures were bound, so a new frame must be put on stage 0 here as
// well as into the material.
void plane::update_lake_frame() {
    auto* surface = static_cast<AnimatedWater*>(owner);
    int32_t n = surface->frame_now();
    if (n == surface->frame() || materials.empty()) return;
    // Room for "lake", the longest 32-bit number with its sign (11 characters) and the closing
    // zero.
    char name[16];
    std::snprintf(name, sizeof name, "lake%d", int(n));
    Texture* t = texture_manager.load(name, Texture::kind_converted);
    // The surface's frame number is not moved on, so the old texture stays and the next draw tries
    // again.
    if (!t) return;
    materials[0].set_texture(0, t);
    texture_manager.release(t);
    device_object.set_stage_texture(0, t->device_texture);
    surface->set_frame(n);
}

// Each non-empty strip of n primitives takes n + 2 indices and an empty one takes none. With
// lengths {3, 0, 4} the strip of material 2 starts at 5.
int32_t plane::strip_start(int32_t material) const {
    const plane& s = source();
    int32_t start = 0;
    for (int32_t k = 0; k < material && size_t(k) < s.strip_lengths.size(); ++k)
        if (s.strip_lengths[size_t(k)] > 0) start += s.strip_lengths[size_t(k)] + 2;
    return start;
}

// Must run before build_buffers in a draw. The index buffer holds either records or strips, so
// when the choice changes it is released, and the missing buffer makes build_buffers fill a new
// one.
void plane::follow_strip_switch() {
    if (mesh_strip_switch.enabled && has_strips && !strips_on) strips_on = 1;
    else if (!mesh_strip_switch.enabled && strips_on) strips_on = 0;
    else return;
    if (index_buffer) {
        index_buffer->Release();
        index_buffer = nullptr;
    }
}

const uint16_t* plane::index_data(uint32_t& count) const {
    const plane& s = source();
    if (strips_on && mesh_strip_switch.enabled) {
        count = uint32_t(s.strip_indices.size());
        return s.strip_indices.data();
    }
    // Line and point records count three indices too, which keeps record i at index 3 * i.
    count = uint32_t(s.triangle_count) * 3;
    return s.triangles;
}

// Null means that this mesh draws itself: detail is off, there is no view, level 0 was chosen, or
// no lower level was found on the way down to 0.
plane* plane::chosen_lod(View3D* view) {
    if (lod_enabled == 0 || !view) return nullptr;
    int32_t level = select_lod(*view);
    return level ? get_lod(level, true) : nullptr;
}

// Expects the buffers, states and world matrix to be set already. Strips, static buffers and
// dynamic buffers each address the same group differently.
void plane::draw_range(const GroupRange& g) {
    IDirect3DDevice9* device = device_object.device;
    if (strips_on && mesh_strip_switch.enabled) {
        const plane& s = source();
        // The length counts primitives, not indices. A material beyond the list has no strip and
        // draws nothing.
        int32_t length = g.material < s.strip_lengths.size() ? s.strip_lengths[g.material] : 0;
        if (length <= 0) return;
        uint32_t first = uint32_t(strip_start(g.material));
        if (buffer_mode == 0)
            device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, g.low, uint32_t(g.high - g.low + 1), first,
                                         uint32_t(length));
        else device_object.draw_dynamic_indexed(D3DPT_TRIANGLESTRIP, first, uint32_t(length));
        return;
    }
    if (buffer_mode == 0) {
        // The vertex range is inclusive, so low 10 and high 19 make 10 vertices. The first index
        // is three times the first record.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, g.low, uint32_t(g.high - g.low + 1), uint32_t(3 * g.start),
                                     uint32_t(g.end - g.start));
        return;
    }
    for (const DrawCall& c : dynamic_calls(g.start, g.end)) {
        if (c.indexed) device_object.draw_dynamic_indexed(c.primitive, uint32_t(c.first), uint32_t(c.count));
        else device_object.draw_dynamic(c.primitive, uint32_t(c.first), uint32_t(c.count));
    }
}

void plane::apply_stencil_mark(const View3D* view) const {
    if (!view || !view->scene || !view->scene->stencil_marks() || device_object.stencil_bits < 4) return;
    // With 8 stencil bits a marked mesh gets 128. Unmarked meshes write 0 explicitly, so the mark
    // of a mesh drawn before does not carry over.
    uint32_t reference = own_stencil_mark ? 1u << (device_object.stencil_bits - 1) : 0u;
    device_object.device->SetRenderState(D3DRS_STENCILREF, reference);
}

// Walks all groups and draws those whose material is in the pass. The strip switch is followed
// before the detail level is chosen, and a chosen level then draws in place of this mesh,
// following the switch for itself.
void plane::draw(View3D* view, uint32_t pass) {
    if (pass == 2 && pass2_cache == 1) return;
    follow_strip_switch();
    if (plane* level = chosen_lod(view)) {
        level->draw(view, pass);
        return;
    }
    if (!prepare_draw(pass)) return;
    apply_stencil_mark(view);
    Material fallback;
    int32_t count = get_triangle_count();
    for (int32_t start = 0; start < count;) {
        GroupRange g = group_at(start);
        // Groups whose material index lies beyond the list use a default material, and are drawn
        // only if its pass matches.
        Material& m = g.material < materials.size() ? materials[g.material] : fallback;
        if (m.pass == pass) {
            apply_material(view, m, m);
            draw_range(g);
        }
        start = g.end;
    }
    fallback.release_textures();
    // Vertex blending is device state; left on, it would also affect whatever is drawn next.
    if (blending) device_object.device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    blending = false;
}

void plane::draw_group(View3D* view, uint32_t pass, int32_t group, const Material* override_material) {
    if (pass == 2 && pass2_cache == 1) return;
    follow_strip_switch();
    // A detail level stands in for the same group of its own.
    if (plane* level = chosen_lod(view)) {
        level->draw_group(view, pass, group, override_material);
        return;
    }
    if (group < 0 || group >= material_count()) return;
    int32_t count = get_triangle_count();
    const std::vector<uint16_t>& ends = source().group_ends;
    // The group starts where the one before it ends. Without a table only group 0 can be found,
    // and the others start at count and draw nothing.
    int32_t start = group == 0 ? 0 : ends.empty() ? count : ends[size_t(group - 1)];
    if (start >= count) return;
    GroupRange g = group_at(start);
    // With ends {10, 10, 25}, group 1 is empty: its start of 10 is the first record of material 2,
    // so the materials differ.
    if (g.material != group) return; // no records of that material
    Material& own = materials[size_t(group)];
    const Material& states = override_material ? *override_material : own;
    // The override's pass decides here, not that of the mesh's own material.
    if (states.pass != pass) return;
    if (!prepare_draw(pass)) return;
    apply_stencil_mark(view);
    apply_material(view, states, own);
    draw_range(g);
    if (blending) device_object.device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    blending = false;
}

// The caller must have bound this mesh's streams and set the material states beforehand. The pass
// is checked against the mesh's own material.
void plane::draw_group_prepared(View3D* view, uint32_t pass, int32_t group, int32_t effect) {
    if (pass == 2 && pass2_cache == 1) return;
    build_buffers();
    IDirect3DDevice9* device = device_object.device;
    if (!device || group < 0 || group >= material_count() || materials[size_t(group)].pass != pass) return;
    const plane& s = source();
    int32_t count = s.triangle_count;
    // Without group tables the range is the whole mesh, whichever valid group was asked for.
    GroupRange g{0, count, uint16_t(group), 0, uint16_t(std::max(s.vertex_count - 1, 0))};
    if (!s.group_ends.empty()) {
        g.start = group == 0 ? 0 : s.group_ends[size_t(group - 1)];
        g.end = s.group_ends[size_t(group)];
    }
    if (!s.group_vertex_ranges.empty()) {
        g.low = s.group_vertex_ranges[size_t(group) * 2];
        g.high = s.group_vertex_ranges[size_t(group) * 2 + 1];
    }
    if (g.end <= g.start) return;
    bool blend = set_world_transform();
    // The flush comes before the clip planes and the bones: the planes' space depends on the
    // vertex path it chooses, and the bones go to the variant it returns.
    ShaderVariant* variant = device_object.flush_states(effect);
    if (view) view->apply_device_clip_planes();
    upload_bones(variant);
    draw_range(g);
    if (blend) device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
}
