/*
 * Answers Direct3D 9 calls with objects that combine an interface, a reference count and a place
 * in the device's list. The shared texture and buffer code in TextureCommon and BufferCommon does
 * not derive from Tracked, so thin templates join the two halves and the backend's calls for them
 * take both. Draws reach a backend as a DrawCall, changed bytes are announced through its written
 * hooks, and newer pixels come back through read_surface. A device is constructed first and then
 * started with create, which can fail.
 */
#pragma once
// The device and its resources (inside platform/d3d only). One implementation serves both backends: the
// device keeps every state and every resource's bytes; a Backend mirrors what the GPU needs.
#include "platform/d3d/d3dx9.h"
#include "platform/d3d/device_state.h"

#include <memory>
#include <vector>

namespace d3d {

// Named ahead because Tracked and the resources hold Device pointers before the class is complete;
// for Direct3D a pointer is also enough here.
class Device;
class DeviceBackend;
class Direct3D;

// Every object a device made, linked into the device's list while the device lives.
class Tracked {
public:
    // Virtual, so that deleting through a base pointer runs the destructor of the whole resource.
    virtual ~Tracked();
    // The device goes away: drop backend objects and forget it.
    virtual void detach();

    // A plain pointer that holds no reference on the device. It is null until a constructor sets
    // it.
    Device* device = nullptr;
    // The links sit inside the object itself, so an object can be in one list at one place only.
    Tracked* prev = nullptr;
    Tracked* next = nullptr;
    uint32_t backend_id = 0; // GL name of the object (texture, buffer, renderbuffer)
    // A second number for the backend's own use; the front end gives it no meaning here.
    uint32_t backend_aux = 0;
};

// Joins a COM-style interface with Tracked. The count starts at 1, so whoever creates the object
// already owns a reference. It is a plain integer, not an atomic one, so two threads must not
// change it at the same time.
template <class Interface>
class Object : public Interface, public Tracked {
public:
    uint32_t AddRef() override { return ++refs; }
    // The new count is copied to a local first, because the member no longer exists after the
    // delete. With refs at 2 the call returns 1 and the object stays; with refs at 1 it deletes
    // the object and returns 0. Objects must therefore come from new, and a caller must not touch
    // one after giving up its last reference.
    uint32_t Release() override {
        uint32_t left = --refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice9** out);

protected:
    uint32_t refs = 1;
};

// What every resource answers alike: its device and type, no priority, nothing to preload.
template <class Interface, D3DRESOURCETYPE type>
class Resource : public Object<Interface> {
public:
    // The qualified name selects the body in Object; a plain GetDevice(out) would call this
    // override again without end.
    HRESULT GetDevice(IDirect3DDevice9** out) override { return Object<Interface>::GetDevice(out); }
    D3DRESOURCETYPE GetType() override { return type; }
    // The argument is dropped, so a later GetPriority still answers 0.
    uint32_t SetPriority(uint32_t) override { return 0; }
    uint32_t GetPriority() override { return 0; }
    void PreLoad() override {}
};

class TextureCommon;

// Serves both as a surface of its own and as one level of a texture; container tells the two cases
// apart.
class Surface final : public Resource<IDirect3DSurface9, D3DRTYPE_SURFACE> {
public:
    Surface(Device* device, const D3DSURFACE_DESC& desc, bool lockable);
    ~Surface() override;

    // A level surface lives as long as its texture: references go to the container.
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* out) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;
    void detach() override;

    uint32_t pitch() const { return row_pitch; }
    uint8_t* pixel(uint32_t x, uint32_t y);
    // Before the CPU reads the bytes / after it wrote a rectangle of them.
    void sync_for_read();
    void written(const RECT& rect);

    D3DSURFACE_DESC desc{};
    bool lockable = true;
    // The CPU copy of the pixels, with rows row_pitch bytes apart. Pointers into it stay valid
    // only while the vector is not resized.
    std::vector<uint8_t> bytes;
    uint32_t row_pitch = 0;
    bool gpu_newer = false; // the backend holds newer pixels than bytes
    bool locked = false;
    // UnlockRect gets no arguments, so the mode and the rectangle of the lock have to be kept here
    // from LockRect on.
    bool lock_read_only = false;
    RECT lock_rect{};
    // Null for a surface outside a texture. It is a plain pointer, since the container is the one
    // that owns the level and not the reverse.
    TextureCommon* container = nullptr;
    // Together with face this gives the surface's place in container->levels.
    uint32_t level = 0;
    D3DCUBEMAP_FACES face = 0;
};

// Shared part of 2D and cube textures: levels × faces surfaces.
class TextureCommon {
public:
    virtual ~TextureCommon();
    // Leads from the shared part back to the interface pointer of the same texture, which
    // TextureCommon cannot reach by itself.
    virtual IDirect3DBaseTexture9* base() = 0;
    // Surfaces are found at face × level_count + level. With 4 levels, face 2 and level 1 give 2 ×
    // 4 + 1 = 9. A 2D texture has face 0 only, so there the index is the level.
    Surface* level_surface(uint32_t face, uint32_t level) const;
    void make_levels(Device* device, uint32_t faces, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                     D3DFORMAT format, D3DPOOL pool);
    void free_levels();
    // What 2D and cube textures do alike (self is the texture object).
    void destroy_texture(Tracked& self);
    // TextureCommon has no Tracked base, so the backend ids and the device pointer must come in
    // through self.
    void detach_texture(Tracked& self);
    uint32_t set_lod(uint32_t value);
    HRESULT set_autogen_filter(D3DTEXTUREFILTERTYPE filter);
    HRESULT level_desc(uint32_t level, D3DSURFACE_DESC* out) const;
    // Serves GetSurfaceLevel and GetCubeMapSurface. By the Direct3D 9 rule the caller gets a
    // reference it has to release, and for a level surface that reference counts on the texture.
    HRESULT surface_ref(uint32_t face, uint32_t level, IDirect3DSurface9** out);
    HRESULT lock_level(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags);
    HRESULT unlock_level(uint32_t face, uint32_t level);
    void generate_mips(Tracked& self);

    D3DFORMAT format = D3DFMT_UNKNOWN;
    uint32_t usage = 0;
    D3DPOOL pool = D3DPOOL_MANAGED;
    // 1 for a 2D texture and 6 for a cube, so faces × level_count is the number of surfaces.
    uint32_t faces = 1;
    uint32_t level_count = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t lod = 0;
    D3DTEXTUREFILTERTYPE autogen_filter = D3DTEXF_LINEAR;
    // The pointers are raw, so clearing the vector alone deletes no surface.
    std::vector<Surface*> levels; // face-major: face × level_count + level
    bool cube = false;
};

// What 2D and cube textures answer alike.
template <class Interface, D3DRESOURCETYPE type>
class TextureObject : public Resource<Interface, type>, public TextureCommon {
public:
    // Sets the device pointer and nothing else: levels is still empty, level_count is 0 and the
    // object is not yet in the device's list. The this-> is needed because the parameter hides the
    // member, which also sits in a base that depends on the template arguments.
    explicit TextureObject(Device* device) { this->device = device; }
    // The cleanup runs here because both halves still exist at this point and *this converts to
    // Tracked. The destructor of TextureCommon would have no way to reach the backend ids.
    ~TextureObject() override { destroy_texture(*this); }
    // The conversion of this also adjusts the address, since the interface and TextureCommon are
    // separate bases. Go through this method instead of casting a TextureCommon pointer directly.
    IDirect3DBaseTexture9* base() override { return this; }
    uint32_t SetLOD(uint32_t value) override { return set_lod(value); }
    uint32_t GetLOD() override { return lod; }
    uint32_t GetLevelCount() override { return level_count; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) override { return set_autogen_filter(filter); }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return autogen_filter; }
    void GenerateMipSubLevels() override { generate_mips(*this); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* out) override { return level_desc(level, out); }
    void detach() override { detach_texture(*this); }
};

class Texture final : public TextureObject<IDirect3DTexture9, D3DRTYPE_TEXTURE> {
public:
    using TextureObject::TextureObject;
    // Passes face 0, the one face a 2D texture has.
    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** out) override { return surface_ref(0, level, out); }
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override {
        return lock_level(0, level, locked, rect, flags);
    }
    HRESULT UnlockRect(uint32_t level) override { return unlock_level(0, level); }
    // Accepts the rectangle and records nothing, so no other code may count on dirty regions set
    // this way.
    HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }
};

class CubeTexture final : public TextureObject<IDirect3DCubeTexture9, D3DRTYPE_CUBETEXTURE> {
public:
    using TextureObject::TextureObject;
    // The face value doubles as the face index, from 0 for +X to 5 for -Z. In a cube with 3
    // levels, face 5 at level 0 is the surface at 5 × 3 + 0 = 15.
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level, IDirect3DSurface9** out) override {
        return surface_ref(face, level, out);
    }
    HRESULT LockRect(D3DCUBEMAP_FACES face, uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                     uint32_t flags) override {
        return lock_level(face, level, locked, rect, flags);
    }
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, uint32_t level) override { return unlock_level(face, level); }
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return D3D_OK; }
};

// A volume texture: each level's slices in one block of bytes, slice after slice.
class VolumeTexture final : public Resource<IDirect3DVolumeTexture9, D3DRTYPE_VOLUMETEXTURE> {
public:
    // Rows are row_pitch bytes apart and slices slice_pitch bytes apart. With pitches of 32 and
    // 256, row 3 of slice 2 starts at 2 × 256 + 3 × 32 = 608. Lock flags are kept per level, not
    // for the whole texture.
    struct Level {
        D3DVOLUME_DESC desc{};
        uint32_t row_pitch = 0;
        uint32_t slice_pitch = 0;
        std::vector<uint8_t> bytes;
        bool locked = false;
        bool lock_read_only = false;
    };

    // Takes the full description, unlike the 2D and cube constructors, because there is no
    // TextureCommon here whose make_levels could be called afterwards.
    VolumeTexture(Device* device, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                  D3DFORMAT format, D3DPOOL pool);
    ~VolumeTexture() override;
    uint32_t SetLOD(uint32_t value) override;
    uint32_t GetLOD() override { return lod; }
    // Read from the vector, so there is no second count to keep in step.
    uint32_t GetLevelCount() override { return uint32_t(levels.size()); }
    // The filter is accepted but not stored: the getter answers linear whatever was set. As
    // GenerateMipSubLevels does nothing either, the smaller levels keep the bytes they have until
    // they are written themselves.
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return D3D_OK; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_LINEAR; }
    void GenerateMipSubLevels() override {}
    HRESULT GetLevelDesc(uint32_t level, D3DVOLUME_DESC* out) override;
    HRESULT LockBox(uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box, uint32_t flags) override;
    HRESULT UnlockBox(uint32_t level) override;
    void detach() override;

    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_MANAGED;
    uint32_t lod = 0;
    std::vector<Level> levels;
};

// The texture behind a base-texture pointer (null for none and for volume textures).
TextureCommon* texture_common(IDirect3DBaseTexture9* texture);

// Vertex and index buffers share their storage and locking.
class BufferCommon {
public:
    HRESULT lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HRESULT unlock();

    std::vector<uint8_t> bytes;
    uint32_t usage = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    bool locked = false;
    // unlock gets no arguments, so the range and the flags of the current lock wait here for it.
    uint32_t lock_offset = 0;
    uint32_t lock_size = 0;
    uint32_t lock_flags = 0;
    // BufferCommon has no Tracked base while the backend's buffer calls need one, so the Tracked
    // part is reached through this pointer. It holds no reference.
    Tracked* owner = nullptr;
    // Tells the two kinds apart for code that sees only a BufferCommon, such as the backend's
    // make_buffer.
    bool index = false;
};

// Vertex and index buffers: made, destroyed and locked alike.
template <class Interface, D3DRESOURCETYPE type>
class BufferObject : public Resource<Interface, type>, public BufferCommon {
public:
    BufferObject(Device* device, uint32_t length, uint32_t usage, D3DPOOL pool);
    ~BufferObject() override;
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        return lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return unlock(); }
};

class VertexBuffer final : public BufferObject<IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER> {
public:
    VertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool)
        : BufferObject(device, length, usage, pool), fvf(fvf) {}
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* out) override;

    // 0 is the Direct3D 9 value for a buffer without a fixed vertex format.
    uint32_t fvf = 0;
};

class IndexBuffer final : public BufferObject<IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER> {
public:
    IndexBuffer(Device* device, uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool)
        : BufferObject(device, length, usage, pool), format(format) {}
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* out) override;

    // Decides the width of an index: 300 indices take 600 bytes as 16-bit values and 1200 as
    // 32-bit ones.
    D3DFORMAT format = D3DFMT_INDEX16;
};

// Derives from Object and not from Resource, since a declaration has no resource type, priority or
// preload to answer for.
class VertexDeclaration final : public Object<IDirect3DVertexDeclaration9> {
public:
    explicit VertexDeclaration(Device* device) { this->device = device; }
    ~VertexDeclaration() override;
    HRESULT GetDevice(IDirect3DDevice9** out) override { return Object::GetDevice(out); }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* out, uint32_t* count) override;

    // The marker counts as an element, so a declaration of a position and a colour has size 3.
    std::vector<D3DVERTEXELEMENT9> elements; // with the end marker
};

template <class Interface>
class ShaderObject final : public Object<Interface> {
public:
    explicit ShaderObject(Device* device) { this->device = device; }
    ~ShaderObject() override;
    HRESULT GetDevice(IDirect3DDevice9** out) override { return Object<Interface>::GetDevice(out); }
    HRESULT GetFunction(void* data, uint32_t* size) override;

    // The padding makes the size a whole number of the 32-bit units the shader interface passes
    // around: 10 bytes of text are stored as 12.
    std::vector<uint8_t> function; // GLSL text, zero-padded to a multiple of 4 bytes
};
using VertexShader = ShaderObject<IDirect3DVertexShader9>;
using PixelShader = ShaderObject<IDirect3DPixelShader9>;

// Vertex i of the stream starts at offset + i × stride, in bytes. With offset 64 and stride 32,
// vertex 3 starts at byte 160.
struct StreamBinding {
    VertexBuffer* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
};

// One draw as the backend receives it.
struct DrawCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    // Comes from primitive_vertex_count: 10 triangles use 30 vertices as a list, but 12 as a strip
    // or a fan, where each triangle after the first adds one.
    uint32_t vertex_count_drawn = 0; // vertices (or indices) the primitives use
    // Selects which of the start fields below apply.
    bool indexed = false;
    uint32_t start_vertex = 0; // DrawPrimitive
    // Added to each index before the vertex is fetched, so index 5 with a base of 100 reads vertex
    // 105. It is signed because Direct3D 9 allows a negative base.
    int32_t base_vertex = 0;   // DrawIndexedPrimitive
    // Counted in indices, not in bytes; the byte position depends on the index format.
    uint32_t start_index = 0;
    // Caller memory (the UP draws): vertices of stream 0 and 16- or 32-bit indices.
    const void* user_vertices = nullptr;
    // The caller owns both memory blocks and a DrawCall copies neither, so a backend has to read
    // them before draw returns. The byte counts mark how far it may read.
    uint32_t user_vertex_bytes = 0;
    uint32_t user_stride = 0;
    const void* user_indices = nullptr;
    uint32_t user_index_bytes = 0;
    // These draws have no IndexBuffer to ask for the index width, so it travels with the call.
    D3DFORMAT user_index_format = D3DFMT_INDEX16;
};

// Vertices a primitive count uses for a primitive type.
uint32_t primitive_vertex_count(D3DPRIMITIVETYPE type, uint32_t primitive_count);

// What a backend does for the device.
class DeviceBackend {
public:
    // Virtual because the device owns its backend through a pointer to this base. Of the methods
    // below, start, stop, clear, draw and present must be written by every backend; the others
    // have default bodies, so a backend overrides just those it has a use for.
    virtual ~DeviceBackend() = default;
    // Makes the backend's context for the device window; false fails the device creation.
    virtual bool start(Device& device) = 0;
    virtual void stop() = 0;
    virtual void make_surface(Surface&) {}
    // Textures and buffers arrive as two references to the same object: the shared part with the
    // data, and the Tracked part whose ids the backend fills in. A Surface is Tracked itself and
    // needs one.
    virtual void make_texture(TextureCommon&, Tracked&) {}
    virtual void make_buffer(BufferCommon&, Tracked&) {}
    // Gets the Tracked part alone, so the ids stored there have to be enough to find what must be
    // freed.
    virtual void destroy(Tracked&) {}
    // The backend's pixels into surface.bytes (only called while surface.gpu_newer is set).
    virtual void read_surface(Surface&) {}
    virtual void surface_written(Surface&, const RECT&) {}
    virtual void buffer_written(BufferCommon&, Tracked&, uint32_t, uint32_t, bool) {}
    virtual void mipmaps_generated(TextureCommon&, Tracked&) {}
    virtual void make_volume(VolumeTexture&) {}
    // No box is passed, so the backend has to treat the whole level as changed.
    virtual void volume_written(VolumeTexture&, uint32_t /*level*/) {}
    virtual void clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                       uint32_t stencil) = 0;
    virtual void draw(const DrawCall& call) = 0;
    // Shows the back buffer and copies it into the front-buffer surface.
    virtual void present() = 0;
    // Neither this nor cursor_changed carries data. The new values are in the device's public
    // members, so a backend that overrides them needs to remember the Device it got in start.
    virtual void gamma_changed() {}
    virtual void cursor_changed() {}
    // 256u << 20 is 268,435,456 bytes, or 256 MiB, reported unless a backend overrides it.
    virtual uint32_t texture_memory() { return 256u << 20; }
};

// The result is handed to the Device constructor, which becomes its single owner.
std::unique_ptr<DeviceBackend> make_null_backend();
std::unique_ptr<DeviceBackend> make_gl_backend();

class Device final : public IDirect3DDevice9 {
public:
    // A constructor has no HRESULT to return, so the steps that can fail are left to create, which
    // must succeed before the device is used.
    Device(Direct3D* parent, uint32_t adapter, D3DDEVTYPE type, WindowHandle window, uint32_t behaviour,
           const D3DCAPS9& caps, std::unique_ptr<DeviceBackend> backend);
    ~Device() override;
    // Starts the backend and makes the swap chain; fails with the code to return from CreateDevice.
    HRESULT create(const D3DPRESENT_PARAMETERS& parameters);

    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override;

    HRESULT TestCooperativeLevel() override;
    uint32_t GetAvailableTextureMem() override;
    HRESULT GetDirect3D(IDirect3D9** out) override;
    HRESULT GetDeviceCaps(D3DCAPS9* out) override;
    HRESULT GetDisplayMode(uint32_t swap_chain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* out) override;
    HRESULT SetCursorProperties(uint32_t hot_x, uint32_t hot_y, IDirect3DSurface9* bitmap) override;
    void SetCursorPosition(int32_t x, int32_t y, uint32_t flags) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* dest, WindowHandle window, const void* region) override;
    HRESULT GetBackBuffer(uint32_t swap_chain, uint32_t index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** out) override;
    void SetGammaRamp(uint32_t swap_chain, uint32_t flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(uint32_t swap_chain, D3DGAMMARAMP* ramp) override;
    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** out, void* shared) override;
    HRESULT CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** out, void* shared) override;
    HRESULT CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                                D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** out, void* shared) override;
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** out, void* shared) override;
    HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** out, void* shared) override;
    HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                               uint32_t quality, BOOL lockable, IDirect3DSurface9** out, void* shared) override;
    HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multisample, uint32_t quality, BOOL discard,
                                      IDirect3DSurface9** out, void* shared) override;
    HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** out, void* shared) override;
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                          const POINT* dest_point) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) override;
    HRESULT GetFrontBufferData(uint32_t swap_chain, IDirect3DSurface9* dest) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                        const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR colour) override;
    HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** out) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** out) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                  uint32_t stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(uint32_t index, const D3DLIGHT9* light) override;
    HRESULT GetLight(uint32_t index, D3DLIGHT9* light) override;
    HRESULT LightEnable(uint32_t index, BOOL enable) override;
    HRESULT GetLightEnable(uint32_t index, BOOL* enable) override;
    HRESULT SetClipPlane(uint32_t index, const float* plane) override;
    HRESULT GetClipPlane(uint32_t index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(uint32_t stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override;
    HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) override;
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
    HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start_vertex, uint32_t primitive_count) override;
    // min_index and vertex_count have no field in DrawCall, so a backend does not see them and
    // works from base_vertex, start_index and the number of indices.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t base_vertex, uint32_t min_index, uint32_t vertex_count,
                                 uint32_t start_index, uint32_t primitive_count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitive_count, const void* vertices,
                            uint32_t stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t min_index, uint32_t vertex_count,
                                   uint32_t primitive_count, const void* indices, D3DFORMAT index_format,
                                   const void* vertices, uint32_t stride) override;
    // There is no length argument, so the array must finish with the Direct3D end marker.
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** out) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** out) override;
    HRESULT SetFVF(uint32_t fvf) override;
    HRESULT GetFVF(uint32_t* fvf) override;
    // No size is passed, so the end must be found in the data itself.
    HRESULT CreateVertexShader(const uint32_t* function, IDirect3DVertexShader9** out) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** out) override;
    // count4 counts registers of four floats. Start 4 with count4 2 covers registers 4 and 5 and
    // reads 8 floats from data; start + count4 may not go past vs_float_constants.
    HRESULT SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4) override;
    HRESULT GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count4) override;
    HRESULT SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) override;
    // Here count is in single BOOL values, one per register, unlike the groups of four in the
    // float and integer calls.
    HRESULT SetVertexShaderConstantB(uint32_t start, const BOOL* data, uint32_t count) override;
    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) override;
    HRESULT GetStreamSource(uint32_t stream, IDirect3DVertexBuffer9** buffer, uint32_t* offset,
                            uint32_t* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;
    HRESULT CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** out) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** out) override;
    // Pixel shaders have fewer float registers than vertex shaders, so the last one is 223 and not
    // 255.
    HRESULT SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4) override;
    HRESULT GetPixelShaderConstantF(uint32_t start, float* data, uint32_t count4) override;
    HRESULT SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) override;
    HRESULT SetPixelShaderConstantB(uint32_t start, const BOOL* data, uint32_t count) override;

    // Linking needs no allocation, because the links are members of the object, and with prev at
    // hand unlink can work without searching the list.
    void link(Tracked* object);
    void unlink(Tracked* object);
    DeviceBackend& backend_ref() { return *backend; }

    // Sizes the streams array, so valid stream numbers are 0 to 15; render target numbers run from
    // 0 to 3 in the same way.
    static constexpr uint32_t max_streams = 16;
    static constexpr uint32_t max_render_targets = 4;
    static constexpr uint32_t vs_float_constants = 256;
    static constexpr uint32_t ps_float_constants = 224;

    // This pointer and the values down to caps have no default, so the constructor must set them.
    Direct3D* parent;
    uint32_t adapter;
    D3DDEVTYPE device_type;
    WindowHandle focus_window;
    uint32_t behaviour;
    D3DCAPS9 caps;
    D3DPRESENT_PARAMETERS present_parameters{};
    DeviceState state;
    StreamBinding streams[max_streams];
    IndexBuffer* indices = nullptr;
    // Unused slots are null. These are the surfaces bound at the moment, not the ones the swap
    // chain made.
    Surface* render_targets[max_render_targets]{};
    Surface* depth_stencil = nullptr;
    // Kept apart from render_targets because the application can bind another target, and
    // GetBackBuffer must still find this surface.
    Surface* back_buffer = nullptr;
    Surface* auto_depth = nullptr;
    Surface* front_buffer = nullptr;
    D3DGAMMARAMP gamma{};
    float vs_constants[vs_float_constants][4]{};
    float ps_constants[ps_float_constants][4]{};
    int32_t vs_int_constants[16][4]{};
    BOOL vs_bool_constants[16]{};
    int32_t ps_int_constants[16][4]{};
    BOOL ps_bool_constants[16]{};
    bool in_scene = false;
    bool lost = false;
    uint32_t present_count = 0;
    // Hardware cursor.
    std::vector<uint32_t> cursor_pixels; // A8R8G8B8, cursor_width × cursor_height
    // The hot spot is the pixel of the image that lies on the cursor position. With the cursor at
    // x 100 and a hot x of 4, the image's left edge is at 96.
    uint32_t cursor_width = 0, cursor_height = 0, cursor_hot_x = 0, cursor_hot_y = 0;
    // Signed, since a position left of or above the origin is negative.
    int32_t cursor_x = 0, cursor_y = 0;
    bool cursor_shown = false;
    // The window as the last present showed it (window_image.h), while keep_window_image is set.
    bool keep_window_image = false;
    // Empty at first, with width and height 0, so a reader has to expect that no image has been
    // kept yet.
    std::vector<uint32_t> window_pixels;
    uint32_t window_width = 0, window_height = 0;

private:
    void set_defaults();
    HRESULT make_swap_chain();
    void release_swap_chain();
    void unbind_all();
    HRESULT check_draw(const VertexLayout& layout);
    // Takes the same record as the backend's draw, so the public draw methods need to differ only
    // in how they fill it in.
    HRESULT draw(const DrawCall& call);

    // The device's own count, starting at 1 for its creator; Device is not an Object and does not
    // share that code.
    uint32_t refs = 1;
    // Members are destroyed in reverse order after the destructor body has run, so the backend
    // goes before the state and arrays declared above it. Resources that still need it must be let
    // go in the destructor body.
    std::unique_ptr<DeviceBackend> backend;
    // Head of the list of tracked objects, null while the list is empty.
    Tracked* first = nullptr;
};

} // namespace d3d
