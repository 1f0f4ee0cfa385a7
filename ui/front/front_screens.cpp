#include "ui/front/front_screens.h"

#include "engine/display_preset.h"

CharacterCreationPanel character_creation_panel;
GameOptionMenu game_option_menu;
CharacterSelectPanel character_select_panel;
SaveLoadPanel save_load_panel;
ScenarioPanel scenario_panel;
TransferAnimalPanel transfer_animal_panel;
WinLoseScreen win_lose_screen;
ScenarioPathPanel scenario_path_panel;
EndingScreen ending_screen;
TutorialPanel tutorial_panel;

namespace {

// The settings screen and the save and load screen have the pause menu's size.
constexpr int32_t dialog_width = 518, dialog_height = 306;

} // namespace

int32_t CharacterCreationPanel::on_init() {
    full_screen();
    return 1;
}

int32_t GameOptionMenu::on_init() {
    centre(dialog_width, dialog_height);
    return 1;
}

int32_t SaveLoadPanel::on_init() {
    centre(dialog_width, dialog_height);
    return 1;
}

int32_t ScenarioPanel::on_init() {
    full_screen();
    return 1;
}

int32_t TransferAnimalPanel::on_init() {
    centre(519, 306);
    return 1;
}

int32_t ScenarioPathPanel::on_init() {
    if (current_display.resolution_index > 0) place(78, 84, 1024, 768);
    else place(0, 0, 800, 600);
    return 1;
}

int32_t EndingScreen::on_init() {
    full_screen();
    return 1;
}

int32_t TutorialPanel::on_init() {
    place(8, 32, 200, 200);
    return 1;
}
