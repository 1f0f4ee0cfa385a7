#pragma once
// What the engine reads of the application object before that object exists: the main window (owner of
// every system box, null before the window is made) and its clocks. The application object owns them.
#include <cstdint>

extern void* main_window_handle;
extern uint32_t app_real_time_ms;  // advanced by the elapsed time, capped at 1000 ms a pass
extern uint32_t app_game_time_ms;  // the capped elapsed time times the game speed
extern uint32_t app_frame_counter; // +1 per main-loop pass
extern uint32_t app_last_frame_ms; // the last frame's elapsed real time
// The park view's detail distance (from the view-distance setting), read by every view's LOD distances.
extern int32_t view_detail_distance;
// Set at start-up when the media library can play and write Windows Media files; music, videos and the
// video writer stay off while it is clear.
extern uint8_t app_windows_media;
extern uint8_t app_initialised;    // set at the end of start-up
extern uint8_t app_quit_requested; // set when a panel asks the application to quit
