#pragma once
// The 16-bit (R5G6B5) texture a media stream copies its video pictures into, one mip level. The texture
// manager of the 3D engine owns textures and installs its factory; until it does, no texture is made and
// streams play their sound only.
#include "engine/service.h"

#include <cstdint>

class VideoTexture {
public:
    virtual ~VideoTexture() = default;
    // Level 0's bits and bytes per row; null when the lock fails (the frame is then skipped).
    virtual uint8_t* lock(uint32_t* pitch) = 0;
    virtual void unlock() = 0;
    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
};

class VideoTextures {
public:
    virtual ~VideoTextures() = default;
    // A new texture of that size, null when none can be made.
    virtual VideoTexture* create(uint32_t width, uint32_t height);
    // Gives a texture of create back.
    virtual void release(VideoTexture* texture);
    // Texture size rules of the device.
    virtual bool needs_power_of_two() const;
    virtual bool needs_square() const;
};

// The installed factory (a neutral one that makes nothing when none is installed); null restores it.
inline VideoTextures& video_textures() { return ServiceSlot<VideoTextures>::get(); }
inline void install_video_textures(VideoTextures* factory) { ServiceSlot<VideoTextures>::install(factory); }
