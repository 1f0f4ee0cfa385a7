#include "engine/config_options.h"

uint8_t config_mip_filter = 1;
int8_t config_brightness = 5;
int16_t config_stream_volume = 50;
int16_t config_music_volume = 50;
int16_t config_sound_volume = 70;
