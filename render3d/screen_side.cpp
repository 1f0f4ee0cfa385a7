/*
 * Supplies the neutral answers: both panels closed, and a head turn that does nothing.
 */
#include "render3d/screen_side.h"

bool ScreenSide::menu_scene_open() const { return false; }
bool ScreenSide::setup_panel_open() const { return false; }
void ScreenSide::face_head_turn(void*, plane&) {}
