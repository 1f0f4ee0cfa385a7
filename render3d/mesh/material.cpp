/*
 * Copies, compares and converts the drawing state of a material and steps its animated textures.
 * Texture pointers own references: set_texture takes one for the new texture and gives back the
 * old one's, and both assign and the animation go through it to keep the counts right. The
 * destructor gives nothing back, so release_textures must run before a material that holds
 * textures goes away.
 */
#include "render3d/mesh/material.h"

#include "render3d/textures/texture.h"
#include "render3d/textures/texture_effect.h"
#include "render3d/textures/texture_manager.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

Colour default_material_colour() {
    Colour c;
    c.set_bgra(colour_default_light);
    return c;
}

Material::Material() : diffuse(default_material_colour()), ambient(default_material_colour()) {}

void Material::release_textures() {
    for (Texture*& t : textures) {
        if (t) t->owner->release(t);
        t = nullptr;
    }
}

void Material::set_texture(int stage, Texture* texture) {
    if (stage < 0 || stage >= stage_count) return;
    // Were the old texture released first, setting the same one again could drop its last
    // reference.
    Texture* old = textures[stage];
    textures[stage] = texture;
    if (texture) texture->owner->add_ref(texture);
    if (old) old->owner->release(old);
}

// The target keeps its own frame_times, so equals can still report a difference right after a
// copy.
void Material::assign(const Material& o) {
    diffuse = o.diffuse;
    ambient = o.ambient;
    specular = o.specular;
    emissive = o.emissive;
    power = o.power;
    reserved = o.reserved;
    reflection = o.reflection;
    colour = o.colour;
    texture_mode = o.texture_mode;
    blend_mode = o.blend_mode;
    filter_mode = o.filter_mode;
    pass = o.pass;
    raster_flags = o.raster_flags;
    for (int s = 0; s < stage_count; ++s) set_texture(s, o.textures[s]);
}

namespace {
bool same(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
// Bit patterns, so that -0.0 and 0.0 differ and a NaN equals itself, as a byte comparison would have it.
bool same_bits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
} // namespace

bool Material::equals(const Material& o) const {
    if (!same(diffuse, o.diffuse) || !same(ambient, o.ambient) || !same(specular, o.specular) ||
        !same(emissive, o.emissive) || !same(colour, o.colour))
        return false;
    if (!same_bits(power, o.power) || !same_bits(reflection, o.reflection)) return false;
    if (reserved != o.reserved || raster_flags != o.raster_flags || texture_mode != o.texture_mode ||
        blend_mode != o.blend_mode || filter_mode != o.filter_mode || pass != o.pass)
        return false;
    for (int s = 0; s < stage_count; ++s)
        if (textures[s] != o.textures[s] || frame_times[s] != o.frame_times[s]) return false;
    return true;
}

void Material::to_d3d(d3d::D3DMATERIAL9& out) const {
    auto put = [](Colour c, d3d::D3DCOLORVALUE& v) {
        float f[4];
        c.to_float_scaled(f, 1.0f);
        v = {f[0], f[1], f[2], f[3]};
    };
    put(diffuse, out.Diffuse);
    put(ambient, out.Ambient);
    put(specular, out.Specular);
    put(emissive, out.Emissive);
    out.Power = power;
}

int32_t Material::next_effect_frame(const char* current, const char* base, int32_t frame_count) {
    size_t length = std::strlen(base);
    int32_t n = 0;
    if (strncasecmp(current, base, length) == 0) n = std::atoi(current + length);
    if (frame_count <= 0) return 1;
    // With 4 frames, 1 gives 2 and 3 gives 4 (the last needs its own case, since 4 % 4 is 0), then
    // 4 gives 5 % 4 = 1. A name without the base leaves n at 0, which gives 1.
    return n + 1 == frame_count ? n + 1 : (n + 1) % frame_count;
}

uint32_t Material::animate_texture_effect(uint32_t now, int32_t water_mode) {
    if ((texture_mode & 0xFF000000u) != 0x01000000u) return 0;
    // A mode of 0x01020005 selects effect 5, variant 2.
    uint32_t id = texture_mode & 0xFFFF;
    const TextureEffect* effect = id ? texture_effect_res.get(int(id)) : nullptr;
    const TextureEffectVariant* variant = effect ? effect->variant(int((texture_mode >> 16) & 0xFF)) : nullptr;
    if (!variant) return id;
    int stages = std::clamp<int>(variant->stage_count, 0, stage_count);
    for (int s = 0; s < stages; ++s) {
        const TextureEffectStage& st = variant->stages[s];
        std::string base = st.texture_name;
        std::string name;
        // A stage without a texture starts at frame 1, but only when its effect has several
        // frames.
        if (textures[s]) name = textures[s]->name;
        else if (st.frame_count > 1) name = base + "1";
        else continue;
        // Unsigned subtraction keeps the elapsed time right when the clock wraps past 32 bits.
        uint32_t elapsed = now - frame_times[s];
        uint32_t period = uint32_t(std::max(st.frame_period_ms, 0.0f));
        if (st.frame_count > 1 && elapsed >= period)
            name = base + std::to_string(next_effect_frame(name.c_str(), base.c_str(), st.frame_count));
        if (textures[s] && strcasecmp(textures[s]->name, name.c_str()) == 0) continue;
        TextureManager& manager = textures[s] ? *textures[s]->owner : texture_manager;
        // A frame the manager does not find waits longer before it is loaded: ten periods, but at
        // most 500. A period of 30 waits until 300, one of 100 until 500.
        if (!manager.find(name.c_str()) && elapsed < std::min(period * 10, 500u)) continue;
        Texture* t = manager.load(name.c_str(), water_mode == 2 ? Texture::kind_converted : Texture::kind_2d);
        if (!t) continue;
        set_texture(s, t);
        // load handed over a reference and set_texture took another for the stage, so the first
        // one goes back.
        manager.release(t);
        frame_times[s] = now;
    }
    return id;
}
