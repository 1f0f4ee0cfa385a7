#pragma once
// A left click on a panel as the player makes it: the panel drawn as a frame draws it, the button pressed
// at the point and let go there, each event offered to the panel; afterwards no event and nothing held.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "tests/support/gx2d/scripted_input.h"

namespace test {

inline void click_panel_at(Panel& panel, int32_t x, int32_t y) {
    panel.run_draw();
    press_left(x, y);
    panel.run_detect(0);
    release_left(x, y);
    panel.run_detect(0);
    hold_mouse(BUTTON_LEFT, x, y, false);
}

// On the button's centre.
inline void click_button(Panel& panel, const Button& button) {
    click_panel_at(panel, (button.x1 + button.x2) / 2, (button.y1 + button.y2) / 2);
}

} // namespace test
