#include "render3d/model_handle.h"

#include "platform/fs.h"

bool ModelHandle::load(const char* folder, const char* name, int hardware_skinning) {
    (void)hardware_skinning;
    deinit();
    if (!platform::fs_safe_join(file_path, folder, name)) return false;
    // No model format is readable yet.
    return false;
}

void ModelHandle::deinit() {
    file_path.clear();
    is_loaded = false;
    bounding_radius = 0.0f;
    bounding_centre[0] = bounding_centre[1] = bounding_centre[2] = 0.0f;
    first_mesh = nullptr;
}
