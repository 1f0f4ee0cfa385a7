#pragma once
// An animation template: the key frames of a model's actions, loaded from an animation file in a game
// folder. Animation files cannot be read yet, so every load answers "not loaded"; the template still
// records which file it was asked for.
#include <string>

/// Owns what it loads; deinit frees it.
class AnimTemplate {
public:
    AnimTemplate() = default;
    ~AnimTemplate() { deinit(); }
    AnimTemplate(const AnimTemplate&) = delete;
    AnimTemplate& operator=(const AnimTemplate&) = delete;

    // Loads the animation `name` (no extension) from `folder` (e.g. "ANIM\\"). The name comes from data,
    // so one that would leave the folder is refused. True when loaded.
    bool load(const char* folder, const char* name);
    void deinit();

    bool loaded() const { return is_loaded; }
    // The game path the last load was asked for; empty when the name was refused or nothing was asked.
    const std::string& path() const { return file_path; }

private:
    std::string file_path;
    bool is_loaded = false;
};
