/*
 * Builds panel graphics out of sprites by working out their edges and handing them to draw_sprite.
 * The bands go through one helper that splits a width into two caps and a middle, and the vertical
 * scroll bars through another where the skins differ only in how far the thumb is raised. Button
 * and thumb states become part of the sprite name, read from the control and the mouse at draw
 * time.
 */
#include "ui/panel_skins.h"

#include "engine/input/input.h"
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"

#include <cstdio>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// The caps' widths: the left cap ends 17 pixels right of the band's start, the right cap starts 24 left of
// its end.
constexpr int32_t left_cap_end = 17, right_cap_start = 24;

void stretched(int32_t x, int32_t y, int32_t right, int32_t bottom, const char* name, const SpriteSet* set) {
    draw_sprite(x, y, name, set, white, 0, 0, 0, -1, -1, -1, -1, 0, right, bottom);
}

void draw_band(const SpriteSet* set, const char* left, const char* middle, const char* right, int32_t x1, int32_t y1,
               int32_t x2, int32_t y2) {
    // A band from x 100 to 300 and y 50 to 78 gets its left cap at 100 to 117, the middle at 118
    // to 275 and the right cap at 276 to 300, all ending at row 77.
    stretched(x1, y1, x1 + left_cap_end, y2 - 1, left, set);
    stretched(x1 + left_cap_end + 1, y1, x2 - right_cap_start - 1, y2 - 1, middle, set);
    stretched(x2 - right_cap_start, y1, x2, y2 - 1, right, set);
}

// The thumb's state: disabled (only where the skin shows it), dragged, under the mouse over the whole bar.
const char* thumb_sprite(const ScrollBar& bar, bool shows_disabled) {
    // The first match wins, so a dragged thumb keeps its dragged look even when the mouse has left
    // the bar.
    if (shows_disabled && !bar.enabled) return "sbDi";
    if (bar.dragging) return "sbD";
    return input.mouse_in(bar.x1, bar.y1, bar.x2, bar.y2) ? "sbO" : "sbU";
}

// The track's caps are 8 and 9 pixels long.
constexpr int32_t track_start_cap = 8, track_end_cap = 9;

int32_t draw_vertical(ScrollBar& bar, int32_t thumb_lift) {
    const SpriteSet* set = &commonis_sprites;
    draw_sprite(bar.x1, bar.y1, "scrollvt", set);
    stretched(bar.x1, bar.y1 + track_start_cap, -1, bar.y2 - track_end_cap, "scrollvc", set);
    // Starting 8 above y2 gives this cap 9 rows with y2 included; the middle stops at y2 - 9, so
    // the two meet without overlap.
    draw_sprite(bar.x1, bar.y2 - track_start_cap, "scrollvb", set);
    draw_sprite(bar.x1 - 3, bar.thumb_start_y() - thumb_lift, thumb_sprite(bar, true), set);
    return 1;
}

} // namespace

int init_state_button(Button& button, int32_t x, int32_t y, const SpriteSet* set, const char* stem, const char* help,
                      int32_t push) {
    // Each name holds 8 characters and the terminator, so a stem may have up to 6; snprintf would
    // cut into the state suffix of a longer one.
    char names[4][9];
    const char* suffix[4] = {"ou", "do", "ov", "di"};
    for (int k = 0; k < 4; ++k) std::snprintf(names[k], sizeof names[k], "%s%s", stem, suffix[k]);
    const int ok = button.init(x, y, set, names[0], names[1], names[2], names[3], push, 0, 0, 1, 1, 0, 0, 0);
    button.set_help(help);
    return ok;
}

void draw_stretched(int32_t x, int32_t y, const char* name, const SpriteSet* set, int32_t right, int32_t bottom) {
    stretched(x, y, right, bottom, name, set);
}

void draw_three_part_strip(const Panel& panel, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    draw_band(panel.sprite_set, "28l", "28c", "28r", x1, y1, x2, y2);
}

void draw_three_part_button(const Panel& panel, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    draw_band(panel.sprite_set, "28l_ou", "28c_ou", "28r_ou", x1, y1, x2, y2);
}

namespace {

int32_t draw_row_band(Button& button, const char* const bases[3]) {
    const char* state = "U";
    // Disabled outranks pressed, and pressed outranks the mouse being over the row.
    if (!button.enabled) state = "Di";
    else if (button.pressed) state = "D";
    else if (input.mouse_in(button.x1, button.y1, button.x2, button.y2)) state = "O";
    char names[3][8];
    for (int i = 0; i < 3; ++i) std::snprintf(names[i], sizeof names[i], "%s%s", bases[i], state);
    draw_band(&commonis_sprites, names[0], names[1], names[2], button.x1, button.y1, button.x2, button.y2);
    return 1;
}

} // namespace

int32_t draw_list_row(Button& button) {
    static const char* const bases[3] = {"24l", "24c", "24r"};
    return draw_row_band(button, bases);
}

int32_t draw_list_row_28(Button& button) {
    static const char* const bases[3] = {"28l", "28c", "28r"};
    return draw_row_band(button, bases);
}

void draw_menu_box(int32_t x, int32_t y, const SpriteSet* set) {
    draw_sprite(x, y, "gobgL", set, white);
    // The middle ends at x + 459, one pixel before the right piece. The title and the inner field
    // are drawn after the background so that they lie on top of it.
    stretched(x + 180, y, x + 459, -1, "gobgC", set);
    draw_sprite(x + 460, y, "gobgR", set, white);
    draw_sprite(x, y, "gotitle", set, white);
    draw_sprite(x + 31, y + 35, "gobg2L", set, white);
    stretched(x + 63, y + 35, x + 462, -1, "gobg2C", set);
    draw_sprite(x + 463, y + 35, "gobg2R", set, white);
}

int32_t draw_hscroll_bar(ScrollBar& bar) {
    const char* thumb = thumb_sprite(bar, false);
    const SpriteSet* set = &commonis_sprites;
    draw_sprite(bar.x1, bar.y1, "scrollhl", set);
    stretched(bar.x1 + track_start_cap, bar.y1, bar.x2 - track_end_cap, -1, "scrollhc", set);
    draw_sprite(bar.x2 - track_start_cap, bar.y1, "scrollhr", set);
    draw_sprite(bar.thumb_start_x(), bar.y1 - 3, thumb, set);
    return 1;
}

int32_t draw_vscroll_bar(ScrollBar& bar) { return draw_vertical(bar, 8); }
int32_t draw_vscroll_bar_flush(ScrollBar& bar) { return draw_vertical(bar, 0); }
int32_t draw_advice_scrollbar(ScrollBar& bar) { return draw_vertical(bar, 9); }
int32_t draw_note_scrollbar(ScrollBar& bar) { return draw_vertical(bar, 5); }
