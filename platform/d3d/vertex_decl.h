#pragma once
// Vertex declarations from FVF codes, as D3DX makes them.
#include "platform/d3d/d3d9.h"

namespace d3d {

constexpr uint32_t MAX_FVF_DECL_SIZE = 65; // 64 elements and the end marker

// Fills `declaration` with the elements of an FVF code in stream 0, ended by D3DDECL_END(): position
// (POSITIONT for XYZRHW), blend weights and indices, normal, point size, diffuse (COLOR 0), specular
// (COLOR 1), then the texture coordinate sets. D3DERR_INVALIDCALL for a code without a position or with
// blend weights that do not fit an element.
HRESULT D3DXDeclaratorFromFVF(uint32_t fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]);

} // namespace d3d
