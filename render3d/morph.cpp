/*
 * Records the path of the morph or animation file asked for and manages the attached animation's
 * lifetime; both loads answer false.
 */
#include "render3d/morph.h"

#include "platform/fs.h"

bool Morph::load(const char*, const char* folder, const char* stem, const float*) {
    file_path.clear();
    if (!platform::fs_safe_join(file_path, folder, stem)) return false;
    // No morph format is readable yet.
    return false;
}

void Morph::attach_animation(MorphAnimation* a) {
    // Attaching the same animation again must stop here, or the delete would free the object about
    // to be kept.
    if (a == anim) return;
    delete anim;
    anim = a;
}

void Morph::deinit() {
    delete anim;
    anim = nullptr;
    file_path.clear();
}

bool MorphAnimation::load(const char* folder, const char* name, Morph*) {
    file_path.clear();
    if (!platform::fs_safe_join(file_path, folder, name)) return false;
    return false;
}
