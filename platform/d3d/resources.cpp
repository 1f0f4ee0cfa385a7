// Surfaces, textures, buffers, declarations and shaders: bytes in memory, mirrored by the backend.
#include "platform/d3d/device.h"
#include "platform/d3d/format_info.h"

#include <algorithm>
#include <cstring>

namespace d3d {

Tracked::~Tracked() = default;

// Cuts the tie to the device. The destructors below test the pointer first, so a detached object
// can still be released without calling into the device.
void Tracked::detach() { device = nullptr; }

template <class Interface>
HRESULT Object<Interface>::GetDevice(IDirect3DDevice9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = device;
    // The output is already null here, so a detached object fails with a null pointer. On success
    // the caller owns the reference added next.
    if (!device) return D3DERR_INVALIDCALL;
    device->AddRef();
    return D3D_OK;
}
// The template's body lives in this file, so each interface is instantiated here for other
// translation units to link against.
template class Object<IDirect3DSurface9>;
template class Object<IDirect3DTexture9>;
template class Object<IDirect3DCubeTexture9>;
template class Object<IDirect3DVolumeTexture9>;
template class Object<IDirect3DVertexBuffer9>;
template class Object<IDirect3DIndexBuffer9>;
template class Object<IDirect3DVertexDeclaration9>;
template class Object<IDirect3DVertexShader9>;
template class Object<IDirect3DPixelShader9>;

namespace {

// Signs are tested before the casts, since a negative edge would turn into a huge unsigned value.
// Right and bottom are exclusive and may equal the size; empty rectangles fail.
bool valid_rect(const RECT& r, uint32_t width, uint32_t height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && uint32_t(r.right) <= width &&
           uint32_t(r.bottom) <= height;
}

} // namespace

// ---- Surface ----

Surface::Surface(Device* owner, const D3DSURFACE_DESC& d, bool can_lock) : desc(d), lockable(can_lock) {
    device = owner;
    row_pitch = format_pitch(desc.Format, desc.Width);
    // Rows are counted by format_rows rather than by height, because a block-compressed format
    // stores rows of blocks. The memory starts zeroed.
    bytes.assign(size_t(row_pitch) * format_rows(desc.Format, desc.Height), 0);
    if (device) device->link(this);
}

Surface::~Surface() {
    if (device) {
        // A surface still attached to a texture leaves the backend call out. free_levels clears
        // the container before deleting, so levels freed that way do make the call while they have
        // a device.
        if (!container) device->backend_ref().destroy(*this);
        device->unlink(this);
    }
}

// A texture level shares its texture's reference count, so holding one level keeps the whole
// texture alive. The surface's own count serves standalone surfaces.
uint32_t Surface::AddRef() { return container ? container->base()->AddRef() : ++refs; }

uint32_t Surface::Release() {
    if (container) return container->base()->Release();
    return Object::Release();
}

void Surface::detach() {
    // For a level, detach_texture has already told the backend about the whole texture. The call
    // must come before the device pointer is cleared.
    if (device && !container) device->backend_ref().destroy(*this);
    if (gpu_newer) gpu_newer = false; // the last GPU pixels are gone with the context
    device = nullptr;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = desc;
    return D3D_OK;
}

// For compressed formats bytes_per_pixel is the size of a 4×4 block: with 8-byte blocks, pixel (8,
// 4) lies at one row_pitch plus 2 × 8 bytes. Coordinates are not range-checked, so callers must
// clamp or validate them.
uint8_t* Surface::pixel(uint32_t x, uint32_t y) {
    FormatInfo info = format_info(desc.Format);
    if (info.block_compressed) return bytes.data() + size_t(y / 4) * row_pitch + size_t(x / 4) * info.bytes_per_pixel;
    return bytes.data() + size_t(y) * row_pitch + size_t(x) * info.bytes_per_pixel;
}

// Must run before the CPU reads the bytes. Clearing the flag keeps later calls from fetching the
// same pixels again.
void Surface::sync_for_read() {
    if (gpu_newer && device) device->backend_ref().read_surface(*this);
    gpu_newer = false;
}

void Surface::written(const RECT& rect) {
    if (device) device->backend_ref().surface_written(*this, rect);
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* out, const RECT* rect, uint32_t flags) {
    if (!out || locked || !lockable) return D3DERR_INVALIDCALL;
    RECT whole{0, 0, int32_t(desc.Width), int32_t(desc.Height)};
    RECT r = rect ? *rect : whole;
    if (!valid_rect(r, desc.Width, desc.Height)) return D3DERR_INVALIDCALL;
    // A lock must start on a block corner: left = 4 passes, left = 6 fails since 6 & 3 is 2. The
    // right and bottom edges are not tested, so small mip levels such as 2×2 can still be locked
    // whole.
    if (format_info(desc.Format).block_compressed && ((r.left | r.top) & 3)) return D3DERR_INVALIDCALL;
    // Write locks fetch too, because the caller may change just part of the rectangle and the rest
    // must hold current pixels.
    sync_for_read();
    locked = true;
    lock_read_only = (flags & D3DLOCK_READONLY) != 0;
    // UnlockRect receives no rectangle, so the locked one is kept for its report to the backend.
    lock_rect = r;
    out->Pitch = int32_t(row_pitch);
    out->pBits = pixel(uint32_t(r.left), uint32_t(r.top));
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    // A read-only lock changed nothing, so the backend is not told of new data.
    if (!lock_read_only) written(lock_rect);
    return D3D_OK;
}

// ---- Textures ----

TextureCommon::~TextureCommon() = default;

// Levels are stored face by face: with 3 levels per face, face 2 level 1 is entry 2 × 3 + 1 = 7.
// Out of range gives null, which the callers below turn into D3DERR_INVALIDCALL.
Surface* TextureCommon::level_surface(uint32_t face, uint32_t level) const {
    if (face >= faces || level >= level_count) return nullptr;
    return levels[face * level_count + level];
}

void TextureCommon::make_levels(Device* device, uint32_t face_count, uint32_t w, uint32_t h, uint32_t count,
                                uint32_t use, D3DFORMAT fmt, D3DPOOL where) {
    faces = face_count;
    width = w;
    height = h;
    usage = use;
    format = fmt;
    pool = where;
    uint32_t full = 1;
    // Counts the halvings of the longer side down to 1: 256×64 takes 8 steps, so a full chain has
    // 9 levels.
    for (uint32_t s = std::max(w, h); s > 1; s >>= 1) ++full;
    // Zero or too large a count gives the full chain instead of an error.
    level_count = (count == 0 || count > full) ? full : count;
    // Automatic mipmaps allow either one level or the full chain, so a count of 3 also becomes the
    // full chain.
    if (use & D3DUSAGE_AUTOGENMIPMAP) level_count = count == 1 ? 1 : full;
    for (uint32_t f = 0; f < faces; ++f) {
        for (uint32_t l = 0; l < level_count; ++l) {
            D3DSURFACE_DESC desc{};
            desc.Format = fmt;
            desc.Type = D3DRTYPE_SURFACE;
            desc.Usage = use;
            desc.Pool = where;
            // The shorter side stops at 1: for 256×64, level 7 is 2×1, as 64 >> 7 would be 0.
            desc.Width = std::max(1u, w >> l);
            desc.Height = std::max(1u, h >> l);
            // Render-target and default-pool textures cannot be locked (only dynamic ones can).
            bool lockable = !(use & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) &&
                            (where != D3DPOOL_DEFAULT || (use & D3DUSAGE_DYNAMIC));
            // The texture owns these raw pointers until free_levels deletes them. The order of the
            // loops, faces outside and levels inside, is what level_surface indexes by.
            auto* s = new Surface(device, desc, lockable);
            s->container = this;
            s->level = l;
            s->face = f;
            levels.push_back(s);
        }
    }
}

void TextureCommon::free_levels() {
    for (Surface* s : levels) {
        // Without a container the destructor treats the level as a standalone surface: it tells
        // the backend and unlinks itself if it still has a device. References are not consulted,
        // as levels use the texture's count.
        s->container = nullptr;
        delete s;
    }
    levels.clear();
}

// The cast goes through the concrete class, because the interface and TextureCommon are separate
// bases and the pointer may need adjusting. Volume textures keep their own levels and give null.
TextureCommon* texture_common(IDirect3DBaseTexture9* texture) {
    if (!texture || texture->GetType() == D3DRTYPE_VOLUMETEXTURE) return nullptr;
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE) return static_cast<CubeTexture*>(texture);
    return static_cast<Texture*>(texture);
}

namespace {

void generate_mips(TextureCommon& t, Tracked& self);

} // namespace

// The d3d:: prefix is needed because the member's name hides the free function.
void TextureCommon::generate_mips(Tracked& self) { d3d::generate_mips(*this, self); }

namespace {

void generate_mips(TextureCommon& t, Tracked& self) {
    // Box filter on the CPU copy for formats it can read; the backend regenerates its own.
    for (uint32_t f = 0; f < t.faces; ++f) {
        // Each level is filtered from the one before it, so levels must be built in rising order.
        for (uint32_t l = 1; l < t.level_count; ++l) {
            Surface* src = t.level_surface(f, l - 1);
            Surface* dst = t.level_surface(f, l);
            src->sync_for_read();
            FormatInfo info = format_info(t.format);
            // Formats the filter cannot read keep their CPU levels unchanged, but the backend is
            // still notified at the end.
            if (info.block_compressed || info.bytes_per_pixel == 0 || info.bytes_per_pixel > 4) continue;
            for (uint32_t y = 0; y < dst->desc.Height; ++y) {
                for (uint32_t x = 0; x < dst->desc.Width; ++x) {
                    uint32_t sum[4] = {0, 0, 0, 0};
                    for (uint32_t k = 0; k < 4; ++k) {
                        // Clamping repeats the last column or row when the source is one pixel
                        // wide or high: with width 1, both samples use column 0.
                        uint32_t sx = std::min(x * 2 + (k & 1), src->desc.Width - 1);
                        uint32_t sy = std::min(y * 2 + (k >> 1), src->desc.Height - 1);
                        D3DCOLOR c = unpack_colour(t.format, src->pixel(sx, sy));
                        for (uint32_t i = 0; i < 4; ++i) sum[i] += (c >> (8 * i)) & 0xFF;
                    }
                    D3DCOLOR c = 0;
                    // Adding 2 rounds to nearest: a sum of 7 gives 9 / 4 = 2. The largest sum,
                    // 1020, gives 255, so no channel spills into the next.
                    for (uint32_t i = 0; i < 4; ++i) c |= ((sum[i] + 2) / 4) << (8 * i);
                    pack_colour(t.format, c, dst->pixel(x, y));
                }
            }
        }
    }
    if (self.device) self.device->backend_ref().mipmaps_generated(t, self);
}

} // namespace

// The levels are linked to the device on their own, so they unlink themselves as free_levels
// deletes them. After a detach the device is null and just the memory is freed.
void TextureCommon::destroy_texture(Tracked& self) {
    if (self.device) {
        self.device->backend_ref().destroy(self);
        self.device->unlink(&self);
    }
    free_levels();
}

void TextureCommon::detach_texture(Tracked& self) {
    if (self.device) self.device->backend_ref().destroy(self);
    // Every level holds its own device pointer, which must be cleared along with the texture's.
    // The level objects stay until the texture is destroyed.
    for (Surface* s : levels) s->detach();
    self.device = nullptr;
}

uint32_t TextureCommon::set_lod(uint32_t value) {
    uint32_t old = lod;
    // Other pools ignore the new value. It is clamped to the last level: 10 on a 4-level texture
    // becomes 3.
    if (pool == D3DPOOL_MANAGED) lod = std::min(value, level_count - 1);
    return old;
}

HRESULT TextureCommon::set_autogen_filter(D3DTEXTUREFILTERTYPE filter) {
    if (filter == D3DTEXF_NONE) return D3DERR_INVALIDCALL;
    autogen_filter = filter;
    return D3D_OK;
}

HRESULT TextureCommon::level_desc(uint32_t level, D3DSURFACE_DESC* out) const {
    // Face 0 stands for all faces, since make_levels gives them equal sizes.
    Surface* s = level_surface(0, level);
    if (!s || !out) return D3DERR_INVALIDCALL;
    *out = s->desc;
    return D3D_OK;
}

HRESULT TextureCommon::surface_ref(uint32_t face, uint32_t level, IDirect3DSurface9** out) {
    Surface* s = level_surface(face, level);
    if (!out) return D3DERR_INVALIDCALL;
    *out = s;
    if (!s) return D3DERR_INVALIDCALL;
    // The reference goes to the texture, where the surface's Release will also take it back.
    base()->AddRef();
    return D3D_OK;
}

HRESULT TextureCommon::lock_level(uint32_t face, uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                                  uint32_t flags) {
    Surface* s = level_surface(face, level);
    return s ? s->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT TextureCommon::unlock_level(uint32_t face, uint32_t level) {
    Surface* s = level_surface(face, level);
    if (!s) return D3DERR_INVALIDCALL;
    HRESULT hr = s->UnlockRect();
    // Runs after the unlock, so the filter works from finished level 0 data. A level 0 unlock on
    // one cube face rebuilds the chains of all faces.
    if (SUCCEEDED(hr) && level == 0 && (usage & D3DUSAGE_AUTOGENMIPMAP)) base()->GenerateMipSubLevels();
    return hr;
}

// ---- Volume textures ----

VolumeTexture::VolumeTexture(Device* owner, uint32_t w, uint32_t h, uint32_t d, uint32_t count, uint32_t use,
                             D3DFORMAT fmt, D3DPOOL where)
    : format(fmt), pool(where) {
    device = owner;
    uint32_t full = 1;
    // Depth counts as well: 64×32×128 has 8 levels because of its depth.
    for (uint32_t s = std::max({w, h, d}); s > 1; s >>= 1) ++full;
    uint32_t n = (count == 0 || count > full) ? full : count;
    levels.resize(n);
    for (uint32_t l = 0; l < n; ++l) {
        Level& level = levels[l];
        level.desc = {
            fmt, D3DRTYPE_VOLUME, use, where, std::max(1u, w >> l), std::max(1u, h >> l), std::max(1u, d >> l)};
        level.row_pitch = format_pitch(fmt, level.desc.Width);
        level.slice_pitch = level.row_pitch * format_rows(fmt, level.desc.Height);
        level.bytes.assign(size_t(level.slice_pitch) * level.desc.Depth, 0);
    }
    if (device) device->link(this);
}

VolumeTexture::~VolumeTexture() {
    if (device) {
        device->backend_ref().destroy(*this);
        device->unlink(this);
    }
}

void VolumeTexture::detach() {
    if (device) device->backend_ref().destroy(*this);
    device = nullptr;
}

uint32_t VolumeTexture::SetLOD(uint32_t value) {
    uint32_t old = lod;
    if (pool == D3DPOOL_MANAGED) lod = std::min(value, uint32_t(levels.size()) - 1);
    return old;
}

HRESULT VolumeTexture::GetLevelDesc(uint32_t level, D3DVOLUME_DESC* out) {
    if (!out || level >= levels.size()) return D3DERR_INVALIDCALL;
    *out = levels[level].desc;
    return D3D_OK;
}

HRESULT VolumeTexture::LockBox(uint32_t level, D3DLOCKED_BOX* out, const D3DBOX* box, uint32_t flags) {
    if (!out || level >= levels.size()) return D3DERR_INVALIDCALL;
    Level& l = levels[level];
    // The lock state is held per level, so different levels can be locked at the same time.
    if (l.locked) return D3DERR_INVALIDCALL;
    D3DBOX whole{0, 0, l.desc.Width, l.desc.Height, 0, l.desc.Depth};
    D3DBOX b = box ? *box : whole;
    if (b.Left >= b.Right || b.Top >= b.Bottom || b.Front >= b.Back || b.Right > l.desc.Width ||
        b.Bottom > l.desc.Height || b.Back > l.desc.Depth)
        return D3DERR_INVALIDCALL;
    FormatInfo info = format_info(format);
    // Front is not tested, because blocks cover 4×4 pixels within a single slice.
    if (info.block_compressed && ((b.Left | b.Top) & 3)) return D3DERR_INVALIDCALL;
    // Offsets are counted in blocks for compressed formats: Left = 8 is block 2.
    uint32_t x = info.block_compressed ? b.Left / 4 : b.Left, y = info.block_compressed ? b.Top / 4 : b.Top;
    l.locked = true;
    l.lock_read_only = (flags & D3DLOCK_READONLY) != 0;
    out->RowPitch = int32_t(l.row_pitch);
    out->SlicePitch = int32_t(l.slice_pitch);
    out->pBits =
        l.bytes.data() + size_t(b.Front) * l.slice_pitch + size_t(y) * l.row_pitch + size_t(x) * info.bytes_per_pixel;
    return D3D_OK;
}

HRESULT VolumeTexture::UnlockBox(uint32_t level) {
    if (level >= levels.size() || !levels[level].locked) return D3DERR_INVALIDCALL;
    levels[level].locked = false;
    // The box is not remembered, so the backend is told of the whole level.
    if (!levels[level].lock_read_only && device) device->backend_ref().volume_written(*this, level);
    return D3D_OK;
}

// ---- Buffers ----

HRESULT BufferCommon::lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (!data || locked) return D3DERR_INVALIDCALL;
    uint32_t total = uint32_t(bytes.size());
    // Zero size at offset 0 means the whole buffer. At another offset it stays an empty lock,
    // which unlock does not report.
    if (offset == 0 && size == 0) size = total;
    // Subtracting avoids a wrapped sum: with total 100, offset 80 and size 0xFFFFFFF0, offset +
    // size would wrap to 64 and pass, while size > 20 rejects it.
    if (offset > total || size > total - offset) return D3DERR_INVALIDCALL;
    locked = true;
    lock_offset = offset;
    lock_size = size;
    lock_flags = flags;
    *data = bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferCommon::unlock() {
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    if (owner->device && !(lock_flags & D3DLOCK_READONLY) && lock_size > 0) {
        owner->device->backend_ref().buffer_written(*this, *owner, lock_offset, lock_size,
                                                    (lock_flags & D3DLOCK_DISCARD) != 0);
    }
    return D3D_OK;
}

template <class Interface, D3DRESOURCETYPE type>
BufferObject<Interface, type>::BufferObject(Device* owner_device, uint32_t length, uint32_t use, D3DPOOL where) {
    this->device = owner_device;
    // BufferCommon reaches the device through this pointer to the tracked side of the same object.
    owner = this;
    index = type == D3DRTYPE_INDEXBUFFER;
    bytes.assign(length, 0);
    usage = use;
    pool = where;
    owner_device->link(this);
    // Comes last, because the backend receives the object and its bytes, usage and pool must be
    // set by then. The device must not be null here, unlike for surfaces.
    owner_device->backend_ref().make_buffer(*this, *this);
}

template <class Interface, D3DRESOURCETYPE type>
BufferObject<Interface, type>::~BufferObject() {
    if (Device* d = this->device) {
        d->backend_ref().destroy(*this);
        d->unlink(this);
    }
}

template class BufferObject<IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER>;
template class BufferObject<IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER>;

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, uint32_t(bytes.size()), fvf};
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = {format, D3DRTYPE_INDEXBUFFER, usage, pool, uint32_t(bytes.size())};
    return D3D_OK;
}

// ---- Declarations and shaders ----

VertexDeclaration::~VertexDeclaration() {
    // No backend call is made for a declaration, just the unlinking.
    if (device) device->unlink(this);
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* out, uint32_t* count) {
    if (!count) return D3DERR_INVALIDCALL;
    // With a null output just the count is returned, so a caller can ask for the size first. Too
    // small a count fails and is left unchanged.
    if (out) {
        if (*count < elements.size()) return D3DERR_INVALIDCALL;
        std::copy(elements.begin(), elements.end(), out);
    }
    *count = uint32_t(elements.size());
    return D3D_OK;
}

template <class Interface>
ShaderObject<Interface>::~ShaderObject() {
    if (this->device) {
        this->device->backend_ref().destroy(*this);
        this->device->unlink(this);
    }
}

template <class Interface>
HRESULT ShaderObject<Interface>::GetFunction(void* data, uint32_t* size) {
    if (!size) return D3DERR_INVALIDCALL;
    if (data) {
        // The size is in bytes. A short buffer gets D3DERR_MOREDATA with nothing copied and the
        // size unchanged; a null data pointer asks for the size alone.
        if (*size < function.size()) return D3DERR_MOREDATA;
        std::memcpy(data, function.data(), function.size());
    }
    *size = uint32_t(function.size());
    return D3D_OK;
}

template class ShaderObject<IDirect3DVertexShader9>;
template class ShaderObject<IDirect3DPixelShader9>;

} // namespace d3d
