#pragma once
// The two screen layouts the game knows (800 × 600 and 1024 × 768) and the one in use, which the panels,
// the input, the 2D overlay and the views read.

struct DisplayPreset {
    int resolution_index; // 0 for 800 × 600, 1 for 1024 × 768: the panels choose their layout by it
    int width, height;
    int mouse_left, mouse_top, mouse_right, mouse_bottom;
    int wheel_min, wheel_max;
    int view_left, view_top, view_right, view_bottom; // the 3D view rectangle, inclusive
    int panel_left, panel_top;                        // the full-screen panel
    int panel_width, panel_height;
};

// Preset 0 or 1; null for any other number.
const DisplayPreset* display_preset(int index);
// Copies preset 0 or 1 into current_display; other numbers change nothing.
void use_display_preset(int index);

extern DisplayPreset current_display;
