// Textures from image files: decode, convert to a format the device takes, fill the file's levels and
// box-filter the rest.
#include "platform/d3d/format_info.h"
#include "platform/d3d/image/decoded_image.h"
#include "platform/d3d/image/dxt.h"
#include "platform/fs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace d3d {

// Turns the bytes of an image file into a filled Direct3D texture. The file's signature picks a
// decoder, then the level count and a format are settled, and completed() converts and filters the
// levels or finds them among those kept from an earlier call. The texture is created after that,
// and fill_levels locks and copies level by level. The functions taking a path read the whole file
// and hand over to their in-memory counterparts. The kept levels are shared by all callers behind
// one mutex.
uint32_t full_chain(uint32_t width, uint32_t height, uint32_t depth) {
    uint32_t n = 1;
    // Counts the halvings of the largest side: 256 × 64 halves 8 times and so has 9 levels, the
    // shorter side staying at 1 for the last of them.
    for (uint32_t s = std::max({width, height, depth}); s > 1; s >>= 1) ++n;
    return n;
}

size_t level_bytes(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t depth) {
    return size_t(format_pitch(format, width)) * format_rows(format, height) * depth;
}

bool decode_image(const uint8_t* data, size_t size, DecodedImage& out) {
    // Four bytes cover the longest signature compared below, so none of the tests reads past the
    // data.
    if (!data || size < 4) return false;
    if (std::memcmp(data, "DDS ", 4) == 0) return decode_dds(data, size, out);
    if (data[0] == 'B' && data[1] == 'M') return decode_bmp(data, size, out);
    if ((data[0] == 0xFF && data[1] == 0xD8) || (data[0] == 0x89 && data[1] == 'P'))
        return decode_jpg_png(data, size, out);
    return decode_tga(data, size, out);
}

namespace {

// One level image as A8R8G8B8 words (slices one after another).
std::vector<uint32_t> to_argb(D3DFORMAT format, const std::vector<uint8_t>& image, uint32_t w, uint32_t h, uint32_t d) {
    std::vector<uint32_t> argb(size_t(w) * h * d);
    // decode_dxt is given no depth and fills a single slice. That is enough because decode_dds
    // refuses block-compressed volumes.
    if (is_dxt(format)) {
        decode_dxt(format, image.data(), w, h, argb.data());
        return argb;
    }
    uint32_t bpp = format_info(format).bytes_per_pixel;
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = unpack_colour(format, &image[i * bpp]);
    return argb;
}

// For a DXT format argb must hold exactly one w × h slice, which is why complete_levels calls this
// once per slice for a volume.
std::vector<uint8_t> from_argb(D3DFORMAT format, const std::vector<uint32_t>& argb, uint32_t w, uint32_t h) {
    std::vector<uint8_t> image;
    if (is_dxt(format)) {
        encode_dxt(format, argb.data(), w, h, image);
        return image;
    }
    uint32_t bpp = format_info(format).bytes_per_pixel;
    image.assign(argb.size() * bpp, 0);
    for (size_t i = 0; i < argb.size(); ++i) pack_colour(format, argb[i], &image[i * bpp]);
    return image;
}

// The next level by a box filter: each texel the mean of the 2 × 2 (× 2) texels above it, edges clamped.
std::vector<uint32_t> box_filter(const std::vector<uint32_t>& src, uint32_t w, uint32_t h, uint32_t d) {
    uint32_t nw = std::max(1u, w / 2), nh = std::max(1u, h / 2), nd = std::max(1u, d / 2);
    std::vector<uint32_t> dst(size_t(nw) * nh * nd);
    for (uint32_t z = 0; z < nd; ++z)
        for (uint32_t y = 0; y < nh; ++y)
            for (uint32_t x = 0; x < nw; ++x) {
                uint32_t sum[4] = {}, n = 0;
                // The bits of k choose the source texel: bit 0 steps in x, bit 1 in y, bit 2 in z.
                // With one slice the upper four are skipped and n ends at 4, otherwise at 8. On a
                // side already 1 long the clamp reads the same texel twice, which leaves the mean
                // unchanged.
                for (uint32_t k = 0; k < 8; ++k) {
                    uint32_t sx = std::min(x * 2 + (k & 1), w - 1), sy = std::min(y * 2 + ((k >> 1) & 1), h - 1);
                    uint32_t sz = std::min(z * 2 + (k >> 2), d - 1);
                    if ((k >> 2) && d == 1) continue;
                    uint32_t c = src[(size_t(sz) * h + sy) * w + sx];
                    for (int i = 0; i < 4; ++i) sum[i] += (c >> (8 * i)) & 0xFF;
                    ++n;
                }
                uint32_t c = 0;
                // Adding n / 2 rounds to nearest instead of down: 10, 11, 11 and 11 sum to 43, and
                // (43 + 2) / 4 gives 11 where 43 / 4 would give 10.
                for (int i = 0; i < 4; ++i) c |= ((sum[i] + n / 2) / n) << (8 * i);
                dst[(size_t(z) * nh + y) * nw + x] = c;
            }
    return dst;
}

// Gives every face `levels` levels in `format`: the file's where it has them, box-filtered below them.
void complete_levels(DecodedImage& image, uint32_t levels, D3DFORMAT format) {
    // A new array, because an image's index is face × levels + level and so moves when the level
    // count changes.
    std::vector<std::vector<uint8_t>> images(size_t(image.faces) * levels);
    for (uint32_t f = 0; f < image.faces; ++f) {
        // Holds the texels of the level just made, for the next one to be filtered from. Empty
        // means that level was moved over without being unpacked.
        std::vector<uint32_t> argb;
        for (uint32_t l = 0; l < levels; ++l) {
            uint32_t w = image.level_width(l), h = image.level_height(l), d = image.level_depth(l);
            std::vector<uint8_t>& target = images[size_t(f) * levels + l];
            if (l < image.levels) {
                std::vector<uint8_t>& source = image.image(f, l);
                // Moving the bytes spares a DXT image a second lossy compression. Clearing argb
                // makes a filtered level that follows unpack this one instead of using stale
                // texels.
                if (format == image.format) {
                    target = std::move(source);
                    argb.clear();
                    continue;
                }
                argb = to_argb(image.format, source, w, h, d);
            } else {
                // A 64 × 64 file with 3 levels, completed to 7 in its own format, has levels 0 to
                // 2 moved. Level 3 then unpacks the 16 × 16 level 2 and filters it to 8 × 8, and
                // levels 4 to 6 go on from argb, so they do not pick up the loss of packing at
                // each step. The file must supply at least level 0, or l - 1 would wrap.
                if (argb.empty()) {
                    uint32_t pl = l - 1;
                    const std::vector<uint8_t>& above = images[size_t(f) * levels + pl];
                    argb = to_argb(format, above, image.level_width(pl), image.level_height(pl), image.level_depth(pl));
                }
                argb = box_filter(argb, image.level_width(l - 1), image.level_height(l - 1), image.level_depth(l - 1));
            }
            if (d == 1) {
                target = from_argb(format, argb, w, h);
            } else {
                // Slices are packed one by one and appended, which gives the layout DecodedImage
                // uses for a volume level.
                for (uint32_t z = 0; z < d; ++z) {
                    std::vector<uint32_t> slice(argb.begin() + size_t(z) * w * h, argb.begin() + size_t(z + 1) * w * h);
                    std::vector<uint8_t> bytes = from_argb(format, slice, w, h);
                    target.insert(target.end(), bytes.begin(), bytes.end());
                }
            }
        }
    }
    // Set only after the loop: until then image.image() indexes by the old level count and to_argb
    // reads the old format.
    image.images = std::move(images);
    image.levels = levels;
    image.format = format;
}

// The levels kept by keep_image_levels: per file's bytes, the images made of them in each format and count.
struct KeptLevels {
    std::mutex lock;
    // A max_bytes of 0 turns keeping off. bytes adds up the file bytes used as keys and the level
    // images.
    size_t max_bytes = 0, bytes = 0;
    // The key is the file's entire contents, so two different files cannot be confused. The
    // unique_ptr holds each image at one address while its vector grows, since completed() returns
    // references to them.
    std::unordered_map<std::string, std::vector<std::unique_ptr<DecodedImage>>> by_file;
};

KeptLevels& kept_levels() {
    static KeptLevels kept;
    return kept;
}

size_t image_bytes(const DecodedImage& image) {
    size_t n = 0;
    for (const std::vector<uint8_t>& level : image.images) n += level.size();
    return n;
}

// The decoded image of these bytes with `levels` levels in `format`: completed in place, or the same made
// from the same bytes before and kept.
const DecodedImage& completed(DecodedImage& image, const uint8_t* data, size_t size, uint32_t levels,
                              D3DFORMAT format) {
    KeptLevels& kept = kept_levels();
    // Held while the levels are made as well, so a second thread with the same bytes waits and can
    // then find the kept result.
    std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.max_bytes == 0) {
        complete_levels(image, levels, format);
        return image;
    }
    std::string key(reinterpret_cast<const char*>(data), size);
    auto found = kept.by_file.find(key);
    // On a hit the caller's image stays as it was decoded, perhaps with fewer levels or another
    // format. Texels must therefore be read through the returned reference; the extents agree in
    // both.
    if (found != kept.by_file.end())
        for (const std::unique_ptr<DecodedImage>& made : found->second)
            if (made->levels == levels && made->format == format) return *made;
    complete_levels(image, levels, format);
    const size_t bytes = key.size() + image_bytes(image);
    // Over the limit the result is still returned, just not kept. Nothing kept earlier is dropped
    // to make room.
    if (kept.bytes + bytes > kept.max_bytes) return image;
    kept.bytes += bytes;
    kept.by_file[std::move(key)].push_back(std::make_unique<DecodedImage>(image));
    return image;
}

// The format to make: the file's when the device takes it for this kind of resource, else 8888 (or X888
// for a format without alpha).
D3DFORMAT device_format(IDirect3DDevice9* device, D3DRESOURCETYPE type, D3DFORMAT wanted, D3DFORMAT fallback) {
    IDirect3D9* d3d9 = nullptr;
    D3DDEVICE_CREATION_PARAMETERS cp{};
    D3DDISPLAYMODE mode{};
    if (FAILED(device->GetDirect3D(&d3d9))) return fallback;
    device->GetCreationParameters(&cp);
    d3d9->GetAdapterDisplayMode(cp.AdapterOrdinal, &mode);
    HRESULT hr = d3d9->CheckDeviceFormat(cp.AdapterOrdinal, cp.DeviceType, mode.Format, 0, type, wanted);
    // GetDirect3D added a reference, and without this release each call would leave one behind.
    d3d9->Release();
    return SUCCEEDED(hr) ? wanted : fallback;
}

// Listed formats carry no alpha and become X8R8G8B8. Everything else, the DXT formats included,
// becomes A8R8G8B8 so that alpha survives the conversion.
D3DFORMAT opaque_or_alpha(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_L8: return D3DFMT_X8R8G8B8;
    default: return D3DFMT_A8R8G8B8;
    }
}

// An explicit count is capped at the full chain: 10 levels asked of a 64 × 16 image give 7.
// D3DX_FROM_FILE takes the file's count, while 0 and D3DX_DEFAULT ask for the full chain.
uint32_t level_count(uint32_t requested, const DecodedImage& image) {
    uint32_t full = full_chain(image.width, image.height, image.depth);
    if (requested == D3DX_FROM_FILE) return image.levels;
    if (requested == 0 || requested == D3DX_DEFAULT) return full;
    return std::min(requested, full);
}

// Copies a decoded level into a locked rectangle of rows.
void copy_rows(uint8_t* dest, int32_t pitch, const std::vector<uint8_t>& image, D3DFORMAT format, uint32_t width,
               uint32_t height) {
    uint32_t row = format_pitch(format, width), rows = format_rows(format, height);
    // Rows are copied singly because the locked pitch may be wider than the packed row, and one
    // large copy would then shear the picture.
    for (uint32_t y = 0; y < rows; ++y) std::memcpy(dest + size_t(y) * pitch, &image[size_t(y) * row], row);
}

// Takes charge of the texture on failure: it releases it and returns D3DERR_INVALIDCALL whatever
// fill reported, so callers just return and must not release it again.
template <class Texture, class Fill>
HRESULT fill_levels(Texture* texture, uint32_t faces, uint32_t levels, Fill fill) {
    for (uint32_t f = 0; f < faces; ++f)
        for (uint32_t l = 0; l < levels; ++l)
            if (FAILED(fill(f, l))) {
                texture->Release();
                return D3DERR_INVALIDCALL;
            }
    return D3D_OK;
}

bool read_game_file(const char* path, std::vector<uint8_t>& bytes) {
    int handle = platform::fs_open_read(path);
    if (handle < 0) return false;
    int64_t size = platform::fs_size(handle);
    uint32_t got = 0;
    bool ok = size >= 0 && size <= 0x10000000; // 256 MB: no image of the game comes near
    if (ok) {
        bytes.resize(size_t(size));
        // A short read counts as a failure, since the decoders would otherwise take the zeroed
        // tail for file data.
        ok = platform::fs_read(handle, bytes.data(), uint32_t(size), &got) && got == uint32_t(size);
    }
    platform::fs_close(handle);
    return ok;
}

} // namespace

// Zero drops everything kept. Lowering the limit to another value keeps what is there and only
// stops further images from being added.
void keep_image_levels(size_t max_bytes) {
    KeptLevels& kept = kept_levels();
    std::lock_guard<std::mutex> hold(kept.lock);
    kept.max_bytes = max_bytes;
    if (max_bytes == 0) {
        kept.by_file.clear();
        kept.bytes = 0;
    }
}

// Decodes the whole file to learn its description, so it costs as much as the decoding step of a
// load. info is written only on success.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, uint32_t size, D3DXIMAGE_INFO* info) {
    DecodedImage image;
    if (!info || !decode_image(static_cast<const uint8_t*>(data), size, image)) return D3DXERR_INVALIDDATA;
    *info = image.info;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, uint32_t size, uint32_t width,
                                            uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, uint32_t, uint32_t, D3DCOLOR colour_key, D3DXIMAGE_INFO* info,
                                            void* palette, IDirect3DTexture9** texture) {
    // Colour keys and palettes are refused, not ignored. The two unnamed filter arguments are
    // ignored, as missing levels are box-filtered whatever they say.
    if (!device || !texture || colour_key != 0 || palette) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    DecodedImage image;
    if (!decode_image(static_cast<const uint8_t*>(data), size, image) || image.faces != 1 || image.depth != 1)
        return D3DXERR_INVALIDDATA;
    // Images are not resampled: a size must be left to default or equal the file's, so asking for
    // width 512 from a 256-wide file fails.
    auto default_size = [](uint32_t v, uint32_t file) {
        return v == 0 || v == D3DX_DEFAULT || v == D3DX_DEFAULT_NONPOW2 || v == file;
    };
    if (!default_size(width, image.width) || !default_size(height, image.height)) return D3DERR_INVALIDCALL;
    // Only a format left open is checked against the device and may fall back; one named by the
    // caller goes to CreateTexture as it is.
    if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE) {
        format = device_format(device, D3DRTYPE_TEXTURE, image.format, opaque_or_alpha(image.format));
    }
    uint32_t count = level_count(levels, image);
    const DecodedImage& made = completed(image, static_cast<const uint8_t*>(data), size, count, format);
    IDirect3DTexture9* t = nullptr;
    HRESULT hr = device->CreateTexture(image.width, image.height, count, usage, format, pool, &t, nullptr);
    if (FAILED(hr)) return hr;
    hr = fill_levels(t, 1, count, [&](uint32_t, uint32_t l) {
        D3DLOCKED_RECT locked{};
        if (FAILED(t->LockRect(l, &locked, nullptr, 0))) return D3DERR_INVALIDCALL;
        copy_rows(static_cast<uint8_t*>(locked.pBits), locked.Pitch, made.image(0, l), format, image.level_width(l),
                  image.level_height(l));
        // The unlock's result is passed on, so a failed unlock also fails the load.
        return t->UnlockRect(l);
    });
    if (FAILED(hr)) return hr;
    // Describes the file, not the texture: its format and level count may differ from what was
    // created.
    if (info) *info = image.info;
    *texture = t;
    return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, uint32_t size,
                                              IDirect3DCubeTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    DecodedImage image;
    // Six faces are required because fill_levels walks all six below. Width alone then serves as
    // the edge length.
    if (!decode_image(static_cast<const uint8_t*>(data), size, image) || image.faces != 6) return D3DXERR_INVALIDDATA;
    D3DFORMAT format = device_format(device, D3DRTYPE_CUBETEXTURE, image.format, opaque_or_alpha(image.format));
    uint32_t count = level_count(D3DX_DEFAULT, image);
    const DecodedImage& made = completed(image, static_cast<const uint8_t*>(data), size, count, format);
    IDirect3DCubeTexture9* t = nullptr;
    HRESULT hr = device->CreateCubeTexture(image.width, count, 0, format, D3DPOOL_MANAGED, &t, nullptr);
    if (FAILED(hr)) return hr;
    hr = fill_levels(t, 6, count, [&](uint32_t f, uint32_t l) {
        D3DLOCKED_RECT locked{};
        if (FAILED(t->LockRect(f, l, &locked, nullptr, 0))) return D3DERR_INVALIDCALL;
        copy_rows(static_cast<uint8_t*>(locked.pBits), locked.Pitch, made.image(f, l), format, image.level_width(l),
                  image.level_height(l));
        return t->UnlockRect(f, l);
    });
    if (FAILED(hr)) return hr;
    *texture = t;
    return D3D_OK;
}

HRESULT D3DXCreateVolumeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, uint32_t size,
                                                IDirect3DVolumeTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    DecodedImage image;
    // Depth is not tested, so a plain two-dimensional image is accepted and becomes a volume one
    // slice deep.
    if (!decode_image(static_cast<const uint8_t*>(data), size, image) || image.faces != 1) return D3DXERR_INVALIDDATA;
    D3DFORMAT format = device_format(device, D3DRTYPE_VOLUMETEXTURE, image.format, opaque_or_alpha(image.format));
    uint32_t count = level_count(D3DX_DEFAULT, image);
    const DecodedImage& made = completed(image, static_cast<const uint8_t*>(data), size, count, format);
    IDirect3DVolumeTexture9* t = nullptr;
    HRESULT hr = device->CreateVolumeTexture(image.width, image.height, image.depth, count, 0, format, D3DPOOL_MANAGED,
                                             &t, nullptr);
    if (FAILED(hr)) return hr;
    hr = fill_levels(t, 1, count, [&](uint32_t, uint32_t l) {
        D3DLOCKED_BOX locked{};
        if (FAILED(t->LockBox(l, &locked, nullptr, 0))) return D3DERR_INVALIDCALL;
        uint32_t w = image.level_width(l), h = image.level_height(l), row = format_pitch(format, w);
        const std::vector<uint8_t>& bytes = made.image(0, l);
        for (uint32_t z = 0; z < image.level_depth(l); ++z)
            for (uint32_t y = 0; y < h; ++y)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(z) * locked.SlicePitch +
                                size_t(y) * locked.RowPitch,
                            &bytes[(size_t(z) * h + y) * row], row);
        return t->UnlockBox(l);
    });
    if (FAILED(hr)) return hr;
    *texture = t;
    return D3D_OK;
}

// Uses the defaults: the file's own size, a full chain of levels, and the file's format if the
// device takes it.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* path, uint32_t width, uint32_t height,
                                     uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool, uint32_t filter,
                                     uint32_t mip_filter, D3DCOLOR colour_key, D3DXIMAGE_INFO* info, void* palette,
                                     IDirect3DTexture9** texture) {
    std::vector<uint8_t> bytes;
    // Cleared here too, because a file that cannot be read returns before the in-memory function
    // would do it.
    if (texture) *texture = nullptr;
    if (!path || !read_game_file(path, bytes)) return D3DERR_NOTFOUND;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), uint32_t(bytes.size()), width, height, levels,
                                               usage, format, pool, filter, mip_filter, colour_key, info, palette,
                                               texture);
}

HRESULT D3DXCreateCubeTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DCubeTexture9** texture) {
    std::vector<uint8_t> bytes;
    if (texture) *texture = nullptr;
    // An unreadable file gives D3DERR_NOTFOUND; one that is read but cannot be decoded gives
    // D3DXERR_INVALIDDATA from the call below.
    if (!path || !read_game_file(path, bytes)) return D3DERR_NOTFOUND;
    return D3DXCreateCubeTextureFromFileInMemory(device, bytes.data(), uint32_t(bytes.size()), texture);
}

HRESULT D3DXCreateVolumeTextureFromFileA(IDirect3DDevice9* device, const char* path,
                                         IDirect3DVolumeTexture9** texture) {
    std::vector<uint8_t> bytes;
    if (texture) *texture = nullptr;
    if (!path || !read_game_file(path, bytes)) return D3DERR_NOTFOUND;
    // The file bytes are needed only during this call: the texels are copied into the texture
    // before it returns.
    return D3DXCreateVolumeTextureFromFileInMemory(device, bytes.data(), uint32_t(bytes.size()), texture);
}

} // namespace d3d
