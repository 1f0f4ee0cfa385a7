#pragma once
// The front-end screens' own operations for the interface's answer tables, whose files name the panels by
// the park view's panel names and so cannot see the screens' globals.
#include <cstdint>

void open_pause_menu();
void close_pause_menu();
// The pause menu's load (true) or save (false) button is enabled.
bool pause_menu_allows(bool load);
void open_tips_window();
// The tips window is set up and has a tip to show.
bool tips_window_has_tips();
// The tips window forgets its topics and its new-tips flag (the world was closed).
void reset_tips_window();
// The save and load screen as the park view's keys open it: 1 save, 2 load, 4 added for the career's
// saves; and what it shows while open (1 save, 2 load, 0 closed).
void open_save_screen(int32_t argument);
int32_t save_screen_value();
// An open save and load screen fills its list again with the slot of that file selected (none: null).
void refill_save_screen(const char* file_name);
// The free game set-up's late draws: its 3D preview, then the special map's screenshot over it.
void render_free_game_preview();
void draw_free_game_special_preview();
// Its special maps become selectable.
void unlock_free_game_choices();
// The scenario selection screen rebuilds its list; every scenario without a result becomes playable.
void rebuild_scenario_list();
void unlock_scenario_list();
// The career flow at that step; its three late draws (the hosted screen's head, Go and Back, the fade).
void open_scenario_flow(int step);
void render_scenario_faces();
void draw_scenario_buttons();
void draw_scenario_fade();
