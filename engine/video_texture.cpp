#include "engine/video_texture.h"

namespace {
VideoTextures neutral_factory;
VideoTextures* installed = nullptr;
} // namespace

VideoTexture* VideoTextures::create(uint32_t, uint32_t) { return nullptr; }
void VideoTextures::release(VideoTexture*) {}
bool VideoTextures::needs_power_of_two() const { return false; }
bool VideoTextures::needs_square() const { return false; }

VideoTextures& video_textures() { return installed ? *installed : neutral_factory; }
void install_video_textures(VideoTextures* factory) { installed = factory; }
