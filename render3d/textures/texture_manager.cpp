/*
 * Loads textures by name, shares them by reference count and frees them. A new texture starts in
 * the unnamed list, sorted by address, and moves to the named list, sorted without regard to case,
 * when it gets a name; load searches that list before the disk. While keep_cache is set, the last
 * release parks a texture in the retained list, which holds a reference of its own until purge
 * drops it. The lists hold plain pointers, so a texture must leave them before it is deleted.
 */
#include "render3d/textures/texture_manager.h"

#include "engine/config_options.h"
#include "engine/error_reporter.h"
#include "platform/byte_stream.h"
#include "platform/d3d/d3dx9_image.h"
#include "platform/fs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

using namespace d3d;

TextureManager texture_manager;

namespace {

constexpr int32_t list_step = 64;

void list_insert(TextureManager::List& list, int32_t at, Texture* texture) {
    // The array grows by 64 slots before the shift, so the slot at count exists. The caller
    // supplies the sorted position, from 0 to count.
    if (list.count == list.capacity) {
        int32_t grown = list.capacity + list_step;
        list.items = static_cast<Texture**>(engine_realloc(list.items, sizeof(Texture*) * uint64_t(grown)));
        list.capacity = grown;
    }
    std::memmove(list.items + at + 1, list.items + at, sizeof(Texture*) * size_t(list.count - at));
    list.items[at] = texture;
    ++list.count;
}

void list_remove_at(TextureManager::List& list, int32_t at) {
    std::memmove(list.items + at, list.items + at + 1, sizeof(Texture*) * size_t(list.count - at - 1));
    --list.count;
}

void list_free(TextureManager::List& list) {
    engine_free(list.items);
    list = TextureManager::List{};
}

// Lists sorted by address.
int32_t address_lower_bound(const TextureManager::List& list, const Texture* texture) {
    // std::less orders pointers from separate allocations, which a plain < does not promise.
    return int32_t(std::lower_bound(list.items, list.items + list.count, texture, std::less<const Texture*>()) -
                   list.items);
}
bool address_insert(TextureManager::List& list, Texture* texture) {
    int32_t at = address_lower_bound(list, texture);
    if (at < list.count && list.items[at] == texture) return false;
    list_insert(list, at, texture);
    return true;
}
bool address_remove(TextureManager::List& list, Texture* texture) {
    int32_t at = address_lower_bound(list, texture);
    if (at >= list.count || list.items[at] != texture) return false;
    list_remove_at(list, at);
    return true;
}

// The named list: case-insensitive name order.
int32_t name_lower_bound(const TextureManager::List& list, const char* name) {
    // Gives the first position whose name is not below the given one, or count when all are below.
    // With Grass, Road, Road, asking for road gives 1, and the upper bound gives 3.
    int32_t low = 0, high = list.count;
    while (low < high) {
        int32_t mid = (low + high) / 2;
        if (::strcasecmp(list.items[mid]->name, name) < 0) low = mid + 1;
        else high = mid;
    }
    return low;
}
int32_t name_upper_bound(const TextureManager::List& list, const char* name) {
    int32_t low = 0, high = list.count;
    while (low < high) {
        int32_t mid = (low + high) / 2;
        if (::strcasecmp(list.items[mid]->name, name) <= 0) low = mid + 1;
        else high = mid;
    }
    return low;
}
// Several textures may share a name, so the pointer decides within the equal range. The texture
// must still bear the name it was sorted under.
bool named_remove(TextureManager::List& list, Texture* texture) {
    int32_t first = name_lower_bound(list, texture->name), end = name_upper_bound(list, texture->name);
    for (int32_t i = first; i < end; ++i) {
        if (list.items[i] == texture) {
            list_remove_at(list, i);
            return true;
        }
    }
    return false;
}

// Names loaded with exactly four mip levels (the terrain and road pages).
bool four_level_name(const char* name) {
    static const char* const names[] = {"DirtRoad", "MaskAll",  "RoadAll",  "Terrain0", "Terrain1",
                                        "Terrain2", "Terrain3", "Terrain4", "Terrain5", "Terrain6",
                                        "Terrain7", "TerrainA", "TerrainB"};
    for (const char* n : names)
        if (::strcasecmp(n, name) == 0) return true;
    return false;
}

const char* folder_of_level(int level) {
    switch (level) {
    case 2: return "TEXTUREH";
    case 1: return "TEXTURE";
    case 0: return "TEXTUREL";
    case -1: return "SAVE";
    case -2: return "EXHIBIT";
    case -3: return "USERDATA";
    default: return nullptr;
    }
}

// Why a picture file did not load, in the player's words.
const char* unreadable_reason(HRESULT hr) {
    // Codes outside these four, such as the D3DERR_INVALIDCALL that load passes when there is no
    // device, fall to the last sentence.
    if (hr == D3DERR_NOTFOUND) return "the file cannot be opened.";
    if (hr == D3DXERR_INVALIDDATA) return "the file is damaged or not a picture the game reads.";
    if (hr == D3DERR_OUTOFVIDEOMEMORY || hr == E_OUTOFMEMORY) return "there is not enough memory for it.";
    return "the display cannot hold this picture.";
}

bool is_folder(const char* path) {
    platform::FindEntry e;
    return platform::fs_stat(path, e) && e.is_dir;
}

} // namespace

TextureManager::~TextureManager() {
    list_free(named);
    list_free(unnamed);
    list_free(retained);
}

// ---- Video textures ----

namespace {

// One 16-bit texture of the manager that a media stream copies its pictures into.
class ManagedVideoTexture : public VideoTexture {
public:
    // Borrows the texture; ManagedVideoTextures::release gives it back to the manager.
    explicit ManagedVideoTexture(Texture2D* t) : texture(t) {}
    // D3DLOCK_NOSYSLOCK avoids holding a system-wide lock while a picture is copied in. After a
    // null result nothing is locked, so no unlock is due.
    uint8_t* lock(uint32_t* pitch) override {
        D3DLOCKED_RECT locked{};
        if (!texture->texture || FAILED(texture->texture->LockRect(0, &locked, nullptr, D3DLOCK_NOSYSLOCK)))
            return nullptr;
        if (pitch) *pitch = uint32_t(locked.Pitch);
        return static_cast<uint8_t*>(locked.pBits);
    }
    void unlock() override {
        if (texture->texture) texture->texture->UnlockRect(0);
    }
    uint32_t width() const override { return texture->width; }
    uint32_t height() const override { return texture->height; }

    Texture2D* texture;
};

constexpr int32_t format_r5g6b5 = 3; // the 2D library's pixel-format code

} // namespace

Texture2D* managed_texture_of(VideoTexture* texture) {
    auto* managed = dynamic_cast<ManagedVideoTexture*>(texture);
    return managed ? managed->texture : nullptr;
}

VideoTexture* ManagedVideoTextures::create(uint32_t width, uint32_t height) {
    if (!device_object.device) return nullptr;
    Texture2D* texture = manager.new_texture2d();
    texture->create(width, height, 1, format_r5g6b5);
    return new ManagedVideoTexture(texture);
}

void ManagedVideoTextures::release(VideoTexture* texture) {
    if (!texture) return;
    // The texture is taken out of the adapter before the adapter goes. With the cache on it may
    // live on in the retained list.
    if (Texture2D* t = managed_texture_of(texture)) manager.release(t);
    delete texture;
}

bool ManagedVideoTextures::needs_power_of_two() const {
    return (device_object.caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
}

bool ManagedVideoTextures::needs_square() const {
    return (device_object.caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
}

// ---- Life cycle ----

void TextureManager::init() {
    deinit();
    install_video_textures(&video);
    load_setting_value = 5;
    keep_cache = 1;
    initial_age = 1;
}

void TextureManager::deinit() {
    // Another installed maker of video textures is left alone.
    if (&video_textures() == &video) install_video_textures(nullptr);
    // Purging with 0 drops the references the retained list holds. The cache is then off, since
    // release would otherwise park each texture again instead of ending it.
    purge(0);
    keep_cache = 0;
    // Each list walked from its end: a texture that goes takes only entries already walked with it.
    for (int32_t i = unnamed.count - 1; i >= 0; --i)
        if (i < unnamed.count) release(unnamed.items[i]);
    for (int32_t i = named.count - 1; i >= 0; --i)
        if (i < named.count) release(named.items[i]);
    // Textures still held elsewhere leave the lists; their last release finds them in none.
    list_free(named);
    list_free(unnamed);
    list_free(retained);
    load_setting_value = 5;
    keep_cache = 1;
    initial_age = 1;
}

template <class T>
T* TextureManager::adopt(T* texture) {
    // The texture has no name yet, so the unnamed list is where rename and destroy will look for
    // it. Its count starts at 1, which belongs to the caller.
    address_insert(unnamed, texture);
    return texture;
}

Texture2D* TextureManager::new_texture2d() { return adopt(new Texture2D(this)); }
RenderTargetTexture* TextureManager::new_render_target() { return adopt(new RenderTargetTexture(this)); }
CubeTexture* TextureManager::new_cube_texture() { return adopt(new CubeTexture(this)); }
ConvertedTexture* TextureManager::new_converted_texture() { return adopt(new ConvertedTexture(this)); }
VolumeTexture* TextureManager::new_volume_texture() { return adopt(new VolumeTexture(this)); }

// Called by Texture::set_name while texture->name is still the old name, which tells the list to
// take it from. Until set_name copies the new name, the named list may be out of order, so nothing
// may search it in between.
void TextureManager::rename(Texture* texture, const char* new_name) {
    if (!texture) return;
    if (!new_name) new_name = "";
    if (texture->name[0]) named_remove(named, texture);
    else if (new_name[0]) address_remove(unnamed, texture);
    else return; // unnamed and staying so
    if (new_name[0]) {
        // Cut to 32 characters just as set_name does, so the place is found with the name the
        // texture will bear.
        char cut[33];
        std::strncpy(cut, new_name, 32);
        cut[32] = 0;
        // The upper bound puts it behind textures of the same name, so find keeps returning the
        // earlier one.
        list_insert(named, name_upper_bound(named, cut), texture);
    } else {
        address_insert(unnamed, texture);
    }
}

Texture* TextureManager::find(const char* name) {
    if (!name || !name[0]) return nullptr;
    int32_t at = name_lower_bound(named, name);
    if (at < named.count && ::strcasecmp(named.items[at]->name, name) == 0) return named.items[at];
    return nullptr;
}

void TextureManager::add_ref(Texture* texture) {
    if (!texture) return;
    ++texture->reference_count;
    texture->age = initial_age;
}

// Skips the retained list: that list holds a reference, so a texture down to 0 is not in it. Both
// removals read the list by the texture's name or address, so delete comes last.
void TextureManager::destroy(Texture* texture) {
    if (texture->name[0]) named_remove(named, texture);
    else address_remove(unnamed, texture);
    delete texture;
}

void TextureManager::release(Texture* texture) {
    if (!texture) return;
    // The last reference passes to the cache. Count 1 goes to 2 for the retained list and back to
    // 1 below, so a named texture can still be found. With the cache off, 1 goes to 0 and it is
    // destroyed.
    if (texture->reference_count == 1 && keep_cache) {
        add_ref(texture);
        texture->age = initial_age;
        address_insert(retained, texture);
    }
    if (--texture->reference_count > 0) return;
    destroy(texture);
}

// Ages the retained textures and drops those past the limit; 0 drops all. With limit 2 and a
// starting age of 1, a texture survives two calls, reaching 3, and goes in the third. One still
// used elsewhere only loses the cache's reference.
void TextureManager::purge(int32_t limit) {
    int32_t saved = keep_cache;
    // Off for now, or release would put each texture straight back.
    keep_cache = 0;
    // Kept entries are packed towards the front, which preserves their address order; the releases
    // wait until that is done.
    std::vector<Texture*> ending;
    int32_t kept = 0;
    for (int32_t i = 0; i < retained.count; ++i) {
        Texture* t = retained.items[i];
        if (limit != 0 && t->age <= limit) {
            ++t->age;
            retained.items[kept++] = t;
        } else {
            ending.push_back(t);
        }
    }
    retained.count = kept;
    for (Texture* t : ending) release(t);
    keep_cache = saved;
}

bool TextureManager::search_folder(const char* name, const char* folder, std::string& out) {
    // Within a folder the extension order decides, so a DDS wins over a TGA of the same name, and
    // files here win over those in subfolders.
    static const char* const extensions[] = {"DDS", "TGA", "BMP", "JPG"};
    for (const char* ext : extensions) {
        std::string file = std::string(name) + "." + ext, path;
        if (!platform::fs_safe_join(path, folder, file.c_str())) return false;
        platform::FindEntry e;
        if (platform::fs_stat(path.c_str(), e) && !e.is_dir) {
            out = path;
            return true;
        }
    }
    std::vector<platform::FindEntry> entries;
    std::string pattern = std::string(folder) + "\\*.";
    if (!platform::fs_find(pattern.c_str(), entries)) return false;
    for (const platform::FindEntry& e : entries) {
        // Entries beginning with a dot include . and .., which would send the search round in
        // circles; links could do the same.
        if (!e.is_dir || e.is_link || e.name.empty() || e.name[0] == '.') continue;
        std::string sub;
        if (!platform::fs_safe_join(sub, folder, e.name.c_str())) continue;
        if (search_folder(name, sub.c_str(), out)) return true;
    }
    return false;
}

bool TextureManager::file_has_alpha(const char* path) {
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    if (!dot) return false;
    if (::strcasecmp(dot + 1, "TGA") == 0) return true;
    if (::strcasecmp(dot + 1, "DDS") != 0) return false;
    int handle = platform::fs_open_read(path);
    if (handle < 0) return false;
    uint8_t header[128];
    uint32_t got = 0;
    bool read = platform::fs_read(handle, header, sizeof header, &got) && got == sizeof header;
    platform::fs_close(handle);
    if (!read) return false;
    ByteReader r(header + 4, 124); // after the magic
    // Seven words of 4 bytes and 44 reserved bytes make 72, which leaves the reader at the pixel
    // format, offset 76 of the file.
    r.skip(72);                    // size, flags, height, width, pitch, depth, mip count, reserved
    uint32_t pf_size = r.u32(), pf_flags = r.u32(), fourcc = r.u32(), bits = r.u32();
    uint32_t red = r.u32(), green = r.u32(), blue = r.u32(), alpha = r.u32();
    // Bit 0x4 marks a four-character code. DXT1 is not among those accepted, so its answer is
    // false.
    if (pf_flags & 0x4) {
        return fourcc == D3DFMT_DXT2 || fourcc == D3DFMT_DXT3 || fourcc == D3DFMT_DXT4 || fourcc == D3DFMT_DXT5;
    }
    // 0x41 is RGB data (0x40) with alpha (0x1). Just the 8-8-8-8 and 4-4-4-4 layouts are accepted;
    // other uncompressed ones are left to has_alpha.
    if (pf_size != 32 || pf_flags != 0x41 || fourcc != 0) return false;
    if (bits == 32) return red == 0xFF0000 && green == 0xFF00 && blue == 0xFF && alpha == 0xFF000000u;
    if (bits == 16) return red == 0x0F00 && green == 0x00F0 && blue == 0x000F && alpha == 0xF000;
    return false;
}

Texture* TextureManager::load(const char* name, int32_t kind) {
    if (!name || !name[0]) return nullptr;
    // A held texture is returned whatever kind is asked for, with a reference for the caller.
    if (Texture* held = find(name)) {
        add_ref(held);
        return held;
    }
    if (kind != Texture::kind_2d && kind != Texture::kind_cube && kind != Texture::kind_converted &&
        kind != Texture::kind_volume)
        return nullptr;

    std::string path;
    // Starts at the chosen quality and falls: 1 tries TEXTURE, TEXTUREL, SAVE, EXHIBIT and
    // USERDATA in turn. The level stays at the one that matched, which unreadable checks later.
    int level = texture_quality;
    bool found = false;
    for (; level >= -3; --level) {
        const char* folder = folder_of_level(level);
        if (!folder || !is_folder(folder)) continue;
        if (search_folder(name, folder, path)) {
            found = true;
            break;
        }
    }
    if (!found) return nullptr;
    // A player's or shared picture that cannot be read is as good as missing; the game's own must read.
    auto unreadable = [&](HRESULT hr) -> Texture* {
        if (level < 0) return nullptr;
        error_reporter.fatal("Cannot read texture %s: %s", path.c_str(), unreadable_reason(hr));
    };
    bool alpha = file_has_alpha(path.c_str());
    IDirect3DDevice9* device = device_object.device;
    if (!device) return unreadable(D3DERR_INVALIDCALL);

    Texture* result = nullptr;
    switch (kind) {
    case Texture::kind_2d: {
        IDirect3DTexture9* t = nullptr;
        HRESULT hr =
            four_level_name(name)
                ? D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 4, 0, D3DFMT_FROM_FILE,
                                               D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &t)
                : D3DXCreateTextureFromFileA(device, path.c_str(), &t);
        if (FAILED(hr)) return unreadable(hr);
        // The wrapper is made only once the file has loaded, so a failure leaves nothing in the
        // lists.
        Texture2D* texture = new_texture2d();
        texture->set_name(name);
        texture->attach_device(t, Texture::kind_2d);
        t->Release();
        result = texture;
        break;
    }
    case Texture::kind_cube: {
        IDirect3DCubeTexture9* t = nullptr;
        if (HRESULT hr = D3DXCreateCubeTextureFromFileA(device, path.c_str(), &t); FAILED(hr)) return unreadable(hr);
        CubeTexture* texture = new_cube_texture();
        texture->set_name(name);
        texture->attach_device(t, Texture::kind_cube);
        t->Release();
        return texture;
    }
    case Texture::kind_converted: {
        // The height picture is read as 32-bit texels whatever the file holds.
        IDirect3DTexture9* heights = nullptr;
        HRESULT hr = D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                  nullptr, nullptr, &heights);
        if (FAILED(hr)) return unreadable(hr);
        ConvertedTexture* texture = new_converted_texture();
        IDirect3DTexture9* bump = texture->make_bump_map(heights);
        heights->Release();
        if (!bump) {
            // Destroyed directly, since release would park the empty texture while the cache is
            // on.
            destroy(texture);
            return unreadable(D3DXERR_INVALIDDATA);
        }
        // Named only after the conversion worked, so find cannot meet a failed one.
        texture->set_name(name);
        texture->attach_device(bump, Texture::kind_converted);
        bump->Release();
        result = texture;
        break;
    }
    default: { // volume
        IDirect3DVolumeTexture9* t = nullptr;
        if (HRESULT hr = D3DXCreateVolumeTextureFromFileA(device, path.c_str(), &t); FAILED(hr)) return unreadable(hr);
        VolumeTexture* texture = new_volume_texture();
        texture->set_name(name);
        texture->attach_device(t);
        t->Release();
        return texture;
    }
    }
    // Set after attach_device, which resets the cache. It spares has_alpha the texel scan; cubes
    // and volumes have returned already, their answer being 0. When alpha is false the question
    // stays open for the scan.
    if (alpha) result->alpha_cache = 1;
    return result;
}
