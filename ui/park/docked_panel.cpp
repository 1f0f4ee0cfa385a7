/*
 * Gives the bottom frame's top edge for the current resolution index.
 */
#include "ui/park/docked_panel.h"

#include "engine/display_preset.h"

int32_t bottom_frame_y() { return current_display.resolution_index >= 1 ? 536 : 368; }
