// Tidewild entry point. The game folder is the working directory: RESOURCE\, MODEL\, ... are read from
// it and SAVE\, PROFILE\, CONFIG.DAT are written to it.
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "platform/fs.h"

#include <cstdio>

int main(int, char**) {
    platform::fs_set_root(".");
    misc.seed_from_clock();

    if (!Misc::folder_exists("RESOURCE")) {
        error_reporter.fatal("%s", "The game folder has no RESOURCE folder: start the game from its own folder.");
    }

    std::puts("Tidewild: engine services initialised; the game itself is not built yet.");
    return 0;
}
