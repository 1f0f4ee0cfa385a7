#pragma once
// The adapters a Direct3D interface reports, and the knobs of the null backend's adapter that tests turn
// to reach the device's rarer paths (no hardware transform, missing formats, lost devices, failures).
#include "platform/d3d/d3d9.h"

#include <string>
#include <utility>
#include <vector>

namespace d3d {

struct AdapterDescription {
    std::string description;
    std::string driver;
    std::vector<D3DDISPLAYMODE> modes; // every display format, in the order EnumAdapterModes gives them
    D3DDISPLAYMODE desktop{};
    D3DCAPS9 caps{};
    // Format checks: (display format, back-buffer format) pairs CheckDeviceType accepts; formats
    // CheckDeviceFormat accepts as render targets, depth-stencil and textures; CheckDepthStencilMatch
    // accepts every listed depth format.
    std::vector<std::pair<D3DFORMAT, D3DFORMAT>> device_types;
    std::vector<D3DFORMAT> render_target_formats;
    std::vector<D3DFORMAT> depth_formats;
    std::vector<D3DFORMAT> texture_formats;
    std::vector<D3DFORMAT> cube_texture_formats;
    std::vector<D3DFORMAT> volume_texture_formats;
};

// The capabilities both backends report: vertex and pixel shaders 2.0, 8 stages, 8 lights,
// 6 user clip planes, cube maps, bump environment mapping.
D3DCAPS9 standard_caps();
// An adapter with the standard caps and formats and the given modes (X8R8G8B8 at each size and rate).
AdapterDescription standard_adapter(const std::string& description, const std::vector<D3DDISPLAYMODE>& modes,
                                    const D3DDISPLAYMODE& desktop);

struct NullDeviceKnobs {
    std::vector<AdapterDescription> adapters; // default: one adapter, 800×600 and 1024×768 at 60 Hz
    HRESULT create_device_result = D3D_OK;
    HRESULT cooperative_level = D3D_OK; // what TestCooperativeLevel answers
    HRESULT reset_result = D3D_OK;
    bool back_buffer_fails = false;
    bool depth_surface_fails = false;
    bool caps_fail = false;                         // IDirect3DDevice9::GetDeviceCaps
    uint32_t clip_plane_enable_limit = 6;           // CLIPPLANEENABLE with a bit at or above this fails
    std::vector<D3DFORMAT> failing_texture_formats; // CreateTexture fails for these
    // Counters the tests read.
    uint32_t presents = 0;
    uint32_t resets = 0;
    uint32_t clears = 0;
    uint32_t draws = 0;
    uint32_t vertex_buffers_created = 0;
    uint32_t index_buffers_created = 0;
};

// The knobs of the null backend (process-wide); reset restores the defaults and zeroes the counters.
NullDeviceKnobs& null_device_knobs();
void reset_null_device_knobs();

} // namespace d3d
