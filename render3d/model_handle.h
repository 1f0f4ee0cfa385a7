#pragma once
// An engine model instance: a model file loaded from a game folder. Model files cannot be read yet, so
// every load answers "not loaded"; the handle still records which file it was asked for.
#include <string>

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
    void deinit();

    bool loaded() const { return is_loaded; }
    // The game path the last load was asked for; empty when the name was refused or nothing was asked.
    const std::string& path() const { return file_path; }
    float bounding_radius = 0.0f;
    float bounding_centre[3] = {};
    // The first detail mesh of the loaded model, which actors copy; null until models load (borrowed).
    plane* first_mesh = nullptr;

private:
    std::string file_path;
    bool is_loaded = false;
};
