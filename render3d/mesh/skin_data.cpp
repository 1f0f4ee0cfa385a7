/*
 * Stores bone influences per vertex and moves a software-skinned mesh with them. Vertices are
 * added first and then given bones, which also raises the bone count that deform compares with the
 * mesh's frames before it writes a vertex. Detail levels and a shadow hang off the record as
 * further heap records, and emptying it deletes them too.
 */
#include "render3d/mesh/skin_data.h"

#include "engine/error_reporter.h"
#include "render3d/scene/plane.h"

#include <algorithm>
#include <cmath>

SkinData::~SkinData() {
    destroy();
    if (owner && owner->shadow == this) owner->shadow = nullptr;
    owner = nullptr;
}

// Growth leaves 32 spare slots: from empty, adding 10 gives a capacity of 42, so 30 more fit
// without a reallocation. Pointers into vertices may dangle after a call that grows.
int32_t SkinData::add_vertices(int32_t n) {
    int32_t first = count;
    if (n <= 0) return first;
    if (count + n > capacity) {
        int32_t grown = count + n + 32;
        auto* fresh = static_cast<SkinVertex*>(engine_realloc(vertices, uint64_t(grown) * sizeof(SkinVertex)));
        vertices = fresh;
        capacity = grown;
    }
    // The storage comes raw from engine_realloc, so the new slots need init before add_bone may
    // use them.
    for (int32_t i = count; i < count + n; ++i) vertices[i].init();
    count += n;
    return first;
}

void SkinData::add_bone(int32_t index, int32_t bone, const Vec3& position, const Vec3& normal, float weight) {
    if (index < 0 || index >= count || bone < 0) return;
    // A refused influence must not raise bones_needed, or deform could turn down a mesh that has
    // enough frames.
    if (vertices[index].add_bone(bone, position, normal, weight) >= 0) bones_needed = std::max(bones_needed, bone + 1);
}

void SkinData::normalize(int32_t index) {
    if (index >= 0 && index < count) vertices[index].normalize();
}

void SkinData::compute_bounds() {
    float longest = 0.0f;
    int32_t bones = 1;
    for (int32_t i = 0; i < count; ++i) {
        const SkinVertex& v = vertices[i];
        for (int32_t k = 0; k < std::min(v.count, SkinVertex::max_influences); ++k) {
            const SkinInfluence& in = v.influences[k];
            if (!(in.weight > 0.0f)) continue;
            longest = std::max(longest, length_sq(in.position));
            bones = std::max(bones, in.bone + 1);
        }
    }
    sphere[0] = sphere[1] = sphere[2] = 0.0f;
    // With the farthest influence at distance 5 and 7 as the highest bone, bones is 8, log2 gives
    // 3 and the radius is 15.
    sphere[3] = std::sqrt(longest) * std::log2(float(bones));
    bounds_given = 0;
}

void SkinData::deform(plane& mesh) {
    for (int32_t i = 0; i < mesh.frame_count && mesh.frames; ++i) mesh.frames[i].update();
    if (mesh.vertex_kind == VERTEX_SKIN) return;
    // Bones index straight into the frames, so one beyond the last would read past the array.
    if (!mesh.frames || bones_needed > mesh.frame_count) return;
    if (mesh.shared) mesh.unshare(); // the vertices are about to change: never write into the source's
    uint32_t stride = 0;
    auto* base = static_cast<uint8_t*>(mesh.get_vertices(&stride));
    const VertexKindInfo* info = vertex_kind_info(mesh.vertex_kind);
    if (!base || !info || !stride) return;
    Vec3 scratch{};
    // For a kind without normals, stride 0 keeps the normal writes on this one scratch vector,
    // away from the vertex data.
    void* normals = &scratch;
    uint32_t normal_stride = 0;
    if (!info->no_normal && info->normal_offset) {
        normals = base + info->normal_offset;
        normal_stride = stride;
    }
    int32_t n = std::min(count, mesh.get_vertex_count());
    skin_deform(n, base, stride, normals, normal_stride, vertices, sizeof(SkinVertex), &mesh.frames[0].world,
                uint32_t(sizeof(TransformFrame)));
    mesh.world_space = 1;
    uint8_t was = mesh.changed;
    mesh.set_changed(plane::changed_vertices);
    // The flag is put back after set_changed, so it reads as it did before the deformation.
    mesh.changed = was;
}

void SkinData::deinit() {
    for (int32_t i = count; i-- > 0;) vertices[i].deinit();
    engine_free(vertices);
    vertices = nullptr;
    count = capacity = 0;
    bones_needed = 0;
    if (shadow) {
        SkinData* s = shadow;
        // The link is cut on both sides before the delete, so the shadow's destructor cannot reach
        // back into this record.
        shadow = nullptr;
        s->owner = nullptr;
        delete s;
    }
    owner = nullptr;
    bounds_given = 0;
    for (int32_t n = 1; n <= level_slots; ++n) release_level(n);
    level_count = 0;
}

void SkinData::destroy() {
    deinit();
    unlink_from_parent();
}

void SkinData::unlink_from_parent() {
    if (parent) {
        for (SkinData*& l : parent->levels)
            if (l == this) l = nullptr;
    }
    parent = nullptr;
    level_index = 0;
}

SkinData* SkinData::get_or_create_level(int32_t n, SkinData* given) {
    if (n < 1 || n > level_slots) return nullptr;
    if (levels[n - 1] == given && given) return given;
    release_level(n);
    // link_to_parent returns early for a record that already has this parent, so the old slot must
    // be left first.
    if (given && given->parent == this) given->unlink_from_parent(); // moving between slots
    SkinData* level = given ? given : new SkinData;
    level->link_to_parent(this, n);
    return level;
}

SkinData* SkinData::get_level(int32_t n) const { return n >= 1 && n <= level_slots ? levels[n - 1] : nullptr; }

void SkinData::release_level(int32_t n) {
    if (n < 1 || n > level_slots || !levels[n - 1]) return;
    SkinData* level = levels[n - 1];
    // destroy clears the parent's slot through unlink_from_parent, so levels keeps no dangling
    // pointer after the delete.
    level->destroy();
    delete level;
}

void SkinData::link_to_parent(SkinData* new_parent, int32_t n) {
    if (new_parent == parent && parent) return;
    unlink_from_parent();
    if (!new_parent || n < 1 || n > level_slots) return;
    new_parent->levels[n - 1] = this;
    parent = new_parent;
    level_index = uint8_t(n);
}

void SkinData::set_detail_shadow(SkinData* s) {
    if (s == shadow) return;
    if (shadow) shadow->owner = nullptr;
    shadow = s;
    if (s) s->owner = this;
}
