#include "ui/front/front_screens.h"

#include "engine/display_preset.h"

CharacterCreationPanel character_creation_panel;
CharacterSelectPanel character_select_panel;
ScenarioPanel scenario_panel;
TransferAnimalPanel transfer_animal_panel;
ScenarioPathPanel scenario_path_panel;
EndingScreen ending_screen;
TutorialPanel tutorial_panel;

int32_t CharacterCreationPanel::on_init() {
    full_screen();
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
