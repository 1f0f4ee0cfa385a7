#pragma once
// The options of the game's configuration record that the engine reads. The configuration record owns
// them: it writes them when CONFIG.DAT is loaded and when the player changes them.
#include <cstdint>

extern uint8_t config_mip_filter; // non-zero = linear mip filtering
extern int8_t config_brightness;  // the brightness setting, 1 to 10
extern int8_t texture_quality;    // the texture-quality setting: 2 high, 1 normal, 0 low
extern uint8_t config_terrain_images_off; // non-zero: terrains are drawn without the tile atlases this run
// Volumes of the settings record, 0 to 100.
extern int16_t config_stream_volume; // the stream player's initial volume
extern int16_t config_music_volume;
extern int16_t config_sound_volume;
