#pragma once
// What a draw sees of the device. The device keeps one DeviceState; the GL backend hands it to the
// layer's fixed-function pipeline (shaders/ffp_pipeline.h) at every draw without a shader bound. No GL
// header here.
#include "platform/d3d/d3d9.h"

#include <vector>

namespace d3d {

struct LightSlot {
    D3DLIGHT9 light{};
    bool set = false;     // SetLight was called for this index
    bool enabled = false; // LightEnable(index, TRUE)
};

/// Plain state of one device. Bound objects are borrowed views of the device's own references.
struct DeviceState {
    uint32_t render_states[render_state_count]{};
    uint32_t stage_states[max_texture_stages][texture_stage_state_count]{};
    uint32_t sampler_states[max_samplers][sampler_state_count]{};
    D3DMATRIX view{};
    D3DMATRIX projection{};
    D3DMATRIX world[max_world_matrices]{};
    D3DMATRIX texture_transform[max_texture_stages]{};
    std::vector<LightSlot> lights; // by light index
    D3DMATERIAL9 material{};
    float clip_planes[6][4]{};
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    uint32_t fvf = 0;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexShader9* vertex_shader = nullptr;
    IDirect3DPixelShader9* pixel_shader = nullptr;
    IDirect3DBaseTexture9* textures[max_texture_stages]{};
    uint32_t target_width = 0; // size of render target 0
    uint32_t target_height = 0;
};

// Attribute locations every program uses (fixed-function and shaders alike).
enum VertexAttribute : uint32_t {
    attr_position = 0,      // float3 (xyz), float4 (xyzrhw or xyzw)
    attr_blend_weight = 1,  // up to 4 floats
    attr_blend_indices = 2, // UBYTE4 as 4 floats (0 .. 255)
    attr_normal = 3,
    attr_point_size = 4,
    attr_diffuse = 5,   // D3DCOLOR as normalised RGBA (already swizzled from BGRA)
    attr_specular = 6,  // the same
    attr_texcoord0 = 7, // texture coordinate set i at 7 + i, i = 0 .. 7
    attr_tangent = 15,
    attribute_count = 16,
};

// The layout of the vertices of one draw, from the FVF code or the declaration.
struct VertexLayout {
    uint32_t present = 0;        // bit (1 << VertexAttribute) per attribute the vertices carry
    bool pretransformed = false; // D3DFVF_XYZRHW or D3DDECLUSAGE_POSITIONT
    uint8_t blend_weights = 0;   // number of blend weights (0 .. 4), without the last-beta indices
    bool blend_indices = false;  // indexed blending (D3DFVF_LASTBETA_UBYTE4 or a BLENDINDICES element)
    uint8_t texcoord_count = 0;  // texture coordinate sets
    uint8_t texcoord_size[8]{};  // components of each set (1 .. 4)
    uint32_t stride = 0;
    bool points = false; // the draw is a point list (set by the backend per draw)
};

// The layout a draw would use for an FVF code (also what SetFVF devices derive at draw time).
VertexLayout layout_from_fvf(uint32_t fvf);
// The layout of a declaration's stream-0 elements (up to the end marker).
VertexLayout layout_from_declaration(const D3DVERTEXELEMENT9* elements);
// Byte size of one vertex of an FVF code.
uint32_t fvf_stride(uint32_t fvf);

} // namespace d3d
