#pragma once
// A bright point's lens flare: a row of 2D sprites along the line from the point's screen position through
// the screen centre, drawn through the 2D overlay and fading out as the point leaves the screen.
//
/// Owns its elements. Every initialised flare holds one use of the shared texture "LFlare": the first
/// init loads it, the last deinit releases it.
#include "render3d/colour.h"

#include <cstdint>

class SpriteLookup;
class Texture;

struct LensFlareElement {
    Colour colour;
    int16_t size;   // pixels
    float factor;   // 1 at the light, 0 at the screen centre, negative beyond it
    char sprite[9]; // name in the flare sprite set
};

class LensFlare {
public:
    LensFlare() = default;
    ~LensFlare() { deinit(); }
    LensFlare(const LensFlare&) = delete;
    LensFlare& operator=(const LensFlare&) = delete;

    // Takes a use of the shared texture; fade_distance in pixels outside the screen rectangle.
    void init(int16_t fade_distance, float fade_start, float fade_end);
    // Gives the use back (only an initialised flare does) and frees the elements.
    void deinit();
    void add_element(Colour colour, int16_t size, float factor, const char* sprite_name);
    // The screen rectangle, inclusive; the centre is ((x0 + 1 + x1) / 2, (y0 + 1 + y1) / 2).
    void set_screen(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
    // Adds the flare of a light at screen position (x, y) to the overlay's batch; alpha_scale multiplies
    // every element's alpha. Returns how many sprites were added.
    int32_t draw(float x, float y, float alpha_scale);
    // How visible the flare of a light at (x, y) is: 1 well inside, falling with the distance outside.
    float visibility(float x, float y) const;

    LensFlareElement* elements = nullptr;
    int16_t element_count = 0;
    int16_t fade_distance = 0;
    float fade_start = 0.0f;
    float fade_end = 0.0f;
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int16_t cx = 0, cy = 0;
    uint8_t initialised = 0;

    // The shared texture (null while no flare holds it or when it was not found) and its use count.
    static Texture* shared_texture();
    static uint16_t shared_users();
    // Forgets the shared texture without releasing it (the texture manager is gone or going).
    static void reset_shared();
};

// The sprite set the flares draw from (the interface's "LFLARE" table); installed by the application,
// null until then: flares then draw nothing.
extern const SpriteLookup* lens_flare_sprites;
