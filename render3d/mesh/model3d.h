#pragma once
// One loaded 3D model: the mesh of a static (.SMO) or skinned (.AM1) model file, the detail levels of its
// sibling files "#2" to "#5", the simple and detailed shadow meshes its catalogue entry names, its
// bounding sphere, the skin weights of an animated model and its bone table.
//
/// Owns its mesh (with the levels and shadow meshes hung on it), its skin data and its bone table.
#include "engine/math3d.h"

#include <cstdint>

class BoneTable;
class SkinData;
class plane;

class Model3D {
public:
    Model3D() = default;
    ~Model3D() { deinit(); }
    Model3D(const Model3D&) = delete;
    Model3D& operator=(const Model3D&) = delete;

    // Reads the model (kind 0 static, 1 animated), its detail levels and shadow meshes; nothing when
    // already loaded. The caller has made sure the main file exists.
    void load(const char* path, uint16_t kind, bool allow_hardware_skinning);
    // Wraps the mesh (which passes to the model) as a loaded static model without a name; the sphere
    // (centre x, y, z, radius) is copied when given, else computed.
    void create_from_mesh(plane* mesh, const float* sphere);
    void deinit();

    // 1 when folder + name + ".AM3" was read.
    int load_bones(const char* path);
    // 0, nothing kept, when the table's bone count is not the mesh's frame count; else keeps a copy.
    int set_bones(const BoneTable& table);
    // Hangs each bone's frame under its parent bone's frame, once.
    int link_bone_frames();

    // Detail distance for a sphere radius: 400 for radius 0, else 12.5 (static) or 10 (animated) radii.
    static float detail_distance(float radius, bool animated);

    uint8_t loaded = 0;
    uint16_t kind = 0;
    char name[33] = {};
    plane* mesh = nullptr;
    SkinData* skin = nullptr;
    uint32_t is_static = 0;
    float sphere[4] = {};
    BoneTable* bones = nullptr;
    uint32_t bones_linked = 0;

private:
    void load_detail_shadow(int32_t index, const char* path);
    void load_simple_shadow(int32_t index);
};

// True when no model is part-way through loading its shadow models (always so between loads).
bool model3d_loads_idle();
