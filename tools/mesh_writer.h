#pragma once
// Writes the game's mesh files from an in-memory mesh: static ".SMO" and skinned ".AM1" files of versions
// 0, 50 and 500 (any other version word can be written too, with an empty body, to test readers).
//
// Vertex indices (triangles and strips) count from the first vertex of their own material; the writer
// turns them into the file's numbering. Version 0 keeps one vertex list for the whole mesh and a separate
// texture-coordinate list: the vertices' own u, v come first in it (one per vertex, in material order),
// then `extra_uvs`, which triangles may name through their `uv` indices.
#include "engine/math3d.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Colour3 / Colour4 components, 0.0 to 1.0 (alpha only in version 500).
struct MeshColour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// One bone influence of a skinned vertex: the vertex position (and, version 500, normal) in the bone's space.
struct MeshInfluence {
    uint32_t bone = 0;
    float weight = 1.0f;
    Vec3 offset{};
    Vec3 normal{0.0f, 0.0f, 1.0f};
};

struct MeshVertex {
    Vec3 position{};
    Vec3 normal{0.0f, 0.0f, 1.0f};
    float u = 0.0f, v = 0.0f;
    std::vector<MeshInfluence> influences; // skinned files only
    uint32_t extra_words = 0;              // skinned files: words the reader skips (written as zero)
};

struct MeshTriangle {
    uint16_t v[3] = {0, 0, 0};
    // Version 0 only: the texture-coordinate index of each corner; -1 takes the corner vertex's own.
    int32_t uv[3] = {-1, -1, -1};
};

// The geometry of one material (or of one material in a detail level).
struct MeshPart {
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles; // versions 0 and 50
    std::vector<uint16_t> strip;         // version 500: every strip index (none, or at least 3)
};

// A texture entry: a name (at most 20 characters are written) and, when `image` is not empty, a whole
// image file the reader loads from memory.
struct MeshTexture {
    std::string name;
    std::string image;
};

constexpr uint32_t mesh_no_texture = 0xFFFFFFFFu;
// Static version 50: set on a texture index to keep a texture with alpha from blending.
constexpr uint32_t mesh_no_blend_bit = 0x80000000u;

struct MeshMaterial {
    MeshColour ambient, diffuse, specular, emissive;
    uint32_t texture = mesh_no_texture; // index into the texture entries, written as given
    MeshPart geometry;
    // Version 500 tagged sections.
    int32_t alpha_index = -1;    // tag 1: not -1 makes the material blended
    int32_t second_texture = -1; // tag 1
    int32_t specular_switch = 0; // tag 2: -1 turns specular off, anything else gives power 50
    uint8_t two_sided = 0;       // tag 2 flag byte: non-zero draws both faces
};

struct MeshFile {
    uint32_t version = 500;
    bool skinned = false;    // ".AM1": the header carries the bone count, vertices carry influences
    uint32_t bone_count = 0; // skinned files
    std::vector<MeshMaterial> materials;
    std::vector<MeshTexture> textures;
    // Detail levels 1 to L, one part per material each. Version 500 static files load them; versions 0
    // and 50 write them as blocks the reader skips; skinned files have none.
    std::vector<std::vector<MeshPart>> levels;
    Vec3 centre{}; // version 500 bounding sphere
    float radius = 0.0f;
    std::vector<float> extra_uvs; // version 0: u, v pairs after the vertices' own
    bool flat_normals = false;    // static version 500, tag 3
    // Version 500: which tagged sections to write (the list always ends with tag 0).
    bool write_tag1 = true;
    bool write_tag2 = true;
    bool write_tag3 = true; // static files only
};

// The bytes of the file; false, with the reason, when the mesh cannot be written (a material or level
// with more than 65,535 vertices, a strip of 1 or 2 indices, a level whose part count is not the material
// count, a static version-0 mesh whose vertices pass 65,535 in all).
bool build_mesh_file(const MeshFile& mesh, std::string& bytes, std::string& error);

// build_mesh_file, then the host file written through a temporary file renamed over it.
bool write_mesh_file(const std::string& host_path, const MeshFile& mesh, std::string& error);

} // namespace tools
