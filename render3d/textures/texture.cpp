/*
 * Wraps Direct3D 9 textures and answers questions about their transparency. The attach_device
 * methods take a reference on the typed interface, read level 0 and pass on to attach, which takes
 * a second reference on the base interface; release_interfaces drops both. Code that made the
 * device texture therefore still releases its own reference. The alpha answers are cached per
 * attached texture and forgotten by the next attach. Render targets are let go and made anew
 * through a device callback, using the size kept in the wrapper.
 */
#include "render3d/textures/texture.h"

#include "engine/error_reporter.h"
#include "platform/d3d/d3dx9.h"
#include "render3d/textures/texture_manager.h"

#include <cstring>

using namespace d3d;

Texture::Texture(TextureManager* manager, int32_t k) : kind(k), owner(manager) {}

Texture::~Texture() { release_interfaces(); }

void Texture::release_interfaces() {
    if (device_texture) device_texture->Release();
    device_texture = nullptr;
}

// The new reference is taken before the old one goes, so attaching the texture already held cannot
// destroy it in between.
void Texture::attach(IDirect3DBaseTexture9* base, uint32_t w, uint32_t h, uint32_t level_count, int32_t k) {
    if (base) base->AddRef();
    if (device_texture) device_texture->Release();
    device_texture = base;
    width = w;
    height = h;
    levels = level_count;
    kind = k;
    alpha_cache = unknown;
    alpha_bits_cache = unknown;
}

void Texture::set_name(const char* text) {
    if (!text) text = "";
    // The manager finds the texture under its old name, so it must be told before the name buffer
    // changes.
    if (owner) owner->rename(this, text);
    std::strncpy(name, text, 32);
    name[32] = 0;
}

bool Texture::level0_format(D3DFORMAT* format) const {
    if (!device_texture) return false;
    switch (device_texture->GetType()) {
    case D3DRTYPE_TEXTURE: {
        D3DSURFACE_DESC d{};
        if (FAILED(static_cast<IDirect3DTexture9*>(device_texture)->GetLevelDesc(0, &d))) return false;
        *format = d.Format;
        return true;
    }
    case D3DRTYPE_CUBETEXTURE: {
        D3DSURFACE_DESC d{};
        if (FAILED(static_cast<IDirect3DCubeTexture9*>(device_texture)->GetLevelDesc(0, &d))) return false;
        *format = d.Format;
        return true;
    }
    case D3DRTYPE_VOLUMETEXTURE: {
        D3DVOLUME_DESC d{};
        if (FAILED(static_cast<IDirect3DVolumeTexture9*>(device_texture)->GetLevelDesc(0, &d))) return false;
        *format = d.Format;
        return true;
    }
    default: return false;
    }
}

// The base class never looks at texels and only hands back what the cache holds, unknown until
// something sets it.
int32_t Texture::has_alpha() { return alpha_cache; }

// Derived from the format alone, without a lock: A8R8G8B8 gives 8 even when its texels are all
// opaque. A missing texture is cached as cannot_tell until the next attach.
int32_t Texture::alpha_bits() {
    if (alpha_bits_cache != unknown) return alpha_bits_cache;
    D3DFORMAT format = 0;
    if (!level0_format(&format)) return alpha_bits_cache = cannot_tell;
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_P8: return alpha_bits_cache = 0;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8P8: return alpha_bits_cache = 8;
    case D3DFMT_A1R5G5B5:
    case D3DFMT_DXT1: return alpha_bits_cache = 1;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: return alpha_bits_cache = 4;
    default: return unknown; // not kept: asked again each time
    }
}

// ---- Texture2D ----

Texture2D::~Texture2D() { Texture2D::release_interfaces(); }

// The typed and the base pointer each carry a reference on the same object, so both must go before
// the device can free it.
void Texture2D::release_interfaces() {
    if (texture) texture->Release();
    if (cube) cube->Release();
    texture = nullptr;
    cube = nullptr;
    Texture::release_interfaces();
}

void Texture2D::attach_device(IDirect3DBaseTexture9* loaded, int32_t k) {
    if (!loaded) return;
    D3DSURFACE_DESC d{};
    // Starts as a failure, so a texture that is neither 2D nor cube ends in the fatal error below.
    HRESULT hr = D3DERR_INVALIDCALL;
    if (loaded->GetType() == D3DRTYPE_CUBETEXTURE) {
        auto* c = static_cast<IDirect3DCubeTexture9*>(loaded);
        c->AddRef();
        if (cube) cube->Release();
        cube = c;
        hr = c->GetLevelDesc(0, &d);
    } else if (loaded->GetType() == D3DRTYPE_TEXTURE) {
        auto* t = static_cast<IDirect3DTexture9*>(loaded);
        t->AddRef();
        if (texture) texture->Release();
        texture = t;
        hr = t->GetLevelDesc(0, &d);
    }
    if (FAILED(hr)) error_reporter.fatal("Cannot read texture surface desc");
    attach(loaded, d.Width, d.Height, loaded->GetLevelCount(), k);
}

bool Texture2D::create(uint32_t w, uint32_t h, uint32_t level_count, int32_t pixel_format) {
    IDirect3DTexture9* t = nullptr;
    D3DFORMAT format = to_d3d_format(pixel_format);
    if (!device_object.device || !format ||
        FAILED(D3DXCreateTexture(device_object.device, w, h, level_count, 0, format, D3DPOOL_MANAGED, &t)))
        error_reporter.fatal("Cannot create texture");
    attach_device(t, kind_2d);
    // Creation gave one reference and attach_device took two more; dropping the first leaves the
    // wrapper as sole owner.
    t->Release();
    return true;
}

// Formats without alpha answer 0 with no lock. Formats not listed, such as the DXT ones, are not
// read texel by texel here and give cannot_tell. TextureManager::load may set the cache to 1
// beforehand, which skips the scan.
int32_t Texture2D::has_alpha() {
    if (alpha_cache != unknown) return alpha_cache;
    D3DFORMAT format = 0;
    if (!texture || !level0_format(&format)) return alpha_cache = cannot_tell;
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_P8: return alpha_cache = 0;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8P8: break;
    default: return alpha_cache = cannot_tell;
    }
    D3DSURFACE_DESC d{};
    texture->GetLevelDesc(0, &d);
    D3DLOCKED_RECT locked{};
    // A read must not mark the managed texture dirty, or it would be uploaded to the device again.
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE)))
        return alpha_cache = cannot_tell;
    // Whether one texel is less than (nearly) opaque.
    auto clear = [format](const uint8_t* p) {
        // Texels are little-endian, so alpha sits in the last byte: 0x80FF0000 is stored as 00 00
        // FF 80 and p[3] is 0x80, below 0xFC and so transparent. Eight-bit alphas of 252 to 255
        // pass as opaque.
        switch (format) {
        case D3DFMT_A8R8G8B8: return p[3] < 0xFC;
        case D3DFMT_A1R5G5B5: return (p[1] & 0x80) == 0;
        case D3DFMT_A4R4G4B4: return (p[1] >> 4) < 0xF;
        case D3DFMT_A8: return p[0] < 0xFC;
        default: return p[1] < 0xFC; // A8R3G3B2, A8P8: the high byte
        }
    };
    uint32_t size = format == D3DFMT_A8R8G8B8 ? 4 : format == D3DFMT_A8 ? 1 : 2;
    int32_t answer = 0;
    for (uint32_t y = 0; y < d.Height && !answer; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
        for (uint32_t x = 0; x < d.Width; ++x)
            if (clear(row + size_t(x) * size)) {
                answer = 1;
                break;
            }
    }
    texture->UnlockRect(0);
    return alpha_cache = answer;
}

int32_t CubeTexture::has_alpha() { return alpha_cache = 0; }

// ---- ConvertedTexture ----

IDirect3DTexture9* ConvertedTexture::make_bump_map(IDirect3DTexture9* source) {
    if (!source || !device_object.device) return nullptr;
    D3DSURFACE_DESC d{};
    if (FAILED(source->GetLevelDesc(0, &d))) return nullptr;
    uint32_t level_count = source->GetLevelCount();
    IDirect3DTexture9* bump = nullptr;
    if (FAILED(D3DXCreateTexture(device_object.device, d.Width, d.Height, level_count, 0, D3DFMT_V8U8, D3DPOOL_MANAGED,
                                 &bump)))
        return nullptr;
    // Each level is built from the source level of the same size, not scaled down from level 0.
    // Every early exit in the loop unlocks what is locked and releases the half-made bump map.
    for (uint32_t level = 0; level < level_count; ++level) {
        D3DSURFACE_DESC hd{}, bd{};
        source->GetLevelDesc(level, &hd);
        bump->GetLevelDesc(level, &bd);
        if ((hd.Format != D3DFMT_A8R8G8B8 && hd.Format != D3DFMT_X8R8G8B8) || hd.Width != bd.Width ||
            hd.Height != bd.Height) {
            bump->Release();
            return nullptr;
        }
        D3DLOCKED_RECT h{}, b{};
        if (FAILED(source->LockRect(level, &h, nullptr, D3DLOCK_READONLY))) {
            bump->Release();
            return nullptr;
        }
        if (FAILED(bump->LockRect(level, &b, nullptr, 0))) {
            source->UnlockRect(level);
            bump->Release();
            return nullptr;
        }
        const uint32_t w = hd.Width, ht = hd.Height;
        auto height_at = [&](uint32_t x, uint32_t y) {
            // Byte 0 of a little-endian 32-bit texel is blue; the step of 4 is why other formats
            // are turned away above.
            return int(static_cast<const uint8_t*>(h.pBits)[size_t(y) * h.Pitch + size_t(x) * 4]);
        };
        for (uint32_t y = 0; y < ht; ++y) {
            uint8_t* row = static_cast<uint8_t*>(b.pBits) + size_t(y) * b.Pitch;
            // Adding the height before subtracting keeps the unsigned sum from going below zero:
            // with ht 4, row 0 has up 3 and down 1. On a level one texel high both are row 0 and V
            // is 0.
            uint32_t up = (y + ht - 1) % ht, down = (y + 1) % ht;
            for (uint32_t x = 0; x < w; ++x) {
                uint32_t left = (x + w - 1) % w, right = (x + 1) % w;
                // Heights 10 on the left and 30 on the right give -20, stored as the signed byte
                // 0xEC.
                row[x * 2] = uint8_t(int8_t(height_at(left, y) - height_at(right, y)));
                row[x * 2 + 1] = uint8_t(int8_t(height_at(x, up) - height_at(x, down)));
            }
        }
        bump->UnlockRect(level);
        source->UnlockRect(level);
    }
    return bump;
}

// ---- RenderTargetTexture ----

RenderTargetTexture::~RenderTargetTexture() {
    // The callback holds a raw pointer to this object, so it must be off the device's list before
    // the memory goes.
    if (lost_callback.owner) lost_callback.owner->remove_lost_callback(&lost_callback);
}

void RenderTargetTexture::make() {
    IDirect3DTexture9* t = nullptr;
    if (!device_object.device || FAILED(device_object.device->CreateTexture(
                                     width, height, levels, D3DUSAGE_RENDERTARGET,
                                     device_object.present_parameters.BackBufferFormat, D3DPOOL_DEFAULT, &t, nullptr)))
        error_reporter.fatal("Cannot create texture");
    // attach_device writes the device's real size and level count back into the fields, and the
    // next make asks for those.
    attach_device(t, kind_render_target);
    t->Release();
}

bool RenderTargetTexture::create(uint32_t w, uint32_t h, uint32_t level_count) {
    width = w;
    height = h;
    levels = level_count;
    make();
    if (!lost_callback.owner) {
        lost_callback.callback = &RenderTargetTexture::on_device_event;
        lost_callback.argument = this;
        device_object.add_lost_callback(&lost_callback);
    }
    return true;
}

void RenderTargetTexture::on_device_event(void* argument, int restore, uint32_t) {
    auto* self = static_cast<RenderTargetTexture*>(argument);
    if (restore == 0) {
        // Default-pool textures must be gone before Direct3D 9 can reset the device. Size and
        // levels stay in the wrapper for make.
        self->release_interfaces();
    } else if (restore == 1) {
        self->make();
    }
}

// ---- VolumeTexture ----

VolumeTexture::~VolumeTexture() { VolumeTexture::release_interfaces(); }

void VolumeTexture::release_interfaces() {
    if (volume) volume->Release();
    volume = nullptr;
    Texture::release_interfaces();
}

int32_t VolumeTexture::has_alpha() { return alpha_cache = 0; }

void VolumeTexture::attach_device(IDirect3DVolumeTexture9* loaded) {
    if (!loaded) return;
    loaded->AddRef();
    if (volume) volume->Release();
    volume = loaded;
    D3DVOLUME_DESC d{};
    if (FAILED(loaded->GetLevelDesc(0, &d))) error_reporter.fatal("Cannot read texture volume desc");
    // Depth is stored here because attach passes on width and height alone.
    depth = d.Depth;
    attach(loaded, d.Width, d.Height, loaded->GetLevelCount(), kind_volume);
}
