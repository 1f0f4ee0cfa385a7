#include "engine/app_globals.h"

void* main_window_handle = nullptr;
uint32_t app_real_time_ms = 0;
uint32_t app_game_time_ms = 0;
uint32_t app_frame_counter = 0;
uint8_t app_initialised = 0;
uint8_t app_quit_requested = 0;
uint8_t app_media_runtime = 1;
