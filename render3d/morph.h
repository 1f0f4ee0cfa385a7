#pragma once
// Morphs: target shapes of a mesh (a blink, a breath) read from a morph file, and a morph animation that
// weighs them over time. Morph files cannot be read yet, so every load answers "not loaded"; each object
// still records which file it was asked for.
#include <string>

class MorphAnimation;

/// Owns its animation once one is attached.
class Morph {
public:
    Morph() = default;
    ~Morph() { deinit(); }
    Morph(const Morph&) = delete;
    Morph& operator=(const Morph&) = delete;

    // Loads folder + stem (a bare name from data; one that would leave the folder is refused). `name` is
    // the morph's own name. True when loaded.
    bool load(const char* name, const char* folder, const char* stem, const float* matrix = nullptr);
    // Takes ownership of the animation that drives the morph.
    void attach_animation(MorphAnimation* a);
    void deinit();

    MorphAnimation* animation() const { return anim; }
    const std::string& path() const { return file_path; }

private:
    std::string file_path;
    MorphAnimation* anim = nullptr;
};

class MorphAnimation {
public:
    // Loads folder + name (a bare name from data) for the morph. True when loaded.
    bool load(const char* folder, const char* name, Morph* morph);
    void release() { file_path.clear(); }

    const std::string& path() const { return file_path; }

private:
    std::string file_path;
};
