#pragma once
// A texture a panel draws by name each frame: loaded when the name changes, held until then, released at reset.
#include <string>

class Texture;

class NamedTexture {
public:
    NamedTexture() = default;
    ~NamedTexture() { reset(); }
    NamedTexture(const NamedTexture&) = delete;
    NamedTexture& operator=(const NamedTexture&) = delete;

    // The texture of that name (null when none loads); a name that failed is not tried again until it changes.
    Texture* get(const std::string& name);
    void reset();
    const std::string& name() const { return held_name; }

private:
    Texture* texture = nullptr;
    std::string held_name;
};

// Whether a texture name made from data is a bare name: not empty, no folder separator, drive colon or "..",
// so that it is looked up among the textures and nowhere else.
bool bare_texture_name(const char* name);
