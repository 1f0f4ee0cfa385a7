/*
 * Puts a view's fog on the Direct3D 9 device, either as the device's own fog or as a texture bound
 * to a stage. set_linear() and set_height_fog() store parameters and clear the valid flag of the
 * texture that a change outdates; set_density() feeds the height fog when it is given a box.
 * Nothing is filled until apply() needs it: it creates a texture that is still null, refills one
 * whose flag is clear, and refills the height texture when the camera height differs too. The
 * device is looked up at each use, so without one the calls leave the device alone.
 */
#include "render3d/scene/fog_block.h"

#include "platform/d3d/d3d9.h"
#include "render3d/states/d3d_values.h"
#include "render3d/states/device_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using namespace d3d;

namespace {
template <typename T>
void reset(T& block) {
    // Ending the old object's life first releases both textures through the destructor;
    // constructing over it without that would leak them. The new object starts from the defaults
    // in the class.
    block.~T();
    new (&block) T();
}
} // namespace

void FogBlock::init() {
    reset(*this);
    // Either texture may come back null here, for instance before the device exists; apply() tries
    // again when a draw asks for it.
    ramp_texture = make_texture(ramp_width, ramp_height);
    height_texture = make_texture(height_columns, height_rows);
    if (device_object.device) device_object.device->SetRenderState(D3DRS_FOGENABLE, 0);
}

void FogBlock::deinit() { reset(*this); }

// Runs from the destructor, and so from reset() as well, which init() and deinit() go through.
void FogBlock::release_textures() {
    if (ramp_texture) ramp_texture->Release();
    if (height_texture) height_texture->Release();
    ramp_texture = height_texture = nullptr;
}

IDirect3DTexture9* FogBlock::make_texture(int32_t width, int32_t height) {
    IDirect3DTexture9* t = nullptr;
    // One mip level in the managed pool: such a texture can be locked for filling, and Direct3D
    // restores it after a device reset. A missing device or a failed creation both give null,
    // which the callers test.
    if (!device_object.device ||
        device_object.device->CreateTexture(uint32_t(width), uint32_t(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                            &t, nullptr) != D3D_OK)
        return nullptr;
    return t;
}

uint32_t FogBlock::supported_modes() const {
    const D3DCAPS9& caps = device_object.caps;
    uint32_t modes = 0;
    if (caps.RasterCaps & D3DPRASTERCAPS_DITHER) modes |= mode_device;
    if (D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion) >= 1 && (caps.TextureCaps & D3DPTEXTURECAPS_PERSPECTIVE))
        modes |= mode_ramp | mode_height;
    return modes;
}

void FogBlock::set_height_fog(uint32_t argb, float new_density, float bottom, float top, const float box_min[3],
                              const float box_max[3]) {
    // The scene box is not part of this test, so a new box alone is not looked at until one of the
    // four layer values changes too.
    if (argb == layer_colour && new_density == layer_density && bottom == layer_bottom && top == layer_top) return;
    layer_colour = argb;
    layer_density = new_density;
    layer_bottom = bottom;
    layer_top = top;
    height_valid = 0;
    float dx = box_max[0] - box_min[0], dy = box_max[1] - box_min[1], dz = box_max[2] - box_min[2];
    float l = std::sqrt(dx * dx + dy * dy + dz * dz);
    float span = range_top - range_bottom;
    // Keeps the old range while the new box still fits it well: diagonals within a factor of 0.75
    // of each other both ways, the box inside the old heights, and at least three quarters of them
    // used. With an old diagonal of 100 and height span of 40, a box of diagonal 80 and height 32
    // inside that span passes, at 0.8, 1.25 and 0.8. A zero range, as after construction, always
    // fails and takes the box.
    bool keep = range_length > 0.0f && l > 0.0f && span > 0.0f && l / range_length >= 0.75f &&
                range_length / l >= 0.75f && box_min[2] >= range_bottom && box_max[2] <= range_top &&
                dz / span >= 0.75f;
    if (!keep) {
        range_length = l;
        range_bottom = box_min[2];
        range_top = box_max[2];
    }
}

// Truncates, and divides by the width, not by the last index: in a ramp of 128, texel 64 gets 127
// and the last texel, 127, gets 253, so full fog is not reached inside the ramp.
uint8_t FogBlock::ramp_alpha(int32_t i, int32_t width) { return uint8_t(int32_t(float(i) / float(width) * 255.0f)); }

// The step t is d times the share of the line from h to p that lies inside the layer. With the
// layer from 0 to 20, h at 10 and p at -10, half the line is inside and t is d / 2. The divisors
// cannot be zero, because each division is reached only when h and p lie on different sides of a
// layer edge.
void FogBlock::height_fog_row(float h, float p, float b, float top, float d, float& s, float& t) {
    s = t = 0.0f;
    if (h >= b && h <= top) {
        if (p >= b && p <= top) t = d;
        else if (p < b) t = (h - b) * d / (h - p);
        else t = (top - h) * d / (p - h);
    } else if (h < b) {
        // Camera and point are both below the layer, so the line never enters it and the row stays
        // clear. The branch for a camera above the layer mirrors this.
        if (p < b) return;
        float k = p - h;
        t = (std::min(p, top) - b) * d / k;
        // A negative start delays the fog of a camera outside the layer; fog_value_alpha() turns
        // the columns that are still below zero into alpha 0.
        s = -(b - h) * d / k;
    } else {
        if (p > top) return;
        float k = h - p;
        t = (top - std::max(p, b)) * d / k;
        s = -(h - top) * d / k;
    }
}

// Clamps before converting, since a float outside the range of a byte must not be cast. A value of
// 0.5 gives 127.
uint8_t FogBlock::fog_value_alpha(float v) {
    if (v >= 1.0f) return 255;
    if (v > 0.0f) return uint8_t(int32_t(v * 255.0f));
    return 0;
}

void FogBlock::fill_ramp() {
    D3DLOCKED_RECT locked{};
    if (!ramp_texture || ramp_texture->LockRect(0, &locked, nullptr, 0) != D3D_OK) {
        // The flag stays clear after a failed lock, so the next apply() that wants the ramp tries
        // again.
        ramp_valid = 0;
        return;
    }
    uint32_t argb = 0;
    colour.to_argb(argb);
    for (int32_t y = 0; y < ramp_height; ++y) {
        // Rows are stepped by the locked pitch, which the driver may make larger than width times
        // four bytes.
        auto* row = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (int32_t i = 0; i < ramp_width; ++i) {
            // The fog amount replaces the colour's own alpha in the top byte of the A8R8G8B8
            // texel.
            uint32_t texel = (argb & 0x00FFFFFFu) | uint32_t(ramp_alpha(i, ramp_width)) << 24;
            std::memcpy(row + i * 4, &texel, 4);
        }
    }
    ramp_texture->UnlockRect(0);
    ramp_valid = 1;
}

void FogBlock::fill_height(float h) {
    D3DLOCKED_RECT locked{};
    if (!height_texture || height_texture->LockRect(0, &locked, nullptr, 0) != D3D_OK) {
        height_valid = 0;
        return;
    }
    // The columns divide the range's length evenly, so d is the fog gained over one column inside
    // the layer. A length of 5120 and a density of 0.005 over 256 columns give 0.1, and column 5
    // of a row fully inside the layer holds about 0.5.
    float d = range_length * layer_density / float(height_columns);
    for (int32_t r = 0; r < height_rows; ++r) {
        // Each row stands for one point height, from range_bottom up to one step short of
        // range_top.
        float p = range_bottom + float(r) * (range_top - range_bottom) / float(height_rows);
        float s = 0.0f, t = 0.0f;
        height_fog_row(h, p, layer_bottom, layer_top, d, s, t);
        auto* row = static_cast<uint8_t*>(locked.pBits) + r * locked.Pitch;
        for (int32_t c = 0; c < height_columns; ++c) {
            uint32_t texel = (layer_colour & 0x00FFFFFFu) | uint32_t(fog_value_alpha(s + float(c) * t)) << 24;
            std::memcpy(row + c * 4, &texel, 4);
        }
    }
    height_texture->UnlockRect(0);
    // The rows depend on the camera height, so it is remembered for apply() to compare.
    texture_camera_height = h;
    height_valid = 1;
}

void FogBlock::bind(int32_t stage, IDirect3DTexture9* texture) {
    // A null texture leaves the stage as it was.
    if (texture) device_object.set_stage_texture(stage, texture);
}

void FogBlock::apply(uint32_t mode, int32_t stage, float camera_height) {
    IDirect3DDevice9* d = device_object.device;
    if (!d) return;
    // Passes when at least one requested mode is supported. Otherwise the stage meant for a fog
    // texture is switched off, so that it does not blend whatever was bound there before.
    if (!(supported_modes() & mode)) {
        if (mode == mode_device || stage < 0) return;
        device_object.set_colour_op(stage, D3DTOP_DISABLE);
        device_object.set_alpha_op(stage, D3DTOP_DISABLE);
        return;
    }
    // The two texture kinds share the fog-texture stage. The vertex stage writes the linear fog amount
    // whenever the ramp bit is set, so the ramp goes with it and the height texture only comes alone.
    if (mode & mode_device) {
        if (!device_fog_on) d->SetRenderState(D3DRS_FOGENABLE, 1);
        device_fog_on = 1;
        uint32_t argb = 0;
        colour.to_argb(argb);
        d->SetRenderState(D3DRS_FOGCOLOR, argb);
        // A vertex shader writes the fog amount itself; a fixed-function draw needs the linear vertex fog,
        // or the device would take the amount from the vertex's specular alpha, which our meshes lack.
        if (device_object.caps.RasterCaps & D3DPRASTERCAPS_DITHER) {
            d->SetRenderState(D3DRS_FOGVERTEXMODE, device_object.vertex_shader_active ? D3DFOG_NONE : D3DFOG_LINEAR);
            d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
        }
        // Render states take 32-bit integers, so the floats are passed as their bit patterns.
        d->SetRenderState(D3DRS_FOGSTART, float_bits(start));
        d->SetRenderState(D3DRS_FOGEND, float_bits(end));
        d->SetRenderState(D3DRS_RANGEFOGENABLE, 1);
    }
    // The texture kinds' vertex stage reads the linear range from the device's fog states.
    if ((mode & (mode_ramp | mode_height)) && stage >= 0) put_range();
    if ((mode & mode_ramp) && stage >= 0) {
        if (!ramp_texture) ramp_texture = make_texture(ramp_width, ramp_height);
        if (ramp_texture && !ramp_valid) fill_ramp();
        bind(stage, ramp_texture);
    } else if ((mode & mode_height) && stage >= 0) {
        if (!height_texture) height_texture = make_texture(height_columns, height_rows);
        // Compared exactly: any camera move up or down refills the whole texture, while level
        // movement reuses it.
        if (height_texture && (!height_valid || camera_height != texture_camera_height)) fill_height(camera_height);
        bind(stage, height_texture);
    }
}

void FogBlock::disable() {
    if (device_object.device) device_object.device->SetRenderState(D3DRS_FOGENABLE, 0);
    device_fog_on = 0;
}

void FogBlock::begin_frame() {
    if (!device_fog_on) return;
    disable();
}

void FogBlock::apply_cached() {
    // A view's frame starts with the device fog off (the draws switch it on as they need it) and the
    // view's range on the device, where the texture fog's vertex stage reads it from the first draw.
    disable();
    put_range();
}

void FogBlock::put_range() {
    IDirect3DDevice9* d = device_object.device;
    if (!d) return;
    d->SetRenderState(D3DRS_FOGSTART, float_bits(start));
    d->SetRenderState(D3DRS_FOGEND, float_bits(end));
}

void FogBlock::set_linear(Colour new_colour, float new_start, float new_end) {
    // Only the colour is baked into the ramp. Start and end reach the device through put_range(),
    // so changing them needs no refill.
    if (new_colour.r != colour.r || new_colour.g != colour.g || new_colour.b != colour.b || new_colour.a != colour.a)
        ramp_valid = 0;
    colour = new_colour;
    start = new_start;
    end = new_end;
}

void FogBlock::set_density(Colour new_colour, float new_density, float new_p3, float new_p2, const float* bounds) {
    colour = new_colour;
    density = new_density;
    p3 = new_p3;
    p2 = new_p2;
    if (bounds) std::memcpy(scene_bounds, bounds, sizeof scene_bounds);
    else std::memset(scene_bounds, 0, sizeof scene_bounds);
    // The height fog's layer: p3 its bottom, p2 its top, fitted to the scene's box.
    if (bounds) {
        // Without a box this is skipped and the height fog keeps the layer and range it had.
        uint32_t argb = 0;
        new_colour.to_argb(argb);
        set_height_fog(argb, new_density, new_p3, new_p2, bounds, bounds + 3);
    }
}
