#pragma once
// An engine model instance: a model file loaded from a game folder. Model files cannot be read yet, so
// every load answers "not loaded"; the handle still records which file it was asked for.
#include <cstdint>
#include <string>

class AnimTemplate;
class plane;

/// Owns what it loads; deinit frees it.
class ModelHandle {
public:
    ModelHandle() = default;
    ~ModelHandle() { deinit(); }
    ModelHandle(const ModelHandle&) = delete;
    ModelHandle& operator=(const ModelHandle&) = delete;

    // Loads the model file `name` from `folder` (e.g. "MODEL\\"). The name comes from data, so it must
    // be a bare file name: one that would leave the folder is refused. True when the model is loaded.
    bool load(const char* folder, const char* name, int hardware_skinning = 0);
    // The same for a model of the catalogue: `animated` adds ".AM1", else ".SMO"; an animated model takes
    // its bones from `anim` (may be null).
    bool load(const char* folder, const char* name, int hardware_skinning, int animated, AnimTemplate* anim);
    // An animated model when `group` (an animation group of the catalogue) is not 0; the group is kept.
    bool load_grouped(const char* folder, const char* name, uint32_t group, int hardware_skinning);
    // Wraps a mesh (which passes to the handle) as a loaded static model; `sphere` is centre x, y, z and
    // radius, or null.
    void create_from_mesh(plane* mesh, const float* sphere);
    void deinit();

    // Detail level 0 (the model's mesh) to 4; null when the model has no such level.
    plane* lod_mesh(int level) const;
    // Multiplies the model's geometry by a factor, once per call.
    void scale_geometry(float factor);

    bool loaded() const { return is_loaded; }
    // The game path the last load was asked for; empty when the name was refused or nothing was asked.
    const std::string& path() const { return file_path; }
    float bounding_radius = 0.0f;
    float bounding_centre[3] = {};
    // The first detail mesh of the loaded model, which actors copy; null until models load (borrowed).
    plane* first_mesh = nullptr;
    uint32_t animation_group = 0;
    float geometry_scale = 1.0f; // the product of the factors applied

private:
    std::string file_path;
    bool is_loaded = false;
    plane* mesh = nullptr;
};
