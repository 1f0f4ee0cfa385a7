/*
 * Gives the shared application variables their start values: null or zero, except a detail
 * distance of 1000.
 */
#include "engine/app_globals.h"

void* main_window_handle = nullptr;
uint32_t app_real_time_ms = 0;
uint32_t app_game_time_ms = 0;
uint32_t app_frame_counter = 0;
uint32_t app_last_frame_ms = 0;
int32_t view_detail_distance = 1000;
uint8_t app_windows_media = 0;
uint8_t app_initialised = 0;
uint8_t app_quit_requested = 0;
