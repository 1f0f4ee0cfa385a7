#pragma once
// The skin weights of one animated mesh: one SkinVertex per mesh vertex (influences in bone space), the
// bounding sphere, and records mirroring the mesh's detail levels (1 to 4) and its detail-shadow mesh.
// Meshes that the vertex shader does not skin are deformed in software from these weights every frame.
//
/// Owns its vertex storage, its detail-level records and its detail-shadow record (all heap records,
/// destroyed with it). A level record points back to its parent; a detail-shadow record to its owner.
#include "engine/math3d.h"

#include <cstdint>

class plane;

class SkinData {
public:
    static constexpr int32_t level_slots = 4;

    SkinData() = default;
    ~SkinData();
    SkinData(const SkinData&) = delete;
    SkinData& operator=(const SkinData&) = delete;

    // Adds n empty skin vertices; returns the first new index. Storage grows to count + n + 32.
    int32_t add_vertices(int32_t n);
    // Ignored for an index outside the vertices in use or a negative bone.
    void add_bone(int32_t index, int32_t bone, const Vec3& position, const Vec3& normal, float weight);
    void normalize(int32_t index);
    // Centre 0; radius √(largest squared bone-space distance) × log2(largest bone + 1), over the
    // influences that weigh something.
    void compute_bounds();
    // Skins the mesh's vertices with its frames' world matrices (software meshes) and leaves them in
    // world space; a hardware-skinned mesh (kind 8) only has its frames brought up to date. Writes at most
    // the mesh's vertex count, and nothing when an influence names a bone the mesh has no frame for.
    void deform(plane& mesh);

    // Empties the record: vertices, detail-shadow and level records go (the parent link stays).
    void deinit();
    // deinit, then leaves the parent.
    void destroy();

    // Replaces level n (1 to 4) by given, or by a new empty record when given is null; null for another n.
    SkinData* get_or_create_level(int32_t n, SkinData* given);
    SkinData* get_level(int32_t n) const;
    void release_level(int32_t n);
    void set_level_count(int32_t n) { level_count = uint8_t(n); }
    // Moves the record into slot n of the parent (nothing when it is already the parent's).
    void link_to_parent(SkinData* new_parent, int32_t n);

    // The former detail-shadow record only loses its owner link; s becomes this record's.
    void set_detail_shadow(SkinData* s);
    SkinData* detail_shadow() const { return shadow; }

    int32_t count = 0;
    int32_t capacity = 0;
    SkinVertex* vertices = nullptr;
    uint32_t bounds_given = 0;
    float sphere[4] = {}; // centre x, y, z and radius
    SkinData* levels[level_slots] = {};
    uint8_t level_count = 0;
    uint8_t level_index = 0;
    SkinData* parent = nullptr;
    SkinData* shadow = nullptr;
    SkinData* owner = nullptr;
    // One more than the highest bone any influence names (0 without influences).
    int32_t bones_needed = 0;

private:
    void unlink_from_parent();
};
