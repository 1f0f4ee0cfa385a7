// Vertex layouts from FVF codes and declarations.
#include "platform/d3d/device_state.h"

namespace d3d {

namespace {

// Two bits per set, from bit 16 up. Code 0 means two components, so a code that gives no sizes has
// plain 2D coordinates.
uint32_t texcoord_components(uint32_t fvf, uint32_t set) {
    switch ((fvf >> (set * 2 + 16)) & 3) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    default: return 1;
    }
}

} // namespace

// Has no failure result, unlike D3DXDeclaratorFromFVF: an unknown position adds no bit and no
// bytes, and counts too large are clamped. XYZ with a normal and one 2D texture set gives a stride
// of 12 + 12 + 8 = 32.
VertexLayout layout_from_fvf(uint32_t fvf) {
    VertexLayout l;
    uint32_t size = 0;
    uint32_t position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW || position == D3DFVF_XYZW) {
        l.present |= 1u << attr_position;
        l.pretransformed = position == D3DFVF_XYZRHW;
        size += 16;
    } else if (position >= D3DFVF_XYZ && position <= D3DFVF_XYZB5) {
        l.present |= 1u << attr_position;
        size += 12;
        uint32_t betas = position == D3DFVF_XYZ ? 0 : (position - D3DFVF_XYZRHW) / 2; // XYZB1 = 1 .. XYZB5 = 5
        bool last_is_indices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) && betas > 0;
        uint32_t weights = last_is_indices ? betas - 1 : betas;
        // XYZB5 without an index flag has 5 weights and is cut to 4 here. The size below still
        // counts all 5 betas, 20 bytes, so the fields after them keep their place in the stride.
        l.blend_weights = uint8_t(weights > 4 ? 4 : weights);
        if (weights) l.present |= 1u << attr_blend_weight;
        if (last_is_indices) {
            l.blend_indices = true;
            l.present |= 1u << attr_blend_indices;
        }
        size += betas * 4;
    }
    // The comma keeps both assignments under the if; a semicolon there would add the size for each
    // code.
    if (fvf & D3DFVF_NORMAL) l.present |= 1u << attr_normal, size += 12;
    if (fvf & D3DFVF_PSIZE) l.present |= 1u << attr_point_size, size += 4;
    if (fvf & D3DFVF_DIFFUSE) l.present |= 1u << attr_diffuse, size += 4;
    if (fvf & D3DFVF_SPECULAR) l.present |= 1u << attr_specular, size += 4;
    uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8) sets = 8;
    l.texcoord_count = uint8_t(sets);
    for (uint32_t i = 0; i < sets; ++i) {
        l.texcoord_size[i] = uint8_t(texcoord_components(fvf, i));
        l.present |= 1u << (attr_texcoord0 + i);
        size += l.texcoord_size[i] * 4;
    }
    l.stride = size;
    return l;
}

uint32_t fvf_stride(uint32_t fvf) { return layout_from_fvf(fvf).stride; }

namespace {

// Size in bytes. An unlisted type counts 0, so in layout_from_declaration it extends the stride no
// further than its own offset.
uint32_t decl_type_size(uint8_t type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    default: return 0;
    }
}

// The default covers the four-component types, packed colours and UBYTE4 included, and also any
// type not listed.
uint32_t decl_type_components(uint8_t type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 1;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_FLOAT16_2: return 2;
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N: return 3;
    default: return 4;
    }
}

} // namespace

VertexLayout layout_from_declaration(const D3DVERTEXELEMENT9* e) {
    VertexLayout l;
    if (!e) return l;
    // The end marker has stream 0xFF; the bound of 64 stops the walk in an array without one.
    for (uint32_t i = 0; i < 64 && e[i].Stream != 0xFF; ++i) {
        const D3DVERTEXELEMENT9& el = e[i];
        // Elements of other streams add neither attributes nor bytes to the stride.
        if (el.Stream != 0) continue;
        uint32_t end = el.Offset + decl_type_size(el.Type);
        // The stride is the furthest end, not a sum, so elements may come in any order or leave
        // gaps: FLOAT3 at 0 and FLOAT2 at 24 give 32. Padding after the last element is not
        // counted.
        if (end > l.stride) l.stride = end;
        switch (el.Usage) {
        case D3DDECLUSAGE_POSITIONT: l.pretransformed = true; [[fallthrough]];
        case D3DDECLUSAGE_POSITION:
            if (el.UsageIndex == 0) l.present |= 1u << attr_position;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            l.present |= 1u << attr_blend_weight;
            l.blend_weights = uint8_t(decl_type_components(el.Type));
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            l.present |= 1u << attr_blend_indices;
            l.blend_indices = true;
            break;
        case D3DDECLUSAGE_NORMAL:
            if (el.UsageIndex == 0) l.present |= 1u << attr_normal;
            break;
        case D3DDECLUSAGE_PSIZE: l.present |= 1u << attr_point_size; break;
        case D3DDECLUSAGE_COLOR:
            // Index 0 sets the diffuse bit and index 1 the bit after it, so the specular attribute
            // has to follow attr_diffuse.
            if (el.UsageIndex <= 1) l.present |= 1u << (attr_diffuse + el.UsageIndex);
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (el.UsageIndex < 8) {
                l.present |= 1u << (attr_texcoord0 + el.UsageIndex);
                l.texcoord_size[el.UsageIndex] = uint8_t(decl_type_components(el.Type));
                // The count is the highest index plus one: a lone TEXCOORD 2 gives 3, and the bits
                // in present tell which sets exist.
                if (el.UsageIndex + 1u > l.texcoord_count) l.texcoord_count = uint8_t(el.UsageIndex + 1);
            }
            break;
        case D3DDECLUSAGE_TANGENT: l.present |= 1u << attr_tangent; break;
        default: break;
        }
    }
    return l;
}

} // namespace d3d
