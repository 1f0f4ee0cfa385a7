/*
 * Sets a panel's rectangle together with its home and rest position, and takes a still initialised
 * panel down when it is destroyed.
 */
#include "ui/shell_panel.h"

#include "engine/display_preset.h"

ShellPanel::~ShellPanel() {
    if (initialised) deinit();
}

void ShellPanel::place(int32_t x, int32_t y, int32_t w, int32_t h) {
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = int16_t(w);
    height = int16_t(h);
    // Edges are inclusive: x 10 with width 5 ends at 14.
    x2 = int16_t(x + w - 1);
    y2 = int16_t(y + h - 1);
}

void ShellPanel::centre(int32_t w, int32_t h) {
    place((current_display.width - w) / 2, (current_display.height - h) / 2, w, h);
}

void ShellPanel::full_screen() { place(0, 0, current_display.width, current_display.height); }
