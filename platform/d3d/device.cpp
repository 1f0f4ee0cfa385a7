// The device: state, validation and resources; the backend mirrors what the GPU needs.
#include "platform/d3d/device.h"
#include "platform/byte_stream.h"
#include "platform/d3d/direct3d.h"
#include "platform/d3d/format_info.h"
#include "platform/d3d/window_image.h"

#include <algorithm>
#include <cstring>

namespace d3d {

namespace {

// Render states are stored as 32-bit words, so a float state is kept as its bit pattern, not as a
// converted number: float_bits(1.0f) is 0x3F800000. memcpy does this without breaking the aliasing
// rules.
uint32_t float_bits(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

// True when the parent was opened on the null backend. In that case the device takes several
// answers from null_device_knobs() and counts its calls there.
bool null_kind(const Direct3D* parent) { return parent->kind == Backend::null; }

// Points a counted slot at another object, or at nothing. The slot owns one reference to what it
// holds, so each binding in this device is changed through here and not by plain assignment.
template <class T>
void set_ref(T*& slot, T* value) {
    // AddRef comes before Release because slot and value may be the same object. If its last
    // reference were the slot's, releasing first would destroy it and leave value dangling.
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

// Accepts a rectangle that is not empty and lies wholly inside width by height; right and bottom
// are exclusive, so {0, 0, 640, 480} fits a 640 by 480 surface. The sign tests on left and top run
// first, so right and bottom are known to be positive when they are cast to unsigned.
bool valid_rect(const RECT& r, uint32_t width, uint32_t height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && uint32_t(r.right) <= width &&
           uint32_t(r.bottom) <= height;
}

Surface* as_surface(IDirect3DSurface9* s) { return static_cast<Surface*>(s); }

// Shared getter for bound objects. The caller receives its own reference and must release it. An
// empty slot is not an error: the result is D3D_OK with a null pointer.
template <class T>
HRESULT get_bound(T* bound, T** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = bound;
    if (bound) bound->AddRef();
    return D3D_OK;
}

} // namespace

// Number of vertices, or of indices for an indexed draw, that count primitives use. Four triangles
// take 12 as a list but 6 as a strip or fan, and four lines take 5 as a strip. An unknown type
// gives 0, which the draw calls turn into D3DERR_INVALIDCALL.
uint32_t primitive_vertex_count(D3DPRIMITIVETYPE type, uint32_t count) {
    switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
    }
}

Device::Device(Direct3D* d3d, uint32_t adapter_index, D3DDEVTYPE type, WindowHandle window, uint32_t flags,
               const D3DCAPS9& device_caps, std::unique_ptr<DeviceBackend> device_backend)
    : parent(d3d), adapter(adapter_index), device_type(type), focus_window(window), behaviour(flags), caps(device_caps),
      backend(std::move(device_backend)) {
    // The device keeps its Direct3D object alive; the matching Release is the last step of the
    // destructor.
    parent->AddRef();
    // The starting gamma ramp is the identity stretched to 16 bits: 257 maps 0 to 0, 128 to 32896
    // and 255 to exactly 65535.
    for (uint32_t i = 0; i < 256; ++i) gamma.red[i] = gamma.green[i] = gamma.blue[i] = uint16_t(i * 257);
}

// Drops the device's own references first, so that objects held only by its bindings go away
// normally. What is still tracked after that is held from outside and gets detached. The backend
// stops after all of this, and the parent is released last.
Device::~Device() {
    unbind_all();
    release_swap_chain();
    // Objects the game still holds outlive the device as memory only.
    while (first) {
        // The object is unlinked before detach runs, so first has already moved on and the loop
        // ends whatever detach does.
        Tracked* t = first;
        unlink(t);
        t->detach();
    }
    backend->stop();
    parent->Release();
}

// The count is copied to a local because the members no longer exist once the object has deleted
// itself.
uint32_t Device::Release() {
    uint32_t left = --refs;
    if (left == 0) delete this;
    return left;
}

// Puts the object at the head of the intrusive list that Reset searches for leftover default-pool
// resources and the destructor walks to detach survivors. The list holds no reference, so an
// object must be unlinked before its memory goes.
void Device::link(Tracked* t) {
    t->prev = nullptr;
    t->next = first;
    if (first) first->prev = t;
    first = t;
}

// Also harmless for an object that was never linked, as long as its two pointers are null: first
// is changed only if it really points at t. Clearing both pointers at the end makes a second
// unlink a no-op too.
void Device::unlink(Tracked* t) {
    if (t->prev) t->prev->next = t->next;
    else if (first == t) first = t->next;
    if (t->next) t->next->prev = t->prev;
    t->prev = t->next = nullptr;
}

// Second stage of construction, for the steps that can fail. The backend has to be started before
// the swap chain, because make_swap_chain asks it to create surfaces.
HRESULT Device::create(const D3DPRESENT_PARAMETERS& parameters) {
    present_parameters = parameters;
    if (!backend->start(*this)) return D3DERR_NOTAVAILABLE;
    HRESULT hr = make_swap_chain();
    if (FAILED(hr)) return hr;
    set_defaults();
    return D3D_OK;
}

// Builds the back buffer, front buffer and optional depth buffer from present_parameters, binds
// them and sets the viewport and scissor to the full size. Both create and Reset use it. Reset
// empties the old slots first, which matters because the new surfaces are assigned over the
// pointers without releasing anything.
HRESULT Device::make_swap_chain() {
    D3DPRESENT_PARAMETERS& p = present_parameters;
    // The correction is written to the stored parameters, not to the caller's, so GetBackBuffer
    // later checks its index against a count of at least 1.
    if (p.BackBufferCount == 0) p.BackBufferCount = 1;
    if (p.BackBufferCount > 3 || p.BackBufferWidth == 0 || p.BackBufferHeight == 0) return D3DERR_INVALIDCALL;
    // A back buffer needs a known colour format: zero bytes per pixel means the format table has
    // no plain pixel size for it, and depth formats are refused as well.
    if (format_info(p.BackBufferFormat).bytes_per_pixel == 0 || format_info(p.BackBufferFormat).depth)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    desc.Format = p.BackBufferFormat;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = D3DUSAGE_RENDERTARGET;
    desc.Pool = D3DPOOL_DEFAULT;
    desc.Width = p.BackBufferWidth;
    desc.Height = p.BackBufferHeight;
    back_buffer = new Surface(this, desc, true);
    backend->make_surface(*back_buffer);
    front_buffer = new Surface(this, desc, true);
    backend->make_surface(*front_buffer);
    if (p.EnableAutoDepthStencil) {
        FormatInfo info = format_info(p.AutoDepthStencilFormat);
        if (!info.depth) return D3DERR_INVALIDCALL;
        // The depth buffer reuses the descriptor of the colour buffers, so size, type and pool
        // match them; just format and usage change.
        desc.Format = p.AutoDepthStencilFormat;
        desc.Usage = D3DUSAGE_DEPTHSTENCIL;
        auto_depth = new Surface(this, desc, p.AutoDepthStencilFormat == D3DFMT_D16_LOCKABLE);
        backend->make_surface(*auto_depth);
    }
    // The chain's pointers keep the references from creation and the bindings add their own. The
    // game can therefore bind another target and later get this one back from GetBackBuffer.
    // Without an automatic depth buffer auto_depth is null and depth_stencil becomes null with it.
    set_ref(render_targets[0], back_buffer);
    set_ref(depth_stencil, auto_depth);
    state.target_width = p.BackBufferWidth;
    state.target_height = p.BackBufferHeight;
    state.viewport = {0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
    state.scissor = {0, 0, int32_t(p.BackBufferWidth), int32_t(p.BackBufferHeight)};
    return D3D_OK;
}

// Releases both the bindings and the chain's own pointers. A surface the game still holds survives
// this with the game's reference.
void Device::release_swap_chain() {
    // The template argument is spelled out here and in the calls like it because the compiler
    // cannot deduce a type from nullptr.
    for (auto*& rt : render_targets) set_ref<Surface>(rt, nullptr);
    set_ref<Surface>(depth_stencil, nullptr);
    set_ref<Surface>(back_buffer, nullptr);
    set_ref<Surface>(front_buffer, nullptr);
    set_ref<Surface>(auto_depth, nullptr);
}

// Lets go of every stream, index buffer, texture, declaration and shader the device has bound.
// Render targets and the depth surface are not included; Reset and release_swap_chain deal with
// those.
void Device::unbind_all() {
    for (auto& s : streams) {
        set_ref<VertexBuffer>(s.buffer, nullptr);
        // set_ref has already released the buffer, so this clears the offset and stride that went
        // with it.
        s = {};
    }
    set_ref<IndexBuffer>(indices, nullptr);
    for (auto*& t : state.textures) set_ref<IDirect3DBaseTexture9>(t, nullptr);
    set_ref<IDirect3DVertexDeclaration9>(state.declaration, nullptr);
    set_ref<IDirect3DVertexShader9>(state.vertex_shader, nullptr);
    set_ref<IDirect3DPixelShader9>(state.pixel_shader, nullptr);
}

// Puts the whole fixed-function state back to the Direct3D start values. Reset calls it too, so a
// caller has to set its states again after a successful Reset. The viewport and scissor are left
// alone because make_swap_chain has just set them.
void Device::set_defaults() {
    uint32_t* rs = state.render_states;
    // Everything starts at 0 and only the states whose default differs are listed below, so a
    // state missing from the list is deliberately 0.
    std::fill(rs, rs + render_state_count, 0u);
    // Depth testing starts enabled only if the swap chain came with a depth buffer; otherwise
    // there would be nothing to test against.
    rs[D3DRS_ZENABLE] = present_parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGSTART] = float_bits(0.0f);
    rs[D3DRS_FOGEND] = float_bits(1.0f);
    rs[D3DRS_FOGDENSITY] = float_bits(1.0f);
    rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_POINTSIZE] = float_bits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = float_bits(1.0f);
    rs[D3DRS_POINTSCALE_A] = float_bits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    rs[D3DRS_POINTSIZE_MAX] = float_bits(64.0f);
    rs[D3DRS_COLORWRITEENABLE] = rs[D3DRS_COLORWRITEENABLE1] = rs[D3DRS_COLORWRITEENABLE2] =
        rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDOP] = rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    rs[D3DRS_CCW_STENCILFAIL] = rs[D3DRS_CCW_STENCILZFAIL] = rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;

    for (uint32_t s = 0; s < max_texture_stages; ++s) {
        uint32_t* ts = state.stage_states[s];
        std::fill(ts, ts + texture_stage_state_count, 0u);
        // Only stage 0 is active at the start, multiplying the texture with the incoming colour. A
        // stage with D3DTOP_DISABLE ends the chain of stages, so the later ones have no effect
        // until a caller sets their COLOROP.
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set of its own number by default.
        ts[D3DTSS_TEXCOORDINDEX] = s;
        ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (uint32_t s = 0; s < max_samplers; ++s) {
        uint32_t* ss = state.sampler_states[s];
        std::fill(ss, ss + sampler_state_count, 0u);
        ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }
    D3DMATRIX identity = matrix_identity();
    state.view = state.projection = identity;
    for (auto& m : state.world) m = identity;
    for (auto& m : state.texture_transform) m = identity;
    // With the slots gone, GetLight and GetLightEnable fail for each index until SetLight or
    // LightEnable fills it again.
    state.lights.clear();
    state.material = {};
    std::memset(state.clip_planes, 0, sizeof state.clip_planes);
    state.fvf = 0;
}

// ---- Device queries ----

HRESULT Device::TestCooperativeLevel() {
    if (null_kind(parent)) return null_device_knobs().cooperative_level;
    return lost ? D3DERR_DEVICENOTRESET : D3D_OK;
}

uint32_t Device::GetAvailableTextureMem() { return backend->texture_memory(); }

HRESULT Device::GetDirect3D(IDirect3D9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    parent->AddRef();
    *out = parent;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* out) {
    if (!out) return D3DERR_INVALIDCALL;
    if (null_kind(parent) && null_device_knobs().caps_fail) return D3DERR_INVALIDCALL;
    *out = caps;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(uint32_t swap_chain, D3DDISPLAYMODE* mode) {
    if (swap_chain != 0 || !mode) return D3DERR_INVALIDCALL;
    *mode = {present_parameters.BackBufferWidth, present_parameters.BackBufferHeight,
             present_parameters.FullScreen_RefreshRateInHz, present_parameters.BackBufferFormat};
    // A display mode has no alpha channel, so a back buffer with alpha is reported as the X8
    // format of the same layout.
    if (mode->Format == D3DFMT_A8R8G8B8) mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = {adapter, device_type, focus_window, behaviour};
    return D3D_OK;
}

// ---- Cursor ----

HRESULT Device::SetCursorProperties(uint32_t hot_x, uint32_t hot_y, IDirect3DSurface9* bitmap) {
    Surface* s = as_surface(bitmap);
    if (!s || s->desc.Format != D3DFMT_A8R8G8B8 || hot_x >= s->desc.Width || hot_y >= s->desc.Height)
        return D3DERR_INVALIDCALL;
    // The pixels are read from the surface's memory below, so that memory has to be brought up to
    // date first.
    s->sync_for_read();
    cursor_width = s->desc.Width;
    cursor_height = s->desc.Height;
    cursor_hot_x = hot_x;
    cursor_hot_y = hot_y;
    cursor_pixels.resize(size_t(cursor_width) * cursor_height);
    for (uint32_t y = 0; y < cursor_height; ++y)
        for (uint32_t x = 0; x < cursor_width; ++x)
            cursor_pixels[y * cursor_width + x] = unpack_colour(s->desc.Format, s->pixel(x, y));
    backend->cursor_changed();
    return D3D_OK;
}

void Device::SetCursorPosition(int32_t x, int32_t y, uint32_t) {
    cursor_x = x;
    cursor_y = y;
    backend->cursor_changed();
}

// Returns the previous visibility, as Direct3D does, so a caller can restore it.
BOOL Device::ShowCursor(BOOL show) {
    BOOL was = cursor_shown;
    cursor_shown = show != 0;
    backend->cursor_changed();
    return was;
}

// ---- Swap chain ----

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
    if (!parameters) return D3DERR_INVALIDCALL;
    // What only the device's own bindings hold goes now; every other default-pool resource must have been
    // released by the caller.
    unbind_all();
    // Binding the chain's own surfaces again drops the device's reference to any target the game
    // had set. If the game has already released that target, it dies here and does not count as a
    // leftover below.
    for (uint32_t i = 1; i < max_render_targets; ++i) set_ref<Surface>(render_targets[i], nullptr);
    set_ref(render_targets[0], back_buffer);
    set_ref(depth_stencil, auto_depth);
    for (Tracked* t = first; t; t = t->next) {
        // The chain's own surfaces are default-pool objects too, but release_swap_chain frees them
        // later, so they must not block the Reset.
        if (t == back_buffer || t == front_buffer || t == auto_depth) continue;
        // A surface inside a texture is judged through its container, which carries the pool of
        // the whole resource.
        if (auto* s = dynamic_cast<Surface*>(t); s && s->container) continue;
        bool default_pool = false;
        if (auto* s = dynamic_cast<Surface*>(t)) default_pool = s->desc.Pool == D3DPOOL_DEFAULT;
        else if (auto* b = dynamic_cast<BufferCommon*>(t)) default_pool = b->pool == D3DPOOL_DEFAULT;
        else if (auto* x = dynamic_cast<TextureCommon*>(t)) default_pool = x->pool == D3DPOOL_DEFAULT;
        else if (auto* v = dynamic_cast<VolumeTexture*>(t)) default_pool = v->pool == D3DPOOL_DEFAULT;
        // One surviving default-pool resource is enough to refuse. Objects of the kinds not tested
        // here, such as shaders and declarations, leave default_pool false and live through a
        // Reset.
        if (default_pool) return D3DERR_INVALIDCALL;
    }
    if (null_kind(parent)) {
        ++null_device_knobs().resets;
        // The knob can make a Reset fail after the leftover check has passed, while the old swap
        // chain is still in place.
        HRESULT hr = null_device_knobs().reset_result;
        if (FAILED(hr)) return hr;
    }
    unbind_all();
    release_swap_chain();
    present_parameters = *parameters;
    HRESULT hr = make_swap_chain();
    if (FAILED(hr)) return hr;
    set_defaults();
    // A scene that was open when the device was lost is forgotten, so the caller starts again with
    // BeginScene.
    in_scene = false;
    lost = false;
    return D3D_OK;
}

// The source and destination rectangles, the window and the dirty region are ignored: the whole
// back buffer goes to the backend. A frame must be closed with EndScene first. Frames refused here
// are not added to present_count.
HRESULT Device::Present(const RECT*, const RECT*, WindowHandle, const void*) {
    if (in_scene) return D3DERR_INVALIDCALL;
    if (TestCooperativeLevel() != D3D_OK) return D3DERR_DEVICELOST;
    if (null_kind(parent)) ++null_device_knobs().presents;
    backend->present();
    ++present_count;
    return D3D_OK;
}

// Switches the keeping of presented pixels on or off. Either way the stored image is dropped, so
// window_image cannot hand out a picture from before the switch. A device of another class is
// ignored.
void keep_window_image(IDirect3DDevice9* device, bool keep) {
    auto* d = dynamic_cast<Device*>(device);
    if (!d) return;
    d->keep_window_image = keep;
    d->window_pixels.clear();
    d->window_width = d->window_height = 0;
}

// Copies the kept picture out. It returns false and leaves the outputs untouched when keeping is
// off or nothing has been stored yet.
bool window_image(IDirect3DDevice9* device, uint32_t& width, uint32_t& height, std::vector<uint32_t>& pixels) {
    auto* d = dynamic_cast<Device*>(device);
    if (!d || !d->keep_window_image || d->window_pixels.empty()) return false;
    width = d->window_width;
    height = d->window_height;
    pixels = d->window_pixels;
    return true;
}

HRESULT Device::GetBackBuffer(uint32_t swap_chain, uint32_t index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (swap_chain != 0 || type != D3DBACKBUFFER_TYPE_MONO || index >= present_parameters.BackBufferCount)
        return D3DERR_INVALIDCALL;
    if (null_kind(parent) && null_device_knobs().back_buffer_fails) return D3DERR_INVALIDCALL;
    // One image stands for the whole chain: the game never sees the buffers apart.
    back_buffer->AddRef();
    *out = back_buffer;
    return D3D_OK;
}

void Device::SetGammaRamp(uint32_t, uint32_t, const D3DGAMMARAMP* ramp) {
    if (!ramp) return;
    gamma = *ramp;
    backend->gamma_changed();
}

void Device::GetGammaRamp(uint32_t, D3DGAMMARAMP* ramp) {
    if (ramp) *ramp = gamma;
}

// ---- Resources ----

HRESULT Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // The adapter description lists the formats accepted for each kind of resource, and the Create
    // calls for textures and targets check against their own list. The output is nulled before any
    // test, so a caller that ignores the result sees null.
    const AdapterDescription* a = parent->adapter(adapter);
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight ||
        format_info(format).bytes_per_pixel == 0 || !a || !parent->accepts(a->texture_formats, format))
        return D3DERR_INVALIDCALL;
    // The GPU writes to render targets and depth textures, so they can live only in the default
    // pool.
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    // Formats listed in the knob fail as if video memory had run out. This comes after validation,
    // so a bad argument still gives D3DERR_INVALIDCALL.
    if (null_kind(parent)) {
        auto& failing = null_device_knobs().failing_texture_formats;
        if (std::find(failing.begin(), failing.end(), format) != failing.end()) return D3DERR_OUTOFVIDEOMEMORY;
    }
    auto* t = new Texture(this);
    // From here on Reset and the destructor can find the texture.
    link(t);
    t->make_levels(this, 1, width, height, levels, usage, format, pool);
    backend->make_texture(*t, *t);
    *out = t;
    return D3D_OK;
}

HRESULT Device::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    const AdapterDescription* a = parent->adapter(adapter);
    // A cube has one edge length for all six faces, so the ordinary texture width limit covers
    // both dimensions.
    if (edge == 0 || edge > caps.MaxTextureWidth || format_info(format).bytes_per_pixel == 0 || !a ||
        !parent->accepts(a->cube_texture_formats, format) || !(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP))
        return D3DERR_INVALIDCALL;
    auto* t = new CubeTexture(this);
    // The flag is set before the backend sees the texture, because make_texture receives cube and
    // plain textures alike.
    t->cube = true;
    link(t);
    t->make_levels(this, 6, edge, edge, levels, usage, format, pool);
    backend->make_texture(*t, *t);
    *out = t;
    return D3D_OK;
}

HRESULT Device::CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                                    D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    const AdapterDescription* a = parent->adapter(adapter);
    uint32_t extent = caps.MaxVolumeExtent;
    // One limit, MaxVolumeExtent, applies to all three dimensions. A volume cannot be a render
    // target or depth surface here.
    if (width == 0 || height == 0 || depth == 0 || width > extent || height > extent || depth > extent ||
        format_info(format).bytes_per_pixel == 0 || !a || !parent->accepts(a->volume_texture_formats, format) ||
        !(caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP) || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    auto* t = new VolumeTexture(this, width, height, depth, levels, usage, format, pool);
    backend->make_volume(*t);
    *out = t;
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // With a vertex format given, the buffer must hold at least one vertex. Position plus diffuse
    // colour takes 16 bytes, so a length of 12 is refused. A format of 0 leaves the layout open
    // and any length above 0 will do.
    if (length == 0 || (fvf && length < fvf_stride(fvf))) return D3DERR_INVALIDCALL;
    *out = new VertexBuffer(this, length, usage, fvf, pool);
    if (null_kind(parent)) ++null_device_knobs().vertex_buffers_created;
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
    *out = new IndexBuffer(this, length, usage, format, pool);
    if (null_kind(parent)) ++null_device_knobs().index_buffers_created;
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, uint32_t,
                                   BOOL lockable, IDirect3DSurface9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    const AdapterDescription* a = parent->adapter(adapter);
    if (width == 0 || height == 0 || !a || !parent->accepts(a->render_target_formats, format))
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0, 0, width, height};
    auto* s = new Surface(this, desc, lockable != 0);
    backend->make_surface(*s);
    *out = s;
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
                                          uint32_t, BOOL, IDirect3DSurface9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    const AdapterDescription* a = parent->adapter(adapter);
    if (width == 0 || height == 0 || !a || !parent->accepts(a->depth_formats, format)) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, 0, 0, width, height};
    // Among depth surfaces only D3DFMT_D16_LOCKABLE can be locked by the caller, the same rule as
    // for the automatic depth buffer.
    auto* s = new Surface(this, desc, format == D3DFMT_D16_LOCKABLE);
    backend->make_surface(*s);
    *out = s;
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // Plain surfaces hold colour data and may use any pool but the managed one, as in Direct3D.
    // Their format is checked only against the format table, not against an adapter list.
    if (width == 0 || height == 0 || format_info(format).bytes_per_pixel == 0 || format_info(format).depth ||
        pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, 0, pool, 0, 0, width, height};
    auto* s = new Surface(this, desc, true);
    *out = s;
    return D3D_OK;
}

// ---- Copies ----

namespace {

// Copies a rectangle between two surfaces of one format (sizes equal) or converts through A8R8G8B8,
// scaling with the nearest pixel when the sizes differ.
bool copy_pixels(Surface& src, const RECT& sr, Surface& dst, const RECT& dr) {
    src.sync_for_read();
    // The destination is brought up to date as well, because a copy may cover only part of it and
    // the pixels around the rectangle must stay right.
    dst.sync_for_read();
    uint32_t sw = uint32_t(sr.right - sr.left), sh = uint32_t(sr.bottom - sr.top);
    uint32_t dw = uint32_t(dr.right - dr.left), dh = uint32_t(dr.bottom - dr.top);
    FormatInfo si = format_info(src.desc.Format);
    if (src.desc.Format == dst.desc.Format && sw == dw && sh == dh) {
        // Compressed formats store blocks of 4 by 4 pixels, so a copy can start only on a block
        // corner. ORing the four coordinates tests them together: 8, 0, 4 and 6 give 14, and 14 &
        // 3 is 2, so the copy is refused.
        if (si.block_compressed && ((sr.left | sr.top | dr.left | dr.top) & 3)) return false;
        uint32_t row = format_pitch(src.desc.Format, sw);
        uint32_t rows = format_rows(src.desc.Format, sh);
        for (uint32_t y = 0; y < rows; ++y) {
            // One stored row of a compressed format covers four pixel lines, so the y coordinate
            // passed to pixel() advances by 4 per row.
            uint32_t step = si.block_compressed ? 4 : 1;
            std::memmove(dst.pixel(uint32_t(dr.left), uint32_t(dr.top) + y * step),
                         src.pixel(uint32_t(sr.left), uint32_t(sr.top) + y * step), row);
        }
        return true;
    }
    if (si.block_compressed || format_info(dst.desc.Format).block_compressed) return false;
    uint8_t probe[4];
    // One trial pack shows whether the destination format can be written at all, so an unsupported
    // one is refused before any pixel has changed.
    if (!pack_colour(dst.desc.Format, 0, probe)) return false;
    for (uint32_t y = 0; y < dh; ++y) {
        // Maps each destination line to a source line in whole numbers. Two source lines spread
        // over four give 0, 0, 1, 1. The added term is smaller than sh, so the last line stays
        // below sh and never reads past the rectangle.
        uint32_t syy = uint32_t(sr.top) + (y * sh + sh / (2 * dh)) / dh;
        for (uint32_t x = 0; x < dw; ++x) {
            uint32_t sxx = uint32_t(sr.left) + (x * sw + sw / (2 * dw)) / dw;
            D3DCOLOR c = unpack_colour(src.desc.Format, src.pixel(sxx, syy));
            pack_colour(dst.desc.Format, c, dst.pixel(uint32_t(dr.left) + x, uint32_t(dr.top) + y));
        }
    }
    return true;
}

RECT whole(const Surface& s) { return {0, 0, int32_t(s.desc.Width), int32_t(s.desc.Height)}; }

} // namespace

HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                              const POINT* dest_point) {
    Surface* src = as_surface(source);
    Surface* dst = as_surface(dest);
    // Equal formats and a destination rectangle of the source's size mean copy_pixels takes its
    // direct path, without conversion or scaling. It can then fail only on compressed data that
    // does not start on a block corner.
    if (!src || !dst || src->desc.Format != dst->desc.Format) return D3DERR_INVALIDCALL;
    RECT sr = source_rect ? *source_rect : whole(*src);
    POINT p = dest_point ? *dest_point : POINT{0, 0};
    RECT dr{p.x, p.y, p.x + (sr.right - sr.left), p.y + (sr.bottom - sr.top)};
    if (!valid_rect(sr, src->desc.Width, src->desc.Height) || !valid_rect(dr, dst->desc.Width, dst->desc.Height))
        return D3DERR_INVALIDCALL;
    if (!copy_pixels(*src, sr, *dst, dr)) return D3DERR_INVALIDCALL;
    // Reports the changed rectangle to the surface after the pixels are in its memory. The other
    // copy calls keep this order too.
    dst->written(dr);
    return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) {
    TextureCommon* s = texture_common(source);
    TextureCommon* d = texture_common(dest);
    // Both textures must agree in format, face count and top-level size. The level counts may
    // differ, and then only the levels both have are copied: 10 and 4 levels give the first 4 of
    // each face.
    if (!s || !d || s->format != d->format || s->faces != d->faces || s->width != d->width || s->height != d->height)
        return D3DERR_INVALIDCALL;
    uint32_t count = std::min(s->level_count, d->level_count);
    for (uint32_t f = 0; f < s->faces; ++f) {
        for (uint32_t l = 0; l < count; ++l) {
            Surface* a = s->level_surface(f, l);
            Surface* b = d->level_surface(f, l);
            copy_pixels(*a, whole(*a), *b, whole(*b));
            b->written(whole(*b));
        }
    }
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) {
    Surface* src = as_surface(render_target);
    Surface* dst = as_surface(dest);
    // Reads a render target back into system memory. The caller must supply a surface of exactly
    // the same format and size, so no conversion or scaling takes place.
    if (!src || !dst || !(src->desc.Usage & D3DUSAGE_RENDERTARGET) || dst->desc.Pool != D3DPOOL_SYSTEMMEM ||
        src->desc.Format != dst->desc.Format || src->desc.Width != dst->desc.Width ||
        src->desc.Height != dst->desc.Height)
        return D3DERR_INVALIDCALL;
    copy_pixels(*src, whole(*src), *dst, whole(*dst));
    return D3D_OK;
}

HRESULT Device::GetFrontBufferData(uint32_t swap_chain, IDirect3DSurface9* dest) {
    Surface* dst = as_surface(dest);
    // The destination may be larger than the front buffer; the picture then goes to its top left
    // corner. It is always A8R8G8B8, so copy_pixels converts when the front buffer has another
    // format.
    if (swap_chain != 0 || !dst || dst->desc.Format != D3DFMT_A8R8G8B8 || dst->desc.Width < front_buffer->desc.Width ||
        dst->desc.Height < front_buffer->desc.Height)
        return D3DERR_INVALIDCALL;
    RECT r = whole(*front_buffer);
    copy_pixels(*front_buffer, r, *dst, r);
    dst->written(r);
    return D3D_OK;
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                            const RECT* dest_rect, D3DTEXTUREFILTERTYPE) {
    Surface* src = as_surface(source);
    Surface* dst = as_surface(dest);
    // Copying within one surface is refused. The filter argument is not used, so scaling follows
    // copy_pixels whatever the caller asks for.
    if (!src || !dst || src == dst || dst->desc.Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    RECT sr = source_rect ? *source_rect : whole(*src);
    RECT dr = dest_rect ? *dest_rect : whole(*dst);
    if (!valid_rect(sr, src->desc.Width, src->desc.Height) || !valid_rect(dr, dst->desc.Width, dst->desc.Height))
        return D3DERR_INVALIDCALL;
    if (!copy_pixels(*src, sr, *dst, dr)) return D3DERR_INVALIDCALL;
    dst->written(dr);
    return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR colour) {
    Surface* s = as_surface(surface);
    if (!s || s->desc.Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    RECT r = rect ? *rect : whole(*s);
    uint8_t pixel[4];
    // The colour is packed into the surface's format once and then repeated. A format pack_colour
    // cannot write, such as one without a plain colour layout, is refused here.
    if (!valid_rect(r, s->desc.Width, s->desc.Height) || !pack_colour(s->desc.Format, colour, pixel))
        return D3DERR_INVALIDCALL;
    // A fill may cover only part of the surface, so the rest has to be current before the
    // rectangle is reported as written.
    s->sync_for_read();
    fill_pixels(s->pixel(uint32_t(r.left), uint32_t(r.top)), s->pitch(), uint32_t(r.right - r.left),
                uint32_t(r.bottom - r.top), pixel, format_info(s->desc.Format).bytes_per_pixel, 0xF);
    s->written(r);
    return D3D_OK;
}

// ---- Targets ----

HRESULT Device::SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    Surface* s = as_surface(surface);
    // Target 0 must always be bound, while the higher slots may be emptied with null.
    if (index >= max_render_targets || (index == 0 && !s)) return D3DERR_INVALIDCALL;
    if (s && !(s->desc.Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    set_ref(render_targets[index], s);
    // Changing target 0 resets the viewport and scissor to the whole new surface, as Direct3D
    // does. A caller that wants a smaller viewport must set it after the target, and SetViewport
    // checks against the sizes stored here.
    if (index == 0) {
        state.target_width = s->desc.Width;
        state.target_height = s->desc.Height;
        state.viewport = {0, 0, s->desc.Width, s->desc.Height, 0.0f, 1.0f};
        state.scissor = {0, 0, int32_t(s->desc.Width), int32_t(s->desc.Height)};
    }
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(uint32_t index, IDirect3DSurface9** out) {
    if (!out || index >= max_render_targets) return D3DERR_INVALIDCALL;
    *out = render_targets[index];
    if (!*out) return D3DERR_NOTFOUND;
    (*out)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    Surface* s = as_surface(surface);
    if (s && !(s->desc.Usage & D3DUSAGE_DEPTHSTENCIL)) return D3DERR_INVALIDCALL;
    set_ref(depth_stencil, s);
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = depth_stencil;
    if (null_kind(parent) && null_device_knobs().depth_surface_fails) *out = nullptr;
    if (!*out) return D3DERR_NOTFOUND;
    (*out)->AddRef();
    return D3D_OK;
}

// BeginScene and EndScene must alternate. Draw calls are accepted only between them, and Present
// only outside them.
HRESULT Device::BeginScene() {
    if (in_scene) return D3DERR_INVALIDCALL;
    in_scene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!in_scene) return D3DERR_INVALIDCALL;
    in_scene = false;
    return D3D_OK;
}

HRESULT Device::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                      uint32_t stencil) {
    // The count and the rectangle pointer must be given together or not at all. The mask 7 covers
    // the target, depth and stencil flags; an unknown bit or no flag at all is refused.
    if ((count > 0) != (rects != nullptr) || (flags & ~7u) || flags == 0) return D3DERR_INVALIDCALL;
    // This test also protects the next one, which reads the format of depth_stencil without
    // checking for null.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth_stencil) return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && format_info(depth_stencil->desc.Format).stencil_bits == 0)
        return D3DERR_INVALIDCALL;
    if (z < 0.0f || z > 1.0f) return D3DERR_INVALIDCALL;
    if (null_kind(parent)) ++null_device_knobs().clears;
    backend->clear(count, rects, flags, colour, z, stencil);
    return D3D_OK;
}

// ---- Fixed-function state ----

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    if (type == D3DTS_VIEW) state.view = *matrix;
    else if (type == D3DTS_PROJECTION) state.projection = *matrix;
    else if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7) state.texture_transform[type - D3DTS_TEXTURE0] = *matrix;
    else if (type >= D3DTS_WORLD && type < D3DTS_WORLD + max_world_matrices) state.world[type - D3DTS_WORLD] = *matrix;
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    if (type == D3DTS_VIEW) *matrix = state.view;
    else if (type == D3DTS_PROJECTION) *matrix = state.projection;
    else if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7) *matrix = state.texture_transform[type - D3DTS_TEXTURE0];
    else if (type >= D3DTS_WORLD && type < D3DTS_WORLD + max_world_matrices) *matrix = state.world[type - D3DTS_WORLD];
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    D3DMATRIX current;
    if (!matrix || FAILED(GetTransform(type, &current))) return D3DERR_INVALIDCALL;
    // The new matrix goes on the left. With row vectors this means it acts on a vertex before the
    // transform that was already set.
    D3DMATRIX product = matrix_multiply(*matrix, current);
    return SetTransform(type, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    // The viewport must lie inside the current target 0. The sums are made in 64 bits so that a
    // huge X cannot wrap around to a small value. On a 1024 wide target, X 1000 with width 100
    // ends at 1100 and is refused. MinZ may equal MaxZ.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        uint64_t(viewport->X) + viewport->Width > state.target_width ||
        uint64_t(viewport->Y) + viewport->Height > state.target_height || viewport->MinZ < 0.0f ||
        viewport->MaxZ > 1.0f || viewport->MinZ > viewport->MaxZ)
        return D3DERR_INVALIDCALL;
    state.viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = state.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    state.material = *material;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = state.material;
    return D3D_OK;
}

namespace {

// Light slots sit in a vector indexed directly by light number, so one high number allocates every
// slot below it. This limit bounds that growth: index 4095 is the last one accepted.
constexpr uint32_t max_light_index = 4096;

// The light Direct3D gives an index that is enabled without having been set: white, directional,
// shining along +z.
D3DLIGHT9 default_light() {
    D3DLIGHT9 l{};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    l.Direction = {0.0f, 0.0f, 1.0f};
    return l;
}

} // namespace

HRESULT Device::SetLight(uint32_t index, const D3DLIGHT9* light) {
    if (!light || index >= max_light_index || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    // Growing the vector can create slots in between that nobody has set. They keep set false,
    // which is how GetLight tells them from real lights.
    if (index >= state.lights.size()) state.lights.resize(index + 1);
    state.lights[index].light = *light;
    state.lights[index].set = true;
    return D3D_OK;
}

HRESULT Device::GetLight(uint32_t index, D3DLIGHT9* light) {
    if (!light || index >= state.lights.size() || !state.lights[index].set) return D3DERR_INVALIDCALL;
    *light = state.lights[index].light;
    return D3D_OK;
}

HRESULT Device::LightEnable(uint32_t index, BOOL enable) {
    if (index >= max_light_index) return D3DERR_INVALIDCALL;
    if (index >= state.lights.size()) state.lights.resize(index + 1);
    // The reference is taken after the resize, since growing the vector may move its elements.
    LightSlot& slot = state.lights[index];
    if (!slot.set) {
        slot.light = default_light();
        slot.set = true;
    }
    // The limit matters only when a light goes from off to on; enabling one that is already on
    // succeeds even at the limit. With MaxActiveLights at 8, the eighth finds 7 active and passes,
    // and the ninth finds 8 and is refused. A refused light that had not been set keeps its
    // default values.
    if (enable && !slot.enabled) {
        uint32_t active = 0;
        for (const LightSlot& s : state.lights) active += s.enabled ? 1 : 0;
        if (active >= caps.MaxActiveLights) return D3DERR_INVALIDCALL;
    }
    slot.enabled = enable != 0;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(uint32_t index, BOOL* enable) {
    if (!enable || index >= state.lights.size() || !state.lights[index].set) return D3DERR_INVALIDCALL;
    *enable = state.lights[index].enabled ? 1 : 0;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(uint32_t index, const float* plane) {
    if (!plane || index >= 6) return D3DERR_INVALIDCALL;
    std::memcpy(state.clip_planes[index], plane, sizeof(float) * 4);
    return D3D_OK;
}

HRESULT Device::GetClipPlane(uint32_t index, float* plane) {
    if (!plane || index >= 6) return D3DERR_INVALIDCALL;
    std::memcpy(plane, state.clip_planes[index], sizeof(float) * 4);
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE type, uint32_t value) {
    if (type >= render_state_count) return D3DERR_INVALIDCALL;
    // This state is a bit mask with one bit per plane, so bits beyond the supported planes are
    // refused. With 6 planes 0x3F passes, while 0x40 shifted right by 6 leaves 1 and fails. Other
    // states are stored without looking at the value.
    if (type == D3DRS_CLIPPLANEENABLE) {
        uint32_t limit = caps.MaxUserClipPlanes;
        if (null_kind(parent)) limit = std::max(limit, null_device_knobs().clip_plane_enable_limit);
        // Shifting a 32-bit value by 32 or more is undefined in C++, so a limit that high skips
        // the test; all bits are then allowed.
        if (limit < 32 && (value >> limit) != 0) return D3DERR_INVALIDCALL;
    }
    state.render_states[type] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE type, uint32_t* value) {
    if (!value || type >= render_state_count) return D3DERR_INVALIDCALL;
    *value = state.render_states[type];
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect) {
    if (!rect) return D3DERR_INVALIDCALL;
    state.scissor = *rect;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect) {
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = state.scissor;
    return D3D_OK;
}

HRESULT Device::SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) {
    if (stage >= max_texture_stages) return D3DERR_INVALIDCALL;
    // The device's reference keeps the texture alive while it is bound, even if the game releases
    // it. Null empties the stage.
    set_ref(state.textures[stage], texture);
    return D3D_OK;
}

HRESULT Device::GetTexture(uint32_t stage, IDirect3DBaseTexture9** texture) {
    if (!texture || stage >= max_texture_stages) return D3DERR_INVALIDCALL;
    *texture = state.textures[stage];
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    if (stage >= max_texture_stages || type >= texture_stage_state_count) return D3DERR_INVALIDCALL;
    state.stage_states[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) {
    if (!value || stage >= max_texture_stages || type >= texture_stage_state_count) return D3DERR_INVALIDCALL;
    *value = state.stage_states[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    if (sampler >= max_samplers || type >= sampler_state_count) return D3DERR_INVALIDCALL;
    state.sampler_states[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) {
    if (!value || sampler >= max_samplers || type >= sampler_state_count) return D3DERR_INVALIDCALL;
    *value = state.sampler_states[sampler][type];
    return D3D_OK;
}

// ---- Drawing ----

HRESULT Device::check_draw(const VertexLayout& layout) {
    if (!(layout.present & (1u << attr_position))) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Common end of the four draw calls, reached after their own range checks. It refuses to draw on a
// lost device and passes the call to the backend, which reads the rest from the device's state.
HRESULT Device::draw(const DrawCall& call) {
    if (TestCooperativeLevel() != D3D_OK) return D3DERR_DEVICELOST;
    if (null_kind(parent)) ++null_device_knobs().draws;
    backend->draw(call);
    // After a real draw the GPU's copy of the bound surface is newer than the one in memory, and
    // gpu_newer records that. The null backend draws nothing, so there the flag is set to false.
    if (render_targets[0]) render_targets[0]->gpu_newer = !null_kind(parent);
    if (depth_stencil) depth_stencil->gpu_newer = !null_kind(parent);
    return D3D_OK;
}

namespace {

VertexLayout current_layout(const DeviceState& s) {
    // A declaration takes precedence over the vertex format code. SetVertexDeclaration and SetFVF
    // each clear the other when they set a value, so at most one is in force.
    if (s.declaration) return layout_from_declaration(static_cast<VertexDeclaration*>(s.declaration)->elements.data());
    return layout_from_fvf(s.fvf);
}

// The i-th index of 2 or 4 bytes in index data (the caller has checked the range).
uint32_t index_at(const void* data, uint32_t i, uint32_t index_size) {
    ByteReader r(static_cast<const uint8_t*>(data) + size_t(i) * index_size, index_size);
    return index_size == 4 ? r.u32() : r.u16();
}

} // namespace

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start_vertex, uint32_t count) {
    uint32_t vertices = primitive_vertex_count(type, count);
    if (!in_scene || vertices == 0 || !streams[0].buffer || streams[0].stride == 0) return D3DERR_INVALIDCALL;
    if (FAILED(check_draw(current_layout(state)))) return D3DERR_INVALIDCALL;
    const StreamBinding& s = streams[0];
    // The last vertex read has to end inside the buffer of stream 0. Two listed triangles from
    // vertex 4 with a stride of 32 and no offset need (4 + 6) × 32 = 320 bytes.
    uint64_t end = uint64_t(s.offset) + uint64_t(start_vertex + vertices) * s.stride;
    if (end > s.buffer->bytes.size()) return D3DERR_INVALIDCALL;
    DrawCall call;
    call.type = type;
    call.vertex_count_drawn = vertices;
    call.start_vertex = start_vertex;
    return draw(call);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t base_vertex, uint32_t, uint32_t vertex_count,
                                     uint32_t start_index, uint32_t count) {
    uint32_t n = primitive_vertex_count(type, count);
    if (!in_scene || n == 0 || !indices || !streams[0].buffer || streams[0].stride == 0 || vertex_count == 0)
        return D3DERR_INVALIDCALL;
    if (FAILED(check_draw(current_layout(state)))) return D3DERR_INVALIDCALL;
    uint32_t index_size = indices->format == D3DFMT_INDEX32 ? 4 : 2;
    if (uint64_t(start_index + n) * index_size > indices->bytes.size()) return D3DERR_INVALIDCALL;
    // Every index must address a vertex inside the stream.
    const StreamBinding& s = streams[0];
    // Whole vertices left after the stream offset. A buffer of 1000 bytes with offset 40 and
    // stride 32 has 960 / 32 = 30, so vertices 0 to 29 may be used. The min keeps the subtraction
    // from going below zero.
    uint64_t available = (s.buffer->bytes.size() - std::min<uint64_t>(s.offset, s.buffer->bytes.size())) / s.stride;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t v = index_at(indices->bytes.data(), start_index + i, index_size);
        // The base vertex may be negative, so the sum is signed and 64 bits wide. Index 5 with
        // base -6 gives -1 and is refused.
        int64_t at = int64_t(v) + base_vertex;
        if (at < 0 || uint64_t(at) >= available) return D3DERR_INVALIDCALL;
    }
    DrawCall call;
    call.type = type;
    call.vertex_count_drawn = n;
    call.indexed = true;
    call.base_vertex = base_vertex;
    call.start_index = start_index;
    return draw(call);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* vertices, uint32_t stride) {
    uint32_t n = primitive_vertex_count(type, count);
    if (!in_scene || n == 0 || !vertices || stride == 0) return D3DERR_INVALIDCALL;
    if (FAILED(check_draw(current_layout(state)))) return D3DERR_INVALIDCALL;
    DrawCall call;
    call.type = type;
    call.vertex_count_drawn = n;
    // The vertices stay in the caller's memory; the call carries just the pointer, size and
    // stride.
    call.user_vertices = vertices;
    call.user_vertex_bytes = n * stride;
    call.user_stride = stride;
    HRESULT hr = draw(call);
    // Stream 0 is unbound afterwards even if the draw failed, which is what Direct3D specifies for
    // draws from user memory. A caller must set its stream again before the next buffered draw.
    set_ref<VertexBuffer>(streams[0].buffer, nullptr);
    streams[0] = {};
    return hr;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t, uint32_t vertex_count, uint32_t count,
                                       const void* index_data, D3DFORMAT index_format, const void* vertices,
                                       uint32_t stride) {
    uint32_t n = primitive_vertex_count(type, count);
    if (!in_scene || n == 0 || !index_data || !vertices || stride == 0 || vertex_count == 0 ||
        (index_format != D3DFMT_INDEX16 && index_format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    if (FAILED(check_draw(current_layout(state)))) return D3DERR_INVALIDCALL;
    uint32_t index_size = index_format == D3DFMT_INDEX32 ? 4 : 2;
    uint32_t max_index = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t v = index_at(index_data, i, index_size);
        max_index = std::max(max_index, v);
    }
    // The vertex array holds vertex_count vertices, so its last valid index is one less. Checking
    // the largest index covers all of them.
    if (max_index >= vertex_count) return D3DERR_INVALIDCALL;
    DrawCall call;
    call.type = type;
    call.vertex_count_drawn = n;
    call.indexed = true;
    call.user_vertices = vertices;
    call.user_vertex_bytes = vertex_count * stride;
    call.user_stride = stride;
    call.user_indices = index_data;
    call.user_index_bytes = n * index_size;
    call.user_index_format = index_format;
    HRESULT hr = draw(call);
    set_ref<VertexBuffer>(streams[0].buffer, nullptr);
    streams[0] = {};
    // The indexed form unbinds the index buffer as well as stream 0.
    set_ref<IndexBuffer>(indices, nullptr);
    return hr;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** out) {
    if (!elements || !out) return D3DERR_INVALIDCALL;
    auto* d = new VertexDeclaration(this);
    // Copies elements up to and including the end marker, whose stream is 0xFF. The limit of 64
    // stops the reading when a marker is missing.
    for (uint32_t i = 0; i < 64; ++i) {
        d->elements.push_back(elements[i]);
        // The loop leaves before the type test because the end marker has the type
        // D3DDECLTYPE_UNUSED, which lies above the highest valid type and would be refused.
        if (elements[i].Stream == 0xFF) break;
        if (elements[i].Type > D3DDECLTYPE_FLOAT16_4 || elements[i].Usage > D3DDECLUSAGE_SAMPLE) {
            delete d;
            return D3DERR_INVALIDCALL;
        }
    }
    if (d->elements.back().Stream != 0xFF) {
        delete d;
        return D3DERR_INVALIDCALL;
    }
    // Linked only once the elements have proved valid, so the failure paths above can delete the
    // object without it having been in the list.
    link(d);
    *out = d;
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    set_ref(state.declaration, declaration);
    // A null declaration leaves the vertex format code as it is; only a real one replaces it.
    if (declaration) state.fvf = 0;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** out) { return get_bound(state.declaration, out); }

HRESULT Device::SetFVF(uint32_t fvf) {
    state.fvf = fvf;
    set_ref<IDirect3DVertexDeclaration9>(state.declaration, nullptr);
    return D3D_OK;
}

HRESULT Device::GetFVF(uint32_t* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = state.fvf;
    return D3D_OK;
}

namespace {

// Copies the GLSL function: text up to its terminating zero, padded to whole 32-bit words.
bool copy_function(const uint32_t* function, std::vector<uint8_t>& out) {
    if (!function) return false;
    const auto* text = reinterpret_cast<const char*>(function);
    size_t length = 0;
    constexpr size_t limit = 1u << 20;
    while (length < limit && text[length]) ++length;
    // Empty text is refused, and so is text with no terminating zero within the first 1 MiB.
    if (length == limit || length == 0) return false;
    out.assign(text, text + length);
    // Rounds up to whole words while always leaving at least one zero at the end: 5 characters
    // become 8 bytes, and 4 also become 8, not 4.
    out.resize((length + 4) & ~size_t(3), 0);
    return true;
}

} // namespace

namespace {

// Register blocks: `count` registers of `width` values from `start`, inside `capacity` registers.
template <class T>
HRESULT put_registers(T* registers, uint32_t width, uint32_t capacity, uint32_t start, const T* data, uint32_t count) {
    // start is tested first so that capacity - start cannot wrap. With 256 registers, start 250
    // accepts a count of 6 but not 7. A failing call changes no register, and a count of 0 is fine
    // if data is not null.
    if (!data || start > capacity || count > capacity - start) return D3DERR_INVALIDCALL;
    std::memcpy(registers + size_t(start) * width, data, sizeof(T) * width * count);
    return D3D_OK;
}

template <class T>
HRESULT get_registers(const T* registers, uint32_t width, uint32_t capacity, uint32_t start, T* data, uint32_t count) {
    if (!data || start > capacity || count > capacity - start) return D3DERR_INVALIDCALL;
    std::memcpy(data, registers + size_t(start) * width, sizeof(T) * width * count);
    return D3D_OK;
}

// Common to vertex and pixel shaders. The function text is copied, so the caller's memory is not
// needed afterwards. The shader is linked only once that copy succeeded, and until then a failure
// just deletes it.
template <class Shader, class Interface>
HRESULT create_shader(Device* device, const uint32_t* function, Interface** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    auto* s = new Shader(device);
    if (!copy_function(function, s->function)) {
        delete s;
        return D3DERR_INVALIDCALL;
    }
    device->link(s);
    *out = s;
    return D3D_OK;
}

} // namespace

HRESULT Device::CreateVertexShader(const uint32_t* function, IDirect3DVertexShader9** out) {
    return create_shader<VertexShader>(this, function, out);
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
    set_ref(state.vertex_shader, shader);
    return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** out) { return get_bound(state.vertex_shader, out); }

HRESULT Device::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4) {
    // Float and integer registers are four values wide, so start and count4 count registers, not
    // single numbers. The boolean calls use a width of 1.
    return put_registers(&vs_constants[0][0], 4, vs_float_constants, start, data, count4);
}

HRESULT Device::GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count4) {
    return get_registers(&vs_constants[0][0], 4, vs_float_constants, start, data, count4);
}

HRESULT Device::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) {
    return put_registers(&vs_int_constants[0][0], 4, 16, start, data, count4);
}

HRESULT Device::SetVertexShaderConstantB(uint32_t start, const BOOL* data, uint32_t count) {
    return put_registers(vs_bool_constants, 1, 16, start, data, count);
}

HRESULT Device::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) {
    // An offset equal to the buffer's size is accepted, though no vertex fits after it and a draw
    // will be refused. The stride is not tested here; the draw calls refuse 0 on stream 0.
    if (stream >= max_streams || (buffer && offset > static_cast<VertexBuffer*>(buffer)->bytes.size()))
        return D3DERR_INVALIDCALL;
    set_ref(streams[stream].buffer, static_cast<VertexBuffer*>(buffer));
    streams[stream].offset = offset;
    streams[stream].stride = stride;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(uint32_t stream, IDirect3DVertexBuffer9** buffer, uint32_t* offset, uint32_t* stride) {
    if (stream >= max_streams || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
    *buffer = streams[stream].buffer;
    if (*buffer) (*buffer)->AddRef();
    *offset = streams[stream].offset;
    *stride = streams[stream].stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer) {
    // The index width is not given here: indexed draws take it from the buffer's own format.
    set_ref(indices, static_cast<IndexBuffer*>(buffer));
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = indices;
    if (indices) indices->AddRef();
    return D3D_OK;
}

HRESULT Device::CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** out) {
    return create_shader<PixelShader>(this, function, out);
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
    set_ref(state.pixel_shader, shader);
    return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** out) { return get_bound(state.pixel_shader, out); }

HRESULT Device::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4) {
    // Pixel shader constants have registers of their own, so setting them does not disturb the
    // vertex shader's constants of the same number.
    return put_registers(&ps_constants[0][0], 4, ps_float_constants, start, data, count4);
}

HRESULT Device::GetPixelShaderConstantF(uint32_t start, float* data, uint32_t count4) {
    return get_registers(&ps_constants[0][0], 4, ps_float_constants, start, data, count4);
}

HRESULT Device::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) {
    return put_registers(&ps_int_constants[0][0], 4, 16, start, data, count4);
}

HRESULT Device::SetPixelShaderConstantB(uint32_t start, const BOOL* data, uint32_t count) {
    return put_registers(ps_bool_constants, 1, 16, start, data, count);
}

} // namespace d3d
