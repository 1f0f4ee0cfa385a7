/*
 * Reads morph targets and their weight animations from files and writes the resulting shape into a
 * mesh's vertices. Morph::load builds a base list of the morphed vertices, and targets and shape
 * are arrays parallel to it, so one index k means the same vertex in all of them. show_target
 * copies one target into the shape, while mix adds weighted offsets to the base. Once per game
 * time value, apply lets the animation evaluate its keys into weights for mix, then stores the
 * shape through vertex_indices. A MorphAnimation lines its channels up with the targets of its
 * Morph, which must therefore be loaded first.
 */
#include "render3d/mesh/morph.h"

#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "engine/files/file.h"
#include "engine/files/read_file_at.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/scene/plane.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr size_t target_name_size = 50;
// One 4-byte index and two vectors of 12 bytes: 4 + 2 × 12 = 28. It must match the reads in
// Morph::load, since the size checks depend on it.
constexpr size_t base_record_size = 28;
// An index and four vectors, 4 + 4 × 12 = 52: position, normal and the offsets of both.
constexpr size_t target_record_size = 52;
constexpr size_t key_size = 8;

// Ignores case. The loop stops at the end of the shorter name, and the last test then rejects a
// mere prefix, such as "jaw" against "JAW2". The casts matter because tolower is undefined for
// negative char values.
bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// Cuts a long name to fit and takes null as empty; strncpy adds no terminator when the text fills
// the buffer, hence the last line.
void copy_name(char* out, size_t size, const char* text) {
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = 0;
}

Vec3 read_vec3(ByteReader& r) {
    Vec3 v;
    v.x = r.f32();
    v.y = r.f32();
    v.z = r.f32();
    return v;
}

// The whole file at a game path; false when it is not there.
bool read_whole(const std::string& path, std::vector<uint8_t>& out) {
    platform::FindEntry entry;
    if (!platform::fs_stat(path.c_str(), entry)) return false;
    File f;
    f.open(path.c_str(), 1);
    uint32_t size = f.size();
    out.assign(size, 0);
    // An empty file still counts as found; the loaders then stop at their first count.
    if (size) read_file_at(f, 0, out.data(), size);
    return true;
}

// True when count records of size bytes fit in what is left; the count comes from the file.
bool fits(const ByteReader& r, uint64_t count, size_t size) { return count <= r.remaining() / size; }

// Does not return, so callers can go on as if the check had passed.
[[noreturn]] void read_error(const std::string& path) { error_reporter.fatal("Error reading file %s", path.c_str()); }

void transform_points(std::vector<Vec3>& v, const Matrix44& m) {
    for (Vec3& p : v) point_transform(p, m);
}
// For normals and for offsets, which are differences between points and must not pick up the
// matrix's translation.
void transform_directions(std::vector<Vec3>& v, const Matrix44& m) {
    for (Vec3& d : v) vector_transform(d, m);
}

} // namespace

// ----- Morph -----

void Morph::load(const char* morph_name, const char* folder, const char* stem, const Matrix44* matrix) {
    // A loaded morph keeps its data; deinit must come before another load.
    if (loaded) return;
    copy_name(name, sizeof name, morph_name);
    std::string file_name = std::string(stem ? stem : "") + ".MDA";
    std::string path;
    std::vector<uint8_t> bytes;
    if (!platform::fs_safe_join(path, folder ? folder : "", file_name.c_str()) || !read_whole(path, bytes)) {
        std::string shown = std::string(folder ? folder : "") + file_name;
        error_reporter.fatal("Error loading Morph Data : %1s", shown.c_str());
    }
    ByteReader r(bytes.data(), bytes.size());

    // Groups: the base list of morphed vertices, with each group's range in it.
    uint32_t group_count = r.u32();
    // A group takes at least 8 bytes, its two counts, so an absurd group count is refused before
    // the vectors are sized by it.
    if (!r.ok() || !fits(r, group_count, 8)) read_error(path);
    std::vector<size_t> group_first(group_count), group_end(group_count);
    std::vector<uint32_t> group_base(group_count);
    uint64_t base = 0;
    // Turns indices local to a group into mesh indices by adding the vertices of the groups before
    // it. With groups of 100 and 40 vertices, index 7 of the second group becomes 107. The sum is
    // kept in 64 bits and clamped, so it cannot wrap round to a valid vertex.
    for (uint32_t g = 0; g < group_count; ++g) {
        uint32_t group_vertices = r.u32();
        uint32_t morphed = r.u32();
        if (!r.ok() || !fits(r, morphed, base_record_size)) read_error(path);
        // Marks where the group's part of the base list begins; target records are later searched
        // for only between this and group_end.
        group_first[g] = vertex_indices.size();
        group_base[g] = uint32_t(std::min<uint64_t>(base, UINT32_MAX));
        for (uint32_t i = 0; i < morphed; ++i) {
            uint64_t index = uint64_t(r.u32()) + base;
            // An index no mesh can have; it is skipped when applied.
            vertex_indices.push_back(uint32_t(std::min<uint64_t>(index, UINT32_MAX)));
            base_positions.push_back(read_vec3(r));
            base_normals.push_back(read_vec3(r));
        }
        group_end[g] = vertex_indices.size();
        base += group_vertices;
    }
    vertex_count = int32_t(vertex_indices.size());

    // Targets: each a copy of the base with zero offsets, then its records put in place.
    uint32_t count = r.u32();
    // The least a target can take is its name and one record count per group, 50 + 3 × 4 = 62
    // bytes for three groups.
    if (!r.ok() || !fits(r, count, target_name_size + 4 * size_t(group_count))) read_error(path);
    targets.resize(count);
    for (MorphTarget& t : targets) {
        r.fixed_string(t.name, sizeof t.name, target_name_size);
        // Vertices without a record keep these values, so a target leaves them at the base
        // position and adds nothing in mix.
        t.positions = base_positions;
        t.normals = base_normals;
        t.position_offsets.assign(size_t(vertex_count), Vec3{0, 0, 0});
        t.normal_offsets.assign(size_t(vertex_count), Vec3{0, 0, 0});
        for (uint32_t g = 0; g < group_count; ++g) {
            uint32_t records = r.u32();
            if (!r.ok() || !fits(r, records, target_record_size)) read_error(path);
            size_t from = group_first[g];
            // With base indices 3, 8, 12 and records 8, 12, the first record matches at the second
            // entry and the search for the next starts at the third.
            for (uint32_t i = 0; i < records; ++i) {
                uint64_t index = uint64_t(r.u32()) + group_base[g];
                Vec3 position = read_vec3(r), normal = read_vec3(r);
                Vec3 position_offset = read_vec3(r), normal_offset = read_vec3(r);
                // Records follow the base list's order: search on from the last match, inside the group.
                size_t k = from;
                while (k < group_end[g] && vertex_indices[k] != index) ++k;
                if (k == group_end[g]) continue; // not a base vertex of this group
                t.positions[k] = position;
                t.normals[k] = normal;
                t.position_offsets[k] = position_offset;
                t.normal_offsets[k] = normal_offset;
                // Moves on only after a match, so a record with no base vertex does not use up the
                // entries that later records need.
                from = k + 1;
            }
        }
    }
    if (!r.ok()) read_error(path);
    target_count = int32_t(count);

    // Done after all targets are read, because they were filled from the untransformed base;
    // transforming the base earlier would put its copies and the file's records in different
    // spaces.
    if (matrix) {
        transform_points(base_positions, *matrix);
        transform_directions(base_normals, *matrix);
        for (MorphTarget& t : targets) {
            transform_points(t.positions, *matrix);
            transform_directions(t.normals, *matrix);
            transform_directions(t.position_offsets, *matrix);
            transform_directions(t.normal_offsets, *matrix);
        }
    }
    shape_positions = base_positions;
    shape_normals = base_normals;
    current_target = 0;
    loaded = 1;
    // The first target is shown straight away, so a fresh morph with targets does not rest at its
    // base shape.
    if (target_count > 0) show_target(targets[0].name);
}

void Morph::copy_from(const Morph& source, const Matrix44* matrix) {
    // Runs before anything is copied, so source must be another object. It also clears updated,
    // which lets the first apply go through whatever the clock says.
    deinit();
    if (!source.loaded) return;
    std::memcpy(name, source.name, sizeof name);
    target_count = source.target_count;
    targets = source.targets;
    vertex_count = source.vertex_count;
    vertex_indices = source.vertex_indices;
    base_positions = source.base_positions;
    base_normals = source.base_normals;
    shape_positions = source.shape_positions;
    shape_normals = source.shape_normals;
    current_target = source.current_target;
    // The shape is a separate copy of the points, so it needs the matrix as well as the base and
    // the targets.
    if (matrix) {
        transform_points(base_positions, *matrix);
        transform_directions(base_normals, *matrix);
        transform_points(shape_positions, *matrix);
        transform_directions(shape_normals, *matrix);
        for (MorphTarget& t : targets) {
            transform_points(t.positions, *matrix);
            transform_directions(t.normals, *matrix);
            transform_directions(t.position_offsets, *matrix);
            transform_directions(t.normal_offsets, *matrix);
        }
    }
    loaded = 1;
    if (source.animation) {
        animation = new MorphAnimation;
        // Sizes its channels from this morph's target_count, which is why the targets are copied
        // first.
        animation->copy_from(*source.animation, *this);
        animated = 1;
        // The copy's animation starts from its beginning now, not at the point the source has
        // reached.
        animation_start = app_game_time_ms;
    } else if (target_count > 0) {
        current_target = 0;
        show_target(targets[0].name);
    }
}

void Morph::deinit() {
    delete animation;
    animation = nullptr;
    targets = {};
    vertex_indices = {};
    shape_positions = {};
    shape_normals = {};
    base_positions = {};
    base_normals = {};
    target_count = 0;
    vertex_count = 0;
    current_target = 0;
    animated = 0;
    animation_start = 0;
    last_update = 0;
    // Without this a morph loaded again within the same game time value would be skipped by apply.
    updated = 0;
    loaded = 0;
    name[0] = 0;
}

// Gives a 1-based number so that 0 can mean not found; of two targets with the same name the first
// wins.
int32_t Morph::find_target(const char* target_name) const {
    if (!target_name) return 0;
    for (int32_t t = 0; t < target_count; ++t)
        if (same_name(targets[size_t(t)].name, target_name)) return t + 1;
    return 0;
}

void Morph::show_target(const char* target_name) {
    int32_t t = find_target(target_name);
    // An unknown name leaves the shape as it was, and a target already shown is not copied again.
    if (t == 0 || t == current_target) return;
    current_target = t;
    shape_positions = targets[size_t(t - 1)].positions;
    shape_normals = targets[size_t(t - 1)].normals;
}

// Needs target_count weights. Each shape value is the base plus the weighted offsets: base 2 with
// offsets 4 and -1 at weights 0.5 and 1 gives 2 + 2 - 1 = 3. Weights need not add up to 1, and the
// normals are left unnormalized for apply to deal with.
void Morph::mix(const float* weights) {
    shape_positions = base_positions;
    shape_normals = base_normals;
    for (int32_t t = 0; t < target_count; ++t) {
        float w = weights[t];
        if (w == 0.0f) continue;
        const MorphTarget& target = targets[size_t(t)];
        for (size_t k = 0; k < size_t(vertex_count); ++k) {
            Vec3& p = shape_positions[k];
            const Vec3& dp = target.position_offsets[k];
            p.x += w * dp.x;
            p.y += w * dp.y;
            p.z += w * dp.z;
            Vec3& n = shape_normals[k];
            const Vec3& dn = target.normal_offsets[k];
            n.x += w * dn.x;
            n.y += w * dn.y;
            n.z += w * dn.z;
        }
    }
    // The shape no longer equals a single target, so the next show_target has to copy even the one
    // shown before.
    current_target = 0;
}

void Morph::apply(plane& mesh, const SkinVertex* skin, int32_t skin_count) {
    uint32_t now = app_game_time_ms;
    // Several calls at the same game time do the work once; updated tells a first call from a
    // last_update that is merely 0.
    if (updated && last_update == now) return;
    // Must come before get_vertices, so that the writes below reach this mesh's own vertices and
    // not shared ones.
    mesh.unshare();
    // Must run before last_update is set to now, because evaluate makes the same time test and
    // would do nothing.
    if (animated && animation) animation->evaluate(*this, float(now - animation_start), true);

    uint32_t stride = 0;
    auto* vertices = static_cast<uint8_t*>(mesh.get_vertices(&stride));
    const VertexKindInfo* info = vertex_kind_info(mesh.vertex_kind);
    if (vertices && info) {
        const uint32_t mesh_vertices = uint32_t(mesh.get_vertex_count());
        for (size_t k = 0; k < size_t(vertex_count); ++k) {
            uint32_t index = vertex_indices[k];
            // Also drops the clamped indices from load.
            if (index >= mesh_vertices) continue;
            uint8_t* v = vertices + size_t(index) * stride;
            Vec3 position = shape_positions[k], normal{};
            if (mesh.vertex_kind == VERTEX_SKIN) {
                vector_normalize(normal, position);
            } else if (skin) {
                // A vertex without weights, or whose bone is not a frame of the mesh, is left alone.
                if (index >= uint32_t(std::max(skin_count, 0)) || skin[index].count < 1) continue;
                // Only the first influence counts: the position is taken as relative to that bone
                // and carried by its world matrix, so the mesh's frames must already hold the
                // current pose.
                int32_t bone = skin[index].influences[0].bone;
                if (bone < 0 || bone >= mesh.frame_count || !mesh.frames) continue;
                point_transform(position, mesh.frames[bone].world_matrix());
                vector_normalize(normal, position);
            } else {
                vector_normalize(normal, shape_normals[k]);
            }
            // The position sits at the start of a vertex, so a normal_offset of 0 can stand for a
            // vertex kind without a normal. memcpy spares the byte pointer any alignment demands.
            std::memcpy(v, &position, sizeof position);
            if (info->normal_offset) std::memcpy(v + info->normal_offset, &normal, sizeof normal);
        }
    }
    last_update = now;
    updated = 1;
    mesh.set_changed(plane::changed_vertices);
}

// ----- MorphAnimation -----

void MorphAnimation::load(const char* folder, const char* animation_name, const Morph& morph) {
    if (loaded) return;
    const char* given = animation_name ? animation_name : "";
    // Refused outright, as copy_name would silently cut the name short.
    if (std::strlen(given) >= sizeof name) error_reporter.fatal("Morph Animation Name too long: %1s", given);
    std::string file_name = std::string(given) + ".MA";
    std::string path;
    std::vector<uint8_t> bytes;
    if (!platform::fs_safe_join(path, folder ? folder : "", file_name.c_str()) || !read_whole(path, bytes)) {
        std::string shown = std::string(folder ? folder : "") + file_name;
        error_reporter.fatal("Error loading Morph Animation : %1s", shown.c_str());
    }
    copy_name(name, sizeof name, given);
    ByteReader r(bytes.data(), bytes.size());
    uint32_t records = r.u32();
    length = r.f32();
    // Each record takes at least its 50-byte name and a 4-byte key count, 54 bytes.
    if (!r.ok() || !fits(r, records, target_name_size + 4)) read_error(path);
    // Channels follow the order of the morph's targets, not that of the file: a record for the
    // second target fills channel 1 even when it comes first. Targets without a record keep an
    // empty channel.
    channel_count = morph.target_count;
    channels.assign(size_t(channel_count), Channel{});
    for (uint32_t i = 0; i < records; ++i) {
        char target[target_name_size + 1];
        r.fixed_string(target, sizeof target, target_name_size);
        uint32_t keys = r.u32();
        if (!r.ok() || !fits(r, keys, key_size)) read_error(path);
        int32_t t = morph.find_target(target);
        if (t == 0) {
            r.skip(size_t(keys) * key_size); // a target the morph lacks: its keys are passed over
            continue;
        }
        std::vector<Key>& out = channels[size_t(t - 1)].keys;
        // A target named twice in the file ends up with the keys of its later record.
        out.resize(keys);
        for (Key& k : out) {
            k.time = r.f32();
            k.weight = r.f32();
        }
    }
    if (!r.ok()) read_error(path);
    loaded = 1;
}

void MorphAnimation::copy_from(const MorphAnimation& source, const Morph& morph) {
    release();
    length = source.length;
    std::memcpy(name, source.name, sizeof name);
    channel_count = morph.target_count;
    channels.assign(size_t(channel_count), Channel{});
    // Matched by position, not by name, so morph must hold the same targets in the same order as
    // the source's morph. Channels the source lacks stay empty.
    for (size_t c = 0; c < channels.size() && c < source.channels.size(); ++c) channels[c] = source.channels[c];
    loaded = source.loaded;
}

void MorphAnimation::release() {
    channels = {};
    channel_count = 0;
    length = 0.0f;
    name[0] = 0;
    loaded = 0;
}

void MorphAnimation::evaluate(Morph& morph, float t, bool loop) {
    // Keeps the shape already mixed for this game time.
    if (morph.updated && morph.last_update == app_game_time_ms) return;
    // Starts at zero, so targets without keys, or without a channel at all, add nothing.
    std::vector<float> weights(size_t(morph.target_count), 0.0f);
    const size_t n = std::min(weights.size(), channels.size());
    if (length <= 0.0f) {
        t = 0.0f; // no length to run over: the animation rests at its start
    } else if (t >= length) {
        if (loop) {
            // Wraps the time into the run: with length 2000, time 4500 becomes 500.
            t = std::fmod(t, length);
        } else {
            // Past the end without looping, each channel holds the weight of its last key.
            for (size_t c = 0; c < n; ++c)
                if (!channels[c].keys.empty()) weights[c] = channels[c].keys.back().weight;
            morph.mix(weights.data());
            return;
        }
    }
    // Finds, per channel, the last key at or before t; last equal to the key count means there is
    // none, and the weight stays 0.
    for (size_t c = 0; c < n; ++c) {
        const std::vector<Key>& keys = channels[c].keys;
        size_t last = keys.size();
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i].time <= t) last = i;
        if (last == keys.size()) continue; // before the first key
        // No key follows to blend towards, so the weight is held.
        if (last + 1 == keys.size()) {
            weights[c] = keys[last].weight;
            continue;
        }
        // Every key after last lies beyond t, so b.time is greater than a.time and the division
        // below cannot be by zero.
        const Key& a = keys[last];
        const Key& b = keys[last + 1];
        // The share of the earlier key, falling from 1 to 0. Between keys (100, 0.2) and (300,
        // 1.0) at t = 150 it is 150 / 200 = 0.75, and the weight is 0.25 × 1.0 + 0.75 × 0.2 = 0.4.
        float f = (b.time - t) / (b.time - a.time);
        weights[c] = (1.0f - f) * b.weight + f * a.weight;
    }
    morph.mix(weights.data());
}
