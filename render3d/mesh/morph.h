#pragma once
// Morphs: selected vertices of a mesh moved toward named shapes (targets), one target at a time or a
// weighted mix of them, and the animations that drive the weights over the game clock. Morph data comes
// from ".MDA" files, animations from ".MA" files, both under the animation folder.
//
/// A Morph owns its arrays, its targets and its animation (set `animation` to a new MorphAnimation to hand
/// it over); deinit frees them all.
#include "engine/math3d.h"

#include <cstdint>
#include <vector>

class plane;
class Morph;

// One shape of a morph: per morphed vertex its position and normal, and their offsets from the base.
struct MorphTarget {
    char name[51] = {}; // 50 characters in the file
    std::vector<Vec3> positions;
    std::vector<Vec3> position_offsets;
    std::vector<Vec3> normals;
    std::vector<Vec3> normal_offsets;
};

class MorphAnimation {
public:
    struct Key {
        float time;
        float weight;
    };
    struct Channel {
        std::vector<Key> keys; // in time order
    };

    MorphAnimation() = default;
    ~MorphAnimation() { release(); }
    MorphAnimation(const MorphAnimation&) = delete;
    MorphAnimation& operator=(const MorphAnimation&) = delete;

    // Reads folder + name + ".MA" once, one channel per target of the morph. A name of 32 characters or
    // more, a missing file or a short one ends the program.
    void load(const char* folder, const char* name, const Morph& morph);
    void copy_from(const MorphAnimation& source, const Morph& morph);
    void release();
    // One weight per target at time t (milliseconds), then Morph::mix. Nothing when the morph was already
    // applied at the current game-clock time.
    void evaluate(Morph& morph, float t, bool loop);

    uint32_t loaded = 0;
    int32_t channel_count = 0;
    std::vector<Channel> channels;
    float length = 0.0f;
    char name[32] = {};
};

class Morph {
public:
    Morph() = default;
    ~Morph() { deinit(); }
    Morph(const Morph&) = delete;
    Morph& operator=(const Morph&) = delete;

    // Reads folder + stem + ".MDA" (nothing when loaded) and shows the first target. The matrix, when
    // given, moves positions as points and normals and offsets as directions. A missing, refused or short
    // file ends the program.
    void load(const char* morph_name, const char* folder, const char* stem, const Matrix44* matrix = nullptr);
    // An independent copy of a loaded morph; one with an animation runs it from the game clock's now.
    void copy_from(const Morph& source, const Matrix44* matrix = nullptr);
    void deinit();

    // 1-based target number, letter case ignored; 0 when none.
    int32_t find_target(const char* target_name) const;
    void show_target(const char* target_name);
    // shape = base + Σ weights[t] × offsets[t], over target_count weights.
    void mix(const float* weights);
    // Writes the shape into the mesh, once per game-clock millisecond. Vertex indices the mesh does not
    // have are skipped. skin: the skin vertices of a software-skinned mesh (one per mesh vertex, skin_count
    // of them), or null; a morphed vertex then moves with the frame of its first influence's bone.
    void apply(plane& mesh, const SkinVertex* skin = nullptr, int32_t skin_count = 0);

    uint8_t loaded = 0;
    char name[51] = {};
    int32_t target_count = 0;
    std::vector<MorphTarget> targets;
    int32_t vertex_count = 0;
    std::vector<uint32_t> vertex_indices;
    uint32_t last_update = 0;
    uint8_t updated = 0; // last_update holds the time of an application
    std::vector<Vec3> shape_positions;
    std::vector<Vec3> shape_normals;
    std::vector<Vec3> base_positions;
    std::vector<Vec3> base_normals;
    int32_t current_target = 0; // 1-based; 0 for a mix or the base
    uint32_t animated = 0;
    uint32_t animation_start = 0;
    MorphAnimation* animation = nullptr;
};
