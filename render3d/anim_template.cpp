/*
 * Records the joined path of a requested animation, after deinit has dropped the previous path and
 * flag.
 */
#include "render3d/anim_template.h"

#include "platform/fs.h"

bool AnimTemplate::load(const char* folder, const char* name) {
    deinit();
    if (!platform::fs_safe_join(file_path, folder, name)) return false;
    // No animation format is readable yet.
    return false;
}

void AnimTemplate::deinit() {
    file_path.clear();
    is_loaded = false;
}
