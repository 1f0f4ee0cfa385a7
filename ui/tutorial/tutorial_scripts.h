#pragma once
// The tutorials' scripts: per tutorial the four operations the tutorial box calls while it runs (an input
// filter, a per-tick step that advances the tutorial, a draw before the box and a draw after its text).
// Tutorials without a script of their own yet have empty rows.
#include "ui/tutorial/tutorial_panel.h"

extern const TutorialScript tutorial_scripts[6];

// A tutorial ended (completed, skipped, quit or left): what a script forced for a step is put back.
void tutorial_script_ended();

// The first tutorial's four operations.
int32_t tutorial1_detect();
void tutorial1_process();
void tutorial1_draw_before();
void tutorial1_draw_after();
// What the photo steps point at: the photo or album button, then the album's current-photos, copy or
// collection button; null at other steps or while the photo panel is open.
const Button* tutorial1_photo_target();
// The first tutorial ended: the hover-help setting it forced is put back.
void tutorial1_end();
// Whether the mouse is over the bottom bar's options button or an open pause menu's leaving buttons:
// those stay usable at every step.
bool tutorial_mouse_over_menu();
