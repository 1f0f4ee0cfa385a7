#pragma once
// The small drawing and input steps the management page's sections share.
#include <cstdint>

class Button;

namespace management {

constexpr uint32_t white = 0xFFFFFFFFu;

// A step of an amount button: 1 a left click or a repeat step, 2 a right click (to the bound), 0 nothing.
int step_of(Button& b);
bool clicked(Button& b);
// The field row of three pieces: the left cap at x, the middle from mx stretched to right (and bottom when
// given), the right cap at rx.
void draw_field(int32_t x, int32_t y, int32_t mx, int32_t right, int32_t bottom, int32_t rx);
bool mouse_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Whether the left button went down inside the rectangle this frame.
bool left_press_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A value bar with its top at t: the frame at (x, t) and over it the fraction f of its 26-pixel fill, with
// the value's hover text.
void draw_value_bar(int32_t x, int32_t t, float value, float f);
// A budget plus or minus a step within 0 .. top; a right click (step 2) goes to the bound.
float stepped(float value, int step, bool up, float amount, float top);

} // namespace management
