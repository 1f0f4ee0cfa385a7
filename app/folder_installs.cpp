#include "app/folder_installs.h"

#include "animals/animals_install.h"
#include "data/data_install.h"
#include "game/game_install.h"
#include "people/people_install.h"
#include "render3d/render3d_install.h"
#include "units/units_install.h"
#include "view/view_install.h"
#include "world/world_install.h"

#include <cstddef>

namespace {

struct FolderInstall {
    void (*install)();
    // What the headless park run installs of the folder; null for nothing.
    void (*headless_park_install)();
    void (*uninstall)();
};

// Bottom-up, in the folders' order: where two folders answer one question, the higher one's answer stays
// (the animals' AnimalSide over the units'). The headless park run goes without the units' answers, the
// economy's and the park view's for now.
constexpr FolderInstall folder_installs[] = {
    {install_render3d, install_render3d, uninstall_render3d},
    {install_data, install_data, uninstall_data},
    {install_world, install_world, uninstall_world},
    {install_units, nullptr, uninstall_units},
    {install_people, install_people, uninstall_people},
    {install_animals, install_animals, uninstall_animals},
    {install_game, install_game_without_economy, uninstall_game},
    {install_view, nullptr, uninstall_view},
};

constexpr size_t folder_count = sizeof folder_installs / sizeof folder_installs[0];
bool installed[folder_count] = {};

} // namespace

void install_folders(FolderRun run) {
    for (size_t i = 0; i < folder_count; ++i) {
        void (*install)() =
            run == FolderRun::headless_park ? folder_installs[i].headless_park_install : folder_installs[i].install;
        if (installed[i] || !install) continue;
        install();
        installed[i] = true;
    }
}

void uninstall_folders() {
    for (size_t i = folder_count; i-- > 0;) {
        if (!installed[i]) continue;
        folder_installs[i].uninstall();
        installed[i] = false;
    }
}
