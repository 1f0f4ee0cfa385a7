#pragma once
// Textures as the renderer holds them: a device texture with its size, kind, name and reference count,
// owned by the texture manager. Five kinds: 2D, cube, converted (a bump map made from a height picture),
// render target and volume.
//
/// A texture owns one reference on its device texture (and one on its typed interface); the manager owns
/// the texture and destroys it when TextureManager::release takes its last reference.
#include "platform/d3d/d3d9.h"
#include "render3d/states/device_object.h"

#include <cstdint>

class TextureManager;

class Texture {
public:
    enum Kind : int32_t { kind_2d = 1, kind_cube = 2, kind_converted = 3, kind_render_target = 4, kind_volume = 5 };
    // Alpha cache values besides 0 and 1.
    static constexpr int32_t unknown = -1;
    static constexpr int32_t cannot_tell = -2;

    explicit Texture(TextureManager* owner, int32_t kind);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // 1 when some texel is transparent, 0 when none is, -2 when that cannot be told.
    virtual int32_t has_alpha();
    // Bits of alpha of the level-0 format: 0, 1, 4 or 8; -2 without a texture; -1 for other formats.
    virtual int32_t alpha_bits();

    bool is_ready() const { return device_texture != nullptr; }
    // Takes a reference on the base texture and keeps its size and level count; the alpha answers are
    // asked again.
    void attach(d3d::IDirect3DBaseTexture9* base, uint32_t width, uint32_t height, uint32_t levels, int32_t kind);
    // Moves the texture to the manager's named or unnamed list, then keeps at most 32 characters.
    void set_name(const char* name);

    d3d::IDirect3DBaseTexture9* device_texture = nullptr;
    int32_t kind = 0;
    int32_t reference_count = 1;
    int32_t age = 0;
    TextureManager* owner = nullptr;
    char name[33] = {};
    uint32_t width = 0, height = 0, levels = 0;
    int32_t alpha_cache = unknown;
    int32_t alpha_bits_cache = unknown;

protected:
    // The level-0 format of the device texture; false without one.
    bool level0_format(d3d::D3DFORMAT* format) const;
    // Lets the device interfaces go (the typed one of a subclass first).
    virtual void release_interfaces();
};

class Texture2D : public Texture {
public:
    explicit Texture2D(TextureManager* owner, int32_t kind = kind_2d) : Texture(owner, kind) {}
    ~Texture2D() override;

    // Scans the level-0 texels of formats with alpha (once; the answer is kept).
    int32_t has_alpha() override;
    // For a loaded 2D or cube texture (or one embedded in a model file): keeps a typed reference, reads
    // the level-0 description (fatal when it cannot) and attaches with its size, level count and kind.
    void attach_device(d3d::IDirect3DBaseTexture9* texture, int32_t kind);
    // An empty managed texture in the device format of a 2D-library pixel-format code; fatal when the
    // device cannot make it.
    bool create(uint32_t width, uint32_t height, uint32_t levels, int32_t pixel_format);

    d3d::IDirect3DTexture9* texture = nullptr;
    d3d::IDirect3DCubeTexture9* cube = nullptr;

protected:
    void release_interfaces() override;
};

class CubeTexture : public Texture2D {
public:
    explicit CubeTexture(TextureManager* owner) : Texture2D(owner, kind_cube) {}
    int32_t has_alpha() override;
};

class ConvertedTexture : public Texture2D {
public:
    explicit ConvertedTexture(TextureManager* owner) : Texture2D(owner, kind_converted) {}
    // A V8U8 texture of the height picture's size and levels: per texel U = h(x-1, y) - h(x+1, y) and
    // V = h(x, y-1) - h(x, y+1), h the blue byte of the 32-bit height texel, neighbours wrapping round
    // the edges. Null when the picture is not 32-bit or a level cannot be locked.
    d3d::IDirect3DTexture9* make_bump_map(d3d::IDirect3DTexture9* height_texture);
};

class RenderTargetTexture : public Texture2D {
public:
    explicit RenderTargetTexture(TextureManager* owner) : Texture2D(owner, kind_render_target) {}
    ~RenderTargetTexture() override;
    // A render target in the back-buffer format (default pool), made again after every device reset.
    bool create(uint32_t width, uint32_t height, uint32_t levels);
    // 0: the device is lost (the texture goes); 1: it was reset (the texture is made again).
    static void on_device_event(void* texture, int restore, uint32_t);

    DeviceLostCallback lost_callback;

private:
    void make();
};

class VolumeTexture : public Texture {
public:
    explicit VolumeTexture(TextureManager* owner) : Texture(owner, kind_volume) {}
    ~VolumeTexture() override;
    int32_t has_alpha() override;
    // Keeps a typed reference, reads the level-0 description (fatal when it cannot) and attaches.
    void attach_device(d3d::IDirect3DVolumeTexture9* texture);

    d3d::IDirect3DVolumeTexture9* volume = nullptr;
    uint32_t depth = 0;

protected:
    void release_interfaces() override;
};
