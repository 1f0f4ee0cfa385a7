// The one install list: each folder's answers in place, bottom-up, for the game or for the headless park
// run, and none left after the uninstall.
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

struct FolderAnswer {
    const char* name;
    bool (*installed)();
    bool in_game;
    bool in_headless_park;
};

template <class T>
bool slot_installed() {
    return ServiceSlot<T>::current() != nullptr;
}

// One answer of each folder; the headless park run goes without the units', the economy's and the view's.
const FolderAnswer folder_answers[] = {
    {"Render3dDisplay", slot_installed<DisplaySide>, true, true},
    {"DataModels", slot_installed<ModelCatalogue>, true, true},
    {"DataAnimationNames", slot_installed<AnimationNames>, true, true},
    {"WorldScenes", slot_installed<ParkSceneSide>, true, true},
    {"Units", slot_installed<UnitSide>, true, false},
    {"PeopleVisitors", slot_installed<VisitorSide>, true, true},
    {"Animals", slot_installed<AnimalProfileSide>, true, true},
    {"AnimalsOverUnits", slot_installed<AnimalSide>, true, true},
    {"GameShell", slot_installed<GameShellSide>, true, true},
    {"GameEconomy", slot_installed<EconomySide>, true, false},
    {"View", slot_installed<ParkViewSide>, true, false},
};

class FolderInstalls : public ::testing::TestWithParam<FolderRun> {};

TEST_P(FolderInstalls, PutEachFolderInPlaceAndTakeEveryOneBack) {
    ASSERT_EQ(installed_service_count(), 0);
    install_folders(GetParam());
    for (const FolderAnswer& a : folder_answers)
        EXPECT_EQ(a.installed(), GetParam() == FolderRun::game ? a.in_game : a.in_headless_park) << a.name;
    uninstall_folders();
    EXPECT_EQ(installed_service_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, FolderInstalls, ::testing::Values(FolderRun::game, FolderRun::headless_park),
                         [](const auto& info) { return info.param == FolderRun::game ? "Game" : "HeadlessPark"; });

} // namespace
