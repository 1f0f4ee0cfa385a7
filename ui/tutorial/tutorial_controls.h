#pragma once
// What every tutorial script asks of the controls it points at: the bottom bar's buttons by their hover-help
// key and the tutorial box's next button.
#include "ui/tutorial/tutorial_panel.h"

#include <cstdint>

class Button;

// The bottom bar's button with that hover-help key; null when the bar has none.
Button* tutorial_bar_button(const char* key);
// The box's next button fired this frame, by a click or the key (0: a click only).
bool tutorial_next_pressed(int32_t key = TutorialPanel::enter_key);
// The box's next button hidden for this step.
void tutorial_hide_next();
