#pragma once
// What the engine reads of the application object before that object exists: the main window (owner of
// every system box, null before the window is made) and its clocks. The application object owns them.
#include <cstdint>

extern void* main_window_handle;
extern uint32_t app_real_time_ms;  // advanced by the elapsed time, capped at 1000 ms a pass
extern uint32_t app_game_time_ms;  // the capped elapsed time times the game speed
extern uint32_t app_frame_counter; // +1 per main-loop pass
extern uint8_t config_mip_filter;  // the configuration's mip-filter option: non-zero = linear mip filtering
extern int8_t config_brightness;   // the configuration's brightness setting, 1 to 10
extern int8_t texture_quality;     // the configuration's texture-quality setting: 2 high, 1 normal, 0 low
