#pragma once
// The model compiler: a readable model description (`*.mdl.txt`, written up in content/README.md) of
// materials, parts built from placed primitives, bones and key poses, turned into triangles with normals,
// texture coordinates and bone weights, then into the game's mesh, bone and animation files.
//
// Model space has z up; a cell is 32 units. A bone turns about its pivot; at rest every bone is unturned,
// so a vertex's position in its bone's space is its model position minus the bone's pivot.
#include "engine/math3d.h"
#include "tools/mesh_writer.h"
#include "tools/morph_writer.h"
#include "tools/skeleton_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Colour components 0.0 to 1.0.
struct ModelColour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

struct ModelVertex {
    Vec3 position{};
    Vec3 normal{0.0f, 0.0f, 1.0f};
    float u = 0.0f, v = 0.0f;
    // Skinned models: up to two bones; weights sum to 1; an unused slot has bone -1 and weight 0.
    int32_t bone[2] = {-1, -1};
    float weight[2] = {0.0f, 0.0f};
};

struct ModelTriangle {
    uint16_t v[3] = {0, 0, 0}; // counted from the material's first vertex, counter-clockwise seen from outside
};

struct ModelMaterial {
    std::string name;
    ModelColour ambient, diffuse, specular{0.0f, 0.0f, 0.0f, 1.0f}, emissive{0.0f, 0.0f, 0.0f, 1.0f};
    std::string texture; // texture entry name ("" none), at most 20 characters
    // Without a texture: the paint pattern the diffuse colour is shown in (tools/texture_gen.h); "" for none
    // (shadows).
    std::string paint;
    bool alpha = false; // blended with its texture's alpha
    bool shiny = false; // specular highlights on
    bool two_sided = false;
    float tile = 0.0f; // units per texture repeat; 0 maps every face onto the whole texture
    std::vector<ModelVertex> vertices;
    std::vector<ModelTriangle> triangles;
};

struct ModelBone {
    std::string name; // 1 to 50 characters
    int32_t parent = -1;
    Vec3 pivot{};
};

struct ModelAction {
    std::string name; // 1 to 50 characters
    uint32_t mode = 0;
    float start = 0.0f, end = 0.0f;
};

// A bone's pose at a time of the animation: its turn (degrees about the parent's x, then y, then z axes)
// and a move of its pivot, both relative to the parent.
struct ModelKey {
    int32_t bone = 0;
    float time = 0.0f;
    Vec3 turn{};
    Vec3 move{};
};

// A coarser copy of the model: its primitives with their sides and rings scaled by `detail`.
struct ModelLevel {
    int number = 2; // written as <stem>#<number>.<ext>, 2 to 5
    float detail = 0.5f;
};

// A closed one-material mesh for shadows, written as MODEL/SHADOW/<name>.SMO (or .AM1 with the model's
// bones when the model is skinned and the shadow is not static).
struct ModelShadow {
    std::string name;
    bool is_static = false;
};

// Where a part's vertices went: a run of one material's vertices.
struct ModelPartRange {
    std::string part;
    int material = 0;
    uint32_t first = 0, count = 0;
};

// A change of one part's vertices toward a target: scaled about a point, then moved (model space).
struct ModelMorphShape {
    std::string part;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Vec3 about{};
    Vec3 move{};
};

struct ModelMorphTarget {
    std::string name; // at most 50 characters
    std::vector<ModelMorphShape> shapes;
};

struct ModelMorphChannel {
    std::string target;
    std::vector<MorphKeyData> keys; // in time order
};

// A morph written as ANIM/<name>.MDA with its weight animation ANIM/<name>.MA.
struct ModelMorph {
    std::string name; // at most 31 characters
    float length = 0.0f;
    std::vector<ModelMorphTarget> targets;
    std::vector<ModelMorphChannel> channels;
};

struct CompiledModel {
    bool skinned = false;
    std::vector<ModelMaterial> materials;
    std::vector<ModelBone> bones;
    std::vector<ModelAction> actions;
    // Every bone has a key at every time of every action's start, end and poses, in time order per bone.
    std::vector<ModelKey> keys;
    Vec3 centre{}; // bounding sphere of the rest pose
    float radius = 0.0f;
    std::vector<ModelLevel> levels;
    std::vector<ModelShadow> shadows;
    std::vector<ModelMorph> morphs;
    std::vector<ModelPartRange> parts; // the geometry compiled, by part
};

// Which geometry a compile keeps: the model's own at a detail (1 the full model), or one shadow's.
struct ModelSelect {
    float detail = 1.0f;
    std::string shadow;
};

// The texture a material shows: its own, or the paint of its colour ("" for none).
std::string material_texture(const ModelMaterial& material);
// The paints the model's materials show, each once.
std::vector<std::string> model_paints(const CompiledModel& model);

// Parses and tessellates a description. skinned: the model becomes an ".AM1" (bones required, every part
// on a bone) rather than an ".SMO". False with "line N: what" (or what is wrong as a whole) in error.
bool compile_model(const std::string& source, bool skinned, CompiledModel& out, std::string& error,
                   const ModelSelect& select = {});

// The matrix of a turn given in degrees (row vectors: x first, then y, then z).
Matrix44 turn_matrix(const Vec3& degrees);

// A bone's matrix relative to its parent and in model space at one of the model's key times (a time with
// no key of that bone gives its rest pose).
Matrix44 model_bone_local(const CompiledModel& model, int32_t bone, float time);
Matrix44 model_bone_matrix(const CompiledModel& model, int32_t bone, float time);

// Where a vertex of the model lies when its bones are posed at a key time.
Vec3 posed_position(const CompiledModel& model, const ModelVertex& vertex, float time);

// One triangle strip of a material's triangles, joined by repeated indices: read back with alternating
// parity (triangle (a, b, c) on even steps, (b, a, c) on odd ones, repeated corners skipped) it gives the
// same triangles with the same winding. Empty for no triangles.
std::vector<uint16_t> strip_from_triangles(const std::vector<ModelTriangle>& triangles);

// The back end. The version-500 mesh file: texture entries by name, one strip per material, the rest
// pose's bounding sphere (a skinned file carries twice its radius: the game halves it), skinned vertices
// with their influences in bone space.
bool model_mesh_file(const CompiledModel& model, MeshFile& out, std::string& error);
// Bones, actions and keys for the bone file (.AM3) and the animation source (.AM2).
SkeletonDesc model_skeleton(const CompiledModel& model);
// The quaternion of a turn given in degrees (the same turn as turn_matrix).
Rotation turn_rotation(const Vec3& degrees);

// A morph of the model's full geometry: one group per material; the base and target positions of a skinned
// model lie in the space of each vertex's bone (a morphed vertex must sit on one bone).
bool model_morph(const CompiledModel& model, const ModelMorph& morph, MorphData& data, MorphAnimationData& animation,
                 std::string& error);

// The files of a description, as paths inside the game folder ('/' separated), the mesh first: mesh_path
// (<dir>/<NAME>.SMO or .AM1); for a skinned model <dir>/<NAME>.AM3, ANIM/<NAME>.AM2 and ANIM/<NAME>.AM3;
// <dir>/<NAME>#N.<ext> per level; MODEL/SHADOW/<shadow>.SMO or .AM1 (with its .AM3) per shadow;
// ANIM/<morph>.MDA and ANIM/<morph>.MA per morph.
bool model_output_files(const std::string& source, const std::string& mesh_path, std::vector<std::string>& out,
                        std::string& error);

// Compiles a description and writes all of its files under the game folder (host path). Each file is
// replaced whole.
bool write_model_files(const std::string& source, const std::string& game_dir, const std::string& mesh_path,
                       std::string& error);

} // namespace tools
