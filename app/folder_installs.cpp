/*
 * Installs the folders' hooks from one ordered table and removes them in reverse, with a flag for
 * each entry so that a repeated call does nothing twice.
 */
#include "app/folder_installs.h"

#include "animals/animals_install.h"
#include "data/data_install.h"
#include "game/game_install.h"
#include "people/people_install.h"
#include "render3d/render3d_install.h"
#include "ui/ui_install.h"
#include "units/units_install.h"
#include "view/view_install.h"
#include "world/world_install.h"

#include <cstddef>

namespace {

struct FolderInstall {
    void (*install)();
    void (*uninstall)();
};

// Bottom-up, in the folders' order.
// clang-format off
constexpr FolderInstall folder_installs[] = {
    {install_render3d, uninstall_render3d},
    {install_data, uninstall_data},
    {install_world, uninstall_world},
    {install_units, uninstall_units},
    {install_people, uninstall_people},
    {install_animals, uninstall_animals},
    {install_game, uninstall_game},
    {install_view, uninstall_view},
    {install_ui, uninstall_ui},
};
// clang-format on

constexpr size_t folder_count = sizeof folder_installs / sizeof folder_installs[0];
// Runs parallel to folder_installs by index. A flag is set only after its install has returned,
// and cleared after its uninstall, so the pair can be run again later.
bool installed[folder_count] = {};

} // namespace

void install_folders() {
    for (size_t i = 0; i < folder_count; ++i) {
        if (installed[i]) continue;
        folder_installs[i].install();
        installed[i] = true;
    }
}

void uninstall_folders() {
    // The test lowers i before the body uses it, so the unsigned index goes from 8 to 0 and stops
    // without wrapping.
    for (size_t i = folder_count; i-- > 0;) {
        if (!installed[i]) continue;
        folder_installs[i].uninstall();
        installed[i] = false;
    }
}
