#pragma once
// The one device object: the Direct3D interface and device, its present parameters and capabilities, the
// back-buffer and depth surfaces, the ten dynamic vertex buffers and the dynamic index buffer of all
// immediate drawing, the device-lost callbacks, the gamma ramp and the shader managers. The render-state
// codes and caches come from RenderStates.
//
/// Owns every Direct3D object it creates, the shader managers and the two scratch blocks; callback
/// records are owned by the objects that register them.
#include "platform/d3d/d3dx9.h"
#include "render3d/states/render_states.h"

#include <cstdint>

class Shader;
class PixelShaderSet;

// A record linked into the device object's list by an object that holds default-pool resources: called
// with restore 0 before a reset (release them) and 1 after it (create them again).
struct DeviceLostCallback {
    using Function = void (*)(void* argument, int restore, uint32_t argument2);

    Function callback = nullptr;
    void* argument = nullptr;
    uint32_t argument2 = 0;
    class DeviceObject* owner = nullptr; // the device object while linked
    DeviceLostCallback* next = nullptr;
    DeviceLostCallback* previous = nullptr;
};

// Direct3D formats in bytes per pixel as the renderer counts them (0 for formats it does not use).
uint32_t format_bytes_per_pixel(d3d::D3DFORMAT format);
// Colour depth of a display or back-buffer format: 32, 16 or 0.
uint32_t display_format_bits(d3d::D3DFORMAT format);
// The 2D library's pixel-format codes against Direct3D formats: 0 (to) or -1 (from) when unknown.
d3d::D3DFORMAT to_d3d_format(int32_t code);
int32_t from_d3d_format(d3d::D3DFORMAT format);
d3d::D3DFORMAT index_format();

// What the device needs of the window it draws into, handed over by the window's owner before init.
struct DeviceWindow {
    void* instance = nullptr;
    void* window = nullptr; // null: the main window
    bool flip_swap = false; // the flip swap effect instead of discard
};

class DeviceObject : public RenderStates {
public:
    static constexpr uint32_t dynamic_vertices = 16384; // per vertex kind
    static constexpr uint32_t dynamic_indices = 32768;
    static constexpr uint8_t no_kind = 127;

    enum State : int32_t { state_none = 0, state_interface = 1, state_ready = 2, state_device = 3 };
    enum VertexProcessing : int32_t { processing_software = 0, processing_mixed = 1, processing_hardware = 2 };

    DeviceObject() = default;
    ~DeviceObject();
    DeviceObject(const DeviceObject&) = delete;
    DeviceObject& operator=(const DeviceObject&) = delete;

    // Life cycle. The window is kept until deinit.
    void attach_window(const DeviceWindow& target) { window = target; }
    uint32_t init();
    uint32_t create_direct3d();
    uint32_t create_device();
    void deinit();

    // Per frame and around boxes.
    void present();
    int32_t buffer_count() const;
    void flip_to_first_buffer();
    void restore_flip_position();
    // 0 usable, 1 lost and ready to be reset, -1 lost (or no device).
    int32_t check_lost();
    void reset();
    void add_lost_callback(DeviceLostCallback* record);
    void remove_lost_callback(DeviceLostCallback* record);
    uint32_t alloc_light_index();
    void set_brightness(float value);
    void apply_gamma_ramp();
    static const char* error_text(d3d::HRESULT hr);

    // Immediate drawing through the dynamic buffers.
    void* lock_vertices(uint8_t kind, uint32_t count);
    uint32_t unlock_vertices();
    uint32_t put_vertices(uint8_t kind, const void* source, uint32_t count);
    uint32_t put_screen_vertices(const void* source, uint32_t count);
    uint16_t* lock_indices(uint32_t count);
    uint32_t unlock_indices();
    uint32_t put_indices(const uint16_t* source, uint32_t count, uint16_t base);
    void draw_dynamic(int primitive, uint32_t first, uint32_t count);
    void draw_dynamic_indexed(int primitive, uint32_t first, uint32_t count);

    // Formats and capabilities.
    d3d::D3DFORMAT choose_back_buffer_format(uint32_t adapter, d3d::D3DFORMAT display_format, bool windowed);
    d3d::D3DFORMAT choose_depth_format(uint32_t adapter, d3d::D3DFORMAT display_format,
                                       d3d::D3DFORMAT back_buffer_format);
    bool check_env_bump_water();
    static bool same_blend_mode(int32_t a, int32_t b) { return a == b; }

    void create_dynamic_buffers();
    void release_dynamic_buffers();

    int32_t state = state_none;
    DeviceWindow window;
    d3d::IDirect3D9* direct3d = nullptr;
    d3d::IDirect3DDevice9* device = nullptr;
    d3d::IDirect3DSurface9* back_buffer = nullptr;
    d3d::IDirect3DSurface9* depth_surface = nullptr;
    d3d::D3DDEVTYPE device_type = d3d::D3DDEVTYPE_HAL;
    int32_t vertex_processing = processing_hardware;
    d3d::D3DPRESENT_PARAMETERS present_parameters{};
    d3d::D3DCAPS9 caps{};
    d3d::ID3DXMatrixStack* matrix_stack = nullptr;
    uint32_t flip_position = 0;

    Shader* shader = nullptr;
    PixelShaderSet* pixel_shaders = nullptr;
    uint32_t light_slots_in_use = 0;

    d3d::IDirect3DVertexBuffer9* vertex_buffers[10] = {};
    d3d::IDirect3DIndexBuffer9* index_buffer = nullptr;
    uint32_t vertex_fill[10] = {};
    uint32_t index_fill = 0;
    struct VertexLock {
        d3d::IDirect3DVertexBuffer9* buffer = nullptr;
        uint8_t kind = no_kind;
        uint32_t first = 0;
        uint32_t stride = 0;
        uint32_t count = 0;
    } last_vertex_lock;
    struct IndexLock {
        uint32_t first = 0;
        uint32_t count = 0;
    } last_index_lock;
    uint32_t dynamic_usage = 0;

    uint32_t use_vertex_shaders = 0;
    uint32_t dot3_supported = 0;
    uint32_t shader_skinning = 0;
    uint32_t reserved_flag = 0;
    uint32_t env_bump_water_supported = 0;
    uint32_t cube_maps_supported = 0;
    uint32_t fog_supported = 0; // the device draws vertex or table fog
    uint32_t initialised = 0;

    // Grown by the shadow-volume builder, freed at deinit.
    void* scratch[2] = {};
    uint32_t scratch_capacity[2] = {};

    float brightness = 0.0f;
    float contrast = 1.0f;
    float gamma = 1.0f;
    d3d::D3DFORMAT depth_format = 0;
    uint32_t stencil_bits = 0;
    uint32_t clip_planes = 0;

    DeviceLostCallback* lost_head = nullptr;
    DeviceLostCallback* lost_tail = nullptr;

private:
    void* lock_dynamic(bool indices, uint8_t kind, uint32_t count);
    void release_surfaces();
};

extern DeviceObject device_object;

// The device's part of every system box: before it the first buffer of the chain is brought to the front
// (state 2 or more), after it the flip position is restored. Installed as hooks of the error reporter and
// of the message-box scope.
void device_before_box();
void device_after_box();
