#pragma once
// Writers of the morph files: ".MDA" morph data (groups of base vertices and the targets' records) and
// ".MA" morph animations (weight keys per target), for the content build and the tests' fixtures.
#include "engine/math3d.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct MorphBaseVertex {
    uint32_t index; // within its group
    Vec3 position;
    Vec3 normal;
};

struct MorphGroupData {
    uint32_t vertex_count = 0; // the group's vertices in the mesh, morphed or not
    std::vector<MorphBaseVertex> base;
};

struct MorphTargetVertex {
    uint32_t index; // within its group
    Vec3 position;
    Vec3 normal;
    Vec3 position_offset; // from the base
    Vec3 normal_offset;
};

struct MorphTargetData {
    std::string name;                                   // at most 50 characters
    std::vector<std::vector<MorphTargetVertex>> groups; // one list per group; missing lists are empty
};

struct MorphData {
    std::vector<MorphGroupData> groups;
    std::vector<MorphTargetData> targets;
};

// Fills every target record's offsets from its group's base vertex of the same index (records naming
// no base vertex keep theirs).
void fill_morph_offsets(MorphData& data);

// False with what is wrong in error (a name longer than its field, more group lists than groups).
bool mda_file(const MorphData& data, std::string& out, std::string& error);

struct MorphKeyData {
    float time; // milliseconds
    float weight;
};

struct MorphChannelData {
    std::string target; // at most 50 characters
    std::vector<MorphKeyData> keys;
};

struct MorphAnimationData {
    float length = 0.0f; // milliseconds
    std::vector<MorphChannelData> channels;
};

bool ma_file(const MorphAnimationData& data, std::string& out, std::string& error);

} // namespace tools
