#include "engine/app_globals.h"

void* main_window_handle = nullptr;
uint32_t app_real_time_ms = 0;
uint32_t app_game_time_ms = 0;
uint32_t app_frame_counter = 0;
uint8_t config_mip_filter = 1;
int8_t config_brightness = 5;
int8_t texture_quality = 1;
