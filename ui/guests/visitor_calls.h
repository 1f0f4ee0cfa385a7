#pragma once
// The visitor window's answers to the park view's panel table, for the files that see the view's panel
// names (the window itself is `visitor_panel2` of visitor_panel.h).
#include <cstdint>

// The visitor's details opened (index 0: looked up); its advice box on the entry when one is given.
void show_visitor_details(int16_t unit_id, int16_t index, uint16_t advice);
// The window's advice box is open; closing it.
bool visitor_advice_open();
void close_visitor_advice();
