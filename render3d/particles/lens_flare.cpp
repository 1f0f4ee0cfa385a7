/*
 * Keeps a growing row of flare sprites and adds them to the 2D overlay for a light at a given
 * screen position. draw scales the light's offset from the centre by each element's factor and
 * dims the element by visibility, so set_screen has to supply the rectangle and centre first.
 * Initialised flares share one texture through a file-wide use count that init raises and deinit
 * lowers.
 */
#include "render3d/particles/lens_flare.h"

#include "render3d/overlay_2d.h"
#include "render3d/textures/sprite_lookup.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

#include <algorithm>
#include <cstring>

const SpriteLookup* lens_flare_sprites = nullptr;

namespace {

const char* const flare_texture_name = "LFlare";

Texture* flare_texture = nullptr;
uint16_t flare_users = 0;

// The overlay's colour and alpha selectors and sampling for a flare sprite.
constexpr int32_t flare_colour_selector = 3;
constexpr int32_t flare_alpha_selector = 3;
constexpr int32_t flare_filter_selector = 1;

} // namespace

Texture* LensFlare::shared_texture() { return flare_texture; }
uint16_t LensFlare::shared_users() { return flare_users; }

void LensFlare::reset_shared() {
    flare_texture = nullptr;
    flare_users = 0;
}

void LensFlare::init(int16_t new_fade_distance, float new_fade_start, float new_fade_end) {
    if (!initialised) {
        // Only a count of zero triggers a load. If that load gives null the count still rises, so
        // later flares do not retry until the count is back at zero.
        if (flare_users == 0) flare_texture = texture_manager.load(flare_texture_name, 1);
        ++flare_users;
        initialised = 1;
    }
    fade_distance = new_fade_distance;
    fade_start = new_fade_start;
    fade_end = new_fade_end;
}

void LensFlare::deinit() {
    if (initialised) {
        initialised = 0;
        // After reset_shared the count can already be 0 here; the test keeps it from wrapping to
        // 65535.
        if (flare_users > 0 && --flare_users == 0) {
            if (flare_texture) texture_manager.release(flare_texture);
            flare_texture = nullptr;
        }
    }
    delete[] elements;
    elements = nullptr;
    element_count = 0;
}

void LensFlare::add_element(Colour colour, int16_t size, float factor, const char* sprite_name) {
    if (element_count == INT16_MAX) return;
    // Each call reallocates, so pointers to elements do not survive it. The {} zeroes the sprite
    // name, which keeps it terminated when strncpy cuts a longer name at 8 characters.
    auto* grown = new LensFlareElement[size_t(element_count) + 1]{};
    std::copy(elements, elements + element_count, grown);
    delete[] elements;
    elements = grown;
    LensFlareElement& e = elements[element_count++];
    e.colour = colour;
    e.size = size;
    e.factor = factor;
    if (sprite_name) std::strncpy(e.sprite, sprite_name, sizeof e.sprite - 1);
}

void LensFlare::set_screen(int16_t new_x0, int16_t new_y0, int16_t new_x1, int16_t new_y1) {
    x0 = new_x0;
    y0 = new_y0;
    x1 = new_x1;
    y1 = new_y1;
    // For 0 to 639 this gives 640 / 2 = 320.
    cx = int16_t((int32_t(x0) + 1 + x1) / 2);
    cy = int16_t((int32_t(y0) + 1 + y1) / 2);
}

float LensFlare::visibility(float x, float y) const {
    float dx = x < x0 ? float(x0) - x : x > x1 ? x - float(x1) : 0.0f;
    float dy = y < y0 ? float(y0) - y : y > y1 ? y - float(y1) : 0.0f;
    // The larger axis distance counts, not the sum. With x1 639, fade_distance 100, fade_start 0
    // and fade_end 1, a light at x 689 has d 50, fade 0.5 and visibility 0.5.
    float d = std::max(dx, dy);
    float fade = fade_start;
    if (d > 0.0f) {
        // With no fade distance the flare is gone as soon as the light leaves the screen.
        fade = fade_distance > 0 ? fade_start + (fade_end - fade_start) / float(fade_distance) * d : fade_end;
        fade = std::min(fade, fade_end);
    }
    return 1.0f - fade;
}

int32_t LensFlare::draw(float x, float y, float alpha_scale) {
    if (!lens_flare_sprites || element_count <= 0) return 0;
    float seen = visibility(x, y);
    int32_t drawn = 0;
    for (int16_t i = 0; i < element_count; ++i) {
        const LensFlareElement& e = elements[i];
        float alpha = float(e.colour.a) * seen * alpha_scale;
        Colour colour = e.colour;
        // alpha_scale can push the product past 255; without the clamp 300 would wrap to 44.
        colour.a = uint8_t(std::clamp(int32_t(alpha), 0, 255));
        int32_t half = e.size / 2;
        // With cx 320, x 420, factor -0.5 and size 32, left is -50 - 16 + 320 = 254 and right is
        // 285.
        int32_t left = int32_t((x - float(cx)) * e.factor) - half + cx;
        int32_t top = int32_t((y - float(cy)) * e.factor) - half + cy;
        int32_t right = left + e.size - 1, bottom = top + e.size - 1;
        if (left > x1 || right < x0 || top > y1 || bottom < y0) continue;
        SpriteRect sprite;
        if (!lens_flare_sprites->find_sprite(e.sprite, sprite) || !sprite.texture_name) continue;
        // Drawing never loads: the sprite's texture must be held already (the flares hold "LFlare").
        Texture* texture = texture_manager.find(sprite.texture_name);
        if (!texture || !texture->is_ready()) continue;
        auto edge = [](uint16_t v) { return int32_t(int16_t(v)); }; // 65535 travels as -1: the edge
        drawn += overlay_2d.draw_quad(left, top, right, bottom, colour, texture, flare_colour_selector,
                                      flare_alpha_selector, flare_filter_selector, edge(sprite.left), edge(sprite.top),
                                      edge(sprite.right), edge(sprite.bottom), sprite.rotation);
    }
    return drawn;
}
