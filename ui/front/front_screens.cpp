/*
 * Defines two global panels; at set-up one centres itself and the other fills the screen.
 */
#include "ui/front/front_screens.h"

#include "engine/display_preset.h"

TransferAnimalPanel transfer_animal_panel;
EndingScreen ending_screen;

int32_t TransferAnimalPanel::on_init() {
    centre(519, 306);
    return 1;
}

int32_t EndingScreen::on_init() {
    full_screen();
    return 1;
}
