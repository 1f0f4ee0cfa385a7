/*
 * Caches one texture under the name it was asked by, and screens texture names.
 */
#include "gx2d/named_texture.h"

#include "render3d/textures/texture_manager.h"

#include <cstring>

Texture* NamedTexture::get(const std::string& name) {
    if (name == held_name) return texture;
    reset();
    // Stored before the load, so a name that failed matches on the next call and returns null at
    // once.
    held_name = name;
    if (!name.empty()) texture = texture_manager.load(name.c_str(), 1);
    return texture;
}

void NamedTexture::reset() {
    if (texture) texture_manager.release(texture);
    texture = nullptr;
    held_name.clear();
}

bool bare_texture_name(const char* name) {
    if (!name || !*name || std::strstr(name, "..")) return false;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') return false;
    return true;
}
