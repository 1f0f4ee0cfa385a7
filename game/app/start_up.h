#pragma once
// The program from nothing to the running game and back: the game folder, the crash reporter, the
// settings, the application with its window, the random seeds, the game's run and the shut-down. The
// folders' answers to each other are installed around it (install_folders()).
#include "engine/misc.h"

// The second random generator: seeded at start-up like misc and kept in saved games; nothing draws from it.
extern Misc second_misc;

// The whole run; the process's exit status: 0 after a normal shut-down (and after the player's cancel of
// the display-mode box), non-zero when start-up stops. Called with "--crash-report=<file>" it only shows
// that crash report in a box and ends with the crash's status (the crashed game becomes that run).
int game_main(int argc, char** argv);
