// Tidewild entry point. The game folder is TW_GAME_DIR, or else the working directory: RESOURCE\, MODEL\, ...
// are read from it and SAVE\, PROFILE\, CONFIG.DAT are written to it.
#include "app/folder_installs.h"
#include "game/app/start_up.h"

int main(int argc, char** argv) {
    // Every folder answers the folders below it for the whole run.
    install_folders();
    int status = game_main(argc, argv);
    uninstall_folders();
    return status;
}
