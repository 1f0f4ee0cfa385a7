// The Direct3D interface: adapters, display modes, format checks and device creation.
#include "platform/d3d/direct3d.h"
#include "platform/d3d/device.h"
#include "platform/d3d/format_info.h"
#include "platform/native_window.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace d3d {

namespace {

// Read once per Direct3DCreate9 call. An existing Direct3D keeps the kind it was built with, so
// changing this does not switch it.
Backend chosen_backend = Backend::gl;
NullDeviceKnobs knobs;
// False until the first reset, so the default null adapter is built on first use and not during
// static initialisation.
bool knobs_ready = false;

// Width and height pairs, shared by the null device's mode list and the GL adapters.
constexpr uint32_t preset_sizes[2][2] = {{800, 600}, {1024, 768}};

std::vector<D3DDISPLAYMODE> null_modes() {
    std::vector<D3DDISPLAYMODE> modes;
    for (auto& s : preset_sizes) modes.push_back({s[0], s[1], 60, D3DFMT_X8R8G8B8});
    return modes;
}

// Cuts text to size - 1 characters so the terminator always fits: "abcdef" into 4 bytes becomes
// "abc" and a 0. The size must be at least 1, because size - 1 is unsigned and would wrap.
void copy_text(char* out, size_t size, const std::string& text) {
    size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// The game offers only the two preset sizes; each is listed at every rate the display has for that size,
// or at the desktop rate when the display lacks it (the frame is then scaled into a desktop-sized window).
AdapterDescription gl_adapter(int display) {
    // These starting values stand if the query below writes nothing.
    platform::DisplayMode desktop{1024, 768, 60};
    platform::display_desktop_mode(display, desktop);
    // A rate of 0 or less counts as unknown and becomes 60; casting a negative rate to unsigned
    // would give a huge number.
    uint32_t desktop_rate = desktop.refresh > 0 ? uint32_t(desktop.refresh) : 60;
    std::vector<platform::DisplayMode> available = platform::display_modes(display);
    std::vector<D3DDISPLAYMODE> modes;
    for (auto& size : preset_sizes) {
        // The set drops duplicate rates and sorts them, so a display that reports 1024x768 at 75,
        // 60 and 60 Hz yields two modes, 60 then 75.
        std::set<uint32_t> rates;
        for (const auto& m : available)
            if (uint32_t(m.width) == size[0] && uint32_t(m.height) == size[1] && m.refresh > 0)
                rates.insert(uint32_t(m.refresh));
        // Keeps both sizes in the list whatever the display reports: a 144 Hz desktop without
        // 800x600 still gets 800x600 at 144.
        if (rates.empty()) rates.insert(desktop_rate);
        for (uint32_t r : rates) modes.push_back({size[0], size[1], r, D3DFMT_X8R8G8B8});
    }
    // The desktop keeps its real size here, so it need not match an entry in modes.
    D3DDISPLAYMODE desk{uint32_t(desktop.width), uint32_t(desktop.height), desktop_rate, D3DFMT_X8R8G8B8};
    return standard_adapter("OpenGL 3.3 on " + platform::display_name(display), modes, desk);
}

} // namespace

// Capabilities shared by the null and GL adapters. Fields not assigned stay zero from the
// initialiser, among them AdapterOrdinal, which the Direct3D constructor fills in. A program picks
// its rendering paths from these values, so a bit set here is a promise the device has to keep.
D3DCAPS9 standard_caps() {
    D3DCAPS9 c{};
    c.DeviceType = D3DDEVTYPE_HAL;
    c.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANCALIBRATEGAMMA | D3DCAPS2_DYNAMICTEXTURES;
    c.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.CursorCaps = D3DCURSORCAPS_COLOR;
    // CreateDevice tests D3DDEVCAPS_HWTRANSFORMANDLIGHT: without that bit it refuses hardware and
    // mixed vertex processing.
    c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                          D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_CLIPTLVERTS | D3DPMISCCAPS_TSSARGTEMP |
                          D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_SEPARATEALPHABLEND | D3DPMISCCAPS_PERSTAGECONSTANT;
    c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                   D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ANISOTROPY |
                   D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_SCISSORTEST |
                   D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
    c.ZCmpCaps = c.AlphaCmpCaps = D3DPCMPCAPS_ALL;
    c.SrcBlendCaps = c.DestBlendCaps = 0x3FFF;
    c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                  D3DPSHADECAPS_FOGGOURAUD;
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                    D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP |
                    D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPVOLUMEMAP;
    uint32_t filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
                       D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                       D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    c.TextureFilterCaps = c.CubeTextureFilterCaps = filters;
    c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                           D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
    c.LineCaps = 0x1F;
    c.MaxTextureWidth = c.MaxTextureHeight = 4096;
    c.MaxVolumeExtent = 256;
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = 4096;
    c.MaxAnisotropy = 16;
    c.MaxVertexW = 1e10f;
    c.GuardBandLeft = c.GuardBandTop = -32768.0f;
    c.GuardBandRight = c.GuardBandBottom = 32768.0f;
    c.StencilCaps = D3DSTENCILCAPS_ALL | D3DSTENCILCAPS_TWOSIDED;
    // The low part of FVFCaps is the number of texture coordinate sets, 8, in step with
    // attr_texcoord0 and the seven locations after it.
    c.FVFCaps = 8 | D3DFVFCAPS_PSIZE;
    c.TextureOpCaps = 0;
    // Collects the bits texop_cap gives for each operation up to and including D3DTOP_LERP, the
    // last one. An operation for which it returns 0 is not advertised.
    for (D3DTEXTUREOP op = D3DTOP_DISABLE; op <= D3DTOP_LERP; ++op) c.TextureOpCaps |= texop_cap(op);
    c.MaxTextureBlendStages = 8;
    c.MaxSimultaneousTextures = 8;
    c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                             D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER | D3DVTXPCAPS_TEXGEN_SPHEREMAP;
    c.MaxActiveLights = 8;
    c.MaxUserClipPlanes = 6;
    // Up to four matrices can be blended per vertex, while the index limit of 0 below tells
    // programs that indexed blending is not offered.
    c.MaxVertexBlendMatrices = 4;
    c.MaxVertexBlendMatrixIndex = 0;
    c.MaxPointSize = 64.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    // A limit above 0xFFFF tells programs that 32-bit indices can be used.
    c.MaxVertexIndex = 0xFFFFFF;
    c.MaxStreams = 16;
    c.MaxStreamStride = 255;
    c.VertexShaderVersion = D3DVS_VERSION(2, 0);
    c.MaxVertexShaderConst = 256;
    c.PixelShaderVersion = D3DPS_VERSION(2, 0);
    c.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET | D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
    c.NumberOfAdaptersInGroup = 1;
    c.NumSimultaneousRTs = 1;
    c.StretchRectFilterCaps =
        D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    return c;
}

// Builds an adapter from the three things that differ between backends; the driver name, caps and
// format lists are common to all. The format queries and CreateDevice answer from these lists, so
// adding a format here is enough to make it reported as supported.
AdapterDescription standard_adapter(const std::string& description, const std::vector<D3DDISPLAYMODE>& modes,
                                    const D3DDISPLAYMODE& desktop) {
    AdapterDescription a;
    a.description = description;
    a.driver = "tidewild";
    a.modes = modes;
    a.desktop = desktop;
    a.caps = standard_caps();
    // Pairs of display format and back buffer format, in that order. CheckDeviceType matches the
    // whole pair, so an X8R8G8B8 display accepts an A8R8G8B8 back buffer but not the reverse.
    a.device_types = {{D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8}, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8},
                      {D3DFMT_R5G6B5, D3DFMT_R5G6B5},     {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5},
                      {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5}, {D3DFMT_A2R10G10B10, D3DFMT_A2R10G10B10}};
    a.render_target_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,     D3DFMT_X1R5G5B5,
                               D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A2R10G10B10};
    a.depth_formats = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16, D3DFMT_D32};
    // The default list in CheckDeviceFormat, used when neither the usage nor the resource type
    // selects another.
    a.texture_formats = {D3DFMT_A8R8G8B8,    D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,       D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                         D3DFMT_A4R4G4B4,    D3DFMT_X4R4G4B4, D3DFMT_R8G8B8,       D3DFMT_A8,       D3DFMT_L8,
                         D3DFMT_A8L8,        D3DFMT_V8U8,     D3DFMT_DXT1,         D3DFMT_DXT3,     D3DFMT_DXT5,
                         D3DFMT_A2R10G10B10, D3DFMT_R32F,     D3DFMT_A16B16G16R16F};
    a.cube_texture_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4,
                              D3DFMT_DXT1,     D3DFMT_DXT3,     D3DFMT_DXT5};
    // Volumes hold no compressed blocks (S3TC is a 2D-only GL format).
    a.volume_texture_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8,     D3DFMT_L8};
    return a;
}

// Returns the shared object itself, so callers can edit it. Edits to adapters count only for a
// later Direct3DCreate9, which copies the list, while create_device_result is read at each
// CreateDevice.
NullDeviceKnobs& null_device_knobs() {
    if (!knobs_ready) reset_null_device_knobs();
    return knobs;
}

// Assigns over the same object, so a reference from null_device_knobs stays valid and sees the
// defaults again. References to its old adapters do not survive.
void reset_null_device_knobs() {
    knobs = NullDeviceKnobs{};
    knobs.adapters.push_back(standard_adapter("Null device", null_modes(), {1024, 768, 60, D3DFMT_X8R8G8B8}));
    // Stops the getter from resetting again, which would throw away the caller's edits.
    knobs_ready = true;
}

void set_backend(Backend backend) { chosen_backend = backend; }
Backend current_backend() { return chosen_backend; }

// Returns null for another SDK version, or when the GL backend finds no display. The null backend
// is handled before any display query, so it works on a machine without a screen.
IDirect3D9* Direct3DCreate9(uint32_t sdk_version) {
    if (sdk_version != D3D_SDK_VERSION) return nullptr;
    if (chosen_backend == Backend::null) return new Direct3D(Backend::null, null_device_knobs().adapters);
    int count = platform::display_count();
    if (count <= 0) return nullptr;
    std::vector<AdapterDescription> adapters;
    // Adapter index and display index are the same number.
    for (int i = 0; i < count; ++i) adapters.push_back(gl_adapter(i));
    return new Direct3D(Backend::gl, std::move(adapters));
}

// ---- Direct3D ----

Direct3D::Direct3D(Backend backend_kind, std::vector<AdapterDescription> list)
    : kind(backend_kind), adapters(std::move(list)) {
    // Every description starts with ordinal 0. Here it becomes the list position, the same index
    // the methods below take, so the second display reports 1.
    for (uint32_t i = 0; i < adapters.size(); ++i) adapters[i].caps.AdapterOrdinal = i;
}

uint32_t Direct3D::Release() {
    // The count is copied because refs is a member and cannot be read once the object is deleted.
    uint32_t left = --refs;
    if (left == 0) delete this;
    return left;
}

// The one bounds check for adapter indices: out of range gives null, which callers turn into an
// error or a count of 0. The pointer leads into this object's own list and must not outlive it.
const AdapterDescription* Direct3D::adapter(uint32_t index) const {
    return index < adapters.size() ? &adapters[index] : nullptr;
}

bool Direct3D::accepts(const std::vector<D3DFORMAT>& list, D3DFORMAT format) const {
    return std::find(list.begin(), list.end(), format) != list.end();
}

uint32_t Direct3D::GetAdapterCount() { return uint32_t(adapters.size()); }

// The second parameter is ignored.
HRESULT Direct3D::GetAdapterIdentifier(uint32_t index, uint32_t, D3DADAPTER_IDENTIFIER9* out) {
    const AdapterDescription* a = adapter(index);
    if (!a || !out) return D3DERR_INVALIDCALL;
    // Clears the fields that are not filled below, so the caller never reads stale bytes.
    std::memset(out, 0, sizeof *out);
    copy_text(out->Driver, sizeof out->Driver, a->driver);
    copy_text(out->Description, sizeof out->Description, a->description);
    // Display names count from 1: index 0 becomes "DISPLAY1".
    copy_text(out->DeviceName, sizeof out->DeviceName, "DISPLAY" + std::to_string(index + 1));
    return D3D_OK;
}

// A bad index and a format without modes both give 0. Valid mode numbers for EnumAdapterModes run
// from 0 to this count minus 1.
uint32_t Direct3D::GetAdapterModeCount(uint32_t index, D3DFORMAT format) {
    const AdapterDescription* a = adapter(index);
    if (!a) return 0;
    return uint32_t(std::count_if(a->modes.begin(), a->modes.end(),
                                  [format](const D3DDISPLAYMODE& m) { return m.Format == format; }));
}

// The mode number counts only modes of the requested format, not positions in the full list.
HRESULT Direct3D::EnumAdapterModes(uint32_t index, D3DFORMAT format, uint32_t mode, D3DDISPLAYMODE* out) {
    const AdapterDescription* a = adapter(index);
    if (!a || !out) return D3DERR_INVALIDCALL;
    uint32_t n = 0;
    for (const D3DDISPLAYMODE& m : a->modes) {
        if (m.Format != format) continue;
        // n advances only on a matching format. With X8R8G8B8, R5G6B5, X8R8G8B8 in the list,
        // asking for X8R8G8B8 mode 1 returns the third entry.
        if (n++ == mode) {
            *out = m;
            return D3D_OK;
        }
    }
    // The mode number is past the last match.
    return D3DERR_INVALIDCALL;
}

// Returns the desktop mode recorded when the adapter list was built; the display is not asked
// again.
HRESULT Direct3D::GetAdapterDisplayMode(uint32_t index, D3DDISPLAYMODE* out) {
    const AdapterDescription* a = adapter(index);
    if (!a || !out) return D3DERR_INVALIDCALL;
    *out = a->desktop;
    return D3D_OK;
}

// A bad index or a type other than HAL is an invalid call, while a valid question with a negative
// answer gives D3DERR_NOTAVAILABLE. The windowed flag plays no part.
HRESULT Direct3D::CheckDeviceType(uint32_t index, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT back_buffer, BOOL) {
    const AdapterDescription* a = adapter(index);
    if (!a || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    for (const auto& p : a->device_types)
        if (p.first == display && p.second == back_buffer) return D3D_OK;
    return D3DERR_NOTAVAILABLE;
}

// Picks one format list from usage and resource type, then looks check up in it. The display
// format is ignored. Depth usage is tested before render target usage, so it wins if both are set.
HRESULT Direct3D::CheckDeviceFormat(uint32_t index, D3DDEVTYPE type, D3DFORMAT, uint32_t usage,
                                    D3DRESOURCETYPE resource, D3DFORMAT check) {
    const AdapterDescription* a = adapter(index);
    if (!a || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    const std::vector<D3DFORMAT>* list = &a->texture_formats;
    if (usage & D3DUSAGE_DEPTHSTENCIL) list = &a->depth_formats;
    else if (usage & D3DUSAGE_RENDERTARGET) {
        // A render target texture has to pass two lists, this one and that of its resource type.
        // R32F is a texture format but fails here; A2R10G10B10 passes here, yet fails as a cube
        // texture.
        if (!accepts(a->render_target_formats, check)) return D3DERR_NOTAVAILABLE;
        // A plain surface is never sampled as a texture, so the render target list alone decides.
        if (resource == D3DRTYPE_SURFACE) return D3D_OK;
    }
    // Cube and volume types replace whichever list was chosen above, the depth list included, so a
    // D24S8 cube texture is reported as unavailable.
    if (resource == D3DRTYPE_CUBETEXTURE) list = &a->cube_texture_formats;
    if (resource == D3DRTYPE_VOLUMETEXTURE) list = &a->volume_texture_formats;
    return accepts(*list, check) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Checks each format on its own; any listed render target goes with any listed depth format, such
// as R5G6B5 with D24S8.
HRESULT Direct3D::CheckDepthStencilMatch(uint32_t index, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT render_target,
                                         D3DFORMAT depth) {
    const AdapterDescription* a = adapter(index);
    if (!a || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (!accepts(a->render_target_formats, render_target) || !accepts(a->depth_formats, depth))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(uint32_t index, D3DDEVTYPE type, D3DCAPS9* caps) {
    const AdapterDescription* a = adapter(index);
    if (!a || !caps || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    *caps = a->caps;
    return D3D_OK;
}

// Validates the request, then builds the device in two steps. On success the caller's parameters
// are overwritten with the ones the device holds.
HRESULT Direct3D::CreateDevice(uint32_t index, D3DDEVTYPE type, WindowHandle focus_window, uint32_t behaviour,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** out) {
    const AdapterDescription* a = adapter(index);
    // Tested before the other arguments because it is written next; from then on each failure
    // leaves the caller with a null device.
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!a || !parameters || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    // Exactly one of the three processing flags must be set. None leaves 0, and two leave a
    // combined value that equals no single flag, so both cases fail below. Other behaviour bits
    // are not checked here and go on to the device.
    uint32_t processing = behaviour & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                       D3DCREATE_MIXED_VERTEXPROCESSING);
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && !(a->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
        return D3DERR_INVALIDCALL;
    if (!parameters->Windowed) {
        // Full screen needs one of the adapter's modes (a rate of 0 takes any).
        bool listed = false;
        for (const D3DDISPLAYMODE& m : a->modes) {
            // Size and rate are compared, not the format. With 1024x768 listed only at 60 Hz, a
            // request for 0 or 60 passes and one for 75 is refused.
            listed |= m.Width == parameters->BackBufferWidth && m.Height == parameters->BackBufferHeight &&
                      (parameters->FullScreen_RefreshRateInHz == 0 ||
                       parameters->FullScreen_RefreshRateInHz == m.RefreshRate);
        }
        if (!listed) return D3DERR_INVALIDCALL;
    }
    // The depth format matters only when the device is to create its own depth buffer.
    if (parameters->EnableAutoDepthStencil && !accepts(a->depth_formats, parameters->AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    // Lets the null backend simulate a failed creation. It comes after the argument checks, so a
    // bad request still gets D3DERR_INVALIDCALL.
    if (kind == Backend::null && FAILED(null_device_knobs().create_device_result))
        return null_device_knobs().create_device_result;
    auto backend = kind == Backend::null ? make_null_backend() : make_gl_backend();
    auto* device = new Device(this, index, type, focus_window, behaviour, a->caps, std::move(backend));
    // The constructor cannot return an error code, so the part that can fail is a separate call.
    HRESULT hr = device->create(*parameters);
    if (FAILED(hr)) {
        // The caller's pointer is still null, so the half-built device must be let go here or it
        // would leak.
        device->Release();
        return hr;
    }
    *parameters = device->present_parameters;
    *out = device;
    return D3D_OK;
}

} // namespace d3d
