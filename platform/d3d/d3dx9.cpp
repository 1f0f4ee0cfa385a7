// Matrix stack, checked texture creation and the error names.
#include "platform/d3d/d3dx9.h"

#include <vector>

namespace d3d {

// Small helpers over the device layer: 4×4 matrix maths, a reference-counted stack of matrices, a
// guarded texture call and a lookup from result code to text. The stack builds on the two matrix
// functions: it starts with one identity matrix, and its load and multiply calls change only the
// top entry, so a caller pushes before a change and pops to get the old matrix back. Bad pointers
// and a pop too many are reported as D3DERR_INVALIDCALL.
D3DMATRIX matrix_identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// With row vectors the product applies a first, then b. The result is built in its own matrix, so
// a caller may assign it over either input.
D3DMATRIX matrix_multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

namespace {

class MatrixStack final : public ID3DXMatrixStack {
public:
    MatrixStack() { stack.push_back(matrix_identity()); }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override {
        // The count is kept in a local because no member may be read once the object has deleted
        // itself.
        uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Pop() override {
        // The last matrix is never popped: every other method uses stack.back(), which needs a
        // non-empty vector.
        if (stack.size() <= 1) return D3DERR_INVALIDCALL;
        stack.pop_back();
        return D3D_OK;
    }
    HRESULT Push() override {
        stack.push_back(stack.back());
        return D3D_OK;
    }
    HRESULT LoadIdentity() override {
        stack.back() = matrix_identity();
        return D3D_OK;
    }
    HRESULT LoadMatrix(const D3DMATRIX* m) override {
        if (!m) return D3DERR_INVALIDCALL;
        stack.back() = *m;
        return D3D_OK;
    }
    // Applies m after the transform already on top. With a top that scales by 2 and an m that
    // moves x by 5, x = 1 becomes 1 * 2 + 5 = 7.
    HRESULT MultMatrix(const D3DMATRIX* m) override {
        if (!m) return D3DERR_INVALIDCALL;
        stack.back() = matrix_multiply(stack.back(), *m);
        return D3D_OK;
    }
    // Applies m before the top, in local space: the same matrices give (1 + 5) * 2 = 12.
    HRESULT MultMatrixLocal(const D3DMATRIX* m) override {
        if (!m) return D3DERR_INVALIDCALL;
        stack.back() = matrix_multiply(*m, stack.back());
        return D3D_OK;
    }
    // The pointer goes into the vector's storage, so a Push that reallocates it or a Pop of that
    // entry leaves it dangling. Fetch it again after either.
    D3DMATRIX* GetTop() override { return &stack.back(); }

private:
    std::vector<D3DMATRIX> stack;
    // Starts at 1, the reference the creator owns and must Release.
    uint32_t refs = 1;
};

} // namespace

HRESULT D3DXCreateMatrixStack(uint32_t, ID3DXMatrixStack** stack) {
    if (!stack) return D3DERR_INVALIDCALL;
    *stack = new MatrixStack;
    return D3D_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    // A zero width or height becomes 1, so 0 × 64 asks for 1 × 64; levels passes through
    // unchanged.
    return device->CreateTexture(width ? width : 1, height ? height : 1, levels, usage, format, pool, texture, nullptr);
}

const char* DXGetErrorString9(HRESULT hr) {
    struct Name {
        HRESULT code;
        const char* text;
    };
    static const Name names[] = {
        {D3D_OK, "S_OK"},
        {S_FALSE, "S_FALSE"},
        {E_FAIL, "E_FAIL"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT"},
        {D3DERR_UNSUPPORTEDCOLOROPERATION, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
        {D3DERR_UNSUPPORTEDCOLORARG, "D3DERR_UNSUPPORTEDCOLORARG"},
        {D3DERR_UNSUPPORTEDALPHAOPERATION, "D3DERR_UNSUPPORTEDALPHAOPERATION"},
        {D3DERR_UNSUPPORTEDALPHAARG, "D3DERR_UNSUPPORTEDALPHAARG"},
        {D3DERR_TOOMANYOPERATIONS, "D3DERR_TOOMANYOPERATIONS"},
        {D3DERR_CONFLICTINGTEXTUREFILTER, "D3DERR_CONFLICTINGTEXTUREFILTER"},
        {D3DERR_UNSUPPORTEDFACTORVALUE, "D3DERR_UNSUPPORTEDFACTORVALUE"},
        {D3DERR_CONFLICTINGRENDERSTATE, "D3DERR_CONFLICTINGRENDERSTATE"},
        {D3DERR_UNSUPPORTEDTEXTUREFILTER, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
        {D3DERR_CONFLICTINGTEXTUREPALETTE, "D3DERR_CONFLICTINGTEXTUREPALETTE"},
        {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR"},
        {D3DERR_NOTFOUND, "D3DERR_NOTFOUND"},
        {D3DERR_MOREDATA, "D3DERR_MOREDATA"},
        {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
        {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
        {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
        {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
        {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE"},
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
        {D3DERR_DRIVERINVALIDCALL, "D3DERR_DRIVERINVALIDCALL"},
        {D3DERR_WASSTILLDRAWING, "D3DERR_WASSTILLDRAWING"},
    };
    for (const Name& n : names)
        if (n.code == hr) return n.text;
    // A code outside the table gives null, so callers must check before printing.
    return nullptr;
}

} // namespace d3d
