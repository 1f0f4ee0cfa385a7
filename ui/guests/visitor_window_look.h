#pragma once
// What the visitor window's pages share: their texts, ink and the pieces they draw alike.
#include "ui/panel_skins.h"

#include <cstdint>

class Zoo;

// The zoo the park view shows, null when none.
Zoo* shown_visitor_zoo();
// Text n of the visitor texts' window section.
const char* vpanel_text(int32_t n);
// A 24-pixel box: COMMONIS "24lU" at (x, y), "24cU" from x + 18 stretched to middle_end, "24rU" at right_x.
void draw_box_24(int32_t x, int32_t y, int32_t middle_end, int32_t right_x);
// The same 28 pixels high ("28lU", "28cU", "28rU").
void draw_box_28(int32_t x, int32_t y, int32_t middle_end, int32_t right_x);
// A value bar: frame "pillbar" at (x, y), fill "pillb_g" at (fill_x, fill_y) cut to trunc(26 x value / 100)
// columns (none below one) and 12 rows.
void draw_value_bar(int32_t x, int32_t y, int32_t fill_x, int32_t fill_y, float value);
// The width and height of "pillb_g".
int32_t value_bar_width();
int32_t value_bar_height();
// Icons from (x, y), one every 24 pixels: "full" while the rest is at least step, then "half" once for a
// remainder above 0.
void draw_rating_icons(int32_t x, int32_t y, float value, float step, const char* full, const char* half);
