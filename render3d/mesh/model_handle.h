#pragma once
// The shared owner of one loaded model: the model catalogue keeps one per entry and actors point at it.
// Besides the model it holds the map from an animation's bones to the model's, and it batches the
// drawing of the actors that show the model: up to 16 instances per detail level are collected while
// the scene draws and then drawn together, the material states set once per material.
//
/// Owns its Model3D, bone map, batch meshes and instance matrices. Collected instances are borrowed and
/// never outlive the pass they were collected in.
#include "engine/math3d.h"
#include "render3d/mesh/model3d.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimTemplate;
class ModelHandle;
class TransformFrame;
class View3D;
class plane;

// What the handle reads of one drawn instance of its model (an actor), and the little it writes back.
class ModelInstance {
public:
    virtual ~ModelInstance() = default;
    // The instance's own mesh (its copy of the model's mesh, levels included).
    virtual plane* instance_mesh() = 0;
    // Drawn translucent (a translucency mode other than 0).
    virtual bool translucent() const = 0;
    // Reshaped by morphs.
    virtual bool has_morphs() const = 0;
    // The owner's kind of actor (kind 2 is posed elsewhere).
    virtual uint32_t instance_kind() const = 0;
    // The level mesh the handle drew the instance with.
    virtual void set_last_drawn(plane* level_mesh) = 0;
    // Hardware-skinned models, first pass: pose the level mesh for the instance's action now (the
    // template's apply with its action, time since the action began, loop flag, this bone map and any
    // cross-fade), mark the pose valid and update the bone box.
    virtual void pose(plane& level_mesh, const int32_t* bone_map, int32_t map_count) = 0;
    // What the mesh names as its owner while the instance draws (the actor).
    virtual void* draw_owner() { return this; }
};

// The handles with pending instances, in the order they were first given one.
struct ModelBatchList {
    ModelHandle* first = nullptr;
    ModelHandle* last = nullptr;
};

class ModelHandle {
public:
    static constexpr int levels = 5;
    static constexpr int batch_size = 16;

    ModelHandle() = default;
    ~ModelHandle() { deinit(); }
    ModelHandle(const ModelHandle&) = delete;
    ModelHandle& operator=(const ModelHandle&) = delete;

    // folder + name + ".AM1" (animated) or ".SMO"; a missing file (or a name that would leave the
    // folder) ends the program. An animated model takes its bones with the template (may be null).
    void load(const char* folder, const char* name, int allow_hardware_skinning, int animated, AnimTemplate* anim);
    // The same, animated when group is not 0; the group's first animation gives the bones.
    void load_grouped(const char* folder, const char* name, uint32_t group, int allow_hardware_skinning);
    // A model file named with its extension that may be missing (effects name theirs in scripts): false,
    // nothing loaded, when the name would leave the folder or the file does not exist.
    bool load(const char* folder, const char* file_name, int allow_hardware_skinning = 0);
    // Wraps a mesh (which passes to the handle) as a loaded static model; sphere is centre and radius or null.
    void create_from_mesh(plane* mesh, const float* sphere);
    void deinit();

    bool is_static() const { return model && model->kind == 0; }
    int load_bones(const char* folder, const char* name, AnimTemplate* anim);

    // 1 when the handle took over drawing the instance in this pass; 0 when the caller draws it.
    int add_instance(ModelInstance* instance, View3D* view, uint32_t pass, ModelBatchList* list);
    // Draws and empties one level's pending batch, or every level's for -1 (which also leaves the list).
    void flush(View3D* view, uint32_t pass, int level);

    // Detail level 0 (the model's mesh) to 4; null when there is none.
    plane* lod_mesh(int level) const;
    // Scales the model's vertices, sphere and detail distance by a factor.
    void scale_geometry(float factor);

    bool loaded() const { return is_loaded != 0; }

    // Baked actions: one mesh per frame, kept per action number of the model's animation.
    int32_t baked_frame_count(uint16_t action) const;
    plane* baked_frame(uint16_t action, int32_t frame) const;
    // Takes the meshes (each with its own frames) as the frames of a baked action.
    void set_baked_frames(uint16_t action, std::vector<plane*> meshes);
    // The game path of the model file, "" before a load or for a refused name.
    const std::string& path() const { return file_path; }

    uint8_t is_loaded = 0;
    Model3D* model = nullptr;
    uint32_t animation_group = 0;
    int32_t* bone_map = nullptr; // per animation bone: model bone or bone_none; null when they match
    int32_t bone_map_count = 0;
    uint32_t batches_ready = 0;
    uint8_t batch_capacity[levels] = {};
    uint8_t batch_pending[levels] = {};
    Matrix44* instance_matrices = nullptr; // levels × batch_size, static models
    ModelInstance* instances[levels][batch_size] = {};
    plane* batch_meshes[levels] = {};
    TransformFrame* instance_frames[levels][batch_size] = {};
    ModelBatchList* batch_list = nullptr;
    ModelHandle* next = nullptr;
    ModelHandle* previous = nullptr;
    std::vector<std::vector<plane*>> frame_meshes; // per action number, owned

    // The model's sphere for the actors: centre and radius; its first mesh (borrowed).
    float bounding_radius = 0.0f;
    float bounding_centre[3] = {};
    plane* first_mesh = nullptr;
    float geometry_scale = 1.0f; // the product of the factors applied

private:
    void finish_load();
    void prepare_batches();
    void leave_list();
    void flush_level(View3D* view, uint32_t pass, int level);
    std::string file_path;
};
