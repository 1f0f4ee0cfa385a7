#pragma once
// The one texture manager: textures found by bare name in the texture folders of the quality setting and
// the player's folders, shared by reference count, and kept a few frames after their last release so that
// a texture asked for again soon is not read twice. While it runs it makes the media streams' video
// textures.
//
/// The manager owns every texture it made; a texture is destroyed when its last reference is released.
#include "engine/video_texture.h"
#include "render3d/textures/texture.h"

#include <cstdint>
#include <string>

class TextureManager;

// The video textures of the media streams: 16-bit (R5G6B5) 2D textures of one level, made by a texture
// manager and locked at level 0.
class ManagedVideoTextures : public VideoTextures {
public:
    explicit ManagedVideoTextures(TextureManager& manager) : manager(manager) {}
    // Null without a device.
    VideoTexture* create(uint32_t width, uint32_t height) override;
    void release(VideoTexture* texture) override;
    // The device's texture size rules.
    bool needs_power_of_two() const override;
    bool needs_square() const override;

private:
    TextureManager& manager;
};

// A video texture's manager texture (null for one the manager did not make).
Texture2D* managed_texture_of(VideoTexture* texture);

class TextureManager {
public:
    // A list of textures that keeps its storage until deinit; grows by 64.
    struct List {
        int32_t count = 0;
        int32_t capacity = 0;
        Texture** items = nullptr;
    };

    TextureManager() = default;
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // Also installs its video textures.
    void init();
    // Frees what is retained and drops one reference of every texture (those held elsewhere live on,
    // outside every list), then returns to the start state; its video textures are no longer installed.
    void deinit();

    // The texture of that name with one more reference, loaded when not held: kinds 1 (2D), 2 (cube),
    // 3 (bump map of the picture) and 5 (volume). Null for a name in no folder and for other kinds.
    Texture* load(const char* name, int32_t kind);
    // The held texture of that name (case ignored), no reference added.
    Texture* find(const char* name);
    void add_ref(Texture* texture);
    void release(Texture* texture);
    // Ends retention of textures older than the limit (0: of all of them); younger ones grow older.
    void purge(int32_t limit);

    Texture2D* new_texture2d();
    RenderTargetTexture* new_render_target();
    CubeTexture* new_cube_texture();
    ConvertedTexture* new_converted_texture();
    VolumeTexture* new_volume_texture();

    // Moves a texture between the named and unnamed lists for its new name (called by Texture::set_name).
    void rename(Texture* texture, const char* new_name);
    // Depth first: name.DDS, .TGA, .BMP, .JPG in the folder, then its sub-folders without a dot in their
    // name (links are not followed). The game path found goes to out.
    bool search_folder(const char* name, const char* folder, std::string& out);
    // Whether a file says it has alpha: TGA always, DDS by its header, anything else never.
    static bool file_has_alpha(const char* path);

    int32_t load_setting() const { return load_setting_value; }
    void set_load_setting(int32_t value) { load_setting_value = value; }
    // Every load completes inside load().
    void complete_loads() {}
    void wait_for_loads() {}

    List named;    // sorted by name, case ignored (equal names may occur)
    List unnamed;  // sorted by address
    List retained; // sorted by address; each holds one reference for the list
    int32_t load_setting_value = 5;
    int32_t keep_cache = 1;
    int32_t initial_age = 1;

private:
    template <class T>
    T* adopt(T* texture);
    ManagedVideoTextures video{*this};
    void destroy(Texture* texture);
};

extern TextureManager texture_manager;

// While it lives, the textures the manager loads or lets go carry the use stamp given (their age in the
// cache); the stamp before comes back after. The animation frames use frame_use_stamp, so a frame let go
// stays cached for the next turn of its loop.
class TextureUseStamp {
public:
    static constexpr int32_t frame_use_stamp = -5000;

    explicit TextureUseStamp(int32_t stamp, TextureManager& manager = texture_manager)
        : manager(manager), saved(manager.initial_age) {
        manager.initial_age = stamp;
    }
    ~TextureUseStamp() { manager.initial_age = saved; }
    TextureUseStamp(const TextureUseStamp&) = delete;
    TextureUseStamp& operator=(const TextureUseStamp&) = delete;

private:
    TextureManager& manager;
    int32_t saved;
};
