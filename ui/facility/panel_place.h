#pragma once
// Where a facility panel lies: its rectangle, home and rest set at once.
#include <cstdint>

class Panel;

void place_panel(Panel& panel, int32_t x, int32_t y, int32_t w, int32_t h);
