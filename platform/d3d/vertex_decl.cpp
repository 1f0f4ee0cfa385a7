// FVF codes to vertex declarations.
#include "platform/d3d/vertex_decl.h"

namespace d3d {

namespace {

// Relies on FLOAT1 to FLOAT4 being consecutive type codes, so components must be 1 to 4: 3 gives
// FLOAT1 + 2, which is FLOAT3.
constexpr uint8_t float_type(uint32_t components) { return uint8_t(D3DDECLTYPE_FLOAT1 + components - 1); }

} // namespace

HRESULT D3DXDeclaratorFromFVF(uint32_t fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) {
    if (!declaration) return D3DERR_INVALIDCALL;
    uint32_t n = 0;
    uint16_t offset = 0;
    // Elements are packed without gaps, so the order of the calls below is the byte order of the
    // vertex.
    auto add = [&](uint8_t type, uint8_t usage, uint8_t index, uint16_t size) {
        declaration[n++] = {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
        offset = uint16_t(offset + size);
    };
    uint32_t position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW) {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16);
    } else if (position == D3DFVF_XYZW) {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16);
    } else if (position >= D3DFVF_XYZ && position <= D3DFVF_XYZB5) {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
        uint32_t betas = position == D3DFVF_XYZ ? 0 : (position - D3DFVF_XYZRHW) / 2; // XYZB1 = 1 .. XYZB5 = 5
        uint32_t last = fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR);
        // A LASTBETA flag turns the last beta into packed indices: XYZB4 with one gives 3 weights
        // at offset 12 and the indices at 24.
        uint32_t weights = betas > 0 && last ? betas - 1 : betas;
        // Five weights, from XYZB5 without a LASTBETA flag, exceed FLOAT4. The position is already
        // written by now, so after a failure the array holds no complete declaration.
        if (weights > 4) return D3DERR_INVALIDCALL;
        if (weights) add(float_type(weights), D3DDECLUSAGE_BLENDWEIGHT, 0, uint16_t(weights * 4));
        if (betas > 0 && last)
            add(last == D3DFVF_LASTBETA_UBYTE4 ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES,
                0, 4);
    } else {
        return D3DERR_INVALIDCALL;
    }
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field has four bits, so codes for 9 to 15 sets can arrive.
    if (sets > 8) return D3DERR_INVALIDCALL;
    for (uint32_t i = 0; i < sets; ++i) {
        static constexpr uint32_t components[4] = {2, 3, 4, 1}; // the two bits of D3DFVF_TEXCOORDSIZEn
        uint32_t c = components[(fvf >> (16 + 2 * i)) & 3];
        add(float_type(c), D3DDECLUSAGE_TEXCOORD, uint8_t(i), uint16_t(c * 4));
    }
    // At most 15 elements come before the marker, well inside MAX_FVF_DECL_SIZE.
    declaration[n] = D3DDECL_END();
    return D3D_OK;
}

} // namespace d3d
