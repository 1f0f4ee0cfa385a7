/*
 * Neutral factory defaults: no texture is made, release does nothing, neither size rule applies.
 */
#include "engine/video_texture.h"

VideoTexture* VideoTextures::create(uint32_t, uint32_t) { return nullptr; }
void VideoTextures::release(VideoTexture*) {}
bool VideoTextures::needs_power_of_two() const { return false; }
bool VideoTextures::needs_square() const { return false; }
