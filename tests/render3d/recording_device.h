/*
 * Stands in for a Direct3D 9 device, so that a test can run drawing code without graphics hardware
 * and then look at what it set and drew. The three kinds of state go through put() and get(),
 * which share one map of values and one of write counts. Transforms, textures, clip planes, light
 * switches and draw calls are kept in fields of their own, which tests read directly. Calling
 * forget() between two steps lets a test count only the writes of the second.
 */
#pragma once
// A device that keeps the states written to it and counts every write, for tests of the state caches.
// Everything else answers D3D_OK and does nothing.
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "platform/d3d/d3d9.h"

namespace test {

using namespace d3d;

// The test owns the object: AddRef and Release keep no count and never delete it, so it can live
// on the stack but must outlive the code that uses it.
class RecordingDevice final : public IDirect3DDevice9 {
public:
    // The kind is part of the key because the three groups number their states separately: the
    // same number can name both a render state and a sampler state.
    enum Kind { render, stage, sampler };
    using Key = std::tuple<Kind, uint32_t, uint32_t>; // kind, stage, state

    // The value the device holds, or -1 when it was never written.
    int64_t value(Kind kind, uint32_t stage, uint32_t state) const {
        auto it = values.find({kind, stage, state});
        return it == values.end() ? -1 : int64_t(it->second);
    }
    // Render states belong to no stage, so they are filed under stage 0, just as SetRenderState
    // does.
    int64_t rs(uint32_t state) const { return value(render, 0, state); }
    // The parameter named stage hides the enumerator of the same name, so the kind is fetched
    // through stage_kind().
    int64_t tss(uint32_t stage, uint32_t state) const { return value(stage_kind(), stage, state); }
    int64_t samp(uint32_t stage, uint32_t state) const { return value(sampler, stage, state); }
    // How often one state was written.
    uint32_t writes(Kind kind, uint32_t stage, uint32_t state) const {
        auto it = counts.find({kind, stage, state});
        return it == counts.end() ? 0 : it->second;
    }
    // Forgets how often states were written; the values stay.
    void forget() {
        counts.clear();
        total_writes = 0;
        transforms_set = 0;
    }

    std::map<Key, uint32_t> values;
    std::map<Key, uint32_t> counts;
    uint32_t total_writes = 0; // render, stage and sampler states
    uint32_t transforms_set = 0;
    // Direct3D numbers its world matrices from 256 to 511, so 512 slots hold them along with the
    // view, projection and texture transforms. A slot that was never set is all zeros, not an
    // identity matrix.
    D3DMATRIX transforms[512]{};
    // Borrowed pointers: no reference is taken, so a texture may be gone while its pointer is
    // still here.
    IDirect3DBaseTexture9* textures[8]{};
    uint32_t texture_sets = 0;
    uint32_t fvf = 0;
    // Draw calls in order: primitive type, indexed, first index (or vertex), primitive count, and for
    // indexed calls the lowest vertex and the vertex count.
    struct Draw {
        D3DPRIMITIVETYPE type;
        bool indexed;
        uint32_t first, count, min_vertex, vertices;
    };
    std::vector<Draw> draws;
    // When set, the number it points at (a view's draw counter) is noted at every draw.
    const int32_t* watched = nullptr;
    // Its entries line up with those of draws only if watched was set before the first draw.
    std::vector<int32_t> watched_at_draws;
    // Only on or off is kept, not which light was switched.
    std::vector<bool> light_switches; // every LightEnable, in order
    float clip_planes[6][4]{};
    uint32_t clip_plane_sets = 0;
    uint32_t materials_set = 0;
    uint32_t indexed_draws = 0;

    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t v) override { return put(render, 0, state, v); }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* v) override { return get(render, 0, state, v); }
    HRESULT SetTextureStageState(uint32_t s, D3DTEXTURESTAGESTATETYPE state, uint32_t v) override {
        return put(stage, s, state, v);
    }
    HRESULT GetTextureStageState(uint32_t s, D3DTEXTURESTAGESTATETYPE state, uint32_t* v) override {
        return get(stage, s, state, v);
    }
    HRESULT SetSamplerState(uint32_t s, D3DSAMPLERSTATETYPE state, uint32_t v) override {
        return put(sampler, s, state, v);
    }
    HRESULT GetSamplerState(uint32_t s, D3DSAMPLERSTATETYPE state, uint32_t* v) override {
        return get(sampler, s, state, v);
    }
    // The matrix is copied, so the caller may change its own afterwards; it must not be null. A
    // state of 512 or more is refused and not counted.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m) override {
        if (state >= 512) return D3DERR_INVALIDCALL;
        transforms[state] = *m;
        ++transforms_set;
        return D3D_OK;
    }
    // Hands back the matrix last set, or zeros if there was none.
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* m) override {
        if (state >= 512) return D3DERR_INVALIDCALL;
        *m = transforms[state];
        return D3D_OK;
    }
    // Stages from 8 up are counted but not stored. Setting the same texture again counts as well,
    // so repeated sets can be seen.
    HRESULT SetTexture(uint32_t s, IDirect3DBaseTexture9* t) override {
        if (s < 8) textures[s] = t;
        ++texture_sets;
        return D3D_OK;
    }
    // Tests read the code from the field; GetFVF does not report it.
    HRESULT SetFVF(uint32_t code) override {
        fvf = code;
        return D3D_OK;
    }
    HRESULT SetVertexShader(IDirect3DVertexShader9*) override { return D3D_OK; }
    HRESULT SetPixelShader(IDirect3DPixelShader9*) override { return D3D_OK; }

    // D3D_OK here means that the device is not lost, so code under test takes its normal path and
    // never starts a reset.
    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    uint32_t GetAvailableTextureMem() override { return 0; }
    // From here on, calls that should fill in a result or create an object leave the output
    // argument as it was. A caller that goes on to use it sees whatever it put there beforehand.
    HRESULT GetDirect3D(IDirect3D9**) override { return D3D_OK; }
    HRESULT GetDeviceCaps(D3DCAPS9*) override { return D3D_OK; }
    HRESULT GetDisplayMode(uint32_t, D3DDISPLAYMODE*) override { return D3D_OK; }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return D3D_OK; }
    HRESULT SetCursorProperties(uint32_t, uint32_t, IDirect3DSurface9*) override { return D3D_OK; }
    void SetCursorPosition(int32_t, int32_t, uint32_t) override {}
    // Direct3D returns whether the cursor was visible before; 0 says that it was hidden.
    BOOL ShowCursor(BOOL) override { return 0; }
    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return D3D_OK; }
    HRESULT Present(const RECT*, const RECT*, WindowHandle, const void*) override { return D3D_OK; }
    HRESULT GetBackBuffer(uint32_t, uint32_t, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override { return D3D_OK; }
    void SetGammaRamp(uint32_t, uint32_t, const D3DGAMMARAMP*) override {}
    void GetGammaRamp(uint32_t, D3DGAMMARAMP*) override {}
    HRESULT CreateTexture(uint32_t, uint32_t, uint32_t, uint32_t, D3DFORMAT, D3DPOOL, IDirect3DTexture9**,
                          void*) override {
        return D3D_OK;
    }
    HRESULT CreateCubeTexture(uint32_t, uint32_t, uint32_t, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture9**,
                              void*) override {
        return D3D_OK;
    }
    HRESULT CreateVolumeTexture(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, D3DFORMAT, D3DPOOL,
                                IDirect3DVolumeTexture9**, void*) override {
        return D3D_OK;
    }
    HRESULT CreateVertexBuffer(uint32_t, uint32_t, uint32_t, D3DPOOL, IDirect3DVertexBuffer9**, void*) override {
        return D3D_OK;
    }
    HRESULT CreateIndexBuffer(uint32_t, uint32_t, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, void*) override {
        return D3D_OK;
    }
    HRESULT CreateRenderTarget(uint32_t, uint32_t, D3DFORMAT, D3DMULTISAMPLE_TYPE, uint32_t, BOOL, IDirect3DSurface9**,
                               void*) override {
        return D3D_OK;
    }
    HRESULT CreateDepthStencilSurface(uint32_t, uint32_t, D3DFORMAT, D3DMULTISAMPLE_TYPE, uint32_t, BOOL,
                                      IDirect3DSurface9**, void*) override {
        return D3D_OK;
    }
    HRESULT CreateOffscreenPlainSurface(uint32_t, uint32_t, D3DFORMAT, D3DPOOL, IDirect3DSurface9**, void*) override {
        return D3D_OK;
    }
    HRESULT UpdateSurface(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const POINT*) override { return D3D_OK; }
    HRESULT UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT GetFrontBufferData(uint32_t, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT StretchRect(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const RECT*,
                        D3DTEXTUREFILTERTYPE) override {
        return D3D_OK;
    }
    HRESULT ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR) override { return D3D_OK; }
    HRESULT SetRenderTarget(uint32_t, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT GetRenderTarget(uint32_t, IDirect3DSurface9**) override { return D3D_OK; }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9**) override { return D3D_OK; }
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT Clear(uint32_t, const D3DRECT*, uint32_t, D3DCOLOR, float, uint32_t) override { return D3D_OK; }
    // The stored transforms do not change; only SetTransform writes them.
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT SetViewport(const D3DVIEWPORT9*) override { return D3D_OK; }
    HRESULT GetViewport(D3DVIEWPORT9*) override { return D3D_OK; }
    // Only the number of calls is kept, not the material's contents.
    HRESULT SetMaterial(const D3DMATERIAL9*) override {
        ++materials_set;
        return D3D_OK;
    }
    HRESULT GetMaterial(D3DMATERIAL9*) override { return D3D_OK; }
    HRESULT SetLight(uint32_t, const D3DLIGHT9*) override { return D3D_OK; }
    HRESULT GetLight(uint32_t, D3DLIGHT9*) override { return D3D_OK; }
    HRESULT LightEnable(uint32_t, BOOL on) override {
        // BOOL is an integer type, so any value other than zero counts as on.
        light_switches.push_back(on != 0);
        return D3D_OK;
    }
    HRESULT GetLightEnable(uint32_t, BOOL*) override { return D3D_OK; }
    // Each plane is four floats, copied out of the caller's array. Planes from 6 up are counted
    // but not stored.
    HRESULT SetClipPlane(uint32_t i, const float* plane) override {
        if (i < 6) std::memcpy(clip_planes[i], plane, sizeof clip_planes[i]);
        ++clip_plane_sets;
        return D3D_OK;
    }
    HRESULT GetClipPlane(uint32_t, float*) override { return D3D_OK; }
    HRESULT SetScissorRect(const RECT*) override { return D3D_OK; }
    HRESULT GetScissorRect(RECT*) override { return D3D_OK; }
    HRESULT GetTexture(uint32_t, IDirect3DBaseTexture9**) override { return D3D_OK; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t first, uint32_t count) override {
        // The two zeros fill min_vertex and vertices, which this kind of call does not have; first
        // is a vertex here, not an index.
        draws.push_back({type, false, first, count, 0, 0});
        if (watched) watched_at_draws.push_back(*watched);
        return D3D_OK;
    }
    // The interface passes the vertex range before the start index and the primitive count, while
    // Draw holds them the other way round. The base vertex has no name and is not recorded.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t, uint32_t min_vertex, uint32_t vertices, uint32_t first,
                                 uint32_t count) override {
        draws.push_back({type, true, first, count, min_vertex, vertices});
        ++indexed_draws;
        if (watched) watched_at_draws.push_back(*watched);
        return D3D_OK;
    }
    // Draws from the caller's own memory are not entered in draws and do not note the watched
    // number.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, uint32_t, const void*, uint32_t) override { return D3D_OK; }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, uint32_t, uint32_t, uint32_t, const void*, D3DFORMAT, const void*,
                                   uint32_t) override {
        return D3D_OK;
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**) override { return D3D_OK; }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return D3D_OK; }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9**) override { return D3D_OK; }
    HRESULT GetFVF(uint32_t*) override { return D3D_OK; }
    HRESULT CreateVertexShader(const uint32_t*, IDirect3DVertexShader9**) override { return D3D_OK; }
    HRESULT GetVertexShader(IDirect3DVertexShader9**) override { return D3D_OK; }
    HRESULT SetVertexShaderConstantF(uint32_t, const float*, uint32_t) override { return D3D_OK; }
    HRESULT GetVertexShaderConstantF(uint32_t, float*, uint32_t) override { return D3D_OK; }
    HRESULT SetVertexShaderConstantI(uint32_t, const int32_t*, uint32_t) override { return D3D_OK; }
    HRESULT SetVertexShaderConstantB(uint32_t, const BOOL*, uint32_t) override { return D3D_OK; }
    // Buffers, strides and indices are not recorded, so a test can tell what range was drawn but
    // not from which buffer.
    HRESULT SetStreamSource(uint32_t, IDirect3DVertexBuffer9*, uint32_t, uint32_t) override { return D3D_OK; }
    HRESULT GetStreamSource(uint32_t, IDirect3DVertexBuffer9**, uint32_t*, uint32_t*) override { return D3D_OK; }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return D3D_OK; }
    HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return D3D_OK; }
    HRESULT CreatePixelShader(const uint32_t*, IDirect3DPixelShader9**) override { return D3D_OK; }
    HRESULT GetPixelShader(IDirect3DPixelShader9**) override { return D3D_OK; }
    HRESULT SetPixelShaderConstantF(uint32_t, const float*, uint32_t) override { return D3D_OK; }
    HRESULT GetPixelShaderConstantF(uint32_t, float*, uint32_t) override { return D3D_OK; }
    HRESULT SetPixelShaderConstantI(uint32_t, const int32_t*, uint32_t) override { return D3D_OK; }
    HRESULT SetPixelShaderConstantB(uint32_t, const BOOL*, uint32_t) override { return D3D_OK; }

private:
    static Kind stage_kind() { return stage; }
    // Every write of a state ends here, so the total always grows together with the count of a
    // single state. A state's first write starts its count at 0, because the map creates a missing
    // entry with that value.
    HRESULT put(Kind kind, uint32_t s, uint32_t state, uint32_t v) {
        values[{kind, s, state}] = v;
        ++counts[{kind, s, state}];
        ++total_writes;
        return D3D_OK;
    }
    // A state that was never written reads as 0, where value() gives -1. Using find() adds no
    // entry, so a read cannot make a state look written.
    HRESULT get(Kind kind, uint32_t s, uint32_t state, uint32_t* v) const {
        auto it = values.find({kind, s, state});
        *v = it == values.end() ? 0 : it->second;
        return D3D_OK;
    }
};

} // namespace test
