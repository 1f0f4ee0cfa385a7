#pragma once
// How one material group of a mesh is drawn: lighting colours, an RGBA colour, up to four texture stages,
// the blend, texture-operation, filter and raster codes, the render pass and a mirror reflection factor.
//
/// Each non-null texture holds one reference, taken and released through the texture's own manager.
#include "platform/d3d/d3d9_types.h"
#include "render3d/colour.h"

#include <cstdint>

class Texture;

class Material {
public:
    static constexpr int stage_count = 4;

    Material();
    ~Material() = default; // textures are released by the mesh that holds the material

    void release_textures();
    // Stages outside 0 to 3 are ignored. The new texture is referenced before the old one is released.
    void set_texture(int stage, Texture* texture);
    // Copies everything but frame_times; textures are referenced.
    void assign(const Material& other);
    // Field by field, texture pointers and frame times included.
    bool equals(const Material& other) const;
    bool differs(const Material& other) const { return !equals(other); }

    void set_diffuse(Colour c) { diffuse = c; }
    void set_ambient(Colour c) { ambient = c; }
    void set_specular(Colour c, float new_power) {
        specular = c;
        power = new_power;
    }
    void set_emissive(Colour c) { emissive = c; }
    void to_d3d(d3d::D3DMATERIAL9& out) const;

    // A texture_mode of 0x01VVEEEE animates the stages by effect EEEE (1-based), variant VV: each stage
    // steps through its effect's frames "<base>1" ... "<base>N" once a period has passed. Returns the
    // effect id (0: none), also when the effect has no record. Stages beyond the fourth are ignored.
    uint32_t animate_texture_effect(uint32_t now, int32_t water_mode);
    // The frame after the one named: 1 after the last, and 1 for a name that is not base + number.
    static int32_t next_effect_frame(const char* current, const char* base, int32_t frame_count);

    // Cull code in bits 0-3 (0 clockwise, 1 counter-clockwise, 2 none).
    uint32_t cull_code() const { return raster_flags & 0xF; }

    Colour diffuse;
    Colour ambient;
    Colour specular = {0, 0, 0, 0};
    Colour emissive = {0, 0, 0, 0};
    float power = 0.0f;
    uint32_t reserved = 0;
    float reflection = 0.0f;
    Colour colour = {255, 255, 255, 255};
    uint32_t raster_flags = 0;
    Texture* textures[stage_count] = {};
    uint32_t texture_mode = 1;
    uint32_t blend_mode = 0;
    uint32_t filter_mode = 0;
    uint32_t pass = 1;
    uint32_t frame_times[stage_count] = {};
};

// The colour new materials get: (240, 240, 240, 255).
Colour default_material_colour();
