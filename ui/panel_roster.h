#pragma once
// The roster of the interface's panels: every global panel by its name and by the application's panel
// number, and their set-up and take-down in the game's start-up and shut-down order, each after a step of
// the loading screen.
#include "game/app/panel_steps.h"

class ActionCostDisplay;
class BotMenuBar;
class Panel;

// The panel object; null for one that does not exist yet.
Panel* roster_panel(GamePanel panel);
// By its global's name; null for an unknown name or a step without a panel.
Panel* roster_panel_named(const char* name);

// Closes the panel with its own close: the question box closed, the name box closed and cleared, the
// notice hidden (its timing stopped too), any other panel closed when open.
void roster_close(GamePanel panel);
// The bottom bar and the floating amounts, for the answers that cannot name the globals beside the park
// view's panel names.
BotMenuBar& roster_bot_menu_bar();
ActionCostDisplay& roster_cost_display();

// Research finished an item: the visitor facility catalogue, when open, rebuilds its list.
void roster_refresh_facility_catalogue();

// Every panel set up in the start-up order with its arguments: bot_menu_bar open, the note windows
// draggable where the player leaves them, win_lose_screen full-screen, the rest closed and placing
// themselves.
void ui_init_panels();
// Every panel taken down in the shut-down order.
void ui_deinit_panels();
