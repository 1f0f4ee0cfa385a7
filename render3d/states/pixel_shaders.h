#pragma once
// The four pixel shaders: the glow passes (offset taps, band, bright source) and the stand-in for user
// clip planes. Each is loaded from its SHADER\*.pso file on first use and kept until the device is reset.
//
/// The set owns its records and their shaders. The device, caps, render states, clip-plane count and
/// vertex shader manager it reads belong to the device object (see attach).
#include <cstdint>

namespace d3d {
class IDirect3DDevice9;
class IDirect3DPixelShader9;
struct D3DCAPS9;
} // namespace d3d

class RenderStates;
class Shader;

enum PixelShaderKind : int32_t {
    pixel_shader_none = 0,
    pixel_shader_clip = 1,      // "SHADER\clip_at.pso"
    pixel_shader_glow = 2,      // "SHADER\gloweff.pso": texture modes with high byte 3
    pixel_shader_glow_band = 3, // "SHADER\glowbnd.pso": texture mode 19
    pixel_shader_glow_clip = 4, // "SHADER\glowclip.pso": texture mode 20
};

struct PixelShaderRecord {
    int32_t texture_mode; // the key it was loaded for
    int32_t kind;
    int32_t index; // its place in the set
    d3d::IDirect3DPixelShader9* shader;
};

class PixelShaderSet {
public:
    static constexpr int32_t growth = 2;

    PixelShaderSet() = default;
    ~PixelShaderSet();
    PixelShaderSet(const PixelShaderSet&) = delete;
    PixelShaderSet& operator=(const PixelShaderSet&) = delete;

    // The device object's device and caps, its render states (texture factor), its count of usable user
    // clip planes (null: the caps' count) and its vertex shader manager (null: none). All borrowed.
    void attach(d3d::IDirect3DDevice9* device, const d3d::D3DCAPS9* caps, const RenderStates* states,
                const uint32_t* clip_planes, const Shader* shader_manager);

    // The shader of a draw, or null. The blend mode and the feature flags take no part.
    PixelShaderRecord* get(int vertex_kind, int32_t blend_mode, int32_t texture_mode, uint32_t flags);
    // The kind a draw needs (0: none).
    int32_t kind_for(int vertex_kind, int32_t texture_mode) const;
    // Pixel shader constants from register 0 for the record's kind; null does nothing.
    void set_constants(const PixelShaderRecord* record, bool tint);
    // Every record and shader goes (before a device reset, and before the set is freed).
    void release();

    PixelShaderRecord** records = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;

private:
    d3d::IDirect3DDevice9* device = nullptr;
    const d3d::D3DCAPS9* caps = nullptr;
    const RenderStates* states = nullptr;
    const uint32_t* clip_planes = nullptr;
    const Shader* shader_manager = nullptr;
};
