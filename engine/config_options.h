#pragma once
// The options of the game's configuration record that the engine reads. The configuration record owns
// them: it writes them when CONFIG.DAT is loaded and when the player changes them.
#include <cstdint>

extern uint8_t config_mip_filter; // non-zero = linear mip filtering
extern int8_t config_brightness;  // the brightness setting, 1 to 10
// Volumes of the settings record, 0 to 100.
extern int16_t config_stream_volume; // the stream player's initial volume
extern int16_t config_music_volume;
extern int16_t config_sound_volume;
