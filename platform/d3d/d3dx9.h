#pragma once
// The few D3DX9 helpers the renderer calls: the matrix stack, texture creation with checked sizes and the
// DirectX error texts.
#include "platform/d3d/d3d9.h"

namespace d3d {

class ID3DXMatrixStack : public IUnknown {
public:
    virtual HRESULT Pop() = 0;
    virtual HRESULT Push() = 0; // duplicates the top
    virtual HRESULT LoadIdentity() = 0;
    virtual HRESULT LoadMatrix(const D3DMATRIX* matrix) = 0;
    virtual HRESULT MultMatrix(const D3DMATRIX* matrix) = 0;      // top = top × matrix
    virtual HRESULT MultMatrixLocal(const D3DMATRIX* matrix) = 0; // top = matrix × top
    virtual D3DMATRIX* GetTop() = 0;
};

HRESULT D3DXCreateMatrixStack(uint32_t flags, ID3DXMatrixStack** stack);

// CreateTexture with D3DX's adjustments: a size of 0 becomes 1, levels 0 means a full chain.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

// Name of a Direct3D result code ("D3DERR_INVALIDCALL"), or null for a code it does not know.
const char* DXGetErrorString9(HRESULT hr);

// Matrix helpers shared by the layer (row vectors).
D3DMATRIX matrix_identity();
D3DMATRIX matrix_multiply(const D3DMATRIX& a, const D3DMATRIX& b); // a × b

} // namespace d3d
