/*
 * Holds one mesh with its radius, scale and requested path. A mesh gets in through
 * create_from_mesh; load empties the handle first, so whatever it held is gone even when the load
 * fails.
 */
#include "render3d/model_handle.h"

#include "platform/fs.h"
#include "render3d/plane.h"

bool ModelHandle::load(const char* folder, const char* name, int hardware_skinning) {
    (void)hardware_skinning;
    deinit();
    if (!platform::fs_safe_join(file_path, folder, name)) return false;
    // No model format is readable yet.
    return false;
}

bool ModelHandle::load(const char* folder, const char* name, int hardware_skinning, int animated, AnimTemplate*) {
    std::string file = std::string(name ? name : "") + (animated ? ".AM1" : ".SMO");
    return load(folder, file.c_str(), hardware_skinning);
}

bool ModelHandle::load_grouped(const char* folder, const char* name, uint32_t group, int hardware_skinning) {
    // load runs deinit, which sets animation_group to 0, so the group has to be stored after it.
    bool ok = load(folder, name, hardware_skinning, group != 0, nullptr);
    animation_group = group;
    return ok;
}

void ModelHandle::create_from_mesh(plane* m, const float* sphere) {
    // An occupied handle ignores the call and m stays with the caller; a null mesh leaves the
    // handle not loaded.
    if (is_loaded) return;
    mesh = m;
    if (sphere) bounding_radius = sphere[3];
    is_loaded = mesh != nullptr;
}

plane* ModelHandle::lod_mesh(int level) const {
    if (!mesh || level < 0 || level > 4) return nullptr;
    if (level == 0) return mesh;
    int32_t n = level;
    return mesh->get_lod(n, false);
}

void ModelHandle::scale_geometry(float factor) {
    // The vertex positions are scaled with the model reader; the handle keeps the factor and the radius.
    bounding_radius *= factor;
    // Factors accumulate: 2 and then 3 leave 6 here, and deinit returns it to 1.
    geometry_scale *= factor;
}

void ModelHandle::deinit() {
    delete mesh;
    mesh = nullptr;
    file_path.clear();
    is_loaded = false;
    bounding_radius = 0.0f;
    bounding_centre[0] = bounding_centre[1] = bounding_centre[2] = 0.0f;
    first_mesh = nullptr;
    animation_group = 0;
    geometry_scale = 1.0f;
}
