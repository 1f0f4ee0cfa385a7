/*
 * Brings up the full-screen Direct3D 9 device, feeds immediate drawing through dynamic buffers and
 * takes it all down again. init creates the interface, then the device, then the shader managers,
 * while state climbs with the first two steps and gates several methods. Drawing locks or puts
 * vertices and indices, unlocks them, then calls a draw method that finds its data through
 * last_vertex_lock and last_index_lock, so a further lock before the draw redirects it. reset
 * recovers a lost device by freeing default-pool resources, resetting and rebuilding, and tells
 * outside owners through the linked callback records.
 */
#include "render3d/states/device_object.h"

#include "engine/app_globals.h"
#include "engine/config_options.h"
#include "engine/display_preset.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "engine/video_settings.h"
#include "platform/native_window.h"
#include "render3d/mesh/vertex_kind.h"
#include "render3d/states/display_mode.h"
#include "render3d/states/pixel_shaders.h"
#include "render3d/states/shader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace d3d;

// The destructor frees just the scratch blocks, so deinit has to run while the program is still up
// if the device and its resources are to be released in order.
DeviceObject device_object;

// ---- Format helpers ----

uint32_t format_bytes_per_pixel(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4: return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16: return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4: return 1;
    // Zero also steers choose_back_buffer_format: a display format of unknown size is tried as its
    // own single candidate instead of through a preference table.
    default: return 0;
    }
}

uint32_t display_format_bits(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 32;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A2R10G10B10: return 16;
    // create_device takes 0 to mean that no preset should be searched for, and stays with preset
    // 1.
    default: return 0;
    }
}

namespace {

struct FormatCode {
    int32_t code;
    D3DFORMAT format;
};

// Searched from both sides, so each code and each format may appear once; a duplicate would be
// hidden by the earlier entry.
const FormatCode format_codes[] = {{2, D3DFMT_X1R5G5B5}, {3, D3DFMT_R5G6B5}, {5, D3DFMT_R8G8B8},
                                   {7, D3DFMT_X8R8G8B8}, {8, D3DFMT_P8},     {11, D3DFMT_A8R8G8B8},
                                   {31, D3DFMT_V8U8}};

} // namespace

D3DFORMAT to_d3d_format(int32_t code) {
    for (const FormatCode& f : format_codes)
        if (f.code == code) return f.format;
    // 0 is D3DFMT_UNKNOWN, so callers can test the result as a flag.
    return 0;
}

int32_t from_d3d_format(D3DFORMAT format) {
    // The alpha variant shares code 2 with X1R5G5B5, so a round trip loses the alpha bit: A1R5G5B5
    // gives 2, and 2 gives X1R5G5B5.
    if (format == D3DFMT_A1R5G5B5) return 2;
    for (const FormatCode& f : format_codes)
        if (f.format == format) return f.code;
    return -1;
}

D3DFORMAT index_format() { return D3DFMT_INDEX16; }

// ---- Life cycle ----

DeviceObject::~DeviceObject() {
    // Process exit: the device goes with the process; only the memory this object owns is given back.
    for (void*& block : scratch) {
        std::free(block);
        block = nullptr;
    }
}

uint32_t DeviceObject::init() {
    // A failure here leaves whatever was already created in place; deinit copes with such a
    // partial start and releases it.
    if (!create_direct3d() || !create_device()) return 0;
    initialised = 1;
    shader = new Shader;
    shader->attach(device, &caps, this, &light_slots_in_use);
    pixel_shaders = new PixelShaderSet;
    // The vertex shader manager has to exist first, because the pixel shader set is attached with
    // a pointer to it.
    pixel_shaders->attach(device, &caps, this, &clip_planes, shader);
    attach_shaders(shader, pixel_shaders);
    vertex_shader_set = -1;
    pixel_shader_set = -1;
    // Maps the setting linearly onto the brightness range: 1 gives -1, and 10 gives 9 * 0.2222 -
    // 1, about 1. It must follow create_device, which puts brightness back to 0.
    set_brightness(float(config_brightness - 1) * 0.22222222f - 1.0f);
    apply_gamma_ramp();
    clear_caches();
    return 1;
}

uint32_t DeviceObject::create_direct3d() {
    // A repeated call keeps the existing interface and matrix stack, since state has already
    // passed this step.
    if (state < state_interface) {
        direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        // Without an interface nothing can follow: report the failure (not the error code as a success).
        if (!direct3d) return 0;
        D3DXCreateMatrixStack(0, &matrix_stack);
        state = state_interface;
    }
    if (state < state_ready) state = state_ready;
    return 1;
}

uint32_t DeviceObject::create_device() {
    if (state < state_ready) return 0;
    device_type = D3DDEVTYPE_HAL;
    flip_position = 0;
    vertex_processing = processing_hardware;
    if (Misc::file_exists("MIXEDVP.SYS")) vertex_processing = processing_mixed;
    // Tested after MIXEDVP.SYS, so software processing wins when both marker files exist.
    if (Misc::file_exists("SOFTVP.SYS")) vertex_processing = processing_software;

    // Without an attached window the main window is used, both for choosing the mode and as the
    // device window.
    void* target = window.window ? window.window : main_window_handle;
    uint32_t adapter = 0, mode_index = 0;
    D3DFORMAT format = D3DFMT_X8R8G8B8;
    if (!select_display_mode(window.instance, target, &adapter, &mode_index, &format)) return 0;

    if (FAILED(direct3d->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps))) return 0;
    // Hardware and mixed processing both need transform and lighting on the card; without it
    // CreateDevice would be asked for something the device cannot do, so software takes over.
    if (vertex_processing != processing_software && !(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
        vertex_processing = processing_software;

    D3DDISPLAYMODE mode{}, desktop{};
    if (FAILED(direct3d->EnumAdapterModes(adapter, format, mode_index, &mode))) return 0;
    if (FAILED(direct3d->GetAdapterDisplayMode(adapter, &desktop))) return 0;

    // A reference to the member, not a local copy: reset later hands the same parameters to the
    // device again.
    D3DPRESENT_PARAMETERS& p = present_parameters;
    p = {};
    p.BackBufferWidth = mode.Width;
    p.BackBufferHeight = mode.Height;
    p.BackBufferFormat = choose_back_buffer_format(adapter, mode.Format, false);
    p.BackBufferCount = 1;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.SwapEffect = window.flip_swap ? D3DSWAPEFFECT_FLIP : D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = target;
    p.Windowed = 0;
    p.AutoDepthStencilFormat = choose_depth_format(adapter, mode.Format, p.BackBufferFormat);
    // choose_depth_format gives 0 when nothing fits, and the automatic depth surface is then left
    // out.
    p.EnableAutoDepthStencil = p.AutoDepthStencilFormat != 0;
    p.FullScreen_RefreshRateInHz = mode.RefreshRate;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;

    // The window becomes a top-most pop-up of the mode's size.
    platform::window_show_frame(target, int(mode.Width), int(mode.Height), int(mode.RefreshRate));

    uint32_t behaviour = vertex_processing == processing_software ? D3DCREATE_SOFTWARE_VERTEXPROCESSING
                         : vertex_processing == processing_mixed  ? D3DCREATE_MIXED_VERTEXPROCESSING
                                                                  : D3DCREATE_HARDWARE_VERTEXPROCESSING;
    // The device is created with the processing mode settled above, after the window has already
    // been given the size of the mode.
    HRESULT hr = direct3d->CreateDevice(adapter, D3DDEVTYPE_HAL, target, behaviour, &p, &device);
    if (FAILED(hr)) {
        device = nullptr;
        error_reporter.message("Create Device fails (%s)", error_text(hr));
        return 0;
    }

    // Preset 1 is the fallback; it stays when the display format is unknown or when no preset has
    // exactly the width and height of the mode.
    use_display_preset(1);
    if (display_format_bits(mode.Format)) {
        for (int i = 0; const DisplayPreset* preset = display_preset(i); ++i) {
            if (uint32_t(preset->width) == mode.Width && uint32_t(preset->height) == mode.Height) {
                use_display_preset(i);
                break;
            }
        }
    }

    // The callback list starts empty with each new device, so owners must link their records after
    // this point.
    lost_head = lost_tail = nullptr;
    state = state_device;

    // The caps are read again from the created device, since the earlier ones described the
    // adapter before a processing mode was chosen.
    if (FAILED(device->GetDeviceCaps(&caps))) {
        error_reporter.message("%s", "Cannot retrieve device caps");
        return 0;
    }

    use_vertex_shaders =
        D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion) >= 1 && vertex_processing != processing_software;
    dot3_supported = 0;
    shader_skinning = use_vertex_shaders;
    VideoSettings video;
    // The saved video setting can switch off skinning in shaders, but leaves use_vertex_shaders as
    // it is. Settings that fail to load change nothing.
    if (shader_skinning && video.load(nullptr) && video.vertex_shaders == 0) shader_skinning = 0;
    reserved_flag = 0;
    cube_maps_supported = (caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) ? 1 : 0;
    fog_supported = (caps.RasterCaps & (D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE)) ? 1 : 0;
    // Must come after cube_maps_supported is set, because the check reads that field for its final
    // answer.
    env_bump_water_supported = check_env_bump_water() ? 1 : 0;

    // Back buffers are numbered from 0, so with the single one requested above this fetches buffer
    // 0.
    if (FAILED(device->GetBackBuffer(0, p.BackBufferCount - 1, D3DBACKBUFFER_TYPE_MONO, &back_buffer))) {
        back_buffer = nullptr;
        error_reporter.message("%s", "Cannot create surface");
        return 0;
    }
    if (FAILED(device->GetDepthStencilSurface(&depth_surface))) {
        depth_surface = nullptr;
        error_reporter.message("%s", "Cannot create z buffer");
        return 0;
    }

    depth_format = p.AutoDepthStencilFormat;
    // With no automatic depth surface the requested format says nothing, so the format is taken
    // from the surface the device reports.
    if (!p.EnableAutoDepthStencil) {
        D3DSURFACE_DESC desc{};
        depth_format = SUCCEEDED(depth_surface->GetDesc(&desc)) ? desc.Format : 0;
    }
    // Depends on depth_format being settled above; D24S8 gives 8 bits, while formats without a
    // listed stencil part give 0.
    stencil_bits = depth_format == D3DFMT_D24S8     ? 8
                   : depth_format == D3DFMT_D24X4S4 ? 4
                   : depth_format == D3DFMT_D15S1   ? 1
                                                    : 0;

    clip_planes = caps.MaxUserClipPlanes;
    if (clip_planes == 0) {
        const float plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        for (uint32_t k = 0; k < 6; ++k) {
            if (FAILED(device->SetClipPlane(0, plane)) ||
                FAILED(device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1u << k)))
                break;
            ++clip_planes;
        }
        // Clipping is switched off again so that the probe leaves no plane enabled for later
        // drawing.
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    }

    // Clears and shows each buffer of the chain in turn, so no stale picture appears. With one
    // back buffer this is two rounds, a full cycle, which is why flip_position can stay 0.
    for (int32_t i = buffer_count(); i > 0; --i) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    // On mixed and software devices the buffers carry the software-processing flag, because
    // Direct3D needs it for vertex data that the processor transforms.
    dynamic_usage = vertex_processing == processing_hardware
                        ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY
                        : D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING;

    attach_states(device, caps.MaxSimultaneousTextures, caps.MaxTextureBlendStages,
                  (caps.PrimitiveMiscCaps & D3DPMISCCAPS_COLORWRITEENABLE) != 0);
    init_codes();
    set_default_states();

    create_dynamic_buffers();
    brightness = 0.0f;
    contrast = 1.0f;
    gamma = 1.0f;
    return 1;
}

// Clears both pointers after releasing, so repeated calls from deinit and reset do nothing the
// second time.
void DeviceObject::release_surfaces() {
    if (depth_surface) depth_surface->Release();
    if (back_buffer) back_buffer->Release();
    depth_surface = back_buffer = nullptr;
}

void DeviceObject::deinit() {
    // The shader managers go first, while the device they were attached to still exists.
    if (initialised) {
        delete shader;
        shader = nullptr;
        delete pixel_shaders;
        pixel_shaders = nullptr;
        attach_shaders(nullptr, nullptr);
        release_dynamic_buffers();
        release_surfaces();
        initialised = 0;
    }
    // A start-up that failed half-way still holds its surfaces.
    release_dynamic_buffers();
    release_surfaces();
    // The state cache lets go of the device before it is released. This reads caps, which is why
    // caps is cleared further down.
    attach_states(nullptr, caps.MaxSimultaneousTextures, caps.MaxTextureBlendStages, true);
    if (device) device->Release();
    if (matrix_stack) matrix_stack->Release();
    if (direct3d) direct3d->Release();
    device = nullptr;
    matrix_stack = nullptr;
    direct3d = nullptr;
    for (int i = 0; i < 2; ++i) {
        std::free(scratch[i]);
        scratch[i] = nullptr;
        scratch_capacity[i] = 0;
    }
    // Callback records stay with their owners, unlinked.
    while (lost_head) remove_lost_callback(lost_head);

    // Back to the start state, so the next init starts as the first did.
    state = state_none;
    // The attached window is forgotten too, so attach_window is needed again before the next init,
    // or the main window will be used.
    window = {};
    fog_supported = 0;
    device_type = D3DDEVTYPE_HAL;
    vertex_processing = processing_hardware;
    present_parameters = {};
    caps = {};
    flip_position = 0;
    light_slots_in_use = 0;
    for (uint32_t& fill : vertex_fill) fill = 0;
    index_fill = 0;
    last_vertex_lock = {};
    last_index_lock = {};
    dynamic_usage = 0;
    use_vertex_shaders = dot3_supported = shader_skinning = reserved_flag = 0;
    env_bump_water_supported = cube_maps_supported = 0;
    brightness = 0.0f;
    contrast = 1.0f;
    gamma = 1.0f;
    depth_format = 0;
    stencil_bits = 0;
    clip_planes = 0;
    // Assigns a fresh base object over the inherited part, so state values cached for the old
    // device do not carry over to the next one.
    RenderStates::operator=(RenderStates());
}

// ---- Frames and boxes ----

void DeviceObject::present() {
    if (state < state_device) return;
    device->Present(nullptr, nullptr, nullptr, nullptr);
    // Tracks which buffer of the chain is in front. With a count of 2 it runs 0, 1, 0, 1.
    flip_position = (flip_position + 1) % uint32_t(buffer_count());
}

int32_t DeviceObject::buffer_count() const {
    switch (present_parameters.SwapEffect) {
    case D3DSWAPEFFECT_DISCARD:
    // These swap effects rotate the front buffer with the back buffers, so it counts as one more;
    // copying leaves it out.
    case D3DSWAPEFFECT_FLIP: return int32_t(present_parameters.BackBufferCount) + 1;
    case D3DSWAPEFFECT_COPY: return int32_t(present_parameters.BackBufferCount);
    default: return 1;
    }
}

void DeviceObject::flip_to_first_buffer() {
    if (state < state_device || flip_position == 0) return;
    // Presents until the chain has gone full circle. At position 1 of 2 that takes one present.
    // flip_position is left alone on purpose, as restore_flip_position needs it to step forward
    // again.
    for (int32_t i = buffer_count() - int32_t(flip_position); i > 0; --i)
        device->Present(nullptr, nullptr, nullptr, nullptr);
}

void DeviceObject::restore_flip_position() {
    if (state < state_device) return;
    // Replays as many presents as the chain stood away from its first buffer, undoing
    // flip_to_first_buffer. It calls the device directly, since present would advance
    // flip_position.
    for (uint32_t i = 0; i < flip_position; ++i) device->Present(nullptr, nullptr, nullptr, nullptr);
}

void device_before_box() {
    // The called method also asks for state_device, so in state_ready, before a device exists,
    // nothing is presented.
    if (device_object.state >= DeviceObject::state_ready) device_object.flip_to_first_buffer();
}

void device_after_box() {
    if (device_object.state >= DeviceObject::state_ready) device_object.restore_flip_position();
}

int32_t DeviceObject::check_lost() {
    if (!device) return -1;
    HRESULT hr = device->TestCooperativeLevel();
    if (hr == D3D_OK) return 0;
    // Only D3DERR_DEVICENOTRESET allows a reset; other failures, such as a device that is still
    // lost, give -1 and the caller has to try again later.
    return hr == D3DERR_DEVICENOTRESET ? 1 : -1;
}

void DeviceObject::reset() {
    // Does nothing unless the device is ready to be reset, so it can be called repeatedly while
    // waiting.
    if (!device || check_lost() != 1) return;
    // Direct3D refuses a reset while default-pool resources or references to the swap-chain
    // surfaces remain, so all of them must go before Reset.
    release_dynamic_buffers();
    release_surfaces();
    if (shader) shader->release_variants();
    if (pixel_shaders) pixel_shaders->release();
    // Release runs from the newest record to the oldest and restore the other way, so a resource
    // built on an earlier one goes first and returns last. A callback must not unlink its own
    // record, because the loop reads its link after the call.
    for (DeviceLostCallback* r = lost_tail; r; r = r->previous) r->callback(r->argument, 0, r->argument2);
    // After a failure everything stays released. The next attempt repeats the release round, so a
    // callback may get restore 0 more than once before it gets 1.
    if (FAILED(device->Reset(&present_parameters))) return;
    // Restore callbacks run before the surfaces and dynamic buffers below are back, so they must
    // not draw through this object.
    for (DeviceLostCallback* r = lost_head; r; r = r->next) r->callback(r->argument, 1, r->argument2);
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back_buffer))) back_buffer = nullptr;
    if (FAILED(device->GetDepthStencilSurface(&depth_surface))) depth_surface = nullptr;
    create_dynamic_buffers();
    flip_position = 0;
    light_slots_in_use = 0;
    set_default_states();
    // The reset put the device's own states back to defaults, so values remembered from before it
    // can no longer be relied on.
    invalidate_states();
}

void DeviceObject::add_lost_callback(DeviceLostCallback* r) {
    // A record with an owner is already linked; adding it twice would break the chain.
    if (!r || r->owner) return;
    r->owner = this;
    r->next = nullptr;
    // Appending at the tail keeps registration order, which reset relies on for its release and
    // restore order.
    r->previous = lost_tail;
    if (lost_tail) lost_tail->next = r;
    else lost_head = r;
    lost_tail = r;
}

void DeviceObject::remove_lost_callback(DeviceLostCallback* r) {
    if (!r || !r->owner) return;
    if (r->previous) r->previous->next = r->next;
    else lost_head = r->next;
    if (r->next) r->next->previous = r->previous;
    else lost_tail = r->previous;
    // Clearing the links and the owner lets the same record be added again later, and makes a
    // second removal do nothing.
    r->next = r->previous = nullptr;
    r->owner = nullptr;
}

uint32_t DeviceObject::alloc_light_index() {
    // Reuses the lowest slot whose light is off, otherwise opens a new one. With slots 0 to 2 open
    // and 1 off the result is 1; with all three on it is 3 and the count becomes 4. The caller
    // should enable the light before asking again, or it may get the same slot.
    for (uint32_t i = 0; i < light_slots_in_use; ++i) {
        BOOL enabled = 0;
        if (FAILED(device->GetLightEnable(i, &enabled)) || !enabled) return i;
    }
    return light_slots_in_use++;
}

void DeviceObject::set_brightness(float value) { brightness = std::clamp(value, -1.0f, 1.0f); }

void DeviceObject::apply_gamma_ramp() {
    D3DGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i) {
        // Brightness shifts the line by up to half the range. In the neutral setting entry 128
        // gives 0.5, stored as 32768; at brightness -1 the same entry drops to 0.
        double base = (double(i) * contrast + double(brightness) * 128.0) / 256.0;
        // A negative base has no real power: it stays black.
        double v = base > 0.0 ? std::pow(base, 1.0 / gamma) * 65536.0 : 0.0;
        // Keeps bright entries from wrapping in 16 bits: at brightness 1 entry 255 would reach
        // 98048 and is held at 65535.
        v = std::clamp(v, 0.0, 65535.0);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(v);
    }
    if (device) device->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
}

const char* DeviceObject::error_text(HRESULT hr) {
    const char* text = DXGetErrorString9(hr);
    return text ? text : "Unknown Error";
}

// ---- Dynamic buffers ----

void DeviceObject::create_dynamic_buffers() {
    for (int k = 0; k < vertex_kind_count; ++k) {
        const VertexKindInfo* info = vertex_kind_info(k);
        // Point sprites need their buffer marked for points when it is created.
        uint32_t usage = dynamic_usage | (k == VERTEX_POINT ? D3DUSAGE_POINTS : 0);
        // An FVF of 0 creates a buffer without a fixed layout code, leaving the layout of this
        // kind to be described elsewhere.
        uint32_t fvf = k == VERTEX_BUMP ? 0 : info->fvf;
        HRESULT hr = device->CreateVertexBuffer(info->stride * dynamic_vertices, usage, fvf, D3DPOOL_DEFAULT,
                                                &vertex_buffers[k], nullptr);
        if (FAILED(hr)) error_reporter.fatal("Cannot create vertex buffer (%s)", error_text(hr));
        vertex_fill[k] = 0;
    }
    // Two bytes for each 16-bit index, 65536 bytes in all.
    HRESULT hr = device->CreateIndexBuffer(dynamic_indices * 2, dynamic_usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                           &index_buffer, nullptr);
    if (FAILED(hr)) error_reporter.fatal("Cannot create index buffer (%s)", error_text(hr));
    index_fill = 0;
    last_vertex_lock = {};
    last_index_lock = {};
}

void DeviceObject::release_dynamic_buffers() {
    if (device) {
        // Nothing of the device may keep them alive past this point.
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
    }
    if (index_buffer) index_buffer->Release();
    index_buffer = nullptr;
    for (auto*& b : vertex_buffers) {
        if (b) b->Release();
        b = nullptr;
    }
    last_vertex_lock = {};
}

void* DeviceObject::lock_dynamic(bool indices, uint8_t kind, uint32_t count) {
    uint32_t capacity = indices ? dynamic_indices : dynamic_vertices;
    uint32_t stride = indices ? 2 : vertex_kind_info(kind)->stride;
    uint32_t& fill = indices ? index_fill : vertex_fill[kind];
    uint32_t position = fill;
    uint32_t flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
    // Appends after the last block while it fits, promising not to touch data the card may still
    // be reading. At 16000 of 16384 vertices a request for 500 does not fit, so it restarts at 0
    // with a discarded buffer. A request is never split, so count must not exceed the capacity.
    if (position == 0 || position + count > capacity) {
        position = 0;
        flags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
    }
    void* data = nullptr;
    HRESULT hr = indices ? index_buffer->Lock(position * stride, count * stride, &data, flags)
                         : vertex_buffers[kind]->Lock(position * stride, count * stride, &data, flags);
    if (FAILED(hr) || !data) {
        if (indices) error_reporter.fatal("Cannot lock index buffer (%s)", error_text(hr));
        error_reporter.fatal("Cannot lock vertex buffer (%s)", error_text(hr));
    }
    if (indices) {
        last_index_lock = {position, count};
    } else {
        last_vertex_lock = {vertex_buffers[kind], kind, position, stride, count};
    }
    // The space counts as used from the moment of locking, so the next lock starts behind it even
    // if fewer elements were written.
    fill = position + count;
    return data;
}

void* DeviceObject::lock_vertices(uint8_t kind, uint32_t count) {
    TW_ASSERT(kind < vertex_kind_count);
    return lock_dynamic(false, kind, count);
}

uint32_t DeviceObject::unlock_vertices() {
    // Works on the most recent vertex lock, so each lock must be unlocked before another is taken.
    VertexLock& l = last_vertex_lock;
    l.buffer->Unlock();
    // The stream is bound from byte 0; the position of the block reaches the card through the
    // first vertex, which is returned here and added by the draw methods.
    device->SetStreamSource(0, l.buffer, 0, l.stride);
    device->SetIndices(index_buffer);
    set_vertex_kind(l.kind);
    return l.first;
}

uint32_t DeviceObject::put_vertices(uint8_t kind, const void* source, uint32_t count) {
    void* data = lock_vertices(kind, count);
    // The stride comes from the lock just taken, so source must hold count vertices in the exact
    // layout of that kind.
    std::memcpy(data, source, size_t(count) * last_vertex_lock.stride);
    return unlock_vertices();
}

uint32_t DeviceObject::put_screen_vertices(const void* source, uint32_t count) {
    return put_vertices(VERTEX_SCREEN, source, count);
}

uint16_t* DeviceObject::lock_indices(uint32_t count) { return static_cast<uint16_t*>(lock_dynamic(true, 0, count)); }

uint32_t DeviceObject::unlock_indices() {
    index_buffer->Unlock();
    device->SetIndices(index_buffer);
    return last_index_lock.first;
}

uint32_t DeviceObject::put_indices(const uint16_t* source, uint32_t count, uint16_t base) {
    uint16_t* data = lock_indices(count);
    if (base) {
        // Shifts indices that count from 0 to a later part of the vertex block; with base 4, index
        // 2 becomes 6. Sums are cut to 16 bits.
        for (uint32_t i = 0; i < count; ++i) data[i] = uint16_t(source[i] + base);
    } else {
        std::memcpy(data, source, size_t(count) * 2);
    }
    return unlock_indices();
}

namespace {

D3DPRIMITIVETYPE primitive_type(int code) {
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6: return D3DPRIMITIVETYPE(code);
    // Code 4 is the triangle list itself, so it lands here with unknown codes and needs no case.
    default: return D3DPT_TRIANGLELIST;
    }
}

} // namespace

void DeviceObject::draw_dynamic(int primitive, uint32_t first, uint32_t count) {
    // first counts from the start of the last vertex block, and count is in primitives, not
    // vertices.
    device->DrawPrimitive(primitive_type(primitive), last_vertex_lock.first + first, count);
}

void DeviceObject::draw_dynamic_indexed(int primitive, uint32_t first, uint32_t count) {
    // Indices are relative to the last vertex block. If that block starts at vertex 300 and the
    // indices at 90, first 6 begins reading at index 96, and an index value of 2 fetches vertex
    // 302.
    device->DrawIndexedPrimitive(primitive_type(primitive), int32_t(last_vertex_lock.first), 0, last_vertex_lock.count,
                                 last_index_lock.first + first, count);
}

// ---- Formats and capabilities ----

D3DFORMAT DeviceObject::choose_back_buffer_format(uint32_t adapter, D3DFORMAT display, bool windowed) {
    static const D3DFORMAT x1_first[] = {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4,
                                         D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8};
    static const D3DFORMAT r5_first[] = {D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
                                         D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8};
    static const D3DFORMAT r8_first[] = {D3DFMT_R8G8B8,   D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                         D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
    static const D3DFORMAT a8_first[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8,  D3DFMT_R5G6B5,
                                         D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
    const D3DFORMAT* candidates = &display;
    size_t count = 1;
    // The table follows the pixel size of the display, so close formats are tried first: a 4-byte
    // display starts with A8R8G8B8 and falls to 16-bit formats last.
    switch (format_bytes_per_pixel(display)) {
    case 2:
        candidates = display == D3DFMT_X1R5G5B5 || display == D3DFMT_A1R5G5B5 ? x1_first : r5_first;
        count = 7;
        break;
    case 3:
        candidates = r8_first;
        count = 7;
        break;
    case 4:
        candidates = a8_first;
        count = 7;
        break;
    default: break;
    }
    if (!direct3d) return 0;
    for (size_t i = 0; i < count; ++i) {
        D3DFORMAT c = candidates[i];
        // A candidate must be a render target, work with this display mode and have a matching
        // depth format; the first that passes all three wins.
        if (SUCCEEDED(direct3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, display, D3DUSAGE_RENDERTARGET,
                                                  D3DRTYPE_SURFACE, c)) &&
            SUCCEEDED(direct3d->CheckDeviceType(adapter, D3DDEVTYPE_HAL, display, c, windowed)) &&
            choose_depth_format(adapter, display, c))
            return c;
    }
    return 0;
}

D3DFORMAT DeviceObject::choose_depth_format(uint32_t adapter, D3DFORMAT display, D3DFORMAT back_buffer_format) {
    if (!direct3d) return 0;
    // Both choices carry stencil bits, and the deeper stencil is preferred. The format must exist
    // on the adapter and also match the back buffer.
    for (D3DFORMAT c : {D3DFMT_D24S8, D3DFMT_D24X4S4}) {
        if (SUCCEEDED(direct3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, display, D3DUSAGE_DEPTHSTENCIL,
                                                  D3DRTYPE_SURFACE, c)) &&
            SUCCEEDED(direct3d->CheckDepthStencilMatch(adapter, D3DDEVTYPE_HAL, display, back_buffer_format, c)))
            return c;
    }
    return 0;
}

bool DeviceObject::check_env_bump_water() {
    D3DDEVICE_CREATION_PARAMETERS created{};
    D3DADAPTER_IDENTIFIER9 id{};
    if (FAILED(device->GetCreationParameters(&created)) ||
        FAILED(direct3d->GetAdapterIdentifier(created.AdapterOrdinal, 0, &id)))
        return false;
    // The length is bounded by the array, so a description that fills it without a terminator is
    // not read past its end.
    std::string description(id.Description, strnlen(id.Description, sizeof id.Description));
    for (char& c : description) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (description.find("geforce3") != std::string::npos) return false;
    if (!(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP)) return false;
    IDirect3DTexture9* probe = nullptr;
    // Creating a small texture proves the bump format really works; the probe is released at once.
    if (FAILED(D3DXCreateTexture(device, 256, 256, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &probe))) return false;
    probe->Release();
    if (caps.MaxTextureBlendStages < 2) return false;
    return cube_maps_supported != 0;
}
