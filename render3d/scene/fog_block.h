#pragma once
// A view's fog on the device: the linear range, the density parameters and the colour it was given, put
// on the device at the start of a view's render and by the draws that ask for fog.
//
// Besides Direct3D's own fog it draws fog through textures: a 1D alpha ramp and a height-fog texture that
// gives the fog of a horizontal layer seen from the camera's height.
//
/// The device is the device object's, borrowed at every call. Owns the two fog textures.
#include "platform/d3d/d3d9.h"
#include "render3d/colour.h"

#include <cstdint>

class FogBlock {
public:
    // Fog mode bits.
    enum : uint32_t { mode_device = 2, mode_ramp = 4, mode_height = 8 };

    FogBlock() = default;
    ~FogBlock() { release_textures(); }
    FogBlock(const FogBlock&) = delete;
    FogBlock& operator=(const FogBlock&) = delete;

    void init();
    void deinit();

    // Which of the three modes the device can draw.
    uint32_t supported_modes() const;
    // An unchanged colour, density, bottom and top change nothing; box_min and box_max bound the scene.
    void set_height_fog(uint32_t argb, float new_density, float bottom, float top, const float box_min[3],
                        const float box_max[3]);
    // Mode 2 sets the device fog; modes 4 and 8 bind their texture to the stage (-1: none).
    void apply(uint32_t mode, int32_t stage, float camera_height);
    void disable();
    void begin_frame();

    // Alpha of ramp texel i of a ramp of the given width.
    static uint8_t ramp_alpha(int32_t i, int32_t width);
    // Start value and step per column of the height-fog row for a point at height p seen from height h,
    // with d the fog of one column fully inside the layer from bottom to top.
    static void height_fog_row(float h, float p, float bottom, float top, float d, float& s, float& t);
    static uint8_t fog_value_alpha(float v);

    // The start of a view's frame: device fog off, the linear range on the device.
    void apply_cached();
    void set_linear(Colour new_colour, float new_start, float new_end);
    // bounds: the scene's box (min x, y, z, max x, y, z), or null.
    void set_density(Colour new_colour, float new_density, float new_p3, float new_p2, const float* bounds);

    Colour colour = {0, 0, 0, 255};
    float start = 0.0f;
    float end = 10000.0f;
    float density = 0.005f;
    float p2 = 0.0f;
    float p3 = 0.0f;
    float scene_bounds[6] = {};

    d3d::IDirect3DTexture9* height_texture = nullptr;
    int32_t height_rows = 256;
    int32_t height_columns = 256;
    uint32_t height_valid = 0;
    uint32_t layer_colour = 0;
    float layer_bottom = 0.0f;
    float layer_density = 0.0f;
    float layer_top = 0.0f;
    float range_bottom = 0.0f;
    float range_top = 0.0f;
    float range_length = 0.0f;
    float texture_camera_height = 0.0f;
    d3d::IDirect3DTexture9* ramp_texture = nullptr;
    int32_t ramp_height = 1;
    int32_t ramp_width = 128;
    uint32_t ramp_valid = 0;
    uint8_t device_fog_on = 0;

private:
    void release_textures();
    d3d::IDirect3DTexture9* make_texture(int32_t width, int32_t height);
    void fill_ramp();
    void fill_height(float h);
    void bind(int32_t stage, d3d::IDirect3DTexture9* texture);
    // FOGSTART and FOGEND from the linear range.
    void put_range();
};
