#pragma once
// The front-end screens: the main menu, the pause menu and settings, saving and loading, the free game's
// set-up, the career flow's screens, the tips window, the tutorial box, the demo and the ending. Each is
// one global panel that places itself when it is set up.
#include "ui/ending/ending_screen.h"
#include "ui/ending/transfer_animal_panel.h"
#include "ui/ending/win_lose_screen.h"
#include "ui/front/character_creation_panel.h"
#include "ui/front/character_select_panel.h"
#include "ui/front/demo_screen.h"
#include "ui/front/free_game_panel.h"
#include "ui/front/game_option_menu.h"
#include "ui/front/main_menu.h"
#include "ui/front/option_menu.h"
#include "ui/front/save_load_panel.h"
#include "ui/front/scenario_panel.h"
#include "ui/front/scenario_path_panel.h"
#include "ui/front/tips_panel.h"
#include "ui/shell_panel.h"
#include "ui/tutorial/tutorial_panel.h"
