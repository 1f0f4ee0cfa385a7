/*
 * Holds a mesh's vertices, index records and materials in system memory and copies, converts,
 * merges, bakes and queries them. A copy may share another mesh's geometry; methods such as
 * add_vertices and set_triangle first call unshare to get arrays of their own. Edits report
 * through set_changed, which raises the change flags and drops tables derived from the old data,
 * so group tables must be built or copied after that call. Detail levels, the attached mesh and
 * the shadow mesh are owned and deleted with the mesh, while frames may be owned or borrowed.
 */
#include "render3d/scene/plane.h"

#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/fog_block.h"
#include "render3d/scene/light.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/shader.h"
#include "render3d/textures/animated_water.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace d3d;

namespace {

// Field offsets inside the vertex kinds.
struct Layout {
    // Offsets are in bytes and -1 means the kind has no such field, so test an offset before
    // copying through it.
    int position = 0;
    int normal = -1;
    int diffuse = -1;
    int uv = -1; // first u, v set
    int weight = -1;
};

// A kind not listed gets only a position at 0. The four kinds that share a row agree up to the
// first uv set at 28 and differ in what follows from byte 36.
Layout layout(int kind) {
    switch (kind) {
    case VERTEX_STANDARD:
    case VERTEX_UV4:
    case VERTEX_UV2:
    case VERTEX_BUMP: return {0, 12, 24, 28, -1};
    case VERTEX_UVW: return {0, -1, 12, 16, -1};
    case VERTEX_UNLIT: return {0, -1, 12, 16, -1};
    case VERTEX_POINT: return {0, -1, 16, -1, -1};
    case VERTEX_SKIN: return {0, 24, 72, 76, 12};
    case VERTEX_BLEND: return {0, 16, 28, 32, 12};
    default: return {};
    }
}

// Vertices are raw bytes whose layout depends on the kind, so values go through memcpy instead of
// a cast pointer, which avoids alignment and aliasing trouble.
Vec3 get3(const uint8_t* p, int offset) {
    Vec3 v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}
void put3(uint8_t* p, int offset, const Vec3& v) { std::memcpy(p + offset, &v, sizeof v); }
void copy_bytes(uint8_t* to, int to_offset, const uint8_t* from, int from_offset, int n) {
    std::memcpy(to + to_offset, from + from_offset, size_t(n));
}
void put_float(uint8_t* p, int offset, float f) { std::memcpy(p + offset, &f, sizeof f); }

// The comparison is exact: a matrix that is off by rounding counts as a real transform and is
// applied.
bool is_identity(const Matrix44& m) {
    const Matrix44 id = Matrix44::identity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != id.m[r][c]) return false;
    return true;
}

} // namespace

MeshStripSwitch mesh_strip_switch;

// The thresholds are 8, 4, 2 and 1 times lod_distance, tried from the farthest down. With
// lod_distance 10 they are 80, 40, 20 and 10, so a distance of 25 gives level 2 and 9 gives level
// 0.
int32_t lod_level_for_distance(float d, float lod_distance) {
    float t = lod_distance * 8.0f;
    for (int32_t level = 4; level >= 1; --level) {
        if (d >= t) return level;
        t *= 0.5f;
    }
    return 0;
}

plane::plane(VertexKind kind, uint8_t mode) : vertex_kind(kind), buffer_mode(mode) {}

// Takes over the kind, buffer mode and bump flag only; the new mesh has no geometry, and the
// caller owns it.
plane* plane::plane_like(const plane& model) {
    auto* p = new plane(model.vertex_kind, model.buffer_mode);
    p->bump = model.bump;
    return p;
}

plane::~plane() { deinit(); }

// The parent's slot is cleared as well, so deleting a detail level directly leaves no dangling
// pointer in the mesh that listed it.
void plane::deinit() {
    free_all();
    if (lod_parent) {
        for (plane*& l : lod_parent->lods)
            if (l == this) l = nullptr;
        lod_parent = nullptr;
    }
}

// Starts from nothing: whatever the mesh held is freed first, so pointers into its old arrays
// become invalid.
void plane::create(int32_t n_vertices, int32_t n_records, int32_t n_materials, int32_t n_frames) {
    free_all();
    if (n_frames == 0) {
        // Without frames of its own a detail level borrows those of its parent, so lod_parent must
        // be set before this call for it to follow the parent's placement.
        frames = lod_parent ? lod_parent->frames : nullptr;
        frame_count = lod_parent ? lod_parent->frame_count : 0;
        owns_frames = 0;
    } else {
        frames = new TransformFrame[size_t(n_frames)];
        for (int32_t i = 0; i < n_frames; ++i) frames[i].set_callback(nullptr, this);
        frame_count = n_frames;
        owns_frames = 1;
    }
    device_link.callback = &plane::device_lost;
    device_link.argument = this;
    device_link.argument2 = 0;
    if (n_vertices > 0) add_vertices(n_vertices);
    if (n_records > 0) add_triangles(n_records);
    if (n_materials > 0) add_materials(n_materials);
    water_mode = 0;
    texgen_mode = 0;
    tangents.clear();
    binormals.clear();
    colour = {255, 255, 255, 255};
}

// Empties the mesh for refilling but leaves the vertex and record arrays allocated with their
// capacity. Frames and detail levels stay.
void plane::clear() {
    shared = 0;
    share_source = nullptr;
    triangle_count = 0;
    has_lines = 0;
    clear_strips(false);
    vertex_count = 0;
    for (Material& m : materials) m.release_textures();
    materials.clear();
    texture_matrices.clear();
    material_frames.clear();
    set_changed(0xFFFFFFFF);
}

// Drops only this mesh's references; a shared copy took its own with AddRef, so the other holder's
// buffers live on.
void plane::free_buffers() {
    if (vertex_buffer) vertex_buffer->Release();
    if (index_buffer) index_buffer->Release();
    vertex_buffer = nullptr;
    index_buffer = nullptr;
}

// The order matters little for borrowed frames, since a mesh with owns_frames 0 merely forgets
// them, but each owned child mesh is deleted here and must not be used afterwards.
void plane::free_all() {
    for (int n = 1; n <= lod_levels; ++n) delete_lod(n);
    group_ends.clear();
    group_vertex_ranges.clear();
    free_buffers();
    for (size_t i = materials.size(); i-- > 0;) materials[i].release_textures();
    materials = {};
    texture_matrices = {};
    material_frames = {};
    std::free(vertices);
    vertices = nullptr;
    vertex_count = vertex_capacity = 0;
    std::free(triangles);
    std::free(triangle_materials);
    triangles = nullptr;
    triangle_materials = nullptr;
    triangle_count = triangle_capacity = 0;
    // Unhooks the device-lost callback, whose argument is this mesh; left in place, the device
    // could call into a mesh that is gone.
    if (device_link.owner) device_link.owner->remove_lost_callback(&device_link);
    free_frames();
    set_attached_mesh(nullptr);
    set_shadow_mesh(nullptr);
    host = nullptr;
    tangents = {};
    binormals = {};
    tangents_ready = 0;
    shadow_edges = {};
    clear_strips(true);
    shared = 0;
    share_source = nullptr;
}

// Both arrays grow by half again at least, so a mesh built a piece at a time is not copied on every piece.
int32_t plane::add_vertices(int32_t n) {
    if (shared) unshare();
    int32_t first = vertex_count;
    if (n <= 0) return first;
    if (vertex_count + n > vertex_capacity) {
        uint32_t stride = vertex_kind_stride(vertex_kind);
        // A first call for 1 vertex allocates 32. With count and capacity both 100, one more
        // vertex gives max(132, 150) = 150.
        int32_t capacity = std::max(vertex_count + n + 31, vertex_capacity + vertex_capacity / 2);
        if (stride) {
            auto* grown = static_cast<uint8_t*>(std::realloc(vertices, size_t(capacity) * stride));
            if (!grown) error_reporter.fatal("Out of memory");
            // realloc leaves the added bytes undefined, so the part beyond the old capacity is
            // zeroed. The array may also have moved, which makes earlier vertex pointers stale.
            std::memset(grown + size_t(vertex_capacity) * stride, 0, size_t(capacity - vertex_capacity) * stride);
            vertices = grown;
        }
        vertex_capacity = capacity;
    }
    vertex_count += n;
    return first;
}

// Returns the index of the first new record, as add_vertices does for vertices; n of 0 or less
// adds nothing and returns the current count.
int32_t plane::add_triangles(int32_t n) {
    if (shared) unshare();
    int32_t first = triangle_count;
    if (n <= 0) return first;
    if (triangle_count + n > triangle_capacity) {
        int32_t capacity = std::max(triangle_count + n + 7, triangle_capacity + triangle_capacity / 2);
        auto* t = static_cast<uint16_t*>(std::realloc(triangles, size_t(capacity) * 3 * sizeof(uint16_t)));
        if (!t) error_reporter.fatal("Out of memory");
        // Stored before the second realloc, because the old pointer is no longer valid once the
        // first one succeeds.
        triangles = t;
        auto* m = static_cast<uint16_t*>(std::realloc(triangle_materials, size_t(capacity) * sizeof(uint16_t)));
        if (!m) error_reporter.fatal("Out of memory");
        triangle_materials = m;
        std::memset(triangles + size_t(triangle_count) * 3, 0, size_t(capacity - triangle_count) * 3 * 2);
        std::memset(triangle_materials + triangle_count, 0, size_t(capacity - triangle_count) * 2);
        triangle_capacity = capacity;
    }
    triangle_count += n;
    return first;
}

// Materials, texture matrices and material frames are parallel arrays and must keep the same
// length. New entries start with an identity matrix and frame -1. There is no unshare here, since
// a shared copy has its own materials.
int32_t plane::add_materials(int32_t n) {
    int32_t first = material_count();
    if (n <= 0) return first;
    size_t count = size_t(first + n);
    if (count > materials.capacity()) {
        materials.reserve(count + 7);
        texture_matrices.reserve(count + 7);
        material_frames.reserve(count + 7);
    }
    materials.resize(count);
    if (has_strips) strip_lengths.resize(count, 0);
    texture_matrices.resize(count, Matrix44::identity());
    material_frames.resize(count, -1);
    return first;
}

// Reads through source(), so the stride returned belongs to the same mesh as the pointer. A kind
// outside 1 to 9 yields null even though the stride has been written.
void* plane::get_vertices(uint32_t* stride) {
    plane& s = source();
    if (stride) *stride = vertex_kind_stride(s.vertex_kind);
    if (s.vertex_kind < 1 || s.vertex_kind > 9) return nullptr;
    return s.vertices;
}

// Neither i nor the vertex indices are checked, so the record must already exist through
// add_triangles.
void plane::set_triangle(int32_t i, uint16_t material, uint16_t a, uint16_t b, uint16_t c) {
    if (shared) unshare();
    triangles[i * 3] = a;
    triangles[i * 3 + 1] = b;
    triangles[i * 3 + 2] = c;
    triangle_materials[i] = material;
    // The flag is only raised here; overwriting the last line with a triangle leaves it set.
    if (c == no_index) has_lines = 1;
    set_changed(changed_records);
}

void plane::set_line(int32_t i, uint16_t material, uint16_t a, uint16_t b) {
    set_triangle(i, material, a, b, no_index);
}

// A point is a record whose second and third indices are both no_index, the form primitive_type
// tests for.
void plane::set_point(int32_t i, uint16_t material, uint16_t a) { set_triangle(i, material, a, no_index, no_index); }

// The third index is tested first: {4, 5, 6} is a triangle, {4, 5, no_index} a line and {4,
// no_index, no_index} a point.
int plane::primitive_type(const uint16_t r[3]) {
    if (r[2] != no_index) return D3DPT_TRIANGLELIST;
    if (r[1] != no_index) return D3DPT_LINELIST;
    return D3DPT_POINTLIST;
}

void plane::free_frames() {
    if (owns_frames && frames) {
        // Unlinked first: a frame may be the parent of one destroyed after it.
        for (int32_t i = frame_count; i-- > 0;) frames[i].set_parent(nullptr);
        delete[] frames;
    }
    frames = nullptr;
    frame_count = 0;
    owns_frames = 0;
}

// The new frames are borrowed and must outlive their use here. Do not pass the array this mesh
// owns, because it is deleted before the pointer is stored.
void plane::use_frames(TransformFrame* new_frames, int32_t count) {
    free_frames();
    frames = new_frames;
    frame_count = count;
    owns_frames = 0;
}

// Bits accumulate in change_bits. Record changes also drop the group tables, which describe
// positions in the old record order.
void plane::set_changed(uint32_t bits) {
    change_bits |= bits;
    if (bits & changed_records) {
        group_ends.clear();
        group_vertex_ranges.clear();
    }
    if (bits & (changed_materials | changed_vertices | changed_records)) changed = 1;
    // This tests the accumulated bits, so the cache is reset on each call for as long as a
    // material change is pending.
    if (change_bits & changed_materials) pass2_cache = -1;
    if (bits & changed_vertices) shadow_edges.clear(); // positions may have moved: weld again
}

// Gives a shared copy its own geometry before an edit, so the source is not altered. It reads the
// source's arrays, so the source must still be alive and unfreed at this point.
void plane::unshare() {
    if (!shared) return;
    plane* s = share_source;
    free_buffers();
    // Must be cleared before add_vertices and add_triangles, which would otherwise call unshare
    // again without end.
    shared = 0;
    if (!s) return;
    uint32_t stride = vertex_kind_stride(vertex_kind);
    int32_t nv = s->vertex_count, nt = s->triangle_count;
    vertex_count = 0;
    triangle_count = 0;
    add_vertices(nv);
    if (stride && nv) std::memcpy(vertices, s->vertices, size_t(nv) * stride);
    add_triangles(nt);
    if (nt) {
        std::memcpy(triangles, s->triangles, size_t(nt) * 3 * sizeof(uint16_t));
        std::memcpy(triangle_materials, s->triangle_materials, size_t(nt) * sizeof(uint16_t));
    }
    if (s->has_strips) copy_strips(*s);
    set_changed(0xFFFFFFFF);
    // Copied after set_changed, which has just cleared both tables; the records are in the
    // source's order, so its groups still fit.
    group_ends = s->group_ends;
    group_vertex_ranges = s->group_vertex_ranges;
}

// Fills group_ends with one past each material's last record, and group_vertex_ranges with a
// lowest and highest vertex per material. With reorder the records are first sorted so that each
// material's records are contiguous; without it the caller must have them in that order already.
void plane::group_by_material(bool reorder) {
    if (shared) unshare();
    int32_t nm = material_count();
    // With fewer than two records or materials there is nothing to divide, and empty tables stand
    // for that case.
    if (triangle_count < 2 || nm < 2) {
        group_ends = {};
        group_vertex_ranges = {};
        return;
    }
    // A record whose material is out of range sorts after every material and is no group's member.
    auto key = [&](int32_t i) { return std::min<int32_t>(triangle_materials[i], nm); };
    group_ends.assign(size_t(nm), 0);
    if (!reorder) {
        // Later records overwrite earlier ones, so the last record of a material decides its end.
        // A material with no records keeps 0.
        for (int32_t i = 0; i < triangle_count; ++i)
            if (key(i) < nm) group_ends[size_t(key(i))] = uint16_t(i + 1);
    } else {
        // A counting sort that keeps the order of records within a material. For two materials and
        // records of materials 1, 0, 1 the sums become {0, 1, 3, 3}, so material 0 starts at slot
        // 0 and material 1 at slot 1. The additional places hold the out-of-range key nm.
        std::vector<int32_t> start(size_t(nm) + 2, 0);
        for (int32_t i = 0; i < triangle_count; ++i) ++start[size_t(key(i)) + 1];
        for (size_t m = 1; m < start.size(); ++m) start[m] += start[m - 1];
        auto* t = static_cast<uint16_t*>(std::malloc(size_t(triangle_count) * 3 * sizeof(uint16_t)));
        auto* mats = static_cast<uint16_t*>(std::malloc(size_t(triangle_count) * sizeof(uint16_t)));
        if (!t || !mats) error_reporter.fatal("Out of memory");
        for (int32_t i = 0; i < triangle_count; ++i) {
            int32_t slot = start[size_t(key(i))]++;
            std::memcpy(t + slot * 3, triangles + i * 3, 3 * sizeof(uint16_t));
            mats[slot] = triangle_materials[i];
        }
        // Placing a record advanced its group's start, so each start has become that group's end.
        // In the example above the ends are 1 and 3.
        for (int32_t m = 0; m < nm; ++m) group_ends[size_t(m)] = uint16_t(start[size_t(m)]);
        std::free(triangles);
        std::free(triangle_materials);
        triangles = t;
        triangle_materials = mats;
        triangle_capacity = triangle_count;
        // The records moved (the index buffer is stale) but the groups just made stay.
        change_bits |= changed_records;
        changed = 1;
    }
    group_vertex_ranges.assign(size_t(nm) * 2, 0);
    // Low begins at the last vertex and high at 0, so the first index seen narrows both. A
    // material without records keeps this inverted pair when there are two or more vertices.
    for (int32_t m = 0; m < nm; ++m) group_vertex_ranges[size_t(m) * 2] = uint16_t(std::max(vertex_count - 1, 0));
    for (int32_t i = 0; i < triangle_count; ++i) {
        int32_t m = key(i);
        if (m >= nm) continue;
        for (int k = 0; k < 3; ++k) {
            uint16_t index = triangles[i * 3 + k];
            if (index == no_index) continue;
            uint16_t& low = group_vertex_ranges[size_t(m) * 2];
            uint16_t& high = group_vertex_ranges[size_t(m) * 2 + 1];
            low = std::min(low, index);
            high = std::max(high, index);
        }
    }
}

void plane::set_first_material_colour(Colour c) {
    if (!materials.empty()) materials[0].colour = c;
}

// Bump stays off unless the vertices carry tangent data and the device supports dot3, so a caller
// may ask for it without checking. Call it again after the kind changes.
void plane::set_bump(bool flag) { bump = vertex_kind == VERTEX_BUMP && device_object.dot3_supported && flag ? 1 : 0; }

// Switching off keeps the last offset; only switching on stores a new one.
void plane::set_undersea(bool flag, const Vec3& offset) {
    undersea = flag;
    if (flag) projection_offset = offset;
}

// Passed on to the detail levels, so that they report the same owner as the mesh they stand in
// for. The attached and shadow meshes are not told.
void plane::set_owner(uint32_t kind, void* new_owner) {
    owner_kind = kind;
    owner = new_owner;
    for (plane* l : lods)
        if (l) l->set_owner(kind, new_owner);
}

void plane::set_water_mode(int32_t mode) {
    water_mode = mode;
    if (mode != 1) return;
    // Tangents come before the offsets, because they are derived from the second uv set, which
    // update_water_offsets then overwrites.
    compute_water_tangents();
    update_water_offsets(scene_sun.light);
}

// One bit per feature, so combinations stay distinct: bump with undersea gives 0x101.
uint32_t plane::feature_flags() const {
    return (bump ? 0x001u : 0u) | (scattering ? 0x040u : 0u) | (tinted ? 0x080u : 0u) | (undersea ? 0x100u : 0u);
}

bool plane::has_reflection() const {
    return std::any_of(materials.begin(), materials.end(), [](const Material& m) { return m.reflection != 0.0f; });
}

// A mesh without materials still counts as belonging to pass 1, provided it has records; otherwise
// it would match no pass at all.
bool plane::has_pass(uint32_t pass) const {
    if (materials.empty()) return pass == 1 && get_triangle_count() > 0;
    return std::any_of(materials.begin(), materials.end(), [&](const Material& m) { return m.pass == pass; });
}

bool plane::is_drawable() const { return get_vertex_count() > 0 && get_triangle_count() > 0; }

// Takes ownership of the mesh and deletes the level that was in the slot. A null mesh creates an
// empty level of the same kind. Returns null, taking nothing, when n is out of range.
plane* plane::set_lod(int32_t n, plane* mesh) {
    if (n < 1 || n > lod_levels) return nullptr;
    delete_lod(n);
    if (!mesh) mesh = plane_like(*this);
    // A level taken from another parent is removed from that parent's slots first; otherwise two
    // meshes would both delete it.
    if (mesh->lod_parent && mesh->lod_parent != this) {
        for (plane*& l : mesh->lod_parent->lods)
            if (l == mesh) l = nullptr;
    }
    lods[n - 1] = mesh;
    mesh->lod_parent = this;
    mesh->lod_index = int8_t(n);
    return mesh;
}

void plane::delete_lod(int32_t n) {
    if (n < 1 || n > lod_levels || !lods[n - 1]) return;
    plane* l = lods[n - 1];
    lods[n - 1] = nullptr;
    // Both links are cut before the delete, so the destructor does not go looking through this
    // mesh's slots.
    l->lod_parent = nullptr;
    delete l;
}

// Writes the level actually chosen back to n. With levels 1 and 3 present and fall_back set,
// asking for 2 returns level 1 and sets n to 1. Null with n 0 means no level at or below the
// request exists.
plane* plane::get_lod(int32_t& n, bool fall_back) {
    if (n < 1 || n > lod_levels) {
        if (n <= 0) n = 0;
        if (n <= 0) return nullptr;
        n = lod_levels;
    }
    // Without fall_back the result may be null while n still names the empty slot.
    if (!fall_back) return lods[n - 1];
    while (n > 0 && !lods[n - 1]) --n;
    return n > 0 ? lods[n - 1] : nullptr;
}

void plane::set_lod_distance(bool enabled, float distance) {
    lod_enabled = enabled;
    lod_distance = distance;
}

// Measures from the view's eye to the centre of the actor's bounding sphere. Level 0 means the
// mesh itself, and is also the answer when the view has no frame.
int32_t plane::select_lod(const View3D& view) const {
    // Only actor meshes pick a level by distance; no other owner does.
    if (!lod_enabled || owner_kind != owner_actor || !owner || !view.frame) return 0;
    Vec3 eye = matrix_get_translation(view.frame->world);
    Vec3 centre = static_cast<Actor*>(owner)->get_bounding_sphere(true).centre;
    return lod_level_for_distance(length(vec3_sub(centre, eye)), lod_distance);
}

void plane::set_attached_mesh(plane* mesh) {
    // Setting the same mesh again must do nothing, since the code below would delete it and then
    // store the dead pointer.
    if (attached_mesh == mesh) return;
    if (attached_mesh) {
        attached_mesh->host = nullptr;
        delete attached_mesh;
    }
    attached_mesh = mesh;
    if (mesh) mesh->host = this;
}

// Owned in the same way as the attached mesh: a different mesh, or null, deletes the previous one.
void plane::set_shadow_mesh(plane* mesh) {
    if (shadow_mesh == mesh) return;
    if (shadow_mesh) {
        shadow_mesh->host = nullptr;
        delete shadow_mesh;
    }
    shadow_mesh = mesh;
    if (mesh) mesh->host = this;
}

// Materials are copied in either mode, and frames too when the source owns them. With share set,
// the geometry stays with the source and the device buffers gain a reference; without it, the
// arrays are duplicated. A sharing copy depends on its source staying alive until unshare has run.
plane* plane::copy(plane& s, bool share) {
    auto* p = new plane(s.vertex_kind, s.buffer_mode);
    p->bump = s.bump;
    int32_t nframes = s.owns_frames ? s.frame_count : 0;
    if (share) {
        p->create(0, 0, s.material_count(), nframes);
    } else {
        p->create(s.vertex_count, s.triangle_count, s.material_count(), nframes);
        uint32_t stride = vertex_kind_stride(s.vertex_kind);
        if (s.vertex_count && stride) std::memcpy(p->vertices, s.vertices, size_t(s.vertex_count) * stride);
        if (s.triangle_count) {
            std::memcpy(p->triangles, s.triangles, size_t(s.triangle_count) * 3 * sizeof(uint16_t));
            std::memcpy(p->triangle_materials, s.triangle_materials, size_t(s.triangle_count) * sizeof(uint16_t));
        }
    }
    // Frames the source merely borrows are borrowed by the copy too; owns_frames stays 0, so
    // neither deletes them.
    if (!s.owns_frames) {
        p->frames = s.frames;
        p->frame_count = s.frame_count;
    }
    p->world_space = s.world_space;
    p->has_lines = s.has_lines;
    if (!share) p->copy_strips(s);
    p->strips_on = s.strips_on;
    p->has_strips = s.has_strips;
    for (int32_t i = 0; i < s.material_count(); ++i) {
        p->materials[size_t(i)].assign(s.materials[size_t(i)]);
        p->texture_matrices[size_t(i)] = s.texture_matrices[size_t(i)];
        p->material_frames[size_t(i)] = s.material_frames[size_t(i)];
    }
    if (p->owns_frames) {
        // Local matrices come first, then the parent links, then update, so that world matrices
        // are computed only once the whole hierarchy is in place.
        for (int32_t i = 0; i < nframes; ++i) {
            p->frames[i].local = s.frames[i].local;
            p->frames[i].set_dirty();
        }
        for (int32_t i = 0; i < nframes; ++i) {
            TransformFrame* parent = s.frames[i].parent;
            // A parent inside the source's array maps to the frame at the same position in the
            // copy: a child of source frame 2 becomes a child of copy frame 2. A parent outside
            // the array is kept, so both meshes hang from it.
            if (parent >= s.frames && parent < s.frames + nframes)
                p->frames[i].set_parent(&p->frames[parent - s.frames]);
            else p->frames[i].set_parent(parent);
        }
        for (int32_t i = 0; i < nframes; ++i) p->frames[i].update();
    }
    p->owner_kind = s.owner_kind;
    p->owner = s.owner;
    p->set_changed(0xFFFFFFFF);
    if (!share) {
        // Follows set_changed, which would have wiped these tables.
        p->group_ends = s.group_ends;
        p->group_vertex_ranges = s.group_vertex_ranges;
    }
    // Replaces the flag set_changed just raised with the source's own state.
    p->changed = s.changed;
    for (int32_t n = 1; n <= lod_levels; ++n) {
        if (!s.lods[n - 1]) continue;
        plane* l = copy(*s.lods[n - 1], share);
        p->set_lod(n, l);
        // The copied level still points at frames chosen for the source; this makes it follow the
        // new mesh instead.
        l->use_frames(p->frames, p->frame_count);
    }
    p->lod_distance = s.lod_distance;
    p->lod_enabled = s.lod_enabled;
    if (s.attached_mesh) {
        plane* a = copy(*s.attached_mesh, share);
        a->use_frames(p->frames, p->frame_count);
        p->set_attached_mesh(a);
    }
    p->water_mode = s.water_mode;
    p->texgen_mode = s.texgen_mode;
    if (share) {
        p->vertex_buffer = s.vertex_buffer;
        p->index_buffer = s.index_buffer;
        // Each holder releases its buffers in free_buffers, so the copy needs a reference of its
        // own.
        if (p->vertex_buffer) p->vertex_buffer->AddRef();
        if (p->index_buffer) p->index_buffer->AddRef();
        if (p->vertex_buffer || p->index_buffer) p->register_link();
    } else if (!s.tangents.empty() && !s.binormals.empty()) {
        p->tangents = s.tangents;
        p->binormals = s.binormals;
    }
    p->share_source = &s;
    p->shared = share;
    p->colour = s.colour;
    p->undersea = s.undersea;
    p->projection_offset = s.projection_offset;
    return p;
}

// Builds a fresh array in the new layout, using the full capacity so later additions still fit.
// Only the pairs handled in the switch carry data over; fields the source kind lacks stay zero
// through calloc.
void plane::convert_to(VertexKind kind) {
    VertexKind from = vertex_kind;
    uint32_t from_stride = vertex_kind_stride(from), to_stride = vertex_kind_stride(kind);
    uint8_t* fresh = nullptr;
    if (to_stride && vertex_capacity > 0) {
        fresh = static_cast<uint8_t*>(std::calloc(size_t(vertex_capacity), to_stride));
        if (!fresh) error_reporter.fatal("Out of memory");
    }
    Layout a = layout(from), b = layout(kind);
    // Normals are copied only if both layouts have one, since an offset of -1 would address a byte
    // before the vertex.
    bool with_normal = a.normal >= 0 && b.normal >= 0;
    bool filled = false;
    auto core = [&](uint8_t* to, const uint8_t* src) {
        copy_bytes(to, b.position, src, a.position, 12);
        if (with_normal) copy_bytes(to, b.normal, src, a.normal, 12);
        copy_bytes(to, b.diffuse, src, a.diffuse, 4);
        if (a.uv >= 0 && b.uv >= 0) copy_bytes(to, b.uv, src, a.uv, 8);
    };
    for (int32_t i = 0; fresh && i < vertex_count; ++i) {
        const uint8_t* src = vertices + size_t(i) * from_stride;
        uint8_t* to = fresh + size_t(i) * to_stride;
        switch (kind) {
        case VERTEX_STANDARD:
            if (from == VERTEX_UV4 || from == VERTEX_UV2 || from == VERTEX_BUMP || from == VERTEX_BLEND) {
                core(to, src);
                filled = true;
            }
            break;
        case VERTEX_UV4:
            if (from == VERTEX_STANDARD || from == VERTEX_BUMP) {
                core(to, src);
                // Repeats the source's single uv set in sets 1 to 3, at bytes 36, 44 and 52, so
                // each stage starts with usable coordinates.
                for (int s = 1; s < 4; ++s) copy_bytes(to, b.uv + 8 * s, src, a.uv, 8);
                filled = true;
            } else if (from == VERTEX_UV2) {
                core(to, src);
                copy_bytes(to, b.uv + 8, src, a.uv + 8, 8);
                copy_bytes(to, b.uv + 16, src, a.uv, 8);
                copy_bytes(to, b.uv + 24, src, a.uv, 8);
                filled = true;
            }
            break;
        case VERTEX_UV2:
            if (from == VERTEX_STANDARD || from == VERTEX_BUMP) {
                core(to, src);
                copy_bytes(to, b.uv + 8, src, a.uv, 8);
                filled = true;
            }
            break;
        case VERTEX_UNLIT:
            if (from == VERTEX_STANDARD) {
                core(to, src);
                filled = true;
            }
            break;
        case VERTEX_BUMP:
            if (from == VERTEX_STANDARD || from == VERTEX_UV4 || from == VERTEX_UV2) {
                core(to, src);
                filled = true;
            }
            break;
        case VERTEX_BLEND:
            if (from == VERTEX_STANDARD) {
                core(to, src);
                // Full weight on the one position available.
                put_float(to, b.weight, 1.0f);
                filled = true;
            }
            break;
        default: break;
        }
    }
    std::free(vertices);
    vertices = fresh;
    vertex_kind = kind;
    // No vertex data is converted to the skin kind, so the mesh is left without vertices and has
    // to be refilled.
    if (kind == VERTEX_SKIN) vertex_count = 0;
    set_changed(changed_vertices);
    // Tangents are derived only from converted positions and uvs, after the kind and array have
    // been switched, because the method checks both.
    if (kind == VERTEX_BUMP && filled) compute_tangent_frames();
}

void plane::set_vertex_kind(VertexKind kind) {
    if (kind < 1 || kind > 9) return;
    if (shared) unshare();
    // Without vertex shaders a request for the bump kind becomes VERTEX_UV4. The detail levels
    // below receive this adjusted kind, not the one asked for.
    if (kind == VERTEX_BUMP && !device_object.use_vertex_shaders) {
        kind = VERTEX_UV4;
        if (vertex_kind == VERTEX_BUMP) kind = VERTEX_BUMP; // already made; nothing to convert
    }
    if (kind != vertex_kind) convert_to(kind);
    for (plane* l : lods)
        if (l) l->set_vertex_kind(kind);
}

// Null means the vertices can be used as they are: they are in world space, there is no frame, or
// the frame is the identity.
const Matrix44* plane::placement() {
    if (world_space || !frames || frame_count == 0) return nullptr;
    const Matrix44& m = frames[0].world_matrix();
    return is_identity(m) ? nullptr : &m;
}

// Appends the source's materials, vertices and records, and leaves this mesh unchanged when the
// sum would pass max_mesh_vertices. This mesh takes on the source's vertex kind if they differ.
// The source keeps its own geometry.
bool plane::append(plane& src, bool keep_coordinates, int32_t merge_mode) {
    if (get_vertex_count() + src.get_vertex_count() > max_mesh_vertices) return false;
    if (shared) unshare();
    // Material map.
    int32_t before = material_count();
    std::vector<uint16_t> map(size_t(src.material_count()), 0);
    for (int32_t i = 0; i < src.material_count(); ++i) {
        const Material& m = src.materials[size_t(i)];
        int32_t found = -1;
        // Mode 1 matches only materials present before the call, mode 2 also those added during
        // it, and other modes match none. If the source has two equal materials that are new here,
        // mode 1 adds both and mode 2 adds one.
        int32_t limit = merge_mode == 1 ? before : merge_mode == 2 ? material_count() : 0;
        for (int32_t k = 0; k < limit && found < 0; ++k)
            if (materials[size_t(k)].equals(m)) found = k;
        if (found < 0) {
            found = add_materials(1);
            materials[size_t(found)].assign(m);
        }
        map[size_t(i)] = uint16_t(found);
    }
    if (src.vertex_kind != vertex_kind) set_vertex_kind(src.vertex_kind);
    uint32_t stride = vertex_kind_stride(vertex_kind);
    // Read after the conversion, which can reset the count to 0 for the skin kind.
    int32_t old_count = vertex_count;
    int32_t n = src.get_vertex_count();
    const auto* from = static_cast<const uint8_t*>(src.get_vertices());
    add_vertices(n);
    // set_vertex_kind may settle on a kind other than the source's, and raw bytes can be copied
    // only between equal layouts.
    if (n && stride && from && vertex_kind == src.vertex_kind) {
        std::memcpy(vertices + size_t(old_count) * stride, from, size_t(n) * stride);
        if (!keep_coordinates && !(src.world_space && world_space)) {
            Matrix44 m = Matrix44::identity();
            // Builds the path from source space to world and then into this mesh's space. A side
            // already in world space, or without frames, contributes no step.
            if (!src.world_space && src.frames && src.frame_count) m = src.frames[0].world_matrix();
            if (!world_space && frames && frame_count) {
                Matrix44 inv = frames[0].world_matrix();
                matrix_inverse(inv);
                matrix_multiply(m, inv);
            }
            Layout l = layout(vertex_kind);
            for (int32_t i = 0; i < n; ++i) {
                uint8_t* v = vertices + size_t(old_count + i) * stride;
                Vec3 p = get3(v, l.position);
                put3(v, l.position, point_transform(p, m));
                if (l.normal >= 0) {
                    Vec3 nn = get3(v, l.normal);
                    put3(v, l.normal, vector_transform(nn, m));
                }
            }
        }
    }
    int32_t records = src.get_triangle_count();
    const uint16_t* r = src.get_triangles();
    const uint16_t* rm = src.get_triangle_materials();
    int32_t first = add_triangles(records);
    for (int32_t i = 0; i < records; ++i) {
        for (int k = 0; k < 3; ++k) {
            uint16_t index = r[i * 3 + k];
            // Moves an index past the vertices that were here already: with 100 of them, source
            // index 5 becomes 105. no_index has to survive unchanged, as it marks lines and
            // points.
            if (index != no_index && index < n) index = uint16_t(index + old_count);
            triangles[(first + i) * 3 + k] = index;
        }
        uint16_t mat = rm[i];
        // A record without a valid material keeps an index no material has.
        triangle_materials[first + i] = mat < map.size() ? map[mat] : uint16_t(no_index);
    }
    has_lines |= src.has_lines;
    // Tests the flag again, because the mesh may now have a kind without bump data.
    set_bump(get_bump());
    set_changed(0xFFFFFFFF);
    return true;
}

// Adds the source with its vertices moved by the matrix and marks the result as world space, so
// the matrix must lead to world coordinates. Vertices already here are not moved.
bool plane::append_transformed(plane& src, const Matrix44& matrix) {
    if (get_vertex_count() + src.get_vertex_count() > max_mesh_vertices) return false;
    // This changes the source mesh itself: its materials lose their own diffuse colour. It happens
    // before matching, so materials that differed only in diffuse can merge.
    for (Material& m : src.materials) m.diffuse = default_material_colour();
    if (shared) unshare();
    int32_t before_count = vertex_count;
    VertexKind from_kind = src.vertex_kind;
    // Materials and records through append (keeping coordinates), then the vertices by the matrix.
    bool same = from_kind == vertex_kind;
    bool blend_from_standard = vertex_kind == VERTEX_BLEND && from_kind == VERTEX_STANDARD;
    VertexKind own = vertex_kind;
    if (!same) {
        // Keep our kind: append converts to the source's kind otherwise.
        int32_t n = src.get_vertex_count();
        int32_t records = src.get_triangle_count();
        std::vector<uint16_t> map(size_t(src.material_count()));
        for (int32_t i = 0; i < src.material_count(); ++i) {
            int32_t found = -1;
            for (int32_t k = 0; k < material_count() && found < 0; ++k)
                if (materials[size_t(k)].equals(src.materials[size_t(i)])) found = k;
            if (found < 0) {
                found = add_materials(1);
                materials[size_t(found)].assign(src.materials[size_t(i)]);
            }
            map[size_t(i)] = uint16_t(found);
        }
        add_vertices(n);
        uint32_t stride = vertex_kind_stride(own);
        // A standard vertex fits the blend layout once it has a weight; position and normal are
        // transformed while being copied.
        if (blend_from_standard) {
            const auto* from = static_cast<const uint8_t*>(src.get_vertices());
            Layout a = layout(VERTEX_STANDARD), b = layout(VERTEX_BLEND);
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* s = from + size_t(i) * vertex_kind_stride(VERTEX_STANDARD);
                uint8_t* v = vertices + size_t(before_count + i) * stride;
                Vec3 p = get3(s, a.position), nn = get3(s, a.normal);
                put3(v, b.position, point_transform(p, matrix));
                put_float(v, b.weight, 1.0f);
                put3(v, b.normal, vector_transform(nn, matrix));
                copy_bytes(v, b.diffuse, s, a.diffuse, 4);
                copy_bytes(v, b.uv, s, a.uv, 8);
            }
        }
        const uint16_t* r = src.get_triangles();
        const uint16_t* rm = src.get_triangle_materials();
        int32_t first = add_triangles(records);
        for (int32_t i = 0; i < records; ++i) {
            for (int k = 0; k < 3; ++k) {
                uint16_t index = r[i * 3 + k];
                if (index != no_index && index < n) index = uint16_t(index + before_count);
                triangles[(first + i) * 3 + k] = index;
            }
            triangle_materials[first + i] = rm[i] < map.size() ? map[rm[i]] : uint16_t(no_index);
        }
        has_lines |= src.has_lines;
    } else {
        // Coordinates are kept here so that append applies no frame transform; the matrix is then
        // applied once, below.
        append(src, true, 2);
        Layout l = layout(vertex_kind);
        uint32_t stride = vertex_kind_stride(vertex_kind);
        // Starts at the old count so that only the newly appended vertices are moved.
        for (int32_t i = before_count; i < vertex_count; ++i) {
            uint8_t* v = vertices + size_t(i) * stride;
            Vec3 p = get3(v, l.position);
            put3(v, l.position, point_transform(p, matrix));
            if (l.normal >= 0) {
                Vec3 nn = get3(v, l.normal);
                put3(v, l.normal, vector_transform(nn, matrix));
            }
        }
    }
    world_space = 1;
    set_changed(0xFFFFFFFF);
    // Runs last, since set_changed has just dropped the group tables. The sort brings together
    // records of a merged material that arrived in separate calls.
    group_by_material(true);
    return true;
}

// Can be called on any detail level: it climbs to the topmost mesh and bakes the whole family, so
// levels do not end up in different spaces. It does nothing if a mesh on the way up is in world
// space already.
void plane::bake_world_transform() {
    plane* top = this;
    while (true) {
        if (top->world_space) return;
        if (!top->lod_parent) break;
        top = top->lod_parent;
    }
    auto bake = [](plane* p) {
        if (!p || p->world_space) return;
        // A shared mesh gets its own vertices first, so the source is not moved along with it.
        if (p->shared) p->unshare();
        // Set even when there is no frame or an identity one. From then on placement() returns
        // null, which keeps the frame from being applied a second time.
        p->world_space = 1;
        if (!p->frames || p->frame_count == 0) return;
        const Matrix44& m = p->frames[0].world_matrix();
        if (is_identity(m)) return;
        Layout l = layout(p->vertex_kind);
        uint32_t stride = vertex_kind_stride(p->vertex_kind);
        for (int32_t i = 0; i < p->vertex_count && stride; ++i) {
            uint8_t* v = p->vertices + size_t(i) * stride;
            Vec3 pos = get3(v, l.position);
            put3(v, l.position, point_transform(pos, m));
            if (l.normal >= 0) {
                Vec3 nn = get3(v, l.normal);
                put3(v, l.normal, vector_transform(nn, m));
            }
        }
        p->set_changed(changed_vertices);
    };
    for (int n = lod_levels; n >= 1; --n) bake(top->lods[n - 1]);
    bake(top);
    bake(top->attached_mesh);
}

// Uses the centre of the bounding box and the farthest vertex from it, so the sphere encloses the
// vertices but need not be the smallest. The result is in the vertices' own space, without the
// frame. For (0,0,0), (4,0,0) and (0,2,0) the centre is (2,1,0) and the radius the root of 5. An
// empty mesh gives zeros.
void plane::bounding_sphere(Vec3& centre, float& radius) {
    uint32_t stride = 0;
    const auto* v = static_cast<const uint8_t*>(get_vertices(&stride));
    int32_t n = get_vertex_count();
    centre = {0.0f, 0.0f, 0.0f};
    radius = 0.0f;
    if (!v || n <= 0) return;
    Box box = Box::empty();
    for (int32_t i = 0; i < n; ++i) box.extend(get3(v + size_t(i) * stride, 0));
    centre = box.centre();
    float best = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        Vec3 d = vec3_sub(get3(v + size_t(i) * stride, 0), centre);
        // Squared lengths are enough for comparing, so a single square root is taken at the end.
        best = std::max(best, dot_product(d, d));
    }
    radius = std::sqrt(best);
}

// Tests each triangle and returns the nearest hit's record number plus one, leaving 0 free to mean
// no hit. Thus 1 stands for record 0. t is the fraction along the segment, from 0 to 1.
int32_t plane::intersect_segment(float& t, const Segment& segment) {
    if (vertex_kind < 1 || vertex_kind > 6) return 0;
    uint32_t stride = 0;
    const auto* v = static_cast<const uint8_t*>(get_vertices(&stride));
    int32_t n = get_vertex_count();
    if (!v) return 0;
    // Corners are moved into world space by this matrix, so the segment has to be given in world
    // coordinates.
    const Matrix44* m = placement();
    const uint16_t* r = get_triangles();
    const uint16_t* rm = get_triangle_materials();
    int32_t best = 0;
    float best_t = 0.0f;
    for (int32_t i = 0; i < get_triangle_count(); ++i) {
        const uint16_t* rec = r + i * 3;
        // Skips lines and points, and records whose indices lie beyond the vertices.
        if (rec[2] == no_index || rec[0] >= n || rec[1] >= n || rec[2] >= n) continue;
        uint32_t cull = rm[i] < materials.size() ? materials[rm[i]].cull_code() : 0;
        // The material's cull code picks which side can be hit: 0 gives -1, 1 gives 1, and other
        // codes give 0. A record without a valid material is treated as code 0.
        int side = cull == 0 ? -1 : cull == 1 ? 1 : 0;
        Triangle tri;
        Vec3* corners[3] = {&tri.a, &tri.b, &tri.c};
        for (int k = 0; k < 3; ++k) {
            *corners[k] = get3(v + size_t(rec[k]) * stride, 0);
            if (m) point_transform(*corners[k], *m);
        }
        float hit = 0.0f, u = 0.0f, w = 0.0f;
        if (!segment_hits_triangle(segment, tri, hit, u, w, side)) continue;
        if (hit < 0.0f || hit > 1.0f) continue;
        // The comparison is strict, so of two hits at the same distance the earlier record wins.
        if (!best || hit < best_t) {
            best = i + 1;
            best_t = hit;
        }
    }
    // t keeps the caller's value when nothing was hit.
    if (best) t = best_t;
    return best;
}

// Gives each bump vertex a tangent, a binormal and their cross product, summed over the triangles
// that use it and then normalised. The vertex normal is normalised in place too.
void plane::compute_tangent_frames() {
    if (vertex_kind != VERTEX_BUMP || !vertices) return;
    const uint32_t stride = vertex_kind_stride(VERTEX_BUMP);
    // These follow the first uv set, which occupies bytes 28 to 35; each vector takes 12 bytes.
    constexpr int tc1 = 36, tc2 = 48, tc3 = 60;
    for (int32_t i = 0; i < vertex_count; ++i) {
        // The sums below add to what is stored, so a second run would otherwise build on old
        // results. The third vector is simply overwritten.
        put3(vertices + size_t(i) * stride, tc1, {0, 0, 0});
        put3(vertices + size_t(i) * stride, tc2, {0, 0, 0});
    }
    auto at = [&](uint16_t i) { return vertices + size_t(i) * stride; };
    for (int32_t t = 0; t < triangle_count; ++t) {
        const uint16_t* rec = triangles + t * 3;
        if (rec[2] == no_index || rec[0] >= vertex_count || rec[1] >= vertex_count || rec[2] >= vertex_count) continue;
        float uv[3][2];
        float pos[3][3];
        for (int k = 0; k < 3; ++k) {
            std::memcpy(uv[k], at(rec[k]) + 28, 8);
            Vec3 p = get3(at(rec[k]), 0);
            pos[k][0] = p.x;
            pos[k][1] = p.y;
            pos[k][2] = p.z;
        }
        // Treats one coordinate as a linear function of u and v. The edges' cross product c is
        // normal to that plane, so the slope along u is -c.y/c.x and along v is -c.z/c.x. For x
        // values 0, 2, 0 at uv (0,0), (1,0), (0,1), c is (1, -2, 0), giving slopes 2 and 0.
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 e1{pos[1][axis] - pos[0][axis], uv[1][0] - uv[0][0], uv[1][1] - uv[0][1]};
            Vec3 e2{pos[2][axis] - pos[0][axis], uv[2][0] - uv[0][0], uv[2][1] - uv[0][1]};
            Vec3 c;
            cross_product(c, e1, e2);
            // c.x is twice the signed triangle area in uv space; near zero there is no usable
            // direction and the division would blow up.
            if (std::fabs(c.x) <= 1e-12f) continue;
            for (int k = 0; k < 3; ++k) {
                Vec3 a = get3(at(rec[k]), tc1), b = get3(at(rec[k]), tc2);
                float* ap = axis == 0 ? &a.x : axis == 1 ? &a.y : &a.z;
                float* bp = axis == 0 ? &b.x : axis == 1 ? &b.y : &b.z;
                *ap -= c.y / c.x;
                *bp -= c.z / c.x;
                put3(at(rec[k]), tc1, a);
                put3(at(rec[k]), tc2, b);
            }
        }
    }
    for (int32_t i = 0; i < vertex_count; ++i) {
        uint8_t* v = vertices + size_t(i) * stride;
        Vec3 a = get3(v, tc1), b = get3(v, tc2), nn = get3(v, 12), c;
        vector_normalize(a);
        vector_normalize(b);
        cross_product(c, a, b);
        vector_normalize(nn);
        // Mirrored uvs turn the cross product inward, so it is flipped to the side the vertex
        // normal is on.
        if (dot_product(c, nn) < 0.0f) c = vec3_negate(c);
        put3(v, tc1, a);
        put3(v, tc2, b);
        put3(v, tc3, c);
        put3(v, 12, nn);
    }
    tangents_ready = 1;
    set_changed(changed_vertices);
}

// Derives per-vertex tangents from the second uv set, at byte 36, and keeps them outside the
// vertex array. A sharing mesh without vertices of its own returns early; update_water_offsets
// unshares and then calls this again.
void plane::compute_water_tangents() {
    if (vertex_kind != VERTEX_UV4 || !vertices) return;
    const uint32_t stride = vertex_kind_stride(VERTEX_UV4);
    tangents.assign(size_t(vertex_count), Vec3{0, 0, 0});
    binormals.assign(size_t(vertex_count), Vec3{0, 0, 0});
    auto at = [&](uint16_t i) { return vertices + size_t(i) * stride; };
    for (int32_t t = 0; t < triangle_count; ++t) {
        const uint16_t* rec = triangles + t * 3;
        if (rec[2] == no_index || rec[0] >= vertex_count || rec[1] >= vertex_count || rec[2] >= vertex_count) continue;
        for (int k = 0; k < 3; ++k) {
            uint16_t i0 = rec[k], i1 = rec[(k + 1) % 3], i2 = rec[(k + 2) % 3];
            Vec3 p0 = get3(at(i0), 0), p1 = get3(at(i1), 0), p2 = get3(at(i2), 0);
            float uv0[2], uv1[2], uv2[2];
            std::memcpy(uv0, at(i0) + 36, 8);
            std::memcpy(uv1, at(i1) + 36, 8);
            std::memcpy(uv2, at(i2) + 36, 8);
            Vec3 e1 = vec3_sub(p1, p0), e2 = vec3_sub(p2, p0);
            float du1 = uv1[0] - uv0[0], dv1 = uv1[1] - uv0[1];
            float du2 = uv2[0] - uv0[0], dv2 = uv2[1] - uv0[1];
            float det = du1 * dv2 - du2 * dv1;
            // Corners whose uvs lie on a line or coincide give no direction and add nothing.
            if (std::fabs(det) < 1e-12f) continue;
            // Solves for the edge combination along which u grows by 1 and v stays put. With uv
            // edges (1,0) and (0,1), k1 is 1 and k2 is 0, so the tangent is the first edge.
            float k1 = dv2 / det, k2 = -dv1 / det;
            Vec3 tan = vec3_add(vec3_scale(e1, k1), vec3_scale(e2, k2));
            vec3_add_to(tangents[i0], tan);
        }
    }
    for (int32_t i = 0; i < vertex_count; ++i) {
        vector_normalize(tangents[size_t(i)]);
        Vec3 nn = get3(vertices + size_t(i) * stride, 12);
        cross_product(binormals[size_t(i)], nn, tangents[size_t(i)]);
    }
}

// Sets the second uv set to the first one shifted by a texel towards the light. Returns false,
// changing nothing, when the kind, first texture or light type does not suit, or the texture has a
// zero dimension that would be divided by.
bool plane::update_water_offsets(const Light* sun) {
    if (vertex_kind != VERTEX_UV4 || materials.empty() || !materials[0].textures[0]) return false;
    if (!sun || (sun->kind != Light::point && sun->kind != Light::directional)) return false;
    const Texture* texture = materials[0].textures[0];
    if (texture->width == 0 || texture->height == 0) return false;
    if (shared) unshare();
    Vec3 point;
    if (sun->kind == Light::point) {
        point = {sun->position[0], sun->position[1], sun->position[2]};
    } else {
        Vec3 origin = frames && frame_count ? matrix_get_translation(frames[0].local) : Vec3{0, 0, 0};
        Vec3 axis = {sun->d3d_light.Direction.x, sun->d3d_light.Direction.y, sun->d3d_light.Direction.z};
        // A directional light has no position, so a point 500 units against its direction stands
        // in for it. Direction (0,-1,0) from an origin at zero gives (0,500,0).
        point = vec3_sub(origin, vec3_scale(axis, 500.0f));
    }
    if (!world_space && frames && frame_count) {
        // Vertices are in mesh space unless baked, so the light point is brought there instead of
        // transforming each vertex.
        Matrix44 inverse = frames[0].world_matrix();
        matrix_inverse(inverse);
        point_transform(point, inverse);
    }
    // The sizes differ after vertices were added or the mesh was unshared, and indexing the old
    // arrays would then run past their end.
    if (tangents.size() != size_t(vertex_count) || binormals.size() != size_t(vertex_count)) compute_water_tangents();
    const uint32_t stride = vertex_kind_stride(VERTEX_UV4);
    for (int32_t i = 0; i < vertex_count; ++i) {
        uint8_t* v = vertices + size_t(i) * stride;
        Vec3 e = vec3_sub(point, get3(v, 0));
        vector_normalize(e);
        // Projects the light direction onto the surface; z is zero, so normalising gives the full
        // length within the surface.
        Vec3 d{dot_product(e, tangents[size_t(i)]), dot_product(e, binormals[size_t(i)]), 0.0f};
        vector_normalize(d);
        float uv[2];
        // Starts from the untouched first set, so repeated calls do not pile up offsets.
        std::memcpy(uv, v + 28, sizeof uv);
        // For a texture 256 wide and d.x of 1, u moves by 1/256, one texel. The v step has the
        // opposite sign.
        uv[0] += d.x / float(texture->width);
        uv[1] -= d.y / float(texture->height);
        std::memcpy(v + 36, uv, sizeof uv);
    }
    set_changed(changed_vertices);
    return true;
}

// Makes room for n more indices in one material's strip and returns where the caller writes them.
// Strips lie one after another in material order, so growing one shifts those behind it and makes
// positions returned for them earlier stale.
int32_t plane::reserve_strip(int32_t material, int32_t n) {
    if (material < 0) return 0;
    if (!has_strips || strip_lengths.size() < size_t(material_count())) {
        has_strips = 1;
        strip_lengths.resize(std::max<size_t>(size_t(material_count()), size_t(material) + 1), 0);
    }
    if (size_t(material) >= strip_lengths.size()) strip_lengths.resize(size_t(material) + 1, 0);
    // A strip with indices takes two slots more than its length, and an empty one takes none.
    auto size_of = [](int32_t length) { return length > 0 ? length + 2 : 0; };
    int32_t start = 0;
    for (int32_t k = 0; k < material; ++k) start += size_of(strip_lengths[size_t(k)]);
    int32_t old = strip_lengths[size_t(material)];
    // Growing from 4 to 6 indices adds 8 - 6 = 2 slots, while a first strip of 3 adds 5, since it
    // brings its two spare slots with it.
    int32_t grow = size_of(old + n) - size_of(old);
    size_t at = size_t(start + size_of(old));
    if (at > strip_indices.size()) strip_indices.resize(at, 0);
    strip_indices.insert(strip_indices.begin() + std::ptrdiff_t(at), size_t(std::max(grow, 0)), uint16_t(0));
    strip_lengths[size_t(material)] = uint16_t(old + n);
    strip_total = uint16_t(strip_total + n);
    // Points just after the existing indices, over the old spare slots. In the first case above,
    // with material 0, the result is 4 and two zeros were inserted at 6.
    return start + old;
}

void plane::copy_strips(const plane& s) {
    strips_on = s.strips_on;
    has_strips = s.has_strips;
    strip_total = s.strip_total;
    strip_lengths = s.strip_lengths;
    strip_indices = s.strip_indices;
}

// Asking for strips when there are none leaves them off. Records are marked changed only on a real
// switch, so repeated calls cost no rebuild.
void plane::use_strips(bool flag) {
    uint8_t on = flag && has_strips ? 1 : 0;
    if (on == strips_on) return;
    strips_on = on;
    set_changed(changed_records);
}

// Both modes leave no strips behind and raise no change flag, so a caller that needs a rebuild
// calls set_changed itself, as clear() does.
void plane::clear_strips(bool free) {
    strips_on = 0;
    has_strips = 0;
    strip_total = 0;
    if (free) {
        strip_lengths = {};
        strip_indices = {};
    } else {
        strip_lengths.clear();
        strip_indices.clear();
    }
}
