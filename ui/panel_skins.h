#pragma once
// The looks many panels share: a band of three sprites (a fixed left cap, a middle stretched to the width
// asked for, a fixed right cap) as a strip, a button or a list row, and the scroll-bar skins that draw a
// ScrollBar's track and thumb from COMMONIS. A sprite the set lacks is left out and the rest drawn.
#include <cstdint>

// Text on the docked panels' pale sand info areas: the frame's deep teal (white is lost there).
constexpr uint32_t pale_area_ink = 0xFF0F4C5Cu;

class Button;
class Panel;
class ScrollBar;
class SpriteSet;

// A button of the set's four state sprites named stem + "ou", "do", "ov", "di", at (x, y) with its hover
// help key; push or toggle. Button::init's result.
int init_state_button(Button& button, int32_t x, int32_t y, const SpriteSet* set, const char* stem, const char* help,
                      int32_t push = 1);
// The sprite from (x, y) stretched to the right edge (and to the bottom edge unless -1), untinted.
void draw_stretched(int32_t x, int32_t y, const char* name, const SpriteSet* set, int32_t right, int32_t bottom = -1);

// The band (x1..x2 inclusive, y1 to y2 exclusive) from the panel's own "28l", "28c", "28r".
void draw_three_part_strip(const Panel& panel, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The same from "28l_ou", "28c_ou", "28r_ou".
void draw_three_part_button(const Panel& panel, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A plain button's draw callback: the band over its rectangle from COMMONIS "24l", "24c", "24r" with its
// state ("Di" disabled, "D" pressed, "O" under the mouse, else "U"). Always 1: the row counts as drawn.
int32_t draw_list_row(Button& button);

// The pause menu's box at (x, y) from the set's "gobgL"/"C"/"R" (the middle stretched), its title band
// "gotitle" and its inner field "gobg2L"/"C"/"R"; the settings and save screens share it.
void draw_menu_box(int32_t x, int32_t y, const SpriteSet* set);

// Scroll-bar draw callbacks (always 1): the track with its caps and the thumb "sb" with its state at the
// bar's computed thumb edge. The horizontal thumb sits 3 pixels above the track; the vertical thumbs 3
// pixels left of it, at the thumb's top less 8 (lists), 0 (flush), 9 (the advice box) or 5 (the notes).
int32_t draw_hscroll_bar(ScrollBar& bar);
int32_t draw_vscroll_bar(ScrollBar& bar);
int32_t draw_vscroll_bar_flush(ScrollBar& bar);
int32_t draw_advice_scrollbar(ScrollBar& bar);
int32_t draw_note_scrollbar(ScrollBar& bar);
