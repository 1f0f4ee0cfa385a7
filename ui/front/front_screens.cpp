#include "ui/front/front_screens.h"

#include "engine/display_preset.h"

TutorialPanel tutorial_panel;

int32_t TutorialPanel::on_init() {
    place(8, 32, 200, 200);
    return 1;
}
