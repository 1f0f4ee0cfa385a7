/*
 * Finds a bottom-bar button by hover-help key, first match and ignoring case, and reads or hides
 * the panel's next button for the scripts.
 */
#include "ui/tutorial/tutorial_controls.h"

#include "gx2d/button.h"
#include "ui/park/park_panels.h"

#include <strings.h>

Button* tutorial_bar_button(const char* key) {
    for (Button& b : bot_menu_bar.buttons)
        if (strcasecmp(b.help_key, key) == 0) return &b;
    return nullptr;
}

bool tutorial_next_pressed(int32_t key) { return tutorial_panel.next_button.detect(key, 0, -1, 0, 0, 0) > 0; }

void tutorial_hide_next() { tutorial_panel.next_button.visible = tutorial_panel.next_button.is_drawn = 0; }
