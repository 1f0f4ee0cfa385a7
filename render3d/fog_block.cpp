/*
 * Keeps one set of fog parameters and sends it to Direct3D 9 as render states. The setters only
 * store values, so a change reaches the device at the next apply_mode or apply_cached. apply_mode
 * and off record the mode even while there is no device, and apply_cached replays that record once
 * there is one.
 */
#include "render3d/fog_block.h"

#include "platform/d3d/d3d9.h"
#include "render3d/d3d_values.h"
#include "render3d/device_object.h"

#include <cstring>

using namespace d3d;

void FogBlock::init() { *this = FogBlock{}; }

void FogBlock::deinit() { *this = FogBlock{}; }

void FogBlock::apply_cached() {
    if (applied_mode) apply_mode(applied_mode, argument, camera[0], camera[1], camera[2]);
    else off();
}

void FogBlock::apply_mode(int32_t mode, float new_argument, float x, float y, float z) {
    applied_mode = mode;
    argument = new_argument;
    camera[0] = x;
    camera[1] = y;
    camera[2] = z;
    IDirect3DDevice9* d = device_object.device;
    if (!d) return;
    uint32_t argb = 0;
    colour.to_argb(argb);
    uint32_t kind = mode == 1 ? D3DFOG_EXP : mode == 2 ? D3DFOG_EXP2 : D3DFOG_LINEAR;
    d->SetRenderState(D3DRS_FOGENABLE, 1);
    d->SetRenderState(D3DRS_FOGCOLOR, argb);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, kind);
    // Render states are 32-bit integers, so a float travels as its bit pattern; a plain conversion
    // would turn a density of 0.005 into 0.
    d->SetRenderState(D3DRS_FOGSTART, float_bits(start));
    d->SetRenderState(D3DRS_FOGEND, float_bits(end));
    d->SetRenderState(D3DRS_FOGDENSITY, float_bits(density));
}

void FogBlock::off() {
    applied_mode = 0;
    if (device_object.device) device_object.device->SetRenderState(D3DRS_FOGENABLE, 0);
}

void FogBlock::set_linear(Colour new_colour, float new_start, float new_end) {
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
}
