// Tidewild entry point. The game folder is TW_GAME_DIR, or else the working directory: RESOURCE\, MODEL\, ...
// are read from it and SAVE\, PROFILE\, CONFIG.DAT are written to it.
#include "game/app/start_up.h"
#include "view/view_install.h"

int main(int argc, char** argv) {
    // The park view answers the game and the world for the whole run.
    install_view();
    int status = game_main(argc, argv);
    uninstall_view();
    return status;
}
