// Tidewild entry point. The game folder is TW_GAME_DIR, or else the working directory: RESOURCE\, MODEL\, ...
// are read from it and SAVE\, PROFILE\, CONFIG.DAT are written to it.
#include "game/app/start_up.h"

int main(int argc, char** argv) { return game_main(argc, argv); }
