// The one install list: each folder's answers in place, bottom-up, and none left after the uninstall.
#include "app/folder_installs.h"
#include "engine/display_side.h"
#include "engine/service.h"
#include "engine/text/animation_names.h"
#include "game/app/game_shell_side.h"
#include "render3d/mesh/model_catalogue.h"
#include "render3d/park_scene_side.h"
#include "world/animal_profile_side.h"
#include "world/animal_side.h"
#include "world/economy_side.h"
#include "world/park_view_side.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"

#include <gtest/gtest.h>

namespace {

// Pairs a check with the label printed when it fails; a plain function pointer lets slots of
// unrelated service types share one table.
struct FolderAnswer {
    const char* name;
    bool (*installed)();
};

// Each instantiation has the same signature whatever T is, so its address fits
// FolderAnswer::installed. It tells only that the slot is filled, not by which object.
template <class T>
bool slot_installed() {
    return ServiceSlot<T>::current() != nullptr;
}

// One answer of each folder.
const FolderAnswer folder_answers[] = {
    {"Render3dDisplay", slot_installed<DisplaySide>},
    {"DataModels", slot_installed<ModelCatalogue>},
    {"DataAnimationNames", slot_installed<AnimationNames>},
    {"WorldScenes", slot_installed<ParkSceneSide>},
    {"Units", slot_installed<UnitSide>},
    {"PeopleVisitors", slot_installed<VisitorSide>},
    {"Animals", slot_installed<AnimalProfileSide>},
    {"AnimalsOverUnits", slot_installed<AnimalSide>},
    {"GameShell", slot_installed<GameShellSide>},
    {"GameEconomy", slot_installed<EconomySide>},
    {"View", slot_installed<ParkViewSide>},
};

TEST(FolderInstalls, PutEachFolderInPlaceAndTakeEveryOneBack) {
    // The slots are shared by the whole process, so a service left by an earlier test would spoil
    // the checks below; the test stops here instead.
    ASSERT_EQ(installed_service_count(), 0);
    install_folders();
    // EXPECT, not ASSERT: one empty slot does not hide the others, and the uninstall below still
    // runs.
    for (const FolderAnswer& a : folder_answers) EXPECT_TRUE(a.installed()) << a.name;
    uninstall_folders();
    EXPECT_EQ(installed_service_count(), 0);
}

} // namespace
